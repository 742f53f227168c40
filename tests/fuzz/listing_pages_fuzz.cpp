// Fuzz target: the new-listing registration fed by its two sites: the new-listing page and a company profile page
// for each of the two stocks waiting in vemo.add of a generated data folder, served by a stand-in client, some
// fetches failing by choice. After any pages the folder must still load, a registered stock must have left the
// added list and one not registered must still be in it. Input: the listing page, the profile of B, the profile
// of C (EUC-JP, as the portal serves them), choices (the fetches that fail).
#include <algorithm>

#include "fuzz_support.h"
#include "platform/clock.h"
#include "platform/date.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/window_services.h"
#include "store/layouts.h"
#include "store/lists.h"
#include "store/master.h"
#include "store/text_helpers.h"
#include "update/new_listings.h"
#include "update/update_run.h"

namespace {

constexpr int kStocks = 6;
constexpr int kDays = 20;
// Stocks of the generated master (tools/sampledb.h names them A, B, C, …) that wait for their company facts.
const std::vector<std::string> kWaiting { "B", "C" };

class FixedClock final : public platform::Clock {
public:
    double now_utc() const override { return platform::makedate(2016, 1, 15) + 0.75; }
    double now_local() const override { return now_utc() + 0.375; }
};

// The two sites: the listing page, and each stock's profile by the code in its query; a fetch fails when its bit
// of `failing` is set (bit 0 the listing page, then one per waiting stock).
class Pages final : public platform::Http {
public:
    Pages(std::vector<std::string_view> files, unsigned failing)
        : files_(std::move(files))
        , failing_(failing)
    {
    }
    platform::HttpResult get(std::string_view url, const platform::HttpOptions&) override
    {
        std::size_t n = 0;
        if (url.find(update::kProfilePath) != std::string_view::npos) {
            const std::size_t eq = url.rfind('=');
            const auto it = std::find(kWaiting.begin(), kWaiting.end(), url.substr(eq + 1));
            n = it == kWaiting.end() ? files_.size() : 1 + static_cast<std::size_t>(it - kWaiting.begin());
        }
        platform::HttpResult r;
        if (n >= files_.size() || (failing_ >> n & 1)) {
            r.status = 503;
            r.error = "HTTP status 503";
            r.failure = platform::HttpFailure::BadAnswer;
            return r;
        }
        r.ok = true;
        r.status = 200;
        r.body = std::string(files_[n]);
        return r;
    }

private:
    std::vector<std::string_view> files_;
    unsigned failing_;
};

std::vector<std::string> addedcodes(const std::filesystem::path& folder)
{
    store::Database db;
    store::loadaddfile(db, folder);
    std::vector<std::string> codes;
    for (int i = 1; i <= db.added_header.count && i < static_cast<int>(db.added_table.size()); ++i)
        codes.push_back(store::removeblanks(db.added_table[static_cast<std::size_t>(i)].code));
    return codes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto files = fuzzing::parts(data, size, 4);
    const unsigned failing = fuzzing::choice(files[3].substr(0, 1)) & 7;
    const std::filesystem::path& sample = fuzzing::samplefolder(kStocks, kDays);
    const auto& dir = fuzzing::Scratch::fresh();
    const std::filesystem::path folder = dir / "data";
    fuzzing::copyfolder(sample, folder);
    store::DelAddHeader header;
    header.count = static_cast<int>(kWaiting.size());
    header.raw.set_text(2, 4, "");
    header.raw.set_text(8, 16, "");
    std::string added = store::encodedeladdheader(header).bytes();
    for (const std::string& code : kWaiting)
        added += store::encodedeladdrec({ code, "NEW " + code, 0, 0 }).bytes();
    platform::write_file_atomically(folder / "vemo.add", added);

    store::StoreOptions options;
    options.system_dir = options.random_dir = folder;
    options.program_dir = dir / "program";
    std::filesystem::create_directories(options.program_dir);
    store::Database db;
    fuzzing::ClosingPrompter prompter;
    platform::NoWindows windows;
    store::loaddelfile(db, folder);
    fuzzing::require(store::loadsysfile(
                         db, [&] { return options; }, prompter, windows)
            == store::LoadOutcome::Loaded,
        "the generated folder does not load");
    update::UpdatePaths paths;
    update::UpdateChoices choices;
    update::UpdateState state;
    FixedClock clock;
    update::UpdateContext context { db, options, paths, choices, state, prompter, clock, {}, 0, 0 };
    Pages pages({ files[0], files[1], files[2] }, failing);
    fuzzing::QuietDisplay display;
    const update::NewListingReport report = update::newlistingregister(
        context, display, pages, update::NewListingSources { "http://listing.test", "http://profile.test" });

    fuzzing::requirefolderloads(options, kDays);
    const std::vector<std::string> waiting = addedcodes(folder);
    for (const std::string& code : kWaiting) {
        const bool registered
            = std::find(report.registered.begin(), report.registered.end(), code) != report.registered.end();
        const bool still_waiting = std::find(waiting.begin(), waiting.end(), code) != waiting.end();
        fuzzing::require(registered != still_waiting, "a stock both registered and waiting, or neither");
    }
    return 0;
}

// Fuzz target: the company address lists: 企業url.txt rebuilt from the saved list pages over a generated master (the
// old list kept, the extracted list loaded, then the list written anew with one line per master stock), the US
// profile conversion of yahoo/usaprofile.txt (each line converted or passed over), and the address that a
// company-data page names. Input: listshare1.htm, listshare2.htm (the other seven pages empty), the old 企業url.txt
// (none when empty), usaprofile.txt, a company-data page.
#include <vector>

#include "config/folders.h"
#include "fuzz_support.h"
#include "maintenance/address_lists.h"
#include "maintenance/db_build.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/lists.h"
#include "store/text_helpers.h"

namespace {

constexpr int kStocks = 8;
constexpr int kDays = 20;

std::vector<std::string> linesof(const std::filesystem::path& path)
{
    return platform::read_text_lines(path).value_or(std::vector<std::string>());
}

} // namespace

static int fuzzinput(const std::uint8_t* data, std::size_t size)
{
    auto files = fuzzing::parts(data, size, 5);
    const std::filesystem::path& sample = fuzzing::samplefolder(kStocks, kDays);
    const auto& dir = fuzzing::Scratch::fresh();
    const std::filesystem::path folder = dir / "data";
    fuzzing::copyfolder(sample, folder);
    const std::filesystem::path list = folder / std::string(maintenance::kUrlListFile);
    std::filesystem::remove(list);
    if (!files[2].empty())
        fuzzing::Scratch::put("data/" + std::string(maintenance::kUrlListFile), files[2]);
    for (int n = 1; n <= maintenance::kListSharePages; ++n)
        fuzzing::Scratch::put("data/" + std::string(maintenance::kHtmlFolder) + "/"
                + std::string(maintenance::kListSharePrefix) + std::to_string(n) + ".htm",
            n <= 2 ? files[static_cast<std::size_t>(n - 1)] : std::string_view());
    fuzzing::Scratch::put(
        "program/" + std::string(config::kYahooFolder) + "/" + std::string(maintenance::kProfileFile), files[3]);
    const std::filesystem::path program = dir / "program";

    store::StoreOptions options;
    options.system_dir = options.random_dir = folder;
    store::Database db;
    fuzzing::loadfolder(db, options);
    const std::string old = fuzzing::filebytes(list);
    maintenance::urlrebuild(db, folder, program);
    fuzzing::require(fuzzing::filebytes(folder / std::string(maintenance::kOldUrlListFile)) == old,
        "the old address list was not kept as it was");
    fuzzing::require(linesof(list).size() == static_cast<std::size_t>(db.stock_count - 1),
        "the address list does not hold one line per master stock");
    store::Database again;
    store::loadurllist(again, folder);

    std::vector<int> skipped;
    maintenance::profileconvert(program, "http://none", skipped);
    const std::size_t lines
        = linesof(program / std::string(config::kYahooFolder) / std::string(maintenance::kProfileFile)).size();
    const std::size_t converted
        = linesof(program / std::string(config::kYahooFolder) / std::string(maintenance::kProfileIndexFile)).size();
    fuzzing::require(converted + skipped.size() == lines, "the profile conversion lost or added a line");

    const std::string address = maintenance::companypageaddress(platform::cp932_to_utf8(files[4]));
    fuzzing::require(address.empty() || store::removeblanks(address).starts_with("http:"),
        "a company-data page gave an address that is none");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A file the tools cannot decode (UTF-16, mixed text) is refused by its line before anything is written.
    try {
        return fuzzinput(data, size);
    } catch (const maintenance::BuildRefused&) {
        return 0;
    }
}

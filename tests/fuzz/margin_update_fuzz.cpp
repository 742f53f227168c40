// Fuzz target: a margin update file, applied to a generated data folder by the margin update (its week's slot of
// the margin files) and by the margin CSV update (a row per stock in credit/<code>.csv, over a CSV the folder already
// holds). Each is applied twice: the second application must change nothing, the folder must still load, and the
// margin files' dated slots must stay in date order. Input: the update file, credit/A.csv (none when empty),
// choices (the file's name, S or X, and how many of the newest weeks' slots are cleared first, so that the update
// may open a slot of its own).
#include <algorithm>
#include <vector>

#include "fuzz_support.h"
#include "maintenance/margin_csv.h"
#include "maintenance/margin_update.h"
#include "maintenance/margin_week.h"
#include "platform/recordfile.h"
#include "store/file_support.h"
#include "store/layouts.h"
#include "store/margin_files.h"

namespace {

// 106 days from 2015/01/05 end on Monday 2015/06/01: the newest margin slot is then dated on a week's Monday, the
// day the margin update dates a week with. Two price files, the second holding 6 days.
constexpr int kStocks = 8;
constexpr int kDays = 106;

// Clears the dates of the newest `count` dated slots of the newest margin file.
void clearnewestslots(const store::StoreOptions& options, int newest, int count)
{
    const store::SlotDates dates = store::marginslotdates(options, newest);
    platform::RecordFile file(options.random_dir / store::marginfilename(newest), store::kMarginRecordLength,
        platform::RecordFile::Mode::ReadWrite);
    platform::Record header = file.read(1);
    for (int i = store::kSlotsPerMarginFile; i >= 1 && count > 0; --i)
        if (dates[static_cast<std::size_t>(i)] != 0) {
            header.set_f64(static_cast<std::size_t>(i - 1) * store::kMarginEntryLength, 0);
            --count;
        }
    file.write(1, header);
}

// The margin files and the master, as bytes.
std::vector<std::string> marginstate(const store::StoreOptions& options, const store::Database& db)
{
    std::vector<std::string> state { fuzzing::filebytes(options.system_dir / "vemo.sys") };
    for (int n = store::firstmarginfile(db.sys_header); n <= db.sys_header.last_margin_file + 1; ++n)
        state.push_back(fuzzing::filebytes(options.random_dir / store::marginfilename(n)));
    return state;
}

// The margin CSV files, as bytes, in name order.
std::vector<std::string> csvstate(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> names;
    if (std::filesystem::is_directory(folder))
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path());
    std::sort(names.begin(), names.end());
    std::vector<std::string> state;
    for (const auto& name : names)
        state.push_back(name.filename().string() + "\n" + fuzzing::filebytes(name));
    return state;
}

void requireslotsinorder(const store::StoreOptions& options)
{
    store::Database db;
    fuzzing::loadfolder(db, options);
    double before = 0;
    for (int n = store::firstmarginfile(db.sys_header); n <= db.sys_header.last_margin_file; ++n) {
        const store::SlotDates dates = store::marginslotdates(options, n);
        for (int i = 1; i <= store::kSlotsPerMarginFile; ++i) {
            const double date = dates[static_cast<std::size_t>(i)];
            if (date == 0)
                continue;
            fuzzing::require(date > before, "the margin slots are no longer in date order");
            before = date;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto files = fuzzing::parts(data, size, 3);
    const unsigned choice = fuzzing::choice(files[2].substr(0, 1));
    const std::filesystem::path& sample = fuzzing::samplefolder(kStocks, kDays);
    const auto& dir = fuzzing::Scratch::fresh();
    const std::filesystem::path folder = dir / "data";
    fuzzing::copyfolder(sample, folder);
    const std::string name = (choice & 1) ? "X20150608.txt" : "S20150608.txt";
    fuzzing::Scratch::put("in/" + name, files[0]);
    if (!files[1].empty())
        fuzzing::Scratch::put("data/credit/A.csv", files[1]);
    const std::filesystem::path file = dir / "in" / name;

    store::StoreOptions options;
    options.system_dir = options.random_dir = folder;
    options.program_dir = dir / "program";
    store::Database db;
    fuzzing::loadfolder(db, options);
    clearnewestslots(options, db.sys_header.last_margin_file, static_cast<int>(choice >> 1 & 3));

    fuzzing::ClosingPrompter prompter;
    fuzzing::QuietDisplay display;
    const int days = maintenance::marginweekoffset(file);
    const maintenance::MarginUpdateOutcome first
        = maintenance::applymarginupdate(db, options, prompter, display, file, days);
    const std::vector<std::string> applied = marginstate(options, db);
    const maintenance::MarginUpdateOutcome again
        = maintenance::applymarginupdate(db, options, prompter, display, file, days);
    fuzzing::require(again.end == first.end, "a second margin update ended otherwise than the first");
    fuzzing::require(marginstate(options, db) == applied, "a second margin update changed the margin files");
    if (first.end == maintenance::MarginUpdateEnd::Updated)
        fuzzing::require(first.file == again.file && first.slot == again.slot, "a second update took another slot");
    fuzzing::requirefolderloads(options, kDays);
    requireslotsinorder(options);

    const bool written = maintenance::creditcsvupdate(options, prompter, display, file);
    const std::vector<std::string> csvs = csvstate(folder / "credit");
    fuzzing::require(maintenance::creditcsvupdate(options, prompter, display, file) == written,
        "a second margin CSV update ended otherwise than the first");
    fuzzing::require(csvstate(folder / "credit") == csvs, "a second margin CSV update changed a file");
    return 0;
}

// The whole generated market copied into a benchmark's own folder for a day update to write, with the update
// file of a day, the deleted list with or without records to reuse, and the floor that the day is measured
// against.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "generated_market.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "store/layouts.h"
#include "store/text_helpers.h"
#include "timing.h"
#include "update/update_run.h"

namespace benchdata {

// New codes in the day's file, and how many of them take over the records of stocks delisted long ago when the
// deleted list offers them.
inline constexpr int kNewCodes = 20;
inline constexpr int kReusable = 5;

struct DayMarket : GeneratedMarket {
    std::filesystem::path root;
    std::filesystem::path folder; // the data folder the day is written into
    std::filesystem::path backup; // systemsave_dir
    std::filesystem::path trade_file; // meisai_file
    std::string reusable_del; // vemo.del with kReusable stocks delisted long ago
    std::string empty_del; // vemo.del without an entry

    explicit DayMarket(const std::string& name)
        : root(std::filesystem::temp_directory_path() / name)
        , folder(root / "data")
        , backup(root / "backup")
        , trade_file(root / "data" / "vemo.trn")
    {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        // The generated list's first kReusable entries (stocks delisted long ago), or none.
        const std::string del = platform::read_file_bytes(options.random_dir / "vemo.del").value_or(std::string());
        const std::size_t held = del.size() / store::kDelAddRecordLength;
        if (held < static_cast<std::size_t>(kReusable) + 1)
            std::abort();
        platform::Record header(store::kDelAddRecordLength);
        header.bytes() = del.substr(0, store::kDelAddRecordLength);
        header.set_i16(0, 0); // the count
        empty_del = header.bytes();
        header.set_i16(0, kReusable);
        reusable_del = header.bytes()
            + del.substr(store::kDelAddRecordLength, static_cast<std::size_t>(kReusable) * store::kDelAddRecordLength);
    }
    ~DayMarket() { std::filesystem::remove_all(root); }

    // The options of the benchmark's own folder.
    store::StoreOptions own() const
    {
        store::StoreOptions o = options;
        o.system_dir = o.random_dir = folder;
        return o;
    }

    // Every file of the generated market copied afresh (every price and margin file may be written when a
    // record is reused), the backup folder emptied; the deleted list offers kReusable records (`reuse`) or none.
    void reset(bool reuse)
    {
        std::filesystem::remove_all(folder);
        std::filesystem::remove_all(backup);
        std::filesystem::create_directories(folder);
        for (const auto& entry : std::filesystem::directory_iterator(options.random_dir))
            if (entry.is_regular_file() && entry.path().filename().string().rfind("generated-", 0) != 0)
                std::filesystem::copy_file(entry.path(), folder / entry.path().filename());
        platform::write_file_atomically(folder / "vemo.del", reuse ? reusable_del : empty_del);
        // The copies reach the disk before the timing, as a data folder at rest is: a sync in the run would
        // otherwise write back the whole copy of each file it touches.
        ::sync();
    }

    // The newest stored day's date.
    double lastdate() const
    {
        const store::SysHeader& h = db.sys_header;
        platform::RecordFile days(options.random_dir / store::pricefilename(h.last_price_file), store::kDayHeaderLength,
            platform::RecordFile::Mode::Read);
        return days.read(static_cast<std::uint64_t>(h.last_file_days)).f64(0);
    }

    // An update file of `date`: a line for every stock of the master, then `new_codes` codes the master lacks.
    void writeupdatefile(const std::filesystem::path& path, double date, int new_codes) const
    {
        std::vector<std::string> lines { platform::formatdate8(date) };
        for (int i = 2; i <= db.stock_count; ++i) {
            const store::StockRec& s = db.stock_table[static_cast<std::size_t>(i)];
            lines.push_back(store::removeblanks(s.code) + "," + std::to_string(s.market) + ",\""
                + store::trimtrailblanks(s.name) + "\",20,21,19,20.5,1500");
        }
        for (int k = 0; k < new_codes; ++k)
            lines.push_back(std::string("ZZN") + static_cast<char>('A' + k) + ",1,\"NEW LISTING\",20,21,19,20.5,1500");
        platform::write_text_lines(path, lines);
    }

    // The databases as the start-up loads them from the market copied afresh: `fresh` with no record to reuse,
    // `reused` with kReusable delisted records on offer.
    void loadstarts(store::Database& fresh, store::Database& reused)
    {
        fresh = db;
        reused = db;
        DayMarket::reset(false);
        store::loaddelfile(fresh, folder);
        DayMarket::reset(true);
        store::loaddelfile(reused, folder);
    }

    // Every file of the copied market dropped from the page cache (the copy is synced by reset()): a folder that
    // this session has not read yet, as the user's first update of the day meets it.
    void dropcache() const
    {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
            if (entry.is_regular_file())
                dropcached(entry.path());
    }

    // The floor of a day: the day's records of the newest price file pwritten and synced, and, when
    // `with_backup`, the backup set copied once (the master, its index, the two lists, the newest price and
    // margin files); with `cold` from files dropped from the page cache.
    double dayfloor(bool with_backup, bool cold = false) const
    {
        const store::SysHeader& h = db.sys_header;
        std::uint64_t records = 1;
        for (int i = 2; i <= db.stock_count; ++i)
            records = std::max<std::uint64_t>(records, db.stock_table[static_cast<std::size_t>(i)].data_record);
        std::vector<std::filesystem::path> set;
        if (with_backup) {
            for (const char* name : { "vemo.sys", "vemo.ind", "vemo.del", "vemo.add" })
                set.push_back(folder / name);
            set.push_back(folder / store::pricefilename(h.last_price_file));
            set.push_back(folder / store::marginfilename(h.last_margin_file));
        }
        return dayrecordsfloor(folder / store::pricefilename(h.last_price_file), store::kPriceRecordLength, records,
            set, root / "floor-backup", cold);
    }
};

// The floor of a day timed over the state's iterations (register it with Iterations(kRuns) or more); the market
// is put back by its own reset (which may copy more than DayMarket's) before each, outside the timing.
template <class Market> Runs dayfloorruns(benchmark::State& state, Market& market, bool with_backup)
{
    Runs runs;
    for (auto _ : state) {
        state.PauseTiming();
        market.reset(false);
        state.ResumeTiming();
        runs.add(market.dayfloor(with_backup));
    }
    reportruns(state, runs);
    return runs;
}

// The program's steps for a benchmark of the day: every step of the day and its follow-ups is the program's;
// the index refresh, timed on its own, is the one step left out (the ranking is not chosen).
inline update::UpdateSteps daysteps()
{
    update::UpdateSteps s = update::programsteps();
    s.indexcsvupdate = [](update::UpdateRun&, std::string_view) {};
    return s;
}
inline constexpr const char* kLeftOut = "left out: index refresh, ranking";

} // namespace benchdata

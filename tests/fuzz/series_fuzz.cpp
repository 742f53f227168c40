// Fuzz target: the price and margin files through the series loaders (chart stock and second stock, with the
// split list's adjustments), then the lookups by date and the margin slots on the bars that loaded.
// Input: vemo.sys, vemo001.dat, vemo002.dat, vemos001.dat, 株式分割.txt, choices (end date, options).
#include "fuzz_support.h"
#include "platform/window_services.h"
#include "store/date_lookups.h"
#include "store/margin_files.h"
#include "store/master.h"
#include "store/series.h"
#include "store/split_list.h"

namespace {

void lookups(store::Database& db, const store::StoreOptions& options, double date)
{
    store::finddayindexquiet(db, date);
    store::dayshowpos(db, date, options.veawday);
    store::secondshowpos(db, date, options.veawday);
    store::daybarindex(db, date);
    store::weekbarindex(db, date);
    store::monthbarindex(db, date);
    store::finddayonorafter(db, date);
    store::findweekofday(db, date);
    store::findmonthofday(db, date);
    store::issplitday(db, date, db.cur_split);
    store::issplitweek(db, date, db.cur_split);
    store::issplitmonth(db, date, db.cur_split);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto files = fuzzing::parts(data, size, 6);
    const auto& dir = fuzzing::Scratch::fresh();
    fuzzing::Scratch::put("vemo.sys", files[0]);
    fuzzing::Scratch::put("vemo001.dat", files[1]);
    fuzzing::Scratch::put("vemo002.dat", files[2]);
    fuzzing::Scratch::put("vemos001.dat", files[3]);
    fuzzing::Scratch::put("株式分割.txt", files[4]);
    const unsigned choice = fuzzing::choice(files[5]);
    store::StoreOptions options;
    options.system_dir = options.random_dir = options.program_dir = dir;
    options.bunkatsu_auto_check = choice & 1;
    options.keep_display_date = (choice & 2) ? -1 : 0;
    options.veawday = 60 * (1 + (choice >> 2) % 5);
    store::Database db;
    fuzzing::ClosingPrompter prompter;
    platform::NoWindows windows;
    if (store::loadsysfile(
            db, [&] { return options; }, prompter, windows)
        != store::LoadOutcome::Loaded)
        return 0;
    store::loadsplitlist(db, dir);
    db.split_ratio = platform::Currency::from_raw(10000 + static_cast<std::int64_t>(choice >> 8 & 0xffff));
    db.split_adjust_mode = 1 + (choice >> 24 & 1);
    // The last date of the series, or the one before: a load cut at an end date.
    const double end_dates[] = { 99999, 0 };
    for (int i = 2; i <= db.stock_count && i <= 3; ++i) {
        const int r = db.stock_table[static_cast<std::size_t>(i)].data_record;
        if (r < 2)
            continue;
        db.cur_slot.index = i;
        db.second_slot.index = db.stock_count + 1 - i;
        store::loadpriceseries(db, options, r, end_dates[choice >> 25 & 1]);
        store::loadsecondseries(db, options, r, 99999);
        // Each margin lookup walks the master's whole range of margin files: once per stock is enough.
        store::findlastmarginslot(db, options, store::kNoValue);
        store::findlastmarginslotsecond(db, options, store::kNoValue);
        if (db.chart.daily_count >= 1 && db.chart.daily_count < static_cast<int>(db.chart.daily_bars.size()))
            store::findmarginslot(
                db, options, db.chart.daily_bars[static_cast<std::size_t>(db.chart.daily_count)].date, store::kNoValue);
        for (int d : { 1, db.chart.daily_count / 2, db.chart.daily_count }) {
            if (d >= 1 && d < static_cast<int>(db.chart.daily_bars.size())) {
                double date = db.chart.daily_bars[static_cast<std::size_t>(d)].date;
                lookups(db, options, date);
                lookups(db, options, date + 0.5);
            }
        }
        lookups(db, options, 45000);
        // Every day whose date is no calendar day (a damaged day header): the lookups must still end.
        for (int d = 1; d <= db.chart.daily_count && d < static_cast<int>(db.chart.daily_bars.size()); ++d) {
            double date = db.chart.daily_bars[static_cast<std::size_t>(d)].date;
            if (!(date >= -657434 && date <= 2958465))
                lookups(db, options, date);
        }
    }
    return 0;
}

// The price-series loaders: one stock's daily bars from every price file, split-adjusted and cut at an end
// date, with its weekly and monthly bars, margin balances and display positions.
#pragma once

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/prompter.h"
#include "store/database.h"
#include "store/series_reader.h"
#include "store/store_options.h"

namespace store {

// What a load met besides the bars, each price file named once.
struct SeriesLoad {
    // Files of the live range that are not in the folder (or cannot be opened): their days are left out.
    std::vector<std::filesystem::path> missing_files;
    // Files whose day headers hold dates that isslotdate refuses or that are not after the day kept before
    // them: those days are left out.
    std::vector<std::filesystem::path> damaged_files;
    // Files holding a volume or price that a Currency cannot carry through a weekly or monthly sum or a
    // split adjustment: the result is capped at the largest value.
    std::vector<std::filesystem::path> capped_files;
    // The stock's entry of split_table, or −999.
    int split = kNoValue;
    // last_margin_file when the newest-slot search of the margins found a dated slot there, else 0.
    int margin_file_found = 0;
};

// The series that a load fills besides the daily bars, for a caller that needs fewer (a screening
// condition that names daily terms only). A series left out holds no bar (its count 0) and margins left out
// are 0; weekly bars are made whenever margins are asked for, since margins go on weeks.
//
// A caller that reads only the newest few weekly or monthly bars (a screening whose period terms read bars at a
// fixed distance from the newest) names how many: the series keeps its count, and the bars before those hold
// Bar {} instead of being grouped. 0 groups them all; so do margins, which are placed by the weeks' dates.
struct SeriesParts {
    bool weekly = true;
    bool monthly = true;
    bool margins = true;
    int newest_weeks = 0;
    int newest_months = 0;
};
inline constexpr SeriesParts kDailyOnly { false, false, false };

// How far a load goes: the daily bars alone (loaddailybars), with the weekly bars and margins (loadpricedayweek),
// or with the monthly ones too. The series a span does not reach are left as they were.
enum class SeriesSpan { Daily, DayWeek, Full };

// One stock's load into a value: which stock, how far, and which split adjustment.
struct StockLoad {
    int record = 0; // its data record (2 or more)
    int index = 0; // its master position, whose code finds its splits (none outside 2..stock_count)
    SeriesSpan span = SeriesSpan::Full;
    SeriesParts parts; // the series besides the daily bars that the span reaches
    // The chart window's one-load ratio (split_ratio, split_adjust_mode) applies, as it does to the chart stock,
    // when bunkatsu_auto_check is not 1; otherwise only the split list's adjustment.
    bool manual_split = false;
    int first_price_file = 0; // the oldest price file read: 0 the master's; an analysis may start later
};

// What a caller needs loaded for a stock: the chart stock's series, and whether and which of the second stock's.
struct SeriesNeeds {
    SeriesParts chart = kDailyOnly;
    bool second = false;
    SeriesParts second_parts = kDailyOnly;
};

// What a load needs for two callers at once: every series either of them names.
inline SeriesNeeds combinedneeds(const SeriesNeeds& a, const SeriesNeeds& b)
{
    // Of two callers' newest counts, the larger, and all where either asks for all of a series it reads.
    const auto newest = [](bool x_reads, int x, bool y_reads, int y) {
        if (!x_reads || !y_reads)
            return x_reads ? x : y;
        return x == 0 || y == 0 ? 0 : std::max(x, y);
    };
    const auto parts = [&](const SeriesParts& x, const SeriesParts& y) {
        return SeriesParts { x.weekly || y.weekly, x.monthly || y.monthly, x.margins || y.margins,
            newest(x.weekly, x.newest_weeks, y.weekly, y.newest_weeks),
            newest(x.monthly, x.newest_months, y.monthly, y.newest_months) };
    };
    return { parts(a.chart, b.chart), a.second || b.second, parts(a.second_parts, b.second_parts) };
}

// Tells the user, in one message box, of the files of a load that this run has not named yet (kept in
// db.reported_price_files), so a damaged folder is reported once and not at every stock shown.
void reportseriesload(Database& db, platform::Prompter& prompter, const SeriesLoad& load);

// All four take the stock's data record number r (2 or more; std::invalid_argument otherwise) and drop the
// days dated after end_date (keeping at least one bar). The days are those of the day headers of the price
// files that are there, slot by slot; a missing file's days and damaged slots are left out, so the series
// may hold fewer days than the master's header names (none when no file is left). They never throw for
// what a file holds. They read random_dir, bunkatsu_auto_check, veawday and keep_display_date from the
// options; the split code and deleted flag of the chart stock come from the master record of cur_slot.index
// (second_slot.index for the second stock). `reader` may hold the files open across many loads; without one
// the load opens its own. They show nothing (reportseriesload tells the user what they met) and change no
// file.
//
// The chart stock's daily bars, with the manual split ratio or the automatic split adjustment; daily_count,
// daily_pos (after daily_pos_prev), cur_split; trend_line_count = 0.
SeriesLoad loaddailybars(
    Database& db, const StoreOptions& options, int r, double end_date, SeriesReader* reader = nullptr);
// As loaddailybars, then the weekly bars and margins, daily_table_pos, weekly_pos and weekly_table_pos.
SeriesLoad loadpricedayweek(
    Database& db, const StoreOptions& options, int r, double end_date, SeriesReader* reader = nullptr);
// As loadpricedayweek, then the monthly bars and margins and their positions.
SeriesLoad loadpriceseries(
    Database& db, const StoreOptions& options, int r, double end_date, SeriesReader* reader = nullptr);
SeriesLoad loadpriceseries(
    Database& db, const StoreOptions& options, int r, double end_date, SeriesReader* reader, SeriesParts parts);
// The second stock: db.second, its daily bars with the automatic split adjustment only, second_split, the
// positions, and its trend lines (vemo.lin in system_dir). The chart stock's series are left as they were.
SeriesLoad loadsecondseries(
    Database& db, const StoreOptions& options, int r, double end_date, SeriesReader* reader = nullptr);
SeriesLoad loadsecondseries(
    Database& db, const StoreOptions& options, int r, double end_date, SeriesReader* reader, SeriesParts parts);

// One stock's series into `out`, which the caller owns, the database only read: what the loads above put into
// db.chart or db.second, for they are made with it (the same days, split adjustments, end-date cut, parts, reader
// and notes; a daily span leaves a zero-volume day after a split's last day with rights unadjusted, as
// loaddailybars always did). The notes also carry the split entry and the margin file found. Throws
// std::invalid_argument as they do.
SeriesLoad loadstockseries(const Database& db, const StoreOptions& options, const StockLoad& stock, double end_date,
    StockSeries& out, SeriesReader* reader = nullptr);

// The chart stock at data record r with needs.chart and, where needs.second, the second stock at data record
// second_r. The two stocks share their display positions, which the second stock's load sets last from its own
// counts, so that load also makes the weekly and monthly series that the chart stock's needs; it leaves the
// chart stock's series as they were. The notes of both loads together.
SeriesLoad loadneeded(Database& db, const StoreOptions& options, int r, int second_r, double end_date,
    SeriesReader* reader, const SeriesNeeds& needs);

} // namespace store

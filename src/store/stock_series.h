// store::StockSeries: one stock's daily, weekly and monthly bars and its margin balances, as a load leaves them.
#pragma once

#include <vector>

#include "store/bar.h"
#include "store/records.h"

namespace store {

// A margin report on the weekly bar whose week holds its date, its balances as the file holds them.
struct WeekReport {
    int week = 0;
    MarginBar report;
};

// Arrays are 1-based like the files (element 0 unused); each count is the number of bars of its series that
// readers use. Margins go on the weekly and monthly bars of the same index.
struct StockSeries {
    std::vector<Bar> daily_bars;
    std::vector<Bar> weekly_bars;
    std::vector<Bar> monthly_bars;
    std::vector<MarginBar> weekly_margin; // element k belongs to weekly bar k
    std::vector<MarginBar> monthly_margin;
    // The reports of each week that holds more than one, by week and in the order the week's balance takes them:
    // a series cut inside such a week sees those dated up to its day only. Empty where margins are not loaded.
    std::vector<WeekReport> week_reports;
    int daily_count = 0;
    int weekly_count = 0;
    int monthly_count = 0;
};

} // namespace store

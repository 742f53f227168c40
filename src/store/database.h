// store::Database: the in-memory state of the data store — the master tables, the bar arrays and their counts.
#pragma once

#include <vector>

#include "store/bar.h"

namespace store {

// Arrays follow the files' 1-based numbering: element 0 is unused, so element i is bar or record i.
struct Database {
    // Bar arrays of the chart stock and of the second stock (on the same days as daily_bars).
    std::vector<Bar> daily_bars;
    std::vector<Bar> weekly_bars;
    std::vector<Bar> monthly_bars;
    std::vector<Bar> second_daily_bars;
    std::vector<Bar> second_weekly_bars;
    std::vector<Bar> second_monthly_bars;
    int daily_count = 0; // shared by both stocks' daily arrays
    int weekly_count = 0;
    int monthly_count = 0;

    // The right-most bars shown in the charts and the price tables.
    int daily_pos = 0;
    int weekly_pos = 0;
    int monthly_pos = 0;
    int daily_table_pos = 0;
    int weekly_table_pos = 0;
    int monthly_table_pos = 0;
};

} // namespace store

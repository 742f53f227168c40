// store::StockSeries: one stock's daily, weekly and monthly bars and its margin balances, as a load leaves them.
#pragma once

#include <vector>

#include "store/bar.h"
#include "store/records.h"

namespace store {

// Arrays are 1-based like the files (element 0 unused); each count is the number of bars of its series that
// readers use. Margins go on the weekly and monthly bars of the same index.
struct StockSeries {
    std::vector<Bar> daily_bars;
    std::vector<Bar> weekly_bars;
    std::vector<Bar> monthly_bars;
    std::vector<MarginBar> weekly_margin; // element k belongs to weekly bar k
    std::vector<MarginBar> monthly_margin;
    int daily_count = 0;
    int weekly_count = 0;
    int monthly_count = 0;
};

} // namespace store

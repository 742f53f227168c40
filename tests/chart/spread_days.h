// Four days of a chart stock beside a second stock, for the spread tables' tests: a close of 12.3449 that rounds
// twice, a day without the chart stock's data and a last day without the second stock's.
#pragma once

#include "store/database.h"
#include "support/bar_table.h"

namespace testing_support {

inline void putspreaddays(store::Database& db)
{
    put_bars(db.chart.daily_bars, db.chart.daily_count, bar_rows(R"(
        2024/01/01 10      10      10      10      100
        2024/01/02 12.3449 12.3449 12.3449 12.3449 100
        2024/01/03 0       0       0       0       -
        2024/01/04 20      20      20      20      100
    )"));
    int second_count = 0;
    put_bars(db.second.daily_bars, second_count, bar_rows(R"(
        2024/01/01 12.5 12.5 12.5 12.5 500
        2024/01/02 5    5    5    5    500
        2024/01/03 7    7    7    7    500
        2024/01/04 0    0    0    0    -
    )"));
}

} // namespace testing_support

// Compact builders of bar arrays for tests: rows of "date open high low close volume", or closes only.
#pragma once

#include <ostream>
#include <string_view>
#include <vector>

#include "store/bar.h"
#include "store/database.h"

namespace platform {
// Failing checks print Currency values as decimals.
inline void PrintTo(const Currency& c, std::ostream* os) { *os << c.to_string(); }
}

namespace testing_support {

// One bar a line: "yyyy/mm/dd open high low close volume", blank-separated; blank lines are skipped. A volume
// of "-" is a bar without data whose prices are 0, as the loader leaves them; a volume of -1 keeps the prices
// written. The result is 1-based like the database's arrays (element 0 unused). Malformed rows fail the test
// that builds them.
std::vector<store::Bar> bar_rows(std::string_view rows);

// One bar per blank-separated close, oldest first, each with open = high = low = close and the given volume,
// dated on consecutive weekdays from 2024/01/01; "-" is a bar without data. 1-based like bar_rows.
std::vector<store::Bar> bar_closes(std::string_view closes, long long volume = 100);

// One daily bar by its prices; a negative volume makes a bar without data, whose prices are 0.
struct OhlcRow {
    double open, high, low, close;
    double volume = 1000;
};
// One bar a row, a calendar day apart from 2024/01/01 on. 1-based like bar_rows.
std::vector<store::Bar> ohlc_bars(const std::vector<OhlcRow>& rows);

// Puts 1-based bars into one of the database's arrays and sets its count to their number.
void put_bars(std::vector<store::Bar>& array, int& count, std::vector<store::Bar> bars);

// A database holding the same bars in the chart stock's daily, weekly and monthly series and in the second
// stock's daily series, so one table of cases reaches every series' form of a member.
store::Database everywhere(const std::vector<store::Bar>& bars);

} // namespace testing_support

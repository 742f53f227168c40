// The number and date patterns that the company windows show values with.
#pragma once

#include <string>

namespace company {

// "#,0" and "#,0.00" group the whole part by threes; "0.0" and "0.00" do not; "#月" writes the whole number
// without leading zeros (nothing at all for 0) and "月"; "yyyy年mm月期　" is a date.
enum class Pattern { Grouped0, Grouped2, Plain1, Plain2, Month, FiscalDate };

// The value written with the pattern: rounded to the pattern's decimals, halves away from zero, with a leading
// "-" when the rounded value is below 0. A FiscalDate value is a day count (0 is 1899-12-30).
std::string formatpattern(double value, Pattern pattern);

// The text a cell shows: the formatted value directly followed by the unit.
inline std::string formatvalue(double value, Pattern pattern, const std::string& unit)
{
    return formatpattern(value, pattern) + unit;
}

} // namespace company

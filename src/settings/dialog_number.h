// The settings dialog's one reading of a number typed into a field: the test, and the value it stands for.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace settings {

// True when the text reads as a number by store::numericor's rule: half-width blanks around, an optional sign,
// digits with at most one decimal point, nothing else ("5", " -3 ", "2.5", ".5"; not "", "1e2", "5,0", "abc").
bool isdialognumber(std::string_view text);

// The number as a double, for comparisons with a setting ("05", "5.0" and " 5" all give 5); nothing when the
// text is not a number by the rule above.
std::optional<double> dialogvalue(std::string_view text);

// The whole number a setting takes from the text: a fraction rounded to the nearest integer, a half to the even
// neighbour ("2.5" gives 2, "3.5" gives 4, "-2.5" gives -2). Nothing when the text is not a number, or when its
// whole part has more than 15 digits (beyond every setting's type).
std::optional<std::int64_t> dialogwhole(std::string_view text);

} // namespace settings

// The label formats of the charts: values aligned in a field of blanks, and the dates of the month and year axes.
#pragma once

#include <string>

namespace chart {

// A value right-aligned in `width` characters, blanks on the left ("@@@@@@@@"); a longer text is kept whole.
std::string formatright(const std::string& text, int width);
// A value left-aligned in `width` characters, blanks on the right ("!@@@@@@@@"); a longer text is kept whole.
std::string formatleft(const std::string& text, int width);

// Two-digit year and two-digit month, as 2403 for March 2024 ("yymm").
std::string formatyymm(double date);
// The four-digit year ("yyyy").
std::string formatyyyy(double date);
// Two-digit month and day, as 05/16 ("mm/dd").
std::string formatmmdd(double date);
// The time of day in two-digit hours and minutes, as 09:30 ("hh:mm").
std::string formathhmm(double date);

} // namespace chart

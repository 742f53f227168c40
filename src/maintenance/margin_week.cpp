// The margin week rule, worked out from the stored days alone.
#include "maintenance/margin_week.h"

#include <algorithm>
#include <cmath>

#include "platform/date.h"

namespace maintenance {

int marginweekoffset(const std::filesystem::path& file)
{
    const std::string name = file.filename().string();
    return !name.empty() && name.front() == 'X' ? kMarginOffsetX : kMarginOffset;
}

double marginweeksunday(double date, int days)
{
    const double t = std::floor(date) - days;
    // Counted rather than stepped to, so a damaged date cannot keep a loop waiting for a Sunday.
    return t + (8 - platform::weekday(t)) % 7;
}

std::optional<double> marginweekdate(const std::map<double, update::DaySlot>& stored, double date, int days)
{
    const double sunday = marginweeksunday(date, days);
    const auto next = stored.upper_bound(sunday);
    if (next == stored.end() || next->first > sunday + kMarginWeekDays)
        return std::nullopt;
    return next->first;
}

bool marginbalanceok(platform::Currency balance) { return balance >= platform::Currency(0); }

bool ismargindateline(std::string_view line)
{
    // Characters, not bytes: the lines are UTF-8, and a name of full-width letters counts one per letter.
    const auto characters = std::count_if(
        line.begin(), line.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    return characters == 8;
}

std::optional<double> margindateline(std::string_view line)
{
    if (line.size() != 8 || !std::all_of(line.begin(), line.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return platform::parsedate(line);
}

} // namespace maintenance

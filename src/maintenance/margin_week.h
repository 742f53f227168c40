// The week a margin update file belongs to: its date D less the week offset N, on to the next Sunday, then the first
// stored trading day after that Sunday.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string_view>

#include "platform/currency.h"
#include "update/day_rewrite.h"

namespace maintenance {

// The week offsets: a file whose name begins with an upper-case "X" is a week behind the others.
inline constexpr int kMarginOffsetX = 7;
inline constexpr int kMarginOffset = 14;

// kMarginOffsetX when the file name (the last part of the path) begins with "X", else kMarginOffset.
int marginweekoffset(const std::filesystem::path& file);

// The first Sunday on or after date − days.
double marginweeksunday(double date, int days);

// The first stored day after marginweeksunday(date, days); nothing when no stored day lies in the week after that
// Sunday (within kMarginWeekDays of it): a file dated years before or after the stored days names no stored week,
// and taking the next stored day would write its balances into another week. `stored` is what update::storeddays
// gives.
std::optional<double> marginweekdate(const std::map<double, update::DaySlot>& stored, double date, int days);

inline constexpr int kMarginWeekDays = 7;

// A margin balance that may be stored: a count of shares, so not below 0.
bool marginbalanceok(platform::Currency balance);

// A date line of a margin update file: any line of exactly eight characters (a data line of eight characters, such
// as "AB,X,1,2", counts as one too).
bool ismargindateline(std::string_view line);
// The date of a date line: eight digits "yyyymmdd" of a real calendar day; nothing otherwise.
std::optional<double> margindateline(std::string_view line);

} // namespace maintenance

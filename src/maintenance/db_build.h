// What the database builds from source texts share: their refusal, their run's context and the dated-row rule of the
// per-stock daily CSV files.
#pragma once

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/currency.h"
#include "platform/prompter.h"
#include "platform/window_services.h"
#include "store/bar.h"
#include "store/database.h"
#include "store/store_options.h"
#include "update/update_run.h"

namespace maintenance {

// A build's input refused before any file changed; the message names the file and what is wrong with it.
class BuildRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a build works on: the program's store (its master is rebuilt or read), the folders, and the run's display
// (each item yields once and may throw update::RunStopped).
struct BuildContext {
    store::Database& db;
    store::StoreOptions options; // system_dir, random_dir
    std::filesystem::path csvday_dir; // the per-stock daily CSV files, ^DJI.csv among them
    update::RunDisplay& display;
};

// Calls `line` with every line of a file's bytes, without its line break: a line ends at CR LF, LF or CR, and a line
// break at the very end adds no empty line.
template <typename Line> void eachline(std::string_view bytes, Line line);

// True when the line's first comma-separated field is 8 or 10 characters long (CP932 characters).
bool isdatedrow(std::string_view line);

// The dated rows of a CSV file's bytes (CP932): a line whose first comma-separated field is 8 or 10 characters long
// is a dated row; any other line (a column line, an empty line, a note) drops every dated row before it. A line
// ends at CR LF, LF or CR; a line break at the very end adds no empty line. The views point into `bytes`.
std::vector<std::string_view> datedrows(std::string_view bytes);

// The fields of a per-stock daily CSV's line: date, open, high, low, close and volume, under the column line
// update::kCsvHeading.
inline constexpr int kDayFields = 6;

// A dated row as a day: the date (yyyy/mm/dd, yyyymmdd) and fields 2 to 6 as open, high, low, close and volume.
// False for a row of fewer than six fields or a field that is no date or no number.
bool readday(std::string_view row, store::Bar& day);

// A margin CSV's dated row as a week: the date (yyyy/mm/dd) and fields 2 and 3 as the sell-side and buy-side
// balances. False for a row of fewer than three fields or a field that is no date or no number.
bool readmarginweek(std::string_view row, double& date, platform::Currency& sell, platform::Currency& buy);

// The date of a dated row's first field; false when it is no date.
bool readdate(std::string_view row, double& date);

// The whole file's bytes; BuildRefused naming `what` and the path when it cannot be read.
std::string readsource(const std::filesystem::path& path, std::string_view what);

template <typename Line> void eachline(std::string_view bytes, Line line)
{
    std::size_t at = 0;
    while (at < bytes.size()) {
        // The line ends at its first CR or LF: the LF found first, then a CR before it.
        const char* from = bytes.data() + at;
        const std::size_t rest = bytes.size() - at;
        const void* lf = std::memchr(from, '\n', rest);
        std::size_t length = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - from) : rest;
        if (const void* cr = std::memchr(from, '\r', length))
            length = static_cast<std::size_t>(static_cast<const char*>(cr) - from);
        line(bytes.substr(at, length));
        at += length;
        if (at < bytes.size() && bytes[at] == '\r')
            ++at;
        if (at < bytes.size() && bytes[at] == '\n')
            ++at;
    }
}

} // namespace maintenance

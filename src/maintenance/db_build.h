// What the database builds from source texts share: their refusal, their run's context and the dated-row rule of the
// per-stock daily CSV files.
#pragma once

#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/currency.h"
#include "platform/files.h"
#include "platform/prompter.h"
#include "platform/text.h"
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
// The same of a line already decoded to UTF-8.
bool isdatedtext(std::string_view line);

// Calls `line` with every line of a source text's bytes decoded to UTF-8: CP932 or UTF-8, with or without its
// byte-order mark, as platform::TextDecoder settles it line by line. BuildRefused naming the file and the line for
// UTF-16 text, bytes that are neither encoding, or lines of both.
template <typename Line> void eachtextline(std::string_view bytes, const std::filesystem::path& file, Line line);

// A run of dated rows that a later line ended: those rows are not used, and the line is named at the end.
struct EndedRows {
    std::size_t first = 0; // the first and the last line of the rows, 1-based
    std::size_t last = 0;
    std::size_t rows = 0;
    std::size_t line = 0; // the line that ended them
    std::string text; // that line; blanks only for an empty one
};
// "<file>：3行目から5行目の3行は、後の6行目（空行）がデータの行でないため使っていません", as the import says it.
std::string endedrowstext(const std::filesystem::path& file, const EndedRows& ended);
// The texts one a line, at most kEndedShown of them and then how many more there are; "" for none.
inline constexpr std::size_t kEndedShown = 20;
std::string endedrowslist(const std::vector<std::string>& texts);

// The dated-row rule, line by line: a dated row joins the rows kept; an empty line (or one of blanks only) is held,
// and passed over when nothing but empty lines follows it to the end of the file (what many editors write); any
// other line, or a held empty line with more lines after it, ends the rows kept so far, which are then dropped and
// recorded in ended().
class DatedRun {
public:
    // The next line, `dated` when it is a dated row; true when the rows kept so far are to be dropped before it.
    bool next(bool dated, std::string_view text);
    const std::vector<EndedRows>& ended() const { return ended_; }
    // The rows kept so far.
    std::size_t rows() const { return rows_; }

private:
    bool end(std::size_t line, std::string_view text);

    std::vector<EndedRows> ended_;
    std::size_t number_ = 0; // the lines seen
    std::size_t first_ = 0; // the first kept row's line
    std::size_t last_ = 0;
    std::size_t rows_ = 0;
    std::size_t held_ = 0; // the first of the empty lines held, 0 for none
};

// A source text's dated rows by DatedRun, decoded as eachtextline decodes it.
struct DatedText {
    std::vector<std::string> rows;
    std::vector<std::size_t> numbers; // each row's line, 1-based
    std::vector<EndedRows> ended;
};
// BuildRefused naming `what` and the path when the file cannot be read or is too large (readsource), and as
// eachtextline refuses.
DatedText readdatedtext(const std::filesystem::path& path, std::string_view what);

// The dated rows of a CSV file's bytes (CP932), as the system file creation counts the index calendar's days: a line
// whose first comma-separated field is 8 or 10 characters long is a dated row; any other line (a column line, an
// empty line, a note) drops every dated row before it, so that a calendar ending in an empty line is refused there.
// A line ends at CR LF, LF or CR; a line break at the very end adds no empty line. The views point into `bytes`.
std::vector<std::string_view> datedrows(std::string_view bytes);

// The fields of a per-stock daily CSV's line: date, open, high, low, close and volume, under the column line
// update::kCsvHeading.
inline constexpr int kDayFields = 6;

// A dated row as a day: the date (yyyy/mm/dd, yyyymmdd) and fields 2 to 6 as open, high, low, close and volume.
// False for a row of fewer than six fields or a field that is no date or no number.
bool readday(std::string_view row, store::Bar& day);

// A margin CSV's dated row as a week: the date (yyyy/mm/dd) and fields 2 and 3 as the sell-side and buy-side
// balances. False for a row of fewer than three fields, a field that is no date or no number, or a balance below 0.
bool readmarginweek(std::string_view row, double& date, platform::Currency& sell, platform::Currency& buy);

// The date of a dated row's first field; false when it is no date.
bool readdate(std::string_view row, double& date);

// The whole file's bytes; BuildRefused naming `what` and the path when it cannot be read, or when it is past
// platform::kMostTextFileBytes (refused by its size, before a byte is read).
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

template <typename Line> void eachtextline(std::string_view bytes, const std::filesystem::path& file, Line line)
{
    platform::TextDecoder decoder;
    std::string buffer;
    eachline(bytes, [&](std::string_view raw) {
        const std::optional<std::string_view> text = decoder.decode(raw, buffer);
        if (!text)
            throw BuildRefused(platform::UndecodedText(file, decoder.line(), decoder.refusal()).what());
        line(*text);
    });
}

} // namespace maintenance

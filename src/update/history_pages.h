// The quote service's price-history pages: the page address, the daily rows picked out of a page, the history
// file yahoo/<code>.csv, and the lines a stock gives the per-day update files.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/folders.h"
#include "platform/currency.h"

namespace update {

// The marker before each row's date cell.
inline constexpr std::string_view kRowMarker = "Ta(start)";
// The ">"-separated cells of a row piece that hold its values (1-based); cell 23 is not read.
inline constexpr int kDateCell = 3;
inline constexpr int kOpenCell = 7;
inline constexpr int kHighCell = 11;
inline constexpr int kLowCell = 15;
inline constexpr int kCloseCell = 19;
inline constexpr int kVolumeCell = 27;
// A history file keeps at most this many rows (the newest ones of a page that lists the newest day first).
inline constexpr std::size_t kMaxHistoryRows = 3000;
// The page's volume is in shares; the files hold thousands of shares.
inline constexpr double kSharesPerVolumeUnit = 1000;
// The second line of every history file, exactly so.
inline constexpr std::string_view kHistoryHeading = "年月日 , 始値, 高値, 安値, 終値, 出来高";
// The work folder under the program folder.
inline constexpr std::string_view kYahooFolder = config::kYahooFolder;

// One trading day of a history page: prices as Currency, the volume in thousands of shares.
struct HistoryRow {
    double date = 0;
    platform::Currency open, high, low, close;
    double volume = 0;
};

// The history page's address: site + "/quote/" + code + "/history?p=" + code, the code percent-encoded so that
// "^" and anything else outside the plain characters cannot change the address.
std::string historyurl(std::string_view site, std::string_view code);

// The row pieces of a page: the text before the first marker, then the text after each marker up to the next.
// Line ends do not split a piece. A page without the marker gives one piece.
std::vector<std::string_view> rowpieces(std::string_view page);

// A date cell of the page: the program's own date forms, or the page's English form "Jan 5, 2024".
std::optional<double> pagedate(std::string_view text);

// The rows of a page dated on or after first_date, oldest first (the page lists the newest first). A piece is no
// row unless its date is valid and its five values are numbers (thousands separators allowed) that are not
// negative and fit a Currency. A row with a 0 among its values becomes all zeros, except an index row whose
// volume alone is 0 (its prices stand, as the day's price store keeps them). Low and high widen to the smallest
// and largest of the four prices. A later row of the same date on the page replaces the earlier one.
std::vector<HistoryRow> historyrows(std::string_view page, double first_date, bool index_code);

// A page as historyrows reads it, with the dates of the pieces dated on or after first_date that were no row for a
// value that is not a number ("-", "N/A", an empty cell), in page order: a page whose new days stand only in such
// rows lists days that its rows cannot give.
struct HistoryRead {
    std::vector<HistoryRow> rows; // historyrows
    std::vector<double> unreadable;
};
HistoryRead historyread(std::string_view page, double first_date, bool index_code);

// A value as the files write it: the shortest plain decimal text ("123.45", "1234", "0.5", "1000000"), never
// in exponent form.
std::string historyvalue(platform::Currency value);
std::string historyvolume(double thousands);

// A master stock's name as its day lines carry it: the stored name without its padding, with commas and double
// quotes taken out (they would split or end the quoted field) and its blanks kept, so that applying the day
// leaves the name as it was.
std::string daylinename(std::string_view stored_name);

// The history file's lines: the code and the quoted name, the heading, then the rows oldest first as
// "yyyy/mm/dd,open,high,low,close,volume".
std::vector<std::string> historyfilelines(
    std::string_view code, std::string_view quoted_name, const std::vector<HistoryRow>& rows);

// The day files of one run, kept in memory while the stocks are fetched and written whole at the end, so that a
// stopped or failed run leaves no half-filled day file behind.
class DayFiles {
public:
    explicit DayFiles(std::vector<double> missing_days);
    const std::vector<double>& days() const { return days_; }
    // A stock's line in every day file: its row of that day, or a no-trade line (five zeros) when its history has
    // no row for the day. The prices of a row are widened as historyrows does; a row with a price of 0 becomes
    // all zeros.
    void dayfilemake(std::string_view code, std::string_view listing_code, std::string_view quoted_name,
        const std::vector<HistoryRow>& rows);
    // The lines of day i (0-based): the day as "yyyymmdd", then the stock lines in the order they came.
    const std::vector<std::string>& lines(std::size_t i) const { return lines_[i]; }
    // yahoo/K<yyyymmdd>.txt of day i under the program folder.
    static std::filesystem::path path(const std::filesystem::path& program_dir, double day);

private:
    std::vector<double> days_;
    std::vector<std::vector<std::string>> lines_;
};

} // namespace update

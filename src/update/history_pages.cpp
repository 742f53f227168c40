// Picking the daily rows out of a price-history page, and the history file and day lines made of them.
#include "update/history_pages.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "platform/date.h"
#include "platform/http.h"
#include "store/text_helpers.h"

namespace update {

namespace {

constexpr std::string_view kBlanks = " \t\r\n";

// A text of blanks alone gives an empty view.
std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The text of cell n (1-based, split at ">") up to its first "<"; empty for a cell past the piece's end.
std::string_view cell(std::string_view piece, int n)
{
    // Skips n − 1 ">" signs. Example: in "a>b<c>d", cell 1 is "a" and cell 2 is "b", because the
    // text stops at the next "<" or ">".
    std::size_t start = 0;
    for (int i = 1; i < n; ++i) {
        const std::size_t gt = piece.find('>', start);
        if (gt == std::string_view::npos)
            return {};
        start = gt + 1;
    }
    const std::size_t end = piece.find_first_of("<>", start);
    return piece.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// A value of the page: a number, thousands separators allowed, not negative and within a Currency.
std::optional<platform::Currency> pagevalue(std::string_view text)
{
    // Commas are dropped anywhere in the text, so "1,234.5" becomes "1234.5" before parsing.
    std::string plain;
    for (char ch : trimmed(text))
        if (ch != ',')
            plain += ch;
    platform::Currency value;
    // An empty text, one that does not parse, and any negative value all give no value.
    if (plain.empty() || !platform::Currency::parse(plain, value) || value < platform::Currency(0))
        return std::nullopt;
    return value;
}

void widen(HistoryRow& r)
{
    // Example: open 10, high 9, low 11, close 10 become low 9 and high 11, so low and high bound
    // all four prices.
    const std::array<platform::Currency, 4> prices { r.open, r.high, r.low, r.close };
    r.low = *std::min_element(prices.begin(), prices.end());
    r.high = *std::max_element(prices.begin(), prices.end());
}

bool anypricezero(const HistoryRow& r)
{
    const platform::Currency zero(0);
    return r.open == zero || r.high == zero || r.low == zero || r.close == zero;
}

void zero(HistoryRow& r)
{
    r.open = r.high = r.low = r.close = platform::Currency(0);
    r.volume = 0;
}

constexpr std::array<std::string_view, 12> kMonths { "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep",
    "oct", "nov", "dec" };

// The whole text must be digits of an int, since a leading blank or any leftover character gives
// −1. This is why callers trim first.
int number(std::string_view text)
{
    int value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : -1;
}

} // namespace

std::string historyurl(std::string_view site, std::string_view code)
{
    // The code is encoded once and used in both the path and the query.
    const std::string encoded = platform::urlencode(code);
    return std::string(site) + "/quote/" + encoded + "/history?p=" + encoded;
}

std::vector<std::string_view> rowpieces(std::string_view page)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        // The marker itself belongs to no piece. Example: "xTa(start)yTa(start)z" gives "x", "y",
        // "z", where "x" is the page head before any row.
        const std::size_t marker = page.find(kRowMarker, start);
        if (marker == std::string_view::npos) {
            pieces.push_back(page.substr(start));
            return pieces;
        }
        pieces.push_back(page.substr(start, marker - start));
        start = marker + kRowMarker.size();
    }
}

std::optional<double> pagedate(std::string_view text)
{
    text = trimmed(text);
    // The program's own date forms are tried before the English form.
    if (std::optional<double> d = platform::parsedate(text))
        return d;
    // "Jan 5, 2024"
    const std::size_t space = text.find(' ');
    const std::size_t comma = text.find(',');
    // The month must be exactly three letters, with a space at index 3 and a comma after it. In
    // "Jan 5, 2024" the space is at 3 and the comma at 5.
    if (space != 3 || comma == std::string_view::npos || comma < space)
        return std::nullopt;
    std::string month(text.substr(0, 3));
    for (char& ch : month)
        ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    const auto m = std::find(kMonths.begin(), kMonths.end(), month);
    const int day = number(trimmed(text.substr(space + 1, comma - space - 1)));
    const int year = number(trimmed(text.substr(comma + 1)));
    const int month_number = static_cast<int>(m - kMonths.begin()) + 1;
    // The m == end test comes first in this condition, so the month number 13 that an unknown
    // month yields is never used.
    if (m == kMonths.end() || !platform::isvaliddate(year, month_number, day))
        return std::nullopt;
    return platform::makedate(year, month_number, day);
}

std::vector<HistoryRow> historyrows(std::string_view page, double first_date, bool index_code)
{
    return historyread(page, first_date, index_code).rows;
}

HistoryRead historyread(std::string_view page, double first_date, bool index_code)
{
    HistoryRead read;
    // The page lists the newest day first, and the order is reversed at the end.
    std::vector<HistoryRow>& rows = read.rows; // in page order until the end
    for (std::string_view piece : rowpieces(page)) {
        const std::optional<double> date = pagedate(cell(piece, kDateCell));
        // Pieces with no valid date, such as the page head, are passed over without being recorded
        // as unreadable.
        if (!date || *date < first_date)
            continue;
        const auto open = pagevalue(cell(piece, kOpenCell));
        const auto high = pagevalue(cell(piece, kHighCell));
        const auto low = pagevalue(cell(piece, kLowCell));
        const auto close = pagevalue(cell(piece, kCloseCell));
        const auto volume = pagevalue(cell(piece, kVolumeCell));
        if (!open || !high || !low || !close || !volume) {
            // Only a dated row with a value that is not a number is listed, in page order.
            read.unreadable.push_back(*date);
            continue;
        }
        // The volume is converted from shares to thousands, so 1,234,000 shares become 1234.
        HistoryRow r { *date, *open, *high, *low, *close, volume->to_double() / kSharesPerVolumeUnit };
        // An index row keeps its prices when only its volume is 0. Any price of 0 zeroes the whole
        // row, volume included.
        if (anypricezero(r) || (r.volume == 0 && !index_code))
            zero(r);
        widen(r);
        // Only the row just added is compared, so a repeated date replaces it only when the two
        // rows are adjacent on the page.
        if (!rows.empty() && rows.back().date == r.date)
            rows.back() = r;
        else if (rows.size() < kMaxHistoryRows)
            rows.push_back(r);
    }
    std::reverse(rows.begin(), rows.end());
    return read;
}

std::string historyvalue(platform::Currency value) { return value.to_string(); }

// The buffer of 64 characters holds the fixed form of the volumes these files carry. For example,
// 1e6 is written "1000000".
std::string historyvolume(double thousands)
{
    std::array<char, 64> text {};
    // Fixed, never scientific: the day-file reader takes "1e+06" for no number.
    const auto result = std::to_chars(text.data(), text.data() + text.size(), thousands, std::chars_format::fixed);
    return std::string(text.data(), result.ptr);
}

std::string daylinename(std::string_view stored_name)
{
    // Trailing blanks are trimmed first, then commas and double quotes are removed. Inner blanks
    // stay.
    return store::removechar(store::removechar(store::trimtrailblanks(stored_name), ","), "\"");
}

std::vector<std::string> historyfilelines(
    std::string_view code, std::string_view quoted_name, const std::vector<HistoryRow>& rows)
{
    std::vector<std::string> lines;
    lines.reserve(rows.size() + 2);
    // The lines begin with the code and name, then the heading, which is why reserve adds 2.
    lines.push_back(std::string(code) + "," + std::string(quoted_name));
    lines.emplace_back(kHistoryHeading);
    for (const HistoryRow& r : rows)
        lines.push_back(platform::formatdate(r.date) + "," + historyvalue(r.open) + "," + historyvalue(r.high) + ","
            + historyvalue(r.low) + "," + historyvalue(r.close) + "," + historyvolume(r.volume));
    return lines;
}

DayFiles::DayFiles(std::vector<double> missing_days)
    : days_(std::move(missing_days))
    , lines_(days_.size())
{
    // Each day's line list starts with its date as "yyyymmdd", so the stock lines follow it in
    // call order.
    for (std::size_t i = 0; i < days_.size(); ++i)
        lines_[i].push_back(platform::formatdate8(days_[i]));
}

void DayFiles::dayfilemake(std::string_view code, std::string_view listing_code, std::string_view quoted_name,
    const std::vector<HistoryRow>& rows)
{
    // Every line of this stock starts with the code, listing code and name, each followed by a
    // comma.
    const std::string head = std::string(code) + "," + std::string(listing_code) + "," + std::string(quoted_name) + ",";
    for (std::size_t i = 0; i < days_.size(); ++i) {
        // Each day is looked up by a linear search, and the first row with an equal date is used.
        const auto found
            = std::find_if(rows.begin(), rows.end(), [&](const HistoryRow& r) { return r.date == days_[i]; });
        if (found == rows.end()) {
            // A day the rows lack still gets a line, so every day file lists every stock passed to
            // it.
            lines_[i].push_back(head + "0,0,0,0,0");
            continue;
        }
        HistoryRow r = *found;
        // Unlike historyrows, there is no exception for an index here: any price of 0 zeroes the
        // row, volume included.
        if (anypricezero(r))
            zero(r);
        widen(r);
        lines_[i].push_back(head + historyvalue(r.open) + "," + historyvalue(r.high) + "," + historyvalue(r.low) + ","
            + historyvalue(r.close) + "," + historyvolume(r.volume));
    }
}

std::filesystem::path DayFiles::path(const std::filesystem::path& program_dir, double day)
{
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a literal + std::string when optimising.
    std::string name = "K";
    // The name is "K", the day as yyyymmdd, then ".txt".
    name.append(platform::formatdate8(day)).append(".txt");
    return program_dir / kYahooFolder / name;
}

} // namespace update

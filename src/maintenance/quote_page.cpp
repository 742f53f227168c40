// The index page conversion and the foreign page fetch.
#include "maintenance/quote_page.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "maintenance/address_lists.h"
#include "maintenance/db_build.h"
#include "platform/date.h"
#include "platform/files.h"
#include "platform/line_views.h"
#include "platform/text.h"
#include "store/page_pieces.h"
#include "store/text_helpers.h"
#include "update/page_fetch.h"

namespace maintenance {

namespace fs = std::filesystem;

namespace {

// The cells of a quote row read: row 1 holds the time and close (cell 3) and the volume (cell 10), row 2 the open,
// high and low (cells 3, 6, 9).
constexpr int kQuoteTimeCell = 3;
constexpr int kQuoteVolumeCell = 10;
constexpr int kQuoteOpenCell = 3;
constexpr int kQuoteHighCell = 6;
constexpr int kQuoteLowCell = 9;
// The minute of the quote time is rounded down to a multiple of this step, so 14:37 becomes 14:35.
constexpr int kQuoteMinuteStep = 5;
// The page's volume is divided by this before it is written, so the output volume is in thousands.
constexpr double kQuoteVolumeUnit = 1000;

// The pieces of a line cut at ">" read at most: on the quote page, and on a foreign page.
constexpr std::size_t kQuotePagePieces = 100;
constexpr std::size_t kForeignPagePieces = 1000;

// Piece k (1-based) of a line cut at ">", up to its first "<"; "" when the line lacks it.
std::string quotepiece(const std::vector<std::string_view>& pieces, std::size_t k)
{
    // A k of 0 or past the last piece gives "", so a short line reads as an empty cell, never out
    // of range.
    if (k < 1 || k > pieces.size())
        return {};
    const std::string_view p = pieces[k - 1];
    return std::string(p.substr(0, p.find('<')));
}

// The piece with its blanks and commas taken out, so a cell showing "1,234" reads as "1234".
std::string quotecell(const std::vector<std::string_view>& pieces, std::size_t k)
{
    return store::removechar(store::removeblanks(quotepiece(pieces, k)), ",");
}

// The value of at most `most` leading digits of `text`; nullopt when it starts with no digit. For
// example, "07x" with most 2 gives 7.
std::optional<int> quotedigits(std::string_view text, std::size_t most)
{
    int value = 0;
    std::size_t n = 0;
    while (n < text.size() && n < most && text[n] >= '0' && text[n] <= '9')
        value = value * 10 + (text[n++] - '0');
    if (n == 0)
        return std::nullopt;
    return value;
}

// Only text that is wholly a number counts: "", "12a" or a trailing blank gives nullopt.
std::optional<double> quotevolumenumber(const std::string& text)
{
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

// A line whose first piece is the row-start marker opens the next row and resets the cell count.
// Every other line inside rows 1 and 2 counts as one cell, and lines in any other row are ignored.
std::vector<std::string> quotepageoutput(const std::vector<std::string>& lines)
{
    int row = 0;
    int cell = 0;
    bool time_missing = false;
    int hour = 0;
    int minute = 0;
    std::string close, volume, open, high, low;
    std::vector<std::string_view> pieces;
    for (const std::string& line : lines) {
        store::cutpieces(line, '>', kQuotePagePieces, pieces);
        if (store::collapseblanks(pieces[0]) == kQuotePageRowStart) {
            ++row;
            cell = 0;
            continue;
        }
        if (row != 1 && row != 2)
            continue;
        ++cell;
        if (row == 1 && cell == kQuoteTimeCell) {
            const std::vector<std::string> parts = store::splitfields(quotecell(pieces, 1), ":");
            const bool hour_digits = !parts[0].empty() && parts[0].find_first_not_of("0123456789") == std::string::npos;
            const std::optional<int> h = quotedigits(parts[0], 2);
            // Short-circuiting keeps *h from being read unless parts[0] is a non-empty run of
            // digits, so h always has a value there. An hour of more than two digits or above 23
            // marks the time as missing.
            if (parts.size() < 2 || !hour_digits || parts[0].size() > 2 || *h > 23)
                time_missing = true;
            else {
                hour = *h;
                const std::optional<int> m = quotedigits(parts[1], 2);
                // An unreadable minute or one of 60 or more leaves the minute at 0.
                if (m && *m < 60)
                    minute = *m / kQuoteMinuteStep * kQuoteMinuteStep;
            }
            // The close sits in the second piece of the same line as the time.
            close = quotecell(pieces, 2);
        } else if (row == 1 && cell == kQuoteVolumeCell)
            volume = quotecell(pieces, 1);
        else if (row == 2 && cell == kQuoteOpenCell)
            open = quotecell(pieces, 1);
        else if (row == 2 && cell == kQuoteHighCell)
            high = quotecell(pieces, 1);
        else if (row == 2 && cell == kQuoteLowCell) {
            low = quotecell(pieces, 1);
            // The low is the last cell read, so the lines after it are not looked at.
            break;
        }
    }
    const std::optional<double> shares = quotevolumenumber(volume);
    // No row found, a volume that is no number, or a bad time gives no lines, and the caller then
    // writes an empty output file.
    if (row == 0 || !shares || time_missing)
        return {};
    char thousands[32];
    // %.15g drops trailing zeros: 1234500 shares become "1234.5".
    std::snprintf(thousands, sizeof thousands, "%.15g", *shares / kQuoteVolumeUnit);
    return { "#" + platform::formattime(platform::maketime(hour, minute, 0)) + "#",
        "^DJI,1,\"" + std::string(kQuotePageName) + "\"," + open + "," + high + "," + low + "," + close + ","
            + thousands };
}

void quotepageconvert(const fs::path& page, const fs::path& program_dir)
{
    std::optional<std::vector<std::string>> lines = platform::read_text_lines(page);
    if (!lines)
        throw BuildRefused("ヤフー変換のページファイル" + page.string() + "が見つかりません。");
    // The output file is written even when quotepageoutput gives no lines.
    const fs::path out = program_dir / kHtmlFolder / kQuotePageOutput;
    fs::create_directories(out.parent_path());
    platform::write_text_lines(out, quotepageoutput(*lines));
}

std::string foreignaddress(std::string_view page)
{
    std::vector<std::string_view> pieces;
    for (const std::string_view line : platform::LineViews(page)) {
        store::cutpieces(line, '>', kForeignPagePieces, pieces);
        if (quotepiece(pieces, 3) != "&nbsp;WEB")
            continue;
        std::string address = quotepiece(pieces, 6);
        return address == "http://" ? std::string() : address;
    }
    return {};
}

WebFetchReport chinawebget(ForeignPagesJob& job)
{
    WebFetchReport report;
    const store::Database& db = job.db;
    std::vector<std::string> out { platform::formatdate8(job.today) };
    WebFetchLoop loop(job.http, job.options, update::kPageFetchAttempts, job.run, report);
    // Records 0 and 1 are skipped, and `count` is kept below the table's size so that a
    // stock_count larger than the table never indexes past it.
    const int count = std::min(db.stock_count, static_cast<int>(db.stock_table.size()) - 1);
    try {
        for (int i = 2; i <= count; ++i) {
            const store::StockRec& s = db.stock_table[static_cast<std::size_t>(i)];
            const std::string code = store::removeblanks(s.code);
            loop.show(code, static_cast<int>(100.0 * i / db.stock_count));
            const std::optional<std::string> page
                = loop.fetch(code, job.site + std::string(kForeignPagePath) + platform::urlencode(code));
            // A host found down ends the run at once, and the list file is not written.
            if (report.host_down)
                return report;
            // A stock whose page could not be fetched still gets its line, with an empty address.
            out.push_back(addressline(
                code, store::firstword(s.name), page ? foreignaddress(platform::cp932_to_utf8(*page)) : ""));
        }
    } catch (const update::RunStopped&) {
        // A stop also leaves the list file unwritten.
        report.stopped = true;
        return report;
    }
    const fs::path list = job.program_dir / kForeignFolder / kForeignListFile;
    fs::create_directories(list.parent_path());
    platform::write_text_lines(list, out);
    // The count leaves out the date line at the top of the list.
    report.lines = static_cast<int>(out.size()) - 1;
    return report;
}

} // namespace maintenance

// The split history download from the dividend-and-split table pages.
#include "maintenance/split_pages.h"

#include <algorithm>

#include "platform/date.h"
#include "platform/files.h"
#include "platform/line_views.h"
#include "platform/text.h"
#include "store/page_pieces.h"
#include "store/text_helpers.h"
#include "update/history_access.h"
#include "update/history_pages.h"
#include "update/internet_update.h"
#include "update/page_fetch.h"
#include "update/quote_pages.h"
#include "update/split_download.h"

namespace maintenance {

namespace fs = std::filesystem;

namespace {

// The distance from a row's date piece to the piece naming its split.
constexpr std::size_t kSplitTextOffset = 4;
// The pieces of a page line read at most.
constexpr std::size_t kSplitLinePieces = 10000;

// Keeps the text before the first '<'. A piece without one is returned whole, and a piece that
// starts with '<' gives the empty text.
std::string splitbeforetag(std::string_view piece) { return std::string(piece.substr(0, piece.find('<'))); }

} // namespace

// Only the start year comes from a constant. datefields builds the three end fields from today,
// and the code is percent-encoded so that it stays one query value.
std::string splitpagequery(std::string_view code, double today)
{
    return "a=01&b=01&c=" + std::to_string(update::kEarliestRightsYear) + "&" + update::datefields("d", "e", "f", today)
        + "&g=v&s=" + platform::urlencode(code);
}

std::vector<std::string> splitpagelines(
    std::string_view page, std::string_view code, std::string_view name, const std::vector<double>& calendar)
{
    // Rows whose last day with rights falls on or before this first day of the earliest year are
    // dropped.
    const double earliest = platform::makedate(update::kEarliestRightsYear, 1, 1);
    std::vector<std::string> lines;
    std::vector<std::string_view> pieces;
    for (const std::string_view line : platform::LineViews(page)) {
        // Cutting at '>' leaves each piece ending in the tag that follows its text, which
        // splitbeforetag strips. At most kSplitLinePieces pieces are read.
        store::cutpieces(line, '>', kSplitLinePieces, pieces);
        // Only a line that opens with a closing form tag carries the table; every other line is
        // passed over.
        if (pieces[0] != "</FORM" && pieces[0] != "</form")
            continue;
        for (std::size_t m = 0; m < pieces.size(); ++m) {
            const std::optional<double> date = update::tablecelldate(splitbeforetag(pieces[m]));
            if (!date)
                continue;
            const double rights = update::lastdaywithrights(*date, calendar);
            // A piece the line lacks is the empty text: a date among the last four has no split.
            const std::string split = m + kSplitTextOffset < pieces.size()
                ? store::removeblanks(splitbeforetag(pieces[m + kSplitTextOffset]))
                : std::string();
            // A row counts only when its text, four pieces after the date, ends with the split
            // marker.
            if (!split.ends_with(update::kSplitMarker) || rights <= earliest)
                continue;
            // The marker is cut off and the rest is turned into the ratio. An empty result drops
            // the row, so a text no ratio can be read from writes nothing.
            const std::string ratio
                = update::splitratiotext(split.substr(0, split.size() - update::kSplitMarker.size()));
            if (!ratio.empty())
                lines.push_back(
                    std::string(code) + "," + std::string(name) + "," + ratio + "," + platform::formatdate(rights));
        }
    }
    return lines;
}

WebFetchReport splitpagesdownload(SplitPagesJob& job)
{
    WebFetchReport report;
    const store::Database& db = job.db;
    const std::vector<double> calendar = update::storeddays(db, job.options, job.today);
    const fs::path folder = job.options.program_dir / update::kYahooFolder;
    std::vector<std::string> out { std::string(kSplitPagesTitle), std::string(kSplitPagesDateLine),
        std::string(kSplitPagesHeading) };
    std::string last_page;
    bool have_page = false;
    WebFetchLoop loop(job.http, job.http_options, update::kPageFetchAttempts, job.run, report);
    // Entries are numbered from 1, and the count is held to the table's last index, so a larger
    // header count cannot read past the table.
    const int count = std::min(db.stock_count, static_cast<int>(db.stock_table.size()) - 1);
    try {
        for (int i = 2; i <= count; ++i) {
            const store::StockRec& s = db.stock_table[static_cast<std::size_t>(i)];
            const std::string code = store::removeblanks(s.code);
            // A comma in the name would split the list's line into one field too many.
            const std::string name = store::removechar(store::removeblanks(s.name), ",");
            // The share is taken of stock_count, not of the bounded count: entry 50 of 200 shows
            // 25.
            loop.show(code, static_cast<int>(100.0 * i / db.stock_count));
            std::optional<std::string> page = loop.fetch(code, job.base + splitpagequery(code, job.today));
            // A host taken as down ends the run at once; a page that did not arrive only skips its
            // stock.
            if (report.host_down)
                break;
            if (!page)
                continue;
            // Parsing works on the page converted from CP932 to UTF-8, while the bytes kept for
            // the saved copy stay as they arrived.
            for (std::string& line : splitpagelines(platform::cp932_to_utf8(*page), code, name, calendar))
                out.push_back(std::move(line));
            last_page = std::move(*page);
            have_page = true;
        }
    } catch (const update::RunStopped&) {
        report.stopped = true;
    }
    // The folder and the last page are written even after a stop or a host down; only the list
    // waits for a full run.
    fs::create_directories(folder);
    if (have_page)
        platform::write_file_atomically(folder / update::kSplitPageFile, last_page);
    if (report.stopped || report.host_down)
        return report;
    // The three header lines are not counted: 15 lines give 12 splits.
    report.lines = static_cast<int>(out.size()) - 3;
    platform::write_text_lines(folder / update::kSplitListFile, out);
    return report;
}

} // namespace maintenance

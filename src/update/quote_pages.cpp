// The download window's quote pages and their parsers.
#include "update/quote_pages.h"

#include <algorithm>
#include <array>
#include <optional>

#include "config/index_codes.h"
#include "config/settings.h"
#include "platform/date.h"
#include "platform/file_error.h"
#include "platform/files.h"
#include "platform/line_views.h"
#include "platform/text.h"
#include "store/lookups.h"
#include "store/page_pieces.h"
#include "store/text_helpers.h"
#include "store/usdate.h"
#include "update/download_run.h"
#include "update/history_access.h"
#include "update/history_pages.h"
#include "update/internet_update.h"
#include "update/intraday_quotes.h"
#include "update/page_fetch.h"
#include "update/page_text.h"

namespace update {

namespace fs = std::filesystem;
using platform::Currency;

namespace {

// A page whose first line splits into more LF-lines than this is read as those lines.
constexpr std::size_t kQuotePagePieceLines = 10;
// A row of the Hong Kong page shorter than this holds no quote.
constexpr std::size_t kHongKongRowCells = 150;
// The Hong Kong page's labels, written as numeric character references: 最新價, 最新指數, 開市, 成交量, 今日波幅.
constexpr std::string_view kHongKongLatestPrice = "&#26368;&#26032;&#20729;:";
constexpr std::string_view kHongKongLatestIndex = "&#26368;&#26032;&#25351;&#25976;:";
constexpr std::string_view kHongKongOpen = "&#38283;&#24066;:";
constexpr std::string_view kHongKongVolume = "&#25104;&#20132;&#37327;:";
constexpr std::string_view kHongKongDayRange = "&#20170;&#26085;&#27874;&#24133;:";
// The code whose quotes CSV line the guard adds when the page has none.
constexpr std::string_view kQuotedDjiCode = "\"^DJI\"";
// The cell after a table date that holds the row's value.
constexpr std::size_t kHistoryValueCell = 22;
constexpr std::string_view kMonthNames[]
    = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };

fs::path yahoofile(const fs::path& program_dir, std::string_view name) { return program_dir / kYahooFolder / name; }

// A file's bytes, or none when it is missing or cannot be read.
std::string quotefilebytes(const fs::path& path)
{
    try {
        return platform::read_file_bytes(path).value_or(std::string());
    } catch (const platform::FileError&) {
        return {};
    }
}

// Walks a page's lines as views, one at a time and none kept: the LF-lines of its first line when they are many,
// else its lines. `visit` returns true to end the walk. A page of millions of line ends costs no string per line.
template <class Visit> void walkquotepage(std::string_view bytes, Visit visit)
{
    // The first line runs up to the first CR. A page with only LF ends is one such line: 50 LF
    // lines give 49 '\n', so 50 pieces, more than 10, and the pieces are walked. A CRLF page's
    // first line holds no '\n' (1 piece), so its lines are walked instead.
    const std::string_view first = bytes.substr(0, bytes.find('\r'));
    if (static_cast<std::size_t>(std::count(first.begin(), first.end(), '\n')) + 1 > kQuotePagePieceLines) {
        for (const std::string_view line : store::PieceViews(first, '\n'))
            if (visit(line))
                return;
        return;
    }
    for (const std::string_view line : platform::LineViews(bytes))
        if (visit(line))
            return;
}

// The cell texts of a page line: each ">"-piece up to its first "<". Cell k is element k − 1.
std::vector<std::string> quotecells(std::string_view line)
{
    // Splitting "<td>12<b>x" on ">" gives "<td", "12<b", "x"; after the cut they read "", "12",
    // "x". Cell 1 is the text before the first '>'.
    std::vector<std::string> cells = store::splitfields(line, ">");
    for (std::string& c : cells)
        c.erase(std::min(c.find('<'), c.size()));
    return cells;
}

// k counts from 1. Cell 0 or a cell past the row's end reads as a shared empty text, so an offset
// such as k + 4 beyond the row gives a value of 0 through pagevalue.
const std::string& cellat(const std::vector<std::string>& cells, std::size_t k)
{
    static const std::string none;
    return k >= 1 && k <= cells.size() ? cells[k - 1] : none;
}

// A page's value: the number its text shows (thousands separators allowed), else 0.
Currency pagevalue(std::string_view text)
{
    Currency value;
    // Only commas are taken out: "1,234" parses as 1234. An empty or non-numeric text fails to
    // parse and gives 0.
    return Currency::parse(store::removechar(text, ","), value) ? value : Currency(0);
}

// The five values of a quote line, in the order quoteline writes them.
struct QuoteFigures {
    Currency open, high, low, last, volume;
};

// A stock with any value 0, or an index with any price 0, has all five 0; then the range repair.
void zeroandrepair(QuoteFigures& v, bool index)
{
    const Currency zero(0);
    // For an index a zero volume alone does not zero its prices; its volume comes from indexvolume
    // instead of the page.
    if (v.open == zero || v.high == zero || v.low == zero || v.last == zero || (!index && v.volume == zero))
        v = QuoteFigures { zero, zero, zero, zero, zero };
    rangerepair(v.open, v.high, v.low, v.last);
}

bool allpriceszero(const QuoteFigures& v)
{
    const Currency zero(0);
    return v.open == zero && v.high == zero && v.low == zero && v.last == zero;
}

// The volume is written in thousands: a volume of 2,500,000 passes 2500 to historyvolume.
std::string quoteline(std::string_view code, std::string_view market, std::string_view name, const QuoteFigures& v)
{
    return std::string(code) + "," + std::string(market) + "," + std::string(name) + "," + historyvalue(v.open) + ","
        + historyvalue(v.high) + "," + historyvalue(v.low) + "," + historyvalue(v.last) + ","
        + historyvolume(v.volume.to_double() / 1000.0);
}

// The slot of indexvolume that an index code's volume comes from at the day-range marker: ^DJI, and the Japanese
// numbering's 9002 and 9003. Other codes, numeric or not, have none.
std::optional<std::size_t> hongkongvolumeslot(std::string_view code)
{
    // The first index code is matched by its text, before any numeric test.
    if (code == config::kIndexCodes[0])
        return 0;
    const std::optional<Currency> value = numericvalue(code);
    if (value && *value == Currency(9002))
        return 1;
    if (value && *value == Currency(9003))
        return 2;
    return std::nullopt;
}

bool isfurtherrecords(std::string_view text)
{
    // "Next" and "Records" together are 11 characters, so a match needs at least two more between
    // them, such as "Next 200 Records".
    return text.size() > 12 && text.starts_with("Next") && text.ends_with("Records");
}

// Looks a daily-table page over: the first row dated after `last_day` with a numeric value sets the results; a
// dated row without sets the date back. True when the page offers further records.
bool readhistorypage(std::string_view page, double last_day, double& date, Currency& value)
{
    bool more = false;
    walkquotepage(page, [&](std::string_view line) {
        // Only lines whose text before the first '>' is a closing form tag, in either case, are
        // cut into cells.
        const std::string_view head = line.substr(0, line.find('>'));
        if (head != "</form" && head != "</FORM")
            return false;
        const std::vector<std::string> cells = quotecells(line);
        // A dated cell whose value cell, 22 cells on, is a number and whose date is after last_day
        // ends this line's scan with its results. A "Next…Records" cell seen before that sets
        // `more`.
        for (std::size_t k = 1; k <= cells.size(); ++k) {
            const std::string& text = cells[k - 1];
            if (const std::optional<double> row_date = tablecelldate(text)) {
                date = *row_date;
                Currency row_value;
                if (date > last_day
                    && Currency::parse(store::removechar(cellat(cells, k + kHistoryValueCell), ","), row_value)) {
                    value = row_value;
                    break;
                }
                // A dated row that does not qualify sets the date back to the no-download date but
                // leaves `value` as it stands.
                date = kNoDownloadDate;
            } else if (isfurtherrecords(text)) {
                more = true;
            }
        }
        // The walk never stops early, so a later form line can override the results of an earlier
        // one.
        return false;
    });
    return more;
}

} // namespace

std::optional<double> tablecelldate(std::string_view text)
{
    // "2010-03-05" has three digit parts and goes to parsedate as it stands. "05-Mar-10" is
    // reordered below to "10", "05", "Mar".
    std::vector<std::string> parts = store::splitfields(text, "-");
    if (parts.size() != 3)
        return std::nullopt;
    const auto isdigits
        = [](const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; };
    if (!(isdigits(parts[0]) && isdigits(parts[1])))
        parts = { parts[2], parts[0], parts[1] };
    if (isdigits(parts[0]) && isdigits(parts[1]) && isdigits(parts[2]))
        return platform::parsedate(parts[0] + "-" + parts[1] + "-" + parts[2]);
    // A month name must match exactly, with case; its position plus 1 is the month, so "Mar" gives
    // 3.
    const auto month = std::find(std::begin(kMonthNames), std::end(kMonthNames), parts[2]);
    if (month == std::end(kMonthNames) || !isdigits(parts[0]) || !isdigits(parts[1]) || parts[0].size() > 4
        || parts[1].size() > 2)
        return std::nullopt;
    int year = std::stoi(parts[0]);
    // Years of one or two digits are put in a century: "29" gives 2029 and "99" gives 1999. Three
    // or four digits are taken as they stand.
    if (parts[0].size() <= 2)
        year += year < 30 ? 2000 : 1900;
    const int m = static_cast<int>(month - std::begin(kMonthNames)) + 1;
    const int d = std::stoi(parts[1]);
    // The parts are digits of at most four and two characters, so stoi cannot fail here. An
    // impossible day such as 31-Feb is refused here instead.
    if (!platform::isvaliddate(year, m, d))
        return std::nullopt;
    return platform::makedate(year, m, d);
}

QuoteSites quotesites(const fs::path& inifile)
{
    const QuoteSource quotes = quotesource(inifile);
    QuoteSites sites;
    // The daily-table base comes from the history sources; the US quote site and the answer limits
    // come from the quote source.
    sites.history_table = historysources(inifile).second;
    sites.us_quote = quotes.site;
    sites.hong_kong = config::downloadsite(inifile, config::kHongKongSiteKey);
    sites.japanese_quote = config::downloadsite(inifile, config::kJapaneseQuoteSiteKey);
    sites.new_listing = config::downloadsite(inifile, config::kNewListingSiteKey);
    sites.options = quotes.options;
    return sites;
}

std::string quotepagefetch(QuoteJob& job, const std::string& url, const fs::path& file)
{
    // yahoo/ is created first, so that the work file can always be written.
    fs::create_directories(file.parent_path());
    PageFetch page = pagefetch(job.http, url, job.sites.options, job.yield, file);
    // When no page came, the file is overwritten with nothing, so a parser never reads an earlier
    // answer.
    if (!page.ok)
        platform::write_file_atomically(file, "");
    return std::move(page.body);
}

std::string quotepageconverted(QuoteJob& job, const std::string& url, const fs::path& raw, const fs::path& converted)
{
    // The whole page is converted before the write. When `converted` is `raw`, the received bytes
    // are replaced by the converted ones.
    std::string sjis = store::euctosjislong(quotepagefetch(job, url, raw));
    platform::write_file_atomically(converted, sjis);
    return sjis;
}

void kabugethistorypages(QuoteJob& job, std::string_view symbol, double& date, Currency& value)
{
    // A run whose pages show no newer row keeps these results: the no-download date and 0.
    date = kNoDownloadDate;
    value = Currency(0);
    const double last_day = neweststoredday(job.db, job.options, job.clock);
    const double us_today = store::ustoday(job.clock);
    // Page p asks for rows from (p − 1) × 200 on: page 3 starts at row 400, into usaday3.htm. The
    // loop ends after 100 pages, or at the first page without a further-records link.
    for (int p = 1; p <= kMostHistoryPages; ++p) {
        const std::string url
            = job.sites.history_table + historyquery(symbol, last_day, us_today, (p - 1) * kHistoryRowsPerPage);
        const fs::path file = yahoofile(job.program_dir, std::string(kHistoryPagePrefix) + std::to_string(p) + ".htm");
        if (!readhistorypage(quotepagefetch(job, url, file), last_day, date, value))
            break;
    }
}

void kabugethkpage(QuoteJob& job, std::string_view symbols)
{
    const fs::path file = yahoofile(job.program_dir, kHongKongPageFile);
    // The raw and converted files are the same, so chinanow.htm ends holding the Shift_JIS bytes.
    quotepageconverted(job, job.sites.hong_kong + "/q?s=" + std::string(symbols) + "&d=s", file, file);
}

void kabugetuspage(QuoteJob& job, std::string_view symbols)
{
    // The symbols appear twice in the address: as the path and as the p query.
    const std::string page
        = quotepagefetch(job, job.sites.us_quote + "/quote/" + std::string(symbols) + "?p=" + std::string(symbols),
            yahoofile(job.program_dir, kQuotesFile));
    std::vector<std::string> texts;
    // An empty line holds no text: it is passed over before it is looked at.
    for (const std::string_view line : platform::LineViews(page))
        if (!line.empty())
            htmltotext(line, texts);
    // Each text ends in CRLF. No texts write an empty file, so an earlier htmltext.txt never
    // survives.
    std::string bytes;
    for (const std::string& text : texts)
        bytes += text + "\r\n";
    platform::write_file_atomically(yahoofile(job.program_dir, kQuotePageTextFile), bytes);
}

void kabugethkquotes(QuoteJob& job, std::string_view symbols)
{
    // The returned bytes are dropped: the work file is what usquotelines and kabugetdjicheck read
    // later.
    quotepagefetch(job, job.sites.hong_kong + "/d/quotes.csv?s=" + std::string(symbols) + "&f=sohgl1vd1&e=.txt",
        yahoofile(job.program_dir, kQuotesFile));
}

void kabugethkparse(DownloadState& state, const fs::path& program_dir, std::string& code, std::string_view market,
    std::string_view industry, std::string_view name, std::string_view symbol)
{
    // The code loses its blanks first, because it is written into the quote line as it then
    // stands.
    code = store::removeblanks(code);
    const std::optional<Currency> industry_value = numericvalue(industry);
    // Only an industry that reads numerically as 250 marks an index; a non-numeric industry counts
    // as a stock.
    const bool index = industry_value && *industry_value == Currency(kHongKongIndexIndustry);
    const std::optional<std::size_t> volume_slot = hongkongvolumeslot(code);
    std::string page_code;
    bool found = false;
    // The page is read again from its file at each call, that is, once per stock parsed.
    const std::string page = quotefilebytes(yahoofile(program_dir, kHongKongPageFile));
    walkquotepage(page, [&](std::string_view line) {
        // A line of fewer ">" than a row's cells is no row: it is passed over before it is cut into cells.
        if (static_cast<std::size_t>(std::count(line.begin(), line.end(), '>')) + 1 < kHongKongRowCells)
            return false;
        const std::vector<std::string> cells = quotecells(line);
        std::optional<Currency> open, high, low, last, volume;
        // The search starts at the cell where the previous stock's scan ended; a position below 1
        // starts at cell 1. `found` is kept across rows, so after the row that names the stock,
        // later rows are read for its values.
        std::size_t k = static_cast<std::size_t>(std::max(state.hkcellpos, 1));
        std::size_t ended = cells.size();
        for (; k <= cells.size(); ++k) {
            const std::string& text = cells[k - 1];
            // A cell with "(" names a code: blanks and parentheses are removed and the text is
            // split on ":". For "(X:0005)" the code is "0005". The cell that matches is itself
            // passed over.
            if (!found && text.find('(') != std::string::npos) {
                const std::vector<std::string> parts = store::splitfields(
                    store::removechar(store::removechar(store::removeblanks(text), "("), ")"), ":");
                page_code = parts.size() > 1 ? parts[1] : std::string();
            }
            if (!found) {
                found = page_code == symbol;
                continue;
            }
            // Each label's value lies a fixed number of cells on: 4 for the latest price or index,
            // 3 for open and volume, 3 and 5 for the day range's low and high.
            if (text == (index ? kHongKongLatestIndex : kHongKongLatestPrice)) {
                last = pagevalue(cellat(cells, k + 4));
            } else if (text == kHongKongOpen) {
                open = pagevalue(cellat(cells, k + 3));
            } else if (text == kHongKongVolume) {
                volume = pagevalue(cellat(cells, k + 3));
                // The volume label ends the row's scan, and `ended` marks its cell for the next
                // stock.
                ended = k;
                break;
            } else if (text == kHongKongDayRange) {
                low = pagevalue(store::removeblanks(cellat(cells, k + 3)));
                high = pagevalue(store::removeblanks(cellat(cells, k + 5)));
                // For the codes with a volume slot, the volume comes from indexvolume at the
                // day-range label, which ends the scan there.
                if (volume_slot) {
                    volume = state.indexvolume[*volume_slot];
                    ended = k;
                    break;
                }
            }
        }
        // All five values must come from this same row; otherwise the walk goes on to the next
        // row.
        if (found && open && high && low && last && volume) {
            QuoteFigures v { *open, *high, *low, *last, *volume };
            zeroandrepair(v, index);
            platform::append_text_lines(yahoofile(program_dir, kYahooHtmFile), { quoteline(code, market, name, v) });
            // The next stock's search starts where this one ended, and returning true ends the
            // walk.
            state.hkcellpos = static_cast<int>(ended);
            ++state.quotelinecount;
            return true;
        }
        return false;
    });
}

UsQuoteLines usquotelines(DownloadState& state, const store::Database& db, const fs::path& program_dir)
{
    quotesnormalize(program_dir);
    UsQuoteLines result;
    const std::string bytes = quotefilebytes(yahoofile(program_dir, kQuotesFile));
    for (const std::string_view line : platform::LineViews(bytes)) {
        // An empty line names no code: it is passed over before it is cut into fields.
        if (line.empty())
            continue;
        const std::vector<std::string> f = store::splitfields(line, ",");
        // Quotes are taken out of the code field: "\"^DJI\"" becomes "^DJI". A field of blanks
        // only gives no line.
        const std::string raw = store::removechar(f[0], "\"");
        if (store::removeblanks(raw).empty())
            continue;
        std::string code, market, name;
        // Codes of up to 8 characters are padded with blanks to 8 for the master's exact match:
        // "7203" becomes "7203" plus four blanks. Longer codes skip the master through −999.
        const int pos = raw.size() <= 8
            ? store::findstockrecord(db, raw + std::string(8 - raw.size(), ' '), store::CodeMatch::Exact)
            : -999;
        if (pos > 0) {
            const store::StockRec& s = db.stock_table[static_cast<std::size_t>(pos)];
            code = store::removeblanks(s.code);
            market = std::to_string(s.market);
            name = "\"" + daylinename(s.name) + "\"";
        } else {
            // A code the master lacks is uppercased and looked up in the download list. A code
            // found in neither is recorded as unknown and gets no line.
            code = platform::ascii_upper(raw);
            const int k = kabugetlistfind(state, db.index_count, code);
            if (k < 0) {
                result.unknown.push_back(code);
                continue;
            }
            market = state.kabugetmarket[static_cast<std::size_t>(k)];
            name = state.kabugetname[static_cast<std::size_t>(k)];
        }
        // A missing field reads as empty text, so its value is 0.
        const auto field = [&](std::size_t i) { return i < f.size() ? f[i] : std::string(); };
        QuoteFigures v { pagevalue(field(1)), pagevalue(field(2)), pagevalue(field(3)), pagevalue(field(4)),
            pagevalue(field(5)) };
        const std::optional<double> date = quotedate(store::removechar(field(6), "\""));
        // A line with no readable date, or dated other than indexnewestdate, gets all five values
        // 0.
        if (date.value_or(kNoDownloadDate) != state.indexnewestdate)
            v = QuoteFigures { Currency(0), Currency(0), Currency(0), Currency(0), Currency(0) };
        const auto index_slot = std::find(config::kIndexCodes.begin(), config::kIndexCodes.end(), code);
        const bool index = index_slot != config::kIndexCodes.end();
        // An index takes its volume from indexvolume at its position in the index codes, replacing
        // the CSV's volume.
        if (index)
            v.volume = state.indexvolume[static_cast<std::size_t>(index_slot - config::kIndexCodes.begin())];
        zeroandrepair(v, index);
        // A line of zero prices is still written, and it is counted toward the zeros that the US
        // loop weighs.
        if (allpriceszero(v))
            ++result.zeros;
        result.lines.push_back(quoteline(code, market, name, v));
    }
    return result;
}

std::vector<std::string> kabugetusparse(DownloadState& state, const store::Database& db, const fs::path& program_dir)
{
    UsQuoteLines got = usquotelines(state, db, program_dir);
    // The counters grow even when no line is appended, by 0 then.
    if (!got.lines.empty())
        platform::append_text_lines(yahoofile(program_dir, kYahooHtmFile), got.lines);
    state.quotelinecount += static_cast<int>(got.lines.size());
    state.zerolinecount += got.zeros;
    return std::move(got.unknown);
}

void kabugetdjicheck(const fs::path& program_dir)
{
    const fs::path file = yahoofile(program_dir, kQuotesFile);
    std::string bytes = quotefilebytes(file);
    std::string last_date;
    for (const std::string_view line : platform::LineViews(bytes)) {
        // An empty line holds no date: it clears the last one without being cut into fields.
        if (line.empty()) {
            last_date.clear();
            continue;
        }
        const std::vector<std::string> f = store::splitfields(line, ",");
        // The code field is compared with its quotes as it stands, so an unquoted ^DJI does not
        // count.
        if (f[0] == kQuotedDjiCode)
            return;
        last_date = f.size() > 6 ? f[6] : std::string();
    }
    // A last line without a line end gets CRLF first, so that the added line is not joined to it.
    if (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r')
        bytes += "\r\n";
    bytes += std::string(kQuotedDjiCode) + ",0,0,0,0,0," + last_date + "\r\n";
    fs::create_directories(file.parent_path());
    platform::write_file_atomically(file, bytes);
}

int kabugetlistfind(const DownloadState& state, int index_count, std::string_view code)
{
    // The last position is bounded by both kabugetcount and the list's size, and the search starts
    // at 1 or later, so element 0 is never searched. When index_count is above the last position,
    // no code is found.
    const int last = std::min(state.kabugetcount, static_cast<int>(state.kabugetcode.size()) - 1);
    for (int k = std::max(index_count, 1); k <= last; ++k)
        if (state.kabugetcode[static_cast<std::size_t>(k)] == code)
            return k;
    return -999;
}

} // namespace update

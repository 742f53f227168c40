// The statement downloads of both sources and the statement run.
#include "company/statements.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <span>

#include "chart/slots.h"
#include "company/company_file.h"
#include "company/company_pages.h"
#include "config/settings.h"
#include "platform/date.h"
#include "platform/files.h"
#include "platform/line_views.h"
#include "platform/profile_file.h"
#include "platform/text.h"
#include "store/company_files.h"
#include "store/lookups.h"
#include "store/text_helpers.h"
#include "update/internet_update.h"
#include "update/intraday_quotes.h"
#include "update/page_fetch.h"
#include "update/update_run.h"

namespace company {

namespace fs = std::filesystem;

namespace {

// The defaults of a field no page gave: the date fields get kStatementNoDate, every other field
// kStatementNoNumber.
constexpr std::string_view kStatementNoDate = "2000/01";
constexpr std::string_view kStatementNoNumber = "0";
// These two work files are only deleted, by accountcleanup at the end of each run.
constexpr std::string_view kOldPageWorkFile = "yahoo/accountdatax.txt";
constexpr std::string_view kOldTextWorkFile = "yahoo/accountdata.txt";
// The reason pagefault gives for a page on which no row label was found.
constexpr std::string_view kNoStatementLabels = "ページに決算情報の項目がありません";

bool isstatementdigit(char c) { return c >= '0' && c <= '9'; }

// ---- First source -----------------------------------------------------------------------------------------------

enum class HeadTest {
    Begins, // the head begins with the label
    Exact, // the head is the label
    BeginsFourOrSix, // begins with the label and is 4 or 6 characters long
};

struct FirstRow {
    std::string_view label;
    HeadTest test;
    std::array<int, 3> offsets; // value lines below the label line, one per value
    int field; // the first value's field
    std::string_view unless = {}; // a head that begins with this is another row's ("" none)
};

// Fields first_field to last_field are the block that a scan of this page resets to defaults: 3 to
// 50 hold 16 rows × 3 values, 51 to 92 hold 14 × 3, and 93 to 118 hold 13 × 2.
struct FirstPageLayout {
    std::string_view path;
    std::span<const FirstRow> rows; // the first row is the date row; the last one ends the scan
    int values; // values per row
    int first_field; // the page's block
    int last_field;
};

constexpr auto kIndependentRows = std::to_array<FirstRow>({
    { "決算年月日", HeadTest::Begins, { 5, 10, 15 }, 3 },
    { "売上高", HeadTest::Begins, { 6, 12, 18 }, 6 },
    { "営業利益", HeadTest::Begins, { 6, 12, 18 }, 9 },
    { "経常利益", HeadTest::Begins, { 6, 12, 18 }, 12 },
    { "当期利益", HeadTest::Begins, { 6, 12, 18 }, 15 },
    { "1株当り当期利益", HeadTest::Begins, { 7, 14, 21 }, 18 },
    { "1株当り株主資本", HeadTest::Begins, { 7, 14, 21 }, 21 },
    { "発行済み株式総数", HeadTest::Begins, { 13, 26, 39 }, 24 },
    { "総資産", HeadTest::Exact, { 13, 26, 39 }, 27 },
    { "株主資本", HeadTest::BeginsFourOrSix, { 13, 26, 39 }, 30, "株主資本比率" },
    { "資本金", HeadTest::Begins, { 13, 26, 39 }, 33 },
    { "有利子負債", HeadTest::Begins, { 13, 26, 39 }, 36 },
    { "繰越損益", HeadTest::Begins, { 13, 26, 39 }, 39 },
    { "株主資本比率", HeadTest::Begins, { 13, 26, 39 }, 42 },
    { "含み損益", HeadTest::Begins, { 13, 26, 39 }, 45 },
    { "総資産経常利益率", HeadTest::Begins, { 13, 26, 39 }, 48 },
});

constexpr auto kConsolidatedRows = std::to_array<FirstRow>({
    { "決算年月日", HeadTest::Begins, { 5, 10, 15 }, 51 },
    { "売上高", HeadTest::Begins, { 6, 12, 18 }, 54 },
    { "営業利益", HeadTest::Begins, { 6, 12, 18 }, 57 },
    { "経常利益", HeadTest::Begins, { 6, 12, 18 }, 60 },
    { "当期利益", HeadTest::Begins, { 6, 12, 18 }, 63 },
    { "1株当り当期利益", HeadTest::Begins, { 5, 10, 15 }, 66 },
    { "1株当り株主資本", HeadTest::Begins, { 5, 10, 15 }, 69 },
    { "総資産", HeadTest::Exact, { 11, 22, 33 }, 72 },
    { "株主資本", HeadTest::BeginsFourOrSix, { 11, 22, 33 }, 75, "株主資本比率" },
    { "資本金", HeadTest::Begins, { 11, 22, 33 }, 78 },
    { "有利子負債", HeadTest::Begins, { 11, 22, 33 }, 81 },
    { "株主資本比率", HeadTest::Begins, { 11, 22, 33 }, 84 },
    { "含み損益", HeadTest::Begins, { 11, 22, 33 }, 87 },
    { "総資産経常利益率", HeadTest::Begins, { 11, 22, 33 }, 90 },
});

// The interim page reads two values per row, so the third offset of each row is never used.
constexpr auto kInterimRows = std::to_array<FirstRow>({
    { "決算更新年月日", HeadTest::Begins, { 5, 10, 0 }, 93 },
    { "売上高", HeadTest::Begins, { 6, 12, 0 }, 95 },
    { "営業利益", HeadTest::Begins, { 6, 12, 0 }, 97 },
    { "経常利益", HeadTest::Begins, { 6, 12, 0 }, 99 },
    { "当期利益", HeadTest::Begins, { 6, 12, 0 }, 101 },
    { "1株当り当期利益", HeadTest::Begins, { 4, 8, 0 }, 103 },
    { "1株当り株主資本", HeadTest::Begins, { 4, 8, 0 }, 105 },
    { "総資産", HeadTest::Exact, { 8, 16, 0 }, 107 },
    { "株主資本", HeadTest::Exact, { 8, 16, 0 }, 109 },
    { "資本金", HeadTest::Begins, { 8, 16, 0 }, 111 },
    { "有利子負債", HeadTest::Begins, { 8, 16, 0 }, 113 },
    { "含み損益", HeadTest::Begins, { 8, 16, 0 }, 115 },
    { "株主資本比率", HeadTest::Begins, { 8, 16, 0 }, 117 },
});

const FirstPageLayout& firstlayout(FirstSourcePage page)
{
    // Indexed by the FirstSourcePage value, so the entries keep the order Independent,
    // Consolidated, Interim, the same order as the page loop and its names in accountyahooget.
    static const std::array<FirstPageLayout, 3> layouts { {
        { "/biz/independent/", kIndependentRows, 3, 3, 50 },
        { "/biz/consolidate/", kConsolidatedRows, 3, 51, 92 },
        { "/biz/interim/", kInterimRows, 2, 93, 118 },
    } };
    return layouts[static_cast<std::size_t>(page)];
}

// The labels of each page's rows, and the heads they must not begin with, as the page's Shift_JIS bytes, made once.
struct FirstLabel {
    std::string label;
    std::string unless;
};
// labels[p][r] belongs to firstlayout(p).rows[r], so scanfirstpage pairs them by index.
const std::vector<FirstLabel>& firstlabels(FirstSourcePage page)
{
    static const std::array<std::vector<FirstLabel>, 3> labels = [] {
        std::array<std::vector<FirstLabel>, 3> made;
        for (std::size_t p = 0; p < made.size(); ++p)
            for (const FirstRow& row : firstlayout(static_cast<FirstSourcePage>(p)).rows)
                made[p].push_back({ platform::utf8_to_cp932(row.label), platform::utf8_to_cp932(row.unless) });
        return made;
    }();
    return labels[static_cast<std::size_t>(page)];
}

// `head` is Shift_JIS bytes. A six-character 株主資本比率 would meet the 株主資本 row, which comes first, and leave
// the equity row with the ratio and the ratio's own row empty: it is the ratio's.
bool headmeets(std::string_view head, const FirstRow& row, const FirstLabel& label)
{
    // The unless test comes first, so a head that begins with another row's label is refused
    // before any test of this row.
    if (!label.unless.empty() && head.starts_with(label.unless))
        return false;
    switch (row.test) {
    case HeadTest::Exact:
        // Exact keeps the 総資産 row, which comes first, from taking a head such as 総資産経常利益率.
        return head == label.label;
    case HeadTest::BeginsFourOrSix: {
        if (!head.starts_with(label.label))
            return false;
        // Characters are counted on the UTF-8 text, so each full-width character counts once, not
        // as its two Shift_JIS bytes.
        const std::size_t chars = platform::char_count(platform::cp932_to_utf8(head));
        return chars == 4 || chars == 6;
    }
    case HeadTest::Begins:
        break;
    }
    return head.starts_with(label.label);
}

// The text before the first "<", or the whole line when it has none.
std::string_view beforetag(std::string_view line) { return line.substr(0, line.find('<')); }

// ---- Second source ----------------------------------------------------------------------------------------------

struct SecondRow {
    std::string_view label;
    std::string_view unless; // a piece that begins with this is another row's ("" none)
    int first_table; // the first field of cells 1, 3 and 4 in the first table (0: the row is passed over there)
    int second_table; // the same in the second table
    int interim_second; // the field of cell 2 in the second table (0: none)
    int interim_first; // the field of cell 2 in the first table (0: none)
};

constexpr auto kSecondRows = std::to_array<SecondRow>({
    { "決算年月", "", 51, 3, 93, 94 },
    { "売上高", "", 54, 6, 95, 96 },
    { "営業利益", "", 57, 9, 97, 98 },
    { "経常利益", "", 60, 12, 99, 100 },
    { "当期利益", "", 63, 15, 101, 102 },
    { "1株当たり利益(EPS)", "", 66, 18, 103, 104 },
    { "1株当たり株主資本(BPS)", "", 69, 21, 105, 106 },
    { "発行済み株式数", "", 0, 24, 0, 0 },
    { "総資産", "総資産経常利益率", 72, 27, 107, 108 },
    { "株主資本", "株主資本比率", 75, 30, 109, 110 },
    { "資本金", "", 78, 33, 111, 112 },
    { "有利子負債", "", 81, 36, 113, 114 },
    { "繰越損益", "", 0, 39, 0, 0 },
    { "株主資本比率", "", 84, 42, 117, 118 },
    { "含み損益", "", 87, 45, 115, 116 },
    { "総資産経常利益率", "", 90, 48, 0, 0 },
});
// The lines below a label line that hold its four cells, read as first period, interim, second
// period, third period; a value row's cells after the first stand one line lower than the date
// row's.
constexpr std::array<int, 4> kSecondDateCells { 1, 2, 3, 4 };
constexpr std::array<int, 4> kSecondValueCells { 1, 3, 4, 5 };
// Meeting the last row's label ends the first table, and then the scan.
constexpr std::size_t kSecondLastRow = kSecondRows.size() - 1;

// Piece `n` (1-based) of a line cut at ">"; "" when the line has fewer pieces.
std::string_view linepiece(std::string_view line, int n)
{
    std::size_t from = 0;
    for (int i = 1; i < n; ++i) {
        const std::size_t gt = line.find('>', from);
        if (gt == std::string_view::npos)
            return {};
        from = gt + 1;
    }
    return line.substr(from, line.find('>', from) - from);
}

// The second source's labels and the labels they must not begin with, as the page's Shift_JIS bytes, made once.
struct SecondLabel {
    std::string label;
    std::string unless;
};
const std::array<SecondLabel, kSecondRows.size()>& secondlabels()
{
    static const std::array<SecondLabel, kSecondRows.size()> labels = [] {
        std::array<SecondLabel, kSecondRows.size()> made;
        for (std::size_t r = 0; r < made.size(); ++r)
            made[r] = { platform::utf8_to_cp932(kSecondRows[r].label), platform::utf8_to_cp932(kSecondRows[r].unless) };
        return made;
    }();
    return labels;
}

// A text may begin with the label only when it does not begin with `unless`, so 総資産経常利益率 is not
// taken as 総資産.
bool piecemeets(std::string_view text, const SecondLabel& row)
{
    return text.starts_with(row.label) && (row.unless.empty() || !text.starts_with(row.unless));
}

// ---- Both -------------------------------------------------------------------------------------------------------

bool isstatementdatefield(int f) { return (f >= 3 && f <= 5) || (f >= 51 && f <= 53) || f == 93 || f == 94; }

// Resets fields `from` to `to`, both included.
void setstatementdefaults(StatementFields& fields, int from, int to)
{
    for (int f = from; f <= to; ++f)
        fields[static_cast<std::size_t>(f)]
            = std::string(isstatementdatefield(f) ? kStatementNoDate : kStatementNoNumber);
}

// A page's lines walked one at a time as views, with the look-ahead the scans need; none is kept, so a page of
// millions of line ends costs no view a line.
class PageWalk {
public:
    // An empty page counts as ended, so none of its lines is refused as cut.
    explicit PageWalk(std::string_view text)
        : line_(platform::LineViews(text).begin())
        , ended_(text.empty() || text.back() == '\n' || text.back() == '\r')
    {
    }
    bool done() const { return line_ == std::default_sentinel; }
    std::string_view line() const { return *line_; }
    void next() { ++line_; }
    // The line `ahead` lines below the current one; none past the page's end, nor the last line of a page that
    // does not end with a line end: a connection that closed early may have cut it, and it gives no value.
    std::optional<std::string_view> wholeat(std::size_t ahead) const
    {
        // A copy of the iterator, so looking ahead leaves the walk where it is.
        platform::LineViews::iterator at = line_;
        for (; ahead > 0 && at != std::default_sentinel; --ahead)
            ++at;
        if (at == std::default_sentinel)
            return std::nullopt;
        const std::string_view found = *at;
        // When the found line is the page's last and the page has no final line end, it is
        // refused.
        if (!ended_ && ++at == std::default_sentinel)
            return std::nullopt;
        return found;
    }

private:
    platform::LineViews::iterator line_;
    bool ended_; // the page ends with a line end
};

// `given` is indexed by field number, 0 to kAccountLineFields, all false; row_count, the rows that
// pagefault measures against, starts as passed in.
StatementScan emptyscan(int row_count)
{
    StatementScan scan;
    scan.row_count = row_count;
    scan.given.assign(kAccountLineFields + 1, false);
    return scan;
}

// Appends the stock's one line to the work file; accountcount counts the lines of the run and
// becomes report.written.
void appendline(StatementJob& job, const StatementFields& fields)
{
    const fs::path file = job.program_dir / kAccountWorkFile;
    fs::create_directories(file.parent_path());
    platform::append_text_lines(file, { statementline(fields) });
    ++job.accountcount;
}

// Example: index 50 of 200 stocks reports 25 percent. The closure holds `job` by reference and its
// own copy of the code, and turns a true return of job.progress into RunStopped, which accountrun
// catches.
std::function<void()> stockyield(StatementJob& job, std::string_view code, int index)
{
    const int percent
        = job.db.stock_count > 0 ? std::clamp(static_cast<int>(100.0 * index / job.db.stock_count), 0, 100) : 0;
    return [&job, code = std::string(code), percent] {
        if (job.progress && job.progress(code, percent))
            throw update::RunStopped {};
    };
}

// Fetches a statement page, keeping the count of pages in a row that did not arrive: its text converted to
// Shift_JIS, or nothing (the reason in `reason`).
std::optional<std::string> statementpage(
    StatementJob& job, const std::string& url, const std::function<void()>& yield, std::string& reason)
{
    const update::PageFetch fetched = update::pagefetch(job.http, url, job.sites.options, yield);
    // failed_pages counts failed pages in a row across stocks; a page that arrives sets it back to
    // 0, and reaching kHostDownAfter ends the stock's pages and the run.
    if (!fetched.ok) {
        ++job.failed_pages;
        reason = fetched.reason;
        return std::nullopt;
    }
    job.failed_pages = 0;
    return store::euctosjislong(fetched.body);
}

// Why a page that arrived counts as failed, "" when it is good.
std::string pagefault(const StatementScan& scan)
{
    if (!scan.labelled)
        return std::string(kNoStatementLabels);
    if (!scan.dated)
        return "ページに決算の年月がありません";
    // At least half the expected rows must be given: of 16, 7 rows fail (14 < 16) and 8 pass.
    if (scan.rows * 2 < scan.row_count)
        return "ページの決算情報の項目が足りません（" + std::to_string(scan.row_count) + "項目中"
            + std::to_string(scan.rows) + "項目）";
    return {};
}

// The labels joined for a message.
std::string joinlabels(const std::vector<std::string>& labels)
{
    std::string text;
    for (const std::string& l : labels)
        text += (text.empty() ? "" : "、") + l;
    return text;
}

// Gives each field of `fields` that no good page gave (`given`) the stock's stored value, else its default (a failed
// page's scraps never reach the line): the date fields first, so that each figure is looked for under the period
// that the line's date names. True when the stock has a stored entry that some field was taken from.
bool keepstoredfields(const store::Database& db, StatementFields& fields, const std::vector<bool>& given)
{
    // The stored entry is found by the code in field 1; an index outside acc_table counts as no
    // entry.
    std::string code = fields[1];
    const int at = store::findaccrecord(db, code);
    const store::AccRec* stored = at != store::kNoValue && static_cast<std::size_t>(at) < db.acc_table.size()
        ? &db.acc_table[static_cast<std::size_t>(at)]
        : nullptr;
    bool kept = false;
    for (const bool dates : { true, false }) {
        for (int f = 3; f <= static_cast<int>(kAccountLineFields); ++f) {
            if (given[static_cast<std::size_t>(f)] || isstatementdatefield(f) != dates)
                continue;
            // `kept` turns true at the first field filled while a stored entry exists, even when
            // the stored value is empty and the default is used.
            kept = kept || stored;
            const std::string value = stored ? accstoredfield(*stored, fields, f) : std::string();
            fields[static_cast<std::size_t>(f)]
                = value.empty() ? std::string(dates ? kStatementNoDate : kStatementNoNumber) : value;
        }
    }
    return kept;
}

// The registered name up to its first half-width blank, without ",", which would split the line.
std::string linename(std::string_view registered)
{
    return store::removechar(registered.substr(0, registered.find(' ')), ",");
}

} // namespace

// Example: " -1,234.5百万" loses its blanks and commas, the first digit is found at position 1 and
// the "-" before it taken in, giving "-1234.5". A second point ends the number ("1.2.3" gives
// "1.2"), and a text without a digit gives `fallback`.
std::string accnumparse(std::string_view cell, std::string_view fallback)
{
    const std::string s = store::removechar(store::removeblanks(cell), ",");
    const auto digit = std::find_if(s.begin(), s.end(), isstatementdigit);
    if (digit == s.end())
        return std::string(fallback);
    std::size_t start = static_cast<std::size_t>(digit - s.begin());
    if (start > 0 && s[start - 1] == '-')
        --start;
    // `start` is on the "-" when one was taken in, so the digit scan begins after it.
    std::size_t end = start + (s[start] == '-' ? 1 : 0);
    bool point = false;
    for (; end < s.size(); ++end) {
        if (isstatementdigit(s[end]))
            continue;
        if (s[end] == '.' && !point) {
            point = true;
            continue;
        }
        break;
    }
    return s.substr(start, end - start);
}

std::string accdateparse(std::string_view cell, std::string_view fallback)
{
    // Accepted forms, after blanks and "期" are removed: four year digits, "年", a month of one or
    // two digits and "月", then optionally a day and "日"; or year "/" month, optionally "/" day.
    // The day, 1 when absent, only checks the date; the result is the year, "/" and a two-digit
    // month, a month of 3 giving "03".
    const std::string t = store::removechar(store::removeblanks(cell), "期");
    std::string_view rest = t;
    // A run of `least` to `most` digits at the front of `rest`, taken off it; -1 when there is none.
    auto number = [&rest](std::size_t least, std::size_t most) {
        std::size_t n = 0;
        while (n < rest.size() && n < most && isstatementdigit(rest[n]))
            ++n;
        // A run longer than `most` is refused, not cut: five year digits give -1, as do three.
        if (n < least || (n < rest.size() && isstatementdigit(rest[n])))
            return -1;
        const int value = std::stoi(std::string(rest.substr(0, n)));
        rest.remove_prefix(n);
        return value;
    };
    auto mark = [&rest](std::string_view m) {
        if (!rest.starts_with(m))
            return false;
        rest.remove_prefix(m.size());
        return true;
    };
    const int year = number(4, 4);
    int month = -1;
    int day = 1;
    if (year >= 0 && mark("年")) {
        month = number(1, 2);
        if (month < 0 || !mark("月"))
            month = -1;
        else if (!rest.empty() && ((day = number(1, 2)) < 0 || !mark("日")))
            month = -1;
    } else if (year >= 0 && mark("/")) {
        month = number(1, 2);
        if (month >= 0 && !rest.empty() && (!mark("/") || (day = number(1, 2)) < 0))
            month = -1;
    }
    // Text left over, a year of 0000, or a date that isvaliddate refuses gives `fallback`.
    if (month < 0 || !rest.empty() || year < 1 || !platform::isvaliddate(year, month, day))
        return std::string(fallback);
    char text[32];
    std::snprintf(text, sizeof text, "%04d/%02d", year, month);
    return text;
}

// Both site keys are read from the one settings file; an empty site is reported by accountrun
// before any fetch.
StatementSites statementsites(const fs::path& inifile)
{
    const platform::ProfileFile file(inifile);
    StatementSites sites;
    sites.first = config::downloadsite(file, config::kStatementFirstSiteKey);
    sites.second = config::downloadsite(file, config::kStatementSecondSiteKey);
    return sites;
}

std::string accountfirsturl(std::string_view site, FirstSourcePage page, std::string_view code)
{
    const std::string bare = store::removeblanks(code);
    // For the code 1234 on the consolidated page the URL is site + "/biz/consolidate/1234.html";
    // only the non-consolidated page swaps a code that isnikkeicode accepts for a fixed name.
    const std::string name
        = page == FirstSourcePage::Independent && update::isnikkeicode(bare) ? "998407" : platform::urlencode(bare);
    return std::string(site) + std::string(firstlayout(page).path) + name + ".html";
}

std::string accountsecondurl(std::string_view site, std::string_view code)
{
    const std::string bare = store::removeblanks(code);
    // A code that isnikkeicode accepts is swapped for a fixed query value; any other code goes in
    // URL-encoded.
    return std::string(site) + "/MnStock/mn_cfiscal.html?qt="
        + (update::isnikkeicode(bare) ? std::string("100000018") : platform::urlencode(bare));
}

StatementFields statementdefaults(std::string_view code, std::string_view name)
{
    // Index 0 is not used: fields run from 1, the code, and 2, the name, to kAccountLineFields,
    // and statementline starts at 1.
    StatementFields fields(kAccountLineFields + 1);
    fields[1] = store::removeblanks(code);
    fields[2] = std::string(name);
    setstatementdefaults(fields, 3, static_cast<int>(kAccountLineFields));
    return fields;
}

StatementScan scanfirstpage(std::string_view text, FirstSourcePage page, StatementFields& fields)
{
    const FirstPageLayout& layout = firstlayout(page);
    // Only this page's block is reset, so the blocks filled by the stock's other pages stay.
    setstatementdefaults(fields, layout.first_field, layout.last_field);
    const std::vector<FirstLabel>& labels = firstlabels(page);
    StatementScan scan = emptyscan(static_cast<int>(layout.rows.size()));
    std::vector<bool> row_given(layout.rows.size());
    for (PageWalk walk(text); !walk.done(); walk.next()) {
        // An empty line holds no label: it is passed over before the labels are tried.
        if (walk.line().empty())
            continue;
        const std::string_view head = beforetag(walk.line());
        std::size_t r = 0;
        // Rows are tried in table order and the first that meets the head wins.
        while (r < layout.rows.size() && !headmeets(head, layout.rows[r], labels[r]))
            ++r;
        if (r == layout.rows.size())
            continue;
        scan.labelled = true;
        const FirstRow& row = layout.rows[r];
        const std::size_t values = static_cast<std::size_t>(layout.values);
        // A value line past the page's end, or cut, gives the default, and the row is not given.
        bool named = r != 0;
        for (std::size_t k = 0; k < values; ++k) {
            const std::optional<std::string_view> at = walk.wholeat(static_cast<std::size_t>(row.offsets[k]));
            const std::string cell = at ? platform::cp932_to_utf8(beforetag(*at)) : std::string();
            std::string& field = fields[static_cast<std::size_t>(row.field) + k];
            field = r == 0 ? accdateparse(cell, kStatementNoDate) : accnumparse(cell, kStatementNoNumber);
            // Only the date row needs this: the others start named, and the date row becomes named
            // when any of its cells reads as a date.
            named = named || !accdateparse(cell, "").empty();
        }
        // Offsets rise along a row, so when the last value line is whole every earlier one is too.
        const bool whole_row = walk.wholeat(static_cast<std::size_t>(row.offsets[values - 1])).has_value();
        // A label met again reads its row again and replaces whether the row is given.
        row_given[r] = named && whole_row;
        for (std::size_t k = 0; k < values; ++k)
            scan.given[static_cast<std::size_t>(row.field) + k] = row_given[r];
        // The last row's label ends the scan, so later text with the same labels is not read.
        if (r == layout.rows.size() - 1)
            break;
    }
    for (std::size_t r = 0; r < layout.rows.size(); ++r) {
        if (row_given[r])
            ++scan.rows;
        else
            scan.lacking.emplace_back(layout.rows[r].label);
    }
    // A page is dated only when its date row is given.
    scan.dated = row_given[0];
    return scan;
}

StatementScan scansecondpage(std::string_view text, StatementFields& fields)
{
    // This source fills the whole line, so every field from 3 on starts at its default.
    setstatementdefaults(fields, 3, static_cast<int>(kAccountLineFields));
    const auto& labels = secondlabels();
    std::array<std::array<bool, kSecondRows.size()>, 2> row_given {};
    std::array<bool, 2> seen {}; // a label of the table stood on the page
    StatementScan scan = emptyscan(0);
    // `table` is 0 until the first table's last row is met, then 1.
    std::size_t table = 0;
    for (PageWalk walk(text); !walk.done(); walk.next()) {
        // An empty line holds no label: it is passed over before the labels are tried, so a page of line ends costs
        // little a line.
        if (walk.line().empty())
            continue;
        const std::string_view p2 = linepiece(walk.line(), 2);
        const std::string_view p3 = linepiece(walk.line(), 3);
        std::size_t r = 0;
        // The label may stand in piece 2 or piece 3 of the line; rows are tried in table order.
        while (r < kSecondRows.size() && !piecemeets(p2, labels[r]) && !piecemeets(p3, labels[r]))
            ++r;
        if (r == kSecondRows.size())
            continue;
        scan.labelled = true;
        // A table counts as seen at any of its labels, even one of a row it passes over.
        seen[table] = true;
        const SecondRow& row = kSecondRows[r];
        const int period_field = table == 1 ? row.second_table : row.first_table;
        // A row with no field in this table is passed over, e.g. 発行済み株式数 and 繰越損益 in the first
        // table.
        if (period_field == 0)
            continue;
        const int interim_field = table == 1 ? row.interim_second : row.interim_first;
        const bool date = r == 0;
        const std::array<int, 4>& cells = date ? kSecondDateCells : kSecondValueCells;
        std::array<std::string, 4> read;
        bool named = !date;
        for (std::size_t k = 0; k < cells.size(); ++k) {
            const std::optional<std::string_view> at = walk.wholeat(static_cast<std::size_t>(cells[k]));
            // Each cell is piece 3 of its line, up to its first "<".
            const std::string cell = at ? platform::cp932_to_utf8(beforetag(linepiece(*at, 3))) : std::string();
            read[k] = date ? accdateparse(cell, kStatementNoDate) : accnumparse(cell, kStatementNoNumber);
            named = named || !accdateparse(cell, "").empty();
        }
        // Example: the 売上高 row of the second table writes its four cells to fields 6, 95, 7 and 8;
        // in the first table to 54, 96, 55 and 56. A field of 0 is not written.
        const std::array<int, 4> into { period_field, interim_field, period_field + 1, period_field + 2 };
        for (std::size_t k = 0; k < into.size(); ++k)
            if (into[k] != 0)
                fields[static_cast<std::size_t>(into[k])] = read[k];
        row_given[table][r] = named && walk.wholeat(static_cast<std::size_t>(cells.back())).has_value();
        // After the first table's last row the scan goes on in the second table; after the
        // second's it stops.
        if (r == kSecondLastRow) {
            if (table == 1)
                break;
            table = 1;
        }
    }
    // A table whose periods are not known gives nothing: its figures would stand under another table's periods. A
    // table the page does not hold at all is the company's statements that the source does not publish.
    constexpr std::array<std::string_view, 2> kTableNames { "連結", "単独" };
    for (std::size_t t = 0; t < 2; ++t) {
        if (!seen[t])
            continue;
        const bool dated = row_given[t][0];
        scan.dated = scan.dated || dated;
        for (std::size_t r = 0; r < kSecondRows.size(); ++r) {
            const SecondRow& row = kSecondRows[r];
            const int period_field = t == 1 ? row.second_table : row.first_table;
            if (period_field == 0)
                continue;
            // Example: with both tables seen, row_count is 14 + 16 = 30, so pagefault needs 15
            // given rows.
            ++scan.row_count;
            // In an undated table every row is lacking and none of its fields is given, so
            // keepstoredfields replaces what was read.
            if (!dated || !row_given[t][r]) {
                scan.lacking.push_back(std::string(kTableNames[t]) + "の" + std::string(row.label));
                continue;
            }
            ++scan.rows;
            const int interim_field = t == 1 ? row.interim_second : row.interim_first;
            for (const int f : { period_field, period_field + 1, period_field + 2, interim_field })
                if (f != 0)
                    scan.given[static_cast<std::size_t>(f)] = true;
        }
    }
    return scan;
}

bool saysnostatements(std::string_view text, FirstSourcePage page)
{
    // A non-consolidated page is never taken as saying it has no statements.
    if (page == FirstSourcePage::Independent)
        return false;
    static const std::string consolidated = platform::utf8_to_cp932("連結");
    static const std::string interim = platform::utf8_to_cp932("中間");
    static const std::array<std::string, 2> none { platform::utf8_to_cp932("ありません"),
        platform::utf8_to_cp932("なし") };
    const std::string& kind = page == FirstSourcePage::Consolidated ? consolidated : interim;
    // The page must hold both the page's kind word and one of the "none" words, each compared as
    // Shift_JIS bytes.
    return text.find(kind) != std::string_view::npos
        && std::any_of(
            none.begin(), none.end(), [&](const std::string& n) { return text.find(n) != std::string_view::npos; });
}

// Fields 1 on joined by ","; a field holding "," would split the line, which is why linename drops
// it from the name.
std::string statementline(const StatementFields& fields)
{
    std::string line;
    for (std::size_t f = 1; f < fields.size(); ++f) {
        if (f > 1)
            line += ',';
        line += fields[f];
    }
    return line;
}

StatementStock accountyahooget(StatementJob& job, std::string_view code, std::string_view name, int index)
{
    // Names of the pages in FirstSourcePage order, used in the partial and lacking texts.
    constexpr std::array<std::string_view, 3> kPageNames { "単独", "連結", "中間" };
    StatementStock stock;
    const std::function<void()> yield = stockyield(job, code, index);
    // Called once before any fetch, so a stop already asked for ends the stock before its first
    // page, and the progress shows this stock.
    yield();
    StatementFields fields = statementdefaults(code, name);
    std::vector<bool> given(kAccountLineFields + 1, false);
    bool arrived = false;
    for (FirstSourcePage page :
        { FirstSourcePage::Independent, FirstSourcePage::Consolidated, FirstSourcePage::Interim }) {
        // Once failed_pages reaches kHostDownAfter the stock's remaining pages are not fetched and
        // are not named failed; accountrun then ends the run.
        if (job.failed_pages >= update::kHostDownAfter)
            break;
        const std::string_view page_name = kPageNames[static_cast<std::size_t>(page)];
        std::string reason;
        const std::optional<std::string> text
            = statementpage(job, accountfirsturl(job.sites.first, page, code), yield, reason);
        if (text) {
            const StatementScan scan = scanfirstpage(*text, page, fields);
            // A page with no label that says it has no statements of its kind is passed over,
            // neither good nor failed.
            if (!scan.labelled && saysnostatements(*text, page))
                continue;
            // A page that arrived but fails a check is failed like one that did not arrive; the
            // fields it wrote are not marked given, so keepstoredfields replaces them.
            reason = pagefault(scan);
            if (reason.empty()) {
                arrived = true;
                for (std::size_t f = 0; f < given.size(); ++f)
                    given[f] = given[f] || scan.given[f];
                // Each good page adds its lacking labels under its name, pages parted by "／".
                if (!scan.lacking.empty())
                    stock.lacking += std::string(stock.lacking.empty() ? "" : "／") + std::string(page_name) + "："
                        + joinlabels(scan.lacking);
                continue;
            }
        }
        // The stock keeps only the last failed page's reason, but every failed page's name.
        stock.failed = true;
        stock.reason = reason;
        stock.failed_pages += std::string(stock.failed_pages.empty() ? "" : "、") + std::string(page_name);
    }
    // A line is written when at least one page was good, even when others failed; accountrun then
    // lists the stock as partial.
    if (arrived) {
        stock.kept = keepstoredfields(job.db, fields, given);
        appendline(job, fields);
        stock.written = true;
    }
    return stock;
}

StatementStock accountget2(StatementJob& job, std::string_view code, std::string_view name, int index)
{
    StatementStock stock;
    const std::function<void()> yield = stockyield(job, code, index);
    yield();
    StatementFields fields = statementdefaults(code, name);
    std::string reason;
    const std::optional<std::string> text = statementpage(job, accountsecondurl(job.sites.second, code), yield, reason);
    // The one page decides: a page that passes pagefault writes a line, anything else writes none
    // and the stock is failed.
    if (text) {
        const StatementScan scan = scansecondpage(*text, fields);
        reason = pagefault(scan);
        if (reason.empty()) {
            stock.lacking = joinlabels(scan.lacking);
            stock.kept = keepstoredfields(job.db, fields, scan.given);
            appendline(job, fields);
            stock.written = true;
            return stock;
        }
    }
    stock.failed = true;
    stock.reason = reason;
    return stock;
}

StatementReport accountrun(StatementJob& job)
{
    StatementReport report;
    // account_web_site 2 picks the second source; any other value the first.
    const bool second = job.account_web_site == 2;
    const std::string& site = second ? job.sites.second : job.sites.first;
    if (site.empty()) {
        report.site_missing = "決算情報のサイトのアドレスが設定されていません。\r\n設定ファイル（vemo.ini）の["
            + std::string(config::kDownloadSection) + "]の"
            + std::string(second ? config::kStatementSecondSiteKey : config::kStatementFirstSiteKey)
            + "に、httpまたはhttpsで始まるアドレスを指定して下さい。";
        return report;
    }
    job.accountcount = 0;
    job.failed_pages = 0;
    const fs::path work = job.program_dir / kAccountWorkFile;
    fs::create_directories(work.parent_path());
    // The work file is removed first, so it holds only this run's lines.
    fs::remove(work);

    const store::Database& db = job.db;
    // Bound by the table size so a count larger than the loaded table is not read past its end;
    // records start at 2.
    const int count = std::min(db.stock_count, static_cast<int>(db.stock_table.size()) - 1);
    std::vector<std::string> lost; // stocks without a line for want of a page
    try {
        for (int i = 2; i <= count; ++i) {
            const store::StockRec& s = db.stock_table[static_cast<std::size_t>(i)];
            const std::string code = store::removeblanks(s.code);
            const std::string name = linename(s.name);
            const StatementStock stock = second ? accountget2(job, code, name, i) : accountyahooget(job, code, name, i);
            // A failed stock with a line is partial; one without a line is failed and also lost.
            if (stock.failed && stock.written)
                report.partial.push_back(code + "：" + stock.failed_pages + "のページ：" + stock.reason);
            else if (stock.failed)
                report.failed.push_back(code + "：" + stock.reason);
            if (!stock.lacking.empty())
                report.lacking.push_back(code + "：" + stock.lacking);
            if (stock.failed && !stock.written)
                lost.push_back(code);
            // A stock is listed as kept only when a stored value may have stood in for a missing
            // one: something failed or was lacking.
            if (stock.written && stock.kept && (stock.failed || !stock.lacking.empty()))
                report.kept.push_back(code);
            // Checked after each stock, so the stock during which the host went down is still
            // reported before the run ends.
            if (job.failed_pages >= update::kHostDownAfter) {
                report.host_down = true;
                break;
            }
        }
    } catch (const update::RunStopped&) {
        report.stopped = true;
    }
    report.written = job.accountcount;
    // vemo.acc is rebuilt only when the run was neither stopped nor ended by a down host and wrote
    // at least one line.
    if (!report.stopped && !report.host_down && report.written > 0) {
        report.entries = accfilemake(job.db, job.system_dir, job.program_dir, report.skipped, lost, &report.kept);
        if (report.entries > 0) {
            store::loadaccfile(job.db, job.system_dir);
            chart::refreshaccslots(job.db);
            report.rebuilt = true;
        }
    }
    // Without a rebuild the kept list is emptied, matching the messages that vemo.acc was not
    // changed.
    if (!report.rebuilt)
        report.kept.clear();
    // Runs after a stop or a down host as well as after a full run.
    accountcleanup(job.program_dir);
    return report;
}

void accountcleanup(const fs::path& program_dir)
{
    // The error_code overload keeps a missing or locked file from throwing.
    std::error_code ignored;
    fs::remove(program_dir / kOldTextWorkFile, ignored);
    fs::remove(program_dir / kOldPageWorkFile, ignored);
}

std::string reportlisttext(std::string_view title, const std::vector<std::string>& items)
{
    // Example: 13 items give the title with （13件）, ten lines and then ほか3件.
    constexpr std::size_t kReportListShown = 10;
    std::string text = std::string(title) + "（" + std::to_string(items.size()) + "件）：";
    for (std::size_t i = 0; i < items.size() && i < kReportListShown; ++i)
        text += "\r\n" + items[i];
    if (items.size() > kReportListShown)
        text += "\r\nほか" + std::to_string(items.size() - kReportListShown) + "件";
    return text;
}

std::string statementreporttext(const StatementReport& report)
{
    // A missing site gives that message alone.
    if (!report.site_missing.empty())
        return report.site_missing;
    std::string text;
    // At most one headline, stopped first, then host down, then no rebuild; after it each
    // non-empty list on its own lines. A rebuilt run with empty lists gives "".
    if (report.stopped)
        text = "決算情報の取得を中止しました。vemo.accは変更していません。";
    else if (report.host_down)
        text = "決算情報のサイトから" + std::to_string(update::kHostDownAfter)
            + "ページ続けて取得できなかったため、取得を中止しました。vemo.accは変更していません。";
    else if (!report.rebuilt)
        text = "決算情報を1件も取得できませんでした。vemo.accは変更していません。";
    if (!report.failed.empty())
        text += (text.empty() ? "" : "\r\n") + reportlisttext("ページを取得できなかった銘柄", report.failed);
    if (!report.partial.empty())
        text += (text.empty() ? "" : "\r\n") + reportlisttext("一部のページを取得できなかった銘柄", report.partial);
    if (!report.lacking.empty())
        text += (text.empty() ? "" : "\r\n") + reportlisttext("ページに一部の項目がなかった銘柄", report.lacking);
    if (!report.kept.empty())
        text += (text.empty() ? "" : "\r\n") + reportlisttext("以前のデータを残した銘柄", report.kept);
    if (!report.skipped.empty())
        text += (text.empty() ? "" : "\r\n") + reportlisttext("vemo.accに入れなかった行", report.skipped);
    return text;
}

} // namespace company

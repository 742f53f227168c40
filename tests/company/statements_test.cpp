// The statement cells, both sources' page scans, their fetches and the statement run.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "company/company_file.h"
#include "company/statements.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/company_files.h"
#include "store/file_records.h"
#include "support/download_settings.h"
#include "support/eucjp_text.h"
#include "support/local_http_server.h"
#include "support/process_usage.h"
#include "support/temp_dir.h"

namespace statements_test {

namespace fs = std::filesystem;
using company::FirstSourcePage;
using company::StatementFields;
using testing_support::LocalHttpServer;
using testing_support::read_bytes;

// Each case feeds one cell with a fallback ("def" for numbers, "none" for periods) and expects the
// exact string back, so a changed rule in accnumparse or accdateparse shows up as the failing cell
// named in the message.
TEST(StatementCells, NumbersAndPeriods)
{
    struct Case {
        const char* cell;
        const char* number;
    };
    const Case numbers[] = {
        { "1,200", "1200" }, { "-1,200百万円", "-1200" }, { "12.5%", "12.5" }, { "3月期", "3" }, { "▲300", "300" },
        { "", "def" }, { "---", "def" }, { "1.2.3", "1.2" }, { " 4 5　6 ", "456" },
        { "－7", "7" }, // a full-width minus is no sign
        { "a-8b", "-8" }, { "-.5", "5" }, // the "-" stands before the point, not before the digit
    };
    for (const Case& c : numbers)
        EXPECT_EQ(company::accnumparse(c.cell, "def"), c.number) << c.cell;

    // A period is written as year, slash and two-digit month, whatever the day or the 期 suffix; a
    // month of 13 or 0, a day the month lacks (February 30), a two-digit year or text after 期
    // gives the fallback instead.
    const Case periods[] = {
        { "2004年3月期", "2004/03" },
        { "2003/12期", "2003/12" },
        { "2004年3月31日", "2004/03" },
        { "2004/3/31", "2004/03" },
        { " 2004 年 12 月 ", "2004/12" },
        { "", "none" },
        { "2004年13月", "none" },
        { "2004/0", "none" },
        { "2004年2月30日", "none" },
        { "04/3", "none" },
        { "2004年3月期末", "none" },
        { "---", "none" },
    };
    for (const Case& c : periods)
        EXPECT_EQ(company::accdateparse(c.cell, "none"), c.number) << c.cell;
}

namespace {

// A first-source page: each row's label opens its line and its values open the lines at the row's offsets below;
// every other line is a bare tag. Rows stand 50 lines apart.
struct FirstRowText {
    std::string label;
    // Distances in lines from the label line to each value, paired by index with `values`; they
    // must stay below 50, or a value would overwrite the next row's label.
    std::vector<int> offsets;
    std::vector<std::string> values;
};

std::string firstpagetext(const std::vector<FirstRowText>& rows, const std::string& line_end = "\n")
{
    // Every line starts as a bare "<tr>", so only the placed lines carry text; the ten spare lines
    // at the end leave room for the last row's values, whose offsets reach 39.
    std::vector<std::string> lines(rows.size() * 50 + 10, "<tr>");
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::size_t at = r * 50 + 2;
        lines[at] = rows[r].label + "</th>";
        for (std::size_t k = 0; k < rows[r].offsets.size(); ++k)
            lines[at + static_cast<std::size_t>(rows[r].offsets[k])] = rows[r].values[k] + "</td>";
    }
    std::string text;
    for (const std::string& l : lines)
        text += l + line_end;
    return text;
}

// Row labels in page order: sixteen for the independent page, fourteen for the consolidated and
// thirteen for the interim; position r in each list is the row index that firstoffsets and the
// field layout use.
const std::vector<std::string> kIndependentLabels = { "決算年月日", "売上高", "営業利益", "経常利益", "当期利益",
    "1株当り当期利益", "1株当り株主資本", "発行済み株式総数", "総資産", "株主資本", "資本金", "有利子負債", "繰越損益",
    "株主資本比率(%)", "含み損益", "総資産経常利益率" };
const std::vector<std::string> kConsolidatedLabels
    = { "決算年月日", "売上高", "営業利益", "経常利益", "当期利益", "1株当り当期利益", "1株当り株主資本", "総資産",
          "株主資本", "資本金", "有利子負債", "株主資本比率(%)", "含み損益", "総資産経常利益率" };
const std::vector<std::string> kInterimLabels = { "決算更新年月日", "売上高", "営業利益", "経常利益", "当期利益",
    "1株当り当期利益", "1株当り株主資本", "総資産", "株主資本", "資本金", "有利子負債", "含み損益", "株主資本比率" };

// Value offsets for row r of each page, the spacing that fullfirstpage and the label tests lay
// out; rows from 7 on sit farther apart, and the interim page gives two values a row where the
// others give three.
std::vector<int> firstoffsets(FirstSourcePage page, std::size_t row)
{
    switch (page) {
    case FirstSourcePage::Independent:
        return row == 0 ? std::vector<int> { 5, 10, 15 }
            : row <= 4  ? std::vector<int> { 6, 12, 18 }
            : row <= 6  ? std::vector<int> { 7, 14, 21 }
                        : std::vector<int> { 13, 26, 39 };
    case FirstSourcePage::Consolidated:
        return row == 0 ? std::vector<int> { 5, 10, 15 }
            : row <= 4  ? std::vector<int> { 6, 12, 18 }
            : row <= 6  ? std::vector<int> { 5, 10, 15 }
                        : std::vector<int> { 11, 22, 33 };
    case FirstSourcePage::Interim:
        // Interim leaves the switch and takes the two-value offsets below.
        break;
    }
    return row == 0 ? std::vector<int> { 5, 10 }
        : row <= 4  ? std::vector<int> { 6, 12 }
        : row <= 6  ? std::vector<int> { 4, 8 }
                    : std::vector<int> { 8, 16 };
}

// A whole page of its kind: dates by page from `year` back, and value k of row r of block b written as b0r0k百万円
// with separators.
std::string fullfirstpage(FirstSourcePage page, int year = 2004)
{
    const auto& labels = page == FirstSourcePage::Independent ? kIndependentLabels
        : page == FirstSourcePage::Consolidated               ? kConsolidatedLabels
                                                              : kInterimLabels;
    // The block number is the page's enum value plus one (1 independent, 2 consolidated, 3
    // interim); it marks each value with its page and sets the date's month, so the interim dates
    // read 2004年9月期 and 2003年9月期.
    const int block = static_cast<int>(page) + 1;
    std::vector<FirstRowText> rows;
    for (std::size_t r = 0; r < labels.size(); ++r) {
        FirstRowText row { labels[r], firstoffsets(page, r), {} };
        for (std::size_t k = 0; k < row.offsets.size(); ++k) {
            // Row 0 is the date row; on the other rows value k reads, for the consolidated page's
            // row 3 and k 1, as "2,1032百万円", which the scanner stores as "21032".
            if (r == 0)
                row.values.push_back(
                    std::to_string(year - static_cast<int>(k)) + "年" + std::to_string(block * 3) + "月期");
            else
                row.values.push_back(
                    std::to_string(block) + "," + std::to_string(100 + r) + std::to_string(k + 1) + "百万円");
        }
        rows.push_back(row);
    }
    return firstpagetext(rows);
}

// The line the three full pages give: field by field in the line's order.
std::string fullfirstline(const std::string& code, const std::string& name)
{
    // Builds the expected line apart from the scanner: the code and name, then each block's dates
    // as year/month and its values without separators or unit, matching what fullfirstpage wrote.
    std::string line = code + "," + name;
    auto block = [&line](int b, std::size_t rows, int values) {
        for (int k = 0; k < values; ++k)
            line += "," + std::to_string(2004 - k) + "/" + (b == 1 ? "03" : b == 2 ? "06" : "09");
        for (std::size_t r = 1; r < rows; ++r)
            for (int k = 0; k < values; ++k)
                line += "," + std::to_string(b) + std::to_string(100 + r) + std::to_string(k + 1);
    };
    block(1, kIndependentLabels.size(), 3);
    block(2, kConsolidatedLabels.size(), 3);
    block(3, kInterimLabels.size(), 2);
    return line;
}

StatementFields scanned(FirstSourcePage page, const std::string& text)
{
    // The scanners take CP932 bytes, so the UTF-8 test page is converted first; fields start at
    // the defaults for code "X", so any field the page does not reach reads "0".
    StatementFields fields = company::statementdefaults("X", "x");
    company::scanfirstpage(platform::utf8_to_cp932(text), page, fields);
    return fields;
}

// A master of the given codes at positions 2 onward, stored padded to 8.
store::Database master(const std::vector<std::string>& codes, const std::vector<std::string>& names = {})
{
    store::Database db;
    // Positions 0 and 1 of the stock table stay empty, so with three codes the table has five
    // slots and stock_count is four.
    db.stock_count = static_cast<int>(codes.size()) + 1;
    db.stock_table.resize(codes.size() + 2);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // Codes shorter than eight characters are padded with blanks ("IBM" gets five); longer
        // ones are stored whole.
        db.stock_table[i + 2].code = codes[i] + std::string(8 - std::min<std::size_t>(8, codes[i].size()), ' ');
        db.stock_table[i + 2].name = i < names.size() ? names[i] : "Name" + std::to_string(i);
    }
    return db;
}

// The address of a port that nothing listens on.
std::string refusedsite()
{
    // The server goes out of scope as the function returns, so the returned address names a port
    // it no longer serves and requests to it are refused.
    LocalHttpServer gone;
    return gone.url("");
}

// Serves all three full first-source pages for one code, each encoded as EUC-JP.
void servefirst(LocalHttpServer& server, const std::string& code)
{
    server.serve("/biz/independent/" + code + ".html",
        { 200, testing_support::eucjp(fullfirstpage(FirstSourcePage::Independent)) });
    server.serve("/biz/consolidate/" + code + ".html",
        { 200, testing_support::eucjp(fullfirstpage(FirstSourcePage::Consolidated)) });
    server.serve(
        "/biz/interim/" + code + ".html", { 200, testing_support::eucjp(fullfirstpage(FirstSourcePage::Interim)) });
}

} // namespace

TEST(FirstSourceScan, ThreePagesGiveTheWholeLine)
{
    // The three scans share one field set, and each fills its own block; the name carries
    // non-ASCII text, which must reach the line unchanged.
    StatementFields fields = company::statementdefaults("IBM", "アイビーエム");
    for (FirstSourcePage page :
        { FirstSourcePage::Independent, FirstSourcePage::Consolidated, FirstSourcePage::Interim })
        company::scanfirstpage(platform::utf8_to_cp932(fullfirstpage(page)), page, fields);
    EXPECT_EQ(company::statementline(fields), fullfirstline("IBM", "アイビーエム"));
    // The field set holds 119 entries, while the expected line carries 118 values: 2, then 48, 42
    // and 26 for the three blocks.
    EXPECT_EQ(fields.size(), 119u);
}

TEST(FirstSourceScan, LabelRules)
{
    // Offsets of an independent row from row 7 on, used wherever a test row stands in for such a
    // row.
    const std::vector<int> far = { 13, 26, 39 };
    struct Case {
        const char* name;
        FirstSourcePage page;
        std::vector<FirstRowText> rows;
        std::vector<std::pair<int, std::string>> expected; // field, value
    };
    // Fields follow the block layout: independent row r fills fields 3r+3 to 3r+5, consolidated
    // row r fills 3r+51 to 3r+53, and interim row r fills 2r+93 and 2r+94. So 株主資本 (independent
    // row 9) lands at 30 to 32 and its ratio (row 13) at 42 to 44, and in the first case 総資産 would
    // be field 27, which stays "0".
    const Case cases[] = {
        { "総資産経常利益率 is not 総資産 and ends the scan", FirstSourcePage::Independent,
            { { "総資産経常利益率", far, { "1", "2", "3" } }, { "売上高", { 6, 12, 18 }, { "7", "8", "9" } } },
            { { 27, "0" }, { 48, "1" }, { 50, "3" }, { 6, "0" } } },
        { "a 6-character 株主資本 row is 株主資本", FirstSourcePage::Independent,
            { { "株主資本合計", far, { "4", "5", "6" } } }, { { 30, "4" }, { 32, "6" }, { 42, "0" } } },
        { "株主資本比率 of six characters is the ratio, not 株主資本", FirstSourcePage::Independent,
            { { "株主資本比率", far, { "4", "5", "6" } } }, { { 30, "0" }, { 32, "0" }, { 42, "4" }, { 44, "6" } } },
        { "the same on the consolidated page", FirstSourcePage::Consolidated,
            { { "株主資本", { 11, 22, 33 }, { "1", "2", "3" } },
                { "株主資本比率", { 11, 22, 33 }, { "4", "5", "6" } } },
            { { 75, "1" }, { 77, "3" }, { 84, "4" }, { 86, "6" } } },
        { "a longer one is 株主資本比率", FirstSourcePage::Independent,
            { { "株主資本比率（%）", far, { "4", "5", "6" } } }, { { 30, "0" }, { 42, "4" }, { 44, "6" } } },
        { "on the interim page only 株主資本 itself", FirstSourcePage::Interim,
            { { "株主資本比率", { 8, 16 }, { "4", "5" } } }, { { 109, "0" }, { 117, "4" }, { 118, "5" } } },
        { "consolidated 株主資本", FirstSourcePage::Consolidated,
            { { "株主資本合計", { 11, 22, 33 }, { "4", "5", "6" } } }, { { 75, "4" }, { 77, "6" } } },
        { "a label twice: the later stands", FirstSourcePage::Independent,
            { { "売上高", { 6, 12, 18 }, { "1", "2", "3" } }, { "売上高", { 6, 12, 18 }, { "7", "8", "9" } } },
            { { 6, "7" }, { 8, "9" } } },
        { "rows after the last are ignored", FirstSourcePage::Interim,
            { { "株主資本比率", { 8, 16 }, { "1", "2" } }, { "売上高", { 6, 12 }, { "7", "8" } } },
            { { 117, "1" }, { 95, "0" }, { 96, "0" } } },
        { "a label after blanks or a tag is not one", FirstSourcePage::Independent,
            { { " 売上高", { 6, 12, 18 }, { "1", "2", "3" } }, { "<b>営業利益", { 6, 12, 18 }, { "1", "2", "3" } } },
            { { 6, "0" }, { 9, "0" } } },
        { "dates", FirstSourcePage::Consolidated,
            { { "決算年月日", { 5, 10, 15 }, { "2004/3期", "---", "2002年12月期" } } },
            { { 51, "2004/03" }, { 52, "2000/01" }, { 53, "2002/12" } } },
    };
    for (const Case& c : cases) {
        const StatementFields fields = scanned(c.page, firstpagetext(c.rows));
        for (const auto& [field, value] : c.expected)
            EXPECT_EQ(fields[static_cast<std::size_t>(field)], value) << c.name << " field " << field;
    }

    // A label within the page's last lines: the values past its end are the defaults.
    const std::string near_end = "<tr>\n売上高</th>\n<tr>\n<tr>\n<tr>\n<tr>\n<tr>\n1,5</td>\n<tr>\n";
    const StatementFields end = scanned(FirstSourcePage::Independent, near_end);
    EXPECT_EQ(end[6], "15");
    EXPECT_EQ(end[7], "0");
    EXPECT_EQ(end[8], "0");
}

// Lines end at LF, CR LF or CR alike; each page sets only its own block to the defaults.
TEST(FirstSourceScan, AnyLineEndsAndOnlyThePagesBlock)
{
    const std::vector<FirstRowText> rows = { { "売上高", { 6, 12, 18 }, { "1", "2", "3" } } };
    // The same single 売上高 row is scanned with each line ending, and its values at fields 6 and 8
    // must match in all three.
    for (const std::string end : { "\n", "\r\n", "\r" }) {
        StatementFields fields = company::statementdefaults("X", "x");
        // Field 60 belongs to the consolidated block (row 3, first value), so an independent scan,
        // which resets only its own block, leaves it alone.
        fields[60] = "kept";
        company::scanfirstpage(platform::utf8_to_cp932(firstpagetext(rows, end)), FirstSourcePage::Independent, fields);
        EXPECT_EQ(fields[6], "1");
        EXPECT_EQ(fields[8], "3");
        EXPECT_EQ(fields[60], "kept");
    }
}

TEST(FirstSourceScan, Addresses)
{
    // The code "1001" is mapped to another page name on the independent page and in the second
    // source's query, while the consolidated and interim pages use it unchanged.
    EXPECT_EQ(company::accountfirsturl("http://h", FirstSourcePage::Independent, "1001"),
        "http://h/biz/independent/998407.html");
    EXPECT_EQ(company::accountfirsturl("http://h", FirstSourcePage::Consolidated, "1001"),
        "http://h/biz/consolidate/1001.html");
    EXPECT_EQ(company::accountfirsturl("http://h", FirstSourcePage::Interim, "1001"), "http://h/biz/interim/1001.html");
    // A trailing blank is dropped and "^" is percent-encoded as %5E, both in the path and in the
    // query.
    EXPECT_EQ(company::accountfirsturl("http://h", FirstSourcePage::Independent, "^DJI "),
        "http://h/biz/independent/%5EDJI.html");
    EXPECT_EQ(company::accountsecondurl("http://h", "1001"), "http://h/MnStock/mn_cfiscal.html?qt=100000018");
    EXPECT_EQ(company::accountsecondurl("http://h", "^DJI"), "http://h/MnStock/mn_cfiscal.html?qt=%5EDJI");
    EXPECT_EQ(company::accountsecondurl("http://h", "IBM"), "http://h/MnStock/mn_cfiscal.html?qt=IBM");
}

TEST(StatementSites, FromTheSettingsFile)
{
    testing_support::TempDir dir;
    // The first site's trailing slash is stripped; a second site that is not an http address
    // leaves `second` empty.
    testing_support::adddownloadsettings(dir.path() / "vemo.ini",
        { { "statement_first_site", "http://first.example:8080/" }, { "statement_second_site", "ftp://x" } });
    const company::StatementSites sites = company::statementsites(dir.path() / "vemo.ini");
    EXPECT_EQ(sites.first, "http://first.example:8080");
    EXPECT_EQ(sites.second, "");
}

namespace {

// A second-source page: a row's label in piece `at_piece` of its line, its four cells below it (cell 2 of a number
// row one line further down than cell 1, with the line between them left unread).
struct SecondRowText {
    std::string label;
    std::vector<std::string> cells;
    // Piece 2 is the default place, right after the row's opening "<tr>" tag.
    int at_piece = 2;
};

std::string secondpagetext(const std::vector<SecondRowText>& rows)
{
    std::string text = "<html>\n";
    for (const SecondRowText& r : rows) {
        std::string label_line = "<tr>";
        // Each extra "<x>" tag moves the label one piece further along; piece 1 instead puts the
        // label before any tag.
        for (int p = 2; p < r.at_piece; ++p)
            label_line += "<x>";
        label_line = r.at_piece == 1 ? r.label + "<th>" : label_line + r.label + "</th>";
        text += label_line + "\n";
        // A date row has its four cells on consecutive lines; a number row gets an extra line
        // before cell 2.
        const bool date = r.label.starts_with("決算年月");
        for (std::size_t k = 0; k < r.cells.size(); ++k) {
            if (!date && k == 1)
                text += "<td><td>unread 99</td>\n";
            // The cell follows two tags, in the line's third piece.
            text += "<td><td>" + r.cells[k] + "</td>\n";
        }
    }
    return text + "</html>\n";
}

// Sixteen labels per table; a page holds two such tables, one after the other.
const std::vector<std::string> kSecondLabels = { "決算年月", "売上高", "営業利益", "経常利益", "当期利益",
    "1株当たり利益(EPS)", "1株当たり株主資本(BPS)", "発行済み株式数", "総資産", "株主資本", "資本金", "有利子負債",
    "繰越損益", "株主資本比率", "含み損益", "総資産経常利益率" };

// Table t's row r, cell k: "t0r0k", dates by table.
std::vector<SecondRowText> secondtable(int t)
{
    std::vector<SecondRowText> rows;
    for (std::size_t r = 0; r < kSecondLabels.size(); ++r) {
        SecondRowText row { kSecondLabels[r], {} };
        for (int k = 1; k <= 4; ++k)
            row.cells.push_back(r == 0 ? std::to_string(2000 + t * 10 + k) + "年" + std::to_string(t * 3) + "月"
                                       : std::to_string(t) + std::to_string(100 + r) + std::to_string(k));
        rows.push_back(row);
    }
    return rows;
}

} // namespace

TEST(SecondSourceScan, TwoTablesFillTheLine)
{
    // Table 1 is followed by table 2; as the field order below shows, the first fills the
    // consolidated block and the second the independent one.
    std::vector<SecondRowText> rows = secondtable(1);
    for (const SecondRowText& r : secondtable(2))
        rows.push_back(r);
    StatementFields fields = company::statementdefaults("IBM", "i");
    company::scansecondpage(platform::utf8_to_cp932(secondpagetext(rows)), fields);

    // Read field by field: the second table's rows, the first table's without 発行済み株式数 and 繰越損益, then
    // cell 2 of thirteen rows as (second table, first table) pairs, 含み損益 before 株主資本比率.
    std::string expected = "IBM,i";
    // Cells 1, 3 and 4 fill a block's three values; cell 2 of each row goes to the interim block
    // instead.
    for (int k : { 1, 3, 4 })
        expected += "," + std::to_string(2020 + k) + "/06";
    for (std::size_t r = 1; r < kSecondLabels.size(); ++r)
        for (int k : { 1, 3, 4 })
            expected += ",2" + std::to_string(100 + r) + std::to_string(k);
    for (int k : { 1, 3, 4 })
        expected += "," + std::to_string(2010 + k) + "/03";
    for (std::size_t r = 1; r < kSecondLabels.size(); ++r)
        if (kSecondLabels[r] != "発行済み株式数" && kSecondLabels[r] != "繰越損益")
            for (int k : { 1, 3, 4 })
                expected += ",1" + std::to_string(100 + r) + std::to_string(k);
    // The interim dates are cell 2 of each date row, the second table's before the first's.
    expected += ",2022/06,2012/03";
    // Twelve number rows take interim pairs: 発行済み株式数 (7), 繰越損益 (12) and 総資産経常利益率 (15) have none.
    for (std::size_t r : { 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 14, 13 })
        expected += ",2" + std::to_string(100 + r) + "2,1" + std::to_string(100 + r) + "2";
    EXPECT_EQ(company::statementline(fields), expected);
}

TEST(SecondSourceScan, PiecesAndTables)
{
    auto scan = [](const std::vector<SecondRowText>& rows) {
        StatementFields fields = company::statementdefaults("X", "x");
        company::scansecondpage(platform::utf8_to_cp932(secondpagetext(rows)), fields);
        return fields;
    };
    const std::vector<std::string> cells = { "1", "2", "3", "4" };
    // The first table ends at its 総資産経常利益率 row; any row after it is read as part of the second
    // table.
    const SecondRowText first_end { "総資産経常利益率", { "5", "6", "7", "8" } };

    // In the first table 発行済み株式数 and 繰越損益 are passed over; in the second they are stored.
    StatementFields f = scan({ { "発行済み株式数", cells }, { "繰越損益", cells }, first_end,
        { "発行済み株式数", cells }, { "繰越損益", cells } });
    EXPECT_EQ(f[24], "1");
    EXPECT_EQ(f[26], "4");
    EXPECT_EQ(f[39], "1");
    EXPECT_EQ(f[41], "4");
    EXPECT_EQ(f[90], "5");
    EXPECT_EQ(f[92], "8");

    // A label in piece 3 is found; in piece 1 or 4 it is not.
    f = scan({ { "売上高", cells, 3 }, { "営業利益", cells, 1 }, { "経常利益", cells, 4 } });
    EXPECT_EQ(f[54], "1");
    EXPECT_EQ(f[96], "2");
    EXPECT_EQ(f[57], "0");
    EXPECT_EQ(f[60], "0");

    // 総資産経常利益率 and 株主資本比率 are rows of their own; rows after the second table's last are ignored.
    f = scan({ { "株主資本比率", cells }, first_end, { "総資産経常利益率(%)", cells }, { "売上高", cells } });
    EXPECT_EQ(f[75], "0");
    EXPECT_EQ(f[84], "1");
    EXPECT_EQ(f[118], "2");
    EXPECT_EQ(f[72], "0");
    EXPECT_EQ(f[48], "1");
    EXPECT_EQ(f[6], "0");

    // A cell line without a piece 3 reads an empty cell, never an earlier line's piece.
    const std::string short_cells = "<tr>売上高</th>\n<td><td>9</td>\n<td>\n<td><td>8</td>\n<td>\nx\n";
    StatementFields g = company::statementdefaults("X", "x");
    company::scansecondpage(platform::utf8_to_cp932(short_cells), g);
    EXPECT_EQ(g[54], "9");
    EXPECT_EQ(g[55], "0");
    EXPECT_EQ(g[56], "0");
    EXPECT_EQ(g[96], "8");
}

namespace {

// Each test gets its own temporary tree: the stock master in memory, plus a "sys" folder for the
// acc file and a "prog" folder for the work file, both under one directory.
struct RunFixture {
    testing_support::TempDir dir;
    store::Database db;
    platform::CurlHttp http;
    company::StatementSites sites;

    company::StatementJob job(int web_site = 1)
    {
        // web_site picks the source: the tests pass 1 for the first and 2 for the second.
        return company::StatementJob { db, dir.path() / "sys", dir.path() / "prog", http, sites, web_site };
    }
    fs::path acc() const { return dir.path() / "sys" / store::kAccFileName; }
    fs::path work() const { return dir.path() / "prog" / company::kAccountWorkFile; }
};

} // namespace

// A stock with a failed page keeps the line with that block at its defaults; one without any page writes none.
TEST(FirstSourceFetch, FailedPagesAndNames)
{
    LocalHttpServer server;
    servefirst(server, "IBM");
    // Serving the consolidated path again with 404 replaces its good page, so IBM loses only that
    // one page.
    server.serve("/biz/consolidate/IBM.html", { 404, "gone" });
    servefirst(server, "KO");
    RunFixture f;
    f.db = master({ "IBM", "KO", "XOM" }, { "A,B Corp", "Coca Cola", "Exxon" });
    fs::create_directories(f.dir.path() / "sys");
    f.sites.first = server.url("");
    // A short timeout bounds the time spent on the retried failures.
    f.sites.options.timeout_seconds = 5;
    company::StatementJob job = f.job();
    const company::StatementReport report = company::accountrun(job);

    // IBM and KO each write a line; XOM has no served page and writes none.
    EXPECT_EQ(report.written, 2);
    EXPECT_EQ(job.accountcount, 2);
    ASSERT_EQ(report.partial.size(), 1u);
    EXPECT_TRUE(report.partial[0].starts_with("IBM：")) << report.partial[0];
    ASSERT_EQ(report.failed.size(), 1u);
    EXPECT_TRUE(report.failed[0].starts_with("XOM：")) << report.failed[0];
    // Three attempts for each failed page.
    EXPECT_EQ(server.requests().size(), 3u + 2u + 3u + 9u);

    const std::optional<std::vector<std::string>> lines = platform::read_text_lines(f.work());
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 2u);
    // The name "A,B Corp" reaches the line as "AB": the comma is dropped and the name ends at its
    // first blank, just as "Coca Cola" becomes "Coca" below.
    StatementFields ibm = company::statementdefaults("IBM", "AB");
    // IBM's expected line has its consolidated block at the defaults, since only two of its pages
    // are scanned.
    company::scanfirstpage(
        platform::utf8_to_cp932(fullfirstpage(FirstSourcePage::Independent)), FirstSourcePage::Independent, ibm);
    company::scanfirstpage(
        platform::utf8_to_cp932(fullfirstpage(FirstSourcePage::Interim)), FirstSourcePage::Interim, ibm);
    EXPECT_EQ((*lines)[0], company::statementline(ibm));
    EXPECT_EQ((*lines)[1], fullfirstline("KO", "Coca"));
    EXPECT_TRUE(report.rebuilt);
    EXPECT_EQ(report.entries, 2);
    EXPECT_NE(company::statementreporttext(report).find("XOM："), std::string::npos);
}

TEST(FirstSourceFetch, TheAverageAsksForItsOwnPage)
{
    LocalHttpServer server;
    RunFixture f;
    f.db = master({ "1001" });
    f.sites.first = server.url("");
    company::StatementJob job = f.job();
    // No route is served, so every page fails; only the requested paths matter here.
    company::accountyahooget(job, "1001", "n", 2);
    const std::vector<std::string> requests = server.requests();
    ASSERT_FALSE(requests.empty());
    // The independent page of "1001" is asked for under the mapped name, and its interim page, the
    // last request, under the code itself.
    EXPECT_EQ(requests.front(), "/biz/independent/998407.html");
    EXPECT_EQ(requests.back(), "/biz/interim/1001.html");
}

TEST(SecondSourceFetch, OnePageALine)
{
    LocalHttpServer server;
    std::vector<SecondRowText> rows = secondtable(1);
    server.serve("/MnStock/mn_cfiscal.html?qt=IBM", { 200, testing_support::eucjp(secondpagetext(rows)) });
    RunFixture f;
    f.db = master({ "IBM" });
    f.sites.second = server.url("");
    company::StatementJob job = f.job(2);
    // The single page fills the whole line, and the work file holds exactly that line.
    const company::StatementStock stock = company::accountget2(job, "IBM", "i", 2);
    EXPECT_TRUE(stock.written);
    EXPECT_EQ(job.accountcount, 1);
    StatementFields expected = company::statementdefaults("IBM", "i");
    company::scansecondpage(platform::utf8_to_cp932(secondpagetext(rows)), expected);
    EXPECT_EQ(platform::read_text_lines(f.work()), std::vector<std::string> { company::statementline(expected) });
    // Field 54, the consolidated 売上高's first value, comes from table 1, row 1, cell 1.
    EXPECT_EQ(expected[54], "11011");
}

// Ten stocks in a row without a page end the run with one message; a stop ends it too; neither touches vemo.acc.
TEST(StatementRun, HostDownAndStopLeaveTheFileAlone)
{
    // Runs once with an unreachable site and once with a stop from the progress callback; both
    // runs must leave vemo.acc and the in-memory tables as they were.
    for (const bool stop : { false, true }) {
        SCOPED_TRACE(stop ? "stop" : "host down");
        RunFixture f;
        std::vector<std::string> codes;
        // Twelve stocks are more than the run needs to reach ten failed pages in a row.
        for (int i = 0; i < 12; ++i)
            codes.push_back("S" + std::to_string(i));
        f.db = master(codes);
        LocalHttpServer server;
        servefirst(server, "S0");
        // The stop pass uses a live server that serves only S0's pages, so S0 writes a line before
        // the stop.
        f.sites.first = stop ? server.url("") : refusedsite();
        // Three records of 'x' stand as the existing file, which is compared byte for byte after
        // the run.
        const std::string old(3 * store::kAccRecordLength, 'x');
        testing_support::write_bytes(f.acc(), old);
        f.db.acc_header.count = 2;
        // The in-memory header and table are given non-empty values, so any rebuild would show up
        // as a change.
        f.db.acc_table.resize(4);
        const store::Database before = f.db;
        company::StatementJob job = f.job();
        int calls = 0;
        if (stop)
            job.progress = [&](std::string_view code, int) { return ++calls > 1 && code == "S1"; };
        const company::StatementReport report = company::accountrun(job);
        EXPECT_EQ(read_bytes(f.acc()), old);
        EXPECT_EQ(f.db.acc_header, before.acc_header);
        EXPECT_EQ(f.db.acc_table, before.acc_table);
        EXPECT_FALSE(report.rebuilt);
        EXPECT_EQ(report.stopped, stop);
        EXPECT_EQ(report.host_down, !stop);
        if (!stop) {
            // Ten pages, not ten stocks: the fourth stock's first page was the tenth.
            EXPECT_EQ(report.failed.size(), 4u);
            const std::string text = company::statementreporttext(report);
            EXPECT_TRUE(text.starts_with("決算情報のサイトから10ページ続けて取得できなかったため、取得を中止しました。"
                                         "vemo.accは変更していません。"))
                << text;
        } else {
            // S0 was written before the stop, yet the file stays as it was.
            EXPECT_EQ(report.written, 1);
            EXPECT_TRUE(company::statementreporttext(report).starts_with("決算情報の取得を中止しました。"));
        }
    }
}

TEST(StatementRun, NoSiteAsksNothing)
{
    RunFixture f;
    f.db = master({ "IBM" });
    // Source 2 is chosen while only the first site is set, so the run finds no second site, names
    // the missing setting and writes no work file.
    company::StatementJob job = f.job(2);
    f.sites.first = "http://127.0.0.1:1";
    const company::StatementReport report = company::accountrun(job);
    EXPECT_NE(report.site_missing.find("statement_second_site"), std::string::npos);
    EXPECT_FALSE(fs::exists(f.work()));
}

// After the rebuild the slots name the stock's entry of the new table, and the old page work files are gone.
TEST(StatementRun, TheSlotsFollowTheRebuiltTable)
{
    LocalHttpServer server;
    servefirst(server, "IBM");
    servefirst(server, "AAPL");
    RunFixture f;
    // AAPL sits at position 2, IBM at 3 and ZZZ at 4 of the stock table.
    f.db = master({ "AAPL", "IBM", "ZZZ" });
    f.sites.first = server.url("");
    // ZZZ's independent page answers 200 with an empty body; its other two pages are not served.
    server.serve("/biz/independent/ZZZ.html", { 200, "" });
    fs::create_directories(f.dir.path() / "sys");
    // Work files from an earlier page run, which the rebuild must remove.
    testing_support::write_bytes(f.dir.path() / "prog" / "yahoo" / "accountdata.txt", "old");
    testing_support::write_bytes(f.dir.path() / "prog" / "yahoo" / "accountdatax.txt", "old");
    f.db.cur_slot.index = 3; // IBM
    // A stale entry number, which the rebuild must replace with IBM's entry in the new table.
    f.db.cur_slot.acc = 7;
    f.db.second_slot.index = 2; // AAPL
    // Index 0 names no stock, so its acc value is left at 5.
    f.db.work_slot.index = 0; // nothing
    f.db.work_slot.acc = 5;
    company::StatementJob job = f.job();
    const company::StatementReport report = company::accountrun(job);
    ASSERT_TRUE(report.rebuilt);
    EXPECT_EQ(report.entries, 2);
    EXPECT_EQ(f.db.acc_header.count, 2);
    // The new table holds only AAPL and IBM, and each slot's acc now points at its own stock's
    // entry.
    EXPECT_EQ(f.db.acc_table[static_cast<std::size_t>(f.db.cur_slot.acc)].code, "IBM");
    EXPECT_EQ(f.db.acc_table[static_cast<std::size_t>(f.db.second_slot.acc)].code, "AAPL");
    EXPECT_EQ(f.db.work_slot.acc, 5);
    EXPECT_FALSE(fs::exists(f.dir.path() / "prog" / "yahoo" / "accountdata.txt"));
    EXPECT_FALSE(fs::exists(f.dir.path() / "prog" / "yahoo" / "accountdatax.txt"));
    EXPECT_TRUE(fs::exists(f.work()));
    // ZZZ's one page that arrived was empty: no page gave it anything, so it has no line and no entry.
    EXPECT_EQ(report.partial.size(), 0u);
    EXPECT_EQ(report.failed, std::vector<std::string> { "ZZZ：正しい応答がありませんでした（HTTP 404）" });
}

namespace {

// The pages of a stock from a source (1 or 2), as requested.
std::vector<std::string> stockpaths(int source, const std::string& code)
{
    // The second source has one page per stock, addressed by query; the first has three, in page
    // enum order.
    if (source == 2)
        return { "/MnStock/mn_cfiscal.html?qt=" + code };
    return { "/biz/independent/" + code + ".html", "/biz/consolidate/" + code + ".html",
        "/biz/interim/" + code + ".html" };
}

// The text (UTF-8) of page `k` of a stock from a source: its full page, or with `other` other values.
std::string goodpage(int source, std::size_t k, bool other = false)
{
    if (source == 2)
        return secondpagetext(secondtable(other ? 2 : 1));
    // k doubles as the page enum: 0 independent, 1 consolidated, 2 interim.
    const FirstSourcePage page = static_cast<FirstSourcePage>(k);
    // With `other` set, the second source gives table 2's values, while the first source only
    // moves the independent page's dates one year on.
    return fullfirstpage(page, other && page == FirstSourcePage::Independent ? 2005 : 2004);
}

// The same page with every label replaced: the layout stands, the labels are the site's new ones.
std::string relabelledpage(int source, std::size_t k)
{
    if (source == 2) {
        std::vector<SecondRowText> rows = secondtable(1);
        for (std::size_t r = 0; r < rows.size(); ++r)
            rows[r].label = "Item" + std::to_string(r);
        return secondpagetext(rows);
    }
    // Rows keep their positions and offsets but take the labels "Item0" onward, which match none
    // of the labels the scanners know.
    const auto& labels = k == 0 ? kIndependentLabels : k == 1 ? kConsolidatedLabels : kInterimLabels;
    std::vector<FirstRowText> rows;
    for (std::size_t r = 0; r < labels.size(); ++r)
        rows.push_back(
            { "Item" + std::to_string(r), firstoffsets(static_cast<FirstSourcePage>(k), r), { "1", "2", "3" } });
    return firstpagetext(rows);
}

// Serves each stock's pages: `body(code, k)` is the bytes of page k; "" leaves it unserved (a 404).
void servestocks(LocalHttpServer& server, int source, const std::vector<std::string>& codes,
    const std::function<std::string(const std::string& code, std::size_t k)>& body)
{
    for (const std::string& code : codes) {
        const std::vector<std::string> paths = stockpaths(source, code);
        for (std::size_t k = 0; k < paths.size(); ++k)
            if (const std::string b = body(code, k); !b.empty())
                server.serve(paths[k], { 200, b });
    }
}

// A fixture whose vemo.acc a first run built from good pages of IBM and KO.
struct BuiltFixture : RunFixture {
    int source;
    // Builds vemo.acc once from good pages of both stocks, using a server that lives only through
    // the constructor; runfrom then runs again against whatever server a test supplies.
    explicit BuiltFixture(int from)
        : source(from)
    {
        db = master({ "IBM", "KO" });
        fs::create_directories(dir.path() / "sys");
        LocalHttpServer server;
        servestocks(server, source, { "IBM", "KO" },
            [&](const std::string&, std::size_t k) { return testing_support::eucjp(goodpage(source, k)); });
        const company::StatementReport report = runfrom(server);
        EXPECT_TRUE(report.rebuilt);
    }
    company::StatementReport runfrom(const LocalHttpServer& server)
    {
        // Both sites point at the same server, so one fixture works for either source.
        sites.first = sites.second = server.url("");
        company::StatementJob j = job(source);
        return company::accountrun(j);
    }
};

} // namespace

// Whole answers that are not statement pages (an error page with 200, a UTF-8 page, the labels renamed, no table)
// give no line: vemo.acc and acc_table stay byte for byte, and the message names each stock and why.
TEST(StatementRun, WholeWrongAnswersLeaveTheFileAsItWas)
{
    struct Wrong {
        const char* name;
        std::function<std::string(int source, std::size_t k)> body;
    };
    const Wrong answers[] = {
        { "an HTML error page with status 200",
            [](int, std::size_t) {
                return std::string("<html><head><title>503</title></head><body><h1>Service Temporarily "
                                   "Unavailable</h1></body></html>\n");
            } },
        { "a UTF-8 page", [](int source, std::size_t k) { return goodpage(source, k); } },
        { "a relabelled page",
            [](int source, std::size_t k) { return testing_support::eucjp(relabelledpage(source, k)); } },
        { "a page without the table",
            [](int, std::size_t) {
                return testing_support::eucjp("<html><body><p>該当する銘柄はありません</p></body></html>\n");
            } },
    };
    for (const int source : { 1, 2 }) {
        for (const Wrong& w : answers) {
            SCOPED_TRACE(std::string(w.name) + " from source " + std::to_string(source));
            // Each wrong answer is tried against both sources, each time on a freshly built
            // fixture, and is served for every page of both stocks.
            BuiltFixture f(source);
            // Snapshot of the built file and database, taken before the wrong run.
            const std::string old = read_bytes(f.acc());
            const store::Database before = f.db;
            LocalHttpServer server;
            servestocks(
                server, source, { "IBM", "KO" }, [&](const std::string&, std::size_t k) { return w.body(source, k); });
            const company::StatementReport report = f.runfrom(server);
            EXPECT_FALSE(report.rebuilt);
            EXPECT_EQ(report.written, 0);
            // A page that answers 200 is not retried, even when it holds no statement.
            EXPECT_EQ(server.requests().size(), 2 * stockpaths(source, "IBM").size()) << "each page asked once";
            EXPECT_TRUE(read_bytes(f.acc()) == old);
            EXPECT_EQ(f.db.acc_header, before.acc_header);
            EXPECT_TRUE(f.db.acc_table == before.acc_table);
            EXPECT_EQ(company::statementreporttext(report),
                "決算情報を1件も取得できませんでした。vemo."
                "accは変更していません。\r\nページを取得できなかった銘柄（2件）："
                "\r\nIBM：ページに決算情報の項目がありません\r\nKO：ページに決算情報の項目がありません");
        }
    }
}

// A stock whose pages fail keeps its older entry in the rebuilt vemo.acc: the file is byte for byte the one a run
// that got its old pages again would build, and the message names it.
TEST(StatementRun, AFailedStockKeepsItsOlderEntry)
{
    for (const int source : { 1, 2 }) {
        SCOPED_TRACE(source);
        // The file a run builds from IBM's new pages and KO's old ones.
        BuiltFixture reference(source);
        LocalHttpServer again;
        servestocks(again, source, { "IBM", "KO" }, [&](const std::string& code, std::size_t k) {
            return testing_support::eucjp(goodpage(source, k, code == "IBM"));
        });
        ASSERT_TRUE(reference.runfrom(again).rebuilt);

        BuiltFixture f(source);
        LocalHttpServer server;
        // Only IBM's changed pages are served; KO's requests get 404, so KO must fall back to its
        // older entry.
        servestocks(server, source, { "IBM" },
            [&](const std::string&, std::size_t k) { return testing_support::eucjp(goodpage(source, k, true)); });
        const company::StatementReport report = f.runfrom(server);
        ASSERT_TRUE(report.rebuilt);
        EXPECT_EQ(report.entries, 2);
        EXPECT_EQ(report.kept, std::vector<std::string> { "KO" });
        EXPECT_TRUE(read_bytes(f.acc()) == read_bytes(reference.acc()));
        EXPECT_TRUE(f.db.acc_table == reference.db.acc_table);
        EXPECT_EQ(company::statementreporttext(report),
            "ページを取得できなかった銘柄（1件）：\r\nKO：正しい応答がありませんでした（HTTP 404）\r\n"
            "以前のデータを残した銘柄（1件）：\r\nKO");
    }
}

// Answers that give part of what a sound run got, from the first source: a page keeping one label, pages in
// Shift_JIS, a page cut inside a value, a page without one row, consolidated pages that fail, figures outside the
// currency range, and a page saying the company has no consolidated statements. Each stock keeps what its pages
// did not give, so vemo.acc stays byte for byte, and the message names the stocks (the last, no failure, none).
TEST(StatementRun, PartAnswersKeepWhatTheyLack)
{
    using Body = std::function<testing_support::Route(const std::string& code, std::size_t k)>;
    // Page k of the first source, unchanged, as EUC-JP.
    const auto sound = [](std::size_t k) { return testing_support::eucjp(goodpage(1, k)); };
    // The sound page k with the rows of `labels` as its rows and `value` as the first value of row `at`.
    const auto rowspage
        = [](std::size_t k, std::vector<std::size_t> keep, std::size_t at = 99, const std::string& value = "") {
              const FirstSourcePage page = static_cast<FirstSourcePage>(k);
              const auto& labels = k == 0 ? kIndependentLabels : k == 1 ? kConsolidatedLabels : kInterimLabels;
              const std::vector<std::string> line = platform::split_lines(fullfirstpage(page));
              std::vector<FirstRowText> rows;
              for (std::size_t r : keep) {
                  FirstRowText row { labels[r], firstoffsets(page, r), {} };
                  for (int offset : row.offsets)
                      row.values.push_back(line[r * 50 + 2 + static_cast<std::size_t>(offset)].substr(
                          0, line[r * 50 + 2 + static_cast<std::size_t>(offset)].find('<')));
                  if (r == at)
                      row.values[0] = value;
                  rows.push_back(row);
              }
              return testing_support::eucjp(firstpagetext(rows));
          };
    const auto allrows = [](std::size_t k) {
        std::vector<std::size_t> rows(k == 0 ? kIndependentLabels.size()
                : k == 1                     ? kConsolidatedLabels.size()
                                             : kInterimLabels.size());
        for (std::size_t r = 0; r < rows.size(); ++r)
            rows[r] = r;
        return rows;
    };
    // The cut keeps the independent page up to and including "1,10" of 株主資本's first value
    // "1,1091百万円" (block 1, row 9, value 1), so that row and every later one are missing, as the
    // expected message lists.
    const std::string cut_at = testing_support::eucjp("1,10");
    const std::string independent = sound(0);
    const std::string cut = independent.substr(0, independent.find(testing_support::eucjp("1,1091")) + cut_at.size());
    // Seventeen digits, placed as the first 売上高 value of the independent page, which the message
    // calls 項目6.
    const std::string huge = "99999999999999999";
    const struct Part {
        const char* name;
        Body body;
        const char* text;
    } answers[] = {
        { "a page keeping one label",
            [&](const std::string& code, std::size_t k) {
                // IBM's consolidated page keeps only its date row, one of fourteen labels.
                return testing_support::Route { 200, code == "IBM" && k == 1 ? rowspage(k, { 0 }) : sound(k) };
            },
            "一部のページを取得できなかった銘柄（1件）：\r\nIBM：連結のページ："
            "ページの決算情報の項目が足りません（14項目中1項目）\r\n以前のデータを残した銘柄（1件）：\r\nIBM" },
        { "pages in Shift_JIS",
            [&](const std::string& code, std::size_t k) {
                // IBM's pages arrive as CP932 rather than EUC-JP and are not read as statements.
                return testing_support::Route { 200,
                    code == "IBM" ? platform::utf8_to_cp932(goodpage(1, k)) : sound(k) };
            },
            "ページを取得できなかった銘柄（1件）：\r\nIBM：ページに決算の年月がありません\r\n"
            "以前のデータを残した銘柄（1件）：\r\nIBM" },
        { "a page cut inside a value",
            [&](const std::string& code, std::size_t k) {
                return testing_support::Route { 200, code == "IBM" && k == 0 ? cut : sound(k) };
            },
            "ページに一部の項目がなかった銘柄（1件）：\r\nIBM：単独：株主資本、資本金、有利子負債、繰越損益、"
            "株主資本比率、含み損益、総資産経常利益率\r\n以前のデータを残した銘柄（1件）：\r\nIBM" },
        { "a page without one row",
            [&](const std::string& code, std::size_t k) {
                std::vector<std::size_t> rows = allrows(k);
                // Removes row 2, 営業利益, from KO's consolidated page.
                rows.erase(rows.begin() + 2);
                return testing_support::Route { 200, code == "KO" && k == 1 ? rowspage(k, rows) : sound(k) };
            },
            "ページに一部の項目がなかった銘柄（1件）：\r\nKO：連結：営業利益\r\n以前のデータを残した銘柄（1件）：\r\nK"
            "O" },
        { "consolidated pages that fail",
            [&](const std::string&, std::size_t k) {
                // Every consolidated page answers 500; each stock's other two pages are sound.
                return k == 1 ? testing_support::Route { 500, "broken" } : testing_support::Route { 200, sound(k) };
            },
            "一部のページを取得できなかった銘柄（2件）：\r\nIBM：連結のページ：正しい応答がありませんでした（HTTP 500）"
            "\r\nKO：連結のページ：正しい応答がありませんでした（HTTP 500）\r\n以前のデータを残した銘柄（2件）："
            "\r\nIBM\r\nKO" },
        { "a figure out of range",
            [&](const std::string& code, std::size_t k) {
                return testing_support::Route { 200,
                    code == "KO" && k == 0 ? rowspage(k, allrows(k), 1, huge) : sound(k) };
            },
            "以前のデータを残した銘柄（1件）：\r\nKO\r\nvemo.accに入れなかった行（1件）：\r\n"
            "KO：項目6（99999999999999999）が数値ではありません" },
        { "every figure out of range",
            [&](const std::string&, std::size_t k) {
                // Both stocks carry the huge figure, so no line is accepted and the file is
                // reported unchanged.
                return testing_support::Route { 200, k == 0 ? rowspage(k, allrows(k), 1, huge) : sound(k) };
            },
            "決算情報を1件も取得できませんでした。vemo.accは変更していません。\r\nvemo.accに入れなかった行（2件）："
            "\r\nIBM：項目6（99999999999999999）が数値ではありません\r\n"
            "KO：項目6（99999999999999999）が数値ではありません" },
        { "a page saying there are no consolidated statements",
            [&](const std::string& code, std::size_t k) {
                // A consolidated page stating that there are none gives no message at all.
                return testing_support::Route { 200,
                    code == "KO" && k == 1
                        ? testing_support::eucjp("<html><body>\n<p>連結決算はありません。</p>\n</body></html>\n")
                        : sound(k) };
            },
            "" },
    };
    for (const Part& a : answers) {
        SCOPED_TRACE(a.name);
        BuiltFixture f(1);
        const std::string old = read_bytes(f.acc());
        const store::Database before = f.db;
        LocalHttpServer server;
        // Each path gets its Route, both status and body, the failing ones included.
        for (const std::string code : { "IBM", "KO" }) {
            const std::vector<std::string> paths = stockpaths(1, code);
            for (std::size_t k = 0; k < paths.size(); ++k)
                server.serve(paths[k], a.body(code, k));
        }
        const company::StatementReport report = f.runfrom(server);
        EXPECT_TRUE(read_bytes(f.acc()) == old);
        EXPECT_TRUE(f.db.acc_table == before.acc_table);
        EXPECT_EQ(company::statementreporttext(report), a.text);
    }
}

// The same from the second source's one page, whose two tables are the consolidated and the non-consolidated
// statements.
TEST(StatementRun, PartSecondPagesKeepWhatTheyLack)
{
    // Drops rows [drop_from, drop_to) from table 1 and returns a page with that table alone;
    // rows(1, 16) leaves only the date row, which the report counts as 1 of 14 items, since the
    // first table's two skipped rows are not counted.
    const auto rows = [](std::size_t drop_from, std::size_t drop_to) {
        std::vector<SecondRowText> table = secondtable(1);
        table.erase(table.begin() + static_cast<long>(drop_from), table.begin() + static_cast<long>(drop_to));
        return testing_support::eucjp(secondpagetext(table));
    };
    const struct Part {
        const char* name;
        std::string body;
        const char* text;
    } answers[] = {
        { "a page keeping one label", rows(1, kSecondLabels.size()),
            "ページを取得できなかった銘柄（1件）：\r\nIBM：ページの決算情報の項目が足りません（14項目中1項目）\r\n"
            "以前のデータを残した銘柄（1件）：\r\nIBM" },
        { "a page without one row", rows(2, 3),
            "ページに一部の項目がなかった銘柄（1件）：\r\nIBM：連結の営業利益\r\n以前のデータを残した銘柄（1件）：\r\nI"
            "BM" },
    };
    for (const Part& a : answers) {
        SCOPED_TRACE(a.name);
        BuiltFixture f(2);
        const std::string old = read_bytes(f.acc());
        const store::Database before = f.db;
        LocalHttpServer server;
        // IBM gets the partial page and KO the sound one.
        server.serve(stockpaths(2, "IBM")[0], { 200, a.body });
        server.serve(stockpaths(2, "KO")[0], { 200, testing_support::eucjp(goodpage(2, 0)) });
        const company::StatementReport report = f.runfrom(server);
        EXPECT_TRUE(read_bytes(f.acc()) == old);
        EXPECT_TRUE(f.db.acc_table == before.acc_table);
        EXPECT_EQ(company::statementreporttext(report), a.text);
    }
}

// A page of sixteen million line feeds with the table among them reads as the table alone: the lines are walked
// as views, the value lines below a label looked up ahead of the walk, none kept.
TEST(StatementLongPage, APageOfLineFeedsReadsAsItsTable)
{
    // Eight million line feeds on each side of the table, sixteen million in all.
    const std::string feeds(8000000, '\n');
    std::vector<SecondRowText> rows = secondtable(1);
    for (const SecondRowText& r : secondtable(2))
        rows.push_back(r);
    struct Case {
        const char* name;
        std::string table; // the page without the feeds (Shift_JIS)
        std::function<void(std::string_view page, StatementFields& fields)> scan;
    };
    const Case cases[] = {
        { "first page", platform::utf8_to_cp932(fullfirstpage(FirstSourcePage::Consolidated)),
            [](std::string_view page, StatementFields& fields) {
                company::scanfirstpage(page, FirstSourcePage::Consolidated, fields);
            } },
        { "second page", platform::utf8_to_cp932(secondpagetext(rows)),
            [](std::string_view page, StatementFields& fields) { company::scansecondpage(page, fields); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StatementFields alone = company::statementdefaults("IBM", "i");
        // The table scanned alone gives the line that the padded page must match.
        c.scan(c.table, alone);
        const std::string page = feeds + c.table + feeds;
        StatementFields fields = company::statementdefaults("IBM", "i");
        // Tracks how far the process's memory rises from this point on.
        const testing_support::PeakMemory memory;
        const auto start = std::chrono::steady_clock::now();
        c.scan(page, fields);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        // A view a line would be a quarter of a gigabyte.
        EXPECT_LT(memory.risen_mb(), 40u);
        EXPECT_EQ(company::statementline(fields), company::statementline(alone));
        // Shows that the scan read the table rather than leaving every field at its default.
        EXPECT_NE(company::statementline(fields), company::statementline(company::statementdefaults("IBM", "i")));
    }
}

} // namespace statements_test

// The indicator page scan, the batches of the indicator download, the rebuild of vemo.fin and the indicator run.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "company/indicators.h"
#include "platform/currency.h"
#include "platform/file_error.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/company_files.h"
#include "store/file_records.h"
#include "store/lookups.h"
#include "store/sorts.h"
#include "store/text_helpers.h"
#include "support/download_settings.h"
#include "support/eucjp_text.h"
#include "support/killed_write.h"
#include "support/local_http_server.h"
#include "support/temp_dir.h"

namespace indicators_test {

namespace fs = std::filesystem;
using company::IndicatorValues;
using platform::Currency;
using testing_support::LocalHttpServer;
using testing_support::read_bytes;
using testing_support::TempDir;

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

// One stock's block of a detail page (UTF-8): its head line naming the code, then a line per label and value.
std::string indicatorblock(const std::string& code, const Rows& rows)
{
    std::string text = "<tr><td><b>Name(NYSE:" + code + ")</b></td></tr>\n";
    for (const auto& [label, value] : rows)
        text += "<tr><td>" + label + "<td>" + value + "</td></tr>\n";
    return text;
}

// Every label, with values that tell the stock apart: the shares are `n` × 1000.
Rows fullrows(int n)
{
    return { { "発行済株式数", std::to_string(n) + ",000株" }, { "1株配当", "1.5" }, { "1株利益", "-2" },
        { "1株株主資本", "300" }, { "株主資本比率", "45.25%" }, { "株主資本利益率", "12.5%" },
        { "総資産利益率", "---" }, { "決算年月", "2004年12月" }, { "単元株数", "100株" } };
}

std::string fullline(const std::string& code, int n)
{
    return code + "," + std::to_string(n) + "000,1.5,-2,300,45.25,12.5,0,12,100";
}

std::vector<std::string_view> pagelines(const std::string& sjis) { return platform::split_line_views(sjis); }

// A master of the given codes at positions 2 onward, stored padded to 8.
store::Database master(const std::vector<std::string>& codes)
{
    store::Database db;
    db.stock_count = static_cast<int>(codes.size()) + 1;
    db.stock_table.resize(codes.size() + 2);
    for (std::size_t i = 0; i < codes.size(); ++i)
        db.stock_table[i + 2].code = codes[i] + std::string(8 - std::min<std::size_t>(8, codes[i].size()), ' ');
    return db;
}

// Letter codes "SAA", "SAB", … for a master of `count` stocks.
std::vector<std::string> lettercodes(int count)
{
    std::vector<std::string> codes;
    for (int i = 0; i < count; ++i)
        codes.push_back(std::string("S") + static_cast<char>('A' + i / 26) + static_cast<char>('A' + i % 26));
    return codes;
}

// The detail page of the given codes, every label present, as the service serves it (EUC-JP).
std::string servedpage(const std::vector<std::string>& codes, int first_n)
{
    std::string text = "<html><body>\n";
    for (std::size_t i = 0; i < codes.size(); ++i)
        text += indicatorblock(codes[i], fullrows(first_n + static_cast<int>(i)));
    return testing_support::eucjp(text + "</body></html>\n");
}

std::string request(const std::string& codes) { return "/q?s=" + codes + "&d=t"; }

std::string joinedcodes(const std::vector<std::string>& codes, std::size_t from, std::size_t to)
{
    std::string list;
    for (std::size_t i = from; i < to; ++i)
        list += (i > from ? "," : "") + codes[i];
    return list;
}

// The address of a port that nothing listens on.
std::string refusedsite()
{
    LocalHttpServer gone;
    return gone.url("");
}

struct RunFixture {
    TempDir dir;
    store::Database db;
    platform::CurlHttp http;
    company::IndicatorSite site;

    company::IndicatorJob job()
    {
        fs::create_directories(dir.path() / "sys");
        return company::IndicatorJob { db, dir.path() / "sys", dir.path() / "prog", http, site };
    }
    fs::path fin() const { return dir.path() / "sys" / store::kFinFileName; }
    fs::path work() const { return dir.path() / "prog" / company::kIndicatorWorkFile; }
};

void writework(const fs::path& program_dir, const std::vector<std::string>& lines)
{
    fs::create_directories((program_dir / company::kIndicatorWorkFile).parent_path());
    platform::write_text_lines(program_dir / company::kIndicatorWorkFile, lines);
}

} // namespace

TEST(IndicatorScan, PageCodes)
{
    struct Case {
        const char* piece;
        std::optional<std::string> code;
    };
    const Case cases[] = {
        { "X(Y:AB)", "AB" },
        { "X(Y: A B )</b", "AB" },
        { "X(AB)", std::nullopt },
        { "X(Y:AB:C)", "AB" },
        { "Y:AB", "AB" },
        { "<b>X(Y:AB)", std::nullopt }, // the head ends at the first "<"
        { "名前(東証:Ｂ　C)", "ＢC" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(company::zaimupagecode(platform::utf8_to_cp932(c.piece)), c.code) << c.piece;
}

TEST(IndicatorScan, ValueTexts)
{
    struct Case {
        const char* label;
        const char* value;
        std::size_t field; // 0-based among the nine
        const char* expected;
    };
    const Case cases[] = {
        { "決算年月", "2004年3月", 7, "3" },
        { "決算年月", "2004年11月期", 7, "11" },
        { "決算年月", "2004年", 7, "3" },
        { "発行済株式数", "1,234,567株", 0, "1234567" },
        { "株主資本比率", "12.5%", 4, "12.5" },
        { "1株配当", "---", 1, "0" },
        { "1株利益", "-3.5円", 2, "-3.5" },
        { "単元株数", "---", 8, "1" },
        { "単元株数", "1,000株", 8, "1000" },
    };
    for (const Case& c : cases) {
        const std::string page = platform::utf8_to_cp932(indicatorblock("IBM", { { c.label, c.value } }));
        const company::IndicatorFind find = company::zaimufind(pagelines(page), 1, "IBM");
        ASSERT_TRUE(find.found) << c.value;
        IndicatorValues expected = company::indicatordefaults();
        expected[c.field] = c.expected;
        EXPECT_EQ(find.values, expected) << c.label << " " << c.value;
    }
    // A label in the last piece of its line has no value text: the default, never a later line's text.
    const std::string last_piece = platform::utf8_to_cp932("<b>X(N:IBM)</b>\n<td>発行済株式数\n<td>77</td>\n");
    EXPECT_EQ(company::zaimufind(pagelines(last_piece), 1, "IBM").values[0], "0");
    EXPECT_EQ(company::indicatorline("IBM", company::indicatordefaults()), "IBM,0,0,0,0,0,0,0,3,1");
}

TEST(IndicatorScan, BlocksAndTheSearchLine)
{
    // Two stocks read in one pass: the second's search begins at the first's 単元株数 line.
    const std::string two
        = platform::utf8_to_cp932(indicatorblock("AA", fullrows(1)) + indicatorblock("BB", fullrows(2)));
    const std::vector<std::string_view> lines = pagelines(two);
    const company::IndicatorFind aa = company::zaimufind(lines, 1, "AA");
    EXPECT_EQ(company::indicatorline("AA", aa.values), fullline("AA", 1));
    EXPECT_EQ(aa.next_line, 10);
    const company::IndicatorFind bb = company::zaimufind(lines, aa.next_line, "BB");
    EXPECT_EQ(company::indicatorline("BB", bb.values), fullline("BB", 2));
    EXPECT_EQ(bb.next_line, 1); // its 単元株数 stands on the last line
    // Searching from past a stock's block does not find it; letter case counts.
    EXPECT_FALSE(company::zaimufind(lines, aa.next_line, "AA").found);
    EXPECT_FALSE(company::zaimufind(lines, 1, "aa").found);
    EXPECT_EQ(company::zaimufind(lines, 1, "aa").next_line, 1);

    // A block without 単元株数 takes the labels of the blocks after it, to the end of the page.
    const std::string no_unit = platform::utf8_to_cp932(
        indicatorblock("AA", { { "発行済株式数", "5" }, { "1株配当", "7" } }) + indicatorblock("BB", fullrows(2)));
    const company::IndicatorFind open = company::zaimufind(pagelines(no_unit), 1, "AA");
    EXPECT_EQ(company::indicatorline("AA", open.values), fullline("AA", 2));
    EXPECT_EQ(open.next_line, 1);

    // Labels after 単元株数 belong to no one.
    const std::string unit_first = platform::utf8_to_cp932(
        indicatorblock("AA", { { "単元株数", "10" }, { "発行済株式数", "5" } }) + "<tr><td>1株配当<td>9</td>\n");
    const company::IndicatorFind early = company::zaimufind(pagelines(unit_first), 1, "AA");
    EXPECT_EQ(company::indicatorline("AA", early.values), "AA,0,0,0,0,0,0,0,3,10");
    EXPECT_EQ(early.next_line, 2);

    // A label missing from the second stock's block gives its default, not the first stock's value.
    Rows missing = fullrows(2);
    missing.erase(missing.begin() + 1); // 1株配当
    missing.erase(missing.begin() + 6); // 決算年月
    const std::string gap = platform::utf8_to_cp932(indicatorblock("AA", fullrows(1)) + indicatorblock("BB", missing));
    const std::vector<std::string_view> gap_lines = pagelines(gap);
    const company::IndicatorFind first = company::zaimufind(gap_lines, 1, "AA");
    EXPECT_EQ(company::indicatorline("BB", company::zaimufind(gap_lines, first.next_line, "BB").values),
        "BB,2000,0,-2,300,45.25,12.5,0,3,100");
}

// A stock is found where zaimupagecode names its code, whichever way the head writes it; lines whose ":" stands in
// no head, or that have none, are passed over.
TEST(IndicatorScan, TheStockIsFoundWhereThePageCodeNamesIt)
{
    struct Case {
        const char* head; // the head's code text
        const char* code; // the code searched
        bool found;
    };
    const Case cases[] = {
        { "IBM", "IBM", true },
        { " I B M ", "IBM", true },
        { "I　BM", "IBM", true },
        { "ＩＢＭ", "IBM", false },
        { "ＢC", "ＢC", true },
        { "BRK.B", "BRK.B", true },
        { "998407", "1001", true },
        { "1001", "1001", false },
        { "IBMX", "IBM", false },
        { "ibm", "IBM", false },
        { "", "", true },
    };
    for (const Case& c : cases) {
        const std::string head = std::string("Name(NYSE:") + c.head + ")";
        const std::string page
            = platform::utf8_to_cp932("<p>no code here</p>\n<a href=\"http://host/\">link</a>\n<tr><td><b>" + head
                + "</b></td></tr>\n<tr><td>1株配当<td>7</td></tr>\n<tr><td>単元株数<td>10</td></tr>\n</table>\n");
        const company::IndicatorFind find = company::zaimufind(pagelines(page), 1, c.code);
        EXPECT_EQ(find.found, c.found) << c.head << " / " << c.code;
        // The same answer as the page code itself (998407 stands for 1001).
        const std::string wanted = std::string(c.code) == "1001" ? "998407" : c.code;
        EXPECT_EQ(find.found, company::zaimupagecode(platform::utf8_to_cp932(head)) == wanted) << c.head;
        if (c.found) {
            EXPECT_EQ(find.values[1], "7") << c.head;
            EXPECT_EQ(find.values[8], "10") << c.head;
            EXPECT_EQ(find.next_line, 5) << c.head;
        }
    }
}

// Any line end reads the whole page: LF, CR LF and CR alone give the same lines.
TEST(IndicatorScan, AnyLineEnds)
{
    const std::string lf = indicatorblock("AA", fullrows(1)) + indicatorblock("BB", fullrows(2));
    for (const std::string end : { "\n", "\r\n", "\r" }) {
        std::string page;
        for (const std::string& line : platform::split_lines(lf))
            page += line + end;
        RunFixture f;
        f.db = master({ "AA", "BB" });
        company::IndicatorJob job = f.job();
        job.zaimupos = 2;
        job.zaimuspan = 1;
        company::zaimuparse(job, platform::utf8_to_cp932(page));
        EXPECT_EQ(job.accountcount, 2);
        EXPECT_EQ(
            platform::read_text_lines(f.work()), (std::vector<std::string> { fullline("AA", 1), fullline("BB", 2) }));
    }
}

// 120 stocks are asked for as the batches 2–51, 52–101 and 102–121.
TEST(IndicatorBatches, FiftyStocksARequest)
{
    const std::vector<std::string> codes = lettercodes(120);
    LocalHttpServer server;
    for (const auto& [from, to] : { std::pair<std::size_t, std::size_t> { 0, 50 }, { 50, 100 }, { 100, 120 } }) {
        const std::vector<std::string> batch(
            codes.begin() + static_cast<long>(from), codes.begin() + static_cast<long>(to));
        server.serve(request(joinedcodes(codes, from, to)), { 200, servedpage(batch, static_cast<int>(from)) });
    }
    RunFixture f;
    f.db = master(codes);
    f.site.site = server.url("");
    company::IndicatorJob job = f.job();
    std::vector<int> percents;
    job.progress = [&](std::string_view, int percent) {
        percents.push_back(percent);
        return false;
    };
    const company::IndicatorReport report = company::zaimurun(job);
    EXPECT_EQ(server.requests(),
        (std::vector<std::string> { request(joinedcodes(codes, 0, 50)), request(joinedcodes(codes, 50, 100)),
            request(joinedcodes(codes, 100, 120)) }));
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.front(), 42); // 51 of 121
    EXPECT_EQ(percents.back(), 100);
    EXPECT_EQ(report.written, 120);
    EXPECT_TRUE(report.rebuilt);
    EXPECT_EQ(report.entries, 120);
    EXPECT_EQ(f.db.fin_header.count, 120);
    std::string code = "SEP"; // the 120th stock
    const int at = store::findfinrecord(f.db, code);
    ASSERT_NE(at, store::kNoValue);
    EXPECT_EQ(f.db.fin_table[static_cast<std::size_t>(at)].shares_outstanding, Currency(119000));
    EXPECT_FALSE(fs::exists(f.work()));
    EXPECT_TRUE(company::indicatorreporttext(report).empty());
}

// A last batch of one stock has no ","; 1001 is asked for as 998407.o and written as 1001; ^DJI is encoded; a page
// without the batch's codes is asked for three times in all, then the next batch follows.
TEST(IndicatorBatches, CodeListsAndRetries)
{
    std::vector<std::string> codes = lettercodes(48);
    codes.insert(codes.begin(), { "1001", "^DJI" });
    codes.push_back("IBM");
    const std::string first = request("998407.o,%5EDJI," + joinedcodes(codes, 2, 50));
    // Every batch asked for from a server that answers the first batch with `first_page`.
    struct Ran {
        std::vector<std::string> requests;
        std::vector<std::string> given_up;
        int retry = 0;
        int count = 0;
        std::optional<std::vector<std::string>> lines;
    };
    auto run = [&](const std::string& first_page) {
        LocalHttpServer server;
        server.serve(first, { 200, first_page });
        server.serve(request("IBM"), { 200, servedpage({ "IBM" }, 7) });
        RunFixture f;
        f.db = master(codes);
        f.site.site = server.url("");
        company::IndicatorJob job = f.job();
        while (job.zaimupos < f.db.stock_count)
            company::zaimuget(job);
        return Ran { server.requests(), job.given_up, job.zaimuretry, job.accountcount,
            platform::read_text_lines(f.work()) };
    };
    const Ran missing = run(testing_support::eucjp("<html>\n<b>Other(X:ZZZ)</b>\n</html>\n"));
    EXPECT_EQ(missing.requests, (std::vector<std::string> { first, first, first, request("IBM") }));
    ASSERT_EQ(missing.given_up.size(), 1u);
    EXPECT_TRUE(missing.given_up[0].starts_with("1001-SBV：")) << missing.given_up[0];
    EXPECT_EQ(missing.retry, 0);
    EXPECT_EQ(missing.lines, std::vector<std::string> { fullline("IBM", 7) });

    // The same first batch found: 1001 on the page as 998407, written as 1001.
    std::vector<std::string> page_codes = codes;
    page_codes[0] = "998407";
    page_codes.pop_back();
    const Ran found = run(servedpage(page_codes, 1));
    EXPECT_EQ(found.requests.size(), 2u);
    EXPECT_EQ(found.count, 51);
    ASSERT_TRUE(found.lines);
    const std::vector<std::string>* lines = &*found.lines;
    ASSERT_EQ(lines->size(), 51u);
    EXPECT_EQ((*lines)[0], fullline("1001", 1));
    EXPECT_EQ((*lines)[1], fullline("^DJI", 2));
}

TEST(IndicatorFile, EntriesSortedAndCounted)
{
    TempDir dir;
    writework(dir.path(),
        { "IBM,1,2,3,4,5,6,7,8,9", "BRK-B,1,1,1,1,1,1,1,1,1", "AA,100,0.5,1.25,200,45.25,12.5,0,12,100",
            "^DJI,0,0,0,0,0,0,0,3,1", "BRK.B,0,0,0,0,0,0,0,3,1", "ABCDEFGHI,0,0,0,0,0,0,0,3,1",
            "1001,0,0,0,0,0,0,0,3,1", "AA,9,9,9,9,9,9,9,9,9", "SHORT,1,2", "BAD,1,2,3,4,x,6,7,8,9",
            "HUGE,1,2,3,4,5,6,7,8,99999999999999999" });
    store::Database db;
    db.fin_header.unused[3] = 'r';
    std::vector<std::string> skipped;
    EXPECT_EQ(company::finfilemake(db, dir.path(), dir.path(), skipped), 6);
    ASSERT_EQ(skipped.size(), 5u);
    EXPECT_TRUE(skipped[0].starts_with("BRK-B：")) << skipped[0];
    EXPECT_TRUE(skipped[1].starts_with("1001：")) << skipped[1];
    EXPECT_TRUE(skipped[2].starts_with("SHORT：")) << skipped[2];
    EXPECT_TRUE(skipped[3].starts_with("BAD：項目6")) << skipped[3];
    EXPECT_TRUE(skipped[4].starts_with("HUGE：項目10")) << skipped[4];

    store::Database read;
    ASSERT_TRUE(store::loadfinfile(read, dir.path()));
    EXPECT_EQ(read.fin_header, db.fin_header);
    EXPECT_EQ(read.fin_header.unused[3], 'r');
    ASSERT_EQ(read.fin_header.count, 6);
    std::vector<std::string> order;
    for (int i = 1; i <= 6; ++i)
        order.push_back(read.fin_table[static_cast<std::size_t>(i)].code);
    EXPECT_EQ(order, (std::vector<std::string> { "AA", "AA", "ABCDEFGH", "BRK.B", "IBM", "^DJI" }));
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(read.fin_table[static_cast<std::size_t>(i)], db.fin_table[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(read_bytes(dir.path() / store::kFinFileName).size(), 7 * store::kFinRecordLength);

    const store::FinRec& aa
        = read.fin_table[1].shares_outstanding == Currency(100) ? read.fin_table[1] : read.fin_table[2];
    EXPECT_EQ(aa.shares_outstanding.raw(), 1000000);
    EXPECT_EQ(aa.equity_ratio.raw(), 452500);
    EXPECT_EQ(aa.fiscal_month.raw(), 120000);
    EXPECT_EQ(aa.return_on_equity, Currency::from_raw(125000));
    EXPECT_EQ(aa.unit_shares, Currency(100));
    std::string brk = "BRK-B";
    EXPECT_EQ(store::findfinrecord(read, brk), store::kNoValue);
}

// The rebuilt table is in the order store::sortfintable gives the entries in work-file order: codes of one to nine
// characters over a small alphabet with lower case, "^" and "."; once with many equal codes (their values tell them
// apart, so the order of equal entries is compared too) and once with each code only once.
TEST(IndicatorFile, TheOrderIsTheTableSortOfTheEntries)
{
    for (const bool repeats : { true, false }) {
        std::mt19937 random(5);
        const std::string letters = "AB^.a";
        std::vector<std::string> work;
        std::set<std::string> seen;
        store::Database reference;
        reference.fin_table.resize(1);
        for (int i = 0; work.size() < 700; ++i) {
            std::string code;
            const int n = 1 + static_cast<int>(random() % 9);
            for (int c = 0; c < n; ++c)
                code += letters[random() % letters.size()];
            if (!seen.insert(code.substr(0, 8)).second && !repeats)
                continue;
            work.push_back(code + "," + std::to_string(i) + ",1,2,3,4,5,6,7,8");
            // The entry the line gives, its values in vemo.fin's order.
            reference.fin_table.push_back({ code.substr(0, 8), Currency(i), Currency(1), Currency(2), Currency(3),
                Currency(4), Currency(5), Currency(6), Currency(7), Currency(8) });
        }
        reference.fin_table.emplace_back();
        reference.fin_header.count = 700;
        store::sortfintable(reference);

        TempDir dir;
        writework(dir.path(), work);
        store::Database db;
        std::vector<std::string> skipped;
        ASSERT_EQ(company::finfilemake(db, dir.path(), dir.path(), skipped), 700) << repeats;
        EXPECT_TRUE(skipped.empty());
        EXPECT_EQ(db.fin_table, reference.fin_table) << repeats;
        int repeated = 0;
        for (std::size_t i = 2; i <= 700; ++i)
            repeated += db.fin_table[i].code == db.fin_table[i - 1].code ? 1 : 0;
        if (repeats)
            EXPECT_GT(repeated, 50);
        else
            EXPECT_EQ(repeated, 0);
    }
}

// The file is the header and the encoded entries of the lines read as text lines, split at "," and kept by their
// code, field count and numbers, sorted as store::sortfintable sorts them; lines of other characters than ASCII
// (full-width blanks and digits, kana), blanks around codes, every line end, equal codes among them, and empty
// fields at the line's start and end.
TEST(IndicatorFile, TheFileIsTheSortedEntriesOfTheLinesAsRead)
{
    const std::vector<std::string> utf8_lines
        = { "IBM,1,2,3,4,5,6,7,8,9", " AA ,1.5,0.00005,0.00015,-2.25,45.25,1e3,0,12,100",
              "B\xe3\x80\x80"
              "B,9,8,7,6,5,4,3,2,1",
              "CC,\xef\xbc\x91,1,1,1,1,1,1,1,1", "\xe3\x82\xa2,1,1,1,1,1,1,1,1,1", "", "DD,1,1,1,1,1,1,1,1,1,1",
              "AA,2,2,2,2,2,2,2,2,2", "abcdefghij,3,3,3,3,3,3,3,3,3", "^DJI,0,0,0,0,0,0,0,3,1", "EE,,1,1,1,1,1,1,1,1",
              "ZZ\xe3\x80\x80,4,4,4,4,4,4,4,4,\xe3\x80\x80 4", "   ,1,1,1,1,1,1,1,1,1", "BRK.B,5,5,5,5,5,5,5,5,5",
              "FF,1,1,1,1,1,1,1,1,", "GG,1,1,1,1,1,1,1,1,1,", ",,,,,,,,,", "HH,6,6,6,6,6,6,6,6,6" };
    const char* ends[] = { "\r\n", "\n", "\r" };
    std::string bytes;
    for (std::size_t i = 0; i < utf8_lines.size(); ++i)
        bytes += platform::utf8_to_cp932(utf8_lines[i]) + ends[i % 3];
    TempDir dir;
    fs::create_directories((dir.path() / company::kIndicatorWorkFile).parent_path());
    testing_support::write_bytes(dir.path() / company::kIndicatorWorkFile, bytes);

    // The reference: each line read back as text and taken field by field.
    const std::optional<std::vector<std::string>> lines
        = platform::read_text_lines(dir.path() / company::kIndicatorWorkFile);
    ASSERT_TRUE(lines);
    ASSERT_EQ(*lines, utf8_lines);
    store::Database reference;
    reference.fin_table.resize(1);
    std::vector<std::string> skipped_heads;
    for (std::size_t n = 0; n < lines->size(); ++n) {
        const std::vector<std::string> f = store::splitfields((*lines)[n], ",");
        std::string code = f[0];
        store::FinRec e;
        Currency* values[] = { &e.shares_outstanding, &e.dividend_per_share, &e.earnings_per_share, &e.equity_per_share,
            &e.equity_ratio, &e.return_on_equity, &e.return_on_assets, &e.fiscal_month, &e.unit_shares };
        bool keep = store::istickercode(code) && f.size() == company::kIndicatorLineFields;
        for (std::size_t k = 1; keep && k < f.size(); ++k)
            keep = Currency::parse(f[k], *values[k - 1]);
        if (!keep) {
            skipped_heads.push_back((store::removeblanks(f[0]).empty() ? std::to_string(n + 1) + "行目" : f[0]) + "：");
            continue;
        }
        e.code = platform::left_chars(code, 8);
        reference.fin_table.push_back(e);
    }
    reference.fin_header.count = static_cast<std::int16_t>(reference.fin_table.size() - 1);
    reference.fin_header.unused[7] = 'h';
    reference.fin_table.emplace_back();
    store::sortfintable(reference);
    std::string expected = store::encodefinheader(reference.fin_header).bytes();
    for (int i = 1; i <= reference.fin_header.count; ++i)
        expected += store::encodefinrec(reference.fin_table[static_cast<std::size_t>(i)]).bytes();

    store::Database db;
    db.fin_header.unused[7] = 'h';
    std::vector<std::string> skipped;
    ASSERT_EQ(company::finfilemake(db, dir.path(), dir.path(), skipped), reference.fin_header.count);
    EXPECT_EQ(reference.fin_header.count, 8);
    EXPECT_EQ(read_bytes(dir.path() / store::kFinFileName), expected);
    EXPECT_EQ(db.fin_table, reference.fin_table);
    ASSERT_EQ(skipped.size(), skipped_heads.size());
    for (std::size_t i = 0; i < skipped.size(); ++i)
        EXPECT_TRUE(skipped[i].starts_with(skipped_heads[i])) << skipped[i];
}

// A shorter run leaves a shorter file; a missing work file or a failed write leaves the file and the table alone.
TEST(IndicatorFile, ShorterRunsAndFailures)
{
    TempDir dir;
    writework(dir.path(), { "AA,1,1,1,1,1,1,1,1,1", "BB,1,1,1,1,1,1,1,1,1", "CC,1,1,1,1,1,1,1,1,1" });
    store::Database db;
    std::vector<std::string> skipped;
    company::finfilemake(db, dir.path(), dir.path(), skipped);
    writework(dir.path(), { "DD,2,2,2,2,2,2,2,2,2" });
    EXPECT_EQ(company::finfilemake(db, dir.path(), dir.path(), skipped), 1);
    const std::string one = read_bytes(dir.path() / store::kFinFileName);
    EXPECT_EQ(one.size(), 2 * store::kFinRecordLength);
    EXPECT_EQ(db.fin_table.size(), 3u); // the entry and the spare row

    fs::remove(dir.path() / company::kIndicatorWorkFile);
    const store::Database before = db;
    EXPECT_THROW(company::finfilemake(db, dir.path(), dir.path(), skipped), platform::FileError);
    EXPECT_EQ(read_bytes(dir.path() / store::kFinFileName), one);
    EXPECT_EQ(db.fin_table, before.fin_table);
    EXPECT_EQ(db.fin_header, before.fin_header);
}

// A write killed at any point leaves the old file or the new one whole.
TEST(IndicatorFile, AKilledWriteLeavesTheOldOrTheNewFile)
{
    TempDir dir;
    std::vector<std::string> lines;
    for (const std::string& code : lettercodes(300))
        lines.push_back(code + ",1,2,3,4,5,6,7,8,9");
    writework(dir.path(), lines);
    const std::string old(5 * store::kFinRecordLength, 'o');
    testing_support::write_bytes(dir.path() / store::kFinFileName, old);
    const std::size_t size = 301 * store::kFinRecordLength;
    const int kills = testing_support::killateverywrite(
        4096, 4 * size,
        [&] {
            store::Database db;
            std::vector<std::string> skipped;
            company::finfilemake(db, dir.path(), dir.path(), skipped);
        },
        [&](std::uint64_t limit) {
            const std::string now = read_bytes(dir.path() / store::kFinFileName);
            EXPECT_TRUE(now == old || now.size() == size) << limit;
            platform::remove_temporary_files(dir.path());
        });
    EXPECT_GT(kills, 1);
    EXPECT_EQ(read_bytes(dir.path() / store::kFinFileName).size(), size);
}

// A refused host, a stop and a run that found nothing all leave vemo.fin and fin_table as they were.
TEST(IndicatorRun, FailuresLeaveTheFileAlone)
{
    enum class End { HostDown, Stop, NothingFound };
    for (const End end : { End::HostDown, End::Stop, End::NothingFound }) {
        SCOPED_TRACE(static_cast<int>(end));
        RunFixture f;
        const std::vector<std::string> codes = lettercodes(end == End::HostDown ? 160 : 60);
        f.db = master(codes);
        LocalHttpServer server;
        // The one page served holds the first batch's stocks, or when nothing is to be found none of them.
        const std::vector<std::string> shown = end == End::NothingFound
            ? std::vector<std::string> { "QQ" }
            : std::vector<std::string>(codes.begin(), codes.begin() + 50);
        server.serve(request(joinedcodes(codes, 0, 50)), { 200, servedpage(shown, 1) });
        f.site.site = end == End::HostDown ? refusedsite() : server.url("");
        const std::string old(3 * store::kFinRecordLength, 'x');
        testing_support::write_bytes(f.fin(), old);
        f.db.fin_header.count = 2;
        f.db.fin_table.resize(4);
        f.db.fin_table[1].code = "OLD";
        f.db.cur_slot.index = 2;
        f.db.cur_slot.fin[0] = Currency(5);
        const store::Database before = f.db;
        company::IndicatorJob job = f.job();
        if (end == End::Stop)
            job.progress = [](std::string_view batch, int) { return batch.starts_with("SBY"); };
        const company::IndicatorReport report = company::zaimurun(job);
        EXPECT_EQ(read_bytes(f.fin()), old);
        EXPECT_EQ(f.db.fin_header, before.fin_header);
        EXPECT_EQ(f.db.fin_table, before.fin_table);
        EXPECT_EQ(f.db.cur_slot.fin, before.cur_slot.fin);
        EXPECT_FALSE(report.rebuilt);
        EXPECT_FALSE(fs::exists(f.work()));
        EXPECT_EQ(report.stopped, end == End::Stop);
        EXPECT_EQ(report.host_down, end == End::HostDown);
        const std::string text = company::indicatorreporttext(report);
        switch (end) {
        case End::HostDown:
            EXPECT_TRUE(text.starts_with("財務指標のサイトから10回続けて")) << text;
            EXPECT_EQ(report.given_up.size(), 3u); // the fourth batch's first request was the tenth
            break;
        case End::Stop:
            EXPECT_EQ(report.written, 50);
            EXPECT_TRUE(text.starts_with("財務指標の取得を中止しました。")) << text;
            break;
        case End::NothingFound:
            EXPECT_EQ(report.written, 0);
            EXPECT_EQ(report.given_up.size(), 2u);
            EXPECT_TRUE(text.starts_with("財務指標を1件も取得できませんでした。")) << text;
            break;
        }
    }
}

namespace {

// The detail page (EUC-JP) of `codes` whose block k holds fullrows(values(k)), or no label at all when values(k) < 0.
std::string pageof(const std::vector<std::string>& codes, const std::function<int(std::size_t k)>& values)
{
    std::string text = "<html><body>\n";
    for (std::size_t k = 0; k < codes.size(); ++k)
        text += values(k) < 0 ? indicatorblock(codes[k], { { "Shares", "1" }, { "Unit", "100" } })
                              : indicatorblock(codes[k], fullrows(values(k)));
    return testing_support::eucjp(text + "</body></html>\n");
}

// A fixture whose vemo.fin a first run built from good pages: block k of a batch holds fullrows(k).
struct BuiltFixture : RunFixture {
    std::vector<std::string> codes;
    std::vector<std::vector<std::string>> batches;
    explicit BuiltFixture(std::vector<std::string> all)
        : codes(std::move(all))
    {
        db = master(codes);
        for (std::size_t from = 0; from < codes.size(); from += company::kIndicatorBatch)
            batches.emplace_back(codes.begin() + static_cast<long>(from),
                codes.begin() + static_cast<long>(std::min(codes.size(), from + company::kIndicatorBatch)));
        LocalHttpServer server;
        for (const std::vector<std::string>& batch : batches)
            serve(server, batch, { 200, pageof(batch, [](std::size_t k) { return static_cast<int>(k); }) });
        EXPECT_TRUE(runfrom(server).rebuilt);
    }
    static void serve(LocalHttpServer& server, const std::vector<std::string>& batch, testing_support::Route route)
    {
        server.serve(request(joinedcodes(batch, 0, batch.size())), std::move(route));
    }
    company::IndicatorReport runfrom(const LocalHttpServer& server)
    {
        site.site = server.url("");
        company::IndicatorJob j = job();
        return company::zaimurun(j);
    }
};

} // namespace

// Whole answers that hold no indicator (an error page with 200, a UTF-8 page, the labels renamed, no table, a
// failing batch): the batch is asked three times in all, vemo.fin and fin_table stay byte for byte, and the
// message says why.
TEST(IndicatorRun, WholeWrongAnswersLeaveTheFileAsItWas)
{
    const std::vector<std::string> codes { "AAPL", "IBM", "ZZZ" };
    // The pages made at run time are made before the table, which then holds no value whose making can throw.
    std::string utf8 = "<html><body>\n";
    for (std::size_t k = 0; k < codes.size(); ++k)
        utf8 += indicatorblock(codes[k], fullrows(7));
    utf8 += "</body></html>\n";
    const std::string relabelled = pageof(codes, [](std::size_t) { return -1; });
    const std::string without_table = testing_support::eucjp("<html><body>該当なし</body></html>\n");
    const struct Wrong {
        const char* name;
        int status;
        std::string_view body;
        const char* reason;
    } answers[] = {
        { "an HTML error page with status 200", 200,
            "<html><head><title>503</title></head><body><h1>Service Unavailable</h1></body></html>\n",
            "ページに銘柄がありません" },
        { "a UTF-8 page", 200, utf8, "ページに財務指標の項目がありません" },
        { "a relabelled page", 200, relabelled, "ページに財務指標の項目がありません" },
        { "a page without the table", 200, without_table, "ページに銘柄がありません" },
        { "a failing batch", 500, "broken", "正しい応答がありませんでした（HTTP 500）" },
    };
    for (const Wrong& w : answers) {
        SCOPED_TRACE(w.name);
        BuiltFixture f(codes);
        const std::string old = read_bytes(f.fin());
        const store::Database before = f.db;
        LocalHttpServer server;
        BuiltFixture::serve(server, codes, { w.status, std::string(w.body) });
        const company::IndicatorReport report = f.runfrom(server);
        EXPECT_FALSE(report.rebuilt);
        EXPECT_EQ(server.requests().size(), 3u) << "three attempts of the batch, one request each";
        EXPECT_TRUE(read_bytes(f.fin()) == old);
        EXPECT_EQ(f.db.fin_header, before.fin_header);
        EXPECT_TRUE(f.db.fin_table == before.fin_table);
        EXPECT_EQ(company::indicatorreporttext(report),
            std::string("財務指標を1件も取得できませんでした。vemo."
                        "finは変更していません。\r\n取得できなかった銘柄の範囲（1件）：\r\n"
                        "AAPL-ZZZ：")
                + w.reason);
    }
}

// A stock whose block has no label (the batch's last: an earlier block would run on into the next one) and a batch
// given up keep their older entries: vemo.fin is byte for byte the
// file a run that got their old values again would build, and the message names them.
TEST(IndicatorRun, AFailedBatchOrStockKeepsItsOlderEntries)
{
    const std::vector<std::string> codes = lettercodes(52); // batches SAA-SBX and SBY-SBZ
    const auto fresh = [](std::size_t k) { return static_cast<int>(k) + 1000; };

    BuiltFixture reference(codes);
    LocalHttpServer again;
    BuiltFixture::serve(again, reference.batches[0],
        { 200, pageof(reference.batches[0], [&](std::size_t k) { return k == 49 ? 49 : fresh(k); }) });
    BuiltFixture::serve(again, reference.batches[1],
        { 200, pageof(reference.batches[1], [](std::size_t k) { return static_cast<int>(k); }) });
    ASSERT_TRUE(reference.runfrom(again).rebuilt);

    BuiltFixture f(codes);
    LocalHttpServer server;
    BuiltFixture::serve(
        server, f.batches[0], { 200, pageof(f.batches[0], [&](std::size_t k) { return k == 49 ? -1 : fresh(k); }) });
    BuiltFixture::serve(server, f.batches[1], { 500, "broken" });
    const company::IndicatorReport report = f.runfrom(server);
    ASSERT_TRUE(report.rebuilt);
    EXPECT_EQ(report.written, 49);
    EXPECT_EQ(report.kept, (std::vector<std::string> { "SBX", "SBY", "SBZ" }));
    EXPECT_EQ(server.requests().size(), 1u + 3u);
    EXPECT_TRUE(read_bytes(f.fin()) == read_bytes(reference.fin()));
    EXPECT_TRUE(f.db.fin_table == reference.db.fin_table);
    EXPECT_EQ(company::indicatorreporttext(report),
        "取得できなかった銘柄の範囲（1件）：\r\nSBY-SBZ：正しい応答がありませんでした（HTTP 500）\r\n"
        "ページから財務指標を取得できなかった銘柄（1件）：\r\nSBX：ページに財務指標の項目が足りません\r\n"
        "以前のデータを残した銘柄（3件）：\r\nSBX\r\nSBY\r\nSBZ");
}

// Answers that give part of what a sound run got (a block with too few labels or without one, a stock the page
// does not show, a page cut inside a value, figures outside the currency range): each stock keeps what the page
// did not give, so vemo.fin stays byte for byte, and the message names the stocks.
TEST(IndicatorRun, PartAnswersKeepWhatTheyLack)
{
    const std::vector<std::string> codes { "AAPL", "IBM", "ZZZ" };
    const auto without = [](Rows rows, const std::string& label) {
        std::erase_if(rows, [&](const auto& row) { return row.first == label; });
        return rows;
    };
    // The sound page with block k's rows changed by `change` (nothing: the stock is left out).
    const auto page = [&](const std::function<std::optional<Rows>(std::size_t k, Rows rows)>& change) {
        std::string text = "<html><body>\n";
        for (std::size_t k = 0; k < codes.size(); ++k)
            if (const std::optional<Rows> rows = change(k, fullrows(static_cast<int>(k))))
                text += indicatorblock(codes[k], *rows);
        return testing_support::eucjp(text + "</body></html>\n");
    };
    const auto huge = [](std::size_t, Rows rows) -> std::optional<Rows> {
        rows[0].second = "99999999999999999株";
        return rows;
    };
    // Cut by a connection that closed early inside the last block's value 12.5%.
    const std::string sound = page([](std::size_t, Rows rows) { return rows; });
    const std::string cut_at = testing_support::eucjp("株主資本利益率<td>12");
    const std::string cut = sound.substr(0, sound.rfind(cut_at) + cut_at.size());
    const struct Part {
        const char* name;
        std::string body;
        const char* text;
    } answers[] = {
        { "a block keeping one label",
            page([](std::size_t k, Rows rows) { return k == 1 ? Rows { rows.back() } : rows; }),
            "ページから財務指標を取得できなかった銘柄（1件）：\r\nIBM：ページに財務指標の項目が足りません\r\n"
            "以前のデータを残した銘柄（1件）：\r\nIBM" },
        { "a block without one label",
            page([&](std::size_t k, Rows rows) { return k == 1 ? without(rows, "1株配当") : rows; }),
            "ページに一部の項目がなかった銘柄（1件）：\r\nIBM：1株配当\r\n以前のデータを残した銘柄（1件）：\r\nIBM" },
        { "a page without one of the batch's stocks",
            page([](std::size_t k, Rows rows) { return k == 1 ? std::optional<Rows>() : rows; }),
            "ページから財務指標を取得できなかった銘柄（1件）：\r\nIBM：ページにありません\r\n"
            "以前のデータを残した銘柄（1件）：\r\nIBM" },
        { "a page cut inside a value", cut,
            "ページに一部の項目がなかった銘柄（1件）：\r\nZZZ：株主資本利益率、総資産利益率、決算年月、単元株数\r\n"
            "以前のデータを残した銘柄（1件）：\r\nZZZ" },
        { "a figure out of range", page([&](std::size_t k, Rows rows) { return k == 1 ? huge(k, rows) : rows; }),
            "以前のデータを残した銘柄（1件）：\r\nIBM\r\nvemo.finに入れなかった行（1件）：\r\n"
            "IBM：項目2（99999999999999999）が数値ではありません" },
        { "every figure out of range", page(huge),
            "財務指標を1件も取得できませんでした。vemo.finは変更していません。\r\nvemo.finに入れなかった行（3件）：\r\n"
            "AAPL：項目2（99999999999999999）が数値ではありません\r\n"
            "IBM：項目2（99999999999999999）が数値ではありません\r\n"
            "ZZZ：項目2（99999999999999999）が数値ではありません" },
    };
    for (const Part& a : answers) {
        SCOPED_TRACE(a.name);
        BuiltFixture f(codes);
        const std::string old = read_bytes(f.fin());
        const store::Database before = f.db;
        LocalHttpServer server;
        BuiltFixture::serve(server, codes, { 200, a.body });
        const company::IndicatorReport report = f.runfrom(server);
        EXPECT_EQ(server.requests().size(), 1u);
        EXPECT_TRUE(read_bytes(f.fin()) == old);
        EXPECT_TRUE(f.db.fin_table == before.fin_table);
        EXPECT_EQ(company::indicatorreporttext(report), a.text);
    }
}

TEST(IndicatorRun, NoSiteAsksNothing)
{
    RunFixture f;
    f.db = master({ "IBM" });
    company::IndicatorJob job = f.job();
    const company::IndicatorReport report = company::zaimurun(job);
    EXPECT_NE(report.site_missing.find("indicator_site"), std::string::npos);
    EXPECT_EQ(company::indicatorreporttext(report), report.site_missing);
    EXPECT_FALSE(fs::exists(f.fin()));

    const fs::path ini = f.dir.path() / "vemo.ini";
    testing_support::adddownloadsettings(ini, { { "indicator_site", "http://127.0.0.1:9/" } });
    EXPECT_EQ(company::indicatorsite(ini).site, "http://127.0.0.1:9");
}

// After the rebuild the chart, second and working slots show the new values; old work files are gone.
TEST(IndicatorRun, TheSlotsShowTheRebuiltValues)
{
    const std::vector<std::string> codes { "AAPL", "IBM", "ZZZ" };
    LocalHttpServer server;
    server.serve(request("AAPL,IBM,ZZZ"), { 200, servedpage({ "AAPL", "IBM" }, 4) });
    RunFixture f;
    f.db = master(codes);
    f.site.site = server.url("");
    for (const char* name : { "zaimudata.txt", "zaimudatax.txt" })
        testing_support::write_bytes(f.dir.path() / "prog" / "yahoo" / name, "old");
    f.db.cur_slot.index = 3; // IBM
    f.db.second_slot.index = 4; // ZZZ: no entry
    f.db.second_slot.fin[0] = Currency(9);
    f.db.work_slot.index = 0; // nothing
    f.db.work_slot.fin[0] = Currency(8);
    company::IndicatorJob job = f.job();
    const company::IndicatorReport report = company::zaimurun(job);
    ASSERT_TRUE(report.rebuilt);
    EXPECT_EQ(report.entries, 2);
    EXPECT_EQ(f.db.cur_slot.fin[0], Currency(5000));
    EXPECT_EQ(f.db.cur_slot.fin[7], Currency(12));
    EXPECT_EQ(f.db.cur_slot.fin[8], Currency(100));
    EXPECT_EQ(f.db.second_slot.fin[0], Currency(0));
    EXPECT_EQ(f.db.second_slot.fin[7], Currency(3));
    EXPECT_EQ(f.db.second_slot.fin[8], Currency(1000));
    EXPECT_EQ(f.db.work_slot.fin[0], Currency(8));
    for (const char* name : { "zaimudata.txt", "zaimudatax.txt", "ZaimuHtm.txt" })
        EXPECT_FALSE(fs::exists(f.dir.path() / "prog" / "yahoo" / name)) << name;
    EXPECT_EQ(read_bytes(f.fin()).size(), 3 * store::kFinRecordLength);
}

} // namespace indicators_test

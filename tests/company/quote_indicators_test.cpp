// The download window's quote-and-indicator lines read from a Japanese quote page (served from 127.0.0.1 as
// EUC-JP, or written as the page fetch leaves it), and vemo.fin rebuilt from the indicator lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "company/indicators.h"
#include "company/quote_indicators.h"
#include "platform/currency.h"
#include "platform/file_error.h"
#include "platform/file_transaction.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/company_files.h"
#include "store/file_records.h"
#include "store/text_helpers.h"
#include "support/eucjp_text.h"
#include "support/fixed_clock.h"
#include "support/local_http_server.h"
#include "support/process_usage.h"
#include "support/temp_dir.h"
#include "update/quote_loops.h"

namespace quote_indicators_test {

namespace fs = std::filesystem;
using platform::Currency;
using testing_support::read_bytes;

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

// The price rows of a stock: the trade time and last price after 取引値, then volume, open, high and low.
struct Prices {
    std::string time = "10:30";
    std::string last = "11.5";
    std::string volume = "1,234,500";
    std::string open = "10";
    std::string high = "12";
    std::string low = "9.5";
};

Rows pricerows(const Prices& p)
{
    return { { "出来高", p.volume }, { "始値", p.open }, { "高値", p.high }, { "安値", p.low } };
}

// The nine indicator rows; `n` tells the stocks apart (the shares are n × 1000).
Rows indicatorrows(int n)
{
    return { { "発行済株式数", std::to_string(n) + ",000株" }, { "1株配当", "1.5" }, { "1株利益", "-2" },
        { "1株株主資本", "300" }, { "株主資本比率", "45.25%" }, { "株主資本利益率", "12.5%" },
        { "総資産利益率", "---" }, { "決算年月", "2004年9" }, { "単元株数", "100株" } };
}

std::string indicatorline(const std::string& code, int n)
{
    return code + "," + std::to_string(n) + "000,1.5,-2,300,45.25,12.5,0,9,100";
}

// One stock's block of the page (UTF-8): the head naming its page code, the trade row (unless `trade` is empty),
// then a line per label and value.
std::string block(
    const std::string& page_code, const std::optional<std::pair<std::string, std::string>>& trade, const Rows& rows)
{
    std::string text = "<tr><td><b>社名(NYSE:" + page_code + ")</b></td></tr>\n";
    if (trade)
        text += "<tr><td>取引値<td>" + trade->first + "<td>" + trade->second + "</td></tr>\n";
    for (const auto& [label, value] : rows)
        text += "<tr><td>" + label + "<td>" + value + "</td></tr>\n";
    return text;
}

std::string stockblock(const std::string& page_code, const Prices& p, int n)
{
    Rows rows = pricerows(p);
    for (auto& row : indicatorrows(n))
        rows.push_back(row);
    return block(page_code, std::pair { p.time, p.last }, rows);
}

struct QuoteFolder {
    testing_support::TempDir dir;
    store::StoreOptions options;
    update::DownloadState state;

    QuoteFolder()
    {
        options.system_dir = dir.path() / "sys";
        options.program_dir = dir.path() / "prog";
        fs::create_directories(options.system_dir);
        fs::create_directories(options.program_dir / "yahoo");
        for (auto* a : { &state.kabugetcode, &state.kabugetmarket, &state.kabugetname, &state.kabugetindustry,
                 &state.kabugetsymbol })
            a->push_back("");
    }
    void add(const std::string& code, const std::string& industry = "10")
    {
        state.kabugetcode.push_back(code);
        state.kabugetmarket.push_back("1");
        state.kabugetname.push_back("\"" + code + " CO\"");
        state.kabugetindustry.push_back(industry);
        state.kabugetsymbol.push_back(code);
        ++state.kabugetcount;
    }
    fs::path yahoo(const std::string& name) const { return options.program_dir / "yahoo" / name; }
    // The page as the page fetch leaves it: Shift_JIS.
    void page(const std::string& utf8) const
    {
        platform::write_file_atomically(yahoo("yahoodata.txt"), platform::utf8_to_cp932(utf8));
    }
    std::vector<std::string> lines(const std::string& name) const
    {
        return platform::read_text_lines(yahoo(name)).value_or(std::vector<std::string> {});
    }
};

} // namespace

// The page fetched from the Japanese quote site as EUC-JP, then read: two stocks of one batch, the second searched
// from the line of the first one's 単元株数, so that an older block of the second stock above is not taken.
TEST(QuoteData, TwoStocksOfOneBatchFromTheServedPage)
{
    QuoteFolder f;
    f.add("AA");
    f.add("BB", "20");
    Prices old_bb;
    old_bb.last = "99";
    old_bb.high = "99";
    const std::string page = "<html><body><table>\n" + stockblock("BB", old_bb, 7) + stockblock("AA", {}, 1)
        + stockblock("BB", {}, 2) + "</table></body></html>\n";
    testing_support::LocalHttpServer server;
    server.serve("/jp/q?s=AA&d=t", { 200, testing_support::eucjp(page) });
    platform::CurlHttp http;
    update::QuoteSites sites;
    sites.japanese_quote = server.url("/jp");
    sites.options = platform::HttpOptions { 5, 1024 * 1024 };
    store::Database db;
    testing_support::FixedClock clock;
    update::QuoteJob job { http, sites, f.options.program_dir, db, f.options, clock, {}, {} };
    update::kabugetquotepage(job, f.state, "AA", 1, 2);

    platform::write_text_lines(f.yahoo("YahooHtm.txt"), { "20050202" });
    f.state.quotelinecount = 4;
    const company::QuoteDataReport report = company::kabugetquotedata(f.state, 0, f.options, 1, 2);
    EXPECT_EQ(report.written, 2);
    EXPECT_FALSE(report.undone);
    EXPECT_EQ(f.lines("YahooHtm.txt"),
        (std::vector<std::string> {
            "20050202", "AA,1,\"AA CO\",10,12,9.5,11.5,1234.5,10", "BB,1,\"BB CO\",10,12,9.5,11.5,1234.5,20" }));
    EXPECT_EQ(f.lines("ZaimuHtm.txt"), (std::vector<std::string> { indicatorline("AA", 1), indicatorline("BB", 2) }));
    EXPECT_EQ(f.state.quotelinecount, 6);
    // The Save copies hold the files as they were before the call.
    EXPECT_EQ(f.lines("SaveYahooHtm.txt"), std::vector<std::string> { "20050202" });
    EXPECT_FALSE(fs::exists(f.yahoo("SaveZaimuHtm.txt")));

    // The search position carries over to the next call: BB is not found below it, the position goes back to
    // line 1, and the call after finds the block at the top.
    const int after_bb = f.state.kabugetlinepos;
    EXPECT_GT(after_bb, 1);
    company::QuoteDataReport again = company::kabugetquotedata(f.state, 0, f.options, 2, 2);
    EXPECT_EQ(again.not_found, std::vector<std::string> { "BB" });
    EXPECT_EQ(f.state.kabugetlinepos, 1);
    again = company::kabugetquotedata(f.state, 0, f.options, 2, 2);
    EXPECT_EQ(again.written, 1);
    EXPECT_EQ(f.lines("YahooHtm.txt").back(), "BB,1,\"BB CO\",10,99,9.5,99,1234.5,20");
    EXPECT_EQ(f.lines("SaveZaimuHtm.txt").size(), 2u);
}

// The price checks of one stock: what each page gives as its quote line, or no line.
TEST(QuoteData, PriceChecks)
{
    struct Case {
        const char* what;
        std::string code;
        Prices prices;
        bool index_entry;
        std::optional<std::string> line; // the quote line's prices and volume, or no line
    };
    const auto with = [](auto change) {
        Prices p;
        change(p);
        return p;
    };
    const Case cases[] = {
        { "every price", "AA", {}, false, "10,12,9.5,11.5,1234.5" },
        { "--- as volume with a trade time: zeros", "AA", with([](Prices& p) { p.volume = "---"; }), false,
            "0,0,0,0,0" },
        { "no trade time and volume 0: no line", "AA", with([](Prices& p) {
             p.time = "-";
             p.volume = "0";
         }),
            false, std::nullopt },
        { "no trade time, every value there", "AA", with([](Prices& p) { p.time = "前日"; }), false,
            "10,12,9.5,11.5,1234.5" },
        { "a date for a trade time", "AA", with([](Prices& p) {
             p.time = "2/2";
             p.volume = "0";
         }),
            false, "10,12,9.5,11.5,0" },
        { "--- as open and low: 0", "AA", with([](Prices& p) {
             p.open = "---";
             p.low = "---";
         }),
            false, "0,12,0,11.5,1234.5" },
        { "a word as open: no line", "AA", with([](Prices& p) { p.open = "N/A"; }), false, std::nullopt },
        { "a word as last price: no line", "AA", with([](Prices& p) { p.last = "N/A"; }), false, std::nullopt },
        { "a word as last price of an index entry: 0", "AA", with([](Prices& p) {
             p.last = "N/A";
             p.low = "0";
         }),
            true, "10,12,0,0,1234.5" },
        { "a word as volume: no line", "AA", with([](Prices& p) { p.volume = "多数"; }), false, std::nullopt },
        { "1001 (page code 998407) has volume 0", "1001", {}, false, "10,12,9.5,11.5,0" },
        { "a price with blanks and thousands", "AA", with([](Prices& p) { p.high = " 1,012 "; }), false,
            "10,1012,9.5,11.5,1234.5" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QuoteFolder f;
        f.add(c.code);
        f.page(stockblock(c.code == "1001" ? "998407" : c.code, c.prices, 3) + "<end>\n");
        const company::QuoteDataReport report
            = company::kabugetquotedata(f.state, c.index_entry ? 1 : 0, f.options, 1, 1);
        if (c.line) {
            EXPECT_EQ(f.lines("YahooHtm.txt"),
                std::vector<std::string> { c.code + ",1,\"" + c.code + " CO\"," + *c.line + ",10" });
            EXPECT_EQ(f.lines("ZaimuHtm.txt"), std::vector<std::string> { indicatorline(c.code, 3) });
            EXPECT_EQ(f.state.quotelinecount, 1);
        } else {
            EXPECT_EQ(report.bad, std::vector<std::string> { c.code });
            EXPECT_FALSE(fs::exists(f.yahoo("YahooHtm.txt")));
            EXPECT_FALSE(fs::exists(f.yahoo("ZaimuHtm.txt")));
            EXPECT_EQ(f.state.quotelinecount, 0);
        }
    }
}

// High 10 with last 11: the stock is written, then the call's lines are taken back and the count restored; the next
// call starts clear and keeps its lines.
TEST(QuoteData, AMismatchUndoesOnlyItsOwnCall)
{
    QuoteFolder f;
    f.add("AA");
    f.add("BB");
    Prices bad;
    bad.high = "10";
    bad.last = "11";
    f.page(stockblock("AA", {}, 1) + stockblock("BB", bad, 2) + "<end>\n");
    platform::write_text_lines(f.yahoo("YahooHtm.txt"), { "20050202", "OLD,1,\"OLD\",1,1,1,1,1" });
    platform::write_text_lines(f.yahoo("ZaimuHtm.txt"), { indicatorline("OLD", 9) });
    const std::string quotes_before = read_bytes(f.yahoo("YahooHtm.txt"));
    const std::string indicators_before = read_bytes(f.yahoo("ZaimuHtm.txt"));
    f.state.quotelinecount = 1;

    const company::QuoteDataReport undone = company::kabugetquotedata(f.state, 0, f.options, 1, 2);
    EXPECT_TRUE(undone.undone);
    EXPECT_TRUE(f.state.pricemismatch);
    EXPECT_EQ(undone.written, 0);
    EXPECT_EQ(f.state.quotelinecount, 1);
    EXPECT_EQ(read_bytes(f.yahoo("YahooHtm.txt")), quotes_before);
    EXPECT_EQ(read_bytes(f.yahoo("ZaimuHtm.txt")), indicators_before);
    EXPECT_EQ(read_bytes(f.yahoo("SaveYahooHtm.txt")), quotes_before);
    EXPECT_EQ(read_bytes(f.yahoo("SaveZaimuHtm.txt")), indicators_before);
    EXPECT_FALSE(fs::exists(f.options.system_dir / platform::kJournalName));

    f.state.kabugetlinepos = 1;
    const company::QuoteDataReport kept = company::kabugetquotedata(f.state, 0, f.options, 1, 1);
    EXPECT_FALSE(kept.undone);
    EXPECT_FALSE(f.state.pricemismatch);
    EXPECT_EQ(f.state.quotelinecount, 2);
    EXPECT_EQ(f.lines("YahooHtm.txt").back(), "AA,1,\"AA CO\",10,12,9.5,11.5,1234.5,10");
    EXPECT_EQ(f.lines("ZaimuHtm.txt").back(), indicatorline("AA", 1));
}

// Each stock starts from empty prices and the indicators' defaults: a label the second stock's block lacks gives
// its default (0; 3 for 決算年月; 1 for 単元株数) or, for a price, no line, never the first stock's value.
TEST(QuoteData, MissingLabelsNeverTakeThePreviousStocksValues)
{
    QuoteFolder f;
    f.add("AA");
    f.add("BB");
    f.add("CC");
    const Rows sparse_indicators { { "発行済株式数", "5,000株" }, { "決算年月", "未定" }, { "単元株数", "---" } };
    Rows bb_rows = pricerows({});
    bb_rows.insert(bb_rows.end(), sparse_indicators.begin(), sparse_indicators.end());
    // CC has no 始値 row.
    Rows cc_rows { { "出来高", "100" }, { "高値", "12" }, { "安値", "9" } };
    cc_rows.insert(cc_rows.end(), sparse_indicators.begin(), sparse_indicators.end());
    f.page(stockblock("AA", {}, 1) + block("BB", std::pair { std::string("10:30"), std::string("11") }, bb_rows)
        + block("CC", std::pair { std::string("10:30"), std::string("11") }, cc_rows) + "<end>\n");
    const company::QuoteDataReport report = company::kabugetquotedata(f.state, 0, f.options, 1, 3);
    EXPECT_EQ(report.bad, std::vector<std::string> { "CC" });
    EXPECT_EQ(
        f.lines("ZaimuHtm.txt"), (std::vector<std::string> { indicatorline("AA", 1), "BB,5000,0,0,0,0,0,0,3,1" }));
    EXPECT_EQ(f.lines("YahooHtm.txt").back(), "BB,1,\"BB CO\",10,12,9.5,11,1234.5,10");
}

// Positions outside the list are passed over, a stock the page lacks is named, a missing page gives nothing, and
// a page of CR line ends is read whole.
TEST(QuoteData, BatchLimitsAndAMissingPage)
{
    QuoteFolder f;
    f.add("AA");
    f.add("ZZ");
    f.page(stockblock("AA", {}, 1) + "<end>\n");
    company::QuoteDataReport report = company::kabugetquotedata(f.state, 0, f.options, -3, 9);
    EXPECT_EQ(report.written, 1);
    EXPECT_EQ(report.not_found, std::vector<std::string> { "ZZ" });
    EXPECT_EQ(f.state.kabugetlinepos, 1);

    fs::remove(f.yahoo("yahoodata.txt"));
    const std::string quotes = read_bytes(f.yahoo("YahooHtm.txt"));
    report = company::kabugetquotedata(f.state, 0, f.options, 1, 2);
    EXPECT_EQ(report.not_found, (std::vector<std::string> { "AA", "ZZ" }));
    EXPECT_EQ(read_bytes(f.yahoo("YahooHtm.txt")), quotes);

    // A page whose lines end in CR alone reads as one with LF.
    std::string cr_page = stockblock("AA", {}, 4) + "<end>\n";
    std::replace(cr_page.begin(), cr_page.end(), '\n', '\r');
    f.page(cr_page);
    report = company::kabugetquotedata(f.state, 0, f.options, 1, 1);
    EXPECT_EQ(report.written, 1);
    EXPECT_EQ(f.lines("ZaimuHtm.txt").back(), indicatorline("AA", 4));
    EXPECT_EQ(f.lines("YahooHtm.txt").back(), "AA,1,\"AA CO\",10,12,9.5,11.5,1234.5,10");
}

// A page of sixteen million line feeds is read as its first lines only: a block among them reads as on a page of
// its own without a view a line; one past the lines read is not found.
TEST(QuoteData, APageOfLineFeedsIsReadAsItsFirstLinesOnly)
{
    const std::string feeds(16000000, '\n');
    const std::string lead(static_cast<std::size_t>(company::kIndicatorPageLines) - 100, '\n');
    struct Case {
        const char* name;
        std::string page;
        int written;
    };
    const Case cases[] = {
        { "block within the first lines", lead + stockblock("AA", {}, 1) + "<end>\n" + feeds, 1 },
        { "block past them", feeds + stockblock("AA", {}, 1) + "<end>\n", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuoteFolder f;
        f.add("AA");
        f.page(c.page);
        const testing_support::PeakMemory memory;
        const auto start = std::chrono::steady_clock::now();
        const company::QuoteDataReport report = company::kabugetquotedata(f.state, 0, f.options, 1, 1);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        // The page read and its copy; a view a line would be a quarter of a gigabyte.
        EXPECT_LT(memory.risen_mb(), 60u);
        EXPECT_EQ(report.written, c.written);
        if (c.written == 1) {
            EXPECT_EQ(f.lines("ZaimuHtm.txt").back(), indicatorline("AA", 1));
            EXPECT_EQ(f.lines("YahooHtm.txt").back(), "AA,1,\"AA CO\",10,12,9.5,11.5,1234.5,10");
        } else {
            EXPECT_EQ(report.not_found, std::vector<std::string> { "AA" });
        }
    }
}

namespace {

std::vector<std::string> fincodes(const store::Database& db)
{
    std::vector<std::string> codes;
    for (int i = 1; i <= db.fin_header.count; ++i)
        codes.push_back(store::removeblanks(db.fin_table[static_cast<std::size_t>(i)].code));
    return codes;
}

} // namespace

// vemo.fin from the indicator lines: one entry per line kept (a line that is no indicator line is skipped and
// named), sorted by code, the file, the table and the chart slot agreeing.
TEST(FinBuild, EntriesAreTheLinesKept)
{
    QuoteFolder f;
    platform::write_text_lines(f.yahoo("ZaimuHtm.txt"),
        { indicatorline("MSFT", 4), "20050202", indicatorline("AA", 1), "IBM,1,2,x,4,5,6,7,8,9",
            indicatorline("BRK.B", 2) });
    store::Database db;
    db.cur_slot.index = 2;
    db.stock_count = 2;
    db.stock_table.resize(3);
    db.stock_table[2].code = "AA      ";
    const company::FinBuildReport report = company::kabugetfinbuild(db, f.options);
    EXPECT_TRUE(report.rebuilt);
    EXPECT_EQ(report.entries, 3);
    EXPECT_EQ(report.skipped.size(), 2u);
    EXPECT_EQ(fincodes(db), (std::vector<std::string> { "AA", "BRK.B", "MSFT" }));
    EXPECT_EQ(read_bytes(f.options.system_dir / store::kFinFileName).size(), 4 * store::kFinRecordLength);
    store::Database loaded;
    store::loadfinfile(loaded, f.options.system_dir);
    EXPECT_EQ(fincodes(loaded), fincodes(db));
    EXPECT_EQ(loaded.fin_table[3].shares_outstanding, Currency(4000));
    EXPECT_EQ(db.cur_slot.fin[0], Currency(1000));
    EXPECT_EQ(db.cur_slot.fin[7], Currency(9));
}

// A work file without a usable line, and a missing one, leave vemo.fin and the table as they were.
TEST(FinBuild, NothingToBuildLeavesTheFile)
{
    QuoteFolder f;
    platform::write_text_lines(f.yahoo("ZaimuHtm.txt"), { indicatorline("AA", 1) });
    store::Database db;
    ASSERT_TRUE(company::kabugetfinbuild(db, f.options).rebuilt);
    const std::string fin = read_bytes(f.options.system_dir / store::kFinFileName);

    for (const std::optional<std::vector<std::string>>& work :
        { std::optional<std::vector<std::string>> { { "20050202", "x,1" } },
            std::optional<std::vector<std::string>> {} }) {
        SCOPED_TRACE(work ? "no usable line" : "no work file");
        if (work)
            platform::write_text_lines(f.yahoo("ZaimuHtm.txt"), *work);
        else
            fs::remove(f.yahoo("ZaimuHtm.txt"));
        if (work) {
            const company::FinBuildReport report = company::kabugetfinbuild(db, f.options);
            EXPECT_FALSE(report.rebuilt);
            EXPECT_EQ(report.entries, 0);
        } else {
            EXPECT_THROW(company::kabugetfinbuild(db, f.options), platform::FileError);
        }
        EXPECT_EQ(read_bytes(f.options.system_dir / store::kFinFileName), fin);
        EXPECT_EQ(db.fin_header.count, 1);
        EXPECT_EQ(fincodes(db), std::vector<std::string> { "AA" });
        EXPECT_FALSE(fs::exists(f.options.system_dir / platform::kJournalName));
    }
}

} // namespace quote_indicators_test

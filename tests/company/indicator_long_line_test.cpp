// The indicator download over a page with a line of sixteen million ">" (an answer within the size cap): each stock's
// scan keeps the pieces a page line may have, the batch is read in bounded time and memory, and a stop asked for
// while the page is scanned ends the scan at the next stock. A page of sixteen million line feeds is read as its
// first thirty thousand lines.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "company/indicators.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/text.h"
#include "store/lookups.h"
#include "support/eucjp_text.h"
#include "support/local_http_server.h"
#include "support/process_usage.h"
#include "support/temp_dir.h"
#include "update/update_run.h"

namespace indicator_long_line_test {

namespace fs = std::filesystem;

namespace {

// A master of 50 stocks "SAA" onward, stored padded to 8.
std::vector<std::string> fiftycodes()
{
    std::vector<std::string> codes;
    for (int i = 0; i < company::kIndicatorBatch; ++i)
        codes.push_back(std::string("S") + static_cast<char>('A' + i / 26) + static_cast<char>('A' + i % 26));
    return codes;
}

store::Database master(const std::vector<std::string>& codes)
{
    store::Database db;
    db.stock_count = static_cast<int>(codes.size()) + 1;
    db.stock_table.resize(codes.size() + 2);
    for (std::size_t i = 0; i < codes.size(); ++i)
        db.stock_table[i + 2].code = codes[i] + std::string(8 - codes[i].size(), ' ');
    return db;
}

// Each stock's whole block (UTF-8), its shares outstanding its place in the list times 1000.
std::string stockblocks(const std::vector<std::string>& codes)
{
    std::string text;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        text += "<tr><td><b>Name(NYSE:" + codes[i] + ")</b></td></tr>\n<tr><td>発行済株式数<td>" + std::to_string(i + 1)
            + ",000株</td></tr>\n";
        // Every other label too: a block with fewer than half of them is not taken as the stock's.
        for (const char* row : { "1株配当<td>1.5", "1株利益<td>-2", "1株株主資本<td>300", "株主資本比率<td>45.25%",
                 "株主資本利益率<td>12.5%", "総資産利益率<td>---", "決算年月<td>2004年12月", "単元株数<td>100株" })
            text += std::string("<tr><td>") + row + "</td></tr>\n";
    }
    return text;
}

// The page (UTF-8): a line naming another code and then sixteen million ">", then each stock's whole block.
std::string longlinepage(const std::vector<std::string>& codes)
{
    return "<html><body>\n<b>Index(NYSE:QQ)</b>" + std::string(16000000, '>') + "\n" + stockblocks(codes)
        + "</body></html>\n";
}

// A job over the master of `codes` whose batch is all of them, for the page reader alone.
struct BatchRead {
    explicit BatchRead(const std::vector<std::string>& codes)
        : db(master(codes))
    {
        job.zaimupos = 2;
        job.zaimuspan = company::kIndicatorBatch - 1;
    }
    testing_support::TempDir dir;
    store::Database db;
    platform::CurlHttp http;
    company::IndicatorSite site;
    company::IndicatorJob job { db, dir.path() / "sys", dir.path() / "prog", http, site };
};

} // namespace

TEST(IndicatorLongLine, AFiftyStockBatchIsReadInBoundedTimeAndMemory)
{
    const std::vector<std::string> codes = fiftycodes();
    testing_support::LocalHttpServer server;
    std::string list;
    for (const std::string& code : codes)
        list += (list.empty() ? "" : ",") + code;
    server.serve("/q?s=" + list + "&d=t", { 200, testing_support::eucjp(longlinepage(codes)) });
    testing_support::TempDir dir;
    fs::create_directories(dir.path() / "sys");
    store::Database db = master(codes);
    platform::CurlHttp http;
    company::IndicatorSite site;
    site.site = server.url("");
    company::IndicatorJob job { db, dir.path() / "sys", dir.path() / "prog", http, site };
    const testing_support::PeakMemory memory;
    const auto start = std::chrono::steady_clock::now();
    const company::IndicatorReport report = company::zaimurun(job);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    // The page as served, fetched and converted; a piece a ">" would be sixteen million of them for every stock.
    EXPECT_LT(memory.risen_mb(), 200u);
    EXPECT_EQ(report.written, company::kIndicatorBatch);
    EXPECT_TRUE(report.rebuilt);
    std::string last = codes.back();
    const int at = store::findfinrecord(db, last);
    ASSERT_NE(at, store::kNoValue);
    EXPECT_EQ(db.fin_table[static_cast<std::size_t>(at)].shares_outstanding, platform::Currency(50000));
}

// The scan shows the batch before each stock and takes the stop there: nothing of the batch is written.
TEST(IndicatorLongLine, AStopDuringTheScanEndsItAtTheNextStock)
{
    const std::vector<std::string> codes = fiftycodes();
    const std::string page = platform::utf8_to_cp932(longlinepage(codes));
    BatchRead reader(codes);
    company::IndicatorJob& job = reader.job;
    int shown = 0;
    std::vector<std::string> batches;
    job.progress = [&](std::string_view batch, int) {
        batches.emplace_back(batch);
        return ++shown == 3;
    };
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(company::zaimuparse(job, page), update::RunStopped);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(shown, 3) << "a stock's scan after the stop";
    EXPECT_EQ(batches.front(), "SAA-SBX");
    EXPECT_EQ(job.accountcount, 0);
    EXPECT_FALSE(fs::exists(reader.dir.path() / "prog" / company::kIndicatorWorkFile));
}

// Sixteen million line feeds after the blocks cost neither a view a line nor a scan of them per stock; before the
// blocks they leave the blocks past the lines read, so that no stock is found.
TEST(IndicatorLongLine, APageOfLineFeedsIsReadAsItsFirstLinesOnly)
{
    const std::vector<std::string> codes = fiftycodes();
    const std::string feeds(16000000, '\n');
    const std::string blocks = platform::utf8_to_cp932(stockblocks(codes));
    struct Case {
        const char* name;
        std::string page;
        int written;
    };
    const Case cases[] = {
        { "feeds after the blocks", blocks + feeds, company::kIndicatorBatch },
        { "feeds before the blocks", feeds + blocks, 0 },
        { "blocks within the first lines", std::string(29000, '\n') + blocks + feeds, company::kIndicatorBatch },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BatchRead reader(codes);
        company::IndicatorJob& job = reader.job;
        const testing_support::PeakMemory memory;
        const auto start = std::chrono::steady_clock::now();
        const company::IndicatorPage read = company::zaimuparse(job, c.page);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        // A view a line would be a quarter of a gigabyte.
        EXPECT_LT(memory.risen_mb(), 40u);
        EXPECT_EQ(job.accountcount, c.written);
        EXPECT_EQ(read.absent.size(), static_cast<std::size_t>(company::kIndicatorBatch - c.written));
        EXPECT_TRUE(read.unread.empty());
    }
}

} // namespace indicator_long_line_test

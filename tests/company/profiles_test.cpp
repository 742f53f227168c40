// The profile page's facts and the trading-unit list rebuilt from the pages.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "company/profiles.h"
#include "platform/date.h"
#include "platform/files.h"
#include "platform/text.h"
#include "support/local_http_server.h"
#include "support/temp_dir.h"
#include "update/update_run.h"

namespace profiles_test {

namespace fs = std::filesystem;
using testing_support::LocalHttpServer;

TEST(ProfileScan, IndustriesAndMarkets)
{
    // The industry names map to spaced codes; a name not in the list, such as 宇宙産業 here, falls
    // back to 10, the same code as 水産・農林業.
    EXPECT_EQ(company::profileindustry("鉄鋼"), 120);
    EXPECT_EQ(company::profileindustry("水産・農林業"), 10);
    EXPECT_EQ(company::profileindustry("サービス業"), 330);
    EXPECT_EQ(company::profileindustry("宇宙産業"), 10);
    EXPECT_EQ(company::kProfileIndustries.size(), 33u);
    struct Case {
        const char* market;
        int listing;
        int code;
    };
    // Each market name is read together with the stock's current listing: 東証マザーズ keeps whichever
    // of 1 or 2 it is given, 東証1部 and 東証2部 give 1 and 2 whatever the listing, and an unknown or
    // empty market gives 3.
    const Case cases[] = {
        { "東証1部", 2, 1 },
        { "東証2部", 1, 2 },
        { "東証マザーズ", 2, 2 },
        { "東証マザーズ", 1, 1 },
        { "NASDAQ", 1, 3 },
        { "", 1, 3 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(company::profilemarket(c.market, c.listing), c.code) << c.market << " " << c.listing;
}

TEST(ProfileScan, MarkerValuesAndUnits)
{
    struct Case {
        const char* name;
        std::string line;
        bool found;
        std::string value;
        std::string unit;
    };
    // The marker counts only right after the first tag of the line; blanks before the value are
    // dropped but a trailing blank stays, so "1000株 " is no longer a plain count and its unit
    // reads "?". A count of shares gives the digits, 単元株制度なし gives "1", and anything else gives
    // "?".
    const Case cases[] = {
        { "a unit of shares", "<td>【単元株数】100株</td>", true, "100株", "100" },
        { "blanks collapsed", "<td>  【単元株数】 1000株 </td>", true, "1000株 ", "?" },
        { "no unit system", "<td>【単元株数】単元株制度なし</td>", true, "単元株制度なし", "1" },
        { "other text", "<td>【単元株数】未定</td>", true, "未定", "?" },
        { "doubled blanks", "<td>【単元株数】1 　 00株</td>", true, "1 　 00株", "?" },
        { "marker not at the start", "<td>株価【単元株数】100株</td>", false, "", "" },
        { "marker in the third part", "<tr><td>x</td>【単元株数】100株", false, "", "" },
        { "no tag", "【単元株数】100株", false, "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<company::ProfileValue> v = company::profilevalue(c.line, company::kUnitMarker);
        ASSERT_EQ(v.has_value(), c.found);
        if (v) {
            EXPECT_EQ(v->value, c.value);
            EXPECT_EQ(company::profileunit(*v), c.unit);
        }
    }
}

namespace {

// Worked trace of the row and column arithmetic: lead 0x88 and trail 0x9f give row (0x88-0x71)*2+1
// = 0x2f; the trail is above 0x7f, so col becomes 0x9e, which reaches 0x9e, so col becomes 0x21
// and row 0x30; the bytes written are 0xb0 0xa1.
std::string euc(std::string_view utf8)
{
    // The pages are written here as Shift_JIS and turned into EUC-JP the simple way: the two-byte characters used
    // in these fixtures are all kanji or symbols, which the converter reads back.
    std::string out;
    const std::string s = platform::utf8_to_cp932(utf8);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c1 = static_cast<unsigned char>(s[i]);
        // Only these lead-byte ranges start a two-byte character; every other byte, ASCII
        // included, is copied unchanged, so the tags keep their sizes.
        if ((c1 >= 0x81 && c1 <= 0x9f) || (c1 >= 0xe0 && c1 <= 0xef)) {
            const auto c2 = static_cast<unsigned char>(s[++i]);
            int row = (c1 <= 0x9f ? c1 - 0x71 : c1 - 0xb1) * 2 + 1;
            // Trail bytes above 0x7f drop by one, so that the trail range has no gap where 0x7f
            // would be.
            int col = c2 > 0x7f ? c2 - 1 : c2;
            // Each lead byte covers two rows: a trail from 0x9e up belongs to the even row after
            // it, and a lower trail to the odd row.
            if (col >= 0x9e) {
                col -= 0x7d;
                ++row;
            } else {
                col -= 0x1f;
            }
            out += static_cast<char>(row | 0x80);
            out += static_cast<char>(col | 0x80);
        } else {
            out += s[i];
        }
    }
    return out;
}

// Records run from index 2 to 5, and index 1 is left empty. Stock 1001 has no name. The blank in
// "一〇一 商事" shows that the lists keep only the part of a name before the first blank.
store::Database master()
{
    store::Database db;
    db.stock_count = 5;
    db.stock_table.resize(6);
    db.stock_table[2].code = "1001    ";
    db.stock_table[3].code = "101     ";
    db.stock_table[3].name = "一〇一 商事";
    db.stock_table[4].code = "102     ";
    db.stock_table[4].name = "二";
    db.stock_table[5].code = "103     ";
    db.stock_table[5].name = "三";
    return db;
}

} // namespace

// Every line is scanned whatever its line ends; 1001 is never asked for; a page without the marker writes nothing.
TEST(UnitList, RebuiltFromThePages)
{
    LocalHttpServer server;
    // The pages use CR LF, LF alone, and no marker at all, to show that every line is scanned
    // whatever its line ends and that a page without the marker adds no line.
    server.serve("/biz/fundamental/101.html", { 200, euc("<html>\r\n<td>【単元株数】100株</td>\r\n</html>\r\n") });
    server.serve("/biz/fundamental/102.html", { 200, euc("<td>【単元株数】単元株制度なし</td>\n<td>x</td>\n") });
    server.serve("/biz/fundamental/103.html", { 200, euc("<td>会社</td>\r\n") });
    testing_support::TempDir dir;
    testing_support::write_bytes(dir.path() / "売買単位.txt", "old\r\n");
    platform::CurlHttp http;
    company::ProfileJob job { http, server.url("") };
    std::vector<float> progress;
    job.progress = [&](std::string_view, float percent) { progress.push_back(percent); };

    const company::UnitListReport r = company::unitlistmake(master(), dir.path(), job);

    EXPECT_TRUE(r.written);
    EXPECT_EQ(server.requests(),
        (std::vector<std::string> {
            "/biz/fundamental/101.html", "/biz/fundamental/102.html", "/biz/fundamental/103.html" }));
    EXPECT_EQ(testing_support::read_bytes(dir.path() / "売買単位.txt"),
        platform::utf8_to_cp932("101,一〇一,100\r\n102,二,1\r\n"));
    // Four progress calls are expected for these three pages, and the last one reports 100.
    ASSERT_EQ(progress.size(), 4u);
    EXPECT_FLOAT_EQ(progress.back(), 100.0f);
    EXPECT_EQ(company::unitlistreporttext(r), "");
}

// A host that refuses, a stop and a missing site leave the list byte for byte; each says one thing.
TEST(UnitList, FailuresLeaveTheListAsItWas)
{
    // Twelve stocks with codes 202 to 213, none padded with blanks.
    store::Database db;
    db.stock_count = 13;
    db.stock_table.resize(14);
    for (int i = 2; i <= 13; ++i)
        db.stock_table[static_cast<std::size_t>(i)].code = std::to_string(200 + i);
    std::string refused;
    {
        // The server is destroyed once its address is taken, so every request to that address is
        // refused.
        LocalHttpServer gone;
        refused = gone.url("");
    }
    testing_support::TempDir dir;
    const std::string old = "old\r\n";
    testing_support::write_bytes(dir.path() / "売買単位.txt", old);
    platform::CurlHttp http;
    {
        company::ProfileJob job { http, refused };
        const company::UnitListReport r = company::unitlistmake(db, dir.path(), job);
        EXPECT_TRUE(r.host_down);
        // Ten failures are expected out of the twelve stocks before the run gives up on the host.
        EXPECT_EQ(r.failed.size(), 10u);
        EXPECT_NE(company::unitlistreporttext(r), "");
    }
    {
        LocalHttpServer server;
        company::ProfileJob job { http, server.url("") };
        int calls = 0;
        // The second yield throws RunStopped, which stops the run in the middle of the list.
        job.yield = [&] {
            if (++calls == 2)
                throw update::RunStopped {};
        };
        const company::UnitListReport r = company::unitlistmake(db, dir.path(), job);
        EXPECT_TRUE(r.stopped);
    }
    {
        // An empty site address fails before any request, and the report names the
        // company_profile_site setting.
        company::ProfileJob job { http, "" };
        const company::UnitListReport r = company::unitlistmake(db, dir.path(), job);
        EXPECT_TRUE(r.site_missing);
        EXPECT_NE(company::unitlistreporttext(r).find("company_profile_site"), std::string::npos);
    }
    EXPECT_EQ(testing_support::read_bytes(dir.path() / "売買単位.txt"), old);
}

// Rewritten from memory from record 2 on, only when the table holds a unit; an empty table leaves the file.
TEST(UnitList, FromTheTableInMemory)
{
    store::Database db = master();
    testing_support::TempDir dir;
    const std::string old = platform::utf8_to_cp932("101,一〇一,100\r\n");
    testing_support::write_bytes(dir.path() / "売買単位.txt", old);
    // With unit_count still 0 the table holds no unit, so the file is left as it was and the call
    // returns false.
    EXPECT_FALSE(company::unitlistfromtable(db, dir.path()));
    EXPECT_EQ(testing_support::read_bytes(dir.path() / "売買単位.txt"), old);

    // unit_table is counted from index 1. Stocks without an entry are written with "?", and 1001,
    // which has no name, with an empty name field.
    db.unit_count = 2;
    db.unit_table.resize(3);
    db.unit_table[1] = { "101     ", 100 };
    db.unit_table[2] = { "103     ", 1000 };
    EXPECT_TRUE(company::unitlistfromtable(db, dir.path()));
    EXPECT_EQ(testing_support::read_bytes(dir.path() / "売買単位.txt"),
        platform::utf8_to_cp932("1001,,?\r\n101,一〇一,100\r\n102,二,?\r\n103,三,1000\r\n"));
}

// The user-maintenance window's 銘柄情報: names from the master (a page's name line is not read), pages kept in
// memory, every line of a CR LF page scanned, 1001 written from the master, a deleted stock fetched but not written.
TEST(ProfileList, RebuiltFromThePagesInMemory)
{
    LocalHttpServer server;
    server.serve("/biz/fundamental/101.html",
        { 200,
            euc("<html>\r\n<td><b>一〇一商事(株)(0101)</b>\r\n<td>【業種分類】鉄鋼</td>\r\n<td>【市場名】東証2部"
                "</td>\r\n</html>\r\n") });
    server.serve("/biz/fundamental/102.html", { 200, euc("<td>【業種分類】機械</td>\r\n") });
    server.serve(
        "/biz/fundamental/103.html", { 200, euc("<td>【市場名】東証マザーズ</td>\n<td>【業種分類】化学</td>\n") });
    // Each stock gets its own master values: 102 is set to market 2, the others to 1, and every
    // industry is 10 times the record number. Fields that no page supplies, such as 1001's 20,
    // come through from these.
    store::Database db = master();
    for (int i = 2; i <= 5; ++i) {
        store::StockRec& s = db.stock_table[static_cast<std::size_t>(i)];
        s.market = i == 4 ? 2 : 1;
        s.industry = 10 * i;
        s.kind = 1;
        s.rank = i;
    }
    db.index_count = 4;
    // Name order: 103, 1001, 102, 101.
    db.index_table = { {}, { "三 社", "ｱ", "103     ", 5 }, { "指数", "ｲ", "1001    ", 2 },
        { "二 社", "ｳ", "102     ", 4 }, { "一〇一 商事", "ｴ ｼｮｳｼﾞ", "101     ", 3 } };
    db.deleted_header.count = 1;
    db.deleted_table.resize(2);
    db.deleted_table[1].code = "102     ";
    const auto order = db.index_table;
    testing_support::TempDir dir;
    platform::CurlHttp http;
    company::ProfileJob job { http, server.url("") };
    bool page_file_seen = false;
    // The progress callback checks, on each call, that the pages are never written to a
    // fundamental.txt file while the run goes on.
    job.progress = [&](std::string_view, float) { page_file_seen |= fs::exists(dir.path() / "fundamental.txt"); };

    const company::ProfileListReport r = company::profilelistrun(db, dir.path(), platform::makedate(2026, 12, 15), job);

    ASSERT_TRUE(r.written) << r.error;
    // The rows follow the stock table (1001, 101, 103), not the name order. 101 becomes market 2
    // from 東証2部 with industry 120 from 鉄鋼; 103 keeps market 1 from マザーズ with listing 1, with
    // industry 70 from 化学. 102, the deleted stock, has no row. Names and kana are cut at the first
    // blank.
    EXPECT_EQ(testing_support::read_bytes(dir.path() / "銘柄情報.txt"),
        platform::utf8_to_cp932("20261215\r\n1001,1,\"\",\"指数\",\"ｲ\",20,1,2\r\n"
                                "101,2,\"一〇一\",\"一〇一\",\"ｴ\",120,1,3\r\n103,1,\"三\",\"三\",\"ｱ\",70,1,5\r\n"));
    EXPECT_EQ(server.requests(),
        (std::vector<std::string> {
            "/biz/fundamental/101.html", "/biz/fundamental/102.html", "/biz/fundamental/103.html" }));
    EXPECT_FALSE(page_file_seen);
    EXPECT_FALSE(fs::exists(dir.path() / "fundamental.txt"));
    // The run must leave the name index in the order it had before.
    ASSERT_EQ(db.index_table.size(), order.size());
    for (std::size_t i = 1; i < order.size(); ++i)
        EXPECT_EQ(db.index_table[i].code, order[i].code);
    EXPECT_EQ(company::profilereporttext(r, company::kProfileListName), "");
}

// A page past the working limits gives no unit line and is named once; the pages after it are read.
TEST(UnitList, PagePastTheLimitsIsNotRead)
{
    // The first page grows until it is just over 30000 bytes, and its marker line comes first, so
    // any line it yields would prove the size limit failed.
    std::string large = "<td>【単元株数】100株</td>\r\n";
    while (large.size() <= 30000)
        large += "<tr><td>" + std::string(80, 'x') + "</td></tr>\r\n";
    LocalHttpServer server;
    server.serve("/biz/fundamental/101.html", { 200, euc(large) });
    std::string lines;
    // 1001 lines after the marker make 1002 lines in all, past the line limit, while the page
    // stays small in bytes.
    for (int i = 0; i < 1001; ++i)
        lines += "<td>x</td>\n";
    server.serve("/biz/fundamental/102.html", { 200, euc("<td>【単元株数】100株</td>\n" + lines) });
    server.serve("/biz/fundamental/103.html", { 200, euc("<td>【単元株数】1000株</td>\r\n") });
    testing_support::TempDir dir;
    platform::CurlHttp http;
    company::ProfileJob job { http, server.url("") };

    const company::UnitListReport r = company::unitlistmake(master(), dir.path(), job);

    ASSERT_TRUE(r.written);
    EXPECT_EQ(testing_support::read_bytes(dir.path() / "売買単位.txt"), platform::utf8_to_cp932("103,三,1000\r\n"));
    // Only 101 and 102 are expected as unreadable; 103, the page after them, is still read and
    // gives the single line that is written.
    EXPECT_EQ(r.unreadable, (std::vector<std::string> { "101", "102" }));
    const std::string said = company::unitlistreporttext(r);
    EXPECT_NE(said.find("101"), std::string::npos);
    EXPECT_NE(said.find("102"), std::string::npos);
}

} // namespace profiles_test

// The profile page's facts and the trading-unit list rebuilt from the pages.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "company/profiles.h"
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

std::string euc(std::string_view utf8)
{
    // The pages are written here as Shift_JIS and turned into EUC-JP the simple way: the two-byte characters used
    // in these fixtures are all kanji or symbols, which the converter reads back.
    std::string out;
    const std::string s = platform::utf8_to_cp932(utf8);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c1 = static_cast<unsigned char>(s[i]);
        if ((c1 >= 0x81 && c1 <= 0x9f) || (c1 >= 0xe0 && c1 <= 0xef)) {
            const auto c2 = static_cast<unsigned char>(s[++i]);
            int row = (c1 <= 0x9f ? c1 - 0x71 : c1 - 0xb1) * 2 + 1;
            int col = c2 > 0x7f ? c2 - 1 : c2;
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
    ASSERT_EQ(progress.size(), 4u);
    EXPECT_FLOAT_EQ(progress.back(), 100.0f);
    EXPECT_EQ(company::unitlistreporttext(r), "");
}

// A host that refuses, a stop and a missing site leave the list byte for byte; each says one thing.
TEST(UnitList, FailuresLeaveTheListAsItWas)
{
    store::Database db;
    db.stock_count = 13;
    db.stock_table.resize(14);
    for (int i = 2; i <= 13; ++i)
        db.stock_table[static_cast<std::size_t>(i)].code = std::to_string(200 + i);
    std::string refused;
    {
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
        EXPECT_EQ(r.failed.size(), 10u);
        EXPECT_NE(company::unitlistreporttext(r), "");
    }
    {
        LocalHttpServer server;
        company::ProfileJob job { http, server.url("") };
        int calls = 0;
        job.yield = [&] {
            if (++calls == 2)
                throw update::RunStopped {};
        };
        const company::UnitListReport r = company::unitlistmake(db, dir.path(), job);
        EXPECT_TRUE(r.stopped);
    }
    {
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
    EXPECT_FALSE(company::unitlistfromtable(db, dir.path()));
    EXPECT_EQ(testing_support::read_bytes(dir.path() / "売買単位.txt"), old);

    db.unit_count = 2;
    db.unit_table.resize(3);
    db.unit_table[1] = { "101     ", 100 };
    db.unit_table[2] = { "103     ", 1000 };
    EXPECT_TRUE(company::unitlistfromtable(db, dir.path()));
    EXPECT_EQ(testing_support::read_bytes(dir.path() / "売買単位.txt"),
        platform::utf8_to_cp932("1001,,?\r\n101,一〇一,100\r\n102,二,?\r\n103,三,1000\r\n"));
}

} // namespace profiles_test

// The download window's profile procedures: the page facts (company name, industry, market), 銘柄情報.txt rebuilt
// from pages served on 127.0.0.1, and one code's market and industry for a new listing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/date.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/layouts.h"
#include "store/sorts.h"
#include "store/text_helpers.h"
#include "support/eucjp_text.h"
#include "support/local_http_server.h"
#include "support/temp_dir.h"
#include "update/profile_download.h"
#include "update/update_run.h"

namespace profile_download_test {

namespace fs = std::filesystem;
using testing_support::eucjp;
using testing_support::LocalHttpServer;
using testing_support::read_bytes;
using testing_support::write_bytes;

// The company-name line: the code in the third ">" piece, nine characters from its end.
std::string nameline(const std::string& piece) { return "<td><b>" + piece + "</b></td>"; }

TEST(ProfileFacts, NameIndustryAndMarketLines)
{
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        const char* code;
        bool readable;
        std::optional<std::string> name;
        std::optional<int> industry;
        std::optional<std::string> market;
    };
    // The industry number comes from the 【業種分類】 line: 輸送用機器 gives 170, 鉄鋼 120, and a text not
    // matched, such as 不明 or one with a trailing blank, gives 10; a leading blank is passed over.
    // The name is read only when the given code is the four-character code in the name line; when
    // both (株) are there only the leading one goes, blanks are removed, and 20 characters are cut
    // to 16.
    const Case cases[] = {
        { "a four-character code with all three lines",
            { nameline("トヨタ自動車(7203)"), "<td>【業種分類】輸送用機器</td>", "<td>【市場名】東証1部</td>" }, "7203",
            true, "トヨタ自動車", 170, "東証1部" },
        { "a leading (株) dropped, blanks removed", { nameline("(株) アルファ 商事(ABCD)") }, "ABCD", true,
            "アルファ商事", {}, {} },
        { "a trailing (株) dropped", { nameline("ソニー(株)(6758)") }, "6758", true, "ソニー", {}, {} },
        { "only the leading (株) when both", { nameline("(株)ソニー(株)(6758)") }, "6758", true, "ソニー(株)", {}, {} },
        { "a name of 20 characters cut to 16", { nameline("アイウエオカキクケコサシスセソタチツテト(2914)") }, "2914",
            true, "アイウエオカキクケコサシスセソタ", {}, {} },
        { "another code's name line", { nameline("トヨタ自動車(7203)") }, "7267", true, {}, {}, {} },
        { "a code of five characters reads no name", { nameline("アルファ(ABCDE)") }, "ABCDE", true, {}, {}, {} },
        { "no code given reads no name", { nameline("トヨタ自動車(7203)") }, "", true, {}, {}, {} },
        { "a name piece too short to hold a name", { nameline("7203)"), "<td>【業種分類】鉄鋼</td>" }, "7203", false,
            {}, {}, {} },
        { "a leading blank still matches", { "<td>【業種分類】 鉄鋼</td>" }, "", true, {}, 120, {} },
        { "a trailing blank matches nothing", { "<td>【業種分類】鉄鋼 </td>" }, "", true, {}, 10, {} },
        { "an unknown industry", { "<td>【業種分類】不明</td>" }, "", true, {}, 10, {} },
        { "the later of two industry lines", { "<td>【業種分類】化学</td>", "<td>【業種分類】鉄鋼</td>" }, "", true, {},
            120, {} },
        { "the later of two market lines", { "<td>【市場名】東証1部</td>", "<td>【市場名】大証1部</td>" }, "", true, {},
            {}, "大証1部" },
        { "no lines", {}, "7203", true, {}, {}, {} },
        { "a line of 1001 pieces", { std::string(1000, '>'), "<td>【業種分類】鉄鋼</td>" }, "", false, {}, {}, {} },
        { "a line of 1000 pieces", { std::string(999, '>'), "<td>【業種分類】鉄鋼</td>" }, "", true, {}, 120, {} },
    };
    // An unreadable case reports no facts at all, not even an industry its lines hold. A string of
    // 1000 '>' splits into 1001 pieces, one past the limit; 999 give 1000 pieces and are still
    // read.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const update::ProfileFacts f = update::profilefacts(c.lines, c.code);
        EXPECT_EQ(f.readable, c.readable);
        EXPECT_EQ(f.name, c.name);
        EXPECT_EQ(f.industry, c.industry);
        EXPECT_EQ(f.market, c.market);
    }
    // The count of lines has its own limit: 1001 lines are not readable, 1000 are.
    EXPECT_FALSE(update::profilefacts(std::vector<std::string>(1001, "<td>x</td>"), "").readable);
    EXPECT_TRUE(update::profilefacts(std::vector<std::string>(1000, "<td>x</td>"), "").readable);
}

namespace {

// One master stock: the code, name, market, industry, kind and rank of its stock record, then the
// company name and reading of its index entry.
struct Stock {
    const char* code;
    const char* name;
    int market;
    int industry;
    int kind;
    int rank;
    const char* company;
    const char* reading;
};

// A master of ten stocks after its header, and its index in name order (not code order).
store::Database master()
{
    const Stock stocks[] = {
        { "1001", "ダウ 平均", 1, 500, 1, 0, "ダウ工業株30種 平均", "ﾀﾞｳ" },
        { "2914", "日本たばこ 産業", 2, 40, 2, 3, "日本たばこ産業 株式会社", "ﾆﾎﾝﾀﾊﾞｺ" },
        { "3382", "セブン 銀行", 2, 220, 1, 1, "セブン銀行", "ｾﾌﾞﾝ" },
        { "4063", "信越化学", 1, 70, 1, 2, "信越化学工業", "ｼﾝｴﾂ" },
        { "6501", "日立", 1, 160, 1, 4, "日立製作所", "ﾋﾀﾁ" },
        { "6758", "ソニー", 1, 160, 3, 5, "ソニー", "ｿﾆｰ" },
        { "7203", "トヨタ", 2, 160, 1, 6, "トヨタ自動車", "ﾄﾖﾀ ｼﾞﾄﾞｳｼｬ" },
        { "8058", "三菱商事", 1, 200, 1, 7, "三菱商事", "ﾐﾂﾋﾞｼ" },
        { "9999", "不通", 3, 330, 4, 8, "不通", "ﾌﾂｳ" },
        { "ABCD", "Alpha Corp", 1, 500, 1, 9, "Alpha Corporation", "ｱﾙﾌｧ" },
    };
    store::Database db;
    // Slots are counted from 1: the ten stocks fill stock slots 2 through 11, so stock_count holds
    // 11, the last filled slot, while the index holds ten entries in slots 1 through 10.
    db.stock_table.resize(std::size(stocks) + 2);
    db.stock_count = static_cast<int>(std::size(stocks)) + 1;
    db.index_table.resize(std::size(stocks) + 1);
    db.index_count = static_cast<int>(std::size(stocks));
    for (std::size_t i = 0; i < std::size(stocks); ++i) {
        const Stock& s = stocks[i];
        store::StockRec& r = db.stock_table[i + 2];
        r.code = store::padcode(s.code);
        r.name = s.name;
        r.market = s.market;
        r.industry = s.industry;
        r.kind = s.kind;
        r.rank = s.rank;
        // Each index entry carries its company, reading, padded code and the slot of its stock
        // record, i + 2, which keeps the link once the index is sorted.
        db.index_table[i + 1] = { s.company, s.reading, r.code, static_cast<int>(i) + 2 };
    }
    store::sortindexbyname(db);
    // One deleted entry, in slot 1, marks 8058 as deleted.
    db.deleted_header.count = 1;
    db.deleted_table.resize(2);
    db.deleted_table[1].code = store::padcode("8058");
    return db;
}

// Codes of index slots 1 through index_count in stored order; compared before and after a run to
// show the run leaves the index order as it was.
std::vector<std::string> indexcodes(const store::Database& db)
{
    std::vector<std::string> codes;
    for (int i = 1; i <= db.index_count; ++i)
        codes.push_back(db.index_table[static_cast<std::size_t>(i)].code);
    return codes;
}

std::string pagepath(const std::string& code) { return "/biz/fundamental/" + code + ".html"; }

// A page as the site sends it: EUC-JP, CR LF lines.
std::string page(const std::vector<std::string>& lines)
{
    // Each line ends in CR LF, and the whole page, wrapper included, is converted to EUC-JP.
    std::string text = "<html><body><table>\r\n";
    for (const std::string& line : lines)
        text += line + "\r\n";
    return eucjp(text + "</table></body></html>\r\n");
}

// The run's date; the written list begins with it as eight digits, year, month, day.
const double kToday = platform::makedate(2026, 12, 15);

} // namespace

// Every stock of the index in code order: the page's name, market and industry over the master's; 1001 never asked
// for, a deleted stock asked for but not written; a failed fetch, a page too large to read, a name piece too short
// and an empty page keep the master's values; the page file holds the page in hand and is gone at the end.
TEST(ProfileListAll, BuiltFromThePages)
{
    LocalHttpServer server;
    // 2914: a name of 20 characters, cut to 16, and a market line but no industry line, so its
    // industry stays the master's 40.
    server.serve(pagepath("2914"),
        { 200,
            page({ nameline("アイウエオ カキクケコサシスセソタチツテト(2914)"), "<td>【市場名】東証マザーズ</td>" }) });
    // 3382's name piece is too short, so the page is unreadable and all of 3382's master values
    // stay; this page is also what the page file holds when 4063's progress call comes.
    const std::string short_piece = page({ nameline("3382)"), "<td>【業種分類】食料品</td>" });
    server.serve(pagepath("3382"), { 200, short_piece });
    // 4063 answers with an empty page: its master values are kept, yet it is not reported as
    // unreadable.
    server.serve(pagepath("4063"), { 200, "" });
    // Rows of 95 bytes are added until the page is just past kProfilePageBytes, so 6501 is
    // unreadable and keeps industry 160 though its first line names 鉄鋼.
    std::string large = "<td>【業種分類】鉄鋼</td>\r\n";
    while (large.size() <= update::kProfilePageBytes)
        large += "<tr><td class=\"filler\">" + std::string(60, 'x') + "</td></tr>\r\n";
    server.serve(pagepath("6501"), { 200, eucjp(large) });
    // 6758: both (株) are there, so ソニー(株) is written; the blank after 鉄鋼 gives industry 10, and
    // 大証1部 gives market 3.
    server.serve(pagepath("6758"),
        { 200,
            page({ nameline("(株)ソニー(株)(6758)"), "<td>【業種分類】鉄鋼 </td>", "<td>【市場名】大証1部</td>" }) });
    // 7203: the trailing (株) goes, and of its two industry lines the later 輸送用機器 wins, giving 170.
    server.serve(pagepath("7203"),
        { 200,
            page({ nameline("トヨタ自動車(株)(7203)"), "<td>【業種分類】化学</td>", "<td>【市場名】東証1部</td>",
                "<td>【業種分類】輸送用機器</td>" }) });
    // 8058 is in the deleted list: its page is still fetched, but no line is written for it.
    server.serve(pagepath("8058"), { 200, page({ "<td>【業種分類】卸売業</td>" }) });
    // ABCD: the blank before 鉄鋼 is passed over, giving 120, and NASDAQ gives market 3.
    server.serve(pagepath("ABCD"),
        { 200, page({ nameline("(株)アルファ(ABCD)"), "<td>【業種分類】 鉄鋼</td>", "<td>【市場名】NASDAQ</td>" }) });
    // 9999 has no route, so its fetch fails and its master values stay.
    testing_support::TempDir dir;
    // The old list is replaced whole, and the leftover page file is removed by the run.
    write_bytes(dir.path() / "銘柄情報.txt", "old\r\n");
    write_bytes(dir.path() / "fundamental.txt", "an earlier page");
    const store::Database db = master();
    // Taken before the run to show the run does not reorder the index.
    const std::vector<std::string> before = indexcodes(db);
    platform::CurlHttp http;
    update::ProfileJob job { http, server.url("") };
    std::vector<std::string> shown;
    std::string page_in_hand;
    // Progress comes once per stock in code order; at 4063's call the page file still holds 3382's
    // page, converted to Shift_JIS.
    job.progress = [&](std::string_view code, float) {
        shown.emplace_back(code);
        if (code == "4063") // the page file holds the page before it, in Shift_JIS
            page_in_hand = read_bytes(dir.path() / "fundamental.txt");
    };

    std::vector<std::string> status;
    // Runs the whole list; the last argument collects the status texts, of which exactly one is
    // expected.
    const update::ProfileRunReport r = update::kabugetprofileall(
        db, dir.path(), kToday, job, [&](std::string_view text) { status.emplace_back(text); });

    ASSERT_TRUE(r.written) << r.error;
    EXPECT_EQ(status, std::vector<std::string> { "銘柄情報を取得中です。" });
    // The date line, then one CR LF line per stock in code order: code, market, name, company,
    // reading, industry, kind, rank, all in CP932. The master's name, company and reading are cut
    // at their first blank, so ダウ 平均 becomes ダウ and ﾄﾖﾀ ｼﾞﾄﾞｳｼｬ becomes ﾄﾖﾀ.
    EXPECT_EQ(read_bytes(dir.path() / "銘柄情報.txt"),
        platform::utf8_to_cp932("20261215\r\n"
                                "1001,1,\"ダウ\",\"ダウ工業株30種\",\"ﾀﾞｳ\",500,1,0\r\n"
                                "2914,2,\"アイウエオカキクケコサシスセソタ\",\"日本たばこ産業\",\"ﾆﾎﾝﾀﾊﾞｺ\",40,2,3\r\n"
                                "3382,2,\"セブン\",\"セブン銀行\",\"ｾﾌﾞﾝ\",220,1,1\r\n"
                                "4063,1,\"信越化学\",\"信越化学工業\",\"ｼﾝｴﾂ\",70,1,2\r\n"
                                "6501,1,\"日立\",\"日立製作所\",\"ﾋﾀﾁ\",160,1,4\r\n"
                                "6758,3,\"ソニー(株)\",\"ソニー\",\"ｿﾆｰ\",10,3,5\r\n"
                                "7203,1,\"トヨタ自動車\",\"トヨタ自動車\",\"ﾄﾖﾀ\",170,1,6\r\n"
                                "9999,3,\"不通\",\"不通\",\"ﾌﾂｳ\",330,4,8\r\n"
                                "ABCD,3,\"アルファ\",\"Alpha\",\"ｱﾙﾌｧ\",120,1,9\r\n"));
    // Nine stock lines: ten stocks less the deleted 8058; the date line is not counted.
    EXPECT_EQ(r.lines, 9);
    // Every stock but 1001 is requested, 8058 included, in code order.
    EXPECT_EQ(server.requests(),
        (std::vector<std::string> { pagepath("2914"), pagepath("3382"), pagepath("4063"), pagepath("6501"),
            pagepath("6758"), pagepath("7203"), pagepath("8058"), pagepath("9999"), pagepath("ABCD") }));
    // Progress still names 1001, though its page is never requested.
    EXPECT_EQ(shown,
        (std::vector<std::string> { "1001", "2914", "3382", "4063", "6501", "6758", "7203", "8058", "9999", "ABCD" }));
    // Only the fetch that got no page counts as failed; the empty page of 4063 does not.
    EXPECT_EQ(r.failed, std::vector<std::string> { "9999" });
    // The short name piece and the oversized page are unreadable; both kept their master values.
    EXPECT_EQ(r.unreadable, (std::vector<std::string> { "3382", "6501" }));
    EXPECT_EQ(page_in_hand, store::euctosjislong(short_piece));
    // The page file is gone at the end, though one existed before the run.
    EXPECT_FALSE(fs::exists(dir.path() / "fundamental.txt"));
    EXPECT_EQ(indexcodes(db), before);
}

// A host that refuses ten times in a row, a stop and a missing site leave the list byte for byte, and the page
// file is gone.
TEST(ProfileListAll, FailuresLeaveTheListAsItWas)
{
    // A server destroyed at the end of this block leaves an address whose host refuses
    // connections.
    std::string refused;
    {
        LocalHttpServer gone;
        refused = gone.url("");
    }
    testing_support::TempDir dir;
    const std::string old
        = platform::utf8_to_cp932("20261201\r\n7203,1,\"トヨタ\",\"トヨタ自動車\",\"ﾄﾖﾀ\",170,1,6\r\n");
    write_bytes(dir.path() / "銘柄情報.txt", old);
    store::Database db = master();
    platform::CurlHttp http;
    LocalHttpServer server;
    server.serve(pagepath("2914"), { 200, page({ "<td>【市場名】東証1部</td>" }) });
    struct Case {
        const char* what;
        std::string site;
        int stop_at; // the yield that stops the run; 0 none
        bool host_down, stopped, site_missing;
    };
    // The master has ten stocks besides 1001 once two are added.
    db.stock_table.resize(14);
    db.index_table.resize(14);
    // Codes 9012 and 9013 go in stock slots 12 and 13 and index slots 11 and 12, after the sorted
    // entries; their readings begin with ﾝ.
    for (int i = 12; i <= 13; ++i) {
        db.stock_table[static_cast<std::size_t>(i)].code = store::padcode(std::to_string(9000 + i));
        db.index_table[static_cast<std::size_t>(i - 1)]
            = { "x", "ﾝ" + std::to_string(i), db.stock_table[static_cast<std::size_t>(i)].code, i };
    }
    // The counts take in the two added stocks: 13 is the last stock slot, 12 the last index slot.
    db.stock_count = 13;
    db.index_count = 12;
    // Each case meets one failure and expects its own report flag: every fetch refused, a stop
    // thrown from the second yield, or an empty site address.
    const Case cases[] = {
        { "a refused host", refused, 0, true, false, false },
        { "a stop at the second page", server.url(""), 2, false, true, false },
        { "no site", "", 0, false, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The page file is put back each round so every case shows it removed.
        write_bytes(dir.path() / "fundamental.txt", "an earlier page");
        update::ProfileJob job { http, c.site };
        int yields = 0;
        // Yield call number stop_at throws RunStopped; the count starts at 1, so with stop_at 0 it
        // never matches and nothing stops.
        job.yield = [&] {
            if (++yields == c.stop_at)
                throw update::RunStopped {};
        };
        const update::ProfileRunReport r = update::kabugetprofileall(db, dir.path(), kToday, job, {});
        EXPECT_FALSE(r.written);
        EXPECT_EQ(r.host_down, c.host_down);
        EXPECT_EQ(r.stopped, c.stopped);
        EXPECT_EQ(r.site_missing, c.site_missing);
        // The old list, with its own older date line, stays byte for byte.
        EXPECT_EQ(read_bytes(dir.path() / "銘柄情報.txt"), old);
        EXPECT_FALSE(fs::exists(dir.path() / "fundamental.txt"));
    }

    // A list that cannot be written says why.
    update::ProfileJob job { http, server.url("") };
    // Writing into a directory that does not exist fails, and the error text names that path.
    const update::ProfileRunReport r = update::profilelistmake(master(), dir.path() / "missing", kToday, job, {});
    EXPECT_FALSE(r.written);
    EXPECT_NE(r.error.find("missing"), std::string::npos) << r.error;
}

// One code: the market 1, 2 or else 3 and the industry of its page, "3" and "10" when the page gives none or does
// not come; the page stays in yahoo/fundamental.txt, and the caller's code loses its blanks.
TEST(ProfileOne, NewListingMarketAndIndustry)
{
    struct Case {
        std::string code;
        std::string page; // "" when the site has none
        bool read;
        const char* market;
        const char* industry;
    };
    // Markets: 東証1部 gives "1", 東証2部 "2", any other or none "3". Industries: 輸送用機器 "170", 鉄鋼 "120",
    // and an unknown name or no line "10". 9999 has no page on the server.
    const Case cases[] = {
        { "7203    ", page({ "<td>【市場名】東証1部</td>", "<td>【業種分類】輸送用機器</td>" }), true, "1", "170" },
        { " ABCD ", page({ "<td>【市場名】東証2部</td>", "<td>【業種分類】鉄鋼</td>" }), true, "2", "120" },
        { "2914", page({ "<td>【市場名】東証マザーズ</td>" }), true, "3", "10" },
        { "6758", page({ "<td>【市場名】大証1部</td>", "<td>【業種分類】不明</td>" }), true, "3", "10" },
        { "4063", page({ "<td>会社</td>" }), true, "3", "10" },
        { "9999", "", false, "3", "10" },
    };
    LocalHttpServer server;
    // Routes use the code without blanks, which is what the call requests once it strips them.
    for (const Case& c : cases)
        if (!c.page.empty())
            server.serve(pagepath(store::removeblanks(c.code)), { 200, c.page });
    testing_support::TempDir dir;
    platform::CurlHttp http;
    update::ProfileJob job { http, server.url("") };
    const fs::path kept = dir.path() / "yahoo" / "fundamental.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Starting from "x" and "y" shows both fields are set on every call, even when nothing is
        // read.
        update::NewListingProfile state { "x", "y" };
        std::string code = c.code;
        EXPECT_EQ(update::kabugetprofile(state, code, job, dir.path()), c.read);
        EXPECT_EQ(code, store::removeblanks(c.code));
        EXPECT_EQ(state.newlistmarket, c.market);
        EXPECT_EQ(state.newlistindustry, c.industry);
        // The kept page is the EUC-JP page converted to Shift_JIS; after a failed fetch the
        // previous code's page is gone too.
        if (c.read)
            EXPECT_EQ(read_bytes(kept), store::euctosjislong(c.page));
        else
            EXPECT_FALSE(fs::exists(kept)); // never another code's page
    }
    // A fresh profile starts at market "3" and industry "0"; a call that reads nothing sets the
    // industry to "10".
    EXPECT_EQ(update::NewListingProfile {}.newlistmarket, "3");
    EXPECT_EQ(update::NewListingProfile {}.newlistindustry, "0");

    // With no site address the call reads nothing and still sets the fallback values.
    update::ProfileJob unset { http, "" };
    update::NewListingProfile state;
    std::string code = "7203";
    EXPECT_FALSE(update::kabugetprofile(state, code, unset, dir.path()));
    EXPECT_EQ(state.newlistmarket, "3");
    EXPECT_EQ(state.newlistindustry, "10");
}

} // namespace profile_download_test

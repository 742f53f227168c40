// The company page run: the code list, the single code, its refusals and the failures named at the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "company/company_download.h"
#include "company/statements.h"
#include "platform/files.h"
#include "platform/text.h"
#include "support/eucjp_text.h"
#include "support/local_http_server.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"
#include "update/internet_update.h"
#include "update/page_fetch.h"

namespace company_download_test {

namespace fs = std::filesystem;
using testing_support::LocalHttpServer;
using testing_support::ScriptedPrompter;
using testing_support::TempDir;

namespace {

std::string sjis(std::string_view text) { return platform::utf8_to_cp932(text); }

// 101 stored with its five trailing blanks, 102, and a ticker of letters, at positions 2 to 4.
store::Database master()
{
    store::Database db;
    db.stock_count = 4;
    db.stock_table.resize(5);
    db.stock_table[2].code = "101     ";
    db.stock_table[3].code = "102     ";
    db.stock_table[4].code = "IBM     ";
    return db;
}

std::string outlinepage(std::string_view body)
{
    return sjis("<TD>株価サーチ：</TD></TR><TD>") + sjis(body) + "</TD></TR>";
}

// A run's fixture: the server, the program folder and what the run showed.
struct PageRun {
    LocalHttpServer server;
    TempDir dir;
    company::CompanySites sites;
    platform::CurlHttp http;
    ScriptedPrompter prompter;
    std::vector<std::pair<std::string, float>> progress;

    PageRun() { sites.statements = sites.pages = server.url(""); }

    company::CompanyDownloadReport download(const store::Database& db, std::string_view field, int kind)
    {
        company::CompanyDownloadJob job { { http, sites, dir.path(), company::kQuotePageMarker }, prompter };
        job.progress = [this](std::string_view code, float percent) { progress.emplace_back(code, percent); };
        return company::download(db, field, kind, job);
    }
    fs::path file(std::string_view folder, std::string_view code) const
    {
        return dir.path() / "nikkei" / folder / (std::string(code) + ".txt");
    }
};

} // namespace

// Lines of the list that read as numbers are fetched; a heading is passed over but counted for the progress. The
// code field goes without its blanks, and the missing page folder is made.
TEST(CompanyDownload, TheCodeListFetchesItsNumbersWithProgress)
{
    PageRun run;
    run.server.serve("/cdb/compinfo.cfm?scode=101", { 200, outlinepage("一〇一") });
    run.server.serve("/cdb/compinfo.cfm?scode=102", { 200, outlinepage("一〇二") });
    testing_support::write_bytes(run.dir.path() / "nikkei" / "accountfile.txt", sjis("101\r\n銘柄一覧\r\n102\r\n"));

    const company::CompanyDownloadReport r = run.download(master(), company::kAccountFileKeyword, 1);

    EXPECT_FALSE(r.refused);
    EXPECT_EQ(r.fetched, 2);
    EXPECT_EQ(run.server.requests(),
        (std::vector<std::string> { "/cdb/compinfo.cfm?scode=101", "/cdb/compinfo.cfm?scode=102" }));
    ASSERT_EQ(run.progress.size(), 2u);
    EXPECT_EQ(run.progress[0].first, "101");
    EXPECT_FLOAT_EQ(run.progress[0].second, 1.0f / 3.0f * 100.0f);
    EXPECT_EQ(run.progress[1].first, "102");
    EXPECT_FLOAT_EQ(run.progress[1].second, 100.0f);
    EXPECT_EQ(testing_support::read_bytes(run.file("company", "101")), sjis("一〇一\r\n"));
    EXPECT_EQ(testing_support::read_bytes(run.file("company", "102")), sjis("一〇二\r\n"));
    EXPECT_TRUE(run.prompter.shown().empty());
}

// Each kind from its own path into its own folder; kind 0 is EUC-JP and keeps every line.
TEST(CompanyDownload, EveryKindOfOneCode)
{
    struct Case {
        int kind;
        std::string target;
        std::string page;
        std::string_view folder;
        std::string text;
    };
    const Case cases[] = {
        { 0, "/cgi-bin/k-detail.cgi?ID=1101", "<TD>\xb7\xe8\xbb\xbb</TD></TR>", "database", sjis("決算\r\n") },
        { 1, "/cdb/compinfo.cfm?scode=101", outlinepage("概要"), "company", sjis("概要\r\n") },
        { 2, "/cdb/fininfo.cfm?scode=101", outlinepage("業績"), "finance", sjis("業績\r\n") },
        { 3, "/cdb/stockinfo.cfm?scode=101", outlinepage("指標"), "guide", sjis("指標\r\n") },
    };
    PageRun run;
    for (const Case& c : cases)
        run.server.serve(c.target, { 200, c.page });
    std::vector<std::string> targets;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const company::CompanyDownloadReport r = run.download(master(), "101", c.kind);
        EXPECT_EQ(r.fetched, 1);
        targets.push_back(c.target);
        EXPECT_EQ(testing_support::read_bytes(run.file(c.folder, "101")), c.text);
    }
    EXPECT_EQ(run.server.requests(), targets);
    EXPECT_TRUE(run.prompter.shown().empty());
}

// Refusals fetch nothing and say one thing each; a code the master lacks is named and skipped.
TEST(CompanyDownload, RefusedFieldsAndListsFetchNothing)
{
    struct Case {
        const char* name;
        std::string field;
        bool write_list;
        bool refused;
        std::string message;
    };
    const Case cases[] = {
        { "empty", "", false, true, "必要なデータが設定されていません" },
        { "a ticker of letters", "IBM", false, true, "銘柄コードが設定されていません" },
        { "a code not in the master", "999", false, false, "銘柄コード：999が見つかりません。" },
        { "a missing code list", std::string(company::kAccountFileKeyword), false, true, "" },
        { "a list of a ticker only", std::string(company::kAccountFileKeyword), true, false, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageRun run;
        if (c.write_list)
            testing_support::write_bytes(run.dir.path() / "nikkei" / "accountfile.txt", "IBM\r\n");
        const company::CompanyDownloadReport r = run.download(master(), c.field, 1);
        EXPECT_EQ(r.refused, c.refused);
        EXPECT_EQ(r.fetched, 0);
        EXPECT_TRUE(run.server.requests().empty());
        EXPECT_FALSE(fs::exists(run.dir.path() / "nikkei" / "company"));
        if (std::string(c.name) == "a missing code list") {
            ASSERT_EQ(run.prompter.shown().size(), 1u);
            EXPECT_NE(run.prompter.shown()[0].text.find("accountfile.txt"), std::string::npos);
        } else if (c.message.empty()) {
            EXPECT_TRUE(run.prompter.shown().empty());
        } else {
            ASSERT_EQ(run.prompter.shown().size(), 1u);
            EXPECT_EQ(run.prompter.shown()[0].text, c.message);
            EXPECT_EQ(run.prompter.shown()[0].title, "ポルカナ");
            if (c.refused) {
                EXPECT_EQ(run.prompter.shown()[0].style.icon, platform::Icon::Exclamation);
            }
        }
    }
}

// A page refused keeps its old text byte for byte; the run goes on and names the failures once at the end.
TEST(CompanyDownload, AFailedFetchKeepsTheOldTextAndIsNamedOnce)
{
    PageRun run;
    run.server.serve("/cdb/compinfo.cfm?scode=101", { 500, "broken" });
    run.server.serve("/cdb/compinfo.cfm?scode=102", { 200, outlinepage("二") });
    const std::string old = sjis("古い概要\r\n");
    fs::create_directories(run.file("company", "101").parent_path());
    testing_support::write_bytes(run.file("company", "101"), old);
    testing_support::write_bytes(run.dir.path() / "nikkei" / "accountfile.txt", "101\r\n102\r\n");

    const company::CompanyDownloadReport r = run.download(master(), company::kAccountFileKeyword, 1);

    EXPECT_EQ(r.fetched, 1);
    ASSERT_EQ(r.failed.size(), 1u);
    EXPECT_EQ(run.server.requests().size(), 2u) << "one attempt per page";
    EXPECT_EQ(testing_support::read_bytes(run.file("company", "101")), old);
    EXPECT_EQ(testing_support::read_bytes(run.file("company", "102")), sjis("二\r\n"));
    ASSERT_EQ(run.prompter.shown().size(), 1u);
    EXPECT_NE(run.prompter.shown()[0].text.find("101："), std::string::npos);
}

namespace {

// A master of the codes 2001 to 2000 + count at positions 2 onward.
store::Database numberedmaster(int count)
{
    store::Database db;
    db.stock_count = count + 1;
    db.stock_table.resize(static_cast<std::size_t>(count) + 2);
    for (int i = 1; i <= count; ++i)
        db.stock_table[static_cast<std::size_t>(i) + 1].code = std::to_string(2000 + i) + "    ";
    return db;
}

} // namespace

// A code list whose pages fail ten in a row, or so often that the house's share limit is reached, ends there with
// one message naming the host; the texts of the codes not reached are not touched.
TEST(CompanyDownload, AFailingHostIsGivenUpAsEveryDownloadDoes)
{
    struct Case {
        const char* name;
        int codes;
        int served_every; // every n-th code (from the first) is served; 0: none
        std::size_t asked;
        std::string head;
    };
    const Case cases[] = {
        { "ten in a row", 12, 0, 10, "から10銘柄続けてページを取得できなかったため、取得を中止しました。\r\n" },
        { "three in four", 40, 4, 27,
            "から、取得を試みた27銘柄のうち20銘柄のページを取得できなかったため、取得を中止しました（取得できない銘柄が"
            "20銘柄以上、かつ5銘柄に1銘柄以上になると中止します）。\r\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageRun run;
        std::string list;
        for (int i = 1; i <= c.codes; ++i) {
            const std::string code = std::to_string(2000 + i);
            list += code + "\r\n";
            if (c.served_every != 0 && (i - 1) % c.served_every == 0)
                run.server.serve("/cdb/compinfo.cfm?scode=" + code, { 200, outlinepage("概要") });
        }
        testing_support::write_bytes(run.dir.path() / "nikkei" / "accountfile.txt", list);
        const std::string untouched = sjis("以前の概要\r\n");
        testing_support::write_bytes(run.file("company", std::to_string(2000 + c.codes)), untouched);

        const company::CompanyDownloadReport r = run.download(numberedmaster(c.codes), company::kAccountFileKeyword, 1);

        EXPECT_EQ(run.server.requests().size(), c.asked);
        EXPECT_TRUE(r.host_down || r.too_many);
        EXPECT_EQ(testing_support::read_bytes(run.file("company", std::to_string(2000 + c.codes))), untouched);
        const std::string host = update::sitehost(run.server.url(""));
        ASSERT_EQ(run.prompter.shown().size(), 1u);
        EXPECT_EQ(run.prompter.shown()[0].text,
            "会社情報の取得元（" + host + "）" + c.head
                + company::reportlisttext("会社情報を取得できなかった銘柄", r.failed));
        ASSERT_FALSE(r.failed.empty());
        EXPECT_EQ(r.failed.back(),
            std::to_string(2000 + static_cast<int>(c.asked)) + "：" + host
                + "：正しい応答がありませんでした（HTTP 404）");
    }
}

// After a sound run, a page that is not the kind's page (no start marker on kinds 1 to 3, or nothing after its line
// as a page cut there or without its table gives; no line holding "決算" on the statements page, as an error page or
// a page in another encoding gives) counts as failed, keeps the text of the sound run byte for byte and is named at
// the end.
TEST(CompanyDownload, APageThatIsNotTheKindsPageKeepsTheOldText)
{
    const std::string statements = testing_support::eucjp("<TD>決算期</TD><TD>2004/03</TD></TR><TD>売上高</TD></TR>");
    struct Case {
        const char* name;
        int kind;
        std::string target;
        std::string_view folder;
        std::string sound; // the page of the sound run
        std::string wrong; // the page of the second run
        std::string missing; // what the message says of the page
    };
    const std::string error_page = "<HTML><BODY>Service Unavailable</BODY></HTML>";
    const std::string outline_missing = "ページに「株価サーチ：」の行がありません（会社情報のページではありません）";
    const std::string nothing_after
        = "ページの「株価サーチ：」の行の後に何もありません（会社情報のページではありません）";
    const std::string statement_missing = "ページに「決算」を含む行がありません（決算書データのページではありません）";
    const std::string marker_line = sjis("<HTML><BODY><TABLE><TR><TD>株価サーチ：</TD><TD>101</TD></TR>");
    const Case cases[] = {
        { "outline cut after the marker's line", 1, "/cdb/compinfo.cfm?scode=101", "company", outlinepage("概要"),
            marker_line, nothing_after },
        { "outline without its table", 1, "/cdb/compinfo.cfm?scode=101", "company", outlinepage("概要"),
            marker_line + "</TABLE></BODY></HTML>", nothing_after },
        { "results cut after the marker's line", 2, "/cdb/fininfo.cfm?scode=101", "finance", outlinepage("業績"),
            marker_line + sjis("<TR><TD>売上"), nothing_after },
        { "results without their table", 2, "/cdb/fininfo.cfm?scode=101", "finance", outlinepage("業績"),
            marker_line + "</TABLE><BR><BR></BODY></HTML>", nothing_after },
        { "indicators cut after the marker's line", 3, "/cdb/stockinfo.cfm?scode=101", "guide", outlinepage("指標"),
            marker_line, nothing_after },
        { "indicators without their table", 3, "/cdb/stockinfo.cfm?scode=101", "guide", outlinepage("指標"),
            marker_line + "</TBODY></TABLE></DIV></BODY></HTML>", nothing_after },
        { "outline, an error page", 1, "/cdb/compinfo.cfm?scode=101", "company", outlinepage("概要"), error_page,
            outline_missing },
        { "statements, an error page", 0, "/cgi-bin/k-detail.cgi?ID=1101", "database", statements, error_page,
            statement_missing },
        { "statements in Shift_JIS", 0, "/cgi-bin/k-detail.cgi?ID=1101", "database", statements,
            sjis("<TD>決算期</TD><TD>2005/03</TD></TR>"), statement_missing },
        { "statements in UTF-8", 0, "/cgi-bin/k-detail.cgi?ID=1101", "database", statements,
            "<TD>決算期</TD><TD>2005/03</TD></TR>", statement_missing },
        { "statements of another page", 0, "/cgi-bin/k-detail.cgi?ID=1101", "database", statements,
            testing_support::eucjp("<TD>該当する銘柄はありません</TD></TR>"), statement_missing },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageRun run;
        run.server.serve(c.target, { 200, c.sound });
        ASSERT_EQ(run.download(master(), "101", c.kind).fetched, 1);
        const std::string sound = testing_support::read_bytes(run.file(c.folder, "101"));
        ASSERT_FALSE(sound.empty());
        run.server.serve(c.target, { 200, c.wrong });
        const company::CompanyDownloadReport r = run.download(master(), "101", c.kind);
        EXPECT_EQ(r.fetched, 0);
        EXPECT_EQ(testing_support::read_bytes(run.file(c.folder, "101")), sound);
        EXPECT_EQ(std::distance(fs::recursive_directory_iterator(run.dir.path()), {}), 3)
            << "nikkei, its folder, the text";
        ASSERT_EQ(run.prompter.shown().size(), 1u);
        EXPECT_EQ(run.prompter.shown()[0].text,
            "会社情報を取得できなかった銘柄（1件）：\r\n101：" + update::sitehost(run.server.url("")) + "："
                + c.missing);
    }
}

} // namespace company_download_test

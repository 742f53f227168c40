// The company-page converter over both start markers.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "company/company_pages.h"
#include "platform/files.h"
#include "platform/text.h"
#include "support/download_settings.h"
#include "support/local_http_server.h"
#include "support/temp_dir.h"
#include "update/page_fetch.h"

namespace company_pages_test {

struct Case {
    const char* name;
    std::string body; // the page after its marker line
    std::string expected;
};

// Both start markers run through the same cases, so for one body they must give the same text. The
// cell before the marker and the marker's own line never reach the result. Text inside a cell
// loses its blanks, and cells on one row are joined by one space.
TEST(CompanyPageText, LinesOfRowsBreaksAndBlocksAfterTheMarker)
{
    // Worked cases: "two cells" turns "a b" into "ab" and adds " c". "Blank lines" shows five BRs
    // between two cells giving four line ends before "b". "Tail lost" shows text after the last
    // row end, with no closing tag, being dropped.
    const Case cases[] = {
        { "one cell", "<TR><TD>abc</TD></TR>", "abc\r\n" },
        { "two cells", "<TR><TD>a b</TD><TD>c</TD></TR>", "ab c\r\n" },
        { "full-width blank", "<TD>a　b</TD></TR>", "ab\r\n" },
        { "BR right after text", "x<BR>y</TD></TR>", "x y\r\n" },
        { "cell end then BR", "<TD>x</TD><BR>", "x\r\n" },
        { "lower-case br", "<TD>x</TD><br><TD>y</TD></TR>", "x y\r\n" },
        { "BR with attributes", "<TD>x</TD><BR clear=all><TD>y</TD></TR>", "x y\r\n" },
        { "blank lines", "<TD>a</TD><BR><BR><BR><BR><BR><TD>b</TD><BR>", "a\r\n\r\n\r\n\r\nb\r\n" },
        { "block ends", "<DIV>p</DIV><TABLE><TBODY><TR><TD>q</TD></TR></TBODY></TABLE>", "p q\r\n\r\n\r\n" },
        { "tail lost", "<TD>a</TD></TR>tail<B>", "a\r\n" },
    };
    for (std::string_view marker : { company::kCompanyPageMarker, company::kQuotePageMarker }) {
        for (const auto& c : cases) {
            // The marker starts its cell's text and more words follow it on that line; only what
            // comes after that line is expected.
            const std::string page
                = "<HTML><BODY><TD>before</TD><BR><TD>" + std::string(marker) + " line</TD><BR>" + c.body;
            // With the last argument false, conversion starts only after the marker line. The same
            // pages with true would also keep "before".
            EXPECT_EQ(company::companypagetext(page, marker, false), c.expected) << marker << " " << c.name;
        }
    }
}

TEST(CompanyPageText, MarkerLineEndingsAndKeepAll)
{
    // With no marker in the page and keep-all false, nothing is produced. With true (next call),
    // every row is converted from the page's start.
    EXPECT_EQ(company::companypagetext("<TD>a</TD></TR><TD>b</TD></TR>", company::kCompanyPageMarker, false), "");
    EXPECT_EQ(
        company::companypagetext("<TD>a</TD></TR><TD>b</TD></TR>", company::kCompanyPageMarker, true), "a\r\nb\r\n");
    // The same rows with CRLF, LF, CR or tabs between and inside tags all give "a\r\n". Output
    // line ends therefore come from the tags alone, and "</\nTR>" still counts as a row end.
    const std::string lines[]
        = { "<TD>ニュース</TD></TR>\r\n<TD>a</TD>\r\n</TR>\r\n", "<TD>ニュース</TD></TR>\n<TD>a</TD>\n</TR>\n",
              "<TD>ニュース</TD></TR>\r<TD>a</TD>\r</TR>\r", "<TD>ニュース</TD></TR>\t<TD>\ta</TD></\nTR>" };
    for (const std::string& page : lines)
        EXPECT_EQ(company::companypagetext(page, company::kCompanyPageMarker, false), "a\r\n") << page;
    // The quote marker does not start the company pages' text, nor the other way round.
    EXPECT_EQ(
        company::companypagetext("<TD>株価サーチ：</TD></TR><TD>a</TD></TR>", company::kCompanyPageMarker, false), "");
}

} // namespace company_pages_test

namespace company_pages_fetch_test {

namespace fs = std::filesystem;
using testing_support::LocalHttpServer;

namespace {

// Turns UTF-8 literals into CP932 bytes, the encoding of the written text files and of most pages
// served here.
std::string sjis(std::string_view text) { return platform::utf8_to_cp932(text); }

// A master of IBM, ^DJI and a code that cannot name a file, at positions 2 to 4; all stored padded to 8.
store::Database master()
{
    // Slots 0 and 1 stay empty. The cases pass 2, 3 or 4 as the stock's index into stock_table.
    store::Database db;
    db.stock_count = 4;
    db.stock_table.resize(5);
    db.stock_table[2].code = "IBM     ";
    db.stock_table[3].code = "^DJI    ";
    db.stock_table[4].code = "A/B     ";
    return db;
}

// The address of a port that nothing listens on.
std::string refusedsite()
{
    // The server goes out of scope on return, so nothing listens on its port any more and a
    // request to it is refused.
    LocalHttpServer gone;
    return gone.url("");
}

} // namespace

// Each kind (0 to 3) has its own request path and its own folder under nikkei. Kind 0 reads
// sites.statements and the others read sites.pages; here both point to one server, and the next
// test shows they are kept apart.
TEST(CompanyPageFetch, EachKindFromItsServerIntoItsFolder)
{
    struct Case {
        const char* name;
        int stock;
        int kind;
        std::string_view marker;
        std::string target; // the request's path and query
        std::string page;
        fs::path file;
        std::string text; // the file's bytes
    };
    // A marker row after an earlier row, shared by kinds 1 and 2; the "株価" row before it is
    // dropped.
    const std::string news = sjis("<TD>株価</TD></TR><TD>ニュース 一覧</TD></TR>");
    // Kind 0's page is raw EUC-JP bytes, yet its file holds CP932, and every line is kept. The
    // padded "IBM     " becomes "IBM" in both the query and the file name. "^DJI" is sent as
    // "%5EDJI" but saved as "^DJI.txt". Kind 3 is run with the quote pages' marker.
    const Case cases[] = {
        { "statements in EUC-JP, every line", 2, 0, company::kCompanyPageMarker, "/cgi-bin/k-detail.cgi?ID=1IBM",
            "<TD>\xb7\xe8\xbb\xbb</TD></TR><TD>2004</TD><BR>", "nikkei/database/IBM.txt", sjis("決算\r\n2004\r\n") },
        { "outline, padded code", 2, 1, company::kCompanyPageMarker, "/cdb/compinfo.cfm?scode=IBM",
            news + sjis("<TD>概要 本文</TD><TD>x</TD></TR>"), "nikkei/company/IBM.txt", sjis("概要本文 x\r\n") },
        { "results of an index", 3, 2, company::kCompanyPageMarker, "/cdb/fininfo.cfm?scode=%5EDJI",
            news + "<TD>1</TD></TR>\r\n<TD>2</TD>\r\n</TR>\r\n", "nikkei/finance/^DJI.txt", "1\r\n2\r\n" },
        { "indicators with the quote pages' marker", 2, 3, company::kQuotePageMarker, "/cdb/stockinfo.cfm?scode=IBM",
            sjis("<TD>株価サーチ：</TD></TR><TD>PER</TD></TR>"), "nikkei/guide/IBM.txt", "PER\r\n" },
    };
    const store::Database db = master();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalHttpServer server;
        server.serve(c.target, { 200, c.page });
        testing_support::TempDir dir;
        // An older text is replaced whole.
        fs::create_directories((dir.path() / c.file).parent_path());
        // A longer older file checks that the new text replaces it whole rather than overwriting
        // just its start.
        platform::write_file_atomically(dir.path() / c.file, std::string(300, 'o'));
        company::CompanySites sites;
        sites.statements = sites.pages = server.url("");
        platform::CurlHttp http;
        const company::CompanyPageJob job { http, sites, dir.path(), c.marker };
        const company::CompanyPageResult r = company::noteinfoget(db, c.stock, c.kind, job);
        EXPECT_TRUE(r.ok) << r.reason;
        EXPECT_EQ(server.requests(), std::vector<std::string> { c.target });
        EXPECT_EQ(testing_support::read_bytes(dir.path() / c.file), c.text);
        // No copy of the fetched page may stay beside the text file.
        EXPECT_FALSE(fs::exists(dir.path() / (c.file.string() + ".htm"))) << "no work file";
    }
}

// A folder that is missing is made; the statements server and the company server are apart.
TEST(CompanyPageFetch, TheFolderIsMadeAndTheServersAreApart)
{
    // Each server serves only its own path. One request to each shows kind 0 went to the
    // statements site and kind 1 to the pages site.
    LocalHttpServer statements;
    LocalHttpServer pages;
    statements.serve("/cgi-bin/k-detail.cgi?ID=1IBM", { 200, "<TD>\xb7\xe8\xbb\xbb s</TD></TR>" });
    pages.serve("/cdb/compinfo.cfm?scode=IBM", { 200, sjis("<TD>ニュース</TD></TR><TD>p</TD></TR>") });
    testing_support::TempDir dir;
    company::CompanySites sites;
    sites.statements = statements.url("");
    sites.pages = pages.url("");
    platform::CurlHttp http;
    const store::Database db = master();
    const company::CompanyPageJob job { http, sites, dir.path() };
    EXPECT_TRUE(company::noteinfoget(db, 2, 0, job).ok);
    EXPECT_TRUE(company::noteinfoget(db, 2, 1, job).ok);
    // "決算 s" comes out as "決算s": the blank inside the cell is removed and the EUC-JP page is
    // stored as CP932.
    EXPECT_EQ(testing_support::read_bytes(dir.path() / "nikkei/database/IBM.txt"), sjis("決算s\r\n"));
    EXPECT_EQ(testing_support::read_bytes(dir.path() / "nikkei/company/IBM.txt"), "p\r\n");
    EXPECT_EQ(statements.requests().size(), 1u);
    EXPECT_EQ(pages.requests().size(), 1u);
}

// A failed fetch is asked once, keeps the old text byte for byte and says why; a server not set or a code that
// cannot name a file asks nothing.
TEST(CompanyPageFetch, FailuresKeepTheOldText)
{
    LocalHttpServer server;
    server.serve("/cdb/compinfo.cfm?scode=IBM", { 500, "broken" });
    // Each failure's reason starts with this host, as computed by update::sitehost.
    const std::string host = update::sitehost(server.url(""));
    const std::string refused = refusedsite();
    struct Case {
        const char* name;
        std::string site;
        int stock;
        std::string reason;
        std::size_t requests;
    };
    const Case cases[] = {
        { "status 500", server.url(""), 2, host + "：正しい応答がありませんでした（HTTP 500）", 1 },
        { "refused", refused, 2, update::sitehost(refused) + "：接続できませんでした", 0 },
        { "no server set", "", 2,
            "会社情報のサイトのアドレスが設定されていません。\r\n設定ファイル（vemo.ini）の[Download]の"
            "company_page_siteに、httpまたはhttpsで始まるアドレスを指定して下さい。",
            0 },
        { "a code that cannot name a file", server.url(""), 4,
            "銘柄コード（A/B）の会社情報はファイルに保存できません。", 0 },
    };
    const store::Database db = master();
    // The 500 server is shared across cases, so only the requests added since the last case are
    // counted. Only the status 500 case reaches it: once, with no retry.
    std::size_t before = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        const fs::path file = dir.path() / "nikkei/company/IBM.txt";
        fs::create_directories(file.parent_path());
        const std::string old = "old text\r\n";
        platform::write_file_atomically(file, old);
        company::CompanySites sites;
        sites.pages = c.site;
        platform::CurlHttp http;
        const company::CompanyPageResult r = company::noteinfoget(db, c.stock, 1, { http, sites, dir.path() });
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.reason, c.reason);
        EXPECT_EQ(testing_support::read_bytes(file), old);
        EXPECT_EQ(server.requests().size() - before, c.requests);
        before = server.requests().size();
        // Exactly nikkei, company and IBM.txt remain, so a failed fetch leaves no temporary or
        // partial file behind.
        EXPECT_EQ(std::distance(fs::recursive_directory_iterator(dir.path()), {}), 3) << "nikkei, company, the text";
    }
}

// A whole answer with status 200 that is not the company's page (no line begins with the start marker, or nothing
// follows that line: a page cut after it, or one without its table) keeps the old text byte for byte and fails,
// naming the host.
TEST(CompanyPageFetch, AnAnswerWithoutTheStartMarkerKeepsTheOldText)
{
    // UTF-8 bytes for the marker, against pages whose marker is matched in CP932. The "a UTF-8
    // page" case shows that such a page has no marker line.
    const std::string page = "<TD>ニュース</TD></TR><TD>概要</TD></TR>";
    const std::string no_marker = "：ページに「ニュース」の行がありません（会社情報のページではありません）";
    const std::string nothing_after
        = "：ページの「ニュース」の行の後に何もありません（会社情報のページではありません）";
    // A CP932 page whose marker row ends with nothing after it. The cases built on it tell
    // "nothing after the marker" apart from "no marker".
    const std::string head = sjis("<HTML><BODY><TABLE><TR><TD>株価</TD></TR><TR><TD>ニュース 一覧</TD></TR>");
    struct Case {
        const char* name;
        int kind;
        std::string body;
        std::string reason; // after the host
    };
    const Case cases[] = {
        { "an empty page", 1, "", no_marker },
        { "an HTML error page", 1, "<HTML><BODY><H1>Service Unavailable</H1></BODY></HTML>", no_marker },
        { "a UTF-8 page", 1, page, no_marker },
        { "a relabelled page", 1, sjis("<TD>お知らせ</TD></TR><TD>概要</TD></TR>"), no_marker },
        { "the marker inside a line", 1, sjis("<TD>最新ニュース</TD></TR><TD>概要</TD></TR>"), no_marker },
        { "the outline cut after the marker's line", 1, head, nothing_after },
        { "the results cut after the marker's line", 2, head + "\r\n" + sjis("<TR><TD>売上"), nothing_after },
        { "the indicators cut after the marker's line", 3, sjis("<TD>ニュース</TD></TR>"), nothing_after },
        { "the outline without its table", 1, head + "</TABLE><DIV></DIV><BR><BR></BODY></HTML>", nothing_after },
        { "the results without their table", 2, head + "</TABLE></BODY></HTML>", nothing_after },
        { "the indicators without their table", 3, head + "</TBODY></TABLE><br></BODY></HTML>", nothing_after },
    };
    // Both arrays are indexed by kind. Kind 0 is not used in these cases, so its path is empty.
    const char* const folders[] = { "database", "company", "finance", "guide" };
    const char* const paths[]
        = { "", "/cdb/compinfo.cfm?scode=IBM", "/cdb/fininfo.cfm?scode=IBM", "/cdb/stockinfo.cfm?scode=IBM" };
    const store::Database db = master();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalHttpServer server;
        server.serve(paths[c.kind], { 200, c.body });
        testing_support::TempDir dir;
        const fs::path file = dir.path() / "nikkei" / folders[c.kind] / "IBM.txt";
        fs::create_directories(file.parent_path());
        const std::string old = sjis("以前の概要\r\n");
        platform::write_file_atomically(file, old);
        company::CompanySites sites;
        sites.pages = server.url("");
        platform::CurlHttp http;
        const company::CompanyPageResult r = company::noteinfoget(db, 2, c.kind, { http, sites, dir.path() });
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.reason, update::sitehost(server.url("")) + c.reason);
        // One request each, for the kind's own path, shows that a wrong page is not asked for
        // again.
        EXPECT_EQ(server.requests(), std::vector<std::string> { paths[c.kind] });
        EXPECT_EQ(testing_support::read_bytes(file), old);
        EXPECT_EQ(std::distance(fs::recursive_directory_iterator(dir.path()), {}), 3) << "nikkei, its folder, the text";
    }
}

// Per the expectations below, an ftp address leaves the statements site empty, and the pages site
// loses its trailing slash. The timeout takes kCompanyPageTimeoutSeconds. A missing settings file
// leaves the pages site empty.
TEST(CompanyPageFetch, TheServersFromTheSettingsFile)
{
    testing_support::TempDir dir;
    const fs::path ini = dir.path() / "vemo.ini";
    testing_support::adddownloadsettings(ini,
        { { "company_statement_site", "ftp://statements.example" },
            { "company_page_site", "https://pages.example/" } });
    const company::CompanySites sites = company::companysites(ini);
    EXPECT_EQ(sites.statements, "");
    EXPECT_EQ(sites.pages, "https://pages.example");
    EXPECT_EQ(sites.options.timeout_seconds, company::kCompanyPageTimeoutSeconds);
    // Kind 3's address trims the code's padding and keeps the "." unescaped. Kind 0 gives an empty
    // address here, where no statements site is set.
    EXPECT_EQ(company::companypageurl(sites, 3, "BRK.A   "), "https://pages.example/cdb/stockinfo.cfm?scode=BRK.A");
    EXPECT_EQ(company::companypageurl(sites, 0, "IBM"), "");
    EXPECT_EQ(company::companysites(dir.path() / "missing.ini").pages, "");
}

// By these examples, letters, digits, "^" and "." may name a file. An empty code, a path
// separator, a blank, "%" and non-ASCII text may not.
TEST(CompanyPageFetch, CodesThatMayNameAFile)
{
    for (const char* code : { "IBM", "^DJI", "BRK.A", "1001", "ab9" })
        EXPECT_TRUE(company::isfilecode(code)) << code;
    for (const char* code : { "", "A/B", "..\\x", "A B", "A%20", "株" })
        EXPECT_FALSE(company::isfilecode(code)) << code;
}

} // namespace company_pages_fetch_test

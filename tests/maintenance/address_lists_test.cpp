// The company address lists: the saved list page lines, the lists from memory, the rebuild with its old list, the
// address lookup on the company-data site against a local server, and the US profile conversion.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "build_testing.h"
#include "maintenance/address_lists.h"
#include "maintenance/db_build.h"
#include "maintenance/saved_text.h"
#include "maintenance_folder.h"
#include "platform/files.h"
#include "platform/http.h"
#include "store/lists.h"
#include "support/local_http_server.h"
#include "support/recording_display.h"
#include "support/scripted_prompter.h"

namespace address_lists_test {

namespace fs = std::filesystem;
using maintenance_testing::folderbytes;
using maintenance_testing::LoadedFolder;
using platform::Answer;
using testing_support::RecordingDisplay;

namespace {

// ABCD with an address, WXYZ and IBM without, and the Dow index; four-letter codes survive the saved pages' cut.
struct UrlFolder : LoadedFolder {
    UrlFolder()
        : LoadedFolder([](testing_support::DbBuilder& b) {
            b.stock("ABCD", "ACME CORP").url("http://www.acme.example");
            b.stock("WXYZ", "WIDGET WORKS");
            b.stock("IBM", "INTL BUSINESS");
            b.stock("^DJI", "DOW").market(3);
        })
    {
        store::loadurllist(db, options.system_dir);
        program = dir.path() / "prog";
        fs::create_directories(program);
    }
    fs::path program;
    // The nine saved pages: page n's lines as given, the others empty.
    void pages(const std::vector<std::vector<std::string>>& lines)
    {
        fs::create_directories(options.system_dir / "html");
        for (int n = 1; n <= 9; ++n)
            platform::write_text_lines(options.system_dir / "html" / ("listshare" + std::to_string(n) + ".htm"),
                static_cast<std::size_t>(n) <= lines.size() ? lines[static_cast<std::size_t>(n - 1)]
                                                            : std::vector<std::string> {});
    }
    std::vector<std::string> lines(const fs::path& path) const
    {
        return platform::read_text_lines(path).value_or(std::vector<std::string> { "(missing)" });
    }
};

} // namespace

// A saved page's line with blanks removed: the address between the quotes, the name before "(", the code's four
// characters; the variant with a tag before the name cuts at "<"; other lines give nothing.
TEST(CompanyAddressLists, SavedPageLinesGiveCodeNameAndAddress)
{
    struct Case {
        const char* line;
        std::optional<std::string> entry;
    } cases[] = {
        { R"(href="http://a.example.com">Acme Corp(ABCD)</a> more)", "ABCD,AcmeCorp,http://a.example.com" },
        { R"(  href="http://b.example.com"><small>Beta Co(WXYZ)</small>)", "WXYZ,BetaCo,http://b.example.com" },
        { R"(<a href="http://c.example.com">Gamma(ABCD)</a>)", std::nullopt },
        { R"(href="http://d.example.com">Delta)", std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(maintenance::listshareline(c.line), c.entry) << c.line;
}

// No, then No: urlなし企業.txt anew with the stocks without an address, each line ending in ","; 企業url.txt stays
// byte for byte. Yes to the second question writes 企業url.txt with every stock.
TEST(CompanyAddressLists, FromMemoryWritesTheListsOfTheAnswers)
{
    UrlFolder f;
    const std::string before = testing_support::read_bytes(f.options.system_dir / "企業url.txt");
    testing_support::ScriptedPrompter p;
    p.answer(Answer::No).answer(Answer::No);
    maintenance::urllistcommand(f.db, f.options.system_dir, f.program, p);
    ASSERT_EQ(p.shown().size(), 2u);
    EXPECT_EQ(p.shown()[0].text, "企業ＵＲＬをインターネットにアクセスして作り直しますか");
    EXPECT_EQ(p.shown()[0].title, "ポルカナ");
    EXPECT_EQ(p.shown()[0].style.buttons, platform::Buttons::YesNoCancel);
    EXPECT_EQ(p.shown()[0].style.default_button, 2);
    EXPECT_EQ(
        p.shown()[1].text, "全ての銘柄を出力しますか？\r\nはい　：全ての銘柄を出力\r\nいいえ：ＵＲＬなしの銘柄を出力");
    EXPECT_EQ(p.shown()[1].style.default_button, 2);
    EXPECT_EQ(f.lines(f.options.system_dir / "urlなし企業.txt"),
        (std::vector<std::string> { "IBM,INTL,", "WXYZ,WIDGET,", "^DJI,DOW," }));
    EXPECT_EQ(testing_support::read_bytes(f.options.system_dir / "urlなし企業.txt"),
        "IBM,INTL,\r\nWXYZ,WIDGET,\r\n^DJI,DOW,\r\n");
    EXPECT_EQ(testing_support::read_bytes(f.options.system_dir / "企業url.txt"), before);

    p.answer(Answer::No).answer(Answer::Yes);
    maintenance::urllistcommand(f.db, f.options.system_dir, f.program, p);
    EXPECT_EQ(f.lines(f.options.system_dir / "企業url.txt"),
        (std::vector<std::string> { "ABCD,ACME,http://www.acme.example", "IBM,INTL,", "WXYZ,WIDGET,", "^DJI,DOW," }));

    const auto all = folderbytes(f.dir.path());
    p.answer(Answer::Cancel);
    maintenance::urllistcommand(f.db, f.options.system_dir, f.program, p);
    EXPECT_TRUE(maintenance_testing::changedfiles(all, folderbytes(f.dir.path())).empty()) << "Cancel writes nothing";
}

// A rebuild keeps the list before it as 企業oldurl.txt and writes one line per master stock with the saved pages'
// addresses; a second rebuild keeps the first one's result there.
TEST(CompanyAddressLists, ARebuildKeepsTheOldListTwice)
{
    UrlFolder f;
    const std::string original = testing_support::read_bytes(f.options.system_dir / "企業url.txt");
    f.pages({ { R"(href="http://new.acme.example">Acme(ABCD))" },
        { "<p>nothing here</p>", R"(href="http://wxyz.example"><small>Widget(WXYZ)</small>)" } });
    testing_support::ScriptedPrompter p;
    p.answer(Answer::Yes);
    maintenance::urllistcommand(f.db, f.options.system_dir, f.program, p);
    EXPECT_EQ(testing_support::read_bytes(f.options.system_dir / "企業oldurl.txt"), original);
    const std::vector<std::string> first { "ABCD,ACME,http://new.acme.example", "IBM,INTL,",
        "WXYZ,WIDGET,http://wxyz.example", "^DJI,DOW," };
    EXPECT_EQ(f.lines(f.options.system_dir / "企業url.txt"), first);
    EXPECT_EQ(f.lines(f.program / "html" / "投資レーダー企業url.txt"),
        (std::vector<std::string> { "ABCD,Acme,http://new.acme.example", "WXYZ,Widget,http://wxyz.example" }));
    EXPECT_EQ(f.db.url_count, 2) << "the table holds the extracted list";

    f.pages({ { R"(href="http://third.example">Acme(ABCD))" } });
    p.answer(Answer::Yes);
    maintenance::urllistcommand(f.db, f.options.system_dir, f.program, p);
    EXPECT_EQ(f.lines(f.options.system_dir / "企業oldurl.txt"), first);
    EXPECT_EQ(f.lines(f.options.system_dir / "企業url.txt"),
        (std::vector<std::string> { "ABCD,ACME,http://third.example", "IBM,INTL,", "WXYZ,WIDGET,", "^DJI,DOW," }));
}

// A missing saved page refuses the rebuild before anything is written: every file stays byte for byte.
TEST(CompanyAddressLists, AMissingSavedPageRefusesTheRebuild)
{
    UrlFolder f;
    f.pages({ { R"(href="http://new.acme.example">Acme(ABCD))" } });
    fs::remove(f.options.system_dir / "html" / "listshare7.htm");
    const auto before = folderbytes(f.dir.path());
    testing_support::ScriptedPrompter p;
    p.answer(Answer::Yes);
    try {
        maintenance::urllistcommand(f.db, f.options.system_dir, f.program, p);
        ADD_FAILURE() << "the rebuild ran";
    } catch (const maintenance::BuildRefused& e) {
        EXPECT_NE(std::string(e.what()).find("listshare7.htm"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(maintenance_testing::changedfiles(before, folderbytes(f.dir.path())).empty());
    EXPECT_EQ(f.db.url_count, 1);
}

// The first text between two tags that begins with "http:", blanks inside removed; lines are joined without their
// ends and tabs; a secure address alone or none gives nothing.
TEST(CompanyAddressLists, TheCompanyPageAddressIsTheFirstPlainHttpText)
{
    struct Case {
        const char* page;
        const char* address;
    } cases[] = {
        { "<html><td>ホームページ</td><td>http://www.example.jp</td></html>", "http://www.example.jp" },
        { "<td>http://www. exam ple.jp </td>", "http://www.example.jp" },
        { "<td>\thttp://split.\r\nexample.jp</td>", "http://split.example.jp" },
        { "<td>https://secure.example.jp</td>", "" },
        { "<p>no address</p>", "" },
        { "<td>x</td><td>http://a.jp<br>http://b.jp</td>", "http://a.jp" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(maintenance::companypageaddress(c.page), c.address) << c.page;
}

// Each listed stock's page asked for once with s_code = the code and "00"; a found address appended with the first
// word of the name; a failed page named, a code the master lacks named apart, both left out.
TEST(CompanyAddressLists, TheLookupAppendsTheAddressesFound)
{
    UrlFolder f;
    platform::write_text_lines(f.options.system_dir / "urlなし企業.txt", { "IBM,INTL,", "NOPE,X,", "WXYZ,WIDGET," });
    fs::create_directories(f.program / "html");
    platform::write_text_lines(f.program / "html" / "企業url.txt", { "OLD,OLD,http://old.example" });
    testing_support::LocalHttpServer server;
    server.serve("/CGI/databank/k_syousai.cgi?s_code=IBM00", { 200, "<td>URL</td><td> http://www.ibm.example </td>" });
    platform::CurlHttp http;
    RecordingDisplay display;
    maintenance::CompanyUrlJob job { f.db, f.options.system_dir, f.program, http, server.url(""), {}, display };
    const maintenance::WebFetchReport report = maintenance::companyurlfetch(job);
    EXPECT_EQ(f.lines(f.program / "html" / "企業url.txt"),
        (std::vector<std::string> { "OLD,OLD,http://old.example", "IBM,INTL,http://www.ibm.example" }));
    EXPECT_EQ(server.requests(),
        (std::vector<std::string> {
            "/CGI/databank/k_syousai.cgi?s_code=IBM00", "/CGI/databank/k_syousai.cgi?s_code=WXYZ00" }))
        << "one attempt a page";
    EXPECT_EQ(report.failed, (std::vector<std::string> { "WXYZ" }));
    EXPECT_EQ(report.missing, (std::vector<std::string> { "NOPE" }));
    EXPECT_EQ(report.lines, 1);
    std::vector<std::string> shown = display.codes;
    shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string> { "IBM", "WXYZ" })) << "the stocks worked on, NOPE passed over";
    EXPECT_EQ(display.percents.front(), 33);
    const std::string said = maintenance::webfetchmessage(report, "東洋経済", "html/企業url.txt", server.url(""));
    EXPECT_NE(said.find("（1銘柄）：WXYZ"), std::string::npos) << said;
}

// Ten listed stocks whose pages fail in a row: the host is down, the run ends there and appends nothing.
TEST(CompanyAddressLists, TenFailedPagesInARowEndTheLookupAsHostDown)
{
    LoadedFolder f([](testing_support::DbBuilder& b) {
        for (int i = 1; i <= 12; ++i)
            b.stock(maintenance_testing::numbered('S', i), "STOCK " + std::to_string(i));
    });
    std::vector<std::string> listed;
    for (int i = 1; i <= 12; ++i)
        listed.push_back(maintenance_testing::numbered('S', i) + ",STOCK,");
    platform::write_text_lines(f.options.system_dir / "urlなし企業.txt", listed);
    testing_support::LocalHttpServer server;
    platform::CurlHttp http;
    RecordingDisplay display;
    const fs::path program = f.dir.path() / "prog";
    maintenance::CompanyUrlJob job { f.db, f.options.system_dir, program, http, server.url(""), {}, display };
    const maintenance::WebFetchReport report = maintenance::companyurlfetch(job);
    EXPECT_TRUE(report.host_down);
    EXPECT_EQ(server.requests().size(), 10u);
    EXPECT_FALSE(fs::exists(program / "html" / "企業url.txt"));
    const std::string said = maintenance::webfetchmessage(report, "東洋経済", "html/企業url.txt", server.url(""));
    EXPECT_NE(said.find("10銘柄続けてページを取得できなかった"), std::string::npos) << said;
}

// The profile conversion: the name cut to 16 characters, texts 4 and 5 to 50, "http://" alone and the placeholder
// written as no address; a line of fewer than 13 fields is passed over and named.
TEST(CompanyAddressLists, ProfilesBecomeAnIndexTextAndAnAddressList)
{
    testing_support::TempDir dir;
    fs::create_directories(dir.path() / "yahoo");
    const std::string long50 = std::string(55, 'd');
    platform::write_text_lines(dir.path() / "yahoo" / "usaprofile.txt",
        {
            "AAPL,NASDAQ,\"ABCDEFGHIJKLMNOPQ\",\"Computers\",\"" + long50
                + "\",6,7,8,9,10,11,12,http://www.apple.example",
            "KO,NYSE,\"Coca-Cola\",\"Drinks\",\"Food\",6,7,8,9,10,11,12,http://",
            "XOM,NYSE,\"Exxon\",\"Oil\",\"Energy\",6,7,8,9,10,11,12,http://placeholder.example/none",
            "BAD,NYSE,\"Short\",\"x\",\"y\",6,7,8,9,10,11,12",
        });
    std::vector<int> skipped;
    maintenance::profileconvert(dir.path(), "http://placeholder.example/none", skipped);
    EXPECT_EQ(skipped, (std::vector<int> { 4 }));
    EXPECT_EQ(platform::read_text_lines(dir.path() / "yahoo" / "usaindex.txt").value(),
        (std::vector<std::string> {
            "AAPL,NASDAQ,\"ABCDEFGHIJKLMNOP\",\"Computers\",\"" + std::string(50, 'd') + "\",6,7,8",
            "KO,NYSE,\"Coca-Cola\",\"Drinks\",\"Food\",6,7,8",
            "XOM,NYSE,\"Exxon\",\"Oil\",\"Energy\",6,7,8",
        }));
    EXPECT_EQ(platform::read_text_lines(dir.path() / "yahoo" / "企業url.txt").value(),
        (std::vector<std::string> { "AAPL,ABCDEFGHIJKLMNOP,http://www.apple.example", "KO,Coca-Cola,", "XOM,Exxon," }));

    fs::remove(dir.path() / "yahoo" / "usaprofile.txt");
    const auto before = folderbytes(dir.path());
    EXPECT_THROW(maintenance::profileconvert(dir.path(), "", skipped), maintenance::BuildRefused);
    EXPECT_TRUE(maintenance_testing::changedfiles(before, folderbytes(dir.path())).empty());
}

// A profile list saved as UTF-8, with or without its mark, converts as the CP932 list does, its first line included;
// UTF-16 is refused by its line and writes nothing.
TEST(CompanyAddressLists, AProfileListOfEitherEncodingIsReadOrRefusedByItsLine)
{
    for (const maintenance_testing::Saving& saving : maintenance_testing::kSavings) {
        SCOPED_TRACE(saving.name);
        testing_support::TempDir dir;
        const fs::path profiles = dir.path() / "yahoo" / "usaprofile.txt";
        maintenance_testing::writesaved(profiles,
            { "AAPL,NASDAQ,\"アップル\",\"コンピュータ\",\"米国\",6,7,8,9,10,11,12,http://www.apple.example" },
            saving.as);
        const auto before = folderbytes(dir.path());
        std::vector<int> skipped;
        try {
            maintenance::profileconvert(dir.path(), "", skipped);
            EXPECT_TRUE(saving.read);
            EXPECT_TRUE(skipped.empty());
            EXPECT_EQ(
                platform::read_text_lines(dir.path() / "yahoo" / "usaindex.txt").value_or(std::vector<std::string> {}),
                std::vector<std::string> { "AAPL,NASDAQ,\"アップル\",\"コンピュータ\",\"米国\",6,7,8" });
            EXPECT_EQ(
                platform::read_text_lines(dir.path() / "yahoo" / "企業url.txt").value_or(std::vector<std::string> {}),
                std::vector<std::string> { "AAPL,アップル,http://www.apple.example" });
        } catch (const maintenance::BuildRefused& e) {
            EXPECT_FALSE(saving.read) << e.what();
            EXPECT_EQ(e.what(), maintenance_testing::refusal(saving, profiles));
            EXPECT_TRUE(folderbytes(dir.path()) == before);
        }
    }
}

} // namespace address_lists_test

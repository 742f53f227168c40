// The [Download] section of vemo.ini: the sites as the downloads read them through the key table, and a settings
// save that writes only the keys that changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "config/download_keys.h"
#include "config/settings.h"
#include "config/settings_tables.h"
#include "platform/profile_file.h"
#include "platform/text.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace download_sites_test {

using testing_support::read_bytes;
using testing_support::write_bytes;

namespace {

// Each test gets a fresh temporary directory. Members are initialized in declaration order, so
// `dir` exists before `folders` builds its three paths from it.
struct DownloadSites : ::testing::Test {
    testing_support::TempDir dir;
    config::Folders folders { dir / "prog", dir / "user", dir / "res" };
    testing_support::ScriptedPrompter prompter;

    // Only the program and ini folders are created. `ini()` takes its path from
    // `inifilepath(folders)`.
    DownloadSites()
    {
        std::filesystem::create_directories(folders.program_dir);
        std::filesystem::create_directories(folders.Vemoinidir);
    }
    std::filesystem::path ini() const { return config::inifilepath(folders); }
    // The test's UTF-8 text is converted to CP932 bytes before it is written, so Japanese text
    // lands in the file in that encoding.
    void writeini(const std::string& utf8) { write_bytes(ini(), platform::utf8_to_cp932(utf8)); }
};

} // namespace

TEST_F(DownloadSites, ReadersTakeAnHttpAddressWithoutItsTrailingSlashElseTheRowsDefault)
{
    struct Case {
        const char* line; // the [Download] line, or "" for none
        std::string_view key;
        const char* expected;
    };
    const Case cases[] = {
        { "", config::kQuoteSiteKey, "https://finance.yahoo.com" },
        { "quote_site=http://127.0.0.1:8080//", config::kQuoteSiteKey, "http://127.0.0.1:8080" },
        { "quote_site=ftp://quotes.example.com", config::kQuoteSiteKey, "https://finance.yahoo.com" },
        { "quote_site=", config::kQuoteSiteKey, "https://finance.yahoo.com" },
        { "QUOTE_SITE = HTTPS://Q.example.com/ ", config::kQuoteSiteKey, "HTTPS://Q.example.com" },
        { "", config::kHistoryTableSiteKey, "https://ichart.finance.yahoo.com" },
        { "", config::kCompanyPageSiteKey, "" },
        { "company_page_site=www.example.com", config::kCompanyPageSiteKey, "" },
        { "company_page_site=https://c.example.com/", config::kCompanyPageSiteKey, "https://c.example.com" },
        { "margin_history_site=http://m.example.com", config::kMarginHistorySiteKey, "http://m.example.com" },
    };
    for (const Case& c : cases) {
        // Each case overwrites the whole file, so no line from an earlier case can leak into the
        // next read.
        writeini(std::string("[Download]\r\n") + c.line + "\r\n");
        EXPECT_EQ(config::downloadsite(platform::ProfileFile(ini()), c.key), c.expected) << c.line << " " << c.key;
    }
    // Both names below throw `logic_error`: a key missing from the table, and a real key that is
    // not a site.
    const platform::ProfileFile file(ini());
    EXPECT_THROW(config::downloadsite(file, "no_such_site"), std::logic_error);
    EXPECT_THROW(config::downloadsite(file, config::kIntradayTimeoutKey), std::logic_error) << "not a site";
}

TEST_F(DownloadSites, ASaveWritesOnlyTheKeysThatChangedAndLeavesTheRestOfTheFileByteForByte)
{
    // The file holds a comment line, a foreign section with a non-ASCII value, a key the settings
    // do not know (my_own_key), an empty listing_site and blank lines. Each of these must survive
    // a save unchanged.
    const std::string original = platform::utf8_to_cp932("; 手で書いた設定\r\n"
                                                         "[Foreign]\r\n"
                                                         "x=値\r\n"
                                                         "\r\n"
                                                         "[Download]\r\n"
                                                         "quote_site=http://127.0.0.1:1/\r\n"
                                                         "my_own_key=keep\r\n"
                                                         "listing_site=\r\n"
                                                         "split_question_answer=1\r\n"
                                                         "\r\n"
                                                         "[Other]\r\n"
                                                         "y=2\r\n");
    write_bytes(ini(), original);
    config::Settings s;
    // The loaded settings keep the raw text, trailing slash included, unlike `downloadsite`, which
    // strips it.
    config::loadallini(s, folders, prompter);
    EXPECT_EQ(s.download.quote_site, "http://127.0.0.1:1/");
    EXPECT_EQ(s.download.history_page_site, "https://finance.yahoo.com") << "a missing key shows its default";
    EXPECT_EQ(s.download.profile_site, "");

    // Nothing changed: the seven sections are added, and every line already there stays, [Download] whole.
    ASSERT_TRUE(config::saveallini(s, folders, 0, prompter));
    const std::string saved = read_bytes(ini());
    // The saved file must begin with the original bytes exactly, so anything the save adds comes
    // after them.
    ASSERT_EQ(saved.substr(0, original.size()), original);
    // Keys absent from the file and not changed are not written out, even when they have defaults.
    for (const char* absent : { "history_page_site", "company_page_site", "intraday_timeout", "profile_site" })
        EXPECT_EQ(saved.find(absent), std::string::npos) << absent << " stays absent";

    // A changed key is replaced in place, a new one goes after the section's last line, and an emptied one goes.
    s.download.quote_site.clear();
    s.download.profile_site = "https://profile.example.com/";
    s.download.intraday_timeout = "30";
    // listing_site is already empty in the file, so this is no change, and its "listing_site="
    // line stays.
    s.download.listing_site = "";
    ASSERT_TRUE(config::saveallini(s, folders, 0, prompter));
    // The expected file is the previous save with the old quote_site line removed. The two new
    // keys go in order after split_question_answer=1, which is the last key line of [Download], so
    // they sit before the section's blank line.
    std::string expected = saved;
    const std::string old_quote = "quote_site=http://127.0.0.1:1/\r\n";
    expected.erase(expected.find(old_quote), old_quote.size());
    const std::string before_added = "split_question_answer=1\r\n";
    expected.insert(expected.find(before_added) + before_added.size(),
        "profile_site=https://profile.example.com/\r\nintraday_timeout=30\r\n");
    EXPECT_EQ(read_bytes(ini()), expected);
    // With its line gone, quote_site reads as its default again.
    EXPECT_EQ(config::downloadsite(platform::ProfileFile(ini()), config::kQuoteSiteKey), "https://finance.yahoo.com");

    // The presets leave [Download] as the file holds it.
    const std::string before_preset = read_bytes(ini());
    // This save passes 1 instead of 0 as the third argument.
    ASSERT_TRUE(config::saveallini(s, folders, 1, prompter));
    const std::string preset = read_bytes(ini());
    // The block runs from "[Download]" up to the CRLF before the next line that starts with '['.
    const auto block = [](const std::string& bytes) {
        const std::size_t from = bytes.find("[Download]");
        return bytes.substr(from, bytes.find("\r\n[", from) - from);
    };
    EXPECT_EQ(block(preset), block(before_preset));
    // None of the loads or saves prompted the user.
    EXPECT_TRUE(prompter.shown().empty());
}

} // namespace download_sites_test

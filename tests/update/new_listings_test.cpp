// Registering new listings: the two pages served from 127.0.0.1, the registration file, the name index, the
// master, the added list and the company address list; pages that fail, lack a reading or hold unsafe text.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iconv.h>
#include <optional>

#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/text.h"
#include "store/layouts.h"
#include "store/lookups.h"
#include "store/text_helpers.h"
#include "support/download_settings.h"
#include "support/fixed_clock.h"
#include "support/local_http_server.h"
#include "support/process_usage.h"
#include "support/recording_display.h"
#include "support/untrusted_tls_server.h"
#include "update/market.h"
#include "update/new_listings.h"

namespace new_listings_test {

using testing_support::RecordingDisplay;
using namespace update;
using namespace update_testing;
using testing_support::LocalHttpServer;
using testing_support::read_bytes;
using Page = testing_support::Route;

namespace {

// The directory the listing page conew.htm and the EUC-JP profile page are read from, set by the
// build through PORUKANA_FIXTURES_DIR.
const fs::path kFixtures = fs::path(PORUKANA_FIXTURES_DIR) / "update";

// UTF-8 text as the EUC-JP bytes a profile page is served in.
std::string eucjp(const std::string& utf8)
{
    // iconv_open takes the target encoding first; a failure returns (iconv_t)-1, which the EXPECT
    // records while the conversion still goes on.
    iconv_t cd = iconv_open("EUC-JP", "UTF-8");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::string in = utf8;
    // Three output bytes per input byte plus slack, so one iconv call converts the whole text
    // without running out of room.
    std::string out(in.size() * 3 + 16, '\0');
    char* src = in.data();
    char* dst = out.data();
    std::size_t left = in.size();
    std::size_t room = out.size();
    // iconv moves src and dst forward and lowers left and room as it goes, and returns (size_t)-1
    // on a character EUC-JP cannot hold.
    EXPECT_NE(iconv(cd, &src, &left, &dst, &room), static_cast<std::size_t>(-1)) << utf8;
    iconv_close(cd);
    // What is left of room is the unused tail: "社名" is 6 UTF-8 bytes, the buffer 6 * 3 + 16 = 34,
    // room ends at 30, so the result is cut to 4 bytes.
    out.resize(out.size() - room);
    return out;
}

// A profile page in the fixture's layout; an empty reading leaves its label out.
std::string profilepage(const std::string& name, const std::string& reading, const std::string& url)
{
    // Each label sits on its own line with its value on the next line, the layout the readprofile
    // cases below use; the URL's anchor comes one line later, after a bare <td>.
    std::string page = "<html><body>\n<table>\n<tr><th>社名</th>\n<td>" + name + "</td></tr>\n";
    if (!reading.empty())
        page += "<tr><th>社名よみ</th>\n<td>" + reading + "</td></tr>\n";
    page += "<tr><th>URL</th>\n<td>\n<a>" + url + "</a></td></tr>\n</table>\n</body></html>\n";
    // The whole page, tags included, is encoded, so the run must decode EUC-JP before it reads the
    // labels.
    return eucjp(page);
}

// The code goes in as given: the X&Y test passes the already encoded "X%26Y" to serve the route
// the run asks for.
std::string profilepath(const std::string& code) { return std::string(kProfilePath) + "?qt=" + code; }

// The first entry whose blank-stripped code equals code, or nullopt if no entry matches, read from
// the index file rather than the loaded store.
std::optional<store::IndexRec> indexentry(const fs::path& data, const std::string& code)
{
    for (const store::IndexRec& e : indexentries(data))
        if (store::removeblanks(e.code) == code)
            return e;
    return std::nullopt;
}

// A file read_text_lines gives no value for compares as no lines, so a registration file that was
// never written reads as empty.
std::vector<std::string> textlines(const fs::path& path)
{
    auto lines = platform::read_text_lines(path);
    return lines ? *lines : std::vector<std::string> {};
}

// AAA carries a stored address and stays out of the added list; NEWA is in the added list with
// kind 0, industry 999 and rank 7, values the registration is expected to rewrite or keep. The
// local server serves the listing page and NEWA's profile from the fixtures.
class NewListings : public ::testing::Test {
protected:
    NewListings()
    {
        builder.days(5);
        builder.stock("AAA", "AAA CORP").url("http://www.aaa.test/");
        builder.stock("NEWA", "NEW A TRADING").market(2).kind(0).industry(999).rank(7).added();
        server.serve(std::string(kNewListingPath), Page { 200, read_bytes(kFixtures / "conew.htm") });
        server.serve(profilepath("NEWA"), Page { 200, read_bytes(kFixtures / "profile_eucjp.html") });
    }
    // The market is built from builder only here, so a test may still add stocks or change routes
    // before calling build or run; NEWA's index entry is removed so the registration has to append
    // it.
    void build()
    {
        market.emplace(builder);
        dropindexentry(market->data(), "NEWA");
    }
    // Builds on first use, so tests that only adjust builder or the routes can call run directly.
    // Both sites point at the one local server; the options give a time-out of 1, which the 1100
    // ms page below outlasts, and a 64 KiB cap, which the 70 KiB page exceeds.
    NewListingReport run()
    {
        if (!market)
            build();
        UpdateContext ctx { market->db, market->options, paths, choices, state, prompter, clock, {}, 0, 0 };
        NewListingSources sources { server.url(""), server.url(""), platform::HttpOptions { 1, 64 * 1024 } };
        platform::CurlHttp http;
        return newlistingregister(ctx, display, http, sources);
    }
    fs::path data() const { return market->data(); }
    // Reloads first, so the record read is the one the run wrote to the files, not the store as it
    // stood before.
    store::StockRec master(const std::string& code)
    {
        market->reload();
        const int idx = store::findstockrecord(market->db, code);
        EXPECT_NE(idx, store::kNoValue) << code;
        return idx == store::kNoValue ? store::StockRec {} : market->db.stock_table[static_cast<std::size_t>(idx)];
    }
    std::vector<std::string> addedcodes() { return update_testing::addedcodes(data()); }

    testing_support::DbBuilder builder;
    std::optional<Market> market;
    LocalHttpServer server;
    UpdatePaths paths;
    UpdateChoices choices;
    UpdateState state;
    testing_support::ScriptedPrompter prompter;
    testing_support::FixedClock clock; // local 2024/01/16
    RecordingDisplay display;
};

// A quoted field loses its first and last characters, whatever they are, one byte or several (kana, kanji, a
// lead byte with what it takes in, a lead byte cut off alone); a field of fewer than two characters gives "".
TEST(NewListingFields, UnquoteDropsTheFirstAndLastCharacter)
{
    const struct {
        std::string field;
        std::string text;
    } cases[] = {
        { "\"IBM HOLDINGS\"", "IBM HOLDINGS" }, { "\"ｱｲ\"", "ｱｲ" }, { "\"株式\"", "株式" }, { "\"\"", "" },
        { "\"", "" }, { "", "" }, { "株", "" }, { "株A", "" }, { "A株", "" }, { "株ABC株", "ABC" }, { "\"ｱ", "" },
        { "\"ｱｲ", "ｱ" }, { "ｱ\"X\"", "\"X" }, { "\xE3X\"", "" }, // a lead byte takes in the two after it
        { "\"\xE3X\"", "" }, { "\"X\xE3", "X" }, // a lead byte cut off is one character
    };
    // Each case drops the first and last character however many bytes they take: "ｱ\"X\"" loses ｱ
    // and the final quote, leaving "\"X".
    for (const auto& c : cases)
        EXPECT_EQ(unquote(c.field), c.text) << c.field;
}

TEST_F(NewListings, AFoundStockIsRegisteredInTheIndexTheMasterAndTheAddressList)
{
    const NewListingReport report = run();
    EXPECT_EQ(report.registered, (std::vector<std::string> { "NEWA" }));
    EXPECT_TRUE(prompter.shown().empty());
    // Only the listing page and NEWA's profile are asked for: AAA is not in the added list, so its
    // profile is never fetched.
    EXPECT_EQ(
        server.requests(), (std::vector<std::string> { "/com-l/conew.htm", "/MnStock/mn_cprofile.html?qt=NEWA" }));

    const std::optional<store::IndexRec> entry = indexentry(data(), "NEWA");
    ASSERT_TRUE(entry);
    EXPECT_EQ(store::trimtrailblanks(entry->name), "ニューエー商事");
    EXPECT_EQ(store::trimtrailblanks(entry->reading), "ﾆｭｰｴｰｼｮｳｼﾞ");
    EXPECT_EQ(entry->stock_index, store::findstockrecord(market->db, "NEWA"));
    EXPECT_TRUE(indexentry(data(), "AAA")) << "the entries the file held stay, though the run's store had no index";
    // Two entries: AAA, which the file already held, and NEWA, appended after build dropped it.
    EXPECT_EQ(indexentries(data()).size(), 2u);

    const store::StockRec s = master("NEWA");
    EXPECT_EQ(s.kind, 2) << "kind 0 takes the listing code";
    EXPECT_EQ(s.industry, 10) << "an industry outside 10..330 becomes 10";
    EXPECT_EQ(s.rank, 7);
    EXPECT_EQ(store::trimtrailblanks(s.name), "NEW A TRADING");

    // AAA's line stays first and NEWA's is appended with the address taken from its profile page.
    EXPECT_EQ(textlines(data() / "企業url.txt"),
        (std::vector<std::string> { "AAA,AAA,http://www.aaa.test/", "NEWA,NEW,http://www.newa.test/ir/" }));
    EXPECT_TRUE(addedcodes().empty());
    // The name is "a" and the fixed clock's day as eight digits, in the data folder.
    EXPECT_EQ(report.registration_file, data() / "a20240116.txt");
    // A date line, then one line per registered stock in the 銘柄情報.txt layout: code, market, master
    // name, index name, reading turned into half-width katakana, industry, kind and rank.
    EXPECT_EQ(textlines(report.registration_file),
        (std::vector<std::string> { "20240116", "NEWA,2,\"NEW A TRADING\",\"ニューエー商事\",\"ﾆｭｰｴｰｼｮｳｼﾞ\",10,2,7" }));
    EXPECT_EQ(display.captions.front(), "ポルカナ（新規追加した社名、社名読み、企業ｕｒｌを取得中）");
}

// Resets builder so NEWA is gone: with nothing in the added list not even the listing page is
// requested.
TEST_F(NewListings, AnEmptyAddedListFetchesNothingAndChangesNoFile)
{
    builder = testing_support::DbBuilder {};
    builder.days(5);
    builder.stock("AAA", "AAA CORP");
    build();
    const auto before = snapshot(data());
    const NewListingReport report = run();
    EXPECT_TRUE(report.registered.empty());
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(differing(before, snapshot(data())).empty());
}

TEST_F(NewListings, AProfileWithoutAReadingKeepsTheStockInTheAddedList)
{
    // Replaces NEWA's route before build with a page whose reading label is missing; the stock is
    // counted incomplete and no registration file is written.
    server.serve(profilepath("NEWA"), Page { 200, profilepage("(株)ニューエー", "", "http://www.newa.test/") });
    build();
    const auto before = snapshot(data());
    const NewListingReport report = run();
    EXPECT_EQ(report.incomplete, (std::vector<std::string> { "NEWA" }));
    EXPECT_TRUE(report.registration_file.empty());
    EXPECT_TRUE(differing(before, snapshot(data())).empty());
    EXPECT_EQ(addedcodes(), (std::vector<std::string> { "NEWA" }));
    EXPECT_TRUE(prompter.shown().empty()) << "a page without a reading is no fetch failure";
}

TEST_F(NewListings, AScrapedNameWithCommaAndQuoteKeepsEveryFieldInPlace)
{
    // The master name NEW"C, INC holds a quote and a comma, which would break the registration
    // line's quoted fields.
    builder.stock("NEWC", "NEW\"C, INC").market(1).kind(3).industry(50).rank(4).added();
    server.serve(profilepath("NEWC"), Page { 200, profilepage("Foo, \"Bar\" 社", "ふー", "http://www.newc.test/") });
    const NewListingReport report = run();
    EXPECT_EQ(report.registered, (std::vector<std::string> { "NEWA", "NEWC" }));
    const std::vector<std::string> lines = textlines(report.registration_file);
    ASSERT_EQ(lines.size(), 3u);
    // The quote and comma go from the master name, and the scraped name also loses its spaces,
    // giving FooBar社; the line comes third, after the date line and NEWA.
    EXPECT_EQ(lines[2], "NEWC,1,\"NEWC INC\",\"FooBar社\",\"ﾌｰ\",50,3,4");
    const store::StockRec s = master("NEWC");
    EXPECT_EQ(s.market, 1);
    EXPECT_EQ(s.kind, 3);
    EXPECT_EQ(s.industry, 50);
    EXPECT_EQ(s.rank, 4);
    const std::optional<store::IndexRec> entry = indexentry(data(), "NEWC");
    ASSERT_TRUE(entry);
    EXPECT_EQ(store::trimtrailblanks(entry->name), "FooBar社");
}

TEST_F(NewListings, AControlCharacterInAScrapedNameDoesNotSplitItsLine)
{
    builder.stock("NEWD", "NEW D\tCORP").added();
    // A CR inside the name's line of the page, and a tab and a DEL inside the name: each would cut or garble the
    // registration file's line, which every later run would then fail to read.
    server.serve(profilepath("NEWD"),
        Page { 200, profilepage("ニュー\rディー\t商\x7f事", "にゅーでぃー", "http://www.newd.test/") });
    build();
    const NewListingReport report = run();
    EXPECT_EQ(report.registered, (std::vector<std::string> { "NEWA", "NEWD" }));
    EXPECT_TRUE(prompter.shown().empty()) << testing::PrintToString(prompter.texts());
    const std::vector<std::string> lines = textlines(report.registration_file);
    ASSERT_EQ(lines.size(), 3u);
    // The tab goes from the master name, leaving its space, and CR, tab and DEL go from the
    // scraped name; each voiced kana of the reading becomes two half-width characters.
    EXPECT_EQ(lines[2], "NEWD,1,\"NEW DCORP\",\"ニューディー商事\",\"ﾆｭｰﾃﾞｨｰ\",10,1,0");
    const std::optional<store::IndexRec> entry = indexentry(data(), "NEWD");
    ASSERT_TRUE(entry);
    EXPECT_EQ(store::trimtrailblanks(entry->name), "ニューディー商事");
    EXPECT_EQ(addedcodes(), std::vector<std::string> {});
}

TEST_F(NewListings, AnUnsafeAddressIsNotStored)
{
    // NEWB's listing line holds a "javascript:" address; its profile's address has a control character.
    builder.stock("NEWB", "NEW B CORP").added();
    server.serve(profilepath("NEWB"), Page { 200, profilepage("ニュービー", "にゅーびー", "http://b.test/\x01x") });
    const NewListingReport report = run();
    EXPECT_EQ(report.registered, (std::vector<std::string> { "NEWA", "NEWB" }));
    const std::vector<std::string> urls = textlines(data() / "企業url.txt");
    ASSERT_EQ(urls.size(), 3u);
    // NEWB keeps its line in the address list, but with an empty address field: neither the
    // profile's address nor the listing line's is stored.
    EXPECT_EQ(urls[2], "NEWB,NEW,");
}

TEST_F(NewListings, AFailingServerLeavesTheAddedListAsItWasAndSaysSoOnce)
{
    struct Case {
        const char* what;
        Page route;
        // A status 500 is asked for kFetchAttempts times per page, so that case expects 1 + 2 *
        // kFetchAttempts requests: the listing page once, then each of the two profiles.
        std::size_t attempts; // for each profile page: a time-out or an oversized page is not asked for again
    };
    const Case cases[] = {
        { "status 500", Page { 500, "broken" }, kFetchAttempts },
        { "after the time-out", Page { 200, "late", 1100 }, 1 },
        { "past the cap", Page { 200, std::string(70 * 1024, 'x') }, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        builder = testing_support::DbBuilder {};
        builder.days(5);
        builder.stock("AAA", "AAA CORP");
        builder.stock("NEWA", "NEW A TRADING").added();
        builder.stock("NEWB", "NEW B CORP").added();
        market.reset();
        build();
        // A fresh prompter per case, so shown() counts only this case's messages.
        prompter = testing_support::ScriptedPrompter {};
        // A server per case, so its request log starts empty.
        LocalHttpServer failing;
        failing.serve(std::string(kNewListingPath), Page { 200, read_bytes(kFixtures / "conew.htm") });
        failing.serve(profilepath("NEWA"), c.route);
        failing.serve(profilepath("NEWB"), c.route);
        const auto before = snapshot(data());

        UpdateContext ctx { market->db, market->options, paths, choices, state, prompter, clock, {}, 0, 0 };
        platform::CurlHttp http;
        const NewListingReport report = newlistingregister(ctx, display, http,
            NewListingSources { failing.url(""), failing.url(""), platform::HttpOptions { 1, 64 * 1024 } });

        EXPECT_EQ(report.not_fetched, (std::vector<std::string> { "NEWA", "NEWB" }));
        EXPECT_TRUE(differing(before, snapshot(data())).empty());
        EXPECT_EQ(addedcodes(), (std::vector<std::string> { "NEWA", "NEWB" }));
        EXPECT_EQ(prompter.shown().size(), 1u) << "one message for the run, not one per stock";
        EXPECT_TRUE(failing.waitforrequests(1u + 2u * c.attempts, std::chrono::seconds(5)));
        // After the expected count arrives, a short wait for one request more, which must not
        // come, so a late retry would still be counted below.
        failing.waitforrequests(2u + 2u * c.attempts, std::chrono::milliseconds(300));
        EXPECT_EQ(failing.requests().size(), 1u + 2u * c.attempts);
    }
}

TEST_F(NewListings, AFailingListingPageRegistersNothing)
{
    // The listing page fails on every attempt, so no profile is asked for and the requests number
    // exactly kFetchAttempts.
    server.serve(std::string(kNewListingPath), Page { 503, "down" });
    build();
    const auto before = snapshot(data());
    const NewListingReport report = run();
    EXPECT_EQ(report.not_fetched, (std::vector<std::string> { "NEWA" }));
    EXPECT_TRUE(differing(before, snapshot(data())).empty());
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_NE(prompter.shown()[0].text.find("正しい応答がありませんでした"), std::string::npos)
        << prompter.shown()[0].text;
    EXPECT_EQ(server.requests().size(), static_cast<std::size_t>(kFetchAttempts));
}

TEST_F(NewListings, AStoppedRegistrationLeavesEveryFileAsItWas)
{
    builder.stock("NEWB", "NEW B CORP").added();
    server.serve(profilepath("NEWB"), Page { 200, profilepage("ニュービー", "にゅーびー", "http://b.test/") });
    build();
    const auto before = snapshot(data());
    // The stop comes at NEWB after NEWA's pages were read, yet NEWA stays in the added list and no
    // file changes.
    display.stopat("NEWB");
    EXPECT_THROW(run(), RunStopped);
    EXPECT_TRUE(differing(before, snapshot(data())).empty());
    EXPECT_EQ(addedcodes(), (std::vector<std::string> { "NEWA", "NEWB" }));
}

TEST_F(NewListings, AStopDuringASlowProfilePageEndsItAtOnceAndLeavesEveryFileAsItWas)
{
    builder.stock("NEWB", "NEW B CORP").added();
    // One byte every 100 ms, well within the time-out between the bytes.
    server.serve(profilepath("NEWB"), Page { 200, std::string(2000, 'p'), 0, std::string::npos, 1, 100 });
    build();
    const auto before = snapshot(data());
    // After eight lines of NEWB (the loop's own line, then the page's yields) the user presses 中止 during the page.
    display.stopat("NEWB", 9);
    UpdateContext ctx { market->db, market->options, paths, choices, state, prompter, clock, {}, 0, 0 };
    platform::CurlHttp http;
    // A time-out of 30, so only the stop can end the slow page within the test.
    NewListingSources sources { server.url(""), server.url(""), platform::HttpOptions { 30, 64 * 1024 } };
    EXPECT_THROW(newlistingregister(ctx, display, http, sources), RunStopped);
    const auto ended = std::chrono::steady_clock::now();
    ASSERT_TRUE(display.stopped_at);
    // Measured from the moment the display recorded the stop: the page download must be dropped
    // within a second.
    EXPECT_LT(std::chrono::duration<double>(ended - *display.stopped_at).count(), 1.0);
    EXPECT_TRUE(differing(before, snapshot(data())).empty());
    EXPECT_EQ(addedcodes(), (std::vector<std::string> { "NEWA", "NEWB" }));
    EXPECT_TRUE(prompter.shown().empty()) << "a stop is no failed page";
}

TEST_F(NewListings, ARefusedCertificateIsAskedForOnceAndSaidOnce)
{
    struct Case {
        const char* what;
        bool listing_refused; // else the profile site is the one refused
    } cases[] = { { "the listing site", true }, { "the profile site", false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        builder = testing_support::DbBuilder {};
        builder.days(5);
        builder.stock("AAA", "AAA CORP");
        builder.stock("NEWA", "NEW A TRADING").added();
        builder.stock("NEWB", "NEW B CORP").added();
        market.reset();
        build();
        prompter = testing_support::ScriptedPrompter {};
        const auto before = snapshot(data());
        testing_support::UntrustedTlsServer tls;
        // Exactly one of the two sites is the server with the refused certificate; the other is
        // the working local server.
        NewListingSources sources { c.listing_refused ? tls.url("") : server.url(""),
            c.listing_refused ? server.url("") : tls.url(""), platform::HttpOptions { 5, 64 * 1024 } };
        UpdateContext ctx { market->db, market->options, paths, choices, state, prompter, clock, {}, 0, 0 };
        platform::CurlHttp http;

        const NewListingReport report = newlistingregister(ctx, display, http, sources);

        EXPECT_EQ(report.failure, platform::HttpFailure::Certificate);
        EXPECT_EQ(report.not_fetched, (std::vector<std::string> { "NEWA", "NEWB" }));
        // One handshake in all: after the refusal, neither a retry nor the second stock reaches
        // that site again.
        EXPECT_EQ(tls.handshakes(), 1) << "the refused site was asked again";
        ASSERT_EQ(prompter.shown().size(), 1u);
        EXPECT_EQ(prompter.shown()[0].text,
            "新規上場銘柄の社名・社名読み・企業ｕｒｌを取得できませんでした（証明書を確認できませんでした）。2銘柄は次"
            "回の"
            "株価更新の後に再度取得します。");
        EXPECT_TRUE(differing(before, snapshot(data())).empty());
        EXPECT_EQ(addedcodes(), (std::vector<std::string> { "NEWA", "NEWB" }));
    }
}

TEST_F(NewListings, WithoutAnAddressOnItsProfileAStockTakesTheListingPageAddress)
{
    builder.stock("Q", "Q INC").added();
    server.serve(profilepath("Q"), Page { 200, profilepage("キュー", "きゅー", "") });
    const NewListingReport report = run();
    EXPECT_EQ(report.registered, (std::vector<std::string> { "NEWA", "Q" }));
    const std::vector<std::string> urls = textlines(data() / "企業url.txt");
    ASSERT_EQ(urls.size(), 3u);
    // Q's profile has an empty address, so the address from Q's line on the listing page is
    // stored.
    EXPECT_EQ(urls[2], "Q,Q,http://listing.test/co/Q.htm");
}

TEST_F(NewListings, AnAddedStockNoLongerInTheMasterIsSkippedAndStays)
{
    build();
    store::Database db;
    store::loadaddfile(db, data());
    // A record for a code with no master stock, appended to the added list as it stands on disk.
    store::DelAddRec gone;
    gone.code = store::padcode("GONE");
    gone.name = "GONE CORP";
    // The count is raised before the header is encoded, so the header covers the appended record;
    // the loop below re-encodes the existing records from slot 1, the table being 1-based.
    db.added_header.count += 1;
    std::string bytes = store::encodedeladdheader(db.added_header).bytes();
    for (int i = 1; i < db.added_header.count; ++i)
        bytes += store::encodedeladdrec(db.added_table[static_cast<std::size_t>(i)]).bytes();
    bytes += store::encodedeladdrec(gone).bytes();
    platform::write_file_atomically(data() / "vemo.add", bytes);

    const NewListingReport report = run();
    EXPECT_EQ(report.registered, (std::vector<std::string> { "NEWA" }));
    EXPECT_EQ(report.not_in_master, (std::vector<std::string> { "GONE" }));
    // NEWA is registered and leaves the list; GONE is only reported and stays, and no request
    // names it.
    EXPECT_EQ(addedcodes(), (std::vector<std::string> { "GONE" }));
    for (const std::string& target : server.requests())
        EXPECT_EQ(target.find("GONE"), std::string::npos) << target;
}

TEST_F(NewListings, TheCodeIsPercentEncodedInTheProfileQuery)
{
    builder.stock("X&Y", "X AND Y").added();
    // The route is the encoded form: a raw & in the query would end the qt value at X.
    server.serve(profilepath("X%26Y"), Page { 200, profilepage("エックス", "えっくす", "http://x.test/") });
    const NewListingReport report = run();
    EXPECT_EQ(report.registered, (std::vector<std::string> { "NEWA", "X&Y" }));
    EXPECT_EQ(server.requests().back(), "/MnStock/mn_cprofile.html?qt=X%26Y");
}

TEST_F(NewListings, AnUnsetSiteFetchesNothingChangesNoFileAndSaysWhichKeyToSet)
{
    struct Case {
        const char* name;
        bool listing_set;
        bool profile_set;
        std::string keys; // the keys the message names
    };
    const Case cases[] = {
        { "neither", false, false, "listing_site（新規上場銘柄の一覧のサイト）とprofile_site（企業情報のサイト）" },
        { "no listing site", false, true, "listing_site（新規上場銘柄の一覧のサイト）" },
        { "no profile site", true, false, "profile_site（企業情報のサイト）" },
    };
    // Built once: each case must leave the files as they were, so every case starts from the same
    // files.
    build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter = testing_support::ScriptedPrompter {};
        const auto before = snapshot(data());
        UpdateContext ctx { market->db, market->options, paths, choices, state, prompter, clock, {}, 0, 0 };
        platform::CurlHttp http;
        NewListingSources sources;
        sources.listing_site = c.listing_set ? server.url("") : "";
        sources.profile_site = c.profile_set ? server.url("") : "";
        const NewListingReport report = newlistingregister(ctx, display, http, sources);
        // Whichever site is unset, nothing is fetched, the one added stock is reported not
        // fetched, and the message names just the unset keys.
        EXPECT_TRUE(report.sites_missing);
        EXPECT_EQ(report.not_fetched, (std::vector<std::string> { "NEWA" }));
        EXPECT_TRUE(report.registered.empty());
        EXPECT_TRUE(differing(before, snapshot(data())).empty());
        ASSERT_EQ(prompter.shown().size(), 1u);
        EXPECT_EQ(prompter.shown()[0].text,
            "新規上場銘柄の社名・社名読み・企業ｕｒｌを取得するサイトのアドレスが設定されていません。"
            "1銘柄は次回の株価更新の後に再度取得します。\r\n設定ファイル（vemo.ini）の[Download]の"
                + c.keys + "に、httpまたはhttpsで始まるアドレスを指定して下さい。");
        EXPECT_EQ(prompter.shown()[0].title, "ポルカナ");
    }
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(display.captions.empty()) << "no fetch caption either";
}

// Only listing_site and profile_site under [Download] are read; trailing slashes are dropped, even
// two, and an empty key or one not starting with http or https gives "".
TEST(NewListingSourcesTest, TheSitesComeFromTheDownloadSectionOfTheSettingsFile)
{
    testing_support::TempDir dir;
    struct Case {
        const char* name;
        bool file;
        std::vector<testing_support::DownloadSetting> download; // the file's [Download] keys
        std::string listing;
        std::string profile;
    };
    const Case cases[] = {
        { "no file", false, {}, "", "" },
        { "no keys", true, { { "quote_site", "http://127.0.0.1:8080" } }, "", "" },
        { "both set, trailing slashes dropped", true,
            { { "listing_site", "http://127.0.0.1:81/" }, { "profile_site", "https://portal.test//" } },
            "http://127.0.0.1:81", "https://portal.test" },
        { "an empty key", true, { { "listing_site", "" }, { "profile_site", "http://p.test" } }, "", "http://p.test" },
        { "no web address", true, { { "listing_site", "ftp://l.test" }, { "profile_site", "javascript:x" } }, "", "" },
    };
    const fs::path ini = dir / "vemo.ini";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing a file that is not there is no error, so every case starts without a settings
        // file unless it writes one.
        fs::remove(ini);
        if (c.file)
            testing_support::adddownloadsettings(ini, c.download);
        const NewListingSources s = newlistingsources(ini);
        EXPECT_EQ(s.listing_site, c.listing);
        EXPECT_EQ(s.profile_site, c.profile);
        EXPECT_EQ(fs::exists(ini), c.file) << "reading makes no file";
    }
    // The keys of another section are not the sites.
    platform::write_text_lines(ini, { "[Bus]", "listing_site=http://l.test" });
    const NewListingSources other = newlistingsources(ini);
    EXPECT_EQ(other.listing_site, "");
    EXPECT_EQ(other.profile_site, "");
}

TEST(NewListingPages, AListingLineMatchesOnlyTheWholeCode)
{
    // The fixture's listing lines, split as the run would split the page.
    const std::vector<std::string> lines = platform::split_lines(read_bytes(kFixtures / "conew.htm"));
    struct Case {
        std::string code;
        std::string url;
    };
    const Case cases[] = {
        { "NEWA", "http://listing.test/co/NEWA.htm" }, // not taken by the NEWAX line before it
        { "NEWAX", "http://listing.test/co/NEWAX.htm" },
        { "Q", "http://listing.test/co/Q.htm" },
        { "NEW", "" },
        { "NEWB", "" }, // a javascript: address
        { "", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(listingpageurl(lines, c.code), c.url) << c.code;
}

// The cases cover a (株) dropped from either end of the name, a hiragana reading turned into
// half-width katakana, a reading holding kanji or a space giving "", a name cut to 50 characters,
// spaces dropped from the address, an ftp address refused, and a label with no line after it.
TEST(NewListingPages, AProfileGivesTheCleanedNameReadingAndAddress)
{
    struct Case {
        std::vector<std::string> lines;
        CompanyProfile profile;
    };
    const std::string fifty(60, 'N');
    const Case cases[] = {
        { { "<tr><th>社名</th>", "<td>(株)アルファ</td>", "<tr><th>社名よみ</th>", "<td>あるふぁ</td>" },
            { "アルファ", "ｱﾙﾌｧ", "" } },
        { { "<tr><th>社名</th>", "<td>ベータ(株)</td>", "<tr><th>社名よみ</th>", "<td>ベータ 株</td>" },
            { "ベータ", "", "" } },
        { { "<tr><th>社名</th>", "<td>" + fifty + "</td>", "<tr><th>URL</th>", "<td>", "<a>https://x.test/ a</a>" },
            { std::string(50, 'N'), "", "https://x.test/a" } },
        { { "<tr><th>URL</th>", "", "<a>ftp://x.test/</a>", "<tr><th>社名</th>", "<td>Late</td>" }, { "", "", "" } },
        { { "<tr><th>社名</th>" }, { "", "", "" } }, // the label on the last line
    };
    for (const Case& c : cases) {
        const CompanyProfile p = readprofile(c.lines);
        // lines[1 % size] prints the value line, or for the one-line case its only line, since 1 %
        // 1 is 0.
        EXPECT_EQ(p.name, c.profile.name) << c.lines[1 % c.lines.size()];
        EXPECT_EQ(p.reading, c.profile.reading) << c.lines[1 % c.lines.size()];
        EXPECT_EQ(p.url, c.profile.url) << c.lines[1 % c.lines.size()];
    }
}

// A line of eight million ">" or quotes is cut only as far as the pieces the scans read: each stock's scan reads
// what it read before, without a piece a ">".
TEST(NewListingPages, ALineOfMegabytesIsCutOnlyAsFarAsTheScanReads)
{
    const std::string gts(8000000, '>');
    const std::vector<std::string> fixture = platform::split_lines(read_bytes(kFixtures / "conew.htm"));
    // BIG's line is its anchor followed by 8 MB of ">", QT's anchor holds 8 MB of quotes before
    // its ">", and the fixture's lines follow, so NEWA is found only after reading past both.
    std::vector<std::string> listing { gts, "<tr><td><a href=\"http://listing.test/co/BIG.htm\">BIG</a></td>" + gts,
        "<tr><td><a href=\"http://listing.test/co/QT.htm\"" + std::string(8000000, '"') + ">QT</a></td>" };
    listing.insert(listing.end(), fixture.begin(), fixture.end());
    // Nearly every label and value line carries an 8 MB tail of ">", and two lines are nothing
    // else.
    const std::vector<std::string> profile { "<tr><th>社名</th>" + gts, "<td>(株)アルファ</td>" + gts,
        "<tr><th>社名よみ</th>" + gts, "<td>あるふぁ</td>", gts, "<tr><th>URL</th>" + gts, gts,
        "<a>https://x.test/</a>" + gts };
    struct Case {
        const char* name;
        std::function<std::string()> scan;
        std::string read;
    };
    const Case cases[] = {
        { "listing line with the code", [&] { return listingpageurl(listing, "BIG"); },
            "http://listing.test/co/BIG.htm" },
        { "listing line of quotes", [&] { return listingpageurl(listing, "QT"); }, "http://listing.test/co/QT.htm" },
        { "listing line after them", [&] { return listingpageurl(listing, "NEWA"); },
            "http://listing.test/co/NEWA.htm" },
        { "code on no line", [&] { return listingpageurl(listing, "NONE"); }, "" },
        { "profile",
            [&] {
                const CompanyProfile p = readprofile(profile);
                return p.name + "|" + p.reading + "|" + p.url;
            },
            "アルファ|ｱﾙﾌｧ|https://x.test/" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testing_support::PeakMemory memory;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(c.scan(), c.read);
        // Two seconds for an 8 MB line, so a scan that goes back over the line for each piece
        // fails here.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        // The name and the address taken with the rest of their lines; a piece a ">" would be a quarter of a gigabyte.
        EXPECT_LT(memory.risen_mb(), 40u);
    }
}

TEST(NewListingPages, OnlySafeWebAddressesAreStored)
{
    const std::pair<std::string, std::string> cases[] = {
        { "http://a.test/x", "http://a.test/x" },
        { "HTTPS://a.test/", "HTTPS://a.test/" },
        { " http://a.test/ b ", "http://a.test/b" },
        { "javascript:alert(1)", "" },
        { "file:///etc/passwd", "" },
        { "http://a.test/\x01", "" },
        { "http://a.test/\x7f", "" },
        { "http://a.test/a,b", "" },
        { "http://a.test/" + std::string(100, 'p'), "http://a.test/" + std::string(80 - 14, 'p') },
    };
    for (const auto& [address, stored] : cases)
        EXPECT_EQ(storableurl(address), stored) << address;
}

} // namespace

} // namespace new_listings_test

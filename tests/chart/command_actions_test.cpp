// The command codes with logic of their own: the two web pages of the chart stock, the flip of chart 1 and
// the second stock kept by the second-stock views.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/command_actions.h"
#include "chart/context.h"
#include "chart/fake_surface.h"
#include "support/fixed_clock.h"
#include "support/scripted_prompter.h"

namespace command_actions_test {

namespace {

// A chart state of its own, without a window: the chart stock AAPL and a URL list of the given addresses.
struct Actions : ::testing::Test {
    // The fixture's members are handed to every action by reference through context(), so whatever
    // an action changes in db, view, chart_window or prompter can be read straight from the
    // fixture afterwards.
    store::Database db;
    config::Settings settings;
    config::Folders folders;
    config::RegistryValues registry_values;
    chart::View view;
    chart::WindowState chart_window;
    config::History history;
    testing_support::ScriptedPrompter prompter;
    testing_support::FixedClock clock;
    std::vector<std::string> opened;
    bool browser_starts = true;
    testing_support::FakeSurface surface;

    // The window's surface callback returns the fixture's fake surface, so drawing an action does
    // through the window state is recorded where a test can count it.
    Actions()
    {
        chart_window.surface = [this]() -> chart::ChartSurface& { return surface; };
    }

    // A new Context is built on each call from the current members, so settings or stock rows
    // changed between two calls are seen by the next action.
    chart::Context context()
    {
        return { db, settings, folders, registry_values, view, chart_window, history, prompter, clock };
    }
    // Each address the action hands over is appended to opened, and the opener returns
    // browser_starts, so a test makes the launch fail by setting that flag to false.
    chart::WebOpener opener()
    {
        return [this](const std::string& address) {
            opened.push_back(address);
            return browser_starts;
        };
    }
    // Sets the chart stock's code and name and replaces the URL list: one empty record comes
    // first, then the given records, and url_count counts only the given ones; two records give a
    // table of three rows and a count of 2.
    void stock(const std::string& code, const std::string& name, const std::vector<store::UrlRec>& urls)
    {
        db.cur_slot.code = code;
        db.cur_slot.name = name;
        db.url_table.assign(1, {});
        db.url_table.insert(db.url_table.end(), urls.begin(), urls.end());
        db.url_count = static_cast<int>(urls.size());
    }
};

} // namespace

TEST_F(Actions, HomePageOpensTheListedWebAddress)
{
    // Only the row whose code matches the chart stock is used, and its trailing spaces are
    // expected to be trimmed before the address reaches the opener.
    stock("AAPL", "アップル", { { "AAPL", "http://www.apple.com/   " }, { "MSFT", "https://www.microsoft.com/" } });
    chart::openhomepage(context(), opener());
    EXPECT_EQ(opened, std::vector<std::string> { "http://www.apple.com/" });
    EXPECT_TRUE(prompter.shown().empty());
}

TEST_F(Actions, HomePageWithoutAUsableAddressTellsWhereToEnterIt)
{
    // The three lists are no row for the stock, a row whose address is not http or https, and no
    // rows at all; each must end with the same information message and no launch.
    const std::vector<std::vector<store::UrlRec>> lists {
        { { "MSFT", "https://www.microsoft.com/" } }, // no entry for the stock
        { { "AAPL", "file:///etc/passwd" } }, // never handed to the desktop
        {},
    };
    for (const auto& urls : lists) {
        stock("AAPL", "アップル", urls);
        // Only the prompter is reset each round; opened is left alone because no round may ever
        // add to it.
        prompter.clear();
        chart::openhomepage(context(), opener());
        EXPECT_TRUE(opened.empty());
        ASSERT_EQ(prompter.shown().size(), 1U);
        EXPECT_EQ(prompter.shown()[0].text,
            "アップル（AAPL）のホームページアドレスが求まりません。\r\n企業url."
            "txtにホームページアドレスを指定して下さい。");
        EXPECT_EQ(prompter.shown()[0].title, "ポルカナ");
        EXPECT_EQ(prompter.shown()[0].style.icon, platform::Icon::Information);
    }
}

// The two pages on a site the settings name: the page of the case's stock is opened, or, with no usable site,
// nothing is opened and the setting to fill is named.
TEST_F(Actions, SitePagesGoToTheSetSiteOrSayItIsNotSet)
{
    // The results path expected after the site for ^DJI, with the caret percent-encoded as %5E.
    const std::string query = "/search.asp?link_cause=1&search_type=1&kcode=%5EDJI";
    struct Case {
        bool results; // else the fundamentals page
        std::string code, site, opened; // opened empty: the message instead
    } cases[] = {
        { true, "^DJI", "http://127.0.0.1:8080", "http://127.0.0.1:8080" + query },
        { true, "^DJI", "https://results.example.com/", "https://results.example.com" + query }, // one "/"
        { true, "^DJI", "HTTPS://results.example.com//", "HTTPS://results.example.com" + query },
        { true, "^DJI", "", "" }, // not set
        { true, "^DJI", "ftp://results.example.com", "" },
        { true, "^DJI", "results.example.com", "" }, // no scheme
        { true, "^DJI", "https://", "" },
        { true, "^DJI", "javascript:alert(1)", "" },
        { false, "AAPL", "https://funds.example.com/",
            "https://funds.example.com/usma/company/fundamental.jsp?&ticker=AAPL" },
        { false, "^DJI", "http://127.0.0.1:8080", "http://127.0.0.1:8080/" },
        { false, "AAPL", "", "" }, // not set: the page used to be silently not opened
        { false, "AAPL", "funds.example.com", "" },
        { false, "AAPL", "file:///etc", "" },
    };
    // Each case sets only the site its own page reads, so a site left by an earlier case for the
    // other page does not affect it. Trailing slashes on a site are expected to collapse, so the
    // path always joins with a single slash.
    for (const Case& c : cases) {
        db.cur_slot.code = c.code;
        (c.results ? settings.chartaction.results_site : settings.chartaction.fundamentals_site) = c.site;
        opened.clear();
        prompter.clear();
        (c.results ? chart::openresultspage : chart::openfundamentalspage)(context(), opener());
        // A case with an expected address must open exactly that one address and show nothing; a
        // case without one must open nothing and show one information box with its page's
        // missing-site text.
        if (!c.opened.empty()) {
            EXPECT_EQ(opened, std::vector<std::string> { c.opened }) << c.site;
            EXPECT_TRUE(prompter.shown().empty()) << c.site;
            continue;
        }
        EXPECT_TRUE(opened.empty()) << c.site;
        ASSERT_EQ(prompter.shown().size(), 1U) << c.site;
        EXPECT_EQ(
            prompter.shown()[0].text, c.results ? chart::kResultsSiteMissingText : chart::kFundamentalsSiteMissingText);
        EXPECT_EQ(prompter.shown()[0].title, "ポルカナ");
        EXPECT_EQ(prompter.shown()[0].style.icon, platform::Icon::Information);
    }
}

TEST_F(Actions, ABrowserThatCannotStartIsReportedWithTheAddress)
{
    // With the launch failing, each page still hands its address to the opener once, then an
    // exclamation message quoting that address is expected.
    browser_starts = false;
    stock("AAPL", "アップル", { { "AAPL", "http://www.apple.com/" } });
    settings.chartaction.results_site = "https://results.example.com";
    settings.chartaction.fundamentals_site = "https://funds.example.com";
    // Each page action is paired with the one address it should try; AAPL needs no
    // percent-encoding, so it appears unchanged in the results address.
    const std::vector<std::pair<void (*)(const chart::Context&, const chart::WebOpener&), std::string>> pages {
        { chart::openhomepage, "http://www.apple.com/" },
        { chart::openresultspage, "https://results.example.com/search.asp?link_cause=1&search_type=1&kcode=AAPL" },
        { chart::openfundamentalspage, "https://funds.example.com/usma/company/fundamental.jsp?&ticker=AAPL" },
    };
    for (const auto& [open, address] : pages) {
        opened.clear();
        prompter.clear();
        open(context(), opener());
        EXPECT_EQ(opened, std::vector<std::string> { address });
        ASSERT_EQ(prompter.shown().size(), 1U) << address;
        EXPECT_EQ(
            prompter.shown()[0].text, "ブラウザを起動できませんでした。次のアドレスを開いて下さい。\r\n" + address);
        EXPECT_EQ(prompter.shown()[0].title, "ポルカナ");
        EXPECT_EQ(prompter.shown()[0].style.icon, platform::Icon::Exclamation);
    }
}

TEST_F(Actions, FlipTwiceBringsChartOneBack)
{
    // The first flip sets chart_flip and redraws chart 1, which is counted by the Cls calls
    // recorded on surface 1.
    chart::chartflip(context(), surface);
    EXPECT_TRUE(view.chart_flip);
    const std::size_t drawn = surface.recorded(1).calls_of(testing_support::DrawCall::Op::Cls).size();
    EXPECT_GE(drawn, 1U); // chart 1 drawn again each time
    chart::chartflip(context(), surface);
    EXPECT_FALSE(view.chart_flip);
    // The second flip clears the flag and must clear chart 1 again, so its Cls count has to rise
    // strictly above the first count.
    EXPECT_GT(surface.recorded(1).calls_of(testing_support::DrawCall::Op::Cls).size(), drawn);
}

TEST_F(Actions, AChosenSecondStockIsKeptByTheViews)
{
    // The second slot already holds MSFT at index 7 while the key settings name AAPL; choosing for
    // the views must leave that slot as it is and show no message.
    db.second_slot.index = 7;
    db.second_slot.code = "MSFT";
    settings.chartaction.key_second_check = 1;
    settings.chartaction.key_second_Text = "AAPL";
    chart::choosesecondforview(context());
    EXPECT_EQ(db.second_slot.index, 7);
    EXPECT_EQ(db.second_slot.code, "MSFT");
    EXPECT_TRUE(prompter.shown().empty());
}

TEST_F(Actions, PagingLetsTheChartStockLead)
{
    // The Flip handler is not a paging handler and leaves move_base at 0; PageBack moves it from 0
    // to 1.
    chart_window.move_base = 0;
    chart::chartpaging(context(), chart::ChartHandler::Flip); // not a paging handler
    EXPECT_EQ(chart_window.move_base, 0);
    chart::chartpaging(context(), chart::ChartHandler::PageBack);
    EXPECT_EQ(chart_window.move_base, 1);
}

} // namespace command_actions_test

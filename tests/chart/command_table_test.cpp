// The chart window's command codes: the table against the key-assignment window's command list, what each
// group of codes runs, the dispatcher's consuming of keys, and the texts and addresses of the codes with
// logic of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "chart/command_table.h"
#include "config/key_table.h"
#include "config/settings.h"
#include "platform/http.h"
#include "shell/chart_menu.h"

namespace command_table_test {

using chart::ChartHandler;

namespace {

// Records each handler and index that runhandler receives, in call order, so a test can check that
// one code dispatched exactly one handler.
class RecordingSink : public chart::ChartCommandSink {
public:
    void runhandler(ChartHandler handler, int index) override { runs.emplace_back(handler, index); }
    std::vector<std::pair<ChartHandler, int>> runs;
};

} // namespace

TEST(ChartCommandTable, HoldsEveryCodeOfTheCommandListOnceInItsOrder)
{
    // The command list starts with the no-command entry, so table row i matches list row i + 1;
    // the set reports any code that appears twice.
    const auto list = config::keycommands();
    const auto table = chart::chartcommands();
    ASSERT_EQ(list.size(), 129U); // "（なし）" and the 128 codes
    ASSERT_EQ(table.size(), 128U);
    std::set<int> seen;
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].code, list[i + 1].code) << "row " << i + 1;
        EXPECT_TRUE(seen.insert(table[i].code).second) << table[i].code;
    }
}

TEST(ChartCommandTable, EachCodeRunsItsHandlerWithItsIndex)
{
    struct Case {
        int code;
        ChartHandler handler;
        int index;
    };
    // The cases span each group of codes. 5500 maps to index 10, while 5501 to 5509 map to 1 to 9.
    // The SyncScroll index is a key code rather than a position.
    const Case cases[] = {
        { 1000, ChartHandler::MeigaraSelect, 10 },
        { 1300, ChartHandler::MeigaraSelect, 50 },
        { 1320, ChartHandler::CompareSelect, 0 },
        { 1500, ChartHandler::MeigaraSelect, 70 },
        { 2020, ChartHandler::ChartData, 3 },
        { 2120, ChartHandler::WeeklySubchart, 3 },
        { 2210, ChartHandler::MonthlySubchart, 2 },
        { 2300, ChartHandler::ChartKind, 40 },
        { 3100, ChartHandler::ChartKind, 120 },
        { 3430, ChartHandler::ChartKind, 180 },
        { 3550, ChartHandler::ChartKind, 860 },
        { 3600, ChartHandler::SecondStockKind, 910 },
        { 3900, ChartHandler::SecondStockKind, 940 },
        { 5010, ChartHandler::ViewFull, 2 },
        { 5120, ChartHandler::ViewRatio, 3 },
        { 5230, ChartHandler::ViewRevision, 20 },
        { 5250, ChartHandler::ViewRevision, 40 },
        { 5340, ChartHandler::ViewDay, 5 },
        { 5375, ChartHandler::TrendHide, 0 },
        { 5400, ChartHandler::ViewChart, 15 },
        { 5501, ChartHandler::PandfNehaba, 1 },
        { 5509, ChartHandler::PandfNehaba, 9 },
        { 5500, ChartHandler::PandfNehaba, 10 },
        { 5601, ChartHandler::SimDateView, 2 },
        { 5603, ChartHandler::ViewDate, 2 },
        { 6020, ChartHandler::PersonalFile, 0 },
        { 6110, ChartHandler::ListAddition, 2 },
        { 6220, ChartHandler::ListRevision, 3 },
        { 6410, ChartHandler::AutoDisplayStop, 0 },
        { 7000, ChartHandler::WindowSelect, 1 },
        { 7700, ChartHandler::WindowSelect, 8 },
        { 8000, ChartHandler::Print, 0 },
        { 9100, ChartHandler::HelpSelect, 0 },
        { 10010, ChartHandler::SimulationNextDay, 0 },
        { 20000, ChartHandler::PageBack, 0 },
        { 20010, ChartHandler::StepBack, 0 },
        { 20020, ChartHandler::GoFirst, 0 },
        { 20100, ChartHandler::PageForward, 0 },
        { 20110, ChartHandler::StepForward, 0 },
        { 20120, ChartHandler::GoLast, 0 },
        { 20800, ChartHandler::BeforePersonal, 0 },
        { 20900, ChartHandler::AfterPersonal, 0 },
        { 21000, ChartHandler::SyncScroll, config::kVkLeft },
        { 21100, ChartHandler::SyncScroll, config::kVkRight },
        { 21200, ChartHandler::Flip, 0 },
        { 21300, ChartHandler::HomePage, 0 },
        { 21400, ChartHandler::ResultsPage, 0 },
        { 22000, ChartHandler::SecondStockView, 1 },
        { 22300, ChartHandler::SecondStockView, 4 },
    };
    for (const Case& c : cases) {
        RecordingSink sink;
        // Key and shift start nonzero; a known code must return true and zero both, which is how
        // the key counts as consumed.
        int keycode = config::kVkLeft;
        int shift = config::kShiftMask;
        EXPECT_TRUE(chart::chartkeyaction(keycode, shift, c.code, sink)) << c.code;
        ASSERT_EQ(sink.runs.size(), 1U) << c.code;
        EXPECT_EQ(sink.runs[0].first, c.handler) << c.code;
        EXPECT_EQ(sink.runs[0].second, c.index) << c.code;
        EXPECT_EQ(keycode, 0) << c.code;
        EXPECT_EQ(shift, 0) << c.code;
    }
}

TEST(ChartCommandTable, WindowPlacementAndViewDayRunTheirIndexInOrder)
{
    // Codes 7000, 7100, ..., 7700 give WindowSelect 1 to 8, and codes 5300, 5310, ..., 5340 give
    // ViewDay 1 to 5; for example, 5340 gives 5, matching the table case above.
    for (int i = 0; i < 8; ++i) {
        const auto command = chart::findchartcommand(7000 + 100 * i);
        ASSERT_TRUE(command.has_value()) << i;
        EXPECT_EQ(command->handler, ChartHandler::WindowSelect);
        EXPECT_EQ(command->index, i + 1);
    }
    for (int i = 0; i < 5; ++i) {
        const auto command = chart::findchartcommand(5300 + 10 * i);
        ASSERT_TRUE(command.has_value()) << i;
        EXPECT_EQ(command->handler, ChartHandler::ViewDay);
        EXPECT_EQ(command->index, i + 1);
    }
}

TEST(ChartCommandTable, CodeZeroLeavesTheKeyAndAnUnknownCodeOnlyConsumesIt)
{
    RecordingSink sink;
    int keycode = config::kVkRight;
    int shift = config::kCtrlMask;
    // Code 0 returns false and leaves the key and shift untouched, so the key can still be handled
    // elsewhere.
    EXPECT_FALSE(chart::chartkeyaction(keycode, shift, 0, sink));
    EXPECT_EQ(keycode, config::kVkRight);
    EXPECT_EQ(shift, config::kCtrlMask);

    // An unknown code also returns false, but it zeroes the key and shift and runs no handler.
    EXPECT_FALSE(chart::chartkeyaction(keycode, shift, 4242, sink));
    EXPECT_EQ(keycode, 0);
    EXPECT_EQ(shift, 0);
    EXPECT_TRUE(sink.runs.empty());
    EXPECT_FALSE(chart::findchartcommand(0).has_value());
    EXPECT_FALSE(chart::findchartcommand(-1).has_value());
}

TEST(ChartCommandTable, SecondStockCodesReadTheKeyTextAsATicker)
{
    struct Case {
        int check;
        const char* text;
        const char* kind_code;
        const char* view_code;
    };
    // A ticker is read only when the check is 1; the text is trimmed first. When there is no
    // ticker, such as a digit code, blank text or the check off, the kind code is empty and the
    // view candidate falls back to ^DJI.
    const Case cases[] = {
        { 1, "^DJI", "^DJI", "^DJI" },
        { 1, " AAPL ", "AAPL", "AAPL" },
        { 1, "BRK.B", "BRK.B", "BRK.B" },
        { 1, "7203", "", "^DJI" }, // a number is no ticker: the kind asks, the view falls back
        { 1, "", "", "^DJI" },
        { 0, "AAPL", "", "^DJI" },
    };
    for (const Case& c : cases) {
        config::Settings settings;
        settings.chartaction.key_second_check = c.check;
        settings.chartaction.key_second_Text = c.text;
        EXPECT_EQ(chart::secondkeycode(settings), c.kind_code) << c.text;
        EXPECT_EQ(chart::secondviewcandidate(settings), c.view_code) << c.text;
    }
}

TEST(ChartCommandTable, HomePageMessageNamesTheStockAndTheUrlFile)
{
    // The stock code is trimmed of its spaces before it goes in the parentheses of the message.
    EXPECT_EQ(chart::homepagemissingtext("アップル", " AAPL "),
        "アップル（AAPL）のホームページアドレスが求まりません。\r\n企業url."
        "txtにホームページアドレスを指定して下さい。");
}

TEST(ChartCommandTable, ResultsSearchAddressPercentEncodesTheCode)
{
    // The address is the site, then a fixed search path, then the code trimmed and
    // percent-encoded: ^ becomes %5E, & becomes %26 and = becomes %3D.
    EXPECT_EQ(chart::resultssearchurl("http://127.0.0.1:8080", "AAPL"),
        "http://127.0.0.1:8080/search.asp?link_cause=1&search_type=1&kcode=AAPL");
    EXPECT_EQ(chart::resultssearchurl("https://example.test", " ^DJI "),
        "https://example.test/search.asp?link_cause=1&search_type=1&kcode=%5EDJI");
    EXPECT_EQ(chart::resultssearchurl("https://example.test", "A&B=C"),
        "https://example.test/search.asp?link_cause=1&search_type=1&kcode=A%26B%3DC");
}

TEST(ChartCommandTable, OnlyHttpAndHttpsAddressesGoToTheBrowser)
{
    struct Case {
        const char* address;
        bool accepted;
    };
    // The scheme is matched without regard to case, but a host is required, a space anywhere
    // rejects the address, and no scheme other than http or https passes.
    const Case cases[] = {
        { "http://www.apple.com/", true },
        { "HTTPS://investor.example.com/ir?x=1", true },
        { "https://", false },
        { "http:///etc/passwd", false },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "www.apple.com", false },
        { "", false },
        { "http://a.example/ b", false },
        { "ftp://example.com/", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::iswebaddress(c.address), c.accepted) << c.address;
}

// A code that runs a menu handler must name an item the chart window's menus really hold, with the code's
// Index where the item has one; otherwise a key would silently do nothing.
TEST(ChartCommandTable, EveryMenuHandlerNamesAnItemOfTheChartMenus)
{
    // A command with a menu control must match an entry with that control and the same index, or,
    // when its index is 0, an entry whose index is negative.
    const auto entries = shell::chartmenuentries();
    int menu_codes = 0;
    for (const chart::ChartCommand& command : chart::chartcommands()) {
        const std::string_view control = chart::chartmenucontrol(command.handler);
        if (control.empty())
            continue;
        ++menu_codes;
        const bool found = std::any_of(entries.begin(), entries.end(), [&](const shell::MenuEntry& e) {
            return e.control == control && (e.index == command.index || (command.index == 0 && e.index < 0));
        });
        EXPECT_TRUE(found) << command.code << " " << control << "(" << command.index << ")";
    }
    // More than 100 of the 128 codes must be menu-backed; the handlers listed next have no
    // control, since they run logic of their own instead of a menu item.
    EXPECT_GT(menu_codes, 100);
    for (const ChartHandler own : { ChartHandler::PageBack, ChartHandler::SyncScroll, ChartHandler::Flip,
             ChartHandler::HomePage, ChartHandler::ResultsPage, ChartHandler::SecondStockKind,
             ChartHandler::SecondStockView, ChartHandler::ListAddition, ChartHandler::BeforePersonal })
        EXPECT_TRUE(chart::chartmenucontrol(own).empty());
}

} // namespace command_table_test

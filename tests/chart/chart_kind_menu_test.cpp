// Chart 2's menus: the chart kind with what each kind loads first, the second stock by code or by the search
// window, the second-stock views, the price tables and sub-charts, and the check marks each leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/chart_kind_menu.h"
#include "chart/folder_app.h"
#include "chart/navigation.h"
#include "chart/series_app.h"

namespace chart_kind_menu_test {

using testing_support::Drawn;
using testing_support::drawnlog;
using testing_support::FolderApp;
using testing_support::SeriesApp;

namespace {

chart::MenuChecks marks(int chart, int second = 0, int data = 0, int weekly = 0, int monthly = 0)
{
    return { chart, second, data, weekly, monthly };
}

void expectmarks(const chart::MenuChecks& got, const chart::MenuChecks& want, const std::string& name)
{
    EXPECT_EQ(got.mnu_chart, want.mnu_chart) << name;
    EXPECT_EQ(got.mnu_secondchart, want.mnu_secondchart) << name;
    EXPECT_EQ(got.mnu_chartdata, want.mnu_chartdata) << name;
    EXPECT_EQ(got.mnu_wchartsubchart, want.mnu_wchartsubchart) << name;
    EXPECT_EQ(got.mnu_mchartsubchart, want.mnu_mchartsubchart) << name;
}

// A picker that must not be asked.
std::string nopick()
{
    ADD_FAILURE() << "the search window opened";
    return {};
}

} // namespace

// Every kind that needs no second stock, chosen while the daily price table is shown: the view drawn, its
// position, the marks moved off the table's sub-menu, and chart 1 left alone.
TEST(ChartKindMenu, KindsWithoutASecondStockAsATable)
{
    struct Case {
        int index;
        std::vector<Drawn> drawn;
        chart::MenuChecks checks;
        int kind_after;
    };
    std::vector<Case> cases = {
        { 10, {}, marks(0, 0, 1), 10 }, // the sub-menu items change nothing
        { 20, {}, marks(0, 0, 1), 10 },
        { 30, {}, marks(0, 0, 1), 10 },
        { 860, { { 860, 3, 0 } }, marks(860), 860 }, // at the kept intraday day
        { 120, { { 120, 250, 120 } }, marks(120), 120 },
        { 180, { { 180, 250, 120 } }, marks(180), 180 },
    };
    for (int kind : { 40, 50, 60, 70, 80, 90, 100, 110, 130, 140, 150, 160, 170, 810, 820, 830, 840 })
        cases.push_back({ kind, { { kind, 250, 120 } }, marks(kind), kind });
    for (const Case& k : cases) {
        const std::string name = "index " + std::to_string(k.index);
        FolderApp f;
        f.app.settings.chartdisplay.correlation_meigaracode = "^DJI";
        f.showibm(10);
        f.app.db.daily_pos = 250;
        chart::mnu_chart_Click(f.app.chartcontext(), f.surface, k.index, nopick);
        EXPECT_EQ(drawnlog(), k.drawn) << name;
        EXPECT_EQ(f.app.view.chart_kind, k.kind_after) << name;
        expectmarks(f.app.chart_window.checks, k.checks, name);
        EXPECT_EQ(f.chart1draws(), 0) << name;
        EXPECT_EQ(f.app.db.daily_pos, 250) << name;
        EXPECT_TRUE(f.prompter.shown().empty()) << name;
    }
}

// The comparison stocks of kinds 120 and 180 are read apart: the user's second stock and its remembered code
// stay, and the second-stock views that follow show that stock.
TEST(ChartKindMenu, ReferenceKindsKeepTheUsersSecondStock)
{
    FolderApp f;
    f.app.settings.chartdisplay.correlation_meigaracode = "^DJI";
    f.showibm();
    f.app.chart_window.second_code_input = "MSFT";
    chart::mnu_chart_Click(f.app.chartcontext(), f.surface, 910, nopick);
    for (int kind : { 120, 180 }) {
        chart::mnu_chart_Click(f.app.chartcontext(), f.surface, kind, nopick);
        EXPECT_EQ(f.app.db.second_slot.code, "MSFT") << kind;
        EXPECT_EQ(f.app.registry_values.SearchMeigaraCode2Default, "MSFT") << kind;
    }
    chart::mnu_secondchart_Click(f.app.chartcontext(), f.surface, 1);
    EXPECT_EQ(f.app.view.chart_kind, 910);
    EXPECT_EQ(f.app.db.second_slot.code, "MSFT");
    EXPECT_TRUE(f.prompter.shown().empty());
}

// Without "^DJI" in the master kind 120 leaves chart 2 empty under its own kind and mark, with one message.
TEST(ChartKindMenu, MissingDowLeavesChartTwoEmptyWithOneMessage)
{
    FolderApp f({ .with_dow = false });
    f.showibm();
    chart::mnu_chart_Click(f.app.chartcontext(), f.surface, 120, nopick);
    chart::mnu_chart_Click(f.app.chartcontext(), f.surface, 120, nopick);
    EXPECT_EQ(f.prompter.texts(), (std::vector<std::string> { "銘柄コード：^DJIが見つかりません。" }));
    EXPECT_TRUE(drawnlog().empty());
    EXPECT_EQ(f.app.view.chart_kind, 120);
    EXPECT_EQ(f.app.chart_window.checks.mnu_chart, 120);
    EXPECT_EQ(f.surface.pictures[1].calls_of(testing_support::DrawCall::Op::Cls).size(), 2u);
    EXPECT_EQ(f.app.db.second_slot.index, 0) << "no second stock was loaded in its place";
}

// A second stock handed by code keeps chart 1's day: the charts of the second stock's bars move forward past
// its days without data (MSFT has none on days 250 to 260), the spread table does not. A stock picked in the
// search window opens at the newest bar.
TEST(ChartKindMenu, SecondStockByCodeKeepsTheDayAndPickedOpensAtTheNewest)
{
    struct Case {
        int index;
        const char* input; // second_code_input
        const char* picked; // what the search window gives, nullptr when it must not open
        int daily_pos;
        std::vector<Drawn> drawn;
    };
    const Case cases[] = {
        { 910, "MSFT", nullptr, 261, { { 910, 261, 120 } } }, { 920, "MSFT", nullptr, 261, { { 920, 261, 120 } } },
        { 930, "MSFT", nullptr, 261, { { 930, 261, 120 } } }, { 940, "MSFT", nullptr, 250, { { 940, 250, 0 } } },
        { 910, "", "MSFT", 300, { { 910, 300, 120 } } },
        { 920, "NOPE", "MSFT", 300, { { 920, 300, 120 } } }, // a code the master lacks opens the window
    };
    for (const Case& k : cases) {
        const std::string name = std::to_string(k.index) + " '" + k.input + "'";
        FolderApp f({ .msft_gap_first = 250, .msft_gap_last = 260 });
        f.app.registry_values.SearchMeigaraCode2Default = "^DJI";
        f.showibm();
        f.app.db.daily_pos = 250;
        f.app.chart_window.second_code_input = k.input;
        int asked = 0;
        auto pick = [&] {
            ++asked;
            return std::string(k.picked ? k.picked : "");
        };
        chart::mnu_chart_Click(f.app.chartcontext(), f.surface, k.index, pick);
        EXPECT_EQ(asked, k.picked ? 1 : 0) << name;
        EXPECT_EQ(f.app.chart_window.second_code_input, "") << name;
        EXPECT_EQ(f.app.db.daily_pos, k.daily_pos) << name;
        EXPECT_EQ(f.app.view.second_pos, 300) << name;
        EXPECT_EQ(f.app.db.second_slot.code, "MSFT") << name;
        EXPECT_EQ(f.app.registry_values.SearchMeigaraCode2Default, "MSFT") << name;
        EXPECT_EQ(f.chart1draws(), 1) << name;
        EXPECT_EQ(drawnlog(), k.drawn) << name;
        expectmarks(f.app.chart_window.checks, marks(k.index, k.index / 10 - 90), name);
        EXPECT_TRUE(f.prompter.shown().empty()) << name;
    }
}

// The spread table's scroll bar reaches the newest bar from the start, as the daily table's does, and the
// table becomes the remembered daily period.
TEST(ChartKindMenu, SpreadTableScrollsToTheNewestBar)
{
    FolderApp f;
    f.showibm();
    f.app.registry_values.Chart2DataDefault = 3;
    f.app.db.daily_pos = 200;
    f.app.chart_window.second_code_input = "MSFT";
    chart::mnu_chart_Click(f.app.chartcontext(), f.surface, 940, nopick);
    EXPECT_EQ(f.surface.vscroll_max, 300);
    EXPECT_EQ(f.surface.vscroll_value, 200);
    EXPECT_EQ(f.app.db.daily_table_pos, 200);
    EXPECT_TRUE(f.surface.grid_visible);
    EXPECT_EQ(f.app.registry_values.Chart2DataDefault, 1);
}

// Closing the search window without a choice changes nothing: the kind drawn last and its marks stay.
TEST(ChartKindMenu, CancelledSearchLeavesKindAndMarks)
{
    for (const char* input : { "", "NOPE" }) {
        FolderApp f;
        f.showibm(50);
        f.app.chart_window.second_code_input = input;
        int asked = 0;
        chart::mnu_chart_Click(f.app.chartcontext(), f.surface, 930, [&] {
            ++asked;
            return std::string();
        });
        EXPECT_EQ(asked, 1) << input;
        EXPECT_EQ(f.app.view.chart_kind, 50) << input;
        expectmarks(f.app.chart_window.checks, marks(50), input);
        EXPECT_TRUE(drawnlog().empty()) << input;
        EXPECT_EQ(f.chart1draws(), 0) << input;
        EXPECT_EQ(f.app.db.second_slot.index, 0) << input;
        EXPECT_EQ(f.app.registry_values.SearchMeigaraCode2Default, "MSFT") << input;
        EXPECT_EQ(f.app.chart_window.second_code_input, "") << input;
    }
}

// A pick that the master lacks (the search window lists name-order entries whose stock has gone) is reported as
// a typed code the master lacks is, and the kind, its marks and the second stock stay.
TEST(ChartKindMenu, APickedCodeTheMasterLacksIsReportedAndChangesNothing)
{
    for (const char* input : { "", "NOPE" }) {
        FolderApp f;
        f.showibm(50);
        f.app.chart_window.second_code_input = input;
        chart::mnu_chart_Click(f.app.chartcontext(), f.surface, 920, [] { return std::string("GONE"); });
        EXPECT_EQ(f.prompter.texts(), (std::vector<std::string> { "銘柄コード：GONEが見つかりません。" })) << input;
        EXPECT_EQ(f.app.view.chart_kind, 50) << input;
        expectmarks(f.app.chart_window.checks, marks(50), input);
        EXPECT_TRUE(drawnlog().empty()) << input;
        EXPECT_EQ(f.chart1draws(), 0) << input;
        EXPECT_EQ(f.app.db.second_slot.index, 0) << input;
        EXPECT_EQ(f.app.registry_values.SearchMeigaraCode2Default, "MSFT") << input;
    }
}

// The second-stock menu draws the loaded second stock's views at daily_pos, without a pick or chart 1; the
// spread table leaves the remembered table period alone.
TEST(ChartKindMenu, SecondStockMenuAsATable)
{
    struct Case {
        int index;
        std::vector<Drawn> drawn;
        chart::MenuChecks checks;
        int vscroll; // maximum; -1 untouched
    };
    const Case cases[] = {
        { 1, { { 910, 220, 120 } }, marks(910, 1), -1 },
        { 2, { { 920, 220, 120 } }, marks(920, 2), -1 },
        { 3, { { 930, 220, 120 } }, marks(930, 3), -1 },
        { 4, { { 940, 220, 0 } }, marks(940, 4), 300 },
        { 5, {}, marks(0), -1 },
    };
    for (const Case& k : cases) {
        const std::string name = "index " + std::to_string(k.index);
        FolderApp f;
        f.showibm(10);
        f.app.registry_values.Chart2DataDefault = 2;
        f.app.db.daily_pos = 220;
        chart::mnu_secondchart_Click(f.app.chartcontext(), f.surface, k.index);
        EXPECT_EQ(drawnlog(), k.drawn) << name;
        expectmarks(f.app.chart_window.checks, k.checks, name);
        EXPECT_EQ(f.surface.vscroll_max, k.vscroll) << name;
        EXPECT_EQ(f.app.registry_values.Chart2DataDefault, 2) << name;
        EXPECT_EQ(f.chart1draws(), 0) << name;
    }
}

// The price tables open at chart 1's period with the scroll bar over the whole series; the weekly and monthly
// charts at that period, at least one fitted screen in. Each moves the marks to its own item.
TEST(ChartKindMenu, TablesAndSubChartsAsATable)
{
    using Handler = void (*)(const chart::Context&, chart::ChartSurface&, int);
    struct Case {
        const char* name;
        int days;
        int daily_pos;
        Handler handler;
        int index;
        Drawn drawn;
        chart::MenuChecks checks;
        int vscroll_max, vscroll_value; // -1 untouched
    };
    // 500 days are 100 weeks: a screen of 120 fits 60 weeks, and day 198 lies in week 40. 435 days are 20
    // months.
    const Case cases[] = {
        { "daily table", 500, 198, chart::mnu_chartdata_Click, 1, { 10, 198, 0 }, marks(0, 0, 1), 500, 198 },
        { "weekly table", 500, 198, chart::mnu_chartdata_Click, 2, { 10, 40, 0 }, marks(0, 0, 2), 100, 40 },
        { "monthly table", 500, 198, chart::mnu_chartdata_Click, 3, { 10, 10, 0 }, marks(0, 0, 3), 23, 10 },
        { "a period outside 1 to 3 is the daily table", 500, 198, chart::mnu_chartdata_Click, 0, { 10, 198, 0 },
            marks(0, 0, 1), 500, 198 },
        { "week 40 of 100 opens at week 60", 500, 198, chart::mnu_wchartsubchart_Click, 1, { 20, 60, 60 },
            marks(0, 0, 0, 1), -1, -1 },
        { "weekly composite", 500, 450, chart::mnu_wchartsubchart_Click, 3, { 20, 90, 60 }, marks(0, 0, 0, 3), -1, -1 },
        { "20 months open at the newest", 435, 100, chart::mnu_mchartsubchart_Click, 2, { 30, 20, 30 },
            marks(0, 0, 0, 0, 2), -1, -1 },
    };
    for (const Case& k : cases) {
        SeriesApp s(k.days);
        s.app.chart_window.checks = marks(40);
        s.app.db.daily_pos = k.daily_pos;
        k.handler(s.context(), s.surface, k.index);
        EXPECT_EQ(drawnlog(), std::vector<Drawn> { k.drawn }) << k.name;
        expectmarks(s.app.chart_window.checks, k.checks, k.name);
        EXPECT_EQ(s.surface.vscroll_max, k.vscroll_max) << k.name;
        EXPECT_EQ(s.surface.vscroll_value, k.vscroll_value) << k.name;
    }
}

} // namespace chart_kind_menu_test

// The view menu: bars per screen, the enlarged panes and the pane ratio, the split factor of one load, the
// view state a loaded window takes, and the price tables' scroll bar with chart 1 following it.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "chart/folder_app.h"
#include "chart/series_app.h"
#include "chart/view_menus.h"

namespace view_menus_test {

using platform::Currency;
using testing_support::Drawn;
using testing_support::drawnlog;
using testing_support::FolderApp;
using testing_support::SeriesApp;

namespace {

Currency share(int percent) { return Currency::from_raw(percent * 100); }

chart::ViewSettings viewsettings(App& app) { return { app.settings.chartaction, app.shell.saved_chart1hiritu }; }

// The split factor that the load of the chart stock saw, taken by chart 2's renderer as it draws.
Currency& factorseen()
{
    static Currency seen;
    return seen;
}
void recordfactor(const chart::Context& c, chart::ChartSurface&, int, int) { factorseen() = c.db.split_ratio; }

} // namespace

TEST(ViewMenus, DaysShownAndTheirCaptionsAsATable)
{
    struct Case {
        int unit, index, move_number;
        int veawday, moveday;
        const char* caption;
    };
    const Case cases[] = {
        { 60, 1, 0, 60, 30, "６０日(&1)" },
        { 60, 3, 0, 180, 90, "１８０日(&3)" },
        { 60, 3, 1, 180, 180, "１８０日(&3)" },
        { 60, 5, 0, 300, 150, "３００日(&5)" },
        { 25, 1, 0, 25, 12, "２５日(&1)" }, // 12.5 to the even neighbour
        { 25, 3, 0, 75, 38, "７５日(&3)" }, // 37.5 to the even neighbour
        { 25, 1, 1, 25, 25, "２５日(&1)" },
    };
    for (const Case& k : cases) {
        chart::DaysShown d = chart::daysshown(k.unit, k.index, k.move_number);
        EXPECT_EQ(d.veawday, k.veawday) << k.unit << " × " << k.index;
        EXPECT_EQ(d.moveday, k.moveday) << k.unit << " × " << k.index << " move " << k.move_number;
        EXPECT_EQ(chart::viewdaycaption(k.unit, k.index), k.caption);
    }
}

// A days-shown choice sets both settings, checks its item and shows the chart stock again at the new width.
TEST(ViewMenus, DaysShownReloadsTheStockAtTheNewWidth)
{
    FolderApp f;
    f.showibm();
    f.app.db.daily_pos = 200;
    chart::view_day_Click(f.app.chartcontext(), viewsettings(f.app), 3, 60);
    EXPECT_EQ(f.app.settings.chartaction.veawday, 180);
    EXPECT_EQ(f.app.settings.chartaction.moveday, 90);
    EXPECT_EQ(f.app.chart_window.view_checks.view_day, 3);
    EXPECT_EQ(drawnlog(), (std::vector<Drawn> { { 40, 300, 180 } }));
    EXPECT_EQ(f.surface.shown, 1);
}

TEST(ViewMenus, SplitAnswersAsATable)
{
    struct Case {
        std::optional<std::string> answer;
        Currency factor;
    };
    const Case cases[] = {
        { "2", Currency(2) }, { "1", Currency(1) }, { "1000", Currency(1000) }, { " 3.5 ", Currency::from_raw(35000) },
        { "1.23456", Currency::from_raw(12346) },
        { "1.00005", Currency::from_raw(10000) }, // four decimals, the half to the even neighbour
        { "1000.5", Currency(1) }, { "0", Currency(1) }, { "0.5", Currency(1) }, { "-2", Currency(1) },
        { "abc", Currency(1) }, { "2x", Currency(1) }, { "", Currency(1) }, { std::nullopt, Currency(1) }, // cancelled
    };
    for (const Case& k : cases)
        EXPECT_EQ(chart::splitanswer(k.answer), k.factor) << k.answer.value_or("(cancelled)");
}

// The factor acts on the one load the menu starts and is 1 again after it; the price-level question comes
// only with manual adjustment and no stored preference, also for the manual item that sets no factor.
TEST(ViewMenus, SplitFactorActsOnOneLoadAsATable)
{
    struct Case {
        int index;
        int auto_check, option;
        std::optional<std::string> input; // the answer to the factor box (index 20)
        std::optional<platform::Answer> question;
        Currency factor;
        int auto_after, adjust_mode;
    };
    const Case cases[] = {
        { 2, 1, 1, {}, {}, Currency(2), 1, 1 },
        { 5, 0, 2, {}, {}, Currency(5), 0, 2 },
        { 10, 0, 0, {}, platform::Answer::Yes, Currency(10), 0, 1 },
        { 20, 0, 0, "1000", platform::Answer::No, Currency(1000), 0, 2 },
        { 20, 1, 1, "1000.5", {}, Currency(1), 1, 1 },
        { 20, 1, 1, std::nullopt, {}, Currency(1), 1, 1 },
        { 30, 0, 0, {}, {}, Currency(1), 1, 0 },
        { 40, 1, 0, {}, platform::Answer::Yes, Currency(1), 0, 1 },
    };
    for (const Case& k : cases) {
        const std::string name = "index " + std::to_string(k.index) + " " + k.input.value_or("-");
        FolderApp f;
        f.showibm();
        for (auto& r : f.app.chart_window.renderers.draw)
            r = &recordfactor;
        factorseen() = Currency(0);
        f.app.settings.chartaction.bunkatsu_auto_check = k.auto_check;
        f.app.settings.chartaction.kabukarevisionoption = k.option;
        if (k.index == 20)
            f.prompter.type(k.input);
        if (k.question)
            f.prompter.answer(*k.question);
        chart::view_revision_Click(f.app.chartcontext(), viewsettings(f.app), k.index);
        EXPECT_EQ(factorseen(), k.factor) << name;
        EXPECT_EQ(f.app.db.split_ratio, Currency(1)) << name;
        EXPECT_EQ(f.app.settings.chartaction.bunkatsu_auto_check, k.auto_after) << name;
        EXPECT_EQ(f.app.db.split_adjust_mode, k.adjust_mode) << name;
        EXPECT_FALSE(f.prompter.answers_left()) << name;
        ASSERT_EQ(f.prompter.shown().size(), k.question ? 1u : 0u) << name;
        if (k.question) {
            const testing_support::ShownMessage& q = f.prompter.shown().front();
            EXPECT_EQ(q.text,
                "株価を分割後の株価にあわせますか？\r\nはい　：分割後の株価にあわせる。\r\nいいえ：分割前の株価にあわせ"
                "る。")
                << name;
            EXPECT_EQ(q.title, "ポルカナ");
            EXPECT_EQ(q.style.buttons, platform::Buttons::YesNo);
            EXPECT_EQ(q.style.icon, platform::Icon::Information);
            EXPECT_EQ(q.style.default_button, 2);
        }
        if (k.index == 20) {
            ASSERT_EQ(f.prompter.prompts().size(), 1u) << name;
            EXPECT_EQ(f.prompter.prompts().front().text, "分割倍率（１～１０００までの値）を入力してください。");
            EXPECT_EQ(f.prompter.prompts().front().title, "ポルカナ");
        }
    }
}

TEST(ViewMenus, SplitFactorIsOneAgainWhenTheLoadFails)
{
    FolderApp f;
    f.showibm();
    // A master record whose data record the loader refuses.
    f.app.db.stock_table[static_cast<std::size_t>(f.app.db.cur_slot.index)].data_record = 1;
    EXPECT_THROW(chart::view_revision_Click(f.app.chartcontext(), viewsettings(f.app), 5), std::invalid_argument);
    EXPECT_EQ(f.app.db.split_ratio, Currency(1));
}

// The enlarged panes and the ratios: the share, the marks (never both kinds at once), the enlarge buttons and
// the share the toolbar restores.
TEST(ViewMenus, EnlargeAndRatioAsATable)
{
    struct Case {
        const char* name;
        bool full; // view_full, else view_ratio
        int index;
        Currency share;
        chart::ViewChecks checks;
        Currency saved; // saved_chart1hiritu after, from 0.7 before
    };
    const Case cases[] = {
        { "chart 1", true, 1, Currency(1), { 0, 1, 0, true, false }, share(70) },
        { "chart 2", true, 2, Currency(0), { 0, 2, 0, false, true }, share(70) },
        { "another index enlarges chart 1", true, 7, Currency(1), { 0, 1, 0, true, false }, share(70) },
        { "50 %", false, 1, share(50), { 0, 0, 1, false, false }, share(50) },
        { "60 %", false, 2, share(60), { 0, 0, 2, false, false }, share(60) },
        { "70 %", false, 3, share(70), { 0, 0, 3, false, false }, share(70) },
        { "another index is 60 %", false, 9, share(60), { 0, 0, 2, false, false }, share(60) },
    };
    for (const Case& k : cases) {
        SeriesApp s(300);
        s.app.shell.saved_chart1hiritu = share(70);
        // The other kind of choice was made before.
        if (k.full)
            chart::view_ratio_Click(s.context(), viewsettings(s.app), 1);
        else
            chart::view_full_Click(s.context(), s.surface, 1);
        s.app.shell.saved_chart1hiritu = share(70);
        if (k.full)
            chart::view_full_Click(s.context(), s.surface, k.index);
        else
            chart::view_ratio_Click(s.context(), viewsettings(s.app), k.index);
        const chart::ViewChecks& v = s.app.chart_window.view_checks;
        EXPECT_EQ(s.app.registry_values.Chart1Hiritu, k.share) << k.name;
        EXPECT_EQ(v.view_full, k.checks.view_full) << k.name;
        EXPECT_EQ(v.view_ratio, k.checks.view_ratio) << k.name;
        EXPECT_EQ(v.toolbar_chart1_pressed, k.checks.toolbar_chart1_pressed) << k.name;
        EXPECT_EQ(v.toolbar_chart2_pressed, k.checks.toolbar_chart2_pressed) << k.name;
        EXPECT_EQ(s.app.shell.saved_chart1hiritu, k.saved) << k.name;
        EXPECT_TRUE(drawnlog().empty()) << k.name << ": no table, nothing drawn";
    }
}

// Enlarging chart 2 refreshes a shown price table for 28 rows: at least row 27, never beyond the table.
TEST(ViewMenus, EnlargingChartTwoMovesTheTableToOneFullScreen)
{
    struct Case {
        const char* name;
        int days;
        int kind, period;
        int position; // the table's row before
        int row; // after
        int vscroll_max;
    };
    const Case cases[] = {
        { "daily table at row 10", 300, 10, 1, 10, 27, 300 },
        { "daily table further on stays", 300, 10, 1, 200, 200, 300 },
        { "spread table", 300, 940, 1, 5, 27, 300 },
        { "a 20-month table stops at its last row", 435, 10, 3, 4, 20, 20 },
    };
    for (const Case& k : cases) {
        SeriesApp s(k.days);
        s.app.view.chart_kind = k.kind;
        s.app.registry_values.Chart2DataDefault = k.period;
        int& row = k.period == 3 ? s.app.db.monthly_table_pos : s.app.db.daily_table_pos;
        row = k.position;
        chart::view_full_Click(s.context(), s.surface, 2);
        EXPECT_EQ(row, k.row) << k.name;
        EXPECT_EQ(s.surface.vscroll_max, k.vscroll_max) << k.name;
        EXPECT_EQ(s.surface.vscroll_value, k.row) << k.name;
        EXPECT_EQ(drawnlog(), (std::vector<Drawn> { { k.kind, k.row, 0 } })) << k.name;
    }
}

// A loading window takes its marks from the stored share and bars per screen.
TEST(ViewMenus, LoadedWindowTakesItsMarksFromTheSettings)
{
    struct Case {
        Currency share;
        int veawday;
        Currency share_after;
        int view_full, view_ratio, view_day;
    };
    const Case cases[] = {
        { Currency(0), 60, Currency(0), 2, 0, 1 }, { Currency(1), 300, Currency(1), 1, 0, 5 },
        { share(50), 120, share(50), 0, 1, 2 }, { share(70), 180, share(70), 0, 3, 3 },
        { share(65), 90, share(60), 0, 2, 4 }, // any other share is the 60 % ratio, any other width item 4
    };
    for (const Case& k : cases) {
        SeriesApp s(300);
        s.app.registry_values.Chart1Hiritu = k.share;
        s.app.settings.chartaction.veawday = k.veawday;
        chart::loadviewchecks(s.context(), s.surface, viewsettings(s.app));
        const chart::ViewChecks& v = s.app.chart_window.view_checks;
        EXPECT_EQ(s.app.registry_values.Chart1Hiritu, k.share_after) << k.share.to_string();
        EXPECT_EQ(v.view_full, k.view_full) << k.share.to_string();
        EXPECT_EQ(v.view_ratio, k.view_ratio) << k.share.to_string();
        EXPECT_EQ(v.view_day, k.view_day) << k.veawday;
        EXPECT_EQ(s.app.settings.chartaction.veawday, k.veawday);
    }
}

// The scroll bar of the price tables: the row kept within the table and one screen of rows in, chart 1
// following the row, and both drawn once.
TEST(ViewMenus, TableScrollAsATable)
{
    struct Case {
        const char* name;
        int days;
        int gap_first, gap_last; // days without data
        int kind, period;
        Currency share;
        int value;
        int row; // the table's row after
        int daily_pos;
    };
    // 435 days are 87 weeks and 20 months; month 10 begins on day 197, month 20 on day 415, week 30 on day 146.
    const Case cases[] = {
        { "daily table", 435, 0, -1, 10, 1, share(60), 300, 300, 300 },
        { "daily table below a screen of rows", 435, 0, -1, 10, 1, share(60), 3, 9, 120 },
        { "enlarged chart 2 snaps to row 27", 435, 0, -1, 10, 1, Currency(0), 3, 27, 120 },
        { "beyond the table", 435, 0, -1, 10, 1, share(60), 900, 435, 435 },
        { "spread table", 435, 0, -1, 940, 1, share(60), 250, 250, 250 },
        { "weekly table", 435, 0, -1, 10, 2, share(60), 30, 30, 146 },
        { "weekly row in the first screen", 435, 0, -1, 10, 2, share(60), 9, 9, 120 },
        { "monthly table", 435, 0, -1, 10, 3, share(60), 10, 10, 197 },
        { "a 20-month table enlarged stops at month 20", 435, 0, -1, 10, 3, Currency(0), 2, 20, 415 },
        { "a 50-bar stock stays within its bars", 50, 0, -1, 10, 1, Currency(0), 3, 27, 50 },
        { "moved past days without data", 435, 300, 310, 10, 1, share(60), 300, 300, 311 },
        { "a newest bar without data holds chart 1", 435, 300, 435, 10, 1, share(60), 300, 300, 300 },
    };
    for (const Case& k : cases) {
        SeriesApp s(k.days, k.gap_first, k.gap_last);
        s.app.view.chart_kind = k.kind;
        s.app.registry_values.Chart2DataDefault = k.period;
        s.app.registry_values.Chart1Hiritu = k.share;
        chart::VScroll1_Change(s.context(), s.surface, k.value);
        int row = k.kind == 940 || k.period == 1 ? s.app.db.daily_table_pos
            : k.period == 2                      ? s.app.db.weekly_table_pos
                                                 : s.app.db.monthly_table_pos;
        EXPECT_EQ(row, k.row) << k.name;
        EXPECT_EQ(s.surface.vscroll_value, row) << k.name;
        EXPECT_EQ(s.app.db.daily_pos, k.daily_pos) << k.name;
        EXPECT_EQ(s.chart1draws(), 1) << k.name;
        EXPECT_EQ(drawnlog(), (std::vector<Drawn> { { k.kind, k.row, 0 } })) << k.name;
        EXPECT_TRUE(s.prompter.shown().empty()) << k.name;
    }
}

TEST(ViewMenus, TableScrollChangesNothingForOtherKinds)
{
    SeriesApp s(300);
    s.app.view.chart_kind = 20;
    s.app.db.daily_pos = 250;
    chart::VScroll1_Change(s.context(), s.surface, 100);
    EXPECT_EQ(s.app.db.daily_pos, 250);
    EXPECT_EQ(s.app.db.daily_table_pos, 300);
    EXPECT_EQ(s.chart1draws(), 0);
    EXPECT_TRUE(drawnlog().empty());
    EXPECT_EQ(s.surface.vscroll_max, -1);
}

} // namespace view_menus_test

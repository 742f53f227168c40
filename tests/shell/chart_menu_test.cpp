// The chart window's menu bar table.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "chart/kinds.h"
#include "shell/chart_menu.h"

namespace chart_menu_test {

using namespace shell;

namespace {

std::string nameof(const MenuEntry& e) { return menuitemname(e.control, e.index); }

} // namespace

// Only the level-0 entries, the menus of the bar itself, are kept in table order; seven of the
// fourteen are shown and seven hidden, and the hidden ones still hold their place in the order.
TEST(ChartMenu, FourteenMenusInOrderWithTheHiddenOnesHidden)
{
    struct Top {
        std::string name;
        std::string caption;
        bool visible;
    };
    const std::vector<Top> expected = {
        { "meigara_mnu", "銘柄選択(&F)", true },
        { "mnu_chartselect", "チャート２(&C)", true },
        { "mnu_secondchartselect", "第二銘柄チャート選択(&S)", false },
        { "mnu_meigaraselect", "銘柄選択", false },
        { "mnu_simulation", "シミュレーション売買", false },
        { "view_select", "画面表示(&V)", true },
        { "mnu_modefileselect", "管理ファイル(&A)", true },
        { "mnu_modeselect", "表示モード選択", false },
        { "mnu_leftchart", "前頁(&L)", false },
        { "mnu_rightchart", "次頁(&R)", false },
        { "mnu_aftermeigaraserialchart", "連続（比較）チャート", false },
        { "mnu_window", "ウインドウ(&W)", true },
        { "mnu_print", "印刷(&P)", true },
        { "mnu_other", "その他(&O)", true },
    };
    // Deeper entries are skipped, so a sub-item wrongly placed at level 0 would show up here as an
    // extra bar menu and fail the size check.
    std::vector<Top> actual;
    for (const MenuEntry& e : chartmenuentries())
        if (e.level == 0)
            actual.push_back({ nameof(e), std::string(e.caption), e.visible });
    // The size is asserted first so that the indexed loop below never reads past the end of the
    // shorter list.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].name, expected[i].name) << i;
        EXPECT_EQ(actual[i].caption, expected[i].caption) << expected[i].name;
        EXPECT_EQ(actual[i].visible, expected[i].visible) << expected[i].name;
    }
}

// The table is flat, and the level carries the nesting: an entry may go down at most one level
// below the entry before it and may climb back any number of levels, so 0,1,2,0 passes while 0,2
// fails; levels stay within 0 to 2.
TEST(ChartMenu, EveryItemHasItsOwnNameAndLevelsStepDownOneAtATime)
{
    std::set<std::string> names;
    // Starting at -1 lets the step rule accept only level 0 for the first entry, which the check
    // after the loop also states outright.
    int previous = -1;
    for (const MenuEntry& e : chartmenuentries()) {
        // set::insert reports false in .second when the name is already there, so each name that
        // repeats fails once.
        EXPECT_TRUE(names.insert(nameof(e)).second) << "twice: " << nameof(e);
        EXPECT_LE(e.level, previous + 1) << nameof(e);
        EXPECT_GE(e.level, 0);
        EXPECT_LE(e.level, 2) << nameof(e);
        previous = e.level;
    }
    EXPECT_EQ(chartmenuentries().front().level, 0);
}

// Each item that chartkeyeditems names by control and index has to be an entry of the bar, or its
// key caption would have nowhere to go.
TEST(ChartMenu, EveryKeyedItemOfTheChartWindowIsInTheBar)
{
    std::set<std::string> names;
    for (const MenuEntry& e : chartmenuentries())
        names.insert(nameof(e));
    for (const KeyedItem& k : chartkeyeditems())
        EXPECT_TRUE(names.count(menuitemname(k.control, k.index))) << menuitemname(k.control, k.index);
}

// Within mnu_chart, a caption of "-" marks a separator and any other entry is a chart kind whose
// index is its kind code; the kinds must be known to chart::menukind and must rise strictly.
TEST(ChartMenu, TheChartKindMenuOffersEveryKindByItsCodeBetweenItsSeparators)
{
    std::vector<int> kinds;
    std::vector<int> separators;
    for (const MenuEntry& e : chartmenuentries()) {
        if (e.control != "mnu_chart")
            continue;
        if (e.caption == "-")
            separators.push_back(e.index);
        else
            kinds.push_back(e.index);
    }
    // These are the separators' indices in table order, so moving a separator or adding one breaks
    // this check.
    EXPECT_EQ(separators, (std::vector<int> { 15, 35, 800, 835, 850, 900 }));
    ASSERT_EQ(kinds.size(), 27u);
    for (int kind : kinds)
        EXPECT_TRUE(chart::menukind(kind)) << kind;
    // A strict rise also means no kind code is listed twice.
    for (std::size_t i = 1; i < kinds.size(); ++i)
        EXPECT_LT(kinds[i - 1], kinds[i]);
}

// Every control on the no-function list must exist in the bar, and none of the controls this
// window does handle may be on that list.
TEST(ChartMenu, ItemsWithoutFunctionAreItemsOfTheBar)
{
    std::set<std::string> controls;
    for (const MenuEntry& e : chartmenuentries())
        controls.insert(std::string(e.control));
    for (std::string_view c : kChartMenuItemsWithoutFunction)
        EXPECT_TRUE(controls.count(std::string(c))) << c;
    // The handlers this window has are not on the list.
    for (std::string_view c : { "meigara_mnuselect", "mnu_memory_select", "mnu_chart", "mnu_chartdata",
             "mnu_wchartsubchart", "mnu_mchartsubchart", "mnu_secondchart", "mnu_beforemeigaranormal",
             "mnu_aftermeigaranormal", "mnu_leftchart", "mnu_rightchart", "view_full", "view_ratio", "view_day",
             "view_revision", "mnu_trendView", "mnu_trendHide", "mnu_trendDelete", "pandfnehaba", "simdateview",
             "meigara_viewdate", "mnu_simulation_beforeday", "mnu_simulation_nextday", "mnu_key_select",
             "mnu_daily_select", "mnu_real_select", "mnu_note_select", "mnu_account_select", "mnu_help_select",
             "mnu_print_select", "mnu_beforemeigaraserial", "mnu_aftermeigaraserial", "mnu_beforemeigaracomp",
             "mnu_aftermeigaracomp", "mnu_aftermeigaraserialchart", "mnu_serial_select", "mnu_compare_select",
             "mnu_meigaraserialfile0", "mnu_meigaracompfile0", "mnu_meigarapersonalfile0", "mnu_meigarafilemake",
             "mnu_meigarafilerevision", "mnu_listView", "mnu_listhide", "mnu_autodisplaystart", "mnu_autodisplaystop",
             "view_chart", "mnu_windowselect" })
        EXPECT_FALSE(chartmenuitemwithoutfunction(c)) << c;
}

// chartmenucaptions gives back only the items whose captions the settings decide, so each expected
// map holds exactly those items and a caption given to any other item fails the comparison.
TEST(ChartMenu, UserFormulaAndCompositeCaptionsComeFromTheSettings)
{
    struct Case {
        const char* name;
        std::function<void(config::Settings&, config::RegistryValues&)> set;
        std::map<std::string, std::string> expected; // item name → caption; items not named keep the layout's
    };
    const Case cases[] = {
        { "nothing set: composite numbers only", [](config::Settings&, config::RegistryValues&) {},
            { { "mnu_chart_840", "複合チャート１(&U)" }, { "mnu_wchartsubchart_3", "週足複合チャート１(&U)" },
                { "mnu_mchartsubchart_3", "月足複合チャート１(&U)" } } },
        { "a title with a blank gives its first word",
            [](config::Settings& s, config::RegistryValues&) { s.chartdisplay.original_title2 = "MACD 12 26"; },
            { { "mnu_chart_820", "MACD(&Q)" }, { "mnu_chart_840", "複合チャート１(&U)" },
                { "mnu_wchartsubchart_3", "週足複合チャート１(&U)" },
                { "mnu_mchartsubchart_3", "月足複合チャート１(&U)" } } },
        { "a composite title needs its switch",
            [](config::Settings& s, config::RegistryValues& r) {
                // The default composite number 3 sets the number in the caption of mnu_chart_840;
                // since complex3_check is 0, complex_title3 is not used and the caption stays
                // "複合チャート３(&U)".
                r.ComplexchartDefault = 3;
                s.chartdisplay.complex_title3 = "強弱 指標";
                s.chartdisplay.complex3_check = 0;
                // With composite 6 and complex26_check set to 1, the weekly item takes
                // complex_title26 as its caption, "週の線(&U)".
                r.Complex2chartDefault = 6;
                s.chartdisplay.complex_title26 = "週の線";
                s.chartdisplay.complex26_check = 1;
                // In this case no monthly item appears in the expected map, so for composite 7,
                // with no title or switch set, chartmenucaptions gives that item no caption.
                r.Complex3chartDefault = 7;
            },
            { { "mnu_chart_840", "複合チャート３(&U)" }, { "mnu_wchartsubchart_3", "週の線(&U)" } } },
    };
    for (const Case& c : cases) {
        config::Settings settings;
        config::RegistryValues registry;
        // The settings' own default titles and switches are cleared, so each case names what it shows.
        settings.chartdisplay.original_title.clear();
        settings.chartdisplay.original_title2.clear();
        settings.chartdisplay.original_title3.clear();
        settings.chartdisplay.complex1_check = 0;
        settings.chartdisplay.complex21_check = 0;
        settings.chartdisplay.complex31_check = 0;
        // The case's changes go in after the clearing, so whatever a case sets is not undone.
        c.set(settings, registry);
        std::map<std::string, std::string> actual;
        for (const MenuCaption& m : chartmenucaptions(settings, registry))
            actual[menuitemname(m.control, m.index)] = m.caption;
        // Comparing whole maps catches both a caption that is missing and one that should not be
        // there.
        EXPECT_EQ(actual, c.expected) << c.name;
    }
}

} // namespace chart_menu_test

// A code that the stock search window gives back but the master lacks: each window that opens the search says
// that the code is not found, as it does for a typed code, and keeps the stock it shows.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "chart/chart_form.h"
#include "chart/kinds.h"
#include "lists/chart_link_form.h"
#include "lists/chart_stock_menu_form.h"
#include "lists/meigaraselect2_form.h"
#include "lists/state.h"
#include "lists_fixture.h"
#include "store/records.h"

namespace search_pick_form_test {

namespace {

// The sample market with a name-order entry of a stock that has left the master, first in the name order.
void withoutitsstock(testing_support::DbBuilder& b) { b.index_entry({ "GONE CORP", "AAA GONE", "GONE    ", 30 }); }

// The search window's name order at its first page, which shows the entry the master lacks; picks it.
void pickthegoneentry(meigaraselect2_Form& w)
{
    w.meigaraselect[2]->click();
    EXPECT_EQ(w.page().at(1, 0).text, "GONE");
    EXPECT_EQ(w.page().at(1, 1).text, "未登録");
    w.Command4_Click();
}

} // namespace

TEST(SearchPick, ACodeTheMasterLacksGivesTheNotFoundMessageAndKeepsTheStock)
{
    struct Case {
        const char* name;
        std::function<void(lists_testing::ListsFixture&)> open; // opens the search window and acts on its pick
    } cases[] = {
        { "the chart window's 銘柄検索", [](lists_testing::ListsFixture& f) { lists::chartmeigaraselect(f.app, 50); } },
        { "the stock list window's 銘柄検索",
            [](lists_testing::ListsFixture& f) { f.listwindow()->meigara_mnuselect_Click(lists::kSearchIndex); } },
        { "the second stock of the spread chart",
            [](lists_testing::ListsFixture& f) {
                auto* chart = qobject_cast<chart_Form*>(f.chartwindow());
                ASSERT_NE(chart, nullptr);
                chart->mnu_chart_Click(chart::kind_spread);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lists_testing::ListsFixture f(withoutitsstock);
        ASSERT_TRUE(lists::openchart(f.app, "KO"));
        ASSERT_EQ(f.app.view.chart_kind, chart::kind_volume);
        const store::StockSlot second = f.app.db.second_slot;
        const std::string remembered = f.app.registry_values.SearchMeigaraCode2Default;
        f.prompter.clear();
        bool picked = false;
        lists_testing::whenopen<meigaraselect2_Form>(pickthegoneentry, &picked);
        c.open(f);
        ASSERT_TRUE(picked);
        EXPECT_EQ(f.app.lists.search_result_code, "GONE");
        EXPECT_EQ(f.prompter.texts(), (std::vector<std::string> { "銘柄コード：GONEが見つかりません。" }));
        EXPECT_EQ(f.chartstock(), "KO");
        EXPECT_EQ(f.app.view.chart_kind, chart::kind_volume);
        EXPECT_EQ(f.app.db.second_slot.code, second.code);
        EXPECT_EQ(f.app.db.second_slot.index, second.index);
        EXPECT_EQ(f.app.registry_values.SearchMeigaraCode2Default, remembered);
    }
}

} // namespace search_pick_form_test

// The stock search window and the code-entry dialog headless, opened through the window registry as their
// callers open them.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>

#include "lists/input_brand_form.h"
#include "lists/meigaraselect2_form.h"
#include "lists/picker.h"
#include "lists/stock_search.h"
#include "lists_fixture.h"
#include "platform/text.h"

namespace pickers_form_test {

using lists::SearchMode;
using lists_testing::ListsFixture;
using lists_testing::whenopen;

namespace {

// The code in column 0 of the first data row.
std::string toprow(const meigaraselect2_Form& w) { return w.page().at(1, 0).text; }

// The steps run in order within one opening, and each starts from the state the step before it
// left behind.
TEST(StockSearchWindow, ModesSearchesAndPicks)
{
    ListsFixture f;
    struct Step {
        const char* name;
        std::function<void(meigaraselect2_Form&)> act;
        const char* top; // the code in the top data row afterwards
        int stocklist_kind;
    };
    std::vector<Step> steps {
        { "opens in code mode at the first stock", [](meigaraselect2_Form&) {}, "AA", 0 },
        { "a lower-case code",
            [](meigaraselect2_Form& w) {
                w.Text1->setText("abt");
                w.Command1_Click();
            },
            "ABT", 0 },
        { "a code within the last page shows the last page",
            [](meigaraselect2_Form& w) {
                // "KO" falls inside the last page, so the page is clamped and starts at "ACN"
                // rather than at "KO".
                w.Text1->setText("ko");
                w.Command1_Click();
            },
            "ACN", 0 },
        { "the scroll bar cannot pass the last page", [](meigaraselect2_Form& w) { w.VScroll1->setValue(13); }, "ACN",
            0 },
        { "industry mode starts at 原材料", [](meigaraselect2_Form& w) { w.meigaraselect[1]->click(); }, "AA      ",
            4 },
        { "未登録", [](meigaraselect2_Form& w) { w.gyousyucombo_Click(10); }, "NOIND   ", 4 },
        { "company-name mode clears the text",
            [](meigaraselect2_Form& w) {
                w.Text1->setText("x");
                w.meigaraselect[2]->click();
            },
            "ABT", 2 },
        { "a reading as typed",
            [](meigaraselect2_Form& w) {
                w.Text1->setText("AM");
                w.Command1_Click();
            },
            "AMZN", 2 },
    };
    // Captured before the click, to show that the result code is set only once the window closes.
    std::string picked_before_close;
    whenopen<meigaraselect2_Form>([&](meigaraselect2_Form& w) {
        for (const auto& s : steps) {
            s.act(w);
            EXPECT_EQ(toprow(w), s.top) << s.name;
            EXPECT_EQ(f.app.lists.stocklist_kind, s.stocklist_kind) << s.name;
        }
        EXPECT_FALSE(w.Text1->isHidden());
        // A press on the header row, with the right button, or on an empty cell picks nothing.
        w.MSFlexGrid1_MouseDown(1, 0, 0, 0);
        w.MSFlexGrid1_MouseDown(2, 0, 1, 0);
        EXPECT_TRUE(w.isVisible());
        picked_before_close = f.app.lists.search_result_code;
        // Row 2 at that point holds the reading of AXP, so the pick returns "AXP".
        lists_testing::presscell(w.MSFlexGrid1, 2, 2); // the reading column of the second row: AMERICAN EXPRESS
    });
    // Both marks are set before picking, so the test can see that the pick clears only the first
    // one.
    f.app.chart_window.mark_date = 44000;
    f.app.chart_window.second_mark_date = 44001;
    EXPECT_EQ(lists::pickmodal(f.app.windows, "meigaraselect2_Form", f.app.lists.search_result_code), "AXP");
    EXPECT_EQ(picked_before_close, "");
    EXPECT_EQ(f.app.chart_window.mark_date, 0);
    EXPECT_EQ(f.app.chart_window.second_mark_date, 44001);
    // The pick only hands back the code; no stock is shown until a caller shows one.
    EXPECT_EQ(f.chartstock(), "") << "picking shows nothing by itself; the caller does";

    // The next opening starts in the mode and industry used last; a closed window hands back nothing.
    f.app.lists.picker_mode = SearchMode::Industry;
    whenopen<meigaraselect2_Form>([&](meigaraselect2_Form& w) {
        EXPECT_TRUE(w.meigaraselect[1]->isChecked());
        EXPECT_EQ(w.gyousyucombo->currentIndex(), 10);
        EXPECT_EQ(toprow(w), "NOIND   ");
        // The search button is hidden in industry mode.
        EXPECT_TRUE(w.Command1->isHidden());
        w.close();
    });
    EXPECT_EQ(lists::pickmodal(f.app.windows, "meigaraselect2_Form", f.app.lists.search_result_code), "");
    EXPECT_EQ(f.app.lists.picker_industry_code, 110);
    EXPECT_EQ(f.app.lists.stocklist_kind, 4) << "set by the mode shown, though nothing was picked";
}

TEST(StockSearchWindow, IndustryWithoutStocksPicksNothing)
{
    ListsFixture f;
    f.app.lists.picker_mode = SearchMode::Industry;
    // Industry 90 has no stocks, so the count is 0 and every row stays empty.
    f.app.lists.picker_industry_code = 90;
    whenopen<meigaraselect2_Form>([&](meigaraselect2_Form& w) {
        EXPECT_EQ(f.app.lists.picker_industry_count, 0);
        for (int r = 1; r <= lists::kSearchPageRows; ++r)
            EXPECT_EQ(w.page().at(r, 0).text, "") << r;
        // With nothing to list, the maximum is 1 and a request for 5 is held at 1.
        EXPECT_EQ(w.VScroll1->maximum(), 1);
        w.VScroll1->setValue(5);
        EXPECT_EQ(w.VScroll1->value(), 1);
        w.Command4_Click();
        EXPECT_TRUE(w.isVisible()) << "表示 on an empty top row picks nothing";
        w.Command2_Click();
    });
    EXPECT_EQ(lists::pickmodal(f.app.windows, "meigaraselect2_Form", f.app.lists.search_result_code), "");
}

TEST(CodeEntryDialog, TextIsUpperCasedAndHandedBack)
{
    ListsFixture f;
    // The preset "k" is shown upper-cased as "K", and the stored code is emptied while the dialog
    // is open.
    f.app.lists.input_brand_code = "k";
    whenopen<input_brand_Form>([&](input_brand_Form& w) {
        EXPECT_EQ(w.input_Text->text().toStdString(), "K");
        EXPECT_EQ(w.input_Text->cursorPosition(), 1);
        EXPECT_EQ(f.app.lists.input_brand_code, "") << "empty while the dialog is open";
        w.input_Text->setCursorPosition(0);
        // Typing at the front still upper-cases the text and moves the caret to the end: "o"
        // before "K" gives "OK" with the caret at 2.
        w.input_Text->insert("o");
        EXPECT_EQ(w.input_Text->text().toStdString(), "OK");
        EXPECT_EQ(w.input_Text->cursorPosition(), 2) << "the caret goes to the end";
        w.input_Text->setText("abcdefghijkl");
        EXPECT_EQ(w.input_Text->text().toStdString(), "ABCDEFGHIJ") << "ten characters at most";
        // Blanks are kept in the handed-back code; only the letters are upper-cased.
        w.input_Text->setText(" k o");
        w.Command1_Click();
    });
    EXPECT_TRUE(f.app.windows.show_modal("input_brand_Form"));
    EXPECT_EQ(f.app.lists.input_brand_code, " K O");
}

TEST(CodeEntryDialog, ATickerTheMasterHoldsIsShown)
{
    struct Case {
        const char* name;
        const char* typed;
        bool shows;
    } cases[] = {
        { "a code with blanks", " k o", true },
        { "an index symbol", "^dji", true },
        { "not in the master", "IBM", false },
        { "a digit", "K0", false },
        { "empty", "", false },
    };
    for (const auto& c : cases) {
        ListsFixture f;
        const std::string typed = c.typed;
        whenopen<input_brand_Form>([typed](input_brand_Form& w) {
            w.input_Text->setText(QString::fromStdString(typed));
            w.Command1_Click();
        });
        // The "k" passed in is replaced by the typed text before Command1_Click hands the code
        // back.
        lists::entercode(f.app, "k");
        EXPECT_EQ(f.chartwindow() != nullptr && f.chartwindow()->isVisible(), c.shows) << c.name;
        EXPECT_EQ(f.chartstock(), c.shows ? platform::ascii_upper(store::removeblanks(c.typed)) : "") << c.name;
        // The stored code is empty again after the dialog, whether or not a chart was shown.
        EXPECT_EQ(f.app.lists.input_brand_code, "") << c.name;
        EXPECT_TRUE(f.prompter.shown().empty()) << c.name;
    }
}

} // namespace

namespace {

TEST(StockSearchWindow, ChoosingTheSecondStockClearsItsMarkOnly)
{
    ListsFixture f;
    // While the second stock is being chosen, the pick clears the second mark and leaves the
    // first.
    f.app.lists.selecting_second = true;
    f.app.chart_window.mark_date = 44000;
    f.app.chart_window.second_mark_date = 44001;
    // Command4 on an untouched window picks the top row, "AA".
    whenopen<meigaraselect2_Form>([](meigaraselect2_Form& w) { w.Command4_Click(); });
    EXPECT_EQ(lists::pickmodal(f.app.windows, "meigaraselect2_Form", f.app.lists.search_result_code), "AA");
    EXPECT_EQ(f.app.chart_window.mark_date, 44000);
    EXPECT_EQ(f.app.chart_window.second_mark_date, 0);
}

} // namespace

namespace {

TEST(StockSearchWindow, AnEmptyMasterShowsAnEmptyPageInEveryMode)
{
    ListsFixture f;
    // A count of 1 with no index stocks leaves nothing to list, as the empty pages below expect.
    f.app.db.stock_count = 1;
    f.app.db.index_count = 0;
    whenopen<meigaraselect2_Form>([](meigaraselect2_Form& w) {
        for (int mode : { 0, 1, 2 }) {
            w.meigaraselect[static_cast<std::size_t>(mode)]->click();
            // Driving the bar to its maximum must keep the value within range even with no rows.
            w.VScroll1->setValue(w.VScroll1->maximum());
            EXPECT_LE(w.VScroll1->value(), w.VScroll1->maximum()) << mode;
            for (int r = 1; r <= lists::kSearchPageRows; ++r)
                EXPECT_EQ(w.page().at(r, 0).text, "") << "mode " << mode << " row " << r;
        }
        w.Text1->setText("A");
        w.Command1_Click();
        EXPECT_EQ(w.page().at(1, 0).text, "");
        // With an empty top row, Command4 picks nothing and the window stays open.
        w.Command4_Click();
        EXPECT_TRUE(w.isVisible());
        w.Command2_Click();
    });
    EXPECT_EQ(lists::pickmodal(f.app.windows, "meigaraselect2_Form", f.app.lists.search_result_code), "");
    EXPECT_TRUE(f.prompter.shown().empty());
}

} // namespace

} // namespace pickers_form_test

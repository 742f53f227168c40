// The chart window's caption labels through the real main window: the ranking pop-up at the pointer inside the
// main window and gone at the release, chart 1's legend, the day-count base, the stock steps, the menus and the
// linkage question.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>

#include "chart/main_window_app.h"
#include "chart/tooltip_form.h"
#include "platform/qt/picture_box.h"
#include "store/lookups.h"
#include "store/rank_file.h"
#include "support/mouse_events.h"
#include "support/pixel_counts.h"
#include "support/temp_dir.h"

namespace caption_labels_form_test {

using testing_support::press;
using testing_support::release;
using testing_support::Started;

namespace {

Tooltip_Form* tooltip(Started& s) { return s.main.findChild<Tooltip_Form*>("Tooltip_Form"); }

// A daily ranking of IBM and KO with items 1 and 3 defined, loaded as the newest copy.
void rankstocks(Started& s)
{
    store::Database& db = s.app.db;
    store::RankHeader h;
    h.stock_count = 2;
    h.date = db.chart.daily_bars[static_cast<std::size_t>(db.chart.daily_count)].date;
    h.item_flags[1] = h.item_flags[3] = -1;
    h.item_titles[1] = "出来高";
    h.item_titles[3] = "ＰＥＲ";
    std::string bytes = store::encoderankheader(h).bytes();
    bytes.resize(static_cast<std::size_t>(db.stock_count) * store::kRankRecordLength, '\0');
    int n = 0;
    for (const char* code : { "IBM", "KO" }) {
        const int i = store::findstockrecord(db, code);
        ASSERT_NE(i, store::kNoValue);
        store::RankRec r;
        r.code = code;
        r.values = { static_cast<double>(i), 123456.25, 0, 15.125, 0, 0, 0, 0 };
        r.ranks[0][1] = r.ranks[1][1] = static_cast<std::int16_t>(++n);
        r.ranks[0][3] = r.ranks[1][3] = static_cast<std::int16_t>(3 - n);
        const std::size_t at = static_cast<std::size_t>(db.stock_table[static_cast<std::size_t>(i)].data_record - 1)
            * store::kRankRecordLength;
        bytes.replace(at, store::kRankRecordLength, store::encoderankrec(r).bytes());
    }
    testing_support::write_bytes(s.app.folders.Vemoinidir / "vemom000.rnk", bytes);
    store::loadrankfile(db, s.app.folders.Vemoinidir, "vemom000.rnk", s.prompter, 0, 0);
    db.date_table = { 0, h.date };
    ASSERT_TRUE(s.prompter.texts().empty()) << testing::PrintToString(s.prompter.texts());
}

} // namespace

// A press on the chart stock's market caption shows the ranking pop-up in the main window's inner area, above
// the chart window, with its corner below and right of the pointer; every line's text fits its line, and the
// release takes the pop-up away.
TEST(ChartWindowCaptions, PressOnTheMarketCaptionShowsTheRankingAtThePointerUntilTheRelease)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    rankstocks(s);
    QLabel* label = s.form->Label[1];
    ASSERT_TRUE(label->isVisible());
    const QPoint pointer(6, 4);
    press(label, pointer, Qt::LeftButton);
    Tooltip_Form* tip = tooltip(s);
    ASSERT_NE(tip, nullptr);
    ASSERT_TRUE(tip->isVisible());
    QWidget* inner = s.main.mdiArea()->viewport();
    EXPECT_EQ(tip->parentWidget(), inner) << "a window of the main window, not of the desktop";
    const QPoint corner = label->mapTo(inner, pointer);
    EXPECT_NEAR(tip->x(), corner.x() + 7, 1);
    EXPECT_NEAR(tip->y(), corner.y() + 14, 1);
    EXPECT_TRUE(inner->rect().contains(tip->geometry().topLeft()));
    EXPECT_EQ(tip->Label[1]->text().toStdString(), " 出来高   （全市場順位：   1位，ＮＹ市場順位：   1位）：123456.25");
    EXPECT_EQ(tip->Label[3]->text().toStdString(), " ＰＥＲ   （全市場順位：   2位，ＮＹ市場順位：   2位）：15.125");
    for (int n : { 1, 3 }) {
        QLabel* line = tip->Label[static_cast<std::size_t>(n)];
        EXPECT_GE(line->width(), QFontMetrics(line->font()).horizontalAdvance(line->text())) << "line " << n;
        EXPECT_GT(line->height(), 0);
    }
    EXPECT_EQ(tip->Label[2]->height(), 0);
    EXPECT_FALSE(tip->hasFocus());
    EXPECT_EQ(QApplication::focusWidget() == tip, false);

    release(label, pointer, Qt::LeftButton);
    EXPECT_FALSE(tip->isVisible());
    EXPECT_TRUE(s.prompter.texts().empty()) << testing::PrintToString(s.prompter.texts());
}

// The second stock's market caption answers only while chart 2 shows a second-stock kind.
TEST(ChartWindowCaptions, TheSecondStocksCaptionAnswersOnlyOnSecondStockKinds)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    rankstocks(s);
    s.app.db.second_slot.code = "KO";
    s.app.db.second_slot.market = 1;
    s.app.view.chart_kind = 40;
    press(s.form->Label[6], { 4, 3 }, Qt::LeftButton);
    Tooltip_Form* tip = tooltip(s);
    EXPECT_TRUE(tip == nullptr || !tip->isVisible());
    release(s.form->Label[6], { 4, 3 }, Qt::LeftButton);

    s.app.view.chart_kind = 910;
    press(s.form->Label[6], { 4, 3 }, Qt::LeftButton);
    tip = tooltip(s);
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->Label[1]->text().toStdString(), " 出来高   （全市場順位：   2位，ＮＹ市場順位：   2位）：123456.25");
    release(s.form->Label[6], { 4, 3 }, Qt::LeftButton);
    EXPECT_FALSE(tip->isVisible());
}

// Chart 1's caption: the legend of the default lines while the left button is held; Shift+Ctrl+right asks for the
// day-count base, which a refused answer keeps and 120 changes with the bars per screen.
TEST(ChartWindowCaptions, ChartOneCaptionShowsTheLegendAndSetsTheDayCountBase)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    QLabel* label = s.form->Label[2];
    press(label, { 4, 3 }, Qt::LeftButton);
    Tooltip_Form* tip = tooltip(s);
    ASSERT_NE(tip, nullptr);
    ASSERT_TRUE(tip->isVisible());
    EXPECT_TRUE(tip->Label[1]->text().startsWith(QString::fromUtf8(" 25日移動平均　（")));
    EXPECT_TRUE(tip->Label[2]->text().startsWith(QString::fromUtf8(" 75日移動平均　（")));
    release(label, { 4, 3 }, Qt::LeftButton);
    EXPECT_FALSE(tip->isVisible());

    s.prompter.type("0").type("120");
    press(label, { 4, 3 }, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(s.form->view_day_unit, 60);
    ASSERT_EQ(s.prompter.texts().size(), 1u);
    press(label, { 4, 3 }, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(s.form->view_day_unit, 120);
    EXPECT_EQ(s.app.settings.chartaction.veawday, 120);
    EXPECT_TRUE(s.checked("view_day_1"));
}

// Chart 1's caption with Shift: the overlay while the left button is held; Shift+right keeps it by switching the
// extra view on.
TEST(ChartWindowCaptions, ShiftPressesShowTheOverlayWhileHeldOrKeepIt)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    QLabel* label = s.form->Label[2];
    press(label, { 4, 3 }, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_TRUE(s.form->Picture3->isVisible());
    release(label, { 4, 3 }, Qt::LeftButton);
    EXPECT_FALSE(s.form->Picture3->isVisible());

    press(label, { 4, 3 }, Qt::RightButton, Qt::ShiftModifier);
    EXPECT_EQ(s.app.chart_window.chart1_extra_view, -1);
    release(label, { 4, 3 }, Qt::RightButton);
    EXPECT_TRUE(s.form->Picture3->isVisible());
}

// The stock caption steps through the master: right to the next stock, left back.
TEST(ChartWindowCaptions, TheStockCaptionStepsThroughTheMaster)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    ASSERT_EQ(s.app.db.cur_slot.code, "IBM");
    press(s.form->Label[3], { 4, 3 }, Qt::RightButton);
    EXPECT_EQ(s.app.db.cur_slot.code, "KO");
    press(s.form->Label[3], { 4, 3 }, Qt::LeftButton, Qt::AltModifier);
    EXPECT_EQ(s.app.db.cur_slot.code, "IBM");
    press(s.form->Label[3], { 4, 3 }, Qt::MiddleButton);
    EXPECT_EQ(s.app.db.cur_slot.code, "IBM");
}

// The list caption's right button pops up 管理ファイル(&A) and leaves the pop-up window alone; the second-stock
// caption's pops up the second-stock menu on a second-stock kind.
TEST(ChartWindowCaptions, RightPressesPopUpTheirMenus)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    auto* files = s.form->findChild<QMenu*>("mnu_modefileselect");
    ASSERT_NE(files, nullptr);
    press(s.form->Label[0], { 4, 3 }, Qt::RightButton);
    EXPECT_TRUE(files->isVisible());
    files->hide();
    release(s.form->Label[0], { 4, 3 }, Qt::RightButton);
    Tooltip_Form* tip = tooltip(s);
    EXPECT_TRUE(tip == nullptr || !tip->isVisible());

    auto* second = s.form->findChild<QMenu*>("mnu_secondchartselect");
    ASSERT_NE(second, nullptr);
    press(s.form->Label[12], { 4, 3 }, Qt::RightButton);
    EXPECT_FALSE(second->isVisible()) << "kind 40 is no second-stock kind";
    s.app.view.chart_kind = 920;
    press(s.form->Label[12], { 4, 3 }, Qt::RightButton);
    EXPECT_TRUE(second->isVisible());
    second->hide();
}

// Shift with the left button on Label12 under kind 910 asks the linkage question; Yes keeps chart 2 still.
TEST(ChartWindowCaptions, ShiftLeftOnTheSecondStockCaptionAsksTheLinkageQuestion)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    s.app.view.chart_kind = 920;
    press(s.form->Label[12], { 4, 3 }, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_TRUE(s.prompter.texts().empty()) << "kind 920 does not ask";
    s.app.view.chart_kind = 910;
    s.prompter.answer(platform::Answer::Yes);
    press(s.form->Label[12], { 4, 3 }, Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_EQ(s.prompter.shown().size(), 1u);
    EXPECT_EQ(s.prompter.shown()[0].title, "ポルカナ");
    EXPECT_EQ(s.prompter.shown()[0].style.buttons, platform::Buttons::YesNo);
    EXPECT_TRUE(s.app.chart_window.second_unlinked);
    s.prompter.answer(platform::Answer::No);
    press(s.form->Label[12], { 4, 3 }, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_FALSE(s.app.chart_window.second_unlinked);
}

// The captions of chart 2's row that lie under the second-stock caption (Label12, empty on these kinds): the main
// window's picture shows their text in the caption's own colour where the label stands, not only in its text.
TEST(ChartWindowCaptions, CaptionsUnderTheEmptySecondStockCaptionShowOnScreen)
{
    struct Case {
        int kind;
        int label;
    };
    const Case cases[] = {
        { 910, 8 }, // the second stock's name
        { 70, 8 }, // the pane legend with current_check 1
        { 70, 11 },
    };
    Started s;
    ASSERT_NE(s.form, nullptr);
    s.app.settings.chartaction.current_check = 1;
    s.app.chart_window.second_code_input = "KO";
    for (const Case& k : cases) {
        s.form->mnu_chart_Click(k.kind);
        QApplication::processEvents();
        ASSERT_EQ(s.app.view.chart_kind, k.kind);
        QLabel* label = s.form->Label[static_cast<std::size_t>(k.label)];
        ASSERT_FALSE(label->text().isEmpty()) << k.kind << " Label" << k.label;
        ASSERT_TRUE(s.form->Label[12]->text().isEmpty()) << k.kind;
        ASSERT_TRUE(label->isVisible());
        const QColor ink = label->palette().color(QPalette::WindowText);
        const QColor base = s.form->palette().color(QPalette::Window);
        ASSERT_NE(ink, base) << k.kind << " Label" << k.label;
        const QImage shot = s.main.grab().toImage();
        const QRect at(label->mapTo(&s.main, QPoint(0, 0)), label->size());
        EXPECT_GT(testing_support::pixelsof(shot, ink, at), 5)
            << k.kind << " Label" << k.label << " \"" << label->text().toStdString() << "\"";
    }
}

} // namespace caption_labels_form_test

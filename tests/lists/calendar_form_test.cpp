// The calendar picker headless, opened through the window registry with the protocol every caller uses.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "lists/calendar.h"
#include "lists/calendar_form.h"
#include "lists/picker.h"
#include "lists_fixture.h"
#include "platform/date.h"

namespace calendar_form_test {

using lists_testing::ListsFixture;
using lists_testing::whenopen;

namespace {

struct CalendarFixture : ListsFixture {
    CalendarFixture()
    {
        lists::registercalendarform(app, windows);
        clock.set_local(2026, 12, 14, 10, 0, 0);
    }
    std::string pick() { return lists::pickmodal(app.windows, "calendar_Form", app.lists.calendar_date); }
};

// The colour in the middle of a cell's top-left quarter of the month picture, as the window paints it.
QColor cellcolour(calendar_Form& w, int cell)
{
    QImage image = w.picMonth->grab().toImage();
    double cw = image.width() / 7.0;
    double ch = image.height() / 6.0;
    int c = (cell - 1) % 7;
    int r = (cell - 1) / 7;
    return image.pixelColor(static_cast<int>((c + 0.2) * cw), static_cast<int>((r + 0.2) * ch));
}

// A click in the middle of cell n (1 … 42).
void clickcell(calendar_Form& w, int cell) { w.picMonth_Click((cell - 1) % 7 + 0.5, (cell - 1) / 7 + 0.5); }

} // namespace

// The first opening shows today; a click on 5 March 2024 and ＯＫ hand back "2024/03/05"; the next opening,
// from any caller, shows that month with the 5th marked.
TEST(CalendarWindow, OkHandsTheDateBackAndTheNextOpeningMarksIt)
{
    CalendarFixture f;
    whenopen<calendar_Form>([](calendar_Form& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("ポルカナ（カレンダー）"));
        EXPECT_EQ(w.Year_Combo->count(), 201);
        EXPECT_EQ(w.Year_Combo->itemText(0), QStringLiteral("1900"));
        EXPECT_EQ(w.Month_Combo->count(), 12);
        EXPECT_EQ(w.Year_Combo->currentText(), QStringLiteral("2026"));
        EXPECT_EQ(w.Month_Combo->currentText(), QStringLiteral("12"));
        EXPECT_EQ(w.Label1[0]->text(), QStringLiteral("年"));
        w.Year_Combo->setCurrentIndex(2024 - 1900);
        w.Year_Combo_Click();
        w.Month_Combo->setCurrentIndex(2);
        w.Month_Combo_Click();
        clickcell(w, 10); // March 2024 begins on a Friday: the 5th is the second row's Tuesday
        w.Command1->click();
    });
    EXPECT_EQ(f.pick(), "2024/03/05");
    EXPECT_EQ(f.app.lists.calendar_date, "2024/03/05");

    bool seen = false;
    whenopen<calendar_Form>([&seen](calendar_Form& w) {
        seen = true;
        EXPECT_EQ(w.Year_Combo->currentText(), QStringLiteral("2024"));
        EXPECT_EQ(w.Month_Combo->currentText(), QStringLiteral("3"));
        QColor marked = cellcolour(w, 10);
        QColor plain = cellcolour(w, 11);
        EXPECT_NE(marked, plain) << "the 5th's cell is drawn inverted";
        EXPECT_EQ(cellcolour(w, 10), marked) << "painting again leaves it inverted";
        w.Command2->click();
    });
    EXPECT_EQ(f.pick(), "") << "キャンセル hands nothing back";
    EXPECT_TRUE(seen);
    EXPECT_EQ(f.app.lists.calendar.cal_date, 0) << "the next opening starts at today";
}

// 今日の日付 (also Enter) keeps the window open and the lists whole; Escape does not close it; a click outside
// the month leaves the mark; a double click accepts the marked day.
TEST(CalendarWindow, TodayTwiceKeepsTheListsAndOutsideClicksKeepTheMark)
{
    CalendarFixture f;
    f.app.lists.calendar.cal_date = platform::makedate(2025, 3, 20);
    whenopen<calendar_Form>([&f](calendar_Form& w) {
        clickcell(w, 3);
        EXPECT_EQ(f.app.lists.calendar.cal_day, 20) << "a cell before the 1st";
        clickcell(w, 40);
        EXPECT_EQ(f.app.lists.calendar.cal_day, 20) << "a cell after the last day";

        w.Command3->click();
        w.Command3->click();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.Year_Combo->count(), 201);
        EXPECT_EQ(w.Month_Combo->count(), 12);
        EXPECT_EQ(w.Year_Combo->currentText(), QStringLiteral("2026"));
        EXPECT_EQ(w.Month_Combo->currentText(), QStringLiteral("12"));

        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&w, &escape);
        EXPECT_TRUE(w.isVisible()) << "no button answers Escape";
        clickcell(w, 3 + 14); // 1 December 2026 is a Tuesday: the 15th is cell 17
        EXPECT_EQ(f.app.lists.calendar.cal_day, 15);
        w.Year_Combo->setFocus();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(w.Year_Combo, &enter);
        EXPECT_TRUE(w.isVisible()) << "Enter is 今日の日付";
        EXPECT_EQ(f.app.lists.calendar.cal_day, 14);
        w.picMonth_DblClick();
    });
    EXPECT_EQ(f.pick(), "2026/12/14");
}

} // namespace calendar_form_test

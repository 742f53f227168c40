// The chart window's option menus, its その他 windows and the date jump of its date caption, headless in the
// real main window.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "chart/main_window_app.h"
#include "chart/other_menu.h"
#include "company/account_form.h"
#include "company/note_form.h"
#include "lists/calendar.h"
#include "lists/calendar_form.h"
#include "lists/chart_link_form.h"
#include "platform/date.h"
#include "shell/keycode_form.h"
#include "shell/windows_to_come.h"
#include "update/dailyget_form.h"
#include "update/realset_form.h"

namespace chart_links_form_test {

using testing_support::Started;
using testing_support::whenopen;

namespace {

void registercalendar(App& app, platform::WindowRegistry& windows) { lists::registercalendarform(app, windows); }

void press(QWidget* widget, Qt::MouseButton button)
{
    const QPointF at(2, 2);
    QMouseEvent e(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(widget, &e);
}

} // namespace

// A left click on the date caption opens the calendar; the date picked there becomes chart 1's newest bar and
// the caption's last date. A middle click opens nothing.
TEST(ChartWindowLinks, ALeftClickOnTheDateCaptionEndsChartOneAtThePickedDate)
{
    Started s(registercalendar);
    ASSERT_NE(s.form, nullptr);
    const store::Database& db = s.app.db;
    ASSERT_EQ(db.daily_pos, 400);
    const platform::YMD picked = platform::dateparts(db.chart.daily_bars[250].date);
    bool opened = false;
    whenopen<calendar_Form>([&](calendar_Form& w) {
        opened = true;
        w.Year_Combo->setCurrentIndex(picked.year - 1900);
        w.Year_Combo_Click();
        w.Month_Combo->setCurrentIndex(picked.month - 1);
        w.Month_Combo_Click();
        int cell = picked.day + lists::calendarmonth(picked.year, picked.month).first_cell - 1;
        w.picMonth_Click((cell - 1) % 7 + 0.5, (cell - 1) / 7 + 0.5);
        w.Command1->click();
    });
    press(s.form->Label[5], Qt::LeftButton);
    EXPECT_TRUE(opened);
    EXPECT_EQ(db.daily_pos, 250);
    EXPECT_TRUE(s.form->Label[5]->text().endsWith(
        QString::fromStdString(platform::formatdateshort(db.chart.daily_bars[250].date))))
        << s.form->Label[5]->text().toStdString();

    press(s.form->Label[5], Qt::MiddleButton);
    EXPECT_EQ(db.daily_pos, 250);
    EXPECT_TRUE(s.prompter.texts().empty()) << testing::PrintToString(s.prompter.texts());
}

// The option items set their values and move their marks; with 直前表示銘柄の日付 the next stock opens at the
// date shown before; the trade steps are reached through their hidden items.
TEST(ChartWindowLinks, OptionItemsSetTheirValuesAndMarks)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    EXPECT_TRUE(s.checked("simdateview_1"));
    EXPECT_TRUE(s.checked("meigara_viewdate_1"));
    s.trigger("pandfnehaba_3");
    EXPECT_EQ(s.app.settings.chartdisplay.pointandfigure_teiritu, 3);
    EXPECT_TRUE(s.checked("pandfnehaba_3"));
    EXPECT_FALSE(s.checked("pandfnehaba_1"));
    s.trigger("simdateview_2");
    EXPECT_EQ(s.app.chart_window.signal_marks_shown, 0);
    EXPECT_TRUE(s.checked("simdateview_2"));
    EXPECT_FALSE(s.checked("simdateview_1"));

    s.trigger("meigara_viewdate_2");
    EXPECT_TRUE(s.checked("meigara_viewdate_2"));
    EXPECT_EQ(s.app.chart_window.keep_display_date, -1);
    s.trigger("mnu_leftchart");
    const int shown = s.app.db.daily_pos;
    ASSERT_LT(shown, 400);
    ASSERT_TRUE(lists::openchart(s.app, "KO"));
    EXPECT_EQ(s.app.db.cur_slot.code.substr(0, 2), "KO");
    EXPECT_EQ(s.app.db.daily_pos, shown) << "the next stock opens at the date shown before";
    s.trigger("meigara_viewdate_1");
    ASSERT_TRUE(lists::openchart(s.app, "IBM"));
    EXPECT_EQ(s.app.db.daily_pos, 400) << "and at its newest bar again";

    store::Database& db = s.app.db;
    db.signal_table = { {}, { db.chart.daily_bars[260].date, 1 }, { db.chart.daily_bars[280].date, 2 },
        { db.chart.daily_bars[340].date, 1 }, { db.chart.daily_bars[360].date, 2 } };
    db.signal_count = 4;
    db.signal_next = 1;
    s.trigger("mnu_simulation_nextday");
    EXPECT_EQ(db.daily_pos, 340);
    s.trigger("mnu_simulation_beforeday");
    EXPECT_EQ(db.daily_pos, 260);
    EXPECT_TRUE(s.prompter.texts().empty()) << testing::PrintToString(s.prompter.texts());
}

// その他: every window it names is one the program registers or one still to come; the key assignment opens
// modally; the note of the chart stock sets move_base 1 and opens its window; help without a help file says so.
TEST(ChartWindowLinks, OtherMenuOpensItsWindows)
{
    Started s([](App& app, platform::WindowRegistry& windows) {
        update::registerrealsetform(app, windows);
        update::registerdailygetform(app, windows);
        company::registeraccountform(app, windows);
        company::registernoteform(app, windows);
    });
    ASSERT_NE(s.form, nullptr);
    for (const chart::OtherWindow& w : chart::kOtherWindows)
        EXPECT_TRUE(s.windows.has(std::string(w.form)) || shell::windowtocome(w.form)) << w.form;

    bool opened = false;
    whenopen<keycode_Form>([&opened](keycode_Form& w) {
        opened = true;
        w.Command2->click();
    });
    s.trigger("mnu_key_select");
    EXPECT_TRUE(opened);

    s.app.chart_window.move_base = 0;
    whenopen<note_Form>([](note_Form& w) { w.Command4->click(); });
    s.trigger("mnu_note_select");
    EXPECT_EQ(s.app.chart_window.move_base, 1);
    EXPECT_TRUE(s.prompter.texts().empty());

    s.trigger("mnu_help_select");
    ASSERT_EQ(s.prompter.texts().size(), 1u);
    EXPECT_EQ(s.prompter.texts()[0].rfind("ヘルプファイルがインストールされていません。", 0), 0u);
}

} // namespace chart_links_form_test

// The chart window's toolbar and paging timer, the window placement and the fixed price-scale dialog, headless
// through the real main window with the chart window maximised.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <filesystem>
#include <memory>

#include "chart/fixscale_form.h"
#include "chart/main_window_app.h"
#include "chart/toolbar.h"
#include "chart/window_placement.h"
#include "store/text_helpers.h"
#include "support/temp_dir.h"

namespace toolbar_form_test {

using testing_support::Started;
using testing_support::whenopen;

namespace {

// A click on toolbar button `index` as the user makes it: the press on the tool button (with the keys held),
// then its release, which clicks it.
void clickbutton(Started& s, int index, Qt::KeyboardModifiers keys = {})
{
    // ASSERT_NE inside a void helper returns from the helper only, so a missing action or button
    // is reported as a failure here and the calling test carries on with its later checks.
    QAction* action = s.form->toolbarbutton(index);
    ASSERT_NE(action, nullptr) << index;
    // The events go to the QToolButton that the toolbar made for the action, so the button's own
    // press handling sees the held keys, as it would for a real click.
    auto* button = qobject_cast<QToolButton*>(s.form->Toolbar1->widgetForAction(action));
    ASSERT_NE(button, nullptr) << index;
    // The centre of the button in its own coordinates; the same point is mapped to global
    // coordinates for each event.
    const QPointF at(button->width() / 2.0, button->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, keys);
    QApplication::sendEvent(button, &press);
    // The release carries no held buttons, as a real release does, and a QToolButton clicks on a
    // release inside itself, so this event fires the click.
    QMouseEvent release(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::LeftButton, {}, keys);
    QApplication::sendEvent(button, &release);
}

// Reads the action's checked state, which the tests use as "latched"; the index must have an
// action, since the result of toolbarbutton is not checked for null.
bool pressed(const Started& s, int index) { return s.form->toolbarbutton(index)->isChecked(); }

} // namespace

TEST(ChartToolbar, ButtonsShowTheirImagesAndToolTips)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    int shown = 0;
    // Entries of the table without an image must get no action; every other entry must carry the
    // table's tool tip and an icon that renders at 16×16.
    for (const chart::ToolbarButton& b : chart::toolbarbuttons()) {
        QAction* action = s.form->toolbarbutton(b.index);
        if (b.image.empty()) {
            EXPECT_EQ(action, nullptr) << b.index;
            continue;
        }
        ASSERT_NE(action, nullptr) << b.index;
        EXPECT_EQ(action->toolTip().toStdString(), b.tooltip) << b.index;
        EXPECT_FALSE(action->icon().pixmap(16, 16).isNull()) << b.index;
        ++shown;
    }
    // 21 is the count of entries with an image, so this also catches an entry that was skipped
    // without a failure.
    EXPECT_EQ(shown, 21);
}

TEST(ChartToolbar, PlainClickOnFourPagesBackByMoveday)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    store::Database& db = s.app.db;
    s.app.settings.chartaction.moveday = 30;
    // Cleared first, so the 1 expected after the click can only come from the click.
    s.app.chart_window.move_base = 0;
    const int newest = db.daily_pos;
    clickbutton(s, chart::kPageBackButton);
    EXPECT_EQ(db.daily_pos, newest - 30);
    EXPECT_EQ(s.app.chart_window.move_base, 1);
    // A plain click pages once and latches nothing: no timer runs and the button comes back up.
    EXPECT_FALSE(s.form->chart_move_Timer->isActive());
    EXPECT_FALSE(pressed(s, chart::kPageBackButton));
    clickbutton(s, chart::kPageForwardButton);
    EXPECT_EQ(db.daily_pos, newest);
}

// Ctrl+click latches button 4 and each tick steps one bar back; a plain click on 7 lets it up at its press, shows
// the next stock, and the next tick switches the timer off without moving.
TEST(ChartToolbar, CtrlClickPagesOneBarPerTickUntilTheNextPress)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    store::Database& db = s.app.db;
    // A setting of 0 still gives a running timer, with the 10 ms interval checked below.
    s.app.settings.chartaction.daymovetimer = 0;
    const int newest = db.daily_pos;
    clickbutton(s, chart::kPageBackButton, Qt::ControlModifier);
    EXPECT_EQ(db.daily_pos, newest) << "the click itself moves nothing";
    EXPECT_TRUE(s.form->chart_move_Timer->isActive());
    EXPECT_EQ(s.form->chart_move_Timer->interval(), 10);
    EXPECT_TRUE(pressed(s, chart::kPageBackButton));
    for (int tick = 1; tick <= 3; ++tick) {
        // Ticks are called by hand, so each one steps exactly one bar whatever the interval.
        s.form->chart_move_Timer_Timer();
        EXPECT_EQ(db.daily_pos, newest - tick);
        EXPECT_TRUE(s.form->chart_move_Timer->isActive()) << tick;
    }

    clickbutton(s, 7);
    EXPECT_EQ(store::removeblanks(db.cur_slot.code), "KO");
    EXPECT_FALSE(pressed(s, chart::kPageBackButton));
    const int shown = db.daily_pos;
    // After the latch was let up by the other button's press, this tick only switches the timer
    // off; the position stays where the plain click left it.
    s.form->chart_move_Timer_Timer();
    EXPECT_EQ(db.daily_pos, shown);
    EXPECT_FALSE(s.form->chart_move_Timer->isActive());
}

TEST(ChartToolbar, IntervalFollowsDaymovetimerInMilliseconds)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    s.app.settings.chartaction.daymovetimer = 40; // 40 000 ms, beyond 16 bits
    clickbutton(s, chart::kPageForwardButton, Qt::ControlModifier);
    // The setting is taken in seconds and multiplied by 1000, so 40 gives 40000 ms.
    EXPECT_EQ(s.form->chart_move_Timer->interval(), 40000);
    EXPECT_TRUE(s.form->chart_move_Timer->isActive());
}

// A Shift+Ctrl press keeps the latch; on the flip button it asks for blind mode and leaves the flip alone.
TEST(ChartToolbar, ShiftCtrlOnFlipAsksForBlindModeWhileThePagingGoesOn)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    const int newest = s.app.db.daily_pos;
    clickbutton(s, chart::kPageBackButton, Qt::ControlModifier);
    // Set first so that the answer No is seen to turn blind mode off.
    s.app.chart_window.blind_mode = true;
    s.prompter.answer(platform::Answer::No);
    clickbutton(s, chart::kFlipButton, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_FALSE(s.app.chart_window.blind_mode);
    EXPECT_FALSE(s.app.view.chart_flip);
    EXPECT_FALSE(pressed(s, chart::kFlipButton));
    ASSERT_EQ(s.prompter.texts().size(), 1u);
    EXPECT_EQ(s.prompter.texts()[0], std::string(chart::kBlindModeQuestion));
    // The Shift+Ctrl press on another button leaves the paging latch down, and the next tick still
    // steps one bar.
    EXPECT_TRUE(pressed(s, chart::kPageBackButton));
    s.form->chart_move_Timer_Timer();
    EXPECT_EQ(s.app.db.daily_pos, newest - 1);

    // A plain click flips the chart and latches the flip button, and the paging latch comes up.
    clickbutton(s, chart::kFlipButton);
    EXPECT_TRUE(s.app.view.chart_flip);
    EXPECT_TRUE(pressed(s, chart::kFlipButton));
    EXPECT_FALSE(pressed(s, chart::kPageBackButton));
}

// No tick moves the chart while a modal box is up; the paging goes on once it has closed.
TEST(ChartToolbar, TimerIsHeldWhileAModalBoxIsUp)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    store::Database& db = s.app.db;
    const int newest = db.daily_pos;
    clickbutton(s, chart::kPageBackButton, Qt::ControlModifier);
    int during = -1;
    bool active = false;
    // Parented to the chart form so that it is modal over it; exec below blocks until the callback
    // accepts it.
    QMessageBox box(QMessageBox::Information, "ポルカナ", "…", QMessageBox::Ok, s.form);
    whenopen<QMessageBox>([&](QMessageBox& open) {
        // The tick arrives while the box is open: it must not move the chart and must leave the
        // timer running.
        s.form->chart_move_Timer_Timer();
        during = db.daily_pos;
        active = s.form->chart_move_Timer->isActive();
        open.accept();
    });
    box.exec();
    EXPECT_EQ(during, newest);
    EXPECT_TRUE(active) << "held, not stopped";
    // Once the box is closed, the same call steps one bar again.
    s.form->chart_move_Timer_Timer();
    EXPECT_EQ(db.daily_pos, newest - 1);
}

// Closing the chart window lets the latched button up and stops the timer, so that no copy keeps scrolling the
// others with no toolbar left to stop it.
TEST(ChartToolbar, ClosingTheChartWindowStopsTheTimer)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    clickbutton(s, chart::kSyncLeftButton, Qt::ControlModifier);
    EXPECT_TRUE(s.app.chart_window.sync_scroll);
    // QPointer becomes null if closing deletes the timer, so the check below accepts either a
    // deleted or a stopped timer.
    QPointer<QTimer> timer = s.form->chart_move_Timer;
    EXPECT_TRUE(timer->isActive());
    s.form->parentWidget()->close();
    // Lets the close events be delivered before the checks.
    QApplication::processEvents();
    EXPECT_TRUE(!timer || !timer->isActive());
    EXPECT_EQ(s.app.chart_window.held_paging_button, 0);
    EXPECT_FALSE(s.app.chart_window.sync_scroll);
}

// A latched linked-scroll button moves every maximised chart window, this copy's included, one bar per tick; a
// Shift+Ctrl press clears sync_scroll but keeps the latch, and the ticks still move one bar, not a page.
TEST(ChartToolbar, LatchedLinkedScrollStepsOneBarEvenAfterAShiftCtrlPress)
{
    // The link sockets live in their own temporary folder, shared by the two copies through the
    // same "links" path.
    testing_support::TempDir sockets;
    const std::filesystem::path folder = sockets / "links";
    auto self = std::make_unique<Started>();
    auto other = std::make_unique<Started>();
    ASSERT_NE(self->form, nullptr);
    ASSERT_NE(other->form, nullptr);
    ASSERT_TRUE(chart::openlinkreceiver(self->app, &self->main, folder, "self.sock"));
    ASSERT_TRUE(chart::openlinkreceiver(other->app, &other->main, folder, "other.sock"));
    const int newest = self->app.db.daily_pos;
    // With a moveday above 1, a page step and a one-bar step give different positions, so the
    // checks below can tell them apart.
    ASSERT_GT(self->app.settings.chartaction.moveday, 1);
    // Ticks come from the test alone: the timer's own first tick lies an hour away.
    self->app.settings.chartaction.daymovetimer = 3600;
    // Polls the event loop for up to 3 seconds until the other copy reaches the position, then
    // returns where it is, so a miss is reported with the value reached.
    auto othermoves = [&](int to) {
        QElapsedTimer waited;
        waited.start();
        while (other->app.db.daily_pos != to && waited.elapsed() < 3000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        return other->app.db.daily_pos;
    };

    clickbutton(*self, chart::kSyncLeftButton, Qt::ControlModifier);
    EXPECT_TRUE(self->app.chart_window.sync_scroll);
    self->form->chart_move_Timer_Timer();
    EXPECT_EQ(self->app.db.daily_pos, newest - 1);
    EXPECT_EQ(othermoves(newest - 1), newest - 1);

    // Shift+Ctrl on another button clears sync_scroll yet keeps the left button latched; the next
    // tick must still move both copies one bar.
    clickbutton(*self, chart::kChart1FullButton, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_FALSE(self->app.chart_window.sync_scroll);
    EXPECT_TRUE(pressed(*self, chart::kSyncLeftButton));
    self->form->chart_move_Timer_Timer();
    EXPECT_EQ(self->app.db.daily_pos, newest - 2);
    EXPECT_EQ(othermoves(newest - 2), newest - 2);

    // A plain click on the opposite button lets the latch up, so the next tick only stops the
    // timer.
    clickbutton(*self, chart::kSyncRightButton);
    EXPECT_FALSE(pressed(*self, chart::kSyncLeftButton));
    self->form->chart_move_Timer_Timer();
    EXPECT_FALSE(self->form->chart_move_Timer->isActive());
}

TEST(ChartToolbar, EnlargeButtonsSwitchThePaneAndBack)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    config::RegistryValues& r = s.app.registry_values;
    // Sets a known ratio, which the first full-pane button must restore when pressed a second
    // time.
    s.trigger("view_ratio_3");
    ASSERT_EQ(r.Chart1Hiritu, platform::Currency::from_raw(7000));
    clickbutton(s, chart::kChart1FullButton);
    EXPECT_EQ(r.Chart1Hiritu, platform::Currency(1));
    EXPECT_TRUE(pressed(s, chart::kChart1FullButton));
    clickbutton(s, chart::kChart1FullButton);
    EXPECT_EQ(r.Chart1Hiritu, platform::Currency::from_raw(7000));
    EXPECT_FALSE(pressed(s, chart::kChart1FullButton));
    clickbutton(s, chart::kChart2FullButton);
    // The second pane's full button sets the ratio to 0 and latches itself.
    EXPECT_EQ(r.Chart1Hiritu, platform::Currency(0));
    EXPECT_TRUE(pressed(s, chart::kChart2FullButton));
}

TEST(WindowPlacementMenu, PlacesTheMainWindowsFrameInTheWorkArea)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    // Maximised first, so each menu item is seen to leave the maximised state.
    s.main.showMaximized();
    QApplication::processEvents();
    const QRect area = s.main.screen()->availableGeometry();
    for (int index : { 4, 5, 8 }) {
        s.trigger(("mnu_windowselect_" + std::to_string(index)).c_str());
        QApplication::processEvents();
        // The expected frame comes from the same placement function applied to the screen's work
        // area; a null result means an index without a placement.
        const auto want = chart::windowplacement(index, { area.x(), area.y(), area.width(), area.height() });
        ASSERT_TRUE(want);
        // frameGeometry includes the window frame, so the placement is checked for the outer edge
        // of the window.
        const QRect frame = s.main.frameGeometry();
        EXPECT_FALSE(s.main.isMaximized()) << index;
        EXPECT_EQ(chart::ScreenRect({ frame.x(), frame.y(), frame.width(), frame.height() }), *want) << index;
    }
}

TEST(FixScaleDialog, RefusesMaximumEqualToMinimum)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    config::RegistryValues& r = s.app.registry_values;
    bool stayed_open = false;
    testing_support::openmodal<fixscale_Form>(
        s.item("view_chart_15"),
        [&](fixscale_Form& w) {
            // With the variable scale chosen, the price boxes are greyed out and hold the stored
            // maximum of 1000.
            EXPECT_FALSE(w.fixkabuka_Text[0]->isEnabled()) << "greyed out with the variable scale";
            EXPECT_EQ(w.fixkabuka_Text[0]->text(), "1000");
            // Choosing the fixed scale enables the price boxes and the chart checkbox.
            w.fixkabukascale_Option[1]->click();
            EXPECT_TRUE(w.fixkabuka_Text[0]->isEnabled());
            EXPECT_TRUE(w.fix_chart_Check[3]->isEnabled());
            w.fixkabuka_Text[0]->setText("500");
            w.fixkabuka_Text[1]->setText("500");
            // Equal maximum and minimum are refused: the dialog stays open and the prompter
            // receives the message.
            w.ok_Command->click();
            stayed_open = w.isVisible();
        },
        &fixscale_Form::end_Command_Click);
    EXPECT_TRUE(stayed_open);
    EXPECT_EQ(
        s.prompter.texts(), std::vector<std::string> { "「最大株価目盛り　＞　最小株価目盛り」になっていません。" });
    EXPECT_FALSE(r.FixKabukaScale);
    EXPECT_EQ(r.FixKabukaYasune, platform::Currency(500));
}

// Enter on ＯＫ, the default button, leaves no price box; the unusable minimum still becomes "0" and is stored.
TEST(FixScaleDialog, EnterOnOkTurnsLettersIntoZero)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    config::RegistryValues& r = s.app.registry_values;
    bool closed = false;
    QString repaired;
    // Command 5400 must exist in the command table; it is run through the form's handler, as the
    // menu would run it.
    const std::optional<chart::ChartCommand> command = chart::findchartcommand(5400);
    ASSERT_TRUE(command);
    whenopen<fixscale_Form>([&](fixscale_Form& w) {
        w.fixkabukascale_Option[1]->click();
        // Unchecking the first chart box is what leaves FixKabukaChart at 0 below.
        w.fix_chart_Check[0]->setChecked(false);
        w.fixkabuka_Text[1]->setFocus();
        w.fixkabuka_Text[1]->setText("abc");
        // The key goes to the focused price box; the test expects the dialog to close through ＯＫ
        // as the default button.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(w.fixkabuka_Text[1], &enter);
        QElapsedTimer waited;
        waited.start();
        // Waits up to 2 seconds for the dialog to close; if it is still open, end_Command_Click
        // closes it so that the test does not block.
        while (w.isVisible() && waited.elapsed() < 2000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        repaired = w.fixkabuka_Text[1]->text();
        closed = !w.isVisible();
        if (!closed)
            w.end_Command_Click();
    });
    s.form->runhandler(command->handler, command->index);
    EXPECT_TRUE(closed);
    EXPECT_EQ(repaired, "0");
    EXPECT_TRUE(r.FixKabukaScale);
    // The untouched maximum keeps its 1000, and the letters in the minimum are stored as 0.
    EXPECT_EQ(r.FixKabukaTakane, platform::Currency(1000));
    EXPECT_EQ(r.FixKabukaYasune, platform::Currency(0));
    EXPECT_EQ(r.FixKabukaChart, 0);
    // "none" is the fallback for a missing key, so this proves that "0" was written to the
    // registry.
    EXPECT_EQ(s.app.registry.get(config::kRegistryApp, config::kCommonSection, "FixKabukaYasune", "none"), "0");
    EXPECT_TRUE(s.prompter.texts().empty()) << testing::PrintToString(s.prompter.texts());
}

} // namespace toolbar_form_test

// Chart 2 under the mouse and the keys in the real main window, its chart window maximised: real mouse and key
// events on Picture2 page it, a gesture's lines go at the release, and the arrow keys the key preview leaves
// reach chart 2 once a click has given it the keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <optional>

#include "chart/main_window_app.h"
#include "chart/pointer/chart2_pointer.h"
#include "chart/pointer/press_record.h"
#include "platform/qt/picture_box.h"

namespace chart2_pointer_form_test {

using testing_support::click;
using testing_support::mouse;
using testing_support::Started;

namespace {

constexpr int kNewest = 400; // the chart stock's newest bar, where the window opens

// A key typed where the user's typing goes: to the widget with the focus.
void type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "no widget has the focus";
    QKeyEvent e(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(focus, &e);
}

// The bar under the pointer's slot on chart 2, as the readouts take it.
std::optional<std::pair<chart::SlotGeometry, chart::PointerBar>> underpointer(
    const chart::Context& c, const chart::PointerEvent& e)
{
    const chart::SlotGeometry geometry
        = chart::chart2slots(c, c.db.chart.daily_count, c.db.daily_pos, chart::kDailyPane);
    if (auto at = chart::pointerbar(geometry, c.db.chart.daily_bars, c.db.chart.daily_count, e.x))
        return std::pair { geometry, *at };
    return std::nullopt;
}

// A readout's line as the readouts to come draw it: started at the press, moved with the pointer.
void linepress(const chart::Context& c, const chart::PointerEvent& e, chart::Chart2Press)
{
    if (auto at = underpointer(c, e)) {
        chart::movelinestart(c.chart_window.pointer, c.chart_window.surface(), 2, at->first.centre(at->second.slot),
            c.settings.chartcommoncolor.chartmoveline_color);
        c.chart_window.pointer.readout_mode = true;
    }
}
void linemove(const chart::Context& c, const chart::PointerEvent& e, chart::Chart2Move)
{
    if (auto at = underpointer(c, e))
        chart::movelinestep(c.chart_window.pointer, c.chart_window.surface(), 2, 0, at->first.centre(at->second.slot));
}

} // namespace

// A click on chart 2 pages it back and gives it the keys; Ctrl+← and Ctrl+→, which no key binds, then reach it
// and page it as its clicks do, while ←, bound to a page back, is the key preview's and never reaches it.
TEST(Chart2Window, AClickPagesChart2AndItsArrowKeysPageItThen)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    ASSERT_TRUE(s.form->parentWidget()->isMaximized());
    const store::Database& db = s.app.db;
    // Two pages back stay above one screen from the first bar.
    s.app.settings.chartaction.moveday = 60;
    const int moveday = 60;
    ASSERT_GE(kNewest - 2 * moveday, s.app.settings.chartaction.veawday);
    ASSERT_EQ(db.daily_pos, kNewest);
    ASSERT_EQ(s.app.view.chart_kind, 40);
    platform::PictureBox* chart2 = s.form->Picture2;
    ASSERT_TRUE(chart2->isVisible());
    int keys = 0;
    QObject::connect(chart2, &platform::PictureBox::keyDown, [&keys] { ++keys; });

    click(chart2, { 40, 20 }, Qt::LeftButton);
    EXPECT_EQ(db.daily_pos, kNewest - moveday);
    EXPECT_EQ(s.app.chart_window.move_base, 0) << "chart 2 leads";
    EXPECT_EQ(QApplication::focusWidget(), chart2);

    type(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(db.daily_pos, kNewest);
    EXPECT_EQ(keys, 1);
    type(Qt::Key_Left);
    EXPECT_EQ(db.daily_pos, kNewest - moveday) << "← runs its command";
    EXPECT_EQ(keys, 1) << "← never reaches chart 2";
    EXPECT_EQ(s.app.chart_window.move_base, 1) << "the command pages chart 1";
    type(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(db.daily_pos, kNewest - 2 * moveday);
    EXPECT_EQ(keys, 2);
    EXPECT_EQ(s.app.chart_window.move_base, 0);
    type(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(db.daily_pos, kNewest - 2 * moveday);
    EXPECT_TRUE(s.prompter.texts().empty()) << testing::PrintToString(s.prompter.texts());
}

// A press, a drag and the release on chart 2 leave no mode and the picture as it was: with a readout's line that
// follows the pointer (drawn on the pane's own image with the exclusive-or pen), and with the program's own rows,
// where Alt with the middle button reads the volume pane out.
TEST(Chart2Window, PressDragAndReleaseLeaveThePictureAsBefore)
{
    for (bool with_line : { true, false }) {
        SCOPED_TRACE(with_line ? "a readout's line" : "the program's rows");
        Started s;
        ASSERT_NE(s.form, nullptr);
        ASSERT_EQ(s.app.view.chart_kind, 40);
        if (with_line) {
            s.app.chart_window.pointer_actions[chart::Chart2Press::volumereadout] = &linepress;
            s.app.chart_window.pointer_actions[chart::Chart2Move::volumereadout] = &linemove;
        }
        platform::PictureBox* chart2 = s.form->Picture2;
        const Qt::MouseButton button = with_line ? Qt::LeftButton : Qt::MiddleButton;
        const QImage before = chart2->canvas().image().copy();
        const int veawday = s.app.settings.chartaction.veawday;
        const int x0 = chart2->width() / 2;
        mouse(chart2, QEvent::MouseButtonPress, { x0, 30 }, button, button, Qt::AltModifier);
        EXPECT_TRUE(s.app.chart_window.pointer.readout_mode);
        EXPECT_FALSE(chart2->canvas().image() == before) << "the line stands on the pane";
        for (int dx : { 5, 40, 90, 90, -200, 5000 })
            mouse(chart2, QEvent::MouseMove, { x0 + dx, 40 }, Qt::NoButton, button, Qt::AltModifier);
        EXPECT_FALSE(chart2->canvas().image() == before) << "the line followed the pointer";
        mouse(chart2, QEvent::MouseButtonRelease, { x0 + 5000, 40 }, button, Qt::NoButton, Qt::AltModifier);
        EXPECT_FALSE(s.app.chart_window.pointer.holding());
        EXPECT_EQ(chart2->canvas().state().draw_mode, platform::DrawMode::Copy);
        EXPECT_TRUE(chart2->canvas().image() == before) << "the picture is as before";
        EXPECT_EQ(s.app.db.daily_pos, kNewest);
        EXPECT_EQ(s.app.settings.chartaction.veawday, veawday);
        EXPECT_TRUE(s.prompter.texts().empty()) << testing::PrintToString(s.prompter.texts());
    }
}

} // namespace chart2_pointer_form_test

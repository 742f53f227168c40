// The spread chart against KO in the real main window, its chart window maximised: an Alt press with the left
// button, a drag and the release of real mouse events show both stocks and their spread, then the newest daily
// bar with panels 5 … 9 back, and leave Picture2 pixel for pixel as before.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <string>

#include "chart/kinds.h"
#include "chart/kinds/kit/formats.h"
#include "chart/kinds/second_daily.h"
#include "chart/main_window_app.h"
#include "chart/pointer/chart2_pointer.h"
#include "platform/date.h"
#include "platform/qt/picture_box.h"

namespace chart2_second_form_test {

using testing_support::mouse;
using testing_support::Started;

TEST(SpreadReadoutWindow, BothStocksFollowThePointerAndTheReleaseShowsTheNewestBar)
{
    // Started brings up the main window with its chart form; the test relies on that window being
    // maximised, so Picture2 has its full size before any x is derived from its width.
    Started s;
    ASSERT_NE(s.form, nullptr);
    ASSERT_TRUE(s.form->parentWidget()->isMaximized());
    // The second code is set before the menu click so that the spread chart has KO to load as its
    // second stock; processEvents lets the queued events run before anything is read.
    s.app.chart_window.second_code_input = "KO";
    s.form->mnu_chart_Click(chart::kind_spread);
    QApplication::processEvents();
    ASSERT_EQ(s.app.view.chart_kind, chart::kind_spread);
    store::Database& db = s.app.db;
    ASSERT_TRUE(chart::hassecondstock(db));
    platform::PictureBox* chart2 = s.form->Picture2;
    // A deep copy of Picture2's pixels taken before any press; the release must give back exactly
    // this image, which holds only if each exclusive-or line is drawn again over itself.
    const QImage before = chart2->canvas().image().copy();
    // The test numbers status panels from 1, while the main window indexes them from 0, hence n −
    // 1.
    const auto panel = [&](int n) { return s.main.panel(n - 1)->text().toStdString(); };
    const auto shown = [&](int n) { return s.main.panel(n - 1)->isVisibleTo(&s.main); };
    ASSERT_TRUE(shown(5));
    // The prefix of panel 4: both stock labels joined by a full-width dash and followed by one
    // blank, ahead of the ten right-aligned characters of the spread.
    const std::string names
        = chart::chartstocklabel(s.app.chartcontext()) + "－" + chart::secondstocklabel(s.app.chartcontext()) + " ";
    ASSERT_NE(names.find("KO"), std::string::npos) << names;
    // chart2bar maps x to the bar shown there; both stocks need data on it, panel 4 holds the
    // first close minus the second, and panels 5 … 9 stay hidden for the whole drag.
    const auto expectreadout = [&](int x) {
        const int b = s.chart2bar(x);
        ASSERT_GE(b, 1) << "x " << x;
        const store::Bar& first = db.chart.daily_bars[static_cast<std::size_t>(b)];
        const store::Bar& second = db.second.daily_bars[static_cast<std::size_t>(b)];
        ASSERT_TRUE(second.hasdata()) << "x " << x;
        EXPECT_EQ(panel(3), "日付 " + platform::formatdate(first.date)) << "x " << x;
        EXPECT_EQ(panel(4), names + chart::formatright((first.close - second.close).to_string(), 10)) << "x " << x;
        EXPECT_EQ(s.form->Label[4]->text().toStdString(), platform::formatdateshort(first.date)) << "x " << x;
        for (int n = 5; n <= 9; ++n)
            EXPECT_FALSE(shown(n)) << n;
    };

    // Two thirds across leaves room for the moves, the farthest 120 pixels to the right and 60 to
    // the left.
    const int x0 = chart2->width() * 2 / 3;
    mouse(chart2, QEvent::MouseButtonPress, { x0, 40 }, Qt::LeftButton, Qt::LeftButton, Qt::AltModifier);
    ASSERT_TRUE(s.app.chart_window.pointer.readout_mode);
    expectreadout(x0);
    EXPECT_FALSE(chart2->canvas().image() == before) << "the line stands on the pane";
    // The two −60 moves land on the same x, so the line is erased and redrawn at one place.
    for (int dx : { 9, -60, -60, 120 }) {
        mouse(chart2, QEvent::MouseMove, { x0 + dx, 50 }, Qt::NoButton, Qt::LeftButton, Qt::AltModifier);
        expectreadout(x0 + dx);
    }

    // The release at the last move's x; afterwards the newest shown bar, at daily_pos, fills the
    // panels again and all ten panels but the tenth are visible.
    mouse(chart2, QEvent::MouseButtonRelease, { x0 + 120, 50 }, Qt::LeftButton, Qt::NoButton, Qt::AltModifier);
    EXPECT_FALSE(s.app.chart_window.pointer.holding());
    EXPECT_TRUE(chart2->canvas().image() == before) << "the picture is as before";
    EXPECT_EQ(chart2->canvas().state().draw_mode, platform::DrawMode::Copy);
    EXPECT_EQ(s.form->Label[4]->text().toStdString(), "");
    const store::Bar& newest = db.chart.daily_bars[static_cast<std::size_t>(db.daily_pos)];
    EXPECT_EQ(panel(3), "日付 " + platform::formatdate(newest.date));
    // Only the prefix is checked, since the change's value depends on the data loaded.
    EXPECT_EQ(panel(8).rfind("前日比 ", 0), 0u) << panel(8);
    for (int n = 1; n <= 9; ++n)
        EXPECT_TRUE(shown(n)) << n;
    EXPECT_FALSE(shown(10));
    // No prompt was raised at any step.
    EXPECT_TRUE(s.prompter.texts().empty()) << testing::PrintToString(s.prompter.texts());
}

} // namespace chart2_second_form_test

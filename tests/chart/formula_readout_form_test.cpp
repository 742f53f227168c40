// The user-formula chart 3 (kind 830) in the real main window, its chart window maximised: an Alt press with the
// left button, a drag and the release of real mouse events show the three lines' values, then the newest bar, and
// leave Picture2 pixel for pixel as before.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <optional>
#include <string>

#include "chart/kinds/kit/formats.h"
#include "chart/main_window_app.h"
#include "chart/pointer/chart2_pointer.h"
#include "formula/builtins.h"
#include "formula/evaluator.h"
#include "platform/date.h"
#include "platform/qt/picture_box.h"

namespace formula_readout_form_test {

using testing_support::mouse;
using testing_support::Started;

TEST(FormulaReadoutWindow, TheThreeLinesFollowThePointerAndTheReleaseShowsTheNewestBar)
{
    Started s;
    // Started builds the real main window with its chart window maximised.
    ASSERT_NE(s.form, nullptr);
    ASSERT_TRUE(s.form->parentWidget()->isMaximized());
    auto& d = s.app.settings.chartdisplay;
    d.original5_check = d.original6_check = d.original7_check = 1;
    s.form->mnu_chart_Click(830);
    // The events are processed so chart 2 is fully drawn before its picture is saved.
    QApplication::processEvents();
    ASSERT_EQ(s.app.view.chart_kind, 830);
    store::Database& db = s.app.db;
    platform::PictureBox* chart2 = s.form->Picture2;
    // copy() keeps the saved picture apart from later drawing on the canvas.
    const QImage before = chart2->canvas().image().copy();
    // Panels are counted from 1 here; the main window counts them from 0.
    const auto panel = [&](int n) { return s.main.panel(n - 1)->text().toStdString(); };
    const auto shown = [&](int n) { return s.main.panel(n - 1)->isVisibleTo(&s.main); };
    ASSERT_TRUE(shown(1));
    ASSERT_FALSE(shown(10));
    formula::Context ctx(db, formula::builtintable());
    const auto linepanel = [&](const std::string& caption, const std::string& text, int b) {
        bool status = false;
        // The expected value is the formula at the bar's offset from the newest daily bar, rounded
        // to three decimals and right-aligned in ten characters.
        const platform::Currency v = formula::formulavalue(ctx, text, b - db.chart.daily_count, status);
        return caption + " " + chart::formatright(platform::roundcy(v, 3).to_string(), 10);
    };
    const auto expectreadout = [&](int x) {
        const int b = s.chart2bar(x);
        ASSERT_GE(b, 1) << "x " << x;
        const store::Bar& bar = db.chart.daily_bars[static_cast<std::size_t>(b)];
        EXPECT_EQ(panel(3), "日付 " + platform::formatdate(bar.date)) << "x " << x;
        EXPECT_EQ(panel(8), linepanel(d.original5_koumoku, d.original5_analysis, b)) << "x " << x;
        EXPECT_EQ(panel(9), linepanel(d.original6_koumoku, d.original6_analysis, b)) << "x " << x;
        EXPECT_EQ(panel(10), linepanel(d.original7_koumoku, d.original7_analysis, b)) << "x " << x;
        EXPECT_EQ(s.form->Label[4]->text().toStdString(), platform::formatdateshort(bar.date)) << "x " << x;
    };

    const int x0 = chart2->width() * 2 / 3;
    // Alt with the left button starts the readout at the bar under x0.
    mouse(chart2, QEvent::MouseButtonPress, { x0, 40 }, Qt::LeftButton, Qt::LeftButton, Qt::AltModifier);
    ASSERT_TRUE(s.app.chart_window.pointer.readout_mode);
    expectreadout(x0);
    EXPECT_TRUE(shown(10));
    EXPECT_FALSE(shown(1));
    EXPECT_FALSE(chart2->canvas().image() == before) << "the line stands on the pane";
    // Each move goes to x0 + dx, not to the last move's point; the second −60 moves to where the
    // pointer already is, and the readout must stay the same.
    for (int dx : { 9, -60, -60, 120 }) {
        mouse(chart2, QEvent::MouseMove, { x0 + dx, 50 }, Qt::NoButton, Qt::LeftButton, Qt::AltModifier);
        expectreadout(x0 + dx);
    }

    mouse(chart2, QEvent::MouseButtonRelease, { x0 + 120, 50 }, Qt::LeftButton, Qt::NoButton, Qt::AltModifier);
    EXPECT_FALSE(s.app.chart_window.pointer.holding());
    // An equal picture means the readout line drawn by the press was erased exactly.
    EXPECT_TRUE(chart2->canvas().image() == before) << "the picture is as before";
    EXPECT_EQ(chart2->canvas().state().draw_mode, platform::DrawMode::Copy);
    EXPECT_EQ(s.form->Label[4]->text().toStdString(), "");
    const store::Bar& newest = db.chart.daily_bars[static_cast<std::size_t>(db.daily_pos)];
    EXPECT_EQ(panel(3), "日付 " + platform::formatdate(newest.date));
    // rfind(…, 0) == 0 checks that the panel begins with that text, the newest bar's change and
    // volume.
    EXPECT_EQ(panel(8).rfind("前日比 ", 0), 0u) << panel(8);
    EXPECT_EQ(panel(9).rfind("出来高 ", 0), 0u) << panel(9);
    EXPECT_TRUE(shown(1));
    EXPECT_FALSE(shown(10));
    EXPECT_TRUE(s.prompter.texts().empty()) << testing::PrintToString(s.prompter.texts());
}

} // namespace formula_readout_form_test

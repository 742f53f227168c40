// The weekly composite sub-chart in the real main window, its chart window maximised: an Alt press, a drag and the
// release of real mouse events show the six weekly lines' values as the composite chart draws them, then the
// newest daily bar, and leave Picture2 pixel for pixel as before.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <optional>
#include <string>
#include <vector>

#include "chart/kinds/formula_lines.h"
#include "chart/kinds/kit/formats.h"
#include "chart/kinds/original_charts.h"
#include "chart/main_window_app.h"
#include "chart/pointer/chart2_pointer.h"
#include "chart/pointer/period_readouts.h"
#include "chart/view.h"
#include "formula/builtins.h"
#include "platform/date.h"
#include "platform/qt/picture_box.h"

namespace composite_readout_form_test {

using testing_support::mouse;
using testing_support::Started;

TEST(CompositeReadoutWindow, TheWeeklyLinesFollowThePointerAndTheReleaseShowsTheNewestBar)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    ASSERT_TRUE(s.form->parentWidget()->isMaximized());
    s.trigger("mnu_wchartsubchart_3");
    QApplication::processEvents();
    ASSERT_EQ(s.app.view.chart_kind, 20);
    ASSERT_EQ(s.app.registry_values.Chart2SubchartDefault, 3);
    store::Database& db = s.app.db;
    platform::PictureBox* chart2 = s.form->Picture2;
    const QImage before = chart2->canvas().image().copy();
    const std::string label4 = s.form->Label[4]->text().toStdString();
    const auto panel = [&](int n) { return s.main.panel(n - 1)->text().toStdString(); };
    const auto shown = [&](int n) { return s.main.panel(n - 1)->isVisibleTo(&s.main); };
    ASSERT_TRUE(shown(1));
    ASSERT_FALSE(shown(10));

    // The values that the weekly composite chart draws: one pass over the shown weeks.
    const chart::Context c = s.app.chartcontext();
    const std::vector<chart::FormulaLineSetting> lines
        = chart::compositelines(s.app.settings, chart::FormulaPeriod::weekly);
    ASSERT_EQ(lines.size(), 6u);
    for (const chart::FormulaLineSetting& line : lines)
        ASSERT_TRUE(line.inuse()) << line.koumoku;
    const int weeks = chart::fittedbars(s.app.settings.chartaction.veawday, db.chart.weekly_count, chart::kWeeklyPane);
    formula::Context ctx(db, formula::builtintable());
    chart::setupchartformula(ctx, c);
    const chart::FormulaLines pass
        = chart::formulalines(ctx, lines, chart::FormulaPeriod::weekly, db.weekly_pos, weeks);
    const auto expectreadout = [&](int x) {
        const double at = chart2->canvas().twips_to_x(x * platform::kTwipsPerPixel);
        const std::optional<chart::PointerBar> hit = chart::periodbarat(s.app.chartcontext(), chart::kWeeklyPane, at);
        ASSERT_TRUE(hit) << "x " << x;
        const auto slot = static_cast<std::size_t>(hit->bar - db.weekly_pos + pass.shown - 1);
        EXPECT_EQ(panel(3), "日付 " + platform::formatdate(db.chart.weekly_bars[hit->bar].date)) << "x " << x;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const platform::Currency v = pass.lines[k].ok[slot] ? pass.lines[k].value[slot] : store::kNoValueCurrency;
            EXPECT_EQ(panel(4 + static_cast<int>(k)),
                lines[k].koumoku + " " + chart::formatright(platform::roundcy(v, 3).to_string(), 10))
                << "x " << x << ", line " << k;
        }
        EXPECT_EQ(s.form->Label[4]->text().toStdString(), label4) << "x " << x;
    };

    const int x0 = chart2->width() * 2 / 3;
    mouse(chart2, QEvent::MouseButtonPress, { x0, 40 }, Qt::LeftButton, Qt::LeftButton, Qt::AltModifier);
    ASSERT_TRUE(s.app.chart_window.pointer.readout_mode);
    expectreadout(x0);
    EXPECT_FALSE(shown(1));
    for (int n = 2; n <= 9; ++n)
        EXPECT_TRUE(shown(n)) << n;
    for (int dx : { 9, -60, -200, 120, chart2->width() }) {
        mouse(chart2, QEvent::MouseMove, { x0 + dx, 50 }, Qt::NoButton, Qt::LeftButton, Qt::AltModifier);
        expectreadout(x0 + dx);
    }
    EXPECT_TRUE(chart2->canvas().image() == before) << "the readout draws nothing";

    mouse(chart2, QEvent::MouseButtonRelease, { x0, 50 }, Qt::LeftButton, Qt::NoButton, Qt::AltModifier);
    EXPECT_FALSE(s.app.chart_window.pointer.holding());
    EXPECT_TRUE(chart2->canvas().image() == before) << "the picture is as before";
    const store::Bar& newest = db.chart.daily_bars[static_cast<std::size_t>(db.daily_pos)];
    EXPECT_EQ(panel(3), "日付 " + platform::formatdate(newest.date));
    EXPECT_EQ(panel(8).rfind("前日比 ", 0), 0u) << panel(8);
    EXPECT_EQ(panel(9).rfind("出来高 ", 0), 0u) << panel(9);
    for (int n = 1; n <= 9; ++n)
        EXPECT_TRUE(shown(n)) << n;
    EXPECT_FALSE(shown(10));
    EXPECT_TRUE(s.prompter.texts().empty()) << testing::PrintToString(s.prompter.texts());
}

} // namespace composite_readout_form_test

// The weekly composite sub-chart in the real main window, its chart window maximised: an Alt press, a drag and the
// release of real mouse events show the six weekly lines' values as the composite chart draws them, then the
// newest daily bar, and leave Picture2 pixel for pixel as before. Every composite readout holds from its press to its
// release at the main window's sizes that users have.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QStatusBar>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "chart/kinds.h"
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

// What the user sees of a readout: the status panels' texts and visibility, Label4 and the pictures.
struct Seen {
    std::array<std::string, 10> texts;
    std::array<bool, 10> shown {};
    std::string label4;
    QImage chart1;
    QImage chart2;

    explicit Seen(const Started& s)
        : label4(s.form->Label[4]->text().toStdString())
        , chart1(s.form->Picture1->canvas().image().copy())
        , chart2(s.form->Picture2->canvas().image().copy())
    {
        for (int n = 1; n <= 10; ++n) {
            texts[static_cast<std::size_t>(n - 1)] = s.main.panel(n - 1)->text().toStdString();
            shown[static_cast<std::size_t>(n - 1)] = s.main.panel(n - 1)->isVisibleTo(&s.main);
        }
    }
    bool operator==(const Seen& o) const
    {
        return texts == o.texts && shown == o.shown && label4 == o.label4 && chart1 == o.chart1 && chart2 == o.chart2;
    }
};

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

// At the main window's sizes that users have, each composite readout, and the user-formula readout of a line with a
// long caption, holds from its press to its release while the events run between them: the status bar's font
// gives way to the long panel texts without the bar growing or shrinking, so the chart window is not laid out again
// and its line, Label4 and panels stay as the press and each move left them. Resizing the main window still lays
// the chart window out for the new size.
TEST(CompositeReadoutWindow, EveryReadoutHoldsFromPressToReleaseAtTheUsersSizes)
{
    Started s({}, [](testing_support::StockBuilder& ibm) {
        for (int d = 1; d <= 400; ++d)
            ibm.bar(d, 1234.5 + d % 9, 1299.75, 1100.25, 1234.5678 + d % 7, 7138253 + d);
    });
    ASSERT_NE(s.form, nullptr);
    s.app.settings.chartdisplay.original1_koumoku = "２５日移動平均乖離率と７５日移動平均乖離率の差の１０日平均と"
                                                    "２００日移動平均乖離率の差の２０日平均";
    const QWidget* bar = s.main.statusBar();
    struct Case {
        const char* name;
        int kind;
        int subchart; // 3 for the composite sub-chart of the weekly and monthly charts, 0 for none
        Qt::MouseButton button;
        bool marks; // the readout draws its line and writes Label4
    } cases[] = {
        { "daily composite", chart::kind_complex, 0, Qt::LeftButton, true },
        { "weekly composite", chart::kind_weekly, 3, Qt::LeftButton, false },
        { "weekly composite, right button", chart::kind_weekly, 3, Qt::RightButton, false },
        { "monthly composite", chart::kind_monthly, 3, Qt::LeftButton, false },
        { "monthly composite, right button", chart::kind_monthly, 3, Qt::RightButton, false },
        { "user formula chart 1, long caption", chart::kind_original1, 0, Qt::LeftButton, true },
    };
    QSize chart2_size;
    for (const QSize window : { QSize(1024, 768), QSize(1600, 1000) }) {
        s.main.resize(window);
        QApplication::processEvents();
        ASSERT_EQ(s.main.size(), window);
        ASSERT_TRUE(s.form->parentWidget()->isMaximized());
        EXPECT_NE(s.form->Picture2->size(), chart2_size) << "the chart window is laid out for the new size";
        chart2_size = s.form->Picture2->size();
        for (const Case& c : cases) {
            const std::string where
                = std::to_string(window.width()) + " × " + std::to_string(window.height()) + ", " + c.name;
            s.form->mnu_chart_Click(c.kind);
            if (c.kind == chart::kind_weekly)
                s.form->mnu_wchartsubchart_Click(c.subchart);
            else if (c.kind == chart::kind_monthly)
                s.form->mnu_mchartsubchart_Click(c.subchart);
            QApplication::processEvents();
            ASSERT_EQ(s.app.view.chart_kind, c.kind) << where;
            platform::PictureBox* picture = s.form->Picture2;
            const int bar_height = bar->height();
            const QSize form_size = s.form->size();
            const double points = bar->font().pointSizeF();
            const Seen rest(s);

            // Right of the middle, where the monthly chart of this short history has its bars.
            const QPoint at(picture->width() * 3 / 4, picture->height() / 2);
            mouse(picture, QEvent::MouseButtonPress, at, c.button, c.button, Qt::AltModifier);
            ASSERT_TRUE(s.app.chart_window.pointer.readout_mode) << where;
            const Seen pressed(s);
            EXPECT_NE(pressed.texts[2], rest.texts[2]) << where << ": the bar under the pointer";
            EXPECT_LT(bar->font().pointSizeF(), points) << where << ": the font gives way to the long texts";
            EXPECT_EQ(pressed.label4 != rest.label4, c.marks) << where;
            EXPECT_EQ(!(pressed.chart1 == rest.chart1 && pressed.chart2 == rest.chart2), c.marks) << where;
            QApplication::processEvents();
            EXPECT_TRUE(s.app.chart_window.pointer.readout_mode) << where << ": the press holds";
            EXPECT_TRUE(Seen(s) == pressed) << where << ": the readout stays as the press left it";
            EXPECT_EQ(bar->height(), bar_height) << where << ": the status bar keeps its height";
            EXPECT_EQ(s.form->size(), form_size) << where;

            const QPoint to(picture->width() * 9 / 10, picture->height() / 2);
            mouse(picture, QEvent::MouseMove, to, Qt::NoButton, c.button, Qt::AltModifier);
            const Seen moved(s);
            EXPECT_NE(moved.texts[2], pressed.texts[2]) << where << ": the bar under the pointer moved";
            QApplication::processEvents();
            EXPECT_TRUE(s.app.chart_window.pointer.readout_mode) << where << ": the move holds";
            EXPECT_TRUE(Seen(s) == moved) << where << ": the readout stays as the move left it";

            mouse(picture, QEvent::MouseButtonRelease, to, c.button, Qt::NoButton, Qt::AltModifier);
            QApplication::processEvents();
            EXPECT_FALSE(s.app.chart_window.pointer.holding()) << where;
            const Seen released(s);
            for (int n = 1; n <= 9; ++n)
                EXPECT_TRUE(released.shown[static_cast<std::size_t>(n - 1)]) << where << ", panel " << n;
            EXPECT_TRUE(released.chart1 == rest.chart1 && released.chart2 == rest.chart2) << where;
            EXPECT_EQ(bar->height(), bar_height) << where;
            EXPECT_EQ(bar->font().pointSizeF(), points) << where << ": the layout's font again";
        }
    }
    EXPECT_TRUE(s.prompter.texts().empty()) << testing::PrintToString(s.prompter.texts());
}

} // namespace composite_readout_form_test

// The single-pane readouts in the real main window, its chart window maximised: an Alt press with the left button on
// Picture2 with all seven Bollinger lines on writes the run of panels 4 … 10 and shows panel 10, and a drag over the
// RSI pane follows the pointer; the release leaves the picture as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "chart/kinds/indicator_lines.h"
#include "chart/kinds/price_lines.h"
#include "chart/main_window_app.h"
#include "chart/pointer/bar_readout.h"
#include "chart/pointer/chart2_pointer.h"
#include "platform/date.h"
#include "platform/qt/picture_box.h"

namespace single_pane_readouts_form_test {

using testing_support::mouse;
using testing_support::Started;

namespace {

// The daily bar that a pointer at pixel x of Picture2 reads, by chart 2's slots.
int barat(Started& s, platform::PictureBox* chart2, int x)
{
    const chart::Context c = s.app.chartcontext();
    const double at = chart2->canvas().twips_to_x(x * platform::kTwipsPerPixel);
    const chart::SlotGeometry g = chart::chart2slots(c, c.db.chart.daily_count, c.db.daily_pos, chart::kDailyPane);
    std::optional<chart::PointerBar> hit = chart::pointerbar(g, c.db.chart.daily_bars, c.db.chart.daily_count, at);
    return hit ? hit->bar : 0;
}

} // namespace

TEST(SinglePaneReadoutWindow, AllBollingerLinesShowPanel10UntilTheRelease)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    ASSERT_TRUE(s.form->parentWidget()->isMaximized());
    auto& d = s.app.settings.chartdisplay;
    d.bollinger_check = d.bollinger_check1 = d.bollinger_check2 = d.bollinger_check3 = 1;
    s.form->mnu_chart_Click(chart::kind_bollinger);
    QApplication::processEvents();
    ASSERT_EQ(s.app.view.chart_kind, chart::kind_bollinger);
    platform::PictureBox* chart2 = s.form->Picture2;
    ASSERT_TRUE(chart2->isVisible());
    const QImage before = chart2->canvas().image().copy();
    const auto panel = [&](int n) { return s.main.panel(n - 1)->text().toStdString(); };
    const auto shown = [&](int n) { return s.main.panel(n - 1)->isVisibleTo(&s.main); };
    ASSERT_FALSE(shown(10));

    const QPoint at(chart2->width() / 2, 30);
    const int b = barat(s, chart2, at.x());
    ASSERT_GE(b, d.bollinger_number);
    mouse(chart2, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::AltModifier);
    ASSERT_TRUE(s.app.chart_window.pointer.readout_mode);
    const store::Database& db = s.app.db;
    EXPECT_EQ(panel(3), "日付 " + platform::formatdate(db.chart.daily_bars[static_cast<std::size_t>(b)].date));
    auto value = [&](int m) {
        return platform::roundcy(chart::bollingersource(db, d.bollinger_number, m).member(b - db.chart.daily_count), 3);
    };
    EXPECT_EQ(panel(4), chart::panelvalue("移動平均 ", value(0)));
    EXPECT_EQ(panel(5), chart::panelvalue("+1 ", value(1)));
    EXPECT_EQ(panel(6), chart::panelvalue("-1 ", value(-1)));
    EXPECT_EQ(panel(9), chart::panelvalue("+3 ", value(3)));
    EXPECT_EQ(panel(10), chart::panelvalue("-3 ", value(-3)));
    EXPECT_NE(value(3), value(-3));
    EXPECT_TRUE(shown(10));
    for (int n = 4; n <= 9; ++n)
        EXPECT_TRUE(shown(n)) << n;
    EXPECT_FALSE(chart2->canvas().image() == before) << "the line stands on the pane";

    mouse(chart2, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::AltModifier);
    EXPECT_FALSE(s.app.chart_window.pointer.holding());
    EXPECT_FALSE(shown(10));
    for (int n = 4; n <= 9; ++n)
        EXPECT_TRUE(shown(n)) << n;
    EXPECT_TRUE(chart2->canvas().image() == before) << "the picture is as before";
    EXPECT_EQ(s.form->Label[4]->text().toStdString(), "");
    EXPECT_TRUE(s.prompter.texts().empty()) << testing::PrintToString(s.prompter.texts());
}

// An Alt press with the left button and a drag over the RSI pane: each move rewrites panel 8 (and 9) with the RSI
// lines of the bar under the pointer and Label4 with its date; the release leaves the picture as it was.
TEST(SinglePaneReadoutWindow, ADragOverTheRsiPaneFollowsThePointer)
{
    // Closes that rise and fall in a week's cycle, so that the RSI differs from bar to bar.
    std::vector<double> closes;
    for (int i = 1; i <= 400; ++i)
        closes.push_back(100 + (i % 7) * 3 - (i % 3) * 2 + i / 20.0);
    Started s({}, [&](testing_support::StockBuilder& ibm) { ibm.closes(1, closes); });
    ASSERT_NE(s.form, nullptr);
    ASSERT_TRUE(s.form->parentWidget()->isMaximized());
    auto& d = s.app.settings.chartdisplay;
    d.rsi1_check = d.rsi2_check = 1;
    s.form->mnu_chart_Click(chart::kind_rsi);
    QApplication::processEvents();
    ASSERT_EQ(s.app.view.chart_kind, chart::kind_rsi);
    platform::PictureBox* chart2 = s.form->Picture2;
    ASSERT_TRUE(chart2->isVisible());
    const QImage before = chart2->canvas().image().copy();
    const store::Database& db = s.app.db;
    const auto panel = [&](int n) { return s.main.panel(n - 1)->text().toStdString(); };
    auto rsi = [&](int period, int b) {
        return chart::panelvalue("RSI" + std::to_string(period) + " ",
            platform::roundcy(chart::rsisource(db, period).member(b - db.chart.daily_count), 3));
    };

    const int x0 = chart2->width() / 2;
    mouse(chart2, QEvent::MouseButtonPress, { x0, 30 }, Qt::LeftButton, Qt::LeftButton, Qt::AltModifier);
    ASSERT_TRUE(s.app.chart_window.pointer.readout_mode);
    std::set<std::string> seen { panel(8) };
    int moved = 0;
    for (int dx : { 9, 25, 60, -120, -200, 150 }) {
        const int x = x0 + dx;
        const int b = barat(s, chart2, x);
        SCOPED_TRACE(testing::Message() << "x " << x << ", bar " << b);
        ASSERT_GT(b, d.rsi2_number);
        const std::string old8 = panel(8);
        mouse(chart2, QEvent::MouseMove, { x, 30 }, Qt::NoButton, Qt::LeftButton, Qt::AltModifier);
        const store::Bar& bar = db.chart.daily_bars[static_cast<std::size_t>(b)];
        if (!bar.hasdata()) {
            EXPECT_EQ(panel(8), old8) << "a day without data changes nothing";
            continue;
        }
        ++moved;
        EXPECT_EQ(panel(3), "日付 " + platform::formatdate(bar.date));
        EXPECT_EQ(panel(8), rsi(d.rsi1_number, b));
        EXPECT_EQ(panel(9), rsi(d.rsi2_number, b));
        EXPECT_EQ(s.form->Label[4]->text().toStdString(), platform::formatdateshort(bar.date));
        seen.insert(panel(8));
    }
    EXPECT_GE(moved, 4);
    EXPECT_GE(seen.size(), 3U) << "panel 8 follows the pointer";
    EXPECT_FALSE(chart2->canvas().image() == before) << "the line stands on the pane";

    mouse(chart2, QEvent::MouseButtonRelease, { x0 + 150, 30 }, Qt::LeftButton, Qt::NoButton, Qt::AltModifier);
    EXPECT_FALSE(s.app.chart_window.pointer.holding());
    EXPECT_TRUE(chart2->canvas().image() == before) << "the picture is as before";
    EXPECT_EQ(s.form->Label[4]->text().toStdString(), "");
    EXPECT_TRUE(s.prompter.texts().empty()) << testing::PrintToString(s.prompter.texts());
}

} // namespace single_pane_readouts_form_test

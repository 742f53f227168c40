// The intraday chart headless in the real main window: chosen from the chart menu it paints one kept day in Picture2
// with its captions; Shift+Ctrl with the left button held on chart 2's title shows every kept day until the release;
// and it prints below chart 1.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <string>
#include <vector>

#include "chart/chart_form.h"
#include "chart/chart_window_checks.h"
#include "chart/kinds.h"
#include "chart/main_window_app.h"
#include "chart/print_chart.h"
#include "platform/date.h"
#include "store/intraday_files.h"
#include "support/mouse_events.h"

namespace intraday_chart_form_test {

using testing_support::Started;

namespace {

constexpr platform::Color kUp = platform::rgb(10, 200, 30);

std::string text(const QLabel* label) { return label->text().toStdString(); }

// Three kept days of rising five-minute slots on the house grid, 2024/05/15 to 05/17, showing the middle one.
void keepthreedays(store::Database& db)
{
    db.intraday_bars.assign(1, store::Bar {});
    for (int d = 1; d <= 3; ++d)
        for (int k = 1; k <= store::kIntradaySlots; ++k) {
            store::Bar b;
            b.date = store::intradayslottime(platform::makedate(2024, 5, 14 + d), k);
            b.open = platform::Currency(100 + d);
            b.close = platform::Currency(102 + d);
            b.high = platform::Currency(103 + d);
            b.low = platform::Currency(99 + d);
            b.volume = platform::Currency(1000 * k);
            db.intraday_bars.push_back(b);
        }
    db.intraday_pos = 2;
}

} // namespace

TEST(IntradayWindow, OneDayAllDaysWhileTheTitleIsHeldAndPrint)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    keepthreedays(s.app.db);
    s.app.settings.chartcommoncolor.chartup_color = kUp;
    s.form->mnu_chart_Click(chart::kind_intraday);
    QApplication::processEvents();
    EXPECT_EQ(s.app.view.chart_kind, chart::kind_intraday);
    EXPECT_EQ(text(s.form->Label[7]), "【日中足チャート】");
    EXPECT_EQ(text(s.form->Label[10]), "       2024/05/16");
    EXPECT_TRUE(s.form->Picture2->isVisible());
    const int one_day = testing_support::pane2pixels(*s.form, kUp);
    EXPECT_GT(one_day, 0) << "the rising candles are painted";

    QLabel* title = s.form->Label[7];
    testing_support::press(title, { 4, 3 }, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(text(s.form->Label[10]), "24/05/15-24/05/17");
    EXPECT_EQ(s.app.db.intraday_pos, 2);
    testing_support::release(title, { 4, 3 }, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(text(s.form->Label[10]), "       2024/05/16");
    EXPECT_EQ(s.app.db.intraday_pos, 2);
    EXPECT_EQ(testing_support::pane2pixels(*s.form, kUp), one_day) << "the same day drawn again";

    const std::string alone = testing_support::chartonealone(s, s.dir.path() / "chart1.pdf");
    const std::string pdf = testing_support::printtopdf(s, s.dir.path() / "intraday.pdf");
    EXPECT_EQ(s.prompter.texts(), std::vector<std::string> { chart::kPrintColourQuestion });
    EXPECT_EQ(testing_support::pdfpages(pdf), 1);
    EXPECT_GT(pdf.size(), alone.size() + 1000) << "chart 2 is on the page";
    EXPECT_TRUE(testing_support::pdfprints(pdf, "4E2D")) << "中 of the title 【日中足チャート】";
    EXPECT_FALSE(testing_support::pdfprints(alone, "4E2D"));
    EXPECT_EQ(s.app.view.chart_kind, chart::kind_intraday);
    EXPECT_EQ(s.app.db.intraday_pos, 2);
}

} // namespace intraday_chart_form_test

// The second stock's daily chart and the spread chart headless in the real main window: chosen from the chart
// menu with a second stock, they paint Picture2 and write chart 2's captions and the window title.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "chart/chart_form.h"
#include "chart/kinds.h"
#include "chart/main_window_app.h"
#include "platform/qt/picture_box.h"
#include "platform/qt/qt_canvas.h"

using testing_support::Started;

namespace {

int pixels(const chart_Form& form, platform::Color colour)
{
    const platform::QtCanvas& pane = form.Picture2->canvas();
    int count = 0;
    for (int y = 0; y < pane.image().height(); ++y)
        for (int x = 0; x < pane.image().width(); ++x)
            count += pane.pixel(x, y) == colour ? 1 : 0;
    return count;
}

std::string text(const QLabel* label) { return label->text().toStdString(); }

} // namespace

// Kind 910 with the Dow index as the second stock: its candles in Picture2, its market (another market) and name
// in the captions, both stocks in the window title, and the pane's scale stored; the setting of bars per screen is
// unchanged and nothing is asked.
TEST(SecondStockWindow, SecondDailyChartPaintsTheSecondStocksCandles)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    auto& colors = s.app.settings.chartcommoncolor;
    colors.chartup_color = platform::rgb(250, 0, 0);
    colors.chartdown_color = platform::rgb(0, 0, 250);
    const int veawday = s.app.settings.chartaction.veawday;
    s.app.chart_window.second_code_input = "^DJI";
    s.form->mnu_chart_Click(chart::kind_seconddaily);
    QApplication::processEvents();

    EXPECT_EQ(s.app.view.chart_kind, chart::kind_seconddaily);
    EXPECT_EQ(text(s.form->Label[7]), "【日足チャート２】");
    EXPECT_EQ(text(s.form->Label[6]), "他市場");
    EXPECT_EQ(text(s.form->Label[8]), s.app.db.second_slot.name + "（^DJI）");
    EXPECT_NE(s.form->windowTitle().toStdString().find("－DOW(^DJI)"), std::string::npos);
    EXPECT_GT(s.app.view.second_scale_high, s.app.view.second_scale_low);
    EXPECT_GT(pixels(*s.form, colors.chartup_color) + pixels(*s.form, colors.chartdown_color), 20);
    EXPECT_EQ(s.app.settings.chartaction.veawday, veawday);
    EXPECT_TRUE(s.prompter.texts().empty()) << testing::PrintToString(s.prompter.texts());
}

// Kind 920 against KO: the spread line in the first average's colour, the two names in Label8 and Label11 and
// the spread of the newest day in spread_value.
TEST(SecondStockWindow, SpreadChartPaintsTheSpreadLine)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    s.app.settings.chartdisplay.dayidou1_color = platform::rgb(0, 200, 0);
    s.app.chart_window.second_code_input = "KO";
    s.form->mnu_chart_Click(chart::kind_spread);
    QApplication::processEvents();

    EXPECT_EQ(s.app.view.chart_kind, chart::kind_spread);
    EXPECT_EQ(text(s.form->Label[7]), "【さやチャート】");
    const store::Database& db = s.app.db;
    ASSERT_FALSE(db.second_slot.name.empty());
    EXPECT_EQ(text(s.form->Label[8]), db.cur_slot.name);
    EXPECT_EQ(text(s.form->Label[11]), "　" + db.second_slot.name);
    const store::Bar& chart_bar = db.daily_bars[static_cast<std::size_t>(db.daily_pos)];
    const store::Bar& second_bar = db.second_daily_bars[static_cast<std::size_t>(db.daily_pos)];
    ASSERT_TRUE(chart_bar.hasdata() && second_bar.hasdata());
    EXPECT_EQ(s.app.chart_window.spread_value, chart_bar.close - second_bar.close);
    EXPECT_GT(pixels(*s.form, platform::rgb(0, 200, 0)), 20);
    EXPECT_TRUE(s.prompter.texts().empty()) << testing::PrintToString(s.prompter.texts());
}

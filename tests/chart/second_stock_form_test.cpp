// The second stock's daily chart, the spread chart and the price-ratio chart headless in the real main window:
// chosen from the chart menu with a second stock, they paint Picture2 and write chart 2's captions and the window
// title; the price-ratio chart also prints.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "chart/chart_form.h"
#include "chart/chart_window_checks.h"
#include "chart/kinds.h"
#include "chart/main_window_app.h"
#include "chart/print_chart.h"
#include "chart/view.h"
#include "platform/qt/picture_box.h"
#include "platform/qt/qt_canvas.h"

namespace second_stock_form_test {

using testing_support::pane2pixels;
using testing_support::Started;

namespace {

std::string text(const QLabel* label) { return label->text().toStdString(); }

// Chooses `code` as the second stock and shows chart 2 of `kind` from the chart menu.
void showsecond(Started& s, const char* code, int kind)
{
    s.app.chart_window.second_code_input = code;
    s.form->mnu_chart_Click(kind);
    QApplication::processEvents();
}

// Prints the window twice, with chart 1 alone (Chart1Hiritu 1) and with chart 2 of `kind` below it: each print asks
// the colour question and writes one page, chart 2 adds to it, and veawday and the kind stay as they were.
void expectchart2printed(Started& s, int kind)
{
    const platform::Currency share = s.app.registry_values.Chart1Hiritu;
    s.app.registry_values.Chart1Hiritu = platform::Currency(1);
    const std::string alone = testing_support::printtopdf(s, s.dir.path() / "chart1.pdf");
    s.app.registry_values.Chart1Hiritu = share;
    const int veawday = s.app.settings.chartaction.veawday;
    const std::string pdf = testing_support::printtopdf(s, s.dir.path() / (std::to_string(kind) + ".pdf"));
    EXPECT_EQ(s.prompter.texts(), std::vector<std::string> { chart::kPrintColourQuestion });
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_EQ(testing_support::pdfpages(alone), 1);
    EXPECT_EQ(testing_support::pdfpages(pdf), 1);
    EXPECT_GT(pdf.size(), alone.size() + 1000) << "chart 2 is on the page";
    EXPECT_EQ(s.app.settings.chartaction.veawday, veawday);
    EXPECT_EQ(s.app.view.chart_kind, kind);
}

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
    EXPECT_GT(pane2pixels(*s.form, colors.chartup_color) + pane2pixels(*s.form, colors.chartdown_color), 20);
    EXPECT_EQ(s.app.settings.chartaction.veawday, veawday);
    EXPECT_TRUE(s.prompter.texts().empty()) << testing::PrintToString(s.prompter.texts());
}

// Kind 920 against KO: the spread line in the first average's colour, the two names in Label8 and Label11 and
// the spread of the newest day in spread_value, which the print leaves alone.
TEST(SecondStockWindow, SpreadChartPaintsTheSpreadLine)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    s.app.settings.chartdisplay.dayidou1_color = platform::rgb(0, 200, 0);
    showsecond(s, "KO", chart::kind_spread);

    EXPECT_EQ(s.app.view.chart_kind, chart::kind_spread);
    EXPECT_EQ(text(s.form->Label[7]), "【さやチャート】");
    const store::Database& db = s.app.db;
    ASSERT_FALSE(db.second_slot.name.empty());
    EXPECT_EQ(text(s.form->Label[8]), db.cur_slot.name);
    EXPECT_EQ(text(s.form->Label[11]), "　" + db.second_slot.name);
    const store::Bar& chart_bar = db.chart.daily_bars[static_cast<std::size_t>(db.daily_pos)];
    const store::Bar& second_bar = db.second.daily_bars[static_cast<std::size_t>(db.daily_pos)];
    ASSERT_TRUE(chart_bar.hasdata() && second_bar.hasdata());
    EXPECT_EQ(s.app.chart_window.spread_value, chart_bar.close - second_bar.close);
    EXPECT_GT(pane2pixels(*s.form, platform::rgb(0, 200, 0)), 20);
    EXPECT_TRUE(s.prompter.texts().empty()) << testing::PrintToString(s.prompter.texts());

    const platform::Currency spread = s.app.chart_window.spread_value;
    expectchart2printed(s, chart::kind_spread);
    EXPECT_EQ(s.app.chart_window.spread_value, spread);
}

// Kind 930 against KO: both lines in their colours, the two names in Label8 and Label11, and the newest day's
// percentages against the leftmost shown day in the legend values. Printed, chart 2 joins chart 1 on the one page,
// and the legend values, veawday and the kind stay as the screen left them.
TEST(SecondStockWindow, PriceRatioChartShowsAndPrints)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    const platform::Color one = platform::rgb(0, 200, 0), two = platform::rgb(200, 0, 200);
    s.app.settings.chartdisplay.dayidou1_color = one;
    s.app.settings.chartdisplay.dayidou2_color = two;
    showsecond(s, "KO", chart::kind_ratio);

    EXPECT_EQ(s.app.view.chart_kind, chart::kind_ratio);
    EXPECT_EQ(text(s.form->Label[7]), "【株価比率チャート】");
    const store::Database& db = s.app.db;
    ASSERT_FALSE(db.second_slot.name.empty());
    EXPECT_EQ(text(s.form->Label[8]), db.cur_slot.name);
    EXPECT_EQ(text(s.form->Label[11]), "　" + db.second_slot.name);
    // The base: the leftmost shown day on which both stocks have data.
    const int shown = chart::fittedbars(s.app.settings.chartaction.veawday, db.chart.daily_count, chart::kDailyPane);
    int base = std::max(1, db.daily_pos - shown + 1);
    auto both = [&](int i) {
        const auto at = static_cast<std::size_t>(i);
        return db.chart.daily_bars[at].hasdata() && db.second.daily_bars[at].hasdata();
    };
    while (base < db.daily_pos && !both(base))
        ++base;
    ASSERT_TRUE(both(base) && both(db.daily_pos));
    auto percent = [&](const std::vector<store::Bar>& bars) {
        const double v = bars[static_cast<std::size_t>(db.daily_pos)].close.to_double()
            / bars[static_cast<std::size_t>(base)].close.to_double() * 100;
        return platform::Currency::from_double(std::round(v * 10) / 10);
    };
    const chart::WindowState& w = s.app.chart_window;
    EXPECT_EQ(w.ratio1_value, percent(db.chart.daily_bars));
    EXPECT_EQ(w.ratio2_value, percent(db.second.daily_bars));
    EXPECT_GT(pane2pixels(*s.form, one), 20);
    EXPECT_GT(pane2pixels(*s.form, two), 20);

    const platform::Currency ratio1 = w.ratio1_value, ratio2 = w.ratio2_value;
    expectchart2printed(s, chart::kind_ratio);
    EXPECT_EQ(w.ratio1_value, ratio1);
    EXPECT_EQ(w.ratio2_value, ratio2);
}

// In blind mode the second stock's code is hidden in the captions, as its name is: the blind code stands in both
// the window title and the stock's caption, on the second stock's own kinds and the spread table.
TEST(SecondStockWindow, BlindModeHidesTheSecondStocksCode)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    s.app.chart_window.blind_mode = true;
    for (int kind : { 910, 940 }) {
        showsecond(s, "KO", kind);
        ASSERT_EQ(s.app.view.chart_kind, kind);
        const std::string title = s.form->windowTitle().toStdString();
        EXPECT_EQ(title.find("KO"), std::string::npos) << kind << " " << title;
        EXPECT_NE(title.find("ブラインド２(20000)"), std::string::npos) << kind << " " << title;
        for (int n = 6; n <= 12; ++n)
            EXPECT_EQ(text(s.form->Label[static_cast<std::size_t>(n)]).find("KO"), std::string::npos)
                << kind << " Label" << n;
    }
    EXPECT_EQ(text(s.form->Label[8]).find("COCA"), std::string::npos);
    showsecond(s, "KO", 910);
    EXPECT_EQ(text(s.form->Label[8]), "ブラインド２（20000）");
}

} // namespace second_stock_form_test

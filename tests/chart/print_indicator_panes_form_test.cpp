// The printed indicator panes from the real chart window headless: with volume, RCI, deviation, RSI, stochastics,
// VR or the Dow deviation shown, 印刷 writes one PDF page that holds chart 2 below chart 1, and leaves the
// window's state as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <string>
#include <vector>

#include "chart/chart_window_checks.h"
#include "chart/kinds.h"
#include "chart/main_window_app.h"
#include "chart/print_chart.h"
#include "chart/print_form.h"
#include "platform/files.h"
#include "platform/qt/printer_canvas.h"

namespace print_indicator_panes_form_test {

using testing_support::pdfpages;
using testing_support::printtopdf;
using testing_support::Started;

namespace {

// The legend values that the screen panes leave for the pop-up.
std::vector<platform::Currency> legendvalues(const chart::WindowState& w)
{
    return { w.volume_ma1_value, w.volume_ma2_value, w.rci1_value, w.rci2_value, w.kairi1_value, w.kairi2_value,
        w.rsi1_value, w.rsi2_value, w.stochastic_k_value, w.stochastic_d_value, w.vr1_value, w.vr2_value,
        w.index_kairi1_value, w.index_kairi2_value };
}

} // namespace

// A chart without a print twin (the reverse watch) prints chart 1 alone; each indicator pane adds itself to the
// same single page. The print changes neither veawday, daily_pos, the kind nor the legend values that the screen
// left, and asks only the colour question.
TEST(PrintIndicatorPanesWindow, IndicatorPanesAddChartTwoToTheOnePage)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    s.trigger("mnu_chart_140");
    QApplication::processEvents();
    const std::string alone = printtopdf(s, s.dir.path() / "alone.pdf");
    ASSERT_EQ(pdfpages(alone), 1);
    struct Case {
        const char* item;
        int kind;
    };
    const Case cases[] = {
        { "mnu_chart_40", chart::kind_volume },
        { "mnu_chart_50", chart::kind_rci },
        { "mnu_chart_60", chart::kind_kairi },
        { "mnu_chart_70", chart::kind_rsi },
        { "mnu_chart_80", chart::kind_stochastics },
        { "mnu_chart_90", chart::kind_vr },
        { "mnu_chart_120", chart::kind_dowkairi },
    };
    s.app.settings.chartaction.current_check = 1;
    for (const Case& k : cases) {
        s.trigger(k.item);
        QApplication::processEvents();
        ASSERT_EQ(s.app.view.chart_kind, k.kind);
        const std::vector<platform::Currency> drawn = legendvalues(s.app.chart_window);
        const int veawday = s.app.settings.chartaction.veawday;
        const int pos = s.app.db.daily_pos;
        const std::string pdf = printtopdf(s, s.dir.path() / (std::to_string(k.kind) + ".pdf"));
        EXPECT_EQ(s.prompter.texts(), std::vector<std::string> { chart::kPrintColourQuestion }) << k.kind;
        EXPECT_EQ(pdf.substr(0, 5), "%PDF-") << k.kind;
        EXPECT_EQ(pdfpages(pdf), 1) << k.kind;
        EXPECT_GT(pdf.size(), alone.size() + 500) << k.kind << ": chart 2 is on the page";
        EXPECT_EQ(s.app.settings.chartaction.veawday, veawday) << k.kind;
        EXPECT_EQ(s.app.db.daily_pos, pos) << k.kind;
        EXPECT_EQ(s.app.view.chart_kind, k.kind);
        EXPECT_EQ(legendvalues(s.app.chart_window), drawn) << k.kind << ": the legend values stay the screen's";
    }
}

} // namespace print_indicator_panes_form_test

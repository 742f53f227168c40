// The reverse-watch and correlation charts through the real main window headless: the chart-kind menu paints each
// in chart 2 with its title and values, and 印刷 puts each below chart 1 on one PDF page without changing what the
// screen stored.
#include <gtest/gtest.h>

#include <string>

#include "chart/chart_window_checks.h"
#include "chart/kinds.h"
#include "store/bar.h"

namespace reverse_correlation_form_test {

using testing_support::chartonealone;
using testing_support::pdfpages;
using testing_support::printsbelowchartone;
using testing_support::showkind;
using testing_support::Started;

TEST(ReverseCorrelationWindow, BothChartsShowAndPrintLeavingTheScreensValues)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    auto& d = s.app.settings.chartdisplay;
    // Daily rates over 50 days, which the 400 days of the data folder hold.
    d.correlationplot_datatype = 1;
    d.correlationplot_number = 50;
    const std::string alone = chartonealone(s, s.dir.path() / "alone.pdf");
    ASSERT_EQ(pdfpages(alone), 1);

    // The colour is the curve's or the marks'.
    const testing_support::ShownKind cases[] = {
        { "mnu_chart_140", chart::kind_reversewatch, "【逆ウォッチチャート】", d.reverse_color },
        { "mnu_chart_180", chart::kind_correlation, "【変化率相関チャート】", d.correlationplot_color },
    };
    for (const auto& k : cases) {
        showkind(s, k);

        const chart::WindowState& w = s.app.chart_window;
        const platform::Currency values[] = { w.reverse_watch_ma_value, w.reverse_watch_volume_ma_value,
            w.correlation_value1, w.correlation_value2, w.correlation_gamma };
        if (k.kind == chart::kind_reversewatch)
            EXPECT_NE(w.reverse_watch_ma_value, store::kNoValueCurrency);
        else
            EXPECT_NE(w.correlation_value2, store::kNoValueCurrency);
        printsbelowchartone(s, s.dir.path() / (std::to_string(k.kind) + ".pdf"), alone);
        const platform::Currency after[] = { w.reverse_watch_ma_value, w.reverse_watch_volume_ma_value,
            w.correlation_value1, w.correlation_value2, w.correlation_gamma };
        for (std::size_t n = 0; n < std::size(values); ++n)
            EXPECT_EQ(after[n], values[n]) << k.kind << " value " << n;
        EXPECT_EQ(s.app.view.chart_kind, k.kind);
    }
}

} // namespace reverse_correlation_form_test

// The Kagi and point-and-figure charts through the real main window headless: the chart-kind menu paints each in
// chart 2 with its title and legend, and 印刷 puts each below chart 1 on one PDF page without changing what the
// screen stored.
#include <gtest/gtest.h>

#include <string>

#include "chart/chart_window_checks.h"
#include "chart/kinds.h"

namespace kagi_point_figure_form_test {

using testing_support::chartonealone;
using testing_support::pdfpages;
using testing_support::printsbelowchartone;
using testing_support::showkind;
using testing_support::Started;

TEST(KagiPointFigureWindow, BothChartsShowAndPrintLeavingTheScreensValues)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    const auto& d = s.app.settings.chartdisplay;
    const auto& colors = s.app.settings.chartcommoncolor;
    const std::string alone = chartonealone(s, s.dir.path() / "alone.pdf");
    ASSERT_EQ(pdfpages(alone), 1);

    // The colour is the line's or the rising marks'.
    const testing_support::ShownKind cases[] = {
        { "mnu_chart_100", chart::kind_kagi, "【かぎ足チャート】", d.key_color },
        { "mnu_chart_170", chart::kind_pointandfigure, "【ポイント＆フィギュア】", colors.chartup_color },
    };
    for (const auto& k : cases) {
        showkind(s, k);

        const chart::WindowState& w = s.app.chart_window;
        const platform::Currency kagi = w.kagi_value, pf = w.pf_value, boxsize = w.pointandfigure_boxsize;
        const int columns = w.pointandfigure_columns, boxes = w.pointandfigure_boxes;
        printsbelowchartone(s, s.dir.path() / (std::to_string(k.kind) + ".pdf"), alone);
        EXPECT_EQ(w.kagi_value, kagi) << k.kind;
        EXPECT_EQ(w.pf_value, pf) << k.kind;
        EXPECT_EQ(w.pointandfigure_columns, columns) << k.kind;
        EXPECT_EQ(w.pointandfigure_boxes, boxes) << k.kind;
        EXPECT_EQ(w.pointandfigure_boxsize, boxsize) << k.kind;
    }
    // What each chart stored: the Kagi line's reversals, the point-and-figure marks and their build.
    const chart::WindowState& w = s.app.chart_window;
    EXPECT_GT(w.kagi_value, platform::Currency(0));
    EXPECT_GT(w.pf_value, platform::Currency(2));
    EXPECT_GT(w.pointandfigure_columns, 1);
    EXPECT_GT(w.pointandfigure_boxes, 1);
}

} // namespace kagi_point_figure_form_test

// The equivolume chart headless in the real main window: chosen from the chart menu it paints its boxes in Picture2
// and stores the layout that the pointer lookup reads; printing it adds chart 2 to the one page and leaves that
// layout as the screen drew it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <filesystem>
#include <string>
#include <vector>

#include "chart/chart_window_checks.h"
#include "chart/main_window_app.h"
#include "chart/pointer/bar_readout.h"
#include "chart/print_chart.h"
#include "chart/print_form.h"
#include "chart/view.h"
#include "platform/files.h"
#include "platform/qt/picture_box.h"
#include "platform/qt/printer_canvas.h"
#include "platform/qt/qt_canvas.h"
#include "support/pixel_counts.h"

namespace equivolume_form_test {

using testing_support::Started;

TEST(EquivolumeWindow, ChosenFromTheMenuPaintsBoxesAndPrints)
{
    Started s;
    ASSERT_NE(s.form, nullptr);
    s.trigger("mnu_chart_130");
    QApplication::processEvents();
    EXPECT_EQ(s.app.view.chart_kind, 130);
    EXPECT_EQ(s.form->Label[7]->text().toStdString(), "【出来高対応チャート】");
    EXPECT_TRUE(s.prompter.texts().empty()) << testing::PrintToString(s.prompter.texts());

    const chart::EquivolumeLayout layout = s.app.chart_window.equivolume_layout;
    const int shown
        = chart::fittedbars(s.app.settings.chartaction.veawday, s.app.db.chart.daily_count, chart::kDailyPane);
    ASSERT_EQ(layout.shown, shown);
    ASSERT_GT(layout.with_data, 0);
    const platform::QtCanvas& pane = s.form->Picture2->canvas();
    EXPECT_NEAR(layout.right(shown).to_double(), pane.width_twips(), shown / 2.0)
        << "the boxes end at the pane's right edge";

    // The pointer over the middle of the newest box finds the newest slot.
    chart::PointerState pointer;
    const double middle = (layout.left(shown) + layout.right(shown)).to_double() / 2;
    EXPECT_EQ(chart::xtoequivolumebar(layout, middle, pointer), shown);

    const auto& colors = s.app.settings.chartcommoncolor;
    ASSERT_NE(colors.chartup_color, colors.chartdown_color);
    EXPECT_GT(
        testing_support::pixelsof(pane, colors.chartup_color) + testing_support::pixelsof(pane, colors.chartdown_color),
        100);

    const std::filesystem::path file = s.dir.path() / "equivolume.pdf";
    const std::string pdf = testing_support::printtopdf(s, file);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_EQ(s.prompter.texts(), std::vector<std::string> { chart::kPrintColourQuestion });
    const chart::EquivolumeLayout& after = s.app.chart_window.equivolume_layout;
    EXPECT_EQ(after.widths, layout.widths);
    EXPECT_EQ(after.gap, layout.gap);
}

} // namespace equivolume_form_test

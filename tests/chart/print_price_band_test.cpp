// The printed price-band volume on a recording printer page: the page's bars only, the boxes in page units,
// mirrored upside down, and the colour the print rule gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/kinds/print_price_band.h"
#include "chart/print_chart.h"
#include "chart/test_app.h"
#include "support/bar_table.h"
#include "support/currency_values.h"
#include "support/recording_canvas.h"

namespace print_price_band_test {

using platform::Currency;
using platform::rgb;
using testing_support::DrawCall;
using Op = testing_support::DrawCall::Op;

namespace {

using testing_support::cy;
// Twelve days; the page shows bars 2 to 11: five closes at 10 (100 shares each) and five at 40 (200 each), so
// with daymargin 0 the range is 10 to 40 in bands of 1, band 1 holding 500 and band 30 1000 shares. Bars 1 and
// 12, off the page, would change both the range and the bands.
struct Page {
    store::Database db;
    config::Settings settings;
    testing_support::RecordingCanvas printer { 15840, 12240 };
    Page()
    {
        testing_support::put_bars(db.chart.daily_bars, db.chart.daily_count, testing_support::bar_rows(R"(
2024/01/01 5 100 5 90 9000
2024/01/02 10 10 10 10 100
2024/01/03 10 10 10 10 100
2024/01/04 10 10 10 10 100
2024/01/05 10 10 10 10 100
2024/01/08 10 10 10 10 100
2024/01/09 40 40 40 40 200
2024/01/10 40 40 40 40 200
2024/01/11 40 40 40 40 200
2024/01/12 40 40 40 40 200
2024/01/15 40 40 40 40 200
2024/01/16 1 1 1 1 9000
)"));
        settings.chartdisplay = {};
        settings.chartaction.daymargin = 0;
        settings.chartdisplay.dekidakachart_color = rgb(10, 20, 30);
    }
    std::vector<DrawCall> print(bool flip, bool print_color = true)
    {
        printer.clear();
        chart::printdailypriceband({ db, settings, print_color }, printer, 11, 10, 2000, 590, flip);
        return printer.calls_of(Op::FilledBox);
    }
};

} // namespace

// H = 590: boxes 10 thick (590 / 59); band 1 hangs from 19.67 to 9.67 and band 30 from 590 to 580. Upside down
// band 1 runs from 570.33 to 580.33 and band 30 from 0 to 10. The largest band reaches the given fifth of the page.
TEST(PrintPriceBand, BoxesOfThePageBarsNormalAndUpsideDown)
{
    struct Case {
        bool flip;
        double band1_y1, band1_y2, band30_y1, band30_y2;
    };
    const Case cases[] = { { false, 19.6667, 9.6667, 590, 580 }, { true, 570.3333, 580.3333, 0, 10 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flip ? "upside down" : "normal");
        Page p;
        const std::vector<DrawCall> boxes = p.print(c.flip);
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].x1, 0);
        EXPECT_NEAR(boxes[0].x2, 1000, 1e-9);
        EXPECT_NEAR(boxes[0].y1, c.band1_y1, 1e-3);
        EXPECT_NEAR(boxes[0].y2, c.band1_y2, 1e-3);
        EXPECT_EQ(boxes[1].x1, 0);
        EXPECT_NEAR(boxes[1].x2, 2000, 1e-9);
        EXPECT_NEAR(boxes[1].y1, c.band30_y1, 1e-3);
        EXPECT_NEAR(boxes[1].y2, c.band30_y2, 1e-3);
    }
}

// The boxes print in dekidakachart_color under a colour print unless it is white; chartline_color plays no part.
TEST(PrintPriceBand, BoxColourFollowsThePrintRuleOnTheBoxColour)
{
    struct Case {
        const char* name;
        bool print_color;
        platform::Color boxes;
        platform::Color line;
        platform::Color printed;
    };
    const platform::Color white = rgb(255, 255, 255);
    const Case cases[] = {
        { "colour print", true, rgb(10, 20, 30), rgb(1, 1, 1), rgb(10, 20, 30) },
        { "colour print with a white chart line", true, rgb(10, 20, 30), white, rgb(10, 20, 30) },
        { "colour print with white boxes", true, white, rgb(1, 1, 1), 0 },
        { "black and white", false, rgb(10, 20, 30), rgb(1, 1, 1), 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page p;
        p.settings.chartdisplay.dekidakachart_color = c.boxes;
        p.settings.chartcommoncolor.chartline_color = c.line;
        for (const DrawCall& box : p.print(false, c.print_color))
            EXPECT_EQ(box.color, c.printed);
    }
}

// The daily rules: daymargin widens the printed range (10 % of 10 to 40 gives 9 to 44, bands of 1.1667), and a
// page without volume prints nothing.
TEST(PrintPriceBand, MarginWidensTheRangeAndAPageWithoutVolumePrintsNothing)
{
    Page p;
    p.settings.chartaction.daymargin = 10;
    std::vector<DrawCall> boxes = p.print(false);
    ASSERT_EQ(boxes.size(), 2u);
    // Close 10 lies in band 1, close 40 in band 27 ((40 − 9) / 1.1667 = 26.57).
    EXPECT_NEAR(boxes[1].y1, 27 * 590.0 / 30, 1e-9);

    for (int i = 2; i <= 11; ++i)
        p.db.chart.daily_bars[static_cast<std::size_t>(i)].volume = i % 2 ? Currency(0) : Currency(-1);
    EXPECT_TRUE(p.print(false).empty());
    EXPECT_TRUE(p.printer.calls().empty());
}

namespace {

// The window layer stood in for: a letter-size sheet, a colour printer, every step successful.
struct Sheet : chart::PrintHost {
    testing_support::RecordingCanvas sheet { 12000, 15000 };
    Sheet()
    {
        sheet.set_page_size(12240, 15840);
        sheet.state().font_size = 10;
    }
    Opened open() override { return Opened::Ready; }
    platform::Canvas& printer() override { return sheet; }
    bool colour() const override { return true; }
    void repaint() override { }
    bool finish() override { return true; }
    void abandon() override { }
};

} // namespace

// Through the print command, chart 1's page carries the bands only in the extended view, in both forms. The
// envelope (2 bars, 10 %) widens the range to 9 to 22, so closes 10 and 20 lie in bands 3 and 26, 300 shares
// each: both boxes reach a fifth of the 12240 page, 255 thick (H = 15048). The screen's legend keeps its values.
TEST(PrintPriceBand, PrintCommandAddsTheBandsInTheExtendedViewOnly)
{
    struct Case {
        bool extra_view;
        bool flip;
    };
    const double h = 15048;
    for (const Case c : { Case { true, false }, Case { true, true }, Case { false, false } }) {
        SCOPED_TRACE(std::string(c.extra_view ? "extended view" : "plain view") + (c.flip ? ", upside down" : ""));
        testing_support::TestApp t;
        store::Database& db = t.app.db;
        testing_support::put_bars(
            db.chart.daily_bars, db.chart.daily_count, testing_support::bar_closes("10 10 10 20 20 20", 100));
        db.daily_pos = 6;
        t.app.registry_values.Chart1Hiritu = Currency(1);
        t.app.registry_values.FixKabukaScale = false;
        t.app.settings.chartdisplay = {};
        t.app.settings.chartdisplay.daykairi_check = 1;
        t.app.settings.chartdisplay.dayidou1_number = 2;
        t.app.settings.chartdisplay.daykairi_ritu = 10;
        t.app.settings.chartdisplay.dekidakachart_color = rgb(9, 9, 9);
        t.app.settings.chartaction.daymargin = 0;
        t.app.chart_window.chart1_extra_view = c.extra_view ? -1 : 0;
        t.app.chart_window.daily_envelope_up_value = cy(123);
        t.app.chart_window.daily_envelope_down_value = cy(45);
        t.app.view.chart_flip = c.flip;
        t.prompter.answer(platform::Answer::Yes);
        Sheet host;
        chart::mnu_print_select_Click(t.app.chartcontext(), host, cy(0.05), chart::Chart2PrintTable {});
        std::vector<DrawCall> boxes;
        for (const DrawCall& d : host.sheet.calls())
            if (d.op == Op::FilledBox && d.color == rgb(9, 9, 9))
                boxes.push_back(d);
        EXPECT_EQ(t.app.chart_window.daily_envelope_up_value, cy(123));
        EXPECT_EQ(t.app.chart_window.daily_envelope_down_value, cy(45));
        if (!c.extra_view) {
            EXPECT_TRUE(boxes.empty());
            continue;
        }
        ASSERT_EQ(boxes.size(), 2u);
        const double tops[] = { 3 * h / 30, 26 * h / 30 };
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(boxes[i].x1, 0);
            EXPECT_NEAR(boxes[i].x2, 12240.0 / 5, 1e-9);
            EXPECT_NEAR(boxes[i].y1, c.flip ? h - tops[i] : tops[i], 1e-6);
            EXPECT_NEAR(boxes[i].y2, c.flip ? h - (tops[i] - 255) : tops[i] - 255, 1e-6);
        }
    }
}

} // namespace print_price_band_test

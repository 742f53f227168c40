// Chart 2's price-band panes through the press on its title: the second stock's bars that chart 2 shows, the
// weekly and monthly panes shortened while their sub-pane has data, and the height the release puts back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/chart2_title.h"
#include "chart/kinds.h"
#include "chart/test_app.h"
#include "support/bar_table.h"
#include "support/currency_values.h"

namespace price_band_panes_test {

using platform::Currency;
using platform::rgb;
using testing_support::DrawCall;
using Op = testing_support::DrawCall::Op;

namespace {

using testing_support::cy;

constexpr int kPane = 4;
constexpr double kLaidOut = 3000; // Picture4 of the stand-in window is 1000 × 3000 twips
const platform::Color kBoxes = rgb(9, 9, 9);

struct Pane {
    testing_support::TestApp t;
    Pane()
    {
        t.app.settings.chartaction.veawday = 60;
        t.app.settings.chartdisplay = {}; // no line: the range is the bars' unless a test switches one on
        t.app.settings.chartdisplay.dekidakachart_color = kBoxes;
        t.surface.laid_out_height[kPane] = kLaidOut;
    }
    chart::Label7Press shiftpress(int kind)
    {
        t.app.view.chart_kind = kind;
        return chart::Label7_MouseDown(t.app.chartcontext(), t.surface, 1, 1);
    }
    void release() { chart::Label7_MouseUp(t.app.chartcontext(), t.surface); }
    std::vector<DrawCall> boxes() const { return t.surface.pictures[kPane - 1].calls_of(Op::FilledBox); }
    double height() const { return t.surface.pictures[kPane - 1].height_twips(); }
    double scaleheight() const { return t.surface.pictures[kPane - 1].state().scale_height; }
};

struct Box {
    double top, right;
};

void expectboxes(const std::vector<DrawCall>& got, const std::vector<Box>& want, int thickness)
{
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("box " + std::to_string(i));
        EXPECT_EQ(got[i].x1, 0);
        EXPECT_NEAR(got[i].y1, want[i].top, 0.01);
        EXPECT_NEAR(got[i].x2, want[i].right, 0.01);
        EXPECT_NEAR(got[i].y2, want[i].top - thickness, 0.01);
        EXPECT_EQ(got[i].color, kBoxes);
    }
}

// Seventy days: the second stock closes at 10 for sixty and then at 20, 100 shares a day.
void secondstock(store::Database& db)
{
    std::string closes;
    for (int i = 1; i <= 70; ++i)
        closes += i <= 60 ? "10 " : "20 ";
    testing_support::put_bars(db.chart.daily_bars, db.chart.daily_count, testing_support::bar_closes(closes));
    testing_support::put_bars(db.second.daily_bars, db.second.daily_count, testing_support::bar_closes(closes));
    db.second_slot.code = "KO";
    db.daily_pos = 70;
}

} // namespace

// The second stock's pane counts the bars chart 2 shows: second_pos while chart 2 does not follow chart 1, else
// (and for a second_pos never set) daily_pos. The envelope (5 bars, 10 %) widens the range and is the legend at
// that bar. Neither daymargin nor chart_flip applies.
TEST(PriceBandPanes, SecondStockPaneCoversTheBarsChartTwoShows)
{
    struct Case {
        const char* name;
        bool unlinked;
        int second_pos;
        double up, down;
        std::vector<Box> boxes;
    };
    // At bar 60 every line is 10, so the range is 9 to 11 and the bands 0.0667 high: the closes lie in band 15.
    // At bar 70 the range is 9 to 22 (bands of 0.4333): 5000 shares in band 3 and 1000 in band 26.
    const Case cases[] = {
        { "unlinked at its own position", true, 60, 11, 9, { { 1500, 1000 } } },
        { "linked: chart 1's position", false, 60, 22, 18, { { 300, 1000 }, { 2600, 200 } } },
        { "unlinked with no position of its own", true, 0, 22, 18, { { 300, 1000 }, { 2600, 200 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pane p;
        secondstock(p.t.app.db);
        auto& d = p.t.app.settings.chartdisplay;
        d.daykairi_check = 1;
        d.dayidou1_number = 5;
        d.daykairi_ritu = 10;
        p.t.app.settings.chartaction.daymargin = 50;
        p.t.app.view.chart_flip = true;
        p.t.app.chart_window.second_unlinked = c.unlinked;
        p.t.app.view.second_pos = c.second_pos;
        EXPECT_EQ(p.shiftpress(chart::kind_seconddaily).action, chart::Label7Action::OverlaySecond);
        EXPECT_TRUE(p.t.surface.picture_visible.at(kPane));
        EXPECT_TRUE(p.t.app.chart_window.priceband_shown);
        expectboxes(p.boxes(), c.boxes, 51);
        EXPECT_EQ(p.scaleheight(), -kLaidOut) << "band 1 stays at the bottom";
        EXPECT_EQ(p.t.app.chart_window.second_envelope_up_value, cy(c.up));
        EXPECT_EQ(p.t.app.chart_window.second_envelope_down_value, cy(c.down));
        EXPECT_EQ(p.height(), kLaidOut) << "the second stock's pane is never shortened";
        p.release();
        EXPECT_FALSE(p.t.surface.picture_visible.at(kPane));
    }
}

// Without a second stock the pane is shown empty, and no envelope of an earlier stock stays in the legend; the
// release still finds the laid-out height to put back.
TEST(PriceBandPanes, MissingSecondStockLeavesThePaneEmpty)
{
    Pane p;
    secondstock(p.t.app.db);
    p.t.app.db.second_slot.code.clear();
    p.t.app.db.second.daily_bars.clear();
    p.t.app.settings.chartdisplay.daykairi_check = 1;
    p.t.app.chart_window.second_envelope_up_value = cy(5);
    p.t.app.chart_window.priceband_saved_height = 0;
    p.shiftpress(chart::kind_seconddaily);
    EXPECT_TRUE(p.t.surface.picture_visible.at(kPane));
    EXPECT_EQ(p.t.surface.pictures[kPane - 1].calls_of(Op::Cls).size(), 1u);
    EXPECT_TRUE(p.boxes().empty());
    EXPECT_EQ(p.t.app.chart_window.second_envelope_up_value, store::kNoValueCurrency);
    p.release();
    EXPECT_EQ(p.height(), kLaidOut);
}

// The weekly and monthly panes keep their laid-out height unless the sub-pane under the chart has data among the
// window's bars (the fitted 30 of a 40-bar series: bars 11 to 40): a volume above 0 under the volume sub-chart, a
// balance not 0 under the margin one. Data outside the window and in the other period's arrays change nothing. A
// shortened pane's boxes fit it: band 30 ends at its top, 36 (2100 / 59) thick.
TEST(PriceBandPanes, WeeklyAndMonthlyPanesShortenOnlyWhenTheSubPaneHasData)
{
    struct Case {
        const char* name;
        int subchart;
        int volume_bar; // a bar of the window given 100 shares, 0 for none
        bool buy_balance; // bar 20 gets a buy balance
        double height;
    };
    const Case cases[] = {
        { "volume sub-chart, no volume in the window", 1, 0, true, 3000 },
        { "volume sub-chart, one bar with volume", 1, 40, false, 2100 },
        { "margin sub-chart, every balance 0", 2, 40, false, 3000 },
        { "margin sub-chart, one buy balance", 2, 40, true, 2100 },
    };
    for (int kind : { chart::kind_weekly, chart::kind_monthly })
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (kind == chart::kind_weekly ? " (weekly)" : " (monthly)"));
            Pane p;
            store::Database& db = p.t.app.db;
            const bool weekly = kind == chart::kind_weekly;
            std::string closes;
            for (int i = 1; i <= 40; ++i)
                closes += i == 40 ? "20 " : "10 ";
            std::vector<store::Bar> bars = testing_support::bar_closes(closes, 0);
            bars[5].volume = cy(500); // before the window
            bars[12].volume = Currency(-1);
            if (c.volume_bar)
                bars[static_cast<std::size_t>(c.volume_bar)].volume = cy(100);
            std::vector<store::MarginBar> margin(41);
            margin[5].sell = cy(7); // before the window
            if (c.buy_balance)
                margin[20].buy = cy(3);
            // The other period holds volume and balances everywhere.
            std::vector<store::Bar> busy = testing_support::bar_closes(closes, 100);
            std::vector<store::MarginBar> busy_margin(41, store::MarginBar { 0, cy(1), cy(1) });
            testing_support::put_bars(db.chart.weekly_bars, db.chart.weekly_count, weekly ? bars : busy);
            testing_support::put_bars(db.chart.monthly_bars, db.chart.monthly_count, weekly ? busy : bars);
            db.chart.weekly_margin = weekly ? margin : busy_margin;
            db.chart.monthly_margin = weekly ? busy_margin : margin;
            db.weekly_pos = db.monthly_pos = 40;
            p.t.app.registry_values.Chart2SubchartDefault = c.subchart;
            p.t.app.view.chart_flip = true;

            const chart::Label7Press press = p.shiftpress(kind);
            EXPECT_EQ(press.action, weekly ? chart::Label7Action::OverlayWeekly : chart::Label7Action::OverlayMonthly);
            EXPECT_TRUE(chart::legendempty(press.legend));
            EXPECT_EQ(p.t.app.chart_window.priceband_saved_height, 3000);
            EXPECT_EQ(p.height(), c.height);
            EXPECT_EQ(p.scaleheight(), -c.height);
            if (c.volume_bar)
                expectboxes(p.boxes(), { { c.height, 1000 } }, c.height == 3000 ? 51 : 36);
            else
                EXPECT_TRUE(p.boxes().empty());
            p.release();
            EXPECT_FALSE(p.t.surface.picture_visible.at(kPane));
            EXPECT_EQ(p.height(), kLaidOut);
        }
}

// The height that the pane gets back is the layout's: a press whose release was lost (the pointer left the
// title) leaves the pane at 70 %, and the next press starts again from the laid-out height instead of shortening
// the short pane to 49 %.
TEST(PriceBandPanes, PressAfterALostReleaseStartsFromTheLaidOutHeight)
{
    Pane p;
    store::Database& db = p.t.app.db;
    testing_support::put_bars(
        db.chart.weekly_bars, db.chart.weekly_count, testing_support::bar_closes("10 11 12 13 14 15", 100));
    db.weekly_pos = 6;
    p.t.app.registry_values.Chart2SubchartDefault = 1;
    p.shiftpress(chart::kind_weekly);
    EXPECT_EQ(p.height(), 2100);
    p.shiftpress(chart::kind_weekly);
    EXPECT_EQ(p.height(), 2100);
    EXPECT_EQ(p.t.app.chart_window.priceband_saved_height, 3000);
    p.release();
    EXPECT_EQ(p.height(), kLaidOut);

    // A plain press that follows shows the legend; its release hides the pane and sets no height.
    const std::size_t heights = p.t.surface.height_log.size();
    p.t.app.view.chart_kind = chart::kind_weekly;
    chart::Label7_MouseDown(p.t.app.chartcontext(), p.t.surface, 1, 0);
    EXPECT_FALSE(p.t.app.chart_window.priceband_shown);
    p.release();
    EXPECT_EQ(p.t.surface.height_log.size(), heights);
}

} // namespace price_band_panes_test

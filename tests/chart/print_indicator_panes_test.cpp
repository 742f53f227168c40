// Chart 2's printed indicator panes on a recording canvas with a printer's page: the printed pane frame's geometry,
// the colour rule, the oscillators' fixed scales, the volume and deviation ranges with their guides and labels, the
// Dow deviation through its reference series, the legends, and the prints that must go through on short, flat,
// empty or refused series without touching what the screen reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "chart/chart2_print.h"
#include "chart/kinds.h"
#include "chart/kinds/print_indicator_panes.h"
#include "chart/label_boxes.h"
#include "chart/print_chart.h"
#include "chart/printed_page.h"
#include "chart/reference.h"
#include "config/index_codes.h"
#include "platform/date.h"
#include "support/currency_values.h"

namespace print_indicator_panes_test {

namespace {

using platform::Color;
using platform::Currency;
using platform::DrawStyle;
using testing_support::DrawCall;
using testing_support::RecordingCanvas;
using Op = DrawCall::Op;

using testing_support::cy;
constexpr Color kBlack = 0;
constexpr Color kWhite = platform::rgb(255, 255, 255);
// Colours no default shares, so each element's calls can be told apart.
constexpr Color kOne = 0x000001, kTwo = 0x000002, kGrid = 0x000003, kText = 0x000004, kBars = 0x000005;

// One bar a calendar day from 2024/03/01 on; a negative volume makes a day without data.
struct Row {
    double close;
    double volume = 1000;
};
std::vector<store::Bar> bars(const std::vector<Row>& rows)
{
    std::vector<store::Bar> out(1);
    for (std::size_t n = 0; n < rows.size(); ++n) {
        store::Bar b;
        b.date = platform::makedate(2024, 3, 1) + static_cast<double>(n);
        if (rows[n].volume < 0) {
            b.volume = Currency(-1);
        } else {
            b.open = b.high = b.low = b.close = cy(rows[n].close);
            b.volume = cy(rows[n].volume);
        }
        out.push_back(b);
    }
    return out;
}
std::vector<Row> flat(int count, double close = 100, double volume = 1000)
{
    return std::vector<Row>(static_cast<std::size_t>(count), Row { close, volume });
}
// Closes that swing, so that every oscillator has values other than its extremes.
std::vector<Row> swinging(int count)
{
    std::vector<Row> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({ std::round((50 + 10 * std::sin(i / 5.0) + 0.1 * i) * 100) / 100, 1000.0 + 37 * (i % 11) });
    return rows;
}

using namespace testing_support::printed;

// IBM the chart stock, the Dow index beside it in the master; every line in a colour of its own, legends on, and
// every legend value as the screen might have left it.
struct Page : PrintedPage {
    explicit Page(const std::vector<store::Bar>& daily)
        : PrintedPage(daily, { { "IBM", "IBM CORP" }, { "^DJI", "DOW" } }, 2, "IBM")
    {
        action().current_check = 1;
        auto& d = display();
        d.rsi1_color = d.rci1_color = d.stochasticsk_color = d.dekidakavr1_color = d.dekidakaidou1_color
            = d.kairi1_color = kOne;
        d.rsi2_color = d.rci2_color = d.stochasticsd_color = d.dekidakavr2_color = d.dekidakaidou2_color
            = d.kairi2_color = kTwo;
        d.dekidakachart_color = kBars;
        auto& colors = t.app.settings.chartcommoncolor;
        colors.chartline_color = kGrid;
        colors.chartchar_color = kText;
        for (Currency chart::WindowState::*v : legendvalues())
            window().*v = cy(4.5);
    }
    static std::vector<Currency chart::WindowState::*> legendvalues()
    {
        using W = chart::WindowState;
        return { &W::volume_ma1_value, &W::volume_ma2_value, &W::rci1_value, &W::rci2_value, &W::kairi1_value,
            &W::kairi2_value, &W::rsi1_value, &W::rsi2_value, &W::stochastic_k_value, &W::stochastic_d_value,
            &W::vr1_value, &W::vr2_value, &W::index_kairi1_value, &W::index_kairi2_value };
    }
    bool legendsuntouched()
    {
        for (Currency chart::WindowState::*v : legendvalues())
            if (window().*v != cy(4.5))
                return false;
        return true;
    }
    // The Dow index's bars, as the reference series of the chart stock now loaded.
    void dow(const std::vector<store::Bar>& daily)
    {
        chart::ReferenceSeries& r = t.app.chart_window.references[std::string(config::kDowCode)];
        r.found = true;
        r.daily_bars = daily;
    }
    // Dotted horizontal lines: the guides, by height.
    std::vector<double> guideys() const
    {
        std::vector<double> out;
        for (const DrawCall& c : lines(DrawStyle::Dot, kGrid))
            if (c.y1 == c.y2)
                out.push_back(c.y1);
        return out;
    }
    // Dotted vertical lines: the month lines, by x.
    std::vector<double> monthxs() const
    {
        std::vector<double> out;
        for (const DrawCall& c : lines(DrawStyle::Dot, kGrid))
            if (c.x1 == c.x2)
                out.push_back(c.x1);
        return out;
    }
    int textsat(double x, double y) const
    {
        int n = 0;
        for (const DrawCall& c : printer.calls_of(Op::Text))
            n += c.x1 == x && c.y1 == y;
        return n;
    }
};

struct Kind {
    int code;
    const char* title;
};
const std::vector<Kind> kKinds {
    { chart::kind_volume, "【出来高チャート】" },
    { chart::kind_rci, "【ＲＣＩチャート】" },
    { chart::kind_kairi, "【移動平均乖離チャート】" },
    { chart::kind_rsi, "【ＲＳＩチャート】" },
    { chart::kind_stochastics, "【ストキャスティクス】" },
    { chart::kind_vr, "【ボリュームレシオ】" },
    { chart::kind_dowkairi, "【ダウ指数乖離チャート】" },
};

double centre(int j) { return (j - 1) * kSlot + kSlot / 2; }
double single(double v) { return static_cast<float>(v); }

} // namespace

// The printed RSI pane at Chart1Hiritu 0.5 as the frame's worked example: the scale from (−4L, 1.05H) to
// (W, −H/20 − L), the title, legends and date range on the caption line at P + G, 4 points up with the font back
// at its saved size, the guides at P/4 … P with labels for 25, 50 and 75 only, the range labels, the axes and the
// two lines from slot centre to slot centre; veawday, daily_pos and the screen's legend values stay as they were.
TEST(PrintedIndicatorFrame, RsiPaneAtHalfRatioAsTheWorkedExample)
{
    std::vector<Row> rows = swinging(120);
    rows[60].volume = -1; // slot 1 holds no data: the date range starts at slot 2
    Page p(bars(rows));
    p.printer.state().font_size = 10.5;
    ASSERT_TRUE(p.print(chart::kind_rsi));
    const auto& s = p.printer.state();
    const double l = 10.5 * 21;
    EXPECT_EQ(s.scale_left, -4 * l);
    EXPECT_EQ(s.scale_top, 3 * kGap + kPane + kPane);
    EXPECT_DOUBLE_EQ(s.scale_top, 1.05 * kH);
    EXPECT_EQ(s.scale_width, kW + 4 * l);
    EXPECT_EQ(s.scale_height, -kGap - l - (3 * kGap + kPane + kPane));
    EXPECT_DOUBLE_EQ(s.scale_height, -kH / 20 - l - 1.05 * kH);
    EXPECT_EQ(s.font_size, 10.5) << "the saved size, not the raised one less 4";

    p.printer.state().font_size = 10;
    p.printer.clear();
    ASSERT_TRUE(p.print(chart::kind_rsi));
    const DrawCall* title = p.textat(kL, kPane + kGap);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, "【ＲＳＩチャート】");
    EXPECT_EQ(title->font_size, 14);
    EXPECT_EQ(title->color, kText);
    const DrawCall* one = p.textat(kW / 2 - 10 * kL, kPane + kGap);
    const DrawCall* two = p.textat(kW / 2, kPane + kGap);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(one->text.substr(0, 6), "RSI14:");
    EXPECT_EQ(two->text.substr(0, 6), "RSI32:");
    EXPECT_EQ(one->font_size, 14);
    EXPECT_EQ(one->color, kOne);
    EXPECT_EQ(two->color, kTwo);
    EXPECT_EQ(p.text(kW - 13 * kL, kPane + kGap),
        platform::formatdateshort(p.db().chart.daily_bars[62].date) + "-"
            + platform::formatdateshort(p.db().chart.daily_bars[120].date));

    EXPECT_EQ(p.guideys(), (std::vector<double> { kPane / 4, kPane / 2, 3 * kPane / 4, kPane }));
    for (const DrawCall& g : p.lines(DrawStyle::Dot, kGrid))
        if (g.y1 == g.y2) {
            EXPECT_EQ(g.x1, 0);
            EXPECT_EQ(g.x2, kW);
        }
    EXPECT_EQ(p.text(-4 * kL, kPane / 4 + kL / 2), "     25");
    EXPECT_EQ(p.text(-4 * kL, kPane / 2 + kL / 2), "     50");
    EXPECT_EQ(p.text(-4 * kL, 3 * kPane / 4 + kL / 2), "     75");
    EXPECT_EQ(p.textsat(-4 * kL, kPane + kL / 2), 1) << "the range label alone: the guide at 100 has none";
    EXPECT_EQ(p.text(-4 * kL, kPane + kL / 2), "    100");
    EXPECT_EQ(p.text(-4 * kL, kL / 2), "      0");

    // Bars 61 … 120 run from 2024/04/30 to 2024/06/28: month lines after slots 1 and 32.
    EXPECT_EQ(p.monthxs(), (std::vector<double> { kSlot, 32 * kSlot }));
    EXPECT_EQ(p.text(kSlot, 0), "2405");
    EXPECT_EQ(p.text(32 * kSlot, 0), "2406");

    const std::vector<DrawCall> axes = p.solid(kGrid);
    ASSERT_EQ(axes.size(), 2u);
    EXPECT_TRUE(axes[0].x1 == 0 && axes[0].y1 == 0 && axes[0].x2 == kW && axes[0].y2 == 0);
    EXPECT_TRUE(axes[1].x1 == 0 && axes[1].y1 == kPane && axes[1].x2 == 0 && axes[1].y2 == 0);
    // The day without data leaves RSI 14 without a value 13 bars on (its window starts there): a gap of two.
    const std::vector<DrawCall> line1 = p.solid(kOne);
    ASSERT_EQ(line1.size(), 57u);
    for (const DrawCall& c : line1) {
        const int j = static_cast<int>(c.x1 / kSlot) + 1;
        EXPECT_EQ(c.x1, centre(j));
        EXPECT_EQ(c.x2, centre(j + 1));
        EXPECT_NE(j, 13);
        EXPECT_NE(j, 14);
    }
    EXPECT_EQ(p.solid(kTwo).size(), 57u);
    EXPECT_EQ(p.action().veawday, 60);
    EXPECT_EQ(p.db().daily_pos, 120);
    EXPECT_TRUE(p.legendsuntouched());
    EXPECT_EQ(p.outside(), "");
}

// Every colour handed to the printer goes through one rule: the configured colour when the user chose colour
// printing and the colour is not white, else black. Texts take chartchar_color, guides and axes chartline_color,
// lines and legends their own colours.
TEST(PrintedIndicatorFrame, ColourRuleAsATable)
{
    struct Case {
        bool print_color;
        Color configured;
        Color printed;
    };
    const Case cases[] = {
        { true, 0x123456, 0x123456 },
        { true, kWhite, kBlack },
        { false, 0x123456, kBlack },
        { false, kWhite, kBlack },
    };
    for (const Case& k : cases) {
        Page p(bars(swinging(120)));
        p.job.print_color = k.print_color;
        p.display().rsi1_color = k.configured;
        p.t.app.settings.chartcommoncolor.chartchar_color = k.configured;
        p.t.app.settings.chartcommoncolor.chartline_color = k.configured;
        ASSERT_TRUE(p.print(chart::kind_rsi));
        const std::string what = std::to_string(k.print_color) + " / " + std::to_string(k.configured);
        EXPECT_EQ(p.textat(kL, kPane + kGap)->color, k.printed) << what;
        EXPECT_EQ(p.textat(kW / 2 - 10 * kL, kPane + kGap)->color, k.printed) << what;
        EXPECT_EQ(p.textat(-4 * kL, kL / 2)->color, k.printed) << what;
        std::size_t guides = 0, axes = 0, segments = 0;
        for (const DrawCall& c : p.printer.calls_of(Op::Line)) {
            const bool vertical_axis = c.x1 == 0 && c.x2 == 0;
            const bool bottom_axis = c.y1 == 0 && c.y2 == 0 && c.x2 == kW;
            if (c.style == DrawStyle::Dot)
                guides += c.color == k.printed;
            else if (vertical_axis || bottom_axis)
                axes += c.color == k.printed;
            else if (c.x2 - c.x1 == kSlot)
                segments += c.color == k.printed;
        }
        EXPECT_GE(guides, 4u) << what;
        EXPECT_EQ(axes, 2u) << what;
        EXPECT_GE(segments, 59u) << what << ": line 1 at least";
    }
}

// The RCI scale: −100 on the bottom axis, 100 on the top; guides every 25 from −75 up to 100, labels for −75 …
// 75 where they fit, range labels 100 and −100. Closes falling bar by bar lie on the bottom, rising on the top.
TEST(PrintedOscillators, RciGuidesLabelsAndExtremes)
{
    for (bool rising : { false, true }) {
        std::vector<Row> rows;
        for (int i = 0; i < 120; ++i)
            rows.push_back({ rising ? 50.0 + i : 200.0 - i });
        Page p(bars(rows));
        p.display().rci2_check = 0;
        ASSERT_TRUE(p.print(chart::kind_rci));
        std::vector<double> expected;
        for (int level = -75; level <= 100; level += 25)
            expected.push_back(single((level + 100) * kPane / 200));
        EXPECT_EQ(p.guideys(), expected);
        for (int level = -75; level <= 75; level += 25) {
            std::string label = std::to_string(level);
            label = std::string(7 - label.size(), ' ') + label;
            EXPECT_EQ(p.text(-4 * kL, single((level + 100) * kPane / 200) + kL / 2), label) << level;
        }
        EXPECT_EQ(p.text(-4 * kL, kPane + kL / 2), "    100");
        EXPECT_EQ(p.text(-4 * kL, kL / 2), "   -100");
        const std::vector<DrawCall> segments = p.solid(kOne);
        ASSERT_EQ(segments.size(), 59u);
        for (const DrawCall& c : segments)
            EXPECT_EQ(c.y1, rising ? kPane : 0) << rising;
        EXPECT_EQ(p.text(kW / 2 - 10 * kL, kPane + kGap), rising ? "RCI14:100" : "RCI14:-100");
        EXPECT_EQ(p.text(kW / 2, kPane + kGap), "(none)") << "line 2 is off";
    }
}

// The legends of each oscillator and of the averages: prefix, period and the value at the newest slot, −999 where
// it has none; nothing with current_check 0, while the lines still print.
TEST(PrintedOscillators, LegendsByKindAndCurrentCheck)
{
    struct Case {
        int kind;
        const char* one;
        const char* two;
    };
    // 20 bars rising by 1 then one flat, all on the page: RSI 100 (13 rises and no fall), the 32-bar lines
    // without value; %K and %D at the top of their windows; VR 13.5 of 14 volumes rising (the flat day counts
    // half); RCI 1 − 6 × 0.5 / 2730 (the two equal closes share rank 1.5).
    std::vector<Row> rows;
    for (int i = 0; i < 20; ++i)
        rows.push_back({ 10.0 + i });
    rows.push_back({ 29 });
    const Case cases[] = {
        { chart::kind_rsi, "RSI14:100", "RSI32:-999" },
        { chart::kind_stochastics, "%K5:100", "%D3:100" },
        { chart::kind_vr, "VR14:96.4", "VR32:-999" },
        { chart::kind_rci, "RCI14:99.9", "RCI32:-999" },
        { chart::kind_volume, "V25:-999", "V75:-999" },
        { chart::kind_kairi, "乖離25:-999", "乖離75:-999" },
    };
    for (const Case& k : cases) {
        Page p(bars(rows));
        ASSERT_TRUE(p.print(k.kind)) << k.kind;
        EXPECT_EQ(p.text(kW / 2 - 10 * kL, kPane + kGap), k.one) << k.kind;
        EXPECT_EQ(p.text(kW / 2, kPane + kGap), k.two) << k.kind;

        Page off(bars(rows));
        off.action().current_check = 0;
        ASSERT_TRUE(off.print(k.kind)) << k.kind;
        EXPECT_EQ(off.text(kW / 2 - 10 * kL, kPane + kGap), "(none)") << k.kind;
        EXPECT_EQ(off.text(kW / 2, kPane + kGap), "(none)") << k.kind;
        EXPECT_EQ(off.printer.calls_of(Op::Text).size() + 2, p.printer.calls_of(Op::Text).size()) << k.kind;
        EXPECT_EQ(off.printer.state().font_size, 10) << k.kind;
    }
}

// The volume pane's worked example: zero base, a highest volume of 987 and the averages off give the range 0 to
// 987, the step 200 (guides at 200 … 800, none at the top), a volume of 329 as a bar P/3 high over the middle
// half of its slot, and the labels 987 at P and 0 at L/2. All volumes 5 without the zero base give 4.5 to 5.5,
// the step 10 and so no guide, labelled 5.5 and 4.
TEST(PrintedVolume, WorkedExamplesOfRangeStepBarsAndLabels)
{
    std::vector<Row> rows = flat(120, 100, 987);
    rows[100].volume = 329;
    Page p(bars(rows));
    p.display().dekidakaidou1_check = 0;
    p.display().dekidakaidou2_check = 0;
    p.action().dekidaka_zero_base_check = 1;
    ASSERT_TRUE(p.print(chart::kind_volume));
    std::vector<double> expected;
    for (int level : { 200, 400, 600, 800 })
        expected.push_back(single(level * kPane / 987));
    EXPECT_EQ(p.guideys(), expected);
    const std::vector<DrawCall> boxes = p.printer.calls_of(Op::FilledBox);
    ASSERT_EQ(boxes.size(), 60u);
    const DrawCall& small = boxes[40]; // bar 101 in slot 41
    EXPECT_EQ(small.x1, 40 * kSlot + kSlot / 4);
    EXPECT_EQ(small.x2, 40 * kSlot + 3 * kSlot / 4);
    EXPECT_FLOAT_EQ(small.y1, kPane / 3);
    EXPECT_EQ(small.y2, 0);
    EXPECT_EQ(small.color, kBars);
    EXPECT_FLOAT_EQ(boxes[0].y1, kPane);
    EXPECT_EQ(p.text(-4 * kL, kPane), "    987");
    EXPECT_EQ(p.text(-4 * kL, kL / 2), "      0");
    EXPECT_EQ(p.text(kW / 2 - 10 * kL, kPane + kGap), "(none)") << "average 1 is off";

    Page five(bars(flat(120, 100, 5)));
    five.display().dekidakaidou1_check = 0;
    five.display().dekidakaidou2_check = 0;
    ASSERT_TRUE(five.print(chart::kind_volume));
    EXPECT_TRUE(five.guideys().empty());
    EXPECT_EQ(five.text(-4 * kL, kPane), "    5.5");
    EXPECT_EQ(five.text(-4 * kL, kL / 2), "      4");
    const std::vector<DrawCall> half = five.printer.calls_of(Op::FilledBox);
    ASSERT_EQ(half.size(), 60u);
    EXPECT_FLOAT_EQ(half[0].y1, kPane / 2);
}

// The averages print as lines under the bars; a day without data prints no bar but keeps its slot.
TEST(PrintedVolume, AveragesAndDaysWithoutData)
{
    std::vector<Row> rows = swinging(200);
    rows[150].volume = -1;
    Page p(bars(rows));
    ASSERT_TRUE(p.print(chart::kind_volume));
    EXPECT_EQ(p.printer.calls_of(Op::FilledBox).size(), 59u);
    // Average 1 has no value where its 25 days start at the day without data (slot 35): a gap of two segments.
    EXPECT_EQ(p.solid(kOne).size(), 57u);
    EXPECT_FALSE(p.solid(kTwo).empty());
    EXPECT_EQ(p.text(kW / 2 - 10 * kL, kPane + kGap).substr(0, 4), "V25:");
    // Each average's segment is printed before the bar of the slot it reaches.
    const std::vector<DrawCall>& calls = p.printer.calls();
    std::size_t first_box = 0, first_segment = 0;
    for (std::size_t n = calls.size(); n-- > 0;) {
        if (calls[n].op == Op::FilledBox)
            first_box = n;
        if (calls[n].op == Op::Line && calls[n].color == kOne)
            first_segment = n;
    }
    EXPECT_LT(first_segment, first_box);
    EXPECT_EQ(p.outside(), "");
}

// The deviation pane's worked example: line 1 of period 2 rising to 8.7 and falling to −12.3 gives the step 5
// from −10 (guides −10, −5, 0, 5), and the range labels 8 at P and −13 at L/2.
TEST(PrintedDeviation, WorkedExampleOfStepAndLabels)
{
    std::vector<Row> rows = flat(120);
    rows[100].close = 119.06; // against the average 109.53: 8.7 %
    rows[101].close = 92.98; // against 106.02: −12.3 %
    for (std::size_t n = 102; n < rows.size(); ++n)
        rows[n].close = 92.98;
    Page p(bars(rows));
    p.display().kairi1_number = 2;
    p.display().kairi2_check = 0;
    ASSERT_TRUE(p.print(chart::kind_kairi));
    const std::vector<int> levels { -10, -5, 0, 5 };
    const std::vector<double> guides = p.guideys();
    ASSERT_EQ(guides.size(), levels.size());
    for (std::size_t n = 0; n < levels.size(); ++n)
        EXPECT_NEAR(guides[n], (levels[n] + 12.3) * kPane / 21, 0.01) << levels[n];
    EXPECT_EQ(p.text(-4 * kL, kPane), "      8");
    EXPECT_EQ(p.text(-4 * kL, kL / 2), "    -13");
    EXPECT_EQ(p.text(kW / 2 - 10 * kL, kPane + kGap), "乖離2:0");
    const std::vector<DrawCall> segments = p.solid(kOne);
    ASSERT_EQ(segments.size(), 59u);
    EXPECT_FLOAT_EQ(segments[40].y1, kPane) << "slot 41 holds 8.7, the top";
    EXPECT_FLOAT_EQ(segments[41].y1, 0) << "slot 42 holds −12.3, the bottom";

    // Both lines off: −10 to 10, guides at −5, 0 and 5, no segment and no legend.
    Page off(bars(rows));
    off.display().kairi1_check = 0;
    off.display().kairi2_check = 0;
    ASSERT_TRUE(off.print(chart::kind_kairi));
    EXPECT_EQ(off.guideys(), (std::vector<double> { kPane / 4, kPane / 2, 3 * kPane / 4 }));
    EXPECT_EQ(off.text(-4 * kL, kPane), "     10");
    EXPECT_EQ(off.text(-4 * kL, kL / 2), "    -10");
    EXPECT_TRUE(off.solid(kOne).empty());
    EXPECT_EQ(off.text(kW / 2 - 10 * kL, kPane + kGap), "(none)");
}

// The Dow deviation reads "^DJI" through the chart stock's reference series, lent in place of the second stock
// while it computes: the stock's deviation less the index's, and the user's second stock as it was. With the
// index itself as the chart stock it prints −10 to 10 and no line, as the screen does.
TEST(PrintedDeviation, DowDeviationThroughTheReferenceSeries)
{
    std::vector<Row> rows = flat(120);
    rows[119].close = 110;
    Page p(bars(rows));
    p.dow(bars(flat(120)));
    const std::vector<store::Bar> second = bars(flat(120, 7));
    p.db().second.daily_bars = second;
    p.display().kairi1_number = 4;
    p.display().kairi2_check = 0;
    ASSERT_TRUE(p.print(chart::kind_dowkairi));
    EXPECT_EQ(p.textat(kL, kPane + kGap)->text, "【ダウ指数乖離チャート】");
    // 110 against the average 102.5 is 7.3 %, the flat index 0 %.
    EXPECT_EQ(p.text(kW / 2 - 10 * kL, kPane + kGap), "乖離4:7.3");
    EXPECT_EQ(p.solid(kOne).size(), 59u);
    EXPECT_EQ(p.db().second.daily_bars.size(), second.size());
    EXPECT_EQ(p.db().second.daily_bars[50].close, Currency(7));
    EXPECT_TRUE(p.legendsuntouched());

    for (bool blind : { false, true }) {
        Page own(bars(swinging(120)));
        own.dow(bars(swinging(120)));
        own.db().cur_slot.index = 3;
        own.db().cur_slot.code = blind ? "10000" : "^DJI";
        ASSERT_TRUE(own.print(chart::kind_dowkairi));
        EXPECT_EQ(own.text(-4 * kL, kPane), "     10") << blind;
        EXPECT_EQ(own.text(-4 * kL, kL / 2), "    -10") << blind;
        EXPECT_EQ(own.guideys(), (std::vector<double> { kPane / 4, kPane / 2, 3 * kPane / 4 })) << blind;
        EXPECT_TRUE(own.solid(kOne).empty()) << blind;
        EXPECT_TRUE(own.solid(kTwo).empty()) << blind;
        EXPECT_EQ(own.text(kW / 2 - 10 * kL, kPane + kGap), "乖離25:0") << blind;
    }

    // Without the index in the master chart 2 is left off the page, and the message comes once.
    Page none(bars(flat(120)));
    none.t.master({ { "IBM", "IBM CORP" } });
    none.print(chart::kind_dowkairi);
    none.print(chart::kind_dowkairi);
    EXPECT_TRUE(none.printer.calls().empty());
    EXPECT_EQ(none.t.prompter.texts(), (std::vector<std::string> { "銘柄コード：^DJIが見つかりません。" }));
}

// Month lines compare the year as well as the month: two shown bars a year apart start a month.
TEST(PrintedIndicatorFrame, MonthsOfDifferentYearsDoNotMerge)
{
    std::vector<store::Bar> daily = bars(flat(60));
    for (std::size_t n = 31; n < daily.size(); ++n)
        daily[n].date = platform::makedate(2025, 3, 1) + static_cast<double>(n - 31);
    daily[30].date = platform::makedate(2024, 3, 30);
    Page p(daily);
    ASSERT_TRUE(p.print(chart::kind_rsi));
    // Slots 1 … 30: 2024/03/01 … 03/30; slot 31 onward 2025/03/01 …: only the year differs at slot 30's end.
    const std::vector<double> months = p.monthxs();
    ASSERT_FALSE(months.empty());
    EXPECT_EQ(months.front(), 30 * kSlot);
    EXPECT_EQ(p.text(30 * kSlot, 0), "2503");
}

// At 10 points a month label is 421 units wide on the page and a blank 105, while a slot is 264: a label that would
// run into the last one printed is left out, its month line kept, and each label clear of it still prints.
TEST(PrintedIndicatorFrame, MonthLabelsThatWouldOverlapAreLeftOut)
{
    const std::vector<int> changes { 1, 2, 5, 25, 50 }; // the months change after these slots
    std::vector<store::Bar> daily = bars(flat(60));
    int month = 1, day = 0;
    for (std::size_t n = 1; n < daily.size(); ++n) {
        daily[n].date = platform::makedate(2024, month, 1) + day++;
        if (std::find(changes.begin(), changes.end(), static_cast<int>(n)) != changes.end()) {
            ++month;
            day = 0;
        }
    }
    Page p(daily);
    ASSERT_TRUE(p.print(chart::kind_rsi));
    std::vector<double> expected_lines;
    for (int j : changes)
        expected_lines.push_back(j * kSlot);
    EXPECT_EQ(p.monthxs(), expected_lines);
    const std::vector<DrawCall> axis = testing_support::textsat(p.printer, 0);
    std::vector<std::string> labels;
    std::vector<double> at;
    for (const DrawCall& c : axis) {
        labels.push_back(c.text);
        at.push_back(c.x1);
    }
    EXPECT_EQ(labels, (std::vector<std::string> { "2402", "2404", "2405", "2406" }));
    EXPECT_EQ(at, (std::vector<double> { kSlot, 5 * kSlot, 25 * kSlot, 50 * kSlot }));
    EXPECT_EQ(testing_support::overlapping(p.printer, axis), "");
}

// The prints that find little or nothing to plot end without an exception, print nothing at an undefined height
// or outside chart 2's part of the page, and leave veawday, the legend values and the font size as they were: a
// flat deviation, a window without any data, a 50-bar stock (all its bars on the page), periods that the
// indicators refuse (an RCI period below 2, averages of 0).
TEST(PrintedIndicatorPanes, SparseOrRefusedSeriesPrintWithoutFailing)
{
    std::vector<Row> one_value = flat(25);
    one_value[24].close = 96.36;
    struct Case {
        std::string name;
        std::vector<store::Bar> daily;
        int period; // every line's period, 0 to keep the defaults
        std::size_t slots; // the slots on the page
    };
    const std::vector<Case> cases {
        { "flat deviation", bars(one_value), 25, 25 },
        { "no data", bars(flat(80, 100, -1)), 0, 60 },
        { "50 bars", bars(swinging(50)), 0, 50 },
        { "1 bar", bars(flat(1)), 0, 1 },
        { "period 1", bars(swinging(80)), 1, 60 },
        { "period 0", bars(swinging(80)), 0, 60 },
    };
    for (const Case& k : cases)
        for (const Kind& kind : kKinds) {
            Page p(k.daily);
            p.dow(k.daily);
            auto& d = p.display();
            if (k.period != 0 || k.name == "period 0")
                for (int* n : { &d.rsi1_number, &d.rsi2_number, &d.rci1_number, &d.rci2_number, &d.kairi1_number,
                         &d.kairi2_number, &d.dekidakaidou1_number, &d.dekidakaidou2_number, &d.dekidakavr1_number,
                         &d.dekidakavr2_number, &d.stochasticsk_number, &d.stochasticsd_number })
                    *n = k.period;
            p.printer.state().font_size = 10.5;
            const std::string name = k.name + " / " + kind.title;
            EXPECT_NO_THROW(EXPECT_TRUE(p.print(kind.code)) << name) << name;
            EXPECT_EQ(p.action().veawday, 60) << name;
            EXPECT_TRUE(p.legendsuntouched()) << name;
            EXPECT_EQ(p.printer.state().font_size, 10.5) << name;
            for (const DrawCall& c : p.printer.calls())
                EXPECT_TRUE(std::isfinite(c.x1) && std::isfinite(c.y1) && std::isfinite(c.x2) && std::isfinite(c.y2))
                    << name;
            const double slot = kW / static_cast<double>(k.slots);
            for (const DrawCall& c : p.printer.calls_of(Op::Line)) {
                if (c.style == DrawStyle::Solid && c.color == kOne) {
                    EXPECT_NEAR(c.x2 - c.x1, slot, 0.01) << name;
                }
            }
            if (kind.code == chart::kind_rci && k.name == "period 1") {
                // The printer's font is at 10.5 points here.
                EXPECT_EQ(p.text(kW / 2 - 10 * 10.5 * 21, kPane + kGap), "RCI1:-999") << "refused at every bar";
                EXPECT_TRUE(p.solid(kOne).empty());
            }
            if (kind.code == chart::kind_volume && k.name != "no data") {
                EXPECT_EQ(p.printer.calls_of(Op::FilledBox).size(), k.slots) << name;
            }
        }
}

// A window without any value leaves the range inverted: the deviation pane prints −999 over 999 and the volume
// pane 0 over 99999999, with no guide, segment or bar; a one-value deviation prints no height either.
TEST(PrintedIndicatorPanes, EmptyOrFlatRangesPrintTheFrameOnly)
{
    struct Case {
        std::string name;
        int kind;
        std::vector<store::Bar> daily;
        const char* top;
        const char* bottom;
    };
    std::vector<Row> one_value = flat(25);
    one_value[24].close = 96.36;
    const std::vector<Case> cases {
        { "deviation without values", chart::kind_kairi, bars(flat(20)), "   -999", "    999" },
        { "volume without data", chart::kind_volume, bars(flat(80, 100, -1)), "      0", "99999999" },
        { "one deviation value", chart::kind_kairi, bars(one_value), "     -4", "     -4" },
    };
    for (const Case& k : cases) {
        Page p(k.daily);
        p.display().kairi2_check = 0;
        ASSERT_TRUE(p.print(k.kind)) << k.name;
        EXPECT_EQ(p.text(-4 * kL, kPane), k.top) << k.name;
        EXPECT_EQ(p.text(-4 * kL, kL / 2), k.bottom) << k.name;
        EXPECT_TRUE(p.guideys().empty()) << k.name;
        EXPECT_TRUE(p.solid(kOne).empty()) << k.name;
        EXPECT_TRUE(p.printer.calls_of(Op::FilledBox).empty()) << k.name;
        EXPECT_EQ(p.solid(kGrid).size(), 2u) << k.name << ": the axes";
        EXPECT_NE(p.textat(kL, kPane + kGap), nullptr) << k.name << ": the title";
    }
}

// Every indicator kind has its twin in the dispatch, which prints its title.
TEST(PrintedIndicatorPanes, DispatchHoldsTheSevenTwins)
{
    const chart::Chart2PrintTable twins = chart::chart2printers();
    using P = chart::Chart2Print;
    EXPECT_EQ(twins[P::printvolume], &chart::printvolume);
    EXPECT_EQ(twins[P::printrci], &chart::printrci);
    EXPECT_EQ(twins[P::printkairi], &chart::printkairi);
    EXPECT_EQ(twins[P::printrsi], &chart::printrsi);
    EXPECT_EQ(twins[P::printstochastics], &chart::printstochastics);
    EXPECT_EQ(twins[P::printvr], &chart::printvr);
    EXPECT_EQ(twins[P::printdowkairi], &chart::printdowkairi);
    for (const Kind& k : kKinds) {
        Page p(bars(swinging(120)));
        p.dow(bars(swinging(120)));
        ASSERT_TRUE(p.print(k.code)) << k.title;
        ASSERT_NE(p.textat(kL, kPane + kGap), nullptr) << k.title;
        EXPECT_EQ(p.textat(kL, kPane + kGap)->text, k.title);
    }
}

namespace {

// A printer that fails on its first line, as a printer that goes away in the middle of a page.
class FailingPrinter final : public platform::Canvas {
public:
    double width_twips() const override { return kW; }
    double height_twips() const override { return kH; }
    void cls() override { }
    void floodfill(double, double, Color, Color, bool) override { }

protected:
    void draw_line(double, double, double, double, Color, platform::LineKind) override
    {
        throw std::runtime_error("printer gone");
    }
    void draw_point(double, double, Color) override { }
    void draw_ellipse(double, double, double, double, Color, double, double) override { }
    void draw_text(double, double, std::string_view) override { }
    double measure_width_twips(std::string_view) const override { return 0; }
    double measure_height_twips(std::string_view) const override { return 0; }
};

struct FailingHost : chart::PrintHost {
    FailingPrinter sheet;
    int finished = 0;
    int abandoned = 0;
    Opened open() override { return Opened::Ready; }
    platform::Canvas& printer() override { return sheet; }
    bool colour() const override { return true; }
    void repaint() override { }
    bool finish() override { return ++finished, true; }
    void abandon() override { ++abandoned; }
};

} // namespace

// A printer failure inside a twin reaches the print command, which abandons the job and says so.
TEST(PrintedIndicatorPanes, PrinterFailureReachesThePrintCommand)
{
    for (const Kind& k : kKinds) {
        Page p(bars(swinging(120)));
        p.dow(bars(swinging(120)));
        p.t.app.registry_values.Chart1Hiritu = cy(0);
        p.t.app.view.chart_kind = k.code;
        p.t.prompter.answer(platform::Answer::Yes);
        FailingHost host;
        const chart::PrintJob job { host.sheet, chart::printpage(host.sheet, cy(0.5), cy(0.05)), true };
        EXPECT_THROW(chart::printchart2(p.context(), job, chart::chart2printers()), std::runtime_error)
            << k.title << ": nothing swallows it";
        chart::mnu_print_select_Click(p.context(), host, cy(0.05));
        EXPECT_EQ(host.abandoned, 1) << k.title;
        EXPECT_EQ(host.finished, 0) << k.title;
        EXPECT_EQ(p.t.prompter.texts().back(), chart::kPrintFailed) << k.title;
        EXPECT_EQ(p.action().veawday, 60) << k.title;
    }
}

} // namespace print_indicator_panes_test

// Chart 2's legend lines by kind, the press on its title by button and modifier keys, the composite-chart cycling
// and captions, and the values a view leaves when it draws an empty frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "chart/chart2.h"
#include "chart/chart2_legend.h"
#include "chart/chart2_title.h"
#include "chart/composite_cycle.h"
#include "chart/kinds.h"
#include "chart/test_app.h"
#include "config/registry_groups.h"
#include "config/settings.h"
#include "store/bar.h"
#include "support/currency_values.h"

namespace chart2_legend_test {

using chart::Label7Action;
using platform::Currency;

namespace {

using testing_support::cy;
using testing_support::kNone;

// Gathers every input chart2legend reads: the settings, the registry values, the window state that
// holds the drawn values, and the two stocks. Each case changes only the fields it needs on a
// fresh instance.
struct Legend {
    config::Settings settings;
    config::RegistryValues registry;
    chart::WindowState window;
    store::StockSlot chart_stock;
    store::StockSlot second_stock;

    // The codes carry blanks on purpose. The spread and ratio cases expect "ABC" and "^DJI", so
    // the legend must drop the blanks from both codes before printing them.
    Legend()
    {
        // Every line switched off and every name empty: each case sets what it shows.
        settings.chartdisplay = {};
        // The chart stock's name is three characters long, the same length as the second stock's
        // "DOW", so the ratio case that keeps these names needs no filler.
        chart_stock.name = "ABC";
        chart_stock.code = " AB C";
        second_stock.name = "DOW";
        registry.SearchMeigaraCode2Default = "^DJI ";
    }
    // Builds the legend from the fixture's current state. The context is brace-initialised in this
    // field order, so a later setup change shows up in the next build.
    chart::Tooltip build(int kind) const
    {
        return chart::chart2legend({ settings, registry, window, kind, chart_stock, second_stock });
    }
};

// The bytes of lines 1 … 6 as a text of digits, e.g. "110100".
std::string bytesof(const chart::Tooltip& tip)
{
    // Reads indices 1 to 6 only. Index 0 is not part of the text, and index 7 is checked on its
    // own by the table test.
    std::string out;
    for (std::size_t n = 1; n <= 6; ++n)
        out += static_cast<char>('0' + tip.tooltip_line_shown[n]);
    return out;
}

// Gives the expected run of half-width filler blanks. The composite and Bollinger lines use it so
// the counts in the expected strings can be read off directly.
std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

} // namespace

// Each row names a kind, a setup, the six expected line texts and the shown bytes, and each row is
// checked against a fresh fixture.
TEST(Chart2Legend, LineTextsAndShownBytesByKind)
{
    struct Case {
        const char* name;
        int kind;
        std::function<void(Legend&)> setup;
        // Entries that are not given are empty strings, so "{}" expects all six lines empty.
        std::array<std::string, 6> lines;
        // The bytes may be shorter than six digits; the check pads them on the right with '0', so
        // "0101" means "010100".
        const char* bytes;
    };
    const Case cases[] = {
        { "weekly: periods 5, 25, 200, a value without one, the envelope", chart::kind_weekly,
            [](Legend& l) {
                auto& d = l.settings.chartdisplay;
                d.weekidou1_check = d.weekidou2_check = d.weekidou3_check = d.weekkairi_check = 1;
                d.weekidou1_number = 5;
                d.weekidou2_number = 25;
                d.weekidou3_number = 200;
                d.weekkairi_ritu = 10;
                // 12.3456 is expected as "12.346", so these values print rounded to three
                // decimals. The kNone value on ma3 prints as empty parentheses.
                l.window.weekly_ma1_value = cy(12.3456);
                l.window.weekly_ma2_value = cy(100);
                l.window.weekly_ma3_value = kNone;
                l.window.weekly_envelope_up_value = cy(13.5);
                l.window.weekly_envelope_down_value = cy(-0.25);
                l.window.weekly_margin_sell_value = cy(7);
                l.window.margin_pane_shown = -1; // sub-chart 1: no margin lines all the same
            },
            { "  5週移動平均　（12.346）", " 25週移動平均　（100）", "200週移動平均　（）",
                "  5週移動平均＋10％乖離　（13.5）  5週移動平均－10％乖離　（-0.25）", "", "" },
            "111100" },
        { "monthly: a period of four digits and the margin pane drawn", chart::kind_monthly,
            [](Legend& l) {
                auto& d = l.settings.chartdisplay;
                d.monthidou1_check = 1;
                // Periods are right-aligned in three places ("  5", " 25", "200"); 1000 overflows
                // that width and gets no leading blank.
                d.monthidou1_number = 1000;
                l.registry.Chart2SubchartDefault = 2;
                l.window.margin_pane_shown = -1;
                l.window.monthly_ma1_value = cy(1.5);
                l.window.monthly_margin_sell_value = cy(1200);
                l.window.monthly_margin_buy_value = cy(3400.5);
            },
            { "1000月移動平均　（1.5）", "", "", "", "   信用売り残　（1200）", "   信用買い残　（3400.5）" },
            "100011" },
        { "monthly: margin sub-chart chosen but its pane not drawn", chart::kind_monthly,
            [](Legend& l) {
                l.registry.Chart2SubchartDefault = 2;
                // The same sub-chart choice with the pane not drawn (0) shows no margin line, even
                // though a value is stored.
                l.window.margin_pane_shown = 0;
                l.window.monthly_margin_sell_value = cy(1200);
            },
            {}, "000000" },
        { "RCI ends in two ideographic blanks", chart::kind_rci,
            [](Legend& l) {
                // The negative value prints as stored. The line keeps two ideographic blanks after
                // the closing parenthesis.
                l.settings.chartdisplay.rci1_check = 1;
                l.settings.chartdisplay.rci1_number = 9;
                l.window.rci1_value = cy(-45.5);
            },
            { "  9日ＲＣＩ　（-45.5）　　" }, "100000" },
        { "stochastics: one check for both lines", chart::kind_stochastics,
            [](Legend& l) {
                auto& d = l.settings.chartdisplay;
                // A single check turns on both %K and %D, with periods 14 and 3 right-aligned like
                // the averages.
                d.stochastics_check = 1;
                d.stochasticsk_number = 14;
                d.stochasticsd_number = 3;
                l.window.stochastic_k_value = cy(80);
                l.window.stochastic_d_value = cy(75.25);
            },
            { " 14日％Ｋ　（80）", "  3日％Ｄ　（75.25）" }, "110000" },
        { "deviation from the Dow", chart::kind_dowkairi,
            [](Legend& l) {
                l.settings.chartdisplay.kairi2_check = 1;
                l.settings.chartdisplay.kairi2_number = 25;
                l.window.index_kairi2_value = cy(-3.1);
            },
            { "", " 25日ダウ移動平均からの乖離率　（-3.1）" }, "010000" },
        { "daily composite: names lined up, the filler capped at ten blanks", chart::kind_complex,
            [](Legend& l) {
                // The filler is the widest checked name's width minus this name's width plus one,
                // capped at ten. The widths count each full-width character as two, as the
                // comments below do. ＭＡ２５: 14−8+1 = 7. 短期平均乖離率: 14−14+1 = 1. The empty name:
                // 14−0+1 = 15, capped at 10. "a": 14−1+1 = 14, capped at 10.
                auto& d = l.settings.chartdisplay;
                d.complex1_koumoku = "ＭＡ２５"; // 8 bytes
                d.complex2_koumoku = "短期平均乖離率"; // 14 bytes, the widest
                d.complex3_koumoku = ""; // checked without a name
                d.complex4_koumoku = "a";
                d.complex5_koumoku = "off";
                d.complex1_check = d.complex2_check = d.complex3_check = d.complex4_check = 1;
                // 1.2345 shows as 1.235, rounded to three decimals like the averages.
                l.window.complex_value1 = cy(1.2345);
                l.window.complex_value2 = cy(-2);
                l.window.complex_value3 = cy(0);
                l.window.complex_value4 = cy(4);
            },
            { " ＭＡ２５" + blanks(7) + "　（1.235）　　　", " 短期平均乖離率" + blanks(1) + "　（-2）　　　",
                " " + blanks(10) + "　（0）　　　", " a" + blanks(10) + "　（4）　　　", "", "" },
            "111100" },
        { "weekly composite reads its own names", chart::kind_weekly,
            [](Legend& l) {
                auto& d = l.settings.chartdisplay;
                l.registry.Chart2SubchartDefault = 3;
                // The only checked name is two wide, so the filler is 2−2+1 = 1. The value comes
                // from the shared complex_value6.
                d.complex26_koumoku = "ab";
                d.complex26_check = 1;
                d.weekidou1_check = 1;
                l.window.complex_value6 = cy(6);
            },
            { "", "", "", "", "", " ab" + blanks(1) + "　（6）　　　" }, "000001" },
        { "user formula 3", chart::kind_original3,
            [](Legend& l) {
                auto& d = l.settings.chartdisplay;
                // For user formula 3 the third line reads the original7 name and check together
                // with original3_value3.
                d.original7_koumoku = "x";
                d.original7_check = 1;
                l.window.original3_value3 = cy(9);
            },
            { "", "", " x" + blanks(1) + "　（9）　　　" }, "001000" },
        { "Bollinger: the upper values' closing parentheses lined up", chart::kind_bollinger,
            [](Legend& l) {
                auto& d = l.settings.chartdisplay;
                d.bollinger_check = d.bollinger_check1 = d.bollinger_check3 = 1;
                d.bollinger_number = 25;
                l.window.bollinger_ma_value = cy(100);
                l.window.bollinger_plus1_value = cy(110.1234);
                l.window.bollinger_minus1_value = cy(89.8766);
                // This value is wider than either shown upper value. If it counted, the +3σ
                // padding would differ, so this case proves that unshown lines are skipped.
                l.window.bollinger_plus2_value = cy(123456.5);
                l.window.bollinger_plus3_value = cy(130);
                l.window.bollinger_minus3_value = cy(70);
            },
            { " 25日移動平均　（100）", " 25日移動平均＋１標準偏差　（110.123） 25日移動平均－１標準偏差　（89.877）",
                "", " 25日移動平均＋３標準偏差　（130" + blanks(4) + "） 25日移動平均－３標準偏差　（70）" },
            "110100" },
        { "kagi", chart::kind_kagi,
            [](Legend& l) {
                l.settings.chartdisplay.key_check = 1;
                // The rate prints right-aligned in three places like a period, and the value
                // prints as the turn count.
                l.settings.chartdisplay.key_teiritu = 5;
                l.window.kagi_value = cy(7);
            },
            { "  5％かぎ足　転換数（7）" }, "100000" },
        { "equivolume as stored, always shown", chart::kind_equivolume,
            [](Legend& l) { l.window.volume_price_value = cy(12.3456); }, { " 出来高比率　（12.3456）" }, "100000" },
        { "reverse watch", chart::kind_reversewatch,
            [](Legend& l) {
                l.settings.chartdisplay.reverse_check = 1;
                l.settings.chartdisplay.reverse_number = 25;
                l.window.reverse_watch_ma_value = cy(10);
                l.window.reverse_watch_volume_ma_value = cy(2000);
            },
            { " 25日移動平均（10） 25日出来高移動平均（2000）" }, "100000" },
        { "reverse watch switched off: its byte stays 1 over an empty line", chart::kind_reversewatch, [](Legend&) {},
            {}, "100000" },
        { "parabolic", chart::kind_parabolic,
            [](Legend& l) {
                // No check gates these lines: both show whatever is stored, each followed by four
                // half-width blanks.
                l.window.sar_buy_value = cy(10.5);
                l.window.sar_sell_value = cy(11);
            },
            { " ＳＡＲＢ（10.5）    ", " ＳＡＲＳ（11）    " }, "110000" },
        { "point and figure", chart::kind_pointandfigure,
            [](Legend& l) {
                // The rate and the point count print without alignment or rounding.
                l.settings.chartdisplay.pointandfigure_check = 1;
                l.settings.chartdisplay.pointandfigure_teiritu = 3;
                l.window.pf_value = cy(42);
            },
            { "Ｐ＆Ｆ値幅率：3％　総ポイント数：42" }, "100000" },
        { "correlation", chart::kind_correlation,
            [](Legend& l) {
                l.settings.chartdisplay.correlation_check = 1;
                l.window.correlation_value1 = cy(1.5);
                l.window.correlation_value2 = cy(-0.25);
                l.window.correlation_gamma = cy(0.5);
            },
            { " α値（切片）　　：1.5 　β値（傾き）　　：-0.25　　    ", " γ値（相関係数）：0.5    " }, "110000" },
        { "correlation with its check off: an empty first line above γ", chart::kind_correlation,
            [](Legend& l) { l.window.correlation_gamma = cy(0.5); }, { "", " γ値（相関係数）：0.5    " }, "110000" },
        { "second stock's averages and envelope", chart::kind_seconddaily,
            [](Legend& l) {
                auto& d = l.settings.chartdisplay;
                // Only the second average is checked, yet the envelope line takes its period from
                // the first average (13), not from the checked one (26).
                d.dayidou2_check = d.daykairi_check = 1;
                d.dayidou1_number = 13;
                d.dayidou2_number = 26;
                d.daykairi_ritu = 5;
                l.window.second_ma2_value = cy(20);
                l.window.second_envelope_up_value = cy(21);
                l.window.second_envelope_down_value = cy(19);
            },
            { "", " 26日移動平均　（20）", "", " 13日移動平均＋5％乖離　（21） 13日移動平均－5％乖離　（19）" },
            "0101" },
        { "spread names both stocks, codes without blanks", chart::kind_spread,
            [](Legend& l) { l.window.spread_value = cy(3.25); }, { " ABC(ABC)－DOW(^DJI)：さや（3.25）" }, "100000" },
        { "price ratio: the shorter name of the second stock filled, at most eight blanks", chart::kind_ratio,
            [](Legend& l) {
                // The shorter of the two names is padded with one ideographic blank per character
                // of difference, at most eight. Here 13−3 = 10 is capped at 8, on the second
                // stock's line. With "AB" against "DOW" the chart stock gets 3−2 = 1.
                l.chart_stock.name = "ABCDEFGHIJKLM";
                l.window.ratio1_value = cy(1.5);
                l.window.ratio2_value = cy(-2);
            },
            { " ABCDEFGHIJKLM(ABC)：株価比率（1.5）", " 　　　　　　　　DOW(^DJI)：株価比率（-2）" }, "110000" },
        { "price ratio: the shorter name of the chart stock filled", chart::kind_ratio,
            [](Legend& l) { l.chart_stock.name = "AB"; }, { " 　AB(ABC)：株価比率（0）", " DOW(^DJI)：株価比率（0）" },
            "110000" },
        { "price ratio: names of one length, no filler", chart::kind_ratio, [](Legend&) {},
            { " ABC(ABC)：株価比率（0）", " DOW(^DJI)：株価比率（0）" }, "110000" },
        { "price table: no legend", chart::kind_pricedata, [](Legend&) {}, {}, "000000" },
        { "spread table: no legend", chart::kind_spreaddata, [](Legend&) {}, {}, "000000" },
        { "intraday: no legend", chart::kind_intraday, [](Legend&) {}, {}, "000000" },
    };
    // A fresh fixture per row, so no setup carries over into the next case.
    for (const Case& k : cases) {
        Legend l;
        k.setup(l);
        const chart::Tooltip tip = l.build(k.kind);
        for (std::size_t n = 1; n <= 6; ++n)
            EXPECT_EQ(tip.lines[n].text, k.lines[n - 1]) << k.name << ", line " << n;
        // The expected digits are padded with '0' up to six before the comparison.
        EXPECT_EQ(bytesof(tip), std::string(k.bytes) + std::string(6 - std::string(k.bytes).size(), '0')) << k.name;
        EXPECT_EQ(tip.tooltip_line_shown[7], 0) << k.name;
    }
}

// With every check off, each line still gets its colours. This shows the colours are assigned
// whether or not a line's text is built.
TEST(Chart2Legend, LinesTakeTheirColoursWhetherBuiltOrNot)
{
    Legend l;
    auto& d = l.settings.chartdisplay;
    auto& c = l.settings.chartcommoncolor;
    d.weekidou1_color = 11;
    d.weekidou2_color = 12;
    d.weekidou3_color = 13;
    d.weekkairi_color = 14;
    c.chartsinyouurizan_color = 15;
    c.chartsinyoukaizan_color = 16;
    c.chartbase_color = 17;
    const chart::Tooltip tip = l.build(chart::kind_weekly);
    const platform::Color backs[] = { 11, 12, 13, 14, 15, 16 };
    for (std::size_t n = 1; n <= 6; ++n) {
        EXPECT_EQ(tip.lines[n].back_color, backs[n - 1]) << "line " << n;
        EXPECT_EQ(tip.lines[n].fore_color, 17) << "line " << n;
        EXPECT_TRUE(tip.lines[n].text.empty()) << "line " << n;
    }
    // All six texts are empty, so the legend counts as empty despite the colours.
    EXPECT_TRUE(chart::legendempty(tip));
}

// The empty-legend test goes by the texts: the reverse-watch byte is set over an empty line and
// the legend still counts as empty.
TEST(Chart2Legend, AnEmptyLegendShowsNothingEvenWithALineByteSet)
{
    Legend l;
    const chart::Tooltip reverse = l.build(chart::kind_reversewatch);
    EXPECT_EQ(reverse.tooltip_line_shown[1], 1);
    EXPECT_TRUE(chart::legendempty(reverse));
    const chart::Tooltip correlation = l.build(chart::kind_correlation);
    // The correlation legend has a line even on a fresh fixture, since γ prints without a check.
    EXPECT_FALSE(chart::legendempty(correlation)); // γ always shows
}

// The modifier argument is a bitmask: 1 Shift, 2 Ctrl, 4 Alt. Buttons are 1 left, 2 right, 4
// middle.
TEST(Chart2Legend, PressByKindButtonAndModifiers)
{
    struct Case {
        // The sub-chart only matters on the weekly and monthly kinds: 3 steps their composite, 1
        // or 2 overlays, as the rows show.
        int kind, subchart, button, shift;
        Label7Action action;
    };
    const Case cases[] = {
        { chart::kind_complex, 1, 1, 1, Label7Action::StepDaily },
        { chart::kind_complex, 1, 1, 3, Label7Action::Legend }, // only Shift alone is special
        { chart::kind_complex, 1, 1, 5, Label7Action::Legend }, // Shift+Alt
        { chart::kind_weekly, 3, 1, 1, Label7Action::StepWeekly },
        { chart::kind_weekly, 1, 1, 1, Label7Action::OverlayWeekly },
        { chart::kind_weekly, 2, 1, 0, Label7Action::Legend },
        { chart::kind_monthly, 3, 1, 1, Label7Action::StepMonthly },
        { chart::kind_monthly, 2, 1, 1, Label7Action::OverlayMonthly },
        { chart::kind_seconddaily, 1, 1, 1, Label7Action::OverlaySecond },
        { chart::kind_seconddaily, 1, 1, 2, Label7Action::Legend },
        { chart::kind_intraday, 1, 1, 3, Label7Action::IntradayDays },
        { chart::kind_intraday, 1, 1, 1, Label7Action::None }, { chart::kind_intraday, 1, 1, 0, Label7Action::None },
        { chart::kind_rsi, 1, 1, 1, Label7Action::Legend }, // Shift alone on another kind
        { chart::kind_rsi, 1, 2, 1, Label7Action::Menu }, { chart::kind_intraday, 1, 2, 3, Label7Action::Menu },
        { chart::kind_complex, 1, 4, 1, Label7Action::None }, // the middle button
    };
    // Each row is checked on its own, so a failure names the exact combination.
    for (const Case& c : cases)
        EXPECT_EQ(chart::label7action(c.kind, c.subchart, c.button, c.shift), c.action)
            << "kind " << c.kind << ", sub-chart " << c.subchart << ", button " << c.button << ", shift " << c.shift;
}

// A slot counts as defined only when it has both a formula and check 1. Stepping moves to the next
// defined slot after the current one and wraps. Without any defined slot the result is 1. A
// current value at or below 0 counts as slot 1. Step 0 keeps a defined current slot and otherwise
// moves on.
TEST(CompositeCycle, NextDefinedSlotAsATable)
{
    struct Case {
        const char* name;
        std::vector<int> defined; // slots with a formula and check 1
        // For example, with defined slots 2 and 6, step 0 from 3 gives 6, and step 0 from 6 gives
        // 6.
        int current, step, next;
    };
    const Case cases[] = {
        { "1, 3, 5 from 3", { 1, 3, 5 }, 3, 1, 5 },
        { "1, 3, 5 from 5 wraps", { 1, 3, 5 }, 5, 1, 1 },
        { "1, 3, 5 from 1", { 1, 3, 5 }, 1, 1, 3 },
        { "1, 3, 5 from 6 wraps past the end", { 1, 3, 5 }, 6, 1, 1 },
        { "only slot 4, stepping", { 4 }, 4, 1, 4 },
        { "only slot 4, from 1", { 4 }, 1, 1, 4 },
        { "only slot 4, step 0 from 6", { 4 }, 6, 0, 4 },
        { "none defined", {}, 3, 1, 1 },
        { "none defined, step 0", {}, 5, 0, 1 },
        { "0 from the registry keeps slot 1", { 1, 2 }, 0, 0, 1 },
        { "−3 from the registry counts as 1", { 1, 2 }, -3, 0, 1 },
        { "−3 from the registry, stepping", { 1, 2 }, -3, 1, 2 },
        { "step 0 keeps a defined slot", { 2, 6 }, 6, 0, 6 },
        { "step 0 moves on from an undefined one", { 2, 6 }, 3, 0, 6 },
    };
    // Every row runs for all three periods, each with its own six slot fields, so the same rule
    // must hold for each period.
    for (const Case& k : cases) {
        for (auto period :
            { chart::CompositePeriod::daily, chart::CompositePeriod::weekly, chart::CompositePeriod::monthly }) {
            // Fresh settings for each period, so only that period's slots are touched.
            config::Settings s;
            auto& d = s.chartdisplay;
            // Pairs each slot's formula with its check, so the setup below works the same for
            // every period.
            std::array<std::pair<std::string*, int*>, 6> slots;
            if (period == chart::CompositePeriod::daily)
                slots = { { { &d.complex1_analysis, &d.complex1_check }, { &d.complex2_analysis, &d.complex2_check },
                    { &d.complex3_analysis, &d.complex3_check }, { &d.complex4_analysis, &d.complex4_check },
                    { &d.complex5_analysis, &d.complex5_check }, { &d.complex6_analysis, &d.complex6_check } } };
            else if (period == chart::CompositePeriod::weekly)
                slots = { { { &d.complex21_analysis, &d.complex21_check },
                    { &d.complex22_analysis, &d.complex22_check }, { &d.complex23_analysis, &d.complex23_check },
                    { &d.complex24_analysis, &d.complex24_check }, { &d.complex25_analysis, &d.complex25_check },
                    { &d.complex26_analysis, &d.complex26_check } } };
            else
                slots = { { { &d.complex31_analysis, &d.complex31_check },
                    { &d.complex32_analysis, &d.complex32_check }, { &d.complex33_analysis, &d.complex33_check },
                    { &d.complex34_analysis, &d.complex34_check }, { &d.complex35_analysis, &d.complex35_check },
                    { &d.complex36_analysis, &d.complex36_check } } };
            // Every slot half defined: a formula without its check, or a check without its formula.
            for (std::size_t n = 0; n < 6; ++n) {
                *slots[n].first = n % 2 == 0 ? "終値" : "";
                *slots[n].second = n % 2 == 0 ? 0 : 1;
            }
            // Completes only the listed slots. Every other slot keeps exactly one of the two parts
            // and must be skipped.
            for (int slot : k.defined) {
                *slots[static_cast<std::size_t>(slot - 1)].first = "終値";
                *slots[static_cast<std::size_t>(slot - 1)].second = 1;
            }
            // The expected slot is the same for every period.
            EXPECT_EQ(chart::nextcomplex(s, period, k.current, k.step), k.next)
                << k.name << ", period " << static_cast<int>(period);
        }
    }
}

// The caption is the slot's title cut at its first half-width blank ("Short term" gives "Short");
// an ideographic blank does not cut. An empty title, or an unchecked slot, gives the period's
// default name with a full-width slot number.
TEST(CompositeCycle, CaptionOfTheCurrentChartKeepsTheKeyName)
{
    config::Settings s;
    s.chartdisplay = {};
    auto& d = s.chartdisplay;
    d.complex_title1 = "２５日移動平均チャート";
    d.complex1_check = 1;
    d.complex_title2 = "Short term";
    d.complex2_check = 1;
    d.complex_title3 = "全角　空白";
    d.complex3_check = 1;
    // With check 1 and no title, the weekly slot 4 falls back to "週足複合チャート４".
    d.complex_title24 = ""; // no title
    d.complex24_check = 1;
    d.complex_title35 = "Unchecked";
    // A title on an unchecked slot is not used; monthly slot 5 gets "月足複合チャート５".
    d.complex35_check = 0;
    struct Case {
        chart::CompositePeriod period;
        int slot;
        const char* caption;
    };
    const Case cases[] = {
        { chart::CompositePeriod::daily, 1, "２５日移動平均チャート(&U)" },
        { chart::CompositePeriod::daily, 2, "Short(&U)" },
        { chart::CompositePeriod::daily, 3, "全角　空白(&U)" },
        { chart::CompositePeriod::weekly, 4, "週足複合チャート４(&U)" },
        { chart::CompositePeriod::monthly, 5, "月足複合チャート５(&U)" },
        { chart::CompositePeriod::daily, 6, "複合チャート６(&U)" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(chart::compositecaption(s, c.period, c.slot).value_or("none"), c.caption) << c.slot;
    // Slots outside 1 to 6 give no caption at all.
    EXPECT_FALSE(chart::compositecaption(s, chart::CompositePeriod::daily, 0));
    EXPECT_FALSE(chart::compositecaption(s, chart::CompositePeriod::daily, 7));

    // The text after a single Tab (the key name) is kept. With no Tab, or with more than one, only
    // the new caption remains.
    EXPECT_EQ(chart::renamecaption("複合チャート(&U)\tCtrl+U", "Short(&U)"), "Short(&U)\tCtrl+U");
    EXPECT_EQ(chart::renamecaption("複合チャート(&U)", "Short(&U)"), "Short(&U)");
    EXPECT_EQ(chart::renamecaption("a\tb\tc", "Short(&U)"), "Short(&U)"); // not exactly two fields
}

// Each period's stored number is replaced by the step-0 result of the cycle rule.
TEST(CompositeCycle, LoadMakesEachCurrentNumberNameADefinedChart)
{
    config::Settings s;
    s.chartdisplay = {};
    s.chartdisplay.complex3_analysis = "終値";
    s.chartdisplay.complex3_check = 1;
    s.chartdisplay.complex22_analysis = "終値";
    s.chartdisplay.complex22_check = 1;
    config::RegistryValues r;
    r.ComplexchartDefault = -3;
    r.Complex2chartDefault = 2;
    r.Complex3chartDefault = 4;
    chart::loadcomposites(s, r);
    // -3 counts as slot 1; slot 1 is not defined, so the number moves on to 3.
    EXPECT_EQ(r.ComplexchartDefault, 3);
    // Weekly slot 2 is defined, so it stays 2.
    EXPECT_EQ(r.Complex2chartDefault, 2);
    // No monthly slot is defined, so the number falls back to 1.
    EXPECT_EQ(r.Complex3chartDefault, 1);
}

namespace {

// Reset before use, so it counts only this test's two drawing calls.
int empty_frames = 0;
// A renderer that finds nothing to draw: an empty frame, no value stored.
void drawemptyframe(const chart::Context&, chart::ChartSurface&, int, int) { ++empty_frames; }

} // namespace

// An empty frame (no stock, too few bars, no second stock) leaves no value of the stock shown before.
TEST(Chart2Legend, EmptyFrameLeavesNoValueOfTheStockBefore)
{
    // Both views get a renderer that stores nothing. Any kNone found afterwards therefore comes
    // from drawchart2 itself, before or around the renderer call.
    testing_support::TestApp t;
    chart::WindowState& w = t.app.chart_window;
    w.renderers[chart::Chart2::drawweeklychart] = &drawemptyframe;
    w.renderers[chart::Chart2::drawratio] = &drawemptyframe;
    // Values left over from a stock drawn earlier. Each one belongs to one of the two views drawn
    // below, except the RCI value.
    w.weekly_ma1_value = cy(5);
    w.weekly_margin_buy_value = cy(6);
    w.margin_pane_shown = -1;
    w.ratio1_value = cy(7);
    w.ratio2_value = cy(8);
    w.rci1_value = cy(9); // a view not drawn keeps its values
    empty_frames = 0;
    chart::drawchart2(t.app.chartcontext(), t.surface, chart::Chart2::drawweeklychart, 1);
    chart::drawchart2(t.app.chartcontext(), t.surface, chart::Chart2::drawratio, 1);
    EXPECT_EQ(empty_frames, 2);
    // chart2legendvalues gives pointers to the window-state members each view fills, so every
    // value of both drawn views is checked.
    for (chart::Chart2 view : { chart::Chart2::drawweeklychart, chart::Chart2::drawratio })
        for (chart::LegendValue v : chart::chart2legendvalues(view))
            EXPECT_EQ(w.*v, kNone) << static_cast<int>(view);
    // The margin pane flag is cleared too, so margin lines cannot show over an empty weekly frame.
    EXPECT_EQ(w.margin_pane_shown, 0);
    // Only the views actually drawn are cleared.
    EXPECT_EQ(w.rci1_value, cy(9));
}

// Every view of chart 2 has its renderer: a view without one would only clear the pane, so a missing table entry
// shows here rather than as an empty chart.
TEST(Chart2Legend, EveryViewHasItsRenderer)
{
    const chart::WindowState fresh;
    // A value no view has stored yet is 0, not kNone, so its legend line would show 0.
    EXPECT_EQ(fresh.rsi2_value, Currency(0)); // never stored: the legend shows 0

    // The table is indexed by Chart2 and checked over all kChart2Count views.
    const chart::Chart2Table program = chart::chart2renderers();
    for (std::size_t n = 0; n < chart::kChart2Count; ++n)
        EXPECT_NE(program[static_cast<chart::Chart2>(n)], nullptr) << n;
}

// A member listed by two views would be cleared and shown by both. Comparing the distinct count
// with the total finds such a member.
TEST(Chart2Legend, EveryDrawingViewNamesItsValuesOnce)
{
    // Pointers to members have no order: the duplicates are found pairwise.
    std::vector<chart::LegendValue> seen;
    std::size_t total = 0;
    for (std::size_t n = 0; n < chart::kChart2Count; ++n) {
        const auto view = static_cast<chart::Chart2>(n);
        // The two views skipped here list the same six values as the daily composite.
        if (view == chart::Chart2::drawweeklycomplex || view == chart::Chart2::drawmonthlycomplex)
            continue; // the three composite charts share their six values
        for (chart::LegendValue v : chart::chart2legendvalues(view)) {
            // The search is linear because member pointers have no ordering; std::find only needs
            // equality.
            if (std::find(seen.begin(), seen.end(), v) == seen.end())
                seen.push_back(v);
            ++total;
        }
    }
    // The two counts are equal only if no member is listed twice.
    EXPECT_EQ(seen.size(), total);
    EXPECT_EQ(total, 71u); // every chart-2 value of the window state
}

// recordchart2 makes chart-2 draws land in drawnlog. The press is Label7_MouseDown with button 1
// and Shift (1). Slots 1 and 3 are defined, so the step goes from 1 to 3.
TEST(Chart2Title, ShiftPressStepsTheCompositeAndTheReleaseRedrawsAndRenames)
{
    testing_support::TestApp t;
    t.recordchart2();
    t.app.settings.chartdisplay = {};
    auto& d = t.app.settings.chartdisplay;
    for (auto* slot : { &d.complex1_analysis, &d.complex3_analysis })
        *slot = "終値";
    d.complex1_check = d.complex3_check = 1;
    d.complex_title3 = "Trend follow";
    t.app.view.chart_kind = chart::kind_complex;
    t.app.registry_values.ComplexchartDefault = 1;
    // The press steps the current number at once and sets the stepped flag, but draws nothing.
    const chart::Label7Press press = chart::Label7_MouseDown(t.app.chartcontext(), t.surface, 1, 1);
    EXPECT_EQ(press.action, Label7Action::StepDaily);
    EXPECT_EQ(t.app.registry_values.ComplexchartDefault, 3);
    EXPECT_TRUE(t.app.chart_window.chart2_complex_stepped);
    EXPECT_TRUE(testing_support::drawnlog().empty()); // the old chart stays until the release
    // Set by hand here to check that the next press clears it.
    t.app.chart_window.priceband_shown = true; // a later press clears it again

    // The release redraws once and returns the rename for the main menu item. "Trend follow" is
    // cut at its blank to "Trend(&U)".
    const std::optional<chart::CompositeRename> rename = chart::Label7_MouseUp(t.app.chartcontext(), t.surface);
    ASSERT_TRUE(rename);
    EXPECT_EQ(rename->control, "mnu_chart");
    EXPECT_EQ(rename->index, chart::kind_complex);
    EXPECT_EQ(rename->text, "Trend(&U)");
    EXPECT_FALSE(t.surface.picture_visible.at(4));
    const std::vector<testing_support::Drawn> redrawn { { chart::kind_complex, 0, 1 } };
    EXPECT_EQ(testing_support::drawnlog(), redrawn);

    // A right press returns Menu, clears both flags and leaves the composite number as it is. Its
    // release then has nothing to rename.
    const chart::Label7Press right = chart::Label7_MouseDown(t.app.chartcontext(), t.surface, 2, 0);
    EXPECT_EQ(right.action, Label7Action::Menu);
    EXPECT_FALSE(t.app.chart_window.chart2_complex_stepped);
    EXPECT_FALSE(t.app.chart_window.priceband_shown);
    EXPECT_EQ(t.app.registry_values.ComplexchartDefault, 3);
    EXPECT_FALSE(chart::Label7_MouseUp(t.app.chartcontext(), t.surface));
}

// With sub-chart 3 the Shift press steps the weekly or monthly composite number. The release
// renames that kind's sub-chart menu item at index 3, using the period's default name because no
// title is set.
TEST(Chart2Title, WeeklyAndMonthlyStepsRenameTheirSubChartItem)
{
    struct Case {
        int kind;
        const char* control;
        const char* caption;
    };
    const Case cases[] = { { chart::kind_weekly, "mnu_wchartsubchart", "週足複合チャート２(&U)" },
        { chart::kind_monthly, "mnu_mchartsubchart", "月足複合チャート２(&U)" } };
    for (const Case& c : cases) {
        testing_support::TestApp t;
        t.recordchart2();
        t.app.settings.chartdisplay = {};
        auto& d = t.app.settings.chartdisplay;
        // Slots 1 and 2 of both periods are defined, so the step lands on slot 2 for either kind.
        d.complex21_analysis = d.complex22_analysis = d.complex31_analysis = d.complex32_analysis = "終値";
        d.complex21_check = d.complex22_check = d.complex31_check = d.complex32_check = 1;
        t.app.view.chart_kind = c.kind;
        t.app.registry_values.Chart2SubchartDefault = 3;
        chart::Label7_MouseDown(t.app.chartcontext(), t.surface, 1, 1);
        const int current = c.kind == chart::kind_weekly ? t.app.registry_values.Complex2chartDefault
                                                         : t.app.registry_values.Complex3chartDefault;
        EXPECT_EQ(current, 2) << c.control;
        const auto rename = chart::Label7_MouseUp(t.app.chartcontext(), t.surface);
        ASSERT_TRUE(rename) << c.control;
        EXPECT_EQ(rename->control, c.control);
        EXPECT_EQ(rename->index, 3);
        EXPECT_EQ(rename->text, c.caption);
    }
}

// Shift+Ctrl (3) on the intraday chart sets the all-days flag and builds no legend. The log then
// holds two draws from the press and the release together, with no rename returned.
TEST(Chart2Title, ShiftCtrlOnTheIntradayChartShowsAllDaysUntilTheRelease)
{
    testing_support::TestApp t;
    t.recordchart2();
    t.app.view.chart_kind = chart::kind_intraday;
    // The stored intraday position of 2 shows up in both logged draws.
    t.app.db.intraday_pos = 2;
    const chart::Label7Press press = chart::Label7_MouseDown(t.app.chartcontext(), t.surface, 1, 3);
    EXPECT_EQ(press.action, Label7Action::IntradayDays);
    EXPECT_TRUE(chart::legendempty(press.legend));
    EXPECT_TRUE(t.app.chart_window.chart2_intraday_days);
    EXPECT_FALSE(chart::Label7_MouseUp(t.app.chartcontext(), t.surface));
    const std::vector<testing_support::Drawn> both { { chart::kind_intraday, 2, 0 }, { chart::kind_intraday, 2, 0 } };
    EXPECT_EQ(testing_support::drawnlog(), both);

    // A plain press on the intraday chart draws nothing and its release leaves the chart alone.
    testing_support::drawnlog().clear();
    // Without Ctrl and Shift the press does nothing, so neither it nor its release draws.
    EXPECT_EQ(chart::Label7_MouseDown(t.app.chartcontext(), t.surface, 1, 0).action, Label7Action::None);
    EXPECT_FALSE(chart::Label7_MouseUp(t.app.chartcontext(), t.surface));
    EXPECT_TRUE(testing_support::drawnlog().empty());
}

// The Shift press over the second stock's chart shows its price-band pane instead of a legend; the release hides
// it without drawing chart 2 again.
TEST(Chart2Title, PriceBandPressShowsNoLegendAndItsReleaseHidesThePane)
{
    // A Shift press over the second stock's chart shows picture 4, the price-band pane, instead of
    // a legend. The release hides it again without drawing chart 2 or renaming an item.
    testing_support::TestApp t;
    t.recordchart2();
    t.app.view.chart_kind = chart::kind_seconddaily;
    // A checked average gives the second-stock kind a non-empty legend. This makes the empty
    // legend below a result of the price-band press, not of missing lines.
    t.app.settings.chartdisplay.dayidou1_check = 1;
    const chart::Label7Press press = chart::Label7_MouseDown(t.app.chartcontext(), t.surface, 1, 1);
    EXPECT_EQ(press.action, Label7Action::OverlaySecond);
    EXPECT_TRUE(chart::legendempty(press.legend));
    EXPECT_TRUE(t.app.chart_window.priceband_shown);
    EXPECT_TRUE(t.surface.picture_visible.at(4));
    EXPECT_FALSE(chart::Label7_MouseUp(t.app.chartcontext(), t.surface));
    EXPECT_FALSE(t.surface.picture_visible.at(4));
    EXPECT_TRUE(testing_support::drawnlog().empty());
}

} // namespace chart2_legend_test

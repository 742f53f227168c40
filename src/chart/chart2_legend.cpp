// Chart 2's legend: the press by kind and modifier keys, the line texts of each kind and the values each view
// stores.
#include "chart/chart2_legend.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "chart/caption_labels.h"
#include "chart/chart2_views.h"
#include "chart/composite_cycle.h"
#include "chart/composite_keys.h"
#include "chart/kinds.h"
#include "chart/original_keys.h"
#include "chart/pointer/chart_pointer.h"
#include "chart/slots.h"
#include "chart/window_state.h"
#include "config/registry_groups.h"
#include "config/settings.h"
#include "platform/text.h"
#include "store/bar.h"
#include "store/records.h"
#include "store/text_helpers.h"

namespace chart {

namespace {

using platform::Color;
using platform::Currency;

// The Chart2SubchartDefault value under which the weekly and monthly legends may show the two
// margin-balance lines; margins also needs margin_pane_shown to be −1.
constexpr int kMarginSubchart = 2;
constexpr int kLegendLines = 6;
// Blanks that line up names or values never run longer than these.
constexpr std::size_t kMaxHalfFiller = 10;
// Caps the ideographic blanks that ratio puts in front of the shorter stock name.
constexpr std::size_t kMaxFullFiller = 8;

// Every value in a legend line opens with kOpen and closes with kClose, so the full-width
// parentheses frame the number.
constexpr const char* kOpen = "　（"; // an ideographic blank and a full-width parenthesis
constexpr const char* kClose = "）";
constexpr const char* kFullBlank = "　";

// Concatenates n copies of piece; n of 0 gives an empty string.
std::string repeat(const char* piece, std::size_t n)
{
    std::string out;
    for (std::size_t k = 0; k < n; ++k)
        out += piece;
    return out;
}

// The equivolume value is shown as stored, without the three-decimal rounding.
std::string storedvalue(Currency v) { return v == store::kNoValueCurrency ? std::string() : v.to_string(); }

// Collects the six legend lines: each kind's code calls set once per line it owns, then done
// stamps the text colour on all six and hands back the Tooltip.
class Lines {
public:
    explicit Lines(Color text)
        : text_(text)
    {
    }

    // Line n's text (empty when not built), its byte and its background.
    void set(std::size_t n, std::string text, bool shown, Color back)
    {
        // n is used as the index as given, so callers pass 1 … 6; a line never set keeps the
        // Tooltip's default text and byte.
        tip_.lines[n].text = std::move(text);
        tip_.tooltip_line_shown[n] = shown ? 1 : 0;
        tip_.lines[n].back_color = back;
    }

    Tooltip done()
    {
        // The fore colour goes on all six lines, also on those no kind set, so unbuilt lines still
        // carry the colour.
        for (std::size_t n = 1; n <= kLegendLines; ++n)
            tip_.lines[n].fore_color = text_;
        return tip_;
    }

private:
    Tooltip tip_;
    Color text_ {};
};

// Layout A: a moving average and its kind, "）　　" after the RCI and the RSI.
std::string averageline(int period, const char* caption, Currency v, bool wide_end = false)
{
    // The caption follows the period text directly; wide_end adds two ideographic blanks after the
    // closing parenthesis, used only by the RCI and RSI lines.
    return legendperiod(period) + caption + kOpen + legendvalue(v) + kClose + (wide_end ? "　　" : "");
}

struct Average {
    int check;
    int period;
    Currency value;
    Color color;
    const char* caption;
};

// Fills consecutive lines from `first`, one per row in list order; a row that is off still claims
// its line, with empty text, byte 0 and its colour.
void averages(Lines& out, std::size_t first, std::initializer_list<Average> rows, bool wide_end = false)
{
    std::size_t n = first;
    for (const Average& a : rows) {
        // Only a check of exactly 1 turns a row on; 0 or any other value leaves the line empty.
        const bool on = a.check == 1;
        out.set(n++, on ? averageline(a.period, a.caption, a.value, wide_end) : std::string(), on, a.color);
    }
}

// Layout B: both halves of the envelope around moving average 1 in one line.
void envelope(Lines& out, std::size_t n, int check, int period, int rate, const char* up_caption,
    const char* down_caption, Currency up, Currency down, Color color)
{
    // The period is that of moving average 1, since the envelope is built around it.
    const bool on = check == 1;
    std::string line;
    if (on) {
        const std::string head = legendperiod(period);
        // Both halves share the tail: a rate of 5 gives "5％乖離" then the opening parenthesis, and
        // the line reads head + up caption + tail + upper value, then the same for the lower
        // value.
        const std::string tail = std::to_string(rate) + "％乖離" + kOpen;
        line = head + up_caption + tail + legendvalue(up) + kClose + head + down_caption + tail + legendvalue(down)
            + kClose;
    }
    out.set(n, line, on, color);
}

// Layout C: the margin balances, shown with the margin sub-pane that the last drawing drew.
void margins(Lines& out, const Chart2LegendInput& in, Currency sell, Currency buy)
{
    const auto& c = in.settings.chartcommoncolor;
    // clearchart2legend sets margin_pane_shown to 0 before the weekly and monthly charts draw, so
    // these lines stay off unless that drawing set −1 and sub-chart 2 is chosen.
    const bool on = in.registry.Chart2SubchartDefault == kMarginSubchart && in.window.margin_pane_shown == -1;
    out.set(5, on ? std::string("   信用売り残") + kOpen + legendvalue(sell) + kClose : std::string(), on,
        c.chartsinyouurizan_color);
    out.set(6, on ? std::string("   信用買い残") + kOpen + legendvalue(buy) + kClose : std::string(), on,
        c.chartsinyoukaizan_color);
}

// name is a reference into the settings, so a group of Items must not outlive the settings it was
// built from.
struct Item {
    const std::string& name;
    int check;
    Color color;
    Currency value;
};

// Layout D: the items of a composite or user-formula chart, their opening parentheses lined up while the names'
// widths (Shift_JIS bytes) differ by less than ten.
void items(Lines& out, std::span<const Item> group)
{
    // The widest name is taken over every item, checked or not, in Shift_JIS bytes; empty names
    // are skipped and the floor is 1.
    std::size_t widest = 1;
    for (const Item& i : group)
        if (!i.name.empty())
            widest = std::max(widest, platform::cp932_length(i.name));
    std::size_t n = 1;
    for (const Item& i : group) {
        const bool on = i.check == 1;
        std::string line;
        if (on) {
            // Each name is padded to widest + 1 bytes, at most 10 blanks: with names of 4 and 10
            // bytes, widest is 10, the first gets min(10, 7) = 7 blanks and the second 1, so both
            // parentheses start at byte 12 after the leading blank.
            const std::size_t filler = std::min(kMaxHalfFiller, widest + 1 - platform::cp932_length(i.name));
            line = " " + i.name + std::string(filler, ' ') + kOpen + legendvalue(i.value) + kClose
                + repeat(kFullBlank, 3);
        }
        out.set(n++, line, on, i.color);
    }
}

// The six definitions of a period's composite chart with the values its last drawing stored.
void compositeitems(Lines& out, const config::Settings::ChartDisplay& d, const WindowState& w, CompositePeriod period)
{
    // The n-th key of the period pairs with the n-th stored value, so key order must match the
    // slot order the composite drawing stores in.
    const std::array<Currency, kCompositeSlots> values { w.complex_value1, w.complex_value2, w.complex_value3,
        w.complex_value4, w.complex_value5, w.complex_value6 };
    std::vector<Item> group;
    std::size_t n = 0;
    for (const CompositeKeys& k : compositekeys(period))
        group.push_back({ d.*k.koumoku, d.*k.check, d.*k.color, values[n++] });
    items(out, group);
}

// A user-formula chart's lines with the values its last drawing stored.
void originalitems(Lines& out, const config::Settings::ChartDisplay& d, const WindowState& w, const OriginalKeys& keys)
{
    std::vector<Item> group;
    // Only the first keys.count lines of the formula chart are used; each line's value comes from
    // its own pointer to a WindowState member.
    for (std::size_t n = 0; n < keys.count; ++n) {
        const OriginalLineKeys& k = keys.lines[n];
        group.push_back({ d.*k.koumoku, d.*k.check, d.*k.color, w.*k.value });
    }
    items(out, group);
}

// Kind 150: the average, then bands 1 to 3 with the closing parentheses after the upper values lined up.
void bollinger(Lines& out, const config::Settings& s, const WindowState& w)
{
    const auto& d = s.chartdisplay;
    averages(
        out, 1, { { d.bollinger_check, d.bollinger_number, w.bollinger_ma_value, d.bollinger_color, "日移動平均" } });
    struct Band {
        int check;
        Currency up, down;
        Color color;
        const char* up_caption;
        const char* down_caption;
    };
    const std::array<Band, 3> bands { {
        { d.bollinger_check1, w.bollinger_plus1_value, w.bollinger_minus1_value, d.bollingerhensa1_color,
            "日移動平均＋１標準偏差", "日移動平均－１標準偏差" },
        { d.bollinger_check2, w.bollinger_plus2_value, w.bollinger_minus2_value, d.bollingerhensa2_color,
            "日移動平均＋２標準偏差", "日移動平均－２標準偏差" },
        { d.bollinger_check3, w.bollinger_plus3_value, w.bollinger_minus3_value, d.bollingerhensa3_color,
            "日移動平均＋３標準偏差", "日移動平均－３標準偏差" },
    } };
    // The longest upper value (in characters) over the checked bands only sets where the closing
    // parentheses after the upper values fall; the floor is 1 and lower values get no padding.
    std::size_t longest = 1;
    for (const Band& b : bands)
        if (b.check == 1)
            longest = std::max(longest, platform::char_count(legendvalue(b.up)));
    const std::string head = legendperiod(d.bollinger_number);
    std::size_t n = 2;
    for (const Band& b : bands) {
        const bool on = b.check == 1;
        std::string line;
        if (on) {
            const std::string up = legendvalue(b.up);
            // Uppers of "1234.5" (6 characters) and "98.25" (5) give the second band one blank
            // before its closing parenthesis; at most 10 blanks are added.
            const std::size_t filler = std::min(kMaxHalfFiller, longest - platform::char_count(up));
            line = head + b.up_caption + kOpen + up + std::string(filler, ' ') + kClose + head + b.down_caption + kOpen
                + legendvalue(b.down) + kClose;
        }
        out.set(n++, line, on, b.color);
    }
}

// Kinds 920 and 930: the stocks named with their codes, the codes without blanks.
struct Pair {
    std::string chart_name, chart_code, second_name, second_code;
};

Pair pairof(const Chart2LegendInput& in)
{
    // The chart stock's code loses its blanks; the second stock's code comes from secondstockcode
    // with the searched code setting and blind_mode.
    return { in.chart_stock.name, store::removeblanks(in.chart_stock.code), in.second_stock.name,
        secondstockcode(in.registry.SearchMeigaraCode2Default, in.second_stock.code, in.window.blind_mode) };
}

void ratio(Lines& out, const Chart2LegendInput& in)
{
    const auto& d = in.settings.chartdisplay;
    const Pair p = pairof(in);
    // The shorter name gets ideographic blanks in front, so that the two names end together.
    const auto chart_len = static_cast<long>(platform::char_count(p.chart_name));
    const auto second_len = static_cast<long>(platform::char_count(p.second_name));
    // Names of 4 and 2 characters give diff 2, so the second name gets two ideographic blanks in
    // front and both names end in the same column; at most 8 blanks are added either way.
    const long diff = chart_len - second_len;
    const std::string chart_filler
        = diff < 0 ? repeat(kFullBlank, std::min(static_cast<std::size_t>(-diff), kMaxFullFiller)) : "";
    const std::string second_filler
        = diff > 0 ? repeat(kFullBlank, std::min(static_cast<std::size_t>(diff), kMaxFullFiller)) : "";
    // Both ratio lines always show (byte 1) with moving averages 1 and 2's colours; no check
    // governs them.
    out.set(1,
        " " + chart_filler + p.chart_name + "(" + p.chart_code + ")" + "：株価比率（"
            + legendvalue(in.window.ratio1_value) + kClose,
        true, d.dayidou1_color);
    out.set(2,
        " " + second_filler + p.second_name + "(" + p.second_code + ")" + "：株価比率（"
            + legendvalue(in.window.ratio2_value) + kClose,
        true, d.dayidou2_color);
}

void weeklyormonthly(Lines& out, const Chart2LegendInput& in, bool weekly)
{
    const auto& d = in.settings.chartdisplay;
    const WindowState& w = in.window;
    // Under the composite sub-chart the composite items fill the legend alone, in place of the
    // averages, envelope and margin lines.
    if (in.registry.Chart2SubchartDefault == kCompositeSubchart) {
        compositeitems(out, d, w, weekly ? CompositePeriod::weekly : CompositePeriod::monthly);
        return;
    }
    if (weekly) {
        averages(out, 1,
            { { d.weekidou1_check, d.weekidou1_number, w.weekly_ma1_value, d.weekidou1_color, "週移動平均" },
                { d.weekidou2_check, d.weekidou2_number, w.weekly_ma2_value, d.weekidou2_color, "週移動平均" },
                { d.weekidou3_check, d.weekidou3_number, w.weekly_ma3_value, d.weekidou3_color, "週移動平均" } });
        envelope(out, 4, d.weekkairi_check, d.weekidou1_number, d.weekkairi_ritu, "週移動平均＋", "週移動平均－",
            w.weekly_envelope_up_value, w.weekly_envelope_down_value, d.weekkairi_color);
        margins(out, in, w.weekly_margin_sell_value, w.weekly_margin_buy_value);
    } else {
        averages(out, 1,
            { { d.monthidou1_check, d.monthidou1_number, w.monthly_ma1_value, d.monthidou1_color, "月移動平均" },
                { d.monthidou2_check, d.monthidou2_number, w.monthly_ma2_value, d.monthidou2_color, "月移動平均" },
                { d.monthidou3_check, d.monthidou3_number, w.monthly_ma3_value, d.monthidou3_color, "月移動平均" } });
        envelope(out, 4, d.monthkairi_check, d.monthidou1_number, d.monthkairi_ritu, "月移動平均＋", "月移動平均－",
            w.monthly_envelope_up_value, w.monthly_envelope_down_value, d.monthkairi_color);
        margins(out, in, w.monthly_margin_sell_value, w.monthly_margin_buy_value);
    }
}

// The daily indicators of periods, in layout A: one line per period.
bool periodkindlines(Lines& out, const Chart2LegendInput& in)
{
    const auto& d = in.settings.chartdisplay;
    const WindowState& w = in.window;
    // Returns false for a kind this group does not draw, so kindlines tries the next group.
    switch (in.chart_kind) {
    case kind_volume:
        averages(out, 1,
            { { d.dekidakaidou1_check, d.dekidakaidou1_number, w.volume_ma1_value, d.dekidakaidou1_color,
                  "日移動平均" },
                { d.dekidakaidou2_check, d.dekidakaidou2_number, w.volume_ma2_value, d.dekidakaidou2_color,
                    "日移動平均" } });
        break;
    case kind_rci:
        averages(out, 1,
            { { d.rci1_check, d.rci1_number, w.rci1_value, d.rci1_color, "日ＲＣＩ" },
                { d.rci2_check, d.rci2_number, w.rci2_value, d.rci2_color, "日ＲＣＩ" } },
            true);
        break;
    case kind_kairi:
        averages(out, 1,
            { { d.kairi1_check, d.kairi1_number, w.kairi1_value, d.kairi1_color, "日移動平均からの乖離率" },
                { d.kairi2_check, d.kairi2_number, w.kairi2_value, d.kairi2_color, "日移動平均からの乖離率" } });
        break;
    case kind_rsi:
        averages(out, 1,
            { { d.rsi1_check, d.rsi1_number, w.rsi1_value, d.rsi1_color, "日ＲＳＩ" },
                { d.rsi2_check, d.rsi2_number, w.rsi2_value, d.rsi2_color, "日ＲＳＩ" } },
            true);
        break;
    case kind_stochastics:
        // Both %K and %D lines share the single stochastics check, so they are on or off together.
        averages(out, 1,
            { { d.stochastics_check, d.stochasticsk_number, w.stochastic_k_value, d.stochasticsk_color, "日％Ｋ" },
                { d.stochastics_check, d.stochasticsd_number, w.stochastic_d_value, d.stochasticsd_color, "日％Ｄ" } });
        break;
    case kind_vr:
        averages(out, 1,
            { { d.dekidakavr1_check, d.dekidakavr1_number, w.vr1_value, d.dekidakavr1_color, "日ＶＲ" },
                { d.dekidakavr2_check, d.dekidakavr2_number, w.vr2_value, d.dekidakavr2_color, "日ＶＲ" } });
        break;
    case kind_ichimoku:
        // All five Ichimoku lines share one check; the captions are padded with ideographic blanks
        // to equal length so the values line up.
        averages(out, 1,
            { { d.ichimoku_check, d.ichimokukijyun_number, w.ichimoku_kijun_value, d.ichimokukijyun_color,
                  "日基準線　　　" },
                { d.ichimoku_check, d.ichimokutenkan_number, w.ichimoku_tenkan_value, d.ichimokutenkan_color,
                    "日転換線　　　" },
                { d.ichimoku_check, d.ichimokusenkou1_number, w.ichimoku_span1_value, d.ichimokusenkou1_color,
                    "日先行スパン１" },
                { d.ichimoku_check, d.ichimokusenkou2_number, w.ichimoku_span2_value, d.ichimokusenkou2_color,
                    "日先行スパン２" },
                { d.ichimoku_check, d.ichimokuchikou_number, w.ichimoku_chikou_value, d.ichimokuchikou_color,
                    "日遅行スパン　" } });
        break;
    case kind_dowkairi:
        // Kind 120 compares with the Dow index, so its caption says ダウ.
        averages(out, 1,
            { { d.kairi1_check, d.kairi1_number, w.index_kairi1_value, d.kairi1_color, "日ダウ移動平均からの乖離率" },
                { d.kairi2_check, d.kairi2_number, w.index_kairi2_value, d.kairi2_color,
                    "日ダウ移動平均からの乖離率" } });
        break;
    default:
        return false;
    }
    return true;
}

// The kinds of a line or two of their own values.
bool valuekindlines(Lines& out, const Chart2LegendInput& in)
{
    const auto& d = in.settings.chartdisplay;
    const auto& c = in.settings.chartcommoncolor;
    const WindowState& w = in.window;
    switch (in.chart_kind) {
    case kind_kagi: {
        const bool on = d.key_check == 1;
        // The kagi line's leading number is key_teiritu passed through legendperiod.
        out.set(1,
            on ? legendperiod(d.key_teiritu) + "％かぎ足　転換数" + "（" + legendvalue(w.kagi_value) + kClose
               : std::string(),
            on, d.key_color);
        break;
    }
    case kind_equivolume:
        // The equivolume line always shows; a value stored as no value gives empty parentheses.
        out.set(1, std::string(" 出来高比率　（") + storedvalue(w.volume_price_value) + kClose, true, c.chartup_color);
        break;
    case kind_reversewatch: {
        const std::string days = std::to_string(d.reverse_number);
        // The byte is 1 even when reverse_check is off, so the line may be empty yet marked shown;
        // legendempty looks only at text.
        out.set(1,
            d.reverse_check == 1 ? " " + days + "日移動平均（" + legendvalue(w.reverse_watch_ma_value) + kClose + " "
                    + days + "日出来高移動平均（" + legendvalue(w.reverse_watch_volume_ma_value) + kClose
                                 : std::string(),
            true, d.reverse_color);
        break;
    }
    case kind_parabolic:
        // Both SAR lines always show, the buy value in the up colour and the sell value in the
        // down colour.
        out.set(1, " ＳＡＲＢ（" + legendvalue(w.sar_buy_value) + kClose + "    ", true, c.chartup_color);
        out.set(2, " ＳＡＲＳ（" + legendvalue(w.sar_sell_value) + kClose + "    ", true, c.chartdown_color);
        break;
    case kind_pointandfigure: {
        const bool on = d.pointandfigure_check == 1;
        out.set(1,
            on ? "Ｐ＆Ｆ値幅率：" + std::to_string(d.pointandfigure_teiritu) + "％　総ポイント数："
                    + legendvalue(w.pf_value)
               : std::string(),
            on, c.chartup_color);
        break;
    }
    case kind_correlation:
        out.set(1,
            d.correlation_check == 1 ? " α値（切片）　　：" + legendvalue(w.correlation_value1) + " 　β値（傾き）　　："
                    + legendvalue(w.correlation_value2) + "　　    "
                                     : std::string(),
            true, d.correlation_color);
        out.set(2, " γ値（相関係数）：" + legendvalue(w.correlation_gamma) + "    ", true, d.correlationplot_color);
        break;
    default:
        return false;
    }
    return true;
}

// The kinds of the second stock, the spread and the ratio.
bool pairkindlines(Lines& out, const Chart2LegendInput& in)
{
    const auto& d = in.settings.chartdisplay;
    const WindowState& w = in.window;
    switch (in.chart_kind) {
    case kind_seconddaily:
        // The second stock's chart uses the daily moving-average and envelope settings, in the
        // same line layout as the weekly chart without margin lines.
        averages(out, 1,
            { { d.dayidou1_check, d.dayidou1_number, w.second_ma1_value, d.dayidou1_color, "日移動平均" },
                { d.dayidou2_check, d.dayidou2_number, w.second_ma2_value, d.dayidou2_color, "日移動平均" },
                { d.dayidou3_check, d.dayidou3_number, w.second_ma3_value, d.dayidou3_color, "日移動平均" } });
        envelope(out, 4, d.daykairi_check, d.dayidou1_number, d.daykairi_ritu, "日移動平均＋", "日移動平均－",
            w.second_envelope_up_value, w.second_envelope_down_value, d.daykairi_color);
        break;
    case kind_spread: {
        const Pair p = pairof(in);
        // The spread line always shows, naming both stocks as chart stock minus second stock.
        out.set(1,
            " " + p.chart_name + "(" + p.chart_code + ")－" + p.second_name + "(" + p.second_code + ")" + "：さや（"
                + legendvalue(w.spread_value) + kClose,
            true, d.dayidou1_color);
        break;
    }
    case kind_ratio:
        ratio(out, in);
        break;
    default:
        return false;
    }
    return true;
}

// The weekly and monthly charts, the Bollinger bands and the composite and user-formula charts.
bool itemkindlines(Lines& out, const Chart2LegendInput& in)
{
    const auto& d = in.settings.chartdisplay;
    const WindowState& w = in.window;
    switch (in.chart_kind) {
    case kind_weekly:
    case kind_monthly:
        weeklyormonthly(out, in, in.chart_kind == kind_weekly);
        break;
    case kind_bollinger:
        bollinger(out, in.settings, w);
        break;
    case kind_original1:
    case kind_original2:
    case kind_original3:
        // Each of the three formula kinds picks its own keys through originalkeysof.
        originalitems(out, d, w, *originalkeysof(in.chart_kind));
        break;
    case kind_complex:
        compositeitems(out, d, w, CompositePeriod::daily);
        break;
    default:
        return false;
    }
    return true;
}

// One group of kinds fills the lines of the chart's kind; any other kind has no lines.
void kindlines(Lines& out, const Chart2LegendInput& in)
{
    // The groups are tried in order and the first that knows the kind fills the lines; each kind
    // appears in only one group, so order does not change the result, and an unknown kind leaves
    // all six lines empty.
    for (const auto group : { periodkindlines, valuekindlines, pairkindlines, itemkindlines })
        if (group(out, in))
            return;
}

} // namespace

Label7Action label7action(int chart_kind, int subchart, int button, int shift)
{
    // The right button opens the menu whatever the kind; any button other than left or right does
    // nothing.
    if (button == kRightButton)
        return Label7Action::Menu;
    if (button != kLeftButton)
        return Label7Action::None;
    // The shift state is compared whole, so Shift+Ctrl on the weekly chart is not "Shift alone"
    // and falls through to the legend.
    const bool shift_alone = shift == kShiftMask;
    switch (chart_kind) {
    case kind_weekly:
        if (shift_alone)
            return subchart == kCompositeSubchart ? Label7Action::StepWeekly : Label7Action::OverlayWeekly;
        break;
    case kind_monthly:
        if (shift_alone)
            return subchart == kCompositeSubchart ? Label7Action::StepMonthly : Label7Action::OverlayMonthly;
        break;
    case kind_complex:
        if (shift_alone)
            return Label7Action::StepDaily;
        break;
    case kind_seconddaily:
        if (shift_alone)
            return Label7Action::OverlaySecond;
        break;
    case kind_intraday:
        // The intraday chart returns before the legend: only Shift+Ctrl acts, and every other left
        // press does nothing.
        return shift == kShiftCtrl ? Label7Action::IntradayDays : Label7Action::None;
    default:
        break;
    }
    return Label7Action::Legend;
}

Tooltip chart2legend(const Chart2LegendInput& in)
{
    // chartbase_color becomes every line's fore colour when done runs.
    Lines out(in.settings.chartcommoncolor.chartbase_color);
    kindlines(out, in);
    return out.done();
}

bool legendempty(const Tooltip& tip)
{
    return std::all_of(tip.lines.begin() + 1, tip.lines.begin() + 1 + kLegendLines,
        [](const TooltipLine& l) { return l.text.empty(); });
}

// The list lives in the view's row of the chart 2 table.
std::span<const LegendValue> chart2legendvalues(Chart2 view) { return chart2row(view).legend; }

void clearchart2legend(WindowState& window, Chart2 view)
{
    // Each value is reached through its pointer to member and set to the no-value mark, so the
    // legend shows no number until the drawing stores one.
    for (LegendValue v : chart2legendvalues(view))
        window.*v = store::kNoValueCurrency;
    // Only the weekly and monthly chart views reset the margin flag; their composite views and
    // every other view leave it as it is.
    if (view == Chart2::drawweeklychart || view == Chart2::drawmonthlychart)
        window.margin_pane_shown = 0;
}

} // namespace chart

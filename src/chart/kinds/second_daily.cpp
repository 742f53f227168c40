// The second stock's daily chart on screen and on paper, and the captions of the second-stock charts.
#include "chart/kinds/second_daily.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

#include "chart/context.h"
#include "chart/conversions.h"
#include "chart/kinds.h"
#include "chart/kinds/kit/pane_frame.h"
#include "chart/kinds/kit/segment.h"
#include "chart/kinds/print_overlay.h"
#include "chart/slots.h"
#include "chart/surface.h"
#include "indicators/averages.h"
#include "indicators/deviation.h"
#include "indicators/deviation_series.h"
#include "store/date_lookups.h"
#include "store/split_list.h"
#include "store/text_helpers.h"

namespace chart {

using platform::Color;
using platform::Currency;
using platform::DrawStyle;
using Display = config::Settings::ChartDisplay;

namespace {

constexpr std::string_view kSecondDailyTitle = "【日足チャート２】";
// Label8's alignment on this chart: centred.
constexpr int kCentred = 2;
// The printed stock name starts this many raised text units left of the page's middle.
constexpr double kNameFromMiddle = 6;
// The price labels' strip left of the printed pane, in text units.
constexpr double kLabelStrip = 4;

// Maps a date to the second stock's daily bar index through the quiet lookup. It serves both as
// the candle table's bar_of_date and as the printed trend lines' lookup, so screen and paper place
// a date on the same bar.
int seconddayofdate(const store::Database& db, double date) { return store::findseconddayindexquiet(db, date); }

// The screen captions of the second daily chart, run as the table's `captions` callback. They set
// the two-stock title, the second stock's market in label 6 in its market colour, and its name and
// code, centred, in label 8 in its kind colour.
void seconddailycaptions(const Context& c, ChartSurface& surface)
{
    const store::Database& db = c.db;
    const config::Settings::MenuColor& menu = c.settings.menucolor;
    const store::StockSlot& second = db.second_slot;
    surface.setcaption(twostocktitle(c));
    const MarketCaption market = marketcaption(second.market, menu);
    surface.setlabel(6, std::string(market.text));
    surface.setlabelcolor(6, market.color);
    // The code shown goes through secondstockcode with the search default and blind mode, as in
    // secondstocklabel, but the brackets here are full-width where secondstocklabel uses ASCII
    // ones.
    surface.setlabel(8,
        second.name + "（"
            + secondstockcode(
                c.registry_values.SearchMeigaraCode2Default, c.db.second_slot.code, c.chart_window.blind_mode)
            + "）");
    surface.setlabelcolor(8, kindcolor(db, second.index, menu));
    surface.setlabelalignment(8, kCentred);
    // Labels 9, 11 and 12 are emptied on every draw; label 10 is left as it stands.
    for (int n : { 9, 11, 12 })
        surface.setlabel(n, "");
}

// The five lines of the chart at the printed slots, in drawing order: averages 1 to 3, the upper and the lower
// envelope; a line switched off has no values.
struct PrintLine {
    // Switched on from the line's check setting; when false, `values` stays empty and `at` yields
    // −999 for every slot.
    bool on = false;
    Color color = 0;
    // Indexed by printed slot, 1 … shown, as returned by OverlayPrint::values.
    std::vector<Currency> values;

    // Gives −999 for a switched-off line and for any j outside 1 … size − 1, so slot 0 and slots
    // past the end read as no value.
    Currency at(int j) const
    {
        return on && j >= 1 && j < static_cast<int>(values.size()) ? values[static_cast<std::size_t>(j)]
                                                                   : store::kNoValueCurrency;
    }
};

// Builds the five printed lines from the same table the screen uses. The three averages read their
// check, period and colour through the table's pointers to ChartDisplay members, and the two
// envelopes read the daykairi settings. Each line that is on gets both the series form and the
// single-bar form of its member handed to f.values.
std::array<PrintLine, 5> printlines(const Context& c, const OverlayPrint& f)
{
    const Display& d = c.settings.chartdisplay;
    const store::Database& db = c.db;
    const CandleChart& chart = seconddailycandles();
    const indicators::Series s = chart.series;
    std::array<PrintLine, 5> out;
    for (std::size_t k = 0; k < chart.averages.size(); ++k) {
        const CandleAverage& a = chart.averages[k];
        const int n = d.*a.number;
        out[k].on = d.*a.check == 1;
        out[k].color = d.*a.color;
        if (out[k].on)
            out[k].values = f.values(
                [&](int first, int last, std::span<Currency> v) {
                    indicators::maseries(db, s, n, first, last, v, store::kNoValue);
                },
                [&](int at) { return indicators::ma(db, s, n, at, store::kNoValue); });
    }
    // The envelope follows the first average's period whether that line is shown or not.
    const int n = d.*chart.averages[0].number;
    for (std::size_t k : { std::size_t { 3 }, std::size_t { 4 } }) {
        // The upper envelope (slot 3) takes the rate as set and the lower one (slot 4) takes it
        // negated; a daykairi_ritu of 5 gives +5 and −5.
        const int rate = (k == 3 ? 1 : -1) * (d.*chart.envelope_rate);
        out[k].on = d.*chart.envelope_check == 1;
        out[k].color = d.*chart.envelope_color;
        if (out[k].on)
            out[k].values = f.values(
                [&](int first, int last, std::span<Currency> v) {
                    indicators::envelopeseries(db, s, n, rate, first, last, v, store::kNoValue);
                },
                [&](int at) { return indicators::envelope(db, s, n, rate, at, store::kNoValue); });
    }
    return out;
}

// The market on the caption line and the stock's name in its kind colour, raised, left of the page's middle.
void printsecondcaptions(const Context& c, const OverlayPrint& f)
{
    const store::Database& db = c.db;
    const config::Settings::MenuColor& menu = c.settings.menucolor;
    platform::Canvas& printer = f.printer();
    const double top = f.height() + f.gap();
    printsecondmarket(c, f);
    // One raised text unit: 21 times the printer's font size plus kTitleRaise. The name starts six
    // of these left of the pane's middle, on the caption line below the pane.
    const double raised = 21 * (printer.state().font_size + kTitleRaise);
    printtitle(printer, f.width() / 2 - kNameFromMiddle * raised, top, f.pen(kindcolor(db, db.second_slot.index, menu)),
        db.second_slot.name + "（"
            + secondstockcode(
                c.registry_values.SearchMeigaraCode2Default, c.db.second_slot.code, c.chart_window.blind_mode)
            + "）");
}

// The second stock's trend lines over the printed days (ending at the print's own position), clipped to the
// printed bounds and placed at the printed height.
void printsecondtrendlines(const Context& c, const OverlayPrint& f)
{
    const store::Database& db = c.db;
    const PrintHeights& h = f.heights();
    // Without the trend-line setting, or when the printed heights give no plottable scale, nothing
    // is drawn.
    if (!c.registry_values.ShowTrendline || !h.plottable())
        return;
    const std::optional<PaneSeries> series = paneseries(db, kSecondPane, f.position());
    const PriceScale scale { h.max, h.min };
    const IndexLookup lookup = [&db](double date) { return seconddayofdate(db, date); };
    // The printed width is rounded to whole units for the x placement of the clipped ends.
    const int width = static_cast<int>(std::nearbyint(f.width()));
    const Color colour = f.pen(c.settings.chartcommoncolor.chartmoveline_color);
    // Entry 0 is unused, so the count is held to size − 1 and the loop stays inside the vector
    // even when the stored count is larger.
    const int count = std::min(db.second_trend_line_count, static_cast<int>(db.second_trend_lines.size()) - 1);
    const Currency none(store::kNoValue);
    for (int n = 1; n <= count; ++n) {
        const store::TrendLine& t = db.second_trend_lines[static_cast<std::size_t>(n)];
        // Each line is clipped to the printed days and the printed price bounds. A line wholly
        // outside them is skipped.
        const TrendClip clip
            = visiblerangema(*series, scale, t.start_date, t.start_price, t.end_date, t.end_price, f.shown(), lookup);
        if (!clip.drawn)
            continue;
        const Currency x1 = visiblerangeprint(*series, clip.trend_clip_start_date, width, f.shown(), store::kNoValue);
        const Currency x2 = visiblerangeprint(*series, clip.trend_clip_end_date, width, f.shown(), store::kNoValue);
        const Currency y1 = pricetoynomargin(clip.trend_clip_start_price, scale, h.height, store::kNoValue);
        const Currency y2 = pricetoynomargin(clip.trend_clip_end_price, scale, h.height, store::kNoValue);
        // Any end that the placement functions could not map (kNoValue) drops the whole line
        // rather than drawing to a wrong point.
        if (x1 == none || x2 == none || y1 == none || y2 == none)
            continue;
        f.printer().line(static_cast<float>(x1.to_double()), static_cast<float>(y1.to_double()),
            static_cast<float>(x2.to_double()), static_cast<float>(y2.to_double()), colour);
    }
}

} // namespace

// A second stock counts only when its index names a row of stock_table (1 … size − 1), the chart
// stock has at least one daily bar, and the second stock's bar vector reaches every chart bar. For
// example, a daily_count of 250 needs at least 251 second bars, element 0 included.
bool hassecondstock(const store::Database& db)
{
    const int index = db.second_slot.index;
    return index >= 1 && index < static_cast<int>(db.stock_table.size()) && db.chart.daily_count >= 1
        && static_cast<int>(db.second.daily_bars.size()) > db.chart.daily_count;
}

// The chart stock's name with its code, blanks removed, in ASCII brackets.
std::string chartstocklabel(const Context& c)
{
    const store::StockSlot& cur = c.db.cur_slot;
    return cur.name + "(" + store::removeblanks(cur.code) + ")";
}

std::string secondstocklabel(const Context& c)
{
    return c.db.second_slot.name + "("
        + secondstockcode(c.registry_values.SearchMeigaraCode2Default, c.db.second_slot.code, c.chart_window.blind_mode)
        + ")";
}

// The screen caption of every two-stock chart: a fixed lead, the chart stock's label, a full-width
// dash, then the second stock's label.
std::string twostocktitle(const Context& c)
{
    return "チャート銘柄：" + chartstocklabel(c) + "－" + secondstocklabel(c);
}

void drawemptysecondpane(const Context& c, ChartSurface& surface, std::string_view title)
{
    // A frame at position 0 has no slot with a bar: the axes alone.
    PaneFrame f(c, surface, 0, 1, title, 0);
    // Labels 8 to 11 are emptied so no value of an earlier draw is left beside the empty pane.
    for (int n : { 8, 9, 10, 11 })
        surface.setlabel(n, "");
    f.finish("", "");
}

// The second daily chart's description for the shared candle drawer, built once on first call as a
// function-local static. It uses the second series, its own trend lines, split index and mark
// date, and no margin data. It reads the dayidou and daykairi settings and stores its values in
// the second_* window fields. With blank_without_data it leaves days without data blank.
const CandleChart& seconddailycandles()
{
    static const CandleChart chart {
        .pane = kSecondPane,
        .kind = kind_seconddaily,
        .title = kSecondDailyTitle,
        .series = indicators::Series::second,
        .margin = nullptr,
        .trend_lines = &store::Database::second_trend_lines,
        .trend_line_count = &store::Database::second_trend_line_count,
        .bar_of_date = &seconddayofdate,
        .issplit = &store::issplitday,
        .split_flag = &store::Database::split_day_flag,
        .separator = Separator::monthly,
        .averages = { {
            { &Display::dayidou1_check, &Display::dayidou1_number, &Display::dayidou1_color,
                &WindowState::second_ma1_value },
            { &Display::dayidou2_check, &Display::dayidou2_number, &Display::dayidou2_color,
                &WindowState::second_ma2_value },
            { &Display::dayidou3_check, &Display::dayidou3_number, &Display::dayidou3_color,
                &WindowState::second_ma3_value },
        } },
        .envelope_check = &Display::daykairi_check,
        .envelope_rate = &Display::daykairi_ritu,
        .envelope_color = &Display::daykairi_color,
        .envelope_up = &WindowState::second_envelope_up_value,
        .envelope_down = &WindowState::second_envelope_down_value,
        .margin_sell = nullptr,
        .margin_buy = nullptr,
        .fixed_scale_chart = &config::RegistryValues::FixKabukaChart2,
        .split_index = &store::Database::second_split,
        .subpane = false,
        .mark_date = &WindowState::second_mark_date,
        .captions = &seconddailycaptions,
        .blank_without_data = true,
    };
    return chart;
}

void drawseconddaily(const Context& c, ChartSurface& surface, int position, int shown)
{
    // The kind is recorded before the second-stock check, so the empty pane also reports itself as
    // the second daily chart.
    c.view.chart_kind = kind_seconddaily;
    if (!hassecondstock(c.db)) {
        drawemptysecondpane(c, surface, kSecondDailyTitle);
        return;
    }
    drawcandlechart(c, surface, position, shown, seconddailycandles());
}

void printsecondmarket(const Context& c, const OverlayPrint& f)
{
    platform::Canvas& printer = f.printer();
    const MarketCaption market = marketcaption(c.db.second_slot.market, c.settings.menucolor);
    // The market text starts in the label strip left of the pane, kLabelStrip text units from its
    // left edge, on the caption line just below the pane.
    printer.state().current_x = -kLabelStrip * f.unit();
    printer.state().current_y = f.height() + f.gap();
    printer.state().fore_color = f.pen(market.color);
    printer.print(std::string(market.text));
}

// Printing runs in this order: the frame, the second-stock check, the captions, the five lines, a
// check for any bar with data, the range, then the walk and the trend lines. An early exit
// finishes the frame with finish(false).
void printseconddaily(const Context& c, const PrintJob& job, int position, int shown)
{
    OverlayPrint f(c, job, position, shown, kSecondDailyTitle, indicators::Series::second);
    if (!hassecondstock(c.db)) {
        f.finish(false);
        return;
    }
    printsecondcaptions(c, f);
    const std::array<PrintLine, 5> lines = printlines(c, f);

    const config::RegistryValues& reg = c.registry_values;
    // A fixed scale needs both the general fixed-price setting and the chart 2 switch.
    const bool fixed = reg.FixKabukaScale && reg.FixKabukaChart2 == 1;
    bool anydata = false;
    for (int j = 1; j <= f.shown(); ++j)
        anydata = anydata || f.bar(j).hasdata();
    if (!anydata) {
        f.finish(false);
        return;
    }
    // The range starts from the printed bars and takes in every value of each line that is on. A
    // fixed scale then replaces it wholly with the fixed high and low.
    PriceRange range = f.barrange();
    for (const PrintLine& l : lines)
        for (int j = 1; j <= f.shown() && l.on; ++j)
            range.value(l.at(j));
    if (fixed) {
        range = PriceRange {};
        range.upper(reg.FixKabukaTakane);
        range.lower(reg.FixKabukaYasune);
    }
    f.setrange(range);

    // On a fixed scale, only values inside the fixed low … high count. With a low of 900 and a
    // high of 1100, a value of 1150 drops both segments that touch it. Without a fixed scale,
    // every value passes.
    auto within = [&](Currency v) { return !fixed || (v >= reg.FixKabukaYasune && v <= reg.FixKabukaTakane); };
    const config::Settings::ChartAction& act = c.settings.chartaction;
    const auto& colors = c.settings.chartcommoncolor;
    store::Database& db = c.db;
    const Currency gap = printcandlegap(f.barwidth(), act.chartgappercent);
    platform::Canvas& printer = f.printer();
    const double h = f.height();
    f.walk(
        [&](int j) {
            for (const PrintLine& l : lines)
                if (l.on && within(l.at(j)) && within(l.at(j + 1)))
                    f.segment(j, l.at(j), l.at(j + 1), l.color);
        },
        [&](int j) {
            const store::Bar& b = f.bar(j);
            const double mark = c.chart_window.second_mark_date;
            // A mark date of 0 means no mark. The entry-day line runs dash-dot from the pane's
            // bottom (h) to its top (0), and the style goes back to solid straight after.
            if (act.entryday_check == 1 && mark != 0 && b.date == mark) {
                printer.state().draw_style = DrawStyle::DashDot;
                printer.line(f.centre(j), h, f.centre(j), 0, f.pen(c.settings.chartdisplay.dekidakachart_color));
                printer.state().draw_style = DrawStyle::Solid;
            }
            // On a split day of the second stock, vertical lines go at both edges of bar j, each
            // shifted by the candle gap. With a bar width of 10 and a gap of 1, bar 3 gets lines
            // at x = 21 and x = 31, in the up colour when split_day_flag is 1 and otherwise the
            // down colour.
            if (act.bunkatsu_auto_check == 1 && act.bunkatsu_line_chart == 1 && db.second_split != store::kNoValue
                && b.hasdata() && store::issplitday(db, b.date, db.second_split)) {
                const Color colour = f.pen(db.split_day_flag == 1 ? colors.chartup_color : colors.chartdown_color);
                for (const Currency x : { f.barwidth() * (j - 1) + gap, f.barwidth() * j + gap })
                    printer.line(static_cast<float>(x.to_double()), h, static_cast<float>(x.to_double()), 0, colour);
            }
        },
        [&](int j) { return within(f.bar(j).low) && within(f.bar(j).high); });
    // Trend lines are printed after the walk, so they lie over the candles and lines.
    printsecondtrendlines(c, f);
    f.finish();
}

} // namespace chart

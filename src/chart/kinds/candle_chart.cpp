// The weekly and monthly candle charts of chart 2: value pass, scales, sub-pane, grids, bars, trend lines, labels.
#include "chart/kinds/candle_chart.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "chart/context.h"
#include "chart/conversions.h"
#include "chart/kinds.h"
#include "chart/kinds/kit/axis_labels.h"
#include "chart/kinds/kit/formats.h"
#include "chart/kinds/kit/grid.h"
#include "chart/kinds/kit/print_candle.h"
#include "chart/kinds/kit/segment.h"
#include "chart/kinds/price_overlay.h"
#include "chart/surface.h"
#include "chart/view.h"
#include "indicators/averages.h"
#include "indicators/deviation.h"
#include "indicators/deviation_series.h"
#include "platform/date.h"
#include "store/date_lookups.h"
#include "store/split_list.h"
#include "store/text_helpers.h"

namespace chart {

using platform::Currency;
using platform::DrawMode;
using platform::DrawStyle;
using platform::LineKind;
using Display = config::Settings::ChartDisplay;

namespace {

// The sub-chart setting that puts volume under the candles; any other value puts the margin balances there.
constexpr int kVolumeSubchart = 1;
// Value labels are right-aligned in eight characters.
constexpr int kLabelWidth = 8;
// The quarterly separators come every third month after the first one: a step of 3, or −9 across a year end.
constexpr int kQuarterStep = 3;
// October to January gives 1 − 10 = −9, which counts as the next quarter.
constexpr int kQuarterStepAcrossYear = -9;

// A line's values at the window's slots: the whole-series path, or the member bar by bar with −999 where it
// throws when the path refuses.
template <typename Path, typename Member>
CandleLine line(const CandleWindow& w, bool on, platform::Color color, Path path, Member member)
{
    // `values` gets one entry per slot plus an unused slot 0, and every entry starts as the
    // no-value marker; a line switched off keeps an empty vector.
    CandleLine l;
    l.shown = on;
    l.color = color;
    if (!on)
        return l;
    const int shown = w.shown();
    l.values.assign(static_cast<std::size_t>(shown) + 1, store::kNoValueCurrency);
    // When no slot of the window has a bar, every value stays at the no-value marker.
    int first_slot = 1;
    while (first_slot <= shown && !w.exists(first_slot))
        ++first_slot;
    if (first_slot > shown)
        return l;
    // The span covers slots first_slot … shown, and the path receives the first bar's index and
    // the window position.
    std::span<Currency> part(l.values.data() + first_slot, static_cast<std::size_t>(shown - first_slot + 1));
    try {
        path(w.index(first_slot), w.position(), part);
        return l;
    } catch (const indicators::IndicatorError&) {
    }
    // A throwing path may have written part of the span; this loop overwrites every slot from
    // first_slot on, one bar at a time.
    for (int j = first_slot; j <= shown; ++j) {
        try {
            // The member takes the bar's offset from the series count: 0 for the bar whose index
            // equals the count, and negative for the bars before it.
            l.values[static_cast<std::size_t>(j)] = member(w.index(j) - w.count());
        } catch (const indicators::IndicatorError&) {
            l.values[static_cast<std::size_t>(j)] = store::kNoValueCurrency;
        }
    }
    return l;
}

// One draw of a weekly or monthly candle chart. draw() must run its steps in order: setup measures
// the pane and sets the canvas scale; valuepass fills v_; scales may enlarge the price area; and
// the grids, bars and trend lines then read those measures.
class CandleDraw {
public:
    CandleDraw(const Context& c, ChartSurface& surface, int position, int shown, const CandleChart& chart)
        : c_(c)
        , surface_(surface)
        , canvas_(surface.picture(2))
        , chart_(chart)
        , window_(c.db, position, shown, chart)
        , shown_(window_.shown())
        , unit_(std::max(c.view.pane_unit, 1))
        , colors_(c.settings.chartcommoncolor)
    {
    }

    void draw()
    {
        setup();
        valuepass();
        scales();
        pricegrid();
        subgrid();
        for (int j = 1; j <= shown_; ++j)
            bar(j);
        trendlines();
        finish();
    }

private:
    bool exists(int j) const { return window_.exists(j); }
    const store::Bar& slotbar(int j) const { return window_.bar(j); }
    store::MarginBar margin(int j) const { return window_.margin(j); }

    // The value goes through float before widening to double, which rounds the coordinate to float
    // precision.
    static double x(Currency v) { return static_cast<float>(v.to_double()); }
    Currency left(int j) const { return width_ * (j - 1); }
    Currency centre(int j) const { return left(j) + width_ / 2; }
    // The candles' and the trend lines' one mapping, lifted above the sub-pane.
    double y(Currency price) const { return static_cast<float>(price_y(price, v_.scale, height_) + top_); }
    // This maps the sub-range from its low to its high onto 0 … top_. For example, with low 0,
    // high 1000 and top_ 600, a value of 500 lands at 300. Callers check plottable() first.
    double subpaney(Currency v, const SubRange& r) const
    {
        return static_cast<float>((v.to_double() - r.low.to_double()) * top_ / (r.high - r.low).to_double());
    }
    bool priceplottable() const { return !blank_ && v_.priceplottable(); }
    bool withinfixed(Currency v) const { return v_.withinfixed(v); }

    void print(double at_x, double at_y, const std::string& text)
    {
        canvas_.state().current_x = at_x;
        canvas_.state().current_y = at_y;
        canvas_.print(text);
    }
    // Labels print at −4 units, in the left margin that the canvas scale reserves.
    void label(double at_y, Currency v) { print(-4.0 * unit_, at_y, formatright(v.to_string(), kLabelWidth)); }

    void setup()
    {
        c_.view.chart_kind = chart_.kind;
        const store::StockSlot& cur = c_.db.cur_slot;
        surface_.setcaption("チャート銘柄：" + cur.name + "(" + store::removeblanks(cur.code) + ")");
        surface_.setlabel(6, "");
        surface_.setlabel(12, "");
        pane_width_ = canvas_.width_twips();
        pane_height_ = canvas_.height_twips();
        // The price area takes kCandlePriceShare of the pane height, rounded, and the sub-pane
        // below it gets the rest.
        height_ = std::nearbyint(pane_height_ * kCandlePriceShare);
        top_ = std::nearbyint(pane_height_ - height_);
        // The bar pitch is the pane width over the shown bars; 6000 twips for 50 bars gives 120.
        width_ = Currency::from_double(pane_width_ / shown_);
        gap_ = printcandlegap(width_, c_.settings.chartaction.chartgappercent);
        canvas_.cls();
        // The top-left corner is (−4 units, pane height) and the bottom-right is (width + 1 unit,
        // −1 unit), so y grows upward and the lines at 0 stay inside the picture.
        canvas_.scale(-4.0 * unit_, height_ + top_, pane_width_ + unit_, -unit_);
        surface_.setlabel(7, std::string(chart_.title));
        surface_.setlabel(8, "");
        surface_.setlabel(11, "");
        if (chart_.captions)
            chart_.captions(c_, surface_);
    }

    // The values of the window, and what the screen keeps of them: the legend values at the newest bar.
    void valuepass()
    {
        // All of the window's values are computed before any legend is stored.
        v_ = candlevalues(c_.db, c_.settings, c_.registry_values, window_, chart_);
        for (std::size_t k = 0; k < v_.averages.size(); ++k)
            if (v_.averages[k].shown)
                c_.chart_window.*chart_.averages[k].legend = v_.averages[k].at(shown_);
        if (v_.upper.shown) {
            c_.chart_window.*chart_.envelope_up = v_.upper.at(shown_);
            c_.chart_window.*chart_.envelope_down = v_.lower.at(shown_);
        }
        // blank_ applies only to charts that set blank_without_data; it then clears the three
        // average legends and both envelope legends to the no-value marker.
        blank_ = chart_.blank_without_data && !anydata();
        if (blank_)
            for (platform::Currency WindowState::*legend : { chart_.averages[0].legend, chart_.averages[1].legend,
                     chart_.averages[2].legend, chart_.envelope_up, chart_.envelope_down })
                c_.chart_window.*legend = store::kNoValueCurrency;
        // The margin legends come from the newest slot, and when that slot has no bar they get the
        // no-value marker.
        const store::MarginBar newest = exists(shown_) ? margin(shown_) : store::MarginBar {};
        if (chart_.margin_sell)
            c_.chart_window.*chart_.margin_sell = exists(shown_) ? newest.sell : store::kNoValueCurrency;
        if (chart_.margin_buy)
            c_.chart_window.*chart_.margin_buy = exists(shown_) ? newest.buy : store::kNoValueCurrency;
    }

    bool anydata() const
    {
        for (int j = 1; j <= shown_; ++j)
            if (exists(j) && slotbar(j).hasdata())
                return true;
        return false;
    }

    // The scale and the sub-pane measures that the conversions and the pointer read.
    void scales()
    {
        // The scale is stored in the view because pricetoy, which the trend lines use, reads it
        // from there.
        setpanescale(c_.view, chart_.pane, v_.scale);
        if (chart_.subpane)
            c_.chart_window.margin_pane_shown = v_.margin_shown ? -1 : 0;
        // Without a sub-pane the price area takes the whole pane height and starts at 0.
        if (v_.dropped) {
            height_ = std::nearbyint(pane_height_);
            top_ = 0;
        }
        // These measures are stored for the conversions and the pointer, after any change made by
        // `dropped`.
        c_.view.lower_price_height = static_cast<int>(height_);
        c_.view.lower_price_top = static_cast<int>(top_);
    }

    void pricegrid()
    {
        if (!priceplottable())
            return;
        canvas_.state().draw_style = DrawStyle::Dot;
        // A grid line is drawn at every step, but its label is printed only when it lies inside
        // the price area and keeps clear of the top edge and of the sub-pane boundary, where
        // finish prints the high and low.
        for (Currency g : gridprices(v_.scale, gridstep(v_.scale), GridTop::Below)) {
            const double at = y(g);
            canvas_.line(0, at, pane_width_, at, colors_.chartline_color);
            const double text_y = at + unit_ / 2.0;
            canvas_.state().fore_color = colors_.chartchar_color;
            if (text_y < height_ + top_ - unit_ && text_y > top_ + 1.5 * unit_)
                label(text_y, g);
        }
    }

    void subgrid()
    {
        // The sub-pane shows volume or margin balances according to Chart2SubchartDefault.
        const SubRange& r = v_.volume_mode ? v_.volume : v_.balances;
        if (chart_.subpane && r.plottable()) {
            const PriceScale s { r.high, r.low };
            const GridStep step = v_.volume_mode ? volumegridstep(s) : gridstep(s);
            canvas_.state().fore_color = colors_.chartsubchar_color;
            canvas_.state().draw_style = DrawStyle::Dot;
            for (Currency g : gridprices(s, step, GridTop::Below)) {
                const double at = subpaney(g, r);
                const double text_y = at + unit_ / 2.0;
                // Here a grid value outside the sub-pane, or within 1.5 units of its edges, loses
                // both its label and its line, unlike in the price grid.
                if (!(text_y < top_ - 1.5 * unit_ && text_y > 1.5 * unit_))
                    continue;
                label(text_y, g);
                canvas_.line(0, at, pane_width_, at, colors_.chartsubline_color);
            }
        }
        // The colour and the solid style are restored whether or not a grid was drawn.
        canvas_.state().fore_color = colors_.chartchar_color;
        canvas_.state().draw_style = DrawStyle::Solid;
    }

    void separator(int j)
    {
        // The separator stands at width × j, which is the left edge of slot j + 1, and it needs
        // both neighbouring bars.
        if (!exists(j) || !exists(j + 1))
            return;
        const std::optional<std::string> text
            = separatorlabel(chart_.separator, slotbar(j), slotbar(j + 1), last_labelled_month_);
        if (!text)
            return;
        const double at = x(width_ * j);
        canvas_.state().draw_style = DrawStyle::Dot;
        canvas_.line(at, height_ + top_, at, 0, colors_.chartline_color);
        canvas_.state().draw_style = DrawStyle::Solid;
        // The label is printed only when it is at least 3 units from the right edge and
        // period_labels_.keep accepts it.
        if (pane_width_ - 3.0 * unit_ > at && period_labels_.keep(canvas_, at, *text))
            print(at, 0, *text);
    }

    void segments(int j)
    {
        if (!priceplottable())
            return;
        // Each line joins slot j to slot j + 1. The segment is skipped when segmentdrawn rejects
        // the pair or when either end lies outside a fixed scale.
        for (const CandleLine* l : v_.lines()) {
            const Currency a = l->at(j), b = l->at(j + 1);
            if (!l->shown || !segmentdrawn(a, b) || !withinfixed(a) || !withinfixed(b))
                continue;
            canvas_.line(x(centre(j)), y(a), x(centre(j + 1)), y(b), l->color);
        }
    }

    void splitmark(int j)
    {
        const config::Settings::ChartAction& act = c_.settings.chartaction;
        const store::Bar& b = slotbar(j);
        // A split index of kNoValue means there is no split to mark.
        const int split = c_.db.*chart_.split_index;
        if (act.bunkatsu_auto_check != 1 || act.bunkatsu_line_chart != 1 || split == store::kNoValue || !b.hasdata()
            || !chart_.issplit || !chart_.issplit(c_.db, b.date, split))
            return;
        const platform::Color color
            = chart_.split_flag && c_.db.*chart_.split_flag == 1 ? colors_.chartup_color : colors_.chartdown_color;
        // The mark is two full-height lines, at the left gap edge of slot j and at that of slot j
        // + 1.
        for (const Currency at : { left(j) + gap_, left(j + 1) + gap_ })
            canvas_.line(x(at), pane_height_, x(at), 0, color);
    }

    void candle(int j)
    {
        const store::Bar& b = slotbar(j);
        // A candle is skipped when its low or its high lies outside a fixed scale.
        if (!b.hasdata() || !priceplottable() || !withinfixed(b.low) || !withinfixed(b.high))
            return;
        candlestick(
            canvas_, x(left(j) + gap_), x(left(j + 1) - gap_), x(centre(j)), [this](Currency v) { return y(v); }, b,
            colors_.chartup_color, colors_.chartdown_color);
    }

    // The registration-date line stands at its bar's centre whether the bar has data or not.
    void markline(int j)
    {
        if (!chart_.mark_date || c_.settings.chartaction.entryday_check != 1)
            return;
        const double mark = c_.chart_window.*chart_.mark_date;
        // A stored mark of 0 means there is no registration date.
        if (mark == 0 || slotbar(j).date != mark)
            return;
        const double cx = x(centre(j));
        canvas_.state().draw_style = DrawStyle::DashDot;
        canvas_.line(cx, height_ + top_, cx, 0, c_.settings.chartdisplay.dekidakachart_color);
        canvas_.state().draw_style = DrawStyle::Solid;
    }

    void subpane(int j)
    {
        if (!chart_.subpane)
            return;
        const store::Bar& b = slotbar(j);
        const SubRange& volume = v_.volume;
        const SubRange& balances = v_.balances;
        if (v_.volume_mode) {
            // The volume bar needs data, a range with a non-zero high, and a plottable range; in
            // volume mode the margin lines never draw.
            if (b.hasdata() && volume.high != Currency(0) && volume.plottable())
                canvas_.line(x(left(j) + width_ / kVolumeBarQuarters), subpaney(b.volume, volume),
                    x(left(j) + width_ * 3 / kVolumeBarQuarters), 0, c_.settings.chartdisplay.dekidakachart_color,
                    LineKind::FilledBox);
            return;
        }
        if (!v_.margin_shown || !balances.plottable())
            return;
        const platform::Color sell_color = colors_.chartsinyouurizan_color;
        const platform::Color buy_color = colors_.chartsinyoukaizan_color;
        const store::MarginBar m = margin(j);
        // The sell and buy lines run to the next slot only when that slot has a bar.
        if (j < shown_ && exists(j + 1)) {
            const store::MarginBar next = margin(j + 1);
            canvas_.line(
                x(centre(j)), subpaney(m.sell, balances), x(centre(j + 1)), subpaney(next.sell, balances), sell_color);
            canvas_.line(
                x(centre(j)), subpaney(m.buy, balances), x(centre(j + 1)), subpaney(next.buy, balances), buy_color);
        }
        const double cx = x(centre(j));
        const MarginColumn column = margincolumn(m, sell_color, buy_color);
        // The column draws the span between buy and sell, then a base from 0 up to the smaller of
        // the two.
        canvas_.line(cx, subpaney(m.buy, balances), cx, subpaney(m.sell, balances), column.span_color);
        canvas_.line(cx, 0, cx, subpaney(column.smaller, balances), column.base_color);
    }

    void bar(int j)
    {
        if (blank_)
            return;
        // Separators and segments reach slot j + 1, so they stop before the last slot.
        if (j < shown_) {
            separator(j);
            if (exists(j) && exists(j + 1))
                segments(j);
        }
        if (!exists(j))
            return;
        markline(j);
        splitmark(j);
        candle(j);
        // The date caption is set once, from the first slot with data to the newest slot's date.
        if (!date_caption_set_ && slotbar(j).hasdata()) {
            surface_.setlabel(
                10, platform::formatdateshort(slotbar(j).date) + "-" + platform::formatdateshort(slotbar(shown_).date));
            date_caption_set_ = true;
        }
        subpane(j);
    }

    void trendlines()
    {
        // Trend lines are drawn only when ShowTrendline is on, the chart has trend-line members
        // and the price area is plottable.
        if (!c_.registry_values.ShowTrendline || !chart_.trend_lines || !chart_.trend_line_count || !priceplottable())
            return;
        const DrawMode kept = canvas_.state().draw_mode;
        // The lines are drawn in Xor mode, and the mode in force before is restored at the end.
        canvas_.state().draw_mode = DrawMode::Xor;
        const int w = static_cast<int>(std::nearbyint(pane_width_));
        const int h = static_cast<int>(height_);
        const std::vector<store::TrendLine>& lines = c_.db.*chart_.trend_lines;
        // The lines are indexed from 1, so the count is capped at size − 1; an empty vector gives
        // −1, and then no line is drawn.
        const int count = std::min(c_.db.*chart_.trend_line_count, static_cast<int>(lines.size()) - 1);
        const store::Database& db = c_.db;
        IndexLookup lookup = [&](double date) { return chart_.bar_of_date(db, date); };
        // The window the candles stand in (a position past the series shows its newest bar), not the stored one.
        const PaneSeries window = window_.series();
        for (int n = 1; n <= count; ++n) {
            const store::TrendLine& t = lines[static_cast<std::size_t>(n)];
            // visiblerangema clips each line to the window and the scale, and a line it does not
            // draw is skipped.
            const TrendClip clip = visiblerangema(
                window, v_.scale, t.start_date, t.start_price, t.end_date, t.end_price, shown_, lookup);
            if (!clip.drawn)
                continue;
            const Currency none(store::kNoValue);
            const Currency x1 = visiblerange(window, clip.trend_clip_start_date, w, shown_, store::kNoValue);
            const Currency x2 = visiblerange(window, clip.trend_clip_end_date, w, shown_, store::kNoValue);
            const Currency y1 = pricetoy(c_.view, clip.trend_clip_start_price, chart_.pane, h, store::kNoValue);
            const Currency y2 = pricetoy(c_.view, clip.trend_clip_end_price, chart_.pane, h, store::kNoValue);
            // An end the conversions cannot place (a bar not on screen) draws no line rather than one to −999.
            if (x1 == none || x2 == none || y1 == none || y2 == none)
                continue;
            // The y values are measured within the price area of height `h`, so top_ lifts them
            // above the sub-pane, as y() does for the candles.
            canvas_.line(x(x1), x(y1) + top_, x(x2), x(y2) + top_, colors_.charttrendline_color);
        }
        canvas_.state().draw_mode = kept;
    }

    void finish()
    {
        canvas_.state().fore_color = colors_.chartchar_color;
        if (!blank_) {
            // The high is labelled at the top edge and the low half a unit above the sub-pane
            // boundary; a blank frame gets neither.
            label(top_ + height_, v_.scale.high);
            label(top_ + unit_ / 2.0, v_.scale.low);
        }
        canvas_.state().draw_style = DrawStyle::Solid;
        const SubRange& r = v_.volume_mode ? v_.volume : v_.balances;
        // The sub-pane caption needs a non-zero volume high in volume mode, or margin_shown
        // otherwise.
        const bool captioned = chart_.subpane && (v_.volume_mode ? v_.volume.high != Currency(0) : v_.margin_shown);
        if (captioned) {
            canvas_.state().fore_color = colors_.chartsubchar_color;
            label(top_ - unit_ / 2.0, r.high);
            print(-4.0 * unit_, unit_ / 2.0, v_.volume_mode ? " 出来高" : " 信用残");
            canvas_.state().fore_color = colors_.chartchar_color;
        }
        // The axis lines are the bottom edge and the left edge.
        canvas_.line(0, 0, pane_width_, 0, colors_.chartline_color);
        canvas_.line(0, height_ + top_, 0, 0, colors_.chartline_color);
        surface_.setgridvisible(false);
        surface_.setpicturevisible(2, true);
    }

    const Context& c_;
    ChartSurface& surface_;
    platform::Canvas& canvas_;
    const CandleChart& chart_;
    const CandleWindow window_;
    int shown_;
    int unit_;
    const config::Settings::ChartCommonColor& colors_;

    double pane_width_ = 0;
    double pane_height_ = 0;
    double height_ = 0; // H: the price area
    double top_ = 0; // S: the sub-pane below it
    Currency width_; // the bar pitch
    Currency gap_;

    CandleValues v_;
    int last_labelled_month_ = 0;
    DateAxisLabels period_labels_;
    bool date_caption_set_ = false;
    bool blank_ = false; // an empty frame: no bar of the window has data
};

int weekofday(const store::Database& db, double date) { return store::findweekofday(db, date); }
int monthofday(const store::Database& db, double date) { return store::findmonthofday(db, date); }

} // namespace

// The count is capped at the bar vector's size − 1, the shown bars are at least 1, and the
// position is at most the count.
CandleWindow::CandleWindow(const store::Database& db, int position, int shown, const CandleChart& chart)
    : db_(db)
    , chart_(chart)
    , bars_(indicators::seriesbars(db, chart.series))
    , count_(std::min(indicators::seriescount(db, chart.series), static_cast<int>(bars_.size()) - 1))
    , shown_(std::max(shown, 1))
    , position_(std::min(position, count_))
{
}

store::MarginBar CandleWindow::margin(int j) const
{
    // A chart without a margin member, or a slot beyond the margin vector, gives a default-built
    // bar.
    if (!chart_.margin)
        return {};
    const std::vector<store::MarginBar>& m = db_.chart.*chart_.margin;
    const std::size_t i = static_cast<std::size_t>(index(j));
    return i < m.size() ? m[i] : store::MarginBar {};
}

Currency CandleLine::at(int j) const
{
    // Slot 0, slots past the end and every slot of a line switched off read as the no-value
    // marker.
    if (j < 1 || j >= static_cast<int>(values.size()))
        return store::kNoValueCurrency;
    return values[static_cast<std::size_t>(j)];
}

CandleValues candlevalues(const store::Database& db, const config::Settings& settings,
    const config::RegistryValues& registry, const CandleWindow& window, const CandleChart& chart)
{
    CandleValues v;
    const Display& d = settings.chartdisplay;
    const indicators::Series s = chart.series;
    for (std::size_t k = 0; k < v.averages.size(); ++k) {
        const CandleAverage& a = chart.averages[k];
        // The period is read once per average; both lambdas hold it by reference, which is safe
        // because line() calls them before the loop moves on.
        const int n = d.*a.number;
        v.averages[k] = line(
            window, d.*a.check == 1, d.*a.color,
            [&](int first, int last, std::span<Currency> out) {
                indicators::maseries(db, s, n, first, last, out, store::kNoValue);
            },
            [&](int at) { return indicators::ma(db, s, n, at, store::kNoValue); });
    }
    const bool envelope = d.*chart.envelope_check == 1;
    // The envelope follows the first average's period, and the lower band negates the rate: a rate
    // of 5 gives +5 and −5.
    const int n = d.*chart.averages[0].number;
    for (int sign : { 1, -1 }) {
        const int rate = sign * (d.*chart.envelope_rate);
        (sign > 0 ? v.upper : v.lower) = line(
            window, envelope, d.*chart.envelope_color,
            [&](int first, int last, std::span<Currency> out) {
                indicators::envelopeseries(db, s, n, rate, first, last, out, store::kNoValue);
            },
            [&](int at) { return indicators::envelope(db, s, n, rate, at, store::kNoValue); });
    }

    PriceRange prices;
    for (int j = 1; j <= window.shown(); ++j) {
        if (!window.exists(j))
            continue;
        const store::Bar& b = window.bar(j);
        prices.bar(b);
        for (const CandleLine* l : v.lines())
            if (l->shown)
                prices.value(l->at(j));
        // Only non-negative volumes widen the volume range.
        if (b.volume >= Currency(0)) {
            if (b.volume > v.volume.high)
                v.volume.high = b.volume;
            if (b.volume < v.volume.low)
                v.volume.low = b.volume;
        }
        const store::MarginBar m = window.margin(j);
        // Both the sell and the buy balances feed the one balance range.
        v.balances.add(m.sell);
        v.balances.add(m.buy);
    }

    v.fixed = registry.FixKabukaScale && chart.fixed_scale_chart && registry.*chart.fixed_scale_chart == 1;
    v.fixed_low = registry.FixKabukaYasune;
    v.fixed_high = registry.FixKabukaTakane;
    // A fixed scale throws away the gathered range and keeps only the stored high and low, and
    // only when FixKabukaScale is on and this chart's flag is 1.
    if (v.fixed) {
        prices = PriceRange {};
        prices.upper(v.fixed_high);
        prices.lower(v.fixed_low);
    }
    const PaneRange fitted = prices.fitted();
    v.scale = PriceScale { fitted.max, fitted.min };

    // A window without balances (or without bars) has none to show rather than a range from 99,999,999.
    if (v.balances.low == kSubLowStart)
        v.balances = SubRange { Currency(0), Currency(0) };
    v.balances.widen();
    v.volume.widen();
    // The zero base is applied after widening, so only the high keeps the widening.
    if (settings.chartaction.dekidaka_zero_base_check == 1)
        v.volume.low = Currency(0);

    v.volume_mode = registry.Chart2SubchartDefault == kVolumeSubchart;
    if (!chart.subpane) {
        v.dropped = true;
    } else if (v.volume_mode) {
        // In volume mode the sub-pane is dropped only when the whole volume range is 0 … 0.
        v.dropped = v.volume.high == Currency(0) && v.volume.low == Currency(0);
    } else {
        // The margin pane shows when either end of the widened balance range is non-zero.
        v.margin_shown = v.balances.high != Currency(0) || v.balances.low != Currency(0);
        v.dropped = !v.margin_shown;
    }
    return v;
}

std::optional<std::string> separatorlabel(
    Separator separator, const store::Bar& a, const store::Bar& b, int& last_month)
{
    const platform::YMD from = platform::dateparts(a.date);
    const platform::YMD to = platform::dateparts(b.date);
    // A yearly separator appears only where the year changes, and it is labelled with the later
    // bar's year.
    if (separator == Separator::yearly) {
        if (from.year == to.year)
            return std::nullopt;
        return formatyyyy(b.date);
    }
    // The year counts too: two shown bars a whole year apart still change the month.
    if (from.year == to.year && from.month == to.month)
        return std::nullopt;
    if (separator == Separator::monthly)
        return formatyymm(b.date);
    // For quarterly separators the first change of month is labelled. After that, from a last
    // label in month 1, month 4 (a step of 3) is labelled while month 5 (a step of 4) is not, and
    // the last month is left unchanged.
    const int step = to.month - last_month;
    if (last_month != 0 && step != kQuarterStep && step != kQuarterStepAcrossYear)
        return std::nullopt;
    last_month = to.month;
    return formatyymm(b.date);
}

MarginColumn margincolumn(const store::MarginBar& m, platform::Color sell_color, platform::Color buy_color)
{
    // Buy 300 and sell 200 give 200 as the first member, then the buy colour, then the sell
    // colour; equal balances take the sell-larger branch.
    const bool buy_larger = m.buy > m.sell;
    return { buy_larger ? m.sell : m.buy, buy_larger ? buy_color : sell_color, buy_larger ? sell_color : buy_color };
}

const CandleChart& weeklycandles()
{
    // The table is built once, at the first call, and its member pointers select the weekly
    // settings, legends and registry flag.
    static const CandleChart chart {
        .pane = kWeeklyPane,
        .kind = kind_weekly,
        .title = "【週足チャート】",
        .series = indicators::Series::weekly,
        .margin = &store::StockSeries::weekly_margin,
        .trend_lines = &store::Database::trend_lines,
        .trend_line_count = &store::Database::trend_line_count,
        .bar_of_date = &weekofday,
        .issplit = &store::issplitweek,
        .split_flag = &store::Database::split_week_flag,
        .separator = Separator::quarterly,
        .averages = { {
            { &Display::weekidou1_check, &Display::weekidou1_number, &Display::weekidou1_color,
                &WindowState::weekly_ma1_value },
            { &Display::weekidou2_check, &Display::weekidou2_number, &Display::weekidou2_color,
                &WindowState::weekly_ma2_value },
            { &Display::weekidou3_check, &Display::weekidou3_number, &Display::weekidou3_color,
                &WindowState::weekly_ma3_value },
        } },
        .envelope_check = &Display::weekkairi_check,
        .envelope_rate = &Display::weekkairi_ritu,
        .envelope_color = &Display::weekkairi_color,
        .envelope_up = &WindowState::weekly_envelope_up_value,
        .envelope_down = &WindowState::weekly_envelope_down_value,
        .margin_sell = &WindowState::weekly_margin_sell_value,
        .margin_buy = &WindowState::weekly_margin_buy_value,
        .fixed_scale_chart = &config::RegistryValues::FixKabukaWChart,
    };
    return chart;
}

const CandleChart& monthlycandles()
{
    static const CandleChart chart {
        .pane = kMonthlyPane,
        .kind = kind_monthly,
        .title = "【月足チャート】",
        .series = indicators::Series::monthly,
        .margin = &store::StockSeries::monthly_margin,
        .trend_lines = &store::Database::trend_lines,
        .trend_line_count = &store::Database::trend_line_count,
        .bar_of_date = &monthofday,
        .issplit = &store::issplitmonth,
        .split_flag = &store::Database::split_month_flag,
        .separator = Separator::yearly,
        .averages = { {
            { &Display::monthidou1_check, &Display::monthidou1_number, &Display::monthidou1_color,
                &WindowState::monthly_ma1_value },
            { &Display::monthidou2_check, &Display::monthidou2_number, &Display::monthidou2_color,
                &WindowState::monthly_ma2_value },
            { &Display::monthidou3_check, &Display::monthidou3_number, &Display::monthidou3_color,
                &WindowState::monthly_ma3_value },
        } },
        .envelope_check = &Display::monthkairi_check,
        .envelope_rate = &Display::monthkairi_ritu,
        .envelope_color = &Display::monthkairi_color,
        .envelope_up = &WindowState::monthly_envelope_up_value,
        .envelope_down = &WindowState::monthly_envelope_down_value,
        .margin_sell = &WindowState::monthly_margin_sell_value,
        .margin_buy = &WindowState::monthly_margin_buy_value,
        .fixed_scale_chart = &config::RegistryValues::FixKabukaMChart,
    };
    return chart;
}

void drawcandlechart(const Context& c, ChartSurface& surface, int position, int shown, const CandleChart& chart)
{
    // A temporary CandleDraw holds one draw's state, so nothing carries over between draws.
    CandleDraw(c, surface, position, shown, chart).draw();
}

void drawweeklychart(const Context& c, ChartSurface& surface, int position, int shown)
{
    drawcandlechart(c, surface, position, shown, weeklycandles());
}

void drawmonthlychart(const Context& c, ChartSurface& surface, int position, int shown)
{
    drawcandlechart(c, surface, position, shown, monthlycandles());
}

} // namespace chart

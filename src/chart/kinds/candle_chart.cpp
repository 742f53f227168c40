// The weekly and monthly candle charts of chart 2: value pass, scales, sub-pane, grids, bars, trend lines, labels.
#include "chart/kinds/candle_chart.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "chart/context.h"
#include "chart/conversions.h"
#include "chart/kinds.h"
#include "chart/kinds/kit/formats.h"
#include "chart/kinds/kit/grid.h"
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
// The price area's share of the pane while a sub-pane is shown.
constexpr double kPriceShare = 0.7;
// chartgappercent insets the candle bodies only from 1 to 30 percent.
constexpr int kMostGapPercent = 30;
// Value labels are right-aligned in eight characters.
constexpr int kLabelWidth = 8;
// The volume bars fill the middle half of their slot.
constexpr int kVolumeBarQuarters = 4;
// The quarterly separators come every third month after the first one: a step of 3, or −9 across a year end.
constexpr int kQuarterStep = 3;
constexpr int kQuarterStepAcrossYear = -9;
// Where the low of a sub-pane range starts: above any volume or balance, so a window without one keeps it.
constexpr Currency kSubLowStart { 99999999 };

// A range gathered value by value with strict comparisons: the top starts at 0, the bottom at 99,999,999.
struct SubRange {
    Currency high { 0 };
    Currency low = kSubLowStart;
    void add(Currency v)
    {
        if (v > high)
            high = v;
        if (v < low)
            low = v;
    }
    // Equal ends are moved apart by a tenth each.
    void widen()
    {
        if (high == low) {
            high = high + high / 10;
            low = low - low / 10;
        }
    }
    bool plottable() const { return high > low; }
};

// One average or envelope line of the chart.
struct Line {
    bool shown = false;
    platform::Color color = 0;
    std::vector<Currency> values; // slot 1 … n; element 0 unused; −999 where there is none

    Currency at(int j) const
    {
        if (j < 1 || j >= static_cast<int>(values.size()))
            return store::kNoValueCurrency;
        return values[static_cast<std::size_t>(j)];
    }
};

class CandleDraw {
public:
    CandleDraw(const Context& c, ChartSurface& surface, int position, int shown, const CandleChart& chart)
        : c_(c)
        , surface_(surface)
        , canvas_(surface.picture(2))
        , chart_(chart)
        , bars_(indicators::seriesbars(c.db, chart.series))
        , count_(std::min(indicators::seriescount(c.db, chart.series), static_cast<int>(bars_.size()) - 1))
        , shown_(std::max(shown, 1))
        , position_(std::min(position, count_))
        , unit_(std::max(c.view.pane_unit, 1))
        , colors_(c.settings.chartcommoncolor)
    {
        const config::RegistryValues& reg = c.registry_values;
        fixed_ = reg.FixKabukaScale && chart.fixed_scale_chart && reg.*chart.fixed_scale_chart == 1;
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
    // The series index of slot j, and whether that bar exists: slots before bar 1 stay empty.
    int index(int j) const { return position_ - shown_ + j; }
    bool exists(int j) const { return j >= 1 && j <= shown_ && index(j) >= 1 && index(j) <= position_; }
    const store::Bar& slotbar(int j) const { return bars_[static_cast<std::size_t>(index(j))]; }
    store::MarginBar margin(int j) const
    {
        if (!chart_.margin)
            return {};
        const std::vector<store::MarginBar>& m = c_.db.*chart_.margin;
        const std::size_t i = static_cast<std::size_t>(index(j));
        return i < m.size() ? m[i] : store::MarginBar {};
    }

    static double x(Currency v) { return static_cast<float>(v.to_double()); }
    Currency left(int j) const { return width_ * (j - 1); }
    Currency centre(int j) const { return left(j) + width_ / 2; }
    // The candles' and the trend lines' one mapping, lifted above the sub-pane.
    double y(Currency price) const { return static_cast<float>(price_y(price, scale_, height_) + top_); }
    double subpaney(Currency v, const SubRange& r) const
    {
        return static_cast<float>((v.to_double() - r.low.to_double()) * top_ / (r.high - r.low).to_double());
    }
    bool priceplottable() const { return !blank_ && scale_.high > scale_.low; }
    bool withinfixed(Currency v) const
    {
        const config::RegistryValues& reg = c_.registry_values;
        return !fixed_ || (v >= reg.FixKabukaYasune && v <= reg.FixKabukaTakane);
    }

    void print(double at_x, double at_y, const std::string& text)
    {
        canvas_.state().current_x = at_x;
        canvas_.state().current_y = at_y;
        canvas_.print(text);
    }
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
        height_ = std::nearbyint(pane_height_ * kPriceShare);
        top_ = std::nearbyint(pane_height_ - height_);
        width_ = Currency::from_double(pane_width_ / shown_);
        const int percent = c_.settings.chartaction.chartgappercent;
        if (percent >= 1 && percent <= kMostGapPercent)
            gap_ = width_ * percent / 100;
        canvas_.cls();
        canvas_.scale(-4.0 * unit_, height_ + top_, pane_width_ + unit_, -unit_);
        surface_.setlabel(7, std::string(chart_.title));
        surface_.setlabel(8, "");
        surface_.setlabel(11, "");
        if (chart_.captions)
            chart_.captions(c_, surface_);
    }

    // A line's values at the shown bars: the whole-series path, or the member bar by bar with −999 where it
    // throws when the path refuses.
    template <typename Path, typename Member> Line line(bool on, platform::Color color, Path path, Member member)
    {
        Line l;
        l.shown = on;
        l.color = color;
        if (!on)
            return l;
        l.values.assign(static_cast<std::size_t>(shown_) + 1, store::kNoValueCurrency);
        int first_slot = 1;
        while (first_slot <= shown_ && !exists(first_slot))
            ++first_slot;
        if (first_slot > shown_)
            return l;
        std::span<Currency> part(l.values.data() + first_slot, static_cast<std::size_t>(shown_ - first_slot + 1));
        try {
            path(index(first_slot), position_, part);
            return l;
        } catch (const indicators::IndicatorError&) {
        }
        for (int j = first_slot; j <= shown_; ++j) {
            try {
                l.values[static_cast<std::size_t>(j)] = member(index(j) - count_);
            } catch (const indicators::IndicatorError&) {
                l.values[static_cast<std::size_t>(j)] = store::kNoValueCurrency;
            }
        }
        return l;
    }

    void valuepass()
    {
        const Display& d = c_.settings.chartdisplay;
        const store::Database& db = c_.db;
        const indicators::Series s = chart_.series;
        for (std::size_t k = 0; k < averages_.size(); ++k) {
            const CandleAverage& a = chart_.averages[k];
            const int n = d.*a.number;
            averages_[k] = line(
                d.*a.check == 1, d.*a.color,
                [&](int first, int last, std::span<Currency> out) {
                    indicators::maseries(db, s, n, first, last, out, store::kNoValue);
                },
                [&](int at) { return indicators::ma(db, s, n, at, store::kNoValue); });
            if (averages_[k].shown)
                c_.chart_window.*a.legend = averages_[k].at(shown_);
        }
        const bool envelope = d.*chart_.envelope_check == 1;
        const int n = d.*chart_.averages[0].number;
        for (int sign : { 1, -1 }) {
            const int rate = sign * (d.*chart_.envelope_rate);
            Line& l = sign > 0 ? upper_ : lower_;
            l = line(
                envelope, d.*chart_.envelope_color,
                [&](int first, int last, std::span<Currency> out) {
                    indicators::envelopeseries(db, s, n, rate, first, last, out, store::kNoValue);
                },
                [&](int at) { return indicators::envelope(db, s, n, rate, at, store::kNoValue); });
        }
        if (envelope) {
            c_.chart_window.*chart_.envelope_up = upper_.at(shown_);
            c_.chart_window.*chart_.envelope_down = lower_.at(shown_);
        }

        for (int j = 1; j <= shown_; ++j) {
            if (!exists(j))
                continue;
            const store::Bar& b = slotbar(j);
            prices_.bar(b);
            for (const Line* l : drawnlines())
                if (l->shown)
                    prices_.value(l->at(j));
            if (b.volume >= Currency(0)) {
                if (b.volume > volume_.high)
                    volume_.high = b.volume;
                if (b.volume < volume_.low)
                    volume_.low = b.volume;
            }
            const store::MarginBar m = margin(j);
            balances_.add(m.sell);
            balances_.add(m.buy);
        }
        blank_ = chart_.blank_without_data && !anydata();
        if (blank_)
            for (platform::Currency WindowState::*legend : { chart_.averages[0].legend, chart_.averages[1].legend,
                     chart_.averages[2].legend, chart_.envelope_up, chart_.envelope_down })
                c_.chart_window.*legend = store::kNoValueCurrency;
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

    std::array<const Line*, 5> drawnlines() const
    {
        return { &averages_[0], &averages_[1], &averages_[2], &upper_, &lower_ };
    }

    void scales()
    {
        const config::RegistryValues& reg = c_.registry_values;
        PriceRange range = prices_;
        if (fixed_) {
            range = PriceRange {};
            range.upper(reg.FixKabukaTakane);
            range.lower(reg.FixKabukaYasune);
        }
        const PaneRange fitted = range.fitted();
        scale_ = PriceScale { fitted.max, fitted.min };
        setpanescale(c_.view, chart_.pane, scale_);

        // A window without balances (or without bars) has none to show rather than a range from 99,999,999.
        if (balances_.low == kSubLowStart)
            balances_ = SubRange { Currency(0), Currency(0) };
        balances_.widen();
        volume_.widen();
        if (c_.settings.chartaction.dekidaka_zero_base_check == 1)
            volume_.low = Currency(0);

        volume_mode_ = c_.registry_values.Chart2SubchartDefault == kVolumeSubchart;
        bool dropped;
        if (!chart_.subpane) {
            dropped = true;
        } else if (volume_mode_) {
            dropped = volume_.high == Currency(0) && volume_.low == Currency(0);
            margin_shown_ = false;
        } else {
            margin_shown_ = balances_.high != Currency(0) || balances_.low != Currency(0);
            dropped = !margin_shown_;
        }
        if (chart_.subpane)
            c_.chart_window.margin_pane_shown = margin_shown_ ? -1 : 0;
        if (dropped) {
            height_ = std::nearbyint(pane_height_);
            top_ = 0;
        }
        c_.view.lower_price_height = static_cast<int>(height_);
        c_.view.lower_price_top = static_cast<int>(top_);
    }

    void pricegrid()
    {
        if (!priceplottable())
            return;
        canvas_.state().draw_style = DrawStyle::Dot;
        for (Currency g : gridprices(scale_, gridstep(scale_), GridTop::Below)) {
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
        const SubRange& r = volume_mode_ ? volume_ : balances_;
        if (chart_.subpane && r.plottable()) {
            const PriceScale s { r.high, r.low };
            const GridStep step = volume_mode_ ? volumegridstep(s) : gridstep(s);
            canvas_.state().fore_color = colors_.chartsubchar_color;
            canvas_.state().draw_style = DrawStyle::Dot;
            for (Currency g : gridprices(s, step, GridTop::Below)) {
                const double at = subpaney(g, r);
                const double text_y = at + unit_ / 2.0;
                if (!(text_y < top_ - 1.5 * unit_ && text_y > 1.5 * unit_))
                    continue;
                label(text_y, g);
                canvas_.line(0, at, pane_width_, at, colors_.chartsubline_color);
            }
        }
        canvas_.state().fore_color = colors_.chartchar_color;
        canvas_.state().draw_style = DrawStyle::Solid;
    }

    void separator(int j)
    {
        if (!exists(j) || !exists(j + 1))
            return;
        const platform::YMD a = platform::dateparts(slotbar(j).date);
        const platform::YMD b = platform::dateparts(slotbar(j + 1).date);
        std::string text;
        if (chart_.separator == Separator::monthly) {
            if (a.year == b.year && a.month == b.month)
                return;
            text = formatyymm(slotbar(j + 1).date);
        } else if (chart_.separator == Separator::yearly) {
            if (a.year == b.year)
                return;
            text = formatyyyy(slotbar(j + 1).date);
        } else {
            // The year counts too: two shown bars a whole year apart still change the month.
            if (a.year == b.year && a.month == b.month)
                return;
            const int step = b.month - last_labelled_month_;
            if (last_labelled_month_ != 0 && step != kQuarterStep && step != kQuarterStepAcrossYear)
                return;
            last_labelled_month_ = b.month;
            text = formatyymm(slotbar(j + 1).date);
        }
        const double at = x(width_ * j);
        canvas_.state().draw_style = DrawStyle::Dot;
        canvas_.line(at, height_ + top_, at, 0, colors_.chartline_color);
        canvas_.state().draw_style = DrawStyle::Solid;
        if (pane_width_ - 3.0 * unit_ > at)
            print(at, 0, text);
    }

    void segments(int j)
    {
        if (!priceplottable())
            return;
        for (const Line* l : drawnlines()) {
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
        const int split = c_.db.*chart_.split_index;
        if (act.bunkatsu_auto_check != 1 || act.bunkatsu_line_chart != 1 || split == store::kNoValue || !b.hasdata()
            || !chart_.issplit || !chart_.issplit(c_.db, b.date, split))
            return;
        const platform::Color color
            = chart_.split_flag && c_.db.*chart_.split_flag == 1 ? colors_.chartup_color : colors_.chartdown_color;
        for (const Currency at : { left(j) + gap_, left(j + 1) + gap_ })
            canvas_.line(x(at), pane_height_, x(at), 0, color);
    }

    void candle(int j)
    {
        const store::Bar& b = slotbar(j);
        if (!b.hasdata() || !priceplottable() || !withinfixed(b.low) || !withinfixed(b.high))
            return;
        const bool falling = b.open > b.close;
        const platform::Color color = falling ? colors_.chartdown_color : colors_.chartup_color;
        canvas_.line(x(left(j) + gap_), y(b.open), x(left(j + 1) - gap_), y(b.close), color,
            falling ? LineKind::FilledBox : LineKind::Box);
        // The wicks run from the extremes to the body's nearer end.
        const double cx = x(centre(j));
        canvas_.line(cx, y(b.high), cx, y(falling ? b.open : b.close), color);
        canvas_.line(cx, y(b.low), cx, y(falling ? b.close : b.open), color);
    }

    // The registration-date line stands at its bar's centre whether the bar has data or not.
    void markline(int j)
    {
        if (!chart_.mark_date || c_.settings.chartaction.entryday_check != 1)
            return;
        const double mark = c_.chart_window.*chart_.mark_date;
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
        if (volume_mode_) {
            if (b.hasdata() && volume_.high != Currency(0) && volume_.plottable())
                canvas_.line(x(left(j) + width_ / kVolumeBarQuarters), subpaney(b.volume, volume_),
                    x(left(j) + width_ * 3 / kVolumeBarQuarters), 0, c_.settings.chartdisplay.dekidakachart_color,
                    LineKind::FilledBox);
            return;
        }
        if (!margin_shown_ || !balances_.plottable())
            return;
        const platform::Color sell_color = colors_.chartsinyouurizan_color;
        const platform::Color buy_color = colors_.chartsinyoukaizan_color;
        const store::MarginBar m = margin(j);
        if (j < shown_ && exists(j + 1)) {
            const store::MarginBar next = margin(j + 1);
            canvas_.line(x(centre(j)), subpaney(m.sell, balances_), x(centre(j + 1)), subpaney(next.sell, balances_),
                sell_color);
            canvas_.line(
                x(centre(j)), subpaney(m.buy, balances_), x(centre(j + 1)), subpaney(next.buy, balances_), buy_color);
        }
        // The lower part of the column is the smaller balance in its own colour, the upper part the excess.
        const double cx = x(centre(j));
        const bool buy_larger = m.buy > m.sell;
        canvas_.line(
            cx, subpaney(m.buy, balances_), cx, subpaney(m.sell, balances_), buy_larger ? buy_color : sell_color);
        canvas_.line(cx, 0, cx, subpaney(buy_larger ? m.sell : m.buy, balances_), buy_larger ? sell_color : buy_color);
    }

    void bar(int j)
    {
        if (blank_)
            return;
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
        if (!date_caption_set_ && slotbar(j).hasdata()) {
            surface_.setlabel(
                10, platform::formatdateshort(slotbar(j).date) + "-" + platform::formatdateshort(slotbar(shown_).date));
            date_caption_set_ = true;
        }
        subpane(j);
    }

    void trendlines()
    {
        if (!c_.registry_values.ShowTrendline || !chart_.trend_lines || !chart_.trend_line_count || !priceplottable())
            return;
        const DrawMode kept = canvas_.state().draw_mode;
        canvas_.state().draw_mode = DrawMode::Xor;
        const int w = static_cast<int>(std::nearbyint(pane_width_));
        const int h = static_cast<int>(height_);
        const std::vector<store::TrendLine>& lines = c_.db.*chart_.trend_lines;
        const int count = std::min(c_.db.*chart_.trend_line_count, static_cast<int>(lines.size()) - 1);
        const store::Database& db = c_.db;
        IndexLookup lookup = [&](double date) { return chart_.bar_of_date(db, date); };
        // The window the candles stand in (a position past the series shows its newest bar), not the stored one.
        const PaneSeries window { &bars_, count_, position_ };
        for (int n = 1; n <= count; ++n) {
            const store::TrendLine& t = lines[static_cast<std::size_t>(n)];
            const TrendClip clip
                = cliptrendline(window, scale_, t.start_date, t.start_price, t.end_date, t.end_price, shown_, lookup);
            if (!clip.drawn)
                continue;
            const Currency none(store::kNoValue);
            const Currency x1 = bardatetoxprint(window, clip.trend_clip_start_date, w, shown_, store::kNoValue);
            const Currency x2 = bardatetoxprint(window, clip.trend_clip_end_date, w, shown_, store::kNoValue);
            const Currency y1 = pricetoy(c_.view, clip.trend_clip_start_price, chart_.pane, h, store::kNoValue);
            const Currency y2 = pricetoy(c_.view, clip.trend_clip_end_price, chart_.pane, h, store::kNoValue);
            // An end the conversions cannot place (a bar not on screen) draws no line rather than one to −999.
            if (x1 == none || x2 == none || y1 == none || y2 == none)
                continue;
            canvas_.line(x(x1), x(y1) + top_, x(x2), x(y2) + top_, colors_.charttrendline_color);
        }
        canvas_.state().draw_mode = kept;
    }

    void finish()
    {
        canvas_.state().fore_color = colors_.chartchar_color;
        if (!blank_) {
            label(top_ + height_, scale_.high);
            label(top_ + unit_ / 2.0, scale_.low);
        }
        canvas_.state().draw_style = DrawStyle::Solid;
        const SubRange& r = volume_mode_ ? volume_ : balances_;
        const bool captioned = chart_.subpane && (volume_mode_ ? volume_.high != Currency(0) : margin_shown_);
        if (captioned) {
            canvas_.state().fore_color = colors_.chartsubchar_color;
            label(top_ - unit_ / 2.0, r.high);
            print(-4.0 * unit_, unit_ / 2.0, volume_mode_ ? " 出来高" : " 信用残");
            canvas_.state().fore_color = colors_.chartchar_color;
        }
        canvas_.line(0, 0, pane_width_, 0, colors_.chartline_color);
        canvas_.line(0, height_ + top_, 0, 0, colors_.chartline_color);
        surface_.setgridvisible(false);
        surface_.setpicturevisible(2, true);
    }

    const Context& c_;
    ChartSurface& surface_;
    platform::Canvas& canvas_;
    const CandleChart& chart_;
    const std::vector<store::Bar>& bars_;
    int count_;
    int shown_;
    int position_;
    int unit_;
    const config::Settings::ChartCommonColor& colors_;
    bool fixed_ = false;

    double pane_width_ = 0;
    double pane_height_ = 0;
    double height_ = 0; // H: the price area
    double top_ = 0; // S: the sub-pane below it
    Currency width_; // the bar pitch
    Currency gap_;

    std::array<Line, 3> averages_;
    Line upper_;
    Line lower_;
    PriceRange prices_;
    PriceScale scale_;
    SubRange volume_;
    SubRange balances_;
    bool volume_mode_ = true;
    bool margin_shown_ = false;
    int last_labelled_month_ = 0;
    bool date_caption_set_ = false;
    bool blank_ = false; // an empty frame: no bar of the window has data
};

int weekofday(const store::Database& db, double date) { return store::findweekofday(db, date); }
int monthofday(const store::Database& db, double date) { return store::findmonthofday(db, date); }

} // namespace

const CandleChart& weeklycandles()
{
    static const CandleChart chart {
        .pane = kWeeklyPane,
        .kind = kind_weekly,
        .title = "【週足チャート】",
        .series = indicators::Series::weekly,
        .margin = &store::Database::weekly_margin,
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
        .margin = &store::Database::monthly_margin,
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

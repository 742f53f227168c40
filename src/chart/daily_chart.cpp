// Chart 1: the frame of a drawing, the price scale and grid, the slot walk, trend lines, captions and readout.
#include "chart/daily_chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "chart/conversions.h"
#include "chart/kinds.h"
#include "chart/kinds/kit/axis_labels.h"
#include "chart/kinds/kit/price_bands.h"
#include "chart/kinds/kit/print_candle.h"
#include "chart/kinds/kit/segment.h"
#include "chart/kinds/kit/stock_captions.h"
#include "chart/layout.h"
#include "chart/pointer/bar_readout.h"
#include "chart/pointer/chart_pointer.h"
#include "chart/slots.h"
#include "indicators/series_lines.h"
#include "platform/date.h"
#include "platform/text.h"
#include "store/text_helpers.h"

namespace chart {

using platform::Color;
using platform::Currency;
using platform::DrawMode;
using platform::DrawStyle;
using platform::LineKind;

namespace {

// The running low starts here, above any price, so that a bar without a low above 0 never sets it.
const Currency kLowStart = kPriceBandLowStart;
// The scale of a chart without any shown price, and the room given to a range that would be empty.
const Currency kDefaultRange = Currency(100);

// One shown slot: its bar (when the slot lies inside the series) and the values drawn there.
struct Slot {
    // False for slots left of bar 1 or beyond the stored bars; such a slot keeps a default bar and
    // no line values.
    bool exists = false; // a bar of daily_bars stands in this slot
    store::Bar bar;
    std::array<Currency, 3> ma { store::kNoValueCurrency, store::kNoValueCurrency, store::kNoValueCurrency };
    Currency envelope_up = store::kNoValueCurrency;
    Currency envelope_down = store::kNoValueCurrency;
    // 0 means no signal; walk draws 1 in the up colour and any other nonzero value in the down
    // colour.
    int signal = 0;
    bool hasdata() const { return exists && bar.hasdata(); }
};

// The price pane's lines as the display settings switch them on.
indicators::PriceLineSettings pricelinesettings(const config::Settings::ChartDisplay& disp)
{
    // The envelope's period is taken from dayidou1_number, the first moving average's period, and
    // daykairi_ritu is its percentage.
    return { { disp.dayidou1_check == 1, disp.dayidou2_check == 1, disp.dayidou3_check == 1 },
        { disp.dayidou1_number, disp.dayidou2_number, disp.dayidou3_number }, disp.daykairi_check == 1,
        disp.dayidou1_number, disp.daykairi_ritu };
}

// The shown slots [1 … shown] ending at daily_pos, with their lines' values, and the range that their prices
// and lines span (high from 0, low from kLowStart). The legend values of the newest bar go to the window.
struct ShownSlots {
    std::vector<Slot> slots;
    PriceBandRange range;
};

ShownSlots fillslots(const DailyChartInput& in, WindowState& window, int shown)
{
    const store::Database& db = in.db;
    const auto& disp = in.settings.chartdisplay;
    const int position = db.daily_pos;
    const std::array<int, 3> checks { disp.dayidou1_check, disp.dayidou2_check, disp.dayidou3_check };
    std::array<Currency*, 3> legend { &window.daily_ma1_value, &window.daily_ma2_value, &window.daily_ma3_value };
    // A line switched off, or without a value at the newest shown bar, shows no number rather than the value of
    // an earlier drawing or stock.
    for (Currency* v : legend)
        *v = store::kNoValueCurrency;
    window.daily_envelope_up_value = store::kNoValueCurrency;
    window.daily_envelope_down_value = store::kNoValueCurrency;
    ShownSlots f;
    // One entry more than shown, so slot s sits at index s and index 0 stays unused.
    f.slots.assign(static_cast<std::size_t>(shown) + 1, Slot {});
    // Every switched-on line's value widens the range, so no line runs off the scale.
    auto take = [&](Currency v) { f.range.addline(v); };
    // Only the bars that a slot shows: those of the series that the store holds.
    const int last_bar = std::min({ position, db.chart.daily_count, static_cast<int>(db.chart.daily_bars.size()) - 1 });
    const indicators::PriceLines lines
        = indicators::dailypricelines(db, pricelinesettings(disp), std::max(1, position - shown + 1), last_bar);
    // Newest first; a slot outside the series is skipped and stays marked as not existing.
    for (int s = shown; s >= 1; --s) {
        int i = position - shown + s;
        Slot& sl = f.slots[static_cast<std::size_t>(s)];
        if (i < 1 || i > db.chart.daily_count || i >= static_cast<int>(db.chart.daily_bars.size()))
            continue;
        sl.exists = true;
        sl.bar = db.chart.daily_bars[static_cast<std::size_t>(i)];
        for (std::size_t n = 0; n < 3; ++n) {
            if (checks[n] != 1)
                continue;
            sl.ma[n] = lines.at(lines.ma[n], i);
            // Only the newest shown bar feeds the legend, so the legend shows the values at
            // daily_pos.
            if (i == position)
                *legend[n] = sl.ma[n];
        }
        if (disp.daykairi_check == 1) {
            sl.envelope_up = lines.at(lines.envelope_up, i);
            sl.envelope_down = lines.at(lines.envelope_down, i);
            if (i == position) {
                window.daily_envelope_up_value = sl.envelope_up;
                window.daily_envelope_down_value = sl.envelope_down;
            }
        }
        // Only existing slots' bars and the lines that are switched on reach the range.
        f.range.addbar(sl.bar);
        for (std::size_t n = 0; n < 3; ++n)
            if (checks[n] == 1)
                take(sl.ma[n]);
        if (disp.daykairi_check == 1) {
            take(sl.envelope_up);
            take(sl.envelope_down);
        }
    }
    return f;
}

// The extra view's volume bands over the range that fillslots found.
void drawvolumebands(const DailyChartInput& in, const ShownSlots& f, ChartSurface& surface, bool flip);

// The draw mode that the trend lines set, put back however their step ends.
class DrawModeGuard {
public:
    // Captures the mode at construction; the destructor restores it even when an overflow ends the
    // trend-line step early. Copying is deleted so that the restore runs once.
    explicit DrawModeGuard(platform::Canvas& canvas)
        : canvas_(canvas)
        , mode_(canvas.state().draw_mode)
    {
    }
    ~DrawModeGuard() { canvas_.state().draw_mode = mode_; }
    DrawModeGuard(const DrawModeGuard&) = delete;
    DrawModeGuard& operator=(const DrawModeGuard&) = delete;

private:
    platform::Canvas& canvas_;
    DrawMode mode_;
};

class DailyDraw {
public:
    // shown is taken as at least 1, which keeps the divisions by shown in setup finite, and the
    // position is read once from daily_pos.
    DailyDraw(const DailyChartInput& in, View& view, WindowState& window, ChartSurface& surface, int shown, bool flip)
        : in_(in)
        , act_(in.settings.chartaction)
        , disp_(in.settings.chartdisplay)
        , col_(in.settings.chartcommoncolor)
        , menu_(in.settings.menucolor)
        , reg_(in.registry)
        , view_(view)
        , window_(window)
        , surface_(surface)
        , canvas_(surface.picture(1))
        , flip_(flip)
        , shown_(shown < 1 ? 1 : shown)
        , position_(in.db.daily_pos)
        , u_(view.pane_unit)
    {
    }

    // The order matters: fill finds the range, store_scale then stores it in the view, and
    // pricetoy in trendlines reads it from there. The grid is drawn before the bars, and the frame
    // and readout come last.
    void run()
    {
        setup();
        fill();
        store_scale();
        grid();
        for (int s = 1; s <= shown_; ++s)
            walk(s);
        trendlines();
        endlabels();
        frame();
        readout();
    }

private:
    // Prices are placed in single precision, as the drawing surface takes them.
    double y(Currency price) const
    {
        double v = price_y(price, scale_.scale, pane_height_);
        // Flipping mirrors the unflipped y about the pane's height, so the floor goes to the top.
        return static_cast<float>(flip_ ? pane_height_ - v : v);
    }
    static double x(Currency v) { return static_cast<float>(v.to_double()); }
    // With slots 25 wide and a gap of 3, slot 3 spans 50 to 75, its centre lies at 62.5 and its
    // body runs from 53 to 72.
    Currency slot_left(int s) const { return bar_width_ * (s - 1); }
    Currency slot_centre(int s) const { return slot_left(s) + bar_width_ / 2; }
    Currency body_left(int s) const { return slot_left(s) + bar_gap_; }
    Currency body_right(int s) const { return bar_width_ * s - bar_gap_; }
    const Slot& slot(int s) const { return shown_slots_.slots[static_cast<std::size_t>(s)]; }
    Slot& slot(int s) { return shown_slots_.slots[static_cast<std::size_t>(s)]; }

    void setup()
    {
        // Empty slots keep slot() valid until fill replaces them.
        shown_slots_.slots.assign(static_cast<std::size_t>(shown_) + 1, Slot {});
        pane_width_ = canvas_.width_twips();
        pane_height_ = canvas_.height_twips();
        // The width is computed in single precision before it becomes a Currency.
        bar_width_ = Currency::from_double(static_cast<float>(pane_width_) / static_cast<float>(shown_));
        bar_gap_ = printcandlegap(bar_width_, act_.chartgappercent);
        canvas_.cls();
        // Captions are set before the canvas scale changes.
        captions();
        // The coordinate range reaches four units left of x = 0, where grid and endlabels print
        // the price labels at −4u, and one unit beyond the other edges.
        canvas_.scale(-4.0 * u_, pane_height_, pane_width_ + u_, -u_);
    }

    void captions()
    {
        const store::StockSlot& cur = in_.db.cur_slot;
        std::string code = store::removeblanks(cur.code);
        std::string caption = "チャート銘柄：" + cur.name + "(" + code + ")";
        int kind = in_.chart_kind;
        // Only the two-stock kinds name the second stock; its shown code depends on the blind
        // mode.
        if (twostockkind(kind))
            caption += "－" + in_.db.second_slot.name + "("
                + secondstockcode(reg_.SearchMeigaraCode2Default, in_.db.second_slot.code, window_.blind_mode) + ")";
        surface_.setcaption(caption);

        const ListState& list = window_.list;
        // A personal_mode of −1 takes precedence over comp_mode.
        surface_.setlabel(0,
            list.personal_mode == -1  ? "選択銘柄リスト"
                : list.comp_mode != 0 ? "比較表示リスト"
                                      : "連続表示リスト");
        const MarketCaption market = marketcaption(cur.market, menu_);
        surface_.setlabel(1, std::string(market.text));
        surface_.setlabelcolor(1, market.color);
        surface_.setlabel(2, "【日足チャート】");
        surface_.setlabel(3, cur.name + "（" + code + "）");
        surface_.setlabelcolor(3, kindcolor(in_.db, cur.index, menu_));
        // Label 4 is cleared here; label 5, the date span, is set in walk.
        surface_.setlabel(4, "");
    }

    // Per shown bar, newest first: the lines' values, the legend at the newest bar, the signal, and the range.
    void fill()
    {
        // fillslots also resets and refills the window's legend values.
        shown_slots_ = fillslots(in_, window_, shown_);
        for (int s = 1; s <= shown_; ++s) {
            Slot& sl = slot(s);
            // Signals are looked up only for existing slots and only when a signal callback is
            // given.
            if (sl.exists && in_.marks.signalkind)
                sl.signal = in_.marks.signalkind(sl.bar.date);
        }
    }

    void store_scale()
    {
        scale_ = dailyscale(shown_slots_.range.high, shown_slots_.range.low, in_.settings, reg_);
        // Storing the scale in the view lets pricetoy and ytoprice read this drawing's scale for
        // chart 1.
        setpanescale(view_, kDailyPane, scale_.scale);
    }

    void grid()
    {
        GridStep g = gridstep(scale_.scale);
        canvas_.state().draw_style = DrawStyle::Dot;
        // Grid lines run from the first grid price up to just below the ceiling.
        for (Currency p = g.first_grid_price; p < scale_.scale.high; p += g.grid_step) {
            double yy = y(p);
            canvas_.line(0, yy, pane_width_, yy, col_.chartline_color);
            canvas_.state().current_x = -4.0 * u_;
            canvas_.state().current_y = static_cast<float>(yy + u_ / 2.0);
            float at = static_cast<float>(yy + u_ / 2.0);
            // A label is printed only between 1.5 units and one unit below the height, which keeps
            // it clear of the end labels that endlabels prints at the height and at u/2.
            if (1.5 * u_ < at && at < pane_height_ - u_)
                canvas_.print(formatright(p.to_string(), 8));
        }
        canvas_.state().draw_style = DrawStyle::Solid;
    }

    // Both band limits are inclusive.
    bool inband(Currency v) const { return reg_.FixKabukaYasune <= v && v <= reg_.FixKabukaTakane; }

    void walk(int s)
    {
        const Slot& sl = slot(s);
        // Lines join slot s to slot s + 1, so the newest slot starts none and draws no month
        // boundary.
        if (s < shown_) {
            monthboundary(s);
            const Slot& next = slot(s + 1);
            const std::array<int, 3> checks { disp_.dayidou1_check, disp_.dayidou2_check, disp_.dayidou3_check };
            const std::array<Color, 3> colors { disp_.dayidou1_color, disp_.dayidou2_color, disp_.dayidou3_color };
            for (std::size_t n = 0; n < 3; ++n)
                if (checks[n] == 1)
                    segment(s, sl.ma[n], next.ma[n], colors[n]);
            if (disp_.daykairi_check == 1) {
                segment(s, sl.envelope_up, next.envelope_up, disp_.daykairi_color);
                segment(s, sl.envelope_down, next.envelope_down, disp_.daykairi_color);
            }
        }
        // A mark_date of 0 means no entry day is marked.
        if (sl.exists && act_.entryday_check == 1 && window_.mark_date != 0 && sl.bar.date == window_.mark_date) {
            double cx = x(slot_centre(s));
            canvas_.state().draw_style = DrawStyle::DashDot;
            canvas_.line(cx, pane_height_, cx, 0, col_.chartmoveline_color);
            canvas_.state().draw_style = DrawStyle::Solid;
        }
        splitmarker(s);
        candle(s);
        // The first slot with data, walking from the oldest, fixes the caption as the span from
        // its date to the newest slot's date; this is set only once per drawing.
        if (sl.hasdata() && !date_caption_set_) {
            const Slot& newest = slot(shown_);
            surface_.setlabel(
                5, platform::formatdateshort(sl.bar.date) + "-" + platform::formatdateshort(newest.bar.date));
            date_caption_set_ = true;
        }
        if (sl.exists && window_.signal_marks_shown == 1 && sl.signal != 0) {
            Color c = sl.signal == 1 ? col_.chartup_color : col_.chartdown_color;
            canvas_.state().draw_style = DrawStyle::Dot;
            marker_pair(s, c);
            canvas_.state().draw_style = DrawStyle::Solid;
        }
    }

    // A month starts at the left edge of slot s + 1 when it falls in another month than slot s, also when the
    // two shown bars are whole years apart.
    void monthboundary(int s)
    {
        const Slot& a = slot(s);
        const Slot& b = slot(s + 1);
        if (!a.exists || !b.exists)
            return;
        if (platform::samemonth(a.bar.date, b.bar.date))
            return;
        // bar_width × s is the right edge of slot s, where slot s + 1 begins.
        double xx = x(bar_width_ * s);
        canvas_.state().draw_style = DrawStyle::Dot;
        canvas_.line(xx, pane_height_, xx, 0, col_.chartline_color);
        canvas_.state().draw_style = DrawStyle::Solid;
        canvas_.state().current_x = xx;
        canvas_.state().current_y = 0;
        // The label names the later bar's month.
        const std::string text = formatyymm(b.bar.date);
        // The label is skipped within three units of the right edge, and whenever
        // month_labels_.keep does not accept it.
        if (xx < pane_width_ - 3.0 * u_ && month_labels_.keep(canvas_, xx, text))
            canvas_.print(text);
    }

    void segment(int s, Currency a, Currency b, Color color)
    {
        if (!segmentdrawn(a, b))
            return;
        // With the fixed scale on, a segment is drawn only when both of its ends lie within the
        // band; it is not clipped.
        if (scale_.fixed_scale_on && !(inband(a) && inband(b)))
            return;
        canvas_.line(x(slot_centre(s)), y(a), x(slot_centre(s + 1)), y(b), color);
    }

    // Two full-height lines one slot apart: along the left edge of this slot's body and the next one's.
    void marker_pair(int s, Color color)
    {
        double x1 = x(body_left(s));
        // The left edge of the next slot's body.
        double x2 = x(bar_width_ * s + bar_gap_);
        canvas_.line(x1, pane_height_, x1, 0, color);
        canvas_.line(x2, pane_height_, x2, 0, color);
    }

    void splitmarker(int s)
    {
        const Slot& sl = slot(s);
        // A split marker needs automatic splitting and its line switched on, a bar with data and a
        // split callback; the callback's up flag chooses the colour.
        if (act_.bunkatsu_auto_check != 1 || act_.bunkatsu_line_chart != 1 || !sl.hasdata() || !in_.marks.splitday)
            return;
        bool up = false;
        if (!in_.marks.splitday(sl.bar.date, up))
            return;
        marker_pair(s, up ? col_.chartup_color : col_.chartdown_color);
    }

    void candle(int s)
    {
        const Slot& sl = slot(s);
        if (!sl.hasdata())
            return;
        const store::Bar& b = sl.bar;
        // With the fixed scale on, a candle reaching outside the band is left out whole.
        if (scale_.fixed_scale_on && (b.low < reg_.FixKabukaYasune || b.high > reg_.FixKabukaTakane))
            return;
        candlestick(
            canvas_, x(body_left(s)), x(body_right(s)), x(slot_centre(s)), [this](Currency v) { return y(v); }, b,
            col_.chartup_color, col_.chartdown_color);
    }

    void trendlines()
    {
        if (!reg_.ShowTrendline)
            return;
        DrawModeGuard guard(canvas_);
        // Xor mode, which the guard undoes when the step ends.
        canvas_.state().draw_mode = DrawMode::Xor;
        // The conversions take whole-number pane sizes.
        const int w = nearest(pane_width_);
        const int h = nearest(pane_height_);
        const Currency height = Currency::from_double(pane_height_);
        IndexLookup lookup = in_.marks.dayindex;
        const std::vector<store::TrendLine>& lines = in_.db.trend_lines;
        // Lines count from 1, within both the stored count and the vector.
        for (int n = 1; n <= in_.db.trend_line_count && n < static_cast<int>(lines.size()); ++n) {
            const store::TrendLine& t = lines[static_cast<std::size_t>(n)];
            TrendClip clip = cliptrendline(
                in_.db, scale_.scale, t.start_date, t.start_price, t.end_date, t.end_price, kDailyPane, shown_, lookup);
            if (!clip.drawn)
                continue;
            // bardatetox uses the pane's stored position, which is this drawing's position_, so
            // the ends land on the slots drawn here.
            Currency x1 = bardatetox(in_.db, clip.trend_clip_start_date, kDailyPane, w, shown_, store::kNoValue);
            // pricetoy uses the scale stored in store_scale and knows nothing of the flip, which
            // is applied next as the height minus y.
            Currency y1 = pricetoy(view_, clip.trend_clip_start_price, kDailyPane, h, store::kNoValue);
            Currency x2 = bardatetox(in_.db, clip.trend_clip_end_date, kDailyPane, w, shown_, store::kNoValue);
            Currency y2 = pricetoy(view_, clip.trend_clip_end_price, kDailyPane, h, store::kNoValue);
            if (flip_) {
                y1 = height - y1;
                y2 = height - y2;
            }
            // x() only converts to single precision, so it serves for the y values too.
            canvas_.line(x(x1), x(y1), x(x2), x(y2), col_.charttrendline_color);
        }
    }

    void endlabels()
    {
        // Flipped, the floor's price is printed at the top.
        Currency top = flip_ ? scale_.scale.low : scale_.scale.high;
        Currency bottom = flip_ ? scale_.scale.high : scale_.scale.low;
        canvas_.state().current_x = -4.0 * u_;
        canvas_.state().current_y = pane_height_;
        canvas_.print(formatright(top.to_string(), 8));
        canvas_.state().current_x = -4.0 * u_;
        canvas_.state().current_y = u_ / 2.0;
        canvas_.print(formatright(bottom.to_string(), 8));
    }

    void frame()
    {
        canvas_.state().draw_style = DrawStyle::Solid;
        canvas_.line(0, 0, pane_width_, 0, col_.chartline_color);
        canvas_.line(0, pane_height_, 0, 0, col_.chartline_color);
        const Slot& newest = slot(shown_);
        // Only the extra view adds a line at the newest close and the volume bands; the line is in
        // the down colour when the open is above the close.
        if (window_.chart1_extra_view != kExtraViewOn)
            return;
        if (newest.exists) {
            Color c = newest.bar.open > newest.bar.close ? col_.chartdown_color : col_.chartup_color;
            double yy = y(newest.bar.close);
            canvas_.line(0, yy, pane_width_, yy, c);
        }
        drawvolumebands(in_, shown_slots_, surface_, flip_);
    }

    void readout()
    {
        const Slot& newest = slot(shown_);
        std::optional<std::array<std::string, 9>> panels;
        if (newest.exists)
            panels = dailybarpanels(in_.db, position_);
        // With no newest bar, or no panels for it, the readout shows the headings with blank
        // values.
        if (!panels) {
            const std::string blanks(21, ' ');
            panels = std::array<std::string, 9> { blanks, blanks, "日付 ", "始値 ", "高値 ", "安値 ", "終値 ",
                "前日比 ", "出来高 " };
        }
        showpanels(surface_, *panels);
    }

    const DailyChartInput& in_;
    const config::Settings::ChartAction& act_;
    const config::Settings::ChartDisplay& disp_;
    const config::Settings::ChartCommonColor& col_;
    const config::Settings::MenuColor& menu_;
    const config::RegistryValues& reg_;
    View& view_;
    WindowState& window_;
    ChartSurface& surface_;
    platform::Canvas& canvas_;
    const bool flip_;
    const int shown_;
    const int position_;
    const int u_;
    double pane_width_ = 0;
    double pane_height_ = 0;
    Currency bar_width_;
    Currency bar_gap_;
    ShownSlots shown_slots_; // slots [1 … shown] and the range they span
    DailyScale scale_;
    DateAxisLabels month_labels_;
    bool date_caption_set_ = false;
};

void draw(const DailyChartInput& in, View& view, WindowState& window, ChartSurface& surface, int shown, bool flip)
{
    // A gesture's lines go with the picture; its pen and panels come back before anything is drawn.
    endgesture(window, surface, 1);
    DailyDraw d(in, view, window, surface, shown, flip);
    // Both error kinds end the drawing quietly; whatever was drawn before stays on the canvas.
    try {
        d.run();
    } catch (const std::overflow_error&) {
        // Prices beyond the fixed-point range end the drawing; what was drawn stays, as with any failed draw.
    } catch (const std::domain_error&) {
    }
}

} // namespace

void drawdailypriceband(const DailyChartInput& in, WindowState& window, ChartSurface& surface, int shown, bool flip)
{
    // Rebuilds the slots, which also refreshes the window's legend values, and draws only the
    // bands.
    drawvolumebands(in, fillslots(in, window, shown < 1 ? 1 : shown), surface, flip);
}

namespace {

void drawvolumebands(const DailyChartInput& in, const ShownSlots& f, ChartSurface& surface, bool flip)
{
    // Picture 3 is shown and cleared even when there are no bands to draw.
    surface.setpicturevisible(3, true);
    platform::Canvas& canvas = surface.picture(3);
    canvas.cls();
    // Only existing slots' bars are passed on, without empty placeholders.
    std::vector<store::Bar> bars;
    for (const Slot& sl : f.slots)
        if (sl.exists)
            bars.push_back(sl.bar);
    const PriceBands bands = pricebands(f.range, bars, in.settings.chartaction.daymargin);
    if (!bands.drawn)
        return;
    const double width = canvas.width_twips();
    const double height = canvas.height_twips();
    // The flip turns the vertical axis over, matching chart 1's orientation.
    if (flip)
        canvas.scale(0, 0, width, height);
    else
        canvas.scale(0, height, width, 0);
    const int thickness = bandthickness(height);
    for (int band = 1; band <= kPriceBands; ++band) {
        // A band without volume would be a box of no width: nothing to draw.
        if (bands.volume[static_cast<std::size_t>(band)] == Currency(0))
            continue;
        const BandBox box = bandbox(bands, band, width, height, thickness);
        canvas.line(box.x1, box.y1, box.x2, box.y2, in.settings.chartdisplay.dekidakachart_color, LineKind::FilledBox);
    }
}

} // namespace

DailyScale dailyscale(Currency visible_high, Currency visible_low, const config::Settings& settings,
    const config::RegistryValues& registry)
{
    const config::RegistryValues& s = registry;
    const int daymargin = settings.chartaction.daymargin;
    DailyScale d;
    // The fixed scale needs both the switch and the chart setting.
    d.fixed_scale_on = s.FixKabukaScale && s.FixKabukaChart == 1;
    Currency high = visible_high, low = visible_low;
    if (d.fixed_scale_on) {
        high = s.FixKabukaTakane;
        low = s.FixKabukaYasune;
    } else if (low == kLowStart) {
        // No shown price: the floor stays at 0 instead of above the ceiling.
        low = Currency(0);
        if (high <= low)
            high = kDefaultRange;
    }
    // A flat range is widened by a tenth each way: 500 and 500 become 550 and 450.
    if (high == low) {
        high = high + high / 10;
        low = low - low / 10;
    }
    // With daymargin 5, a high of 550 becomes 577.5 and a low of 450 becomes 427.5.
    high = high + high * daymargin / 100;
    low = low - low * daymargin / 100;
    // A margin can push the floor below zero; it is held at 0.
    if (low < Currency(0))
        low = Currency(0);
    // Both ends at 0, as when the only prices are zero, would leave no range, so the ceiling
    // becomes 100.
    if (high == low)
        high = low + kDefaultRange;
    d.scale = PriceScale { high, low };
    return d;
}

void drawdailychart(const DailyChartInput& in, View& view, WindowState& window, ChartSurface& surface, int shown)
{
    // The screen drawing follows the view's flip setting.
    draw(in, view, window, surface, shown, view.chart_flip);
}

void drawdailychartnormal(const DailyChartInput& in, View& view, WindowState& window, ChartSurface& surface, int shown)
{
    // Always right side up, whatever the view's setting.
    draw(in, view, window, surface, shown, false);
}

void drawdailychartflip(const DailyChartInput& in, View& view, WindowState& window, ChartSurface& surface, int shown)
{
    // Always upside down, whatever the view's setting.
    draw(in, view, window, surface, shown, true);
}

} // namespace chart

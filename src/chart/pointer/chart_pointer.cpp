// Chart 1's pointer gestures (date cursor, bar readout, Fibonacci lines, trend lines, stepping and paging) and
// chart 2's plain press.
#include "chart/pointer/chart_pointer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "chart/context.h"
#include "chart/conversions.h"
#include "chart/layout.h"
#include "chart/navigation.h"
#include "chart/pointer/bar_readout.h"
#include "chart/pointer/press_record.h"
#include "chart/pointer/trend_drag.h"
#include "chart/toolbar.h"
#include "chart/trend_commands.h"
#include "platform/date.h"

namespace chart {

namespace {

using platform::Currency;
using platform::DrawMode;
using platform::DrawStyle;
using store::kNoValueCurrency;

constexpr int kChart1 = 1;
constexpr double kFiboRatio = 1.618;
// The panel that chart 1's readout leaves empty, hidden while it runs.
constexpr int kUnusedReadoutPanel = 10;

bool hasstock(const Context& c)
{
    return !c.db.cur_slot.code.empty() && c.db.daily_pos != 0 && c.db.chart.daily_count >= 1;
}

// Chart 1 as this event finds it: its canvas, its size in its own units (which the renderer draws the bars and
// the price scale across) and its slots.
struct Pane1 {
    platform::Canvas& canvas;
    double width;
    double height;
    SlotGeometry slots;
};

Pane1 pane1(const Context& c)
{
    platform::Canvas& canvas = c.chart_window.surface().picture(kChart1);
    double w = canvas.width_twips();
    double h = canvas.height_twips();
    int shown = fittedbars(c.settings.chartaction.veawday, c.db.chart.daily_count, kDailyPane);
    return { canvas, w, h, slotgeometry(w, shown, c.db.daily_pos) };
}

bool bardata(const store::Database& db, int b)
{
    return b >= 1 && b <= db.chart.daily_count && b < static_cast<int>(db.chart.daily_bars.size())
        && db.chart.daily_bars[static_cast<std::size_t>(b)].hasdata();
}

// The slot under x and its bar, when that bar lies in the series and has data.
struct Hit {
    int slot;
    int bar;
};
std::optional<Hit> hit(const Context& c, const Pane1& p, double x)
{
    if (!p.slots.valid())
        return std::nullopt;
    int s = p.slots.slotat(x);
    int b = p.slots.barof(s);
    if (!bardata(c.db, b))
        return std::nullopt;
    return Hit { s, b };
}

double bardate(const Context& c, int b) { return c.db.chart.daily_bars[static_cast<std::size_t>(b)].date; }

class Pen {
public:
    Pen(const Context& c, const Pane1& p)
        : p_(p)
        , move_color_(c.settings.chartcommoncolor.chartmoveline_color)
    {
    }
    // A group of slot or level lines is drawn dash-dot, and the pen is solid again after it.
    template <class F> void dashdot(F&& draw)
    {
        p_.canvas.state().draw_style = DrawStyle::DashDot;
        draw();
        p_.canvas.state().draw_style = DrawStyle::Solid;
    }
    void slotline(int slot) { line(p_.slots.centre(slot)); }
    void line(double x) { p_.canvas.line(x, p_.height, x, 0, move_color_); }
    void level(Currency y)
    {
        double v = static_cast<float>(y.to_double());
        p_.canvas.line(0, v, p_.width, v, move_color_);
    }

private:
    const Pane1& p_;
    platform::Color move_color_;
};

// The press takes chart 1 for its gesture and switches it to the exclusive-or pen.
void takechart1(PointerState& ps, ChartSurface& surface)
{
    ps.press.pane = kChart1;
    takexorpen(ps, surface, kChart1);
}

// Puts back what the press changed (lines it recorded, draw mode, panels) and clears the modes.
void finish(PointerState& ps, ChartSurface& surface)
{
    undopress(ps, surface, 0);
    surface.picture(kChart1).state().draw_style = DrawStyle::Solid;
    ps.clearmodes();
}

// y on chart 1 of a price within the scale, upside down when chart 1 is; nothing outside the scale.
std::optional<Currency> pricey(const Context& c, const Pane1& p, Currency price)
{
    std::optional<PriceScale> scale = panescale(c.view, kDailyPane);
    if (!scale || scale->high == scale->low || price < scale->low || price > scale->high)
        return std::nullopt;
    Currency y = pricetoy(c.view, price, kDailyPane, nearest(p.height), store::kNoValue);
    if (c.view.chart_flip)
        y = Currency::from_double(p.height) - y;
    return y;
}

// The price at y, or nothing outside the scale (or on a scale without range or height).
std::optional<Currency> priceat(const Context& c, const Pane1& p, double y)
{
    Currency price = ytoprice(c.view, y, kDailyPane, nearest(p.height), store::kNoValue);
    if (price == kNoValueCurrency)
        return std::nullopt;
    return price;
}

// The Fibonacci time lines right of `slot`: the 8th, 13th, 21st … bar counting the slot's as the first, as far
// as they lie on the pane; entries 1 … 4 never hold a line.
void fibotimeslots(PointerState& ps, int slot, int shown)
{
    for (int i = 1; i <= kFiboLines; ++i) {
        auto n = static_cast<std::size_t>(i);
        int t = slot + ps.fibo_numbers[n] - 1;
        ps.fibo_time_slots[n] = i < 5 || t > shown ? store::kNoValue : t;
    }
}

// The price levels of a pointer price P: P × 1.618^i within the scale, each at its y on the pane.
void fibopricelevels(const Context& c, const Pane1& p, PointerState& ps, std::optional<Currency> price)
{
    std::optional<PriceScale> scale = panescale(c.view, kDailyPane);
    for (int i = 1; i <= kFiboLines; ++i) {
        Currency& y = ps.fibo_price_ys[static_cast<std::size_t>(i)];
        y = kNoValueCurrency;
        if (!price || !scale)
            continue;
        double level = price->to_double() * std::pow(kFiboRatio, i);
        if (!(level <= scale->high.to_double()) || level < scale->low.to_double())
            continue;
        if (std::optional<Currency> at = pricey(c, p, Currency::from_double(level)))
            y = *at;
    }
}

void drawfibotime(Pen& pen, const PointerState& ps, int slot)
{
    pen.slotline(slot);
    for (int i = 1; i <= kFiboLines; ++i)
        if (int s = ps.fibo_time_slots[static_cast<std::size_t>(i)]; s != store::kNoValue)
            pen.slotline(s);
}

// Erases the time lines now on the pane (at cursor_slot and fibo_time_drawn) and records the new ones as drawn.
void erasefibotime(Pen& pen, PointerState& ps)
{
    pen.slotline(ps.cursor_slot);
    for (int i = 1; i <= kFiboLines; ++i) {
        auto n = static_cast<std::size_t>(i);
        if (ps.fibo_time_drawn[n] != store::kNoValue)
            pen.slotline(ps.fibo_time_drawn[n]);
        ps.fibo_time_drawn[n] = ps.fibo_time_slots[n];
    }
}

void drawfiboprice(Pen& pen, const PointerState& ps, std::optional<Currency> pointer_y)
{
    if (pointer_y)
        pen.level(*pointer_y);
    for (int i = 1; i <= kFiboLines; ++i)
        if (Currency y = ps.fibo_price_ys[static_cast<std::size_t>(i)]; y != kNoValueCurrency)
            pen.level(y);
}

void erasefiboprice(Pen& pen, PointerState& ps)
{
    if (ps.fibo_price_y_drawn)
        pen.level(ps.fibo_price_y);
    for (int i = 1; i <= kFiboLines; ++i) {
        auto n = static_cast<std::size_t>(i);
        if (ps.fibo_price_drawn[n] != kNoValueCurrency)
            pen.level(ps.fibo_price_drawn[n]);
        ps.fibo_price_drawn[n] = ps.fibo_price_ys[n];
    }
}

// The point of the trend line under (x, y): a shown bar with data and a price within the scale.
std::optional<TrendPoint> trendpoint(const Context& c, const Pane1& p, double x, double y)
{
    double d = xtobardate(c.db, x, kDailyPane, nearest(p.width), p.slots.shown, store::kNoValue);
    if (d == store::kNoValue)
        return std::nullopt;
    std::optional<Currency> at = priceat(c, p, y);
    if (!at)
        return std::nullopt;
    return TrendPoint { d, *at };
}

void page(const Context& c, int button, bool step)
{
    ChartSurface& surface = c.chart_window.surface();
    surface.setbusy(true);
    if (button == kLeftButton)
        step ? chartstepback(c) : chartpageback(c);
    else if (button == kRightButton)
        step ? chartstepforward(c) : chartpageforward(c);
    surface.setbusy(false);
}

void datecursorpress(const Context& c, const Pane1& p, double x)
{
    std::optional<Hit> h = hit(c, p, x);
    if (!h)
        return;
    PointerState& ps = c.chart_window.pointer;
    ChartSurface& surface = c.chart_window.surface();
    surface.setlabel(4, platform::formatdateshort(bardate(c, h->bar)));
    takechart1(ps, surface);
    movelinestart(ps, surface, kChart1, p.slots.centre(h->slot), c.settings.chartcommoncolor.chartmoveline_color);
    ps.cursor_slot = h->slot;
    ps.date_cursor_mode = true;
}

void readoutpress(const Context& c, const Pane1& p, double x)
{
    std::optional<Hit> h = hit(c, p, x);
    if (!h)
        return;
    ChartSurface& surface = c.chart_window.surface();
    PointerState& ps = c.chart_window.pointer;
    if (auto panels = dailybarpanels(c.db, h->bar))
        showpanels(surface, *panels);
    ps.press.pane = kChart1;
    setgesturepanel(ps, surface, kUnusedReadoutPanel, false);
    ps.cursor_slot = h->slot;
    ps.readout_mode = true;
}

void fibotimepress(const Context& c, const Pane1& p, double x)
{
    if (!p.slots.valid())
        return;
    PointerState& ps = c.chart_window.pointer;
    int slot = p.slots.slotat(x);
    int b = p.slots.barof(slot);
    fibotimeslots(ps, slot, p.slots.shown);
    ps.fibo_time_drawn = ps.fibo_time_slots;
    if (!bardata(c.db, b))
        return;
    c.chart_window.surface().setlabel(4, platform::formatdateshort(bardate(c, b)));
    takechart1(ps, c.chart_window.surface());
    Pen pen(c, p);
    pen.dashdot([&] { drawfibotime(pen, ps, slot); });
    ps.fibo_time_mode = true;
    ps.cursor_slot = slot;
}

void fibopricepress(const Context& c, const Pane1& p, double x, double y)
{
    // A pointer outside the price scale (below its floor, or on a scale without range) starts nothing.
    std::optional<Currency> price = priceat(c, p, y);
    if (!price)
        return;
    PointerState& ps = c.chart_window.pointer;
    fibopricelevels(c, p, ps, price);
    ps.fibo_price_drawn = ps.fibo_price_ys;
    if (!hit(c, p, x))
        return;
    const Currency pointer_y = Currency::from_double(y);
    takechart1(ps, c.chart_window.surface());
    Pen pen(c, p);
    pen.dashdot([&] { drawfiboprice(pen, ps, pointer_y); });
    ps.fibo_price_y = pointer_y;
    ps.fibo_price_y_drawn = true;
    ps.fibo_price_mode = true;
}

void trendpress(const Context& c, const Pane1& p, double x, double y)
{
    if (!p.slots.valid())
        return;
    const std::optional<TrendPoint> at = trendpoint(c, p, x, y);
    if (!at)
        return;
    PointerState& ps = c.chart_window.pointer;
    starttrenddrag(ps, *at, x, y);
    p.canvas.state().draw_style = DrawStyle::Solid;
    takechart1(ps, c.chart_window.surface());
    ps.trend_drag_mode = true;
}

// The date cursor's release: the new newest shown bar, if any.
std::optional<int> cursortarget(const Context& c, const Pane1& p, int button, double x)
{
    if (!p.slots.valid())
        return std::nullopt;
    int slot = p.slots.slotat(x);
    int b = p.slots.barof(slot);
    if (!bardata(c.db, b))
        return std::nullopt;
    if (button == kLeftButton)
        return b < p.slots.shown ? std::nullopt : std::optional<int>(b);
    if (button == kRightButton)
        return std::min(slot - 1 + c.db.daily_pos, c.db.chart.daily_count);
    return std::nullopt;
}

} // namespace

void stopautodisplay(WindowState& window)
{
    window.auto_display_running = false;
    window.held_paging_button = 0;
}

void picture1_mousedown(const Context& c, int button, int shift, double x, double y)
{
    WindowState& w = c.chart_window;
    w.move_base = 1;
    if (w.auto_display_running) {
        stopautodisplay(w);
        return;
    }
    if (w.held_paging_button != 0) {
        if (w.held_paging_button == kSyncLeftButton || w.held_paging_button == kSyncRightButton)
            w.sync_scroll = false;
        w.held_paging_button = 0;
        return;
    }
    if (!hasstock(c) || w.pointer.anymode())
        return;
    const Pane1 p = pane1(c);
    const bool left_or_right = button == kLeftButton || button == kRightButton;
    switch (shift) {
    case kShiftMask:
        if (left_or_right)
            datecursorpress(c, p, x);
        return;
    case kCtrlMask:
        page(c, button, true);
        return;
    case kAltMask:
        if (left_or_right)
            readoutpress(c, p, x);
        return;
    case kShiftCtrl:
        if (button == kLeftButton)
            fibotimepress(c, p, x);
        else if (button == kRightButton)
            fibopricepress(c, p, x, y);
        return;
    case kCtrlAlt:
        if (button == kLeftButton)
            trendpress(c, p, x, y);
        else if (button == kRightButton)
            removenewesttrendline(c);
        return;
    default: // no key, Shift+Alt, all three
        page(c, button, false);
        return;
    }
}

void picture1_mousemove(const Context& c, double x, double y)
{
    PointerState& ps = c.chart_window.pointer;
    if (ps.press.pane != kChart1 || !ps.anymode() || !hasstock(c))
        return;
    const Pane1 p = pane1(c);
    Pen pen(c, p);
    ChartSurface& surface = c.chart_window.surface();
    if (ps.date_cursor_mode) {
        std::optional<Hit> h = hit(c, p, x);
        if (!h)
            return;
        surface.setlabel(4, platform::formatdateshort(bardate(c, h->bar)));
        movelinestep(ps, surface, kChart1, 0, p.slots.centre(h->slot));
        ps.cursor_slot = h->slot;
    } else if (ps.readout_mode) {
        std::optional<Hit> h = hit(c, p, x);
        if (!h)
            return;
        if (auto panels = dailybarpanels(c.db, h->bar))
            showpanels(surface, *panels);
        ps.cursor_slot = h->slot;
    } else if (ps.fibo_time_mode) {
        std::optional<Hit> h = hit(c, p, x);
        if (!h)
            return;
        fibotimeslots(ps, h->slot, p.slots.shown);
        surface.setlabel(4, platform::formatdateshort(bardate(c, h->bar)));
        pen.dashdot([&] {
            drawfibotime(pen, ps, h->slot);
            erasefibotime(pen, ps);
        });
        ps.cursor_slot = h->slot;
    } else if (ps.fibo_price_mode) {
        std::optional<Currency> price = priceat(c, p, y);
        fibopricelevels(c, p, ps, price);
        const Currency pointer_y = Currency::from_double(y);
        pen.dashdot([&] {
            drawfiboprice(pen, ps, price ? std::optional<Currency>(pointer_y) : std::nullopt);
            erasefiboprice(pen, ps);
        });
        ps.fibo_price_y = pointer_y;
        ps.fibo_price_y_drawn = price.has_value();
    } else if (ps.trend_drag_mode) {
        steptrenddrag(ps, p.canvas, c.settings.chartcommoncolor.charttrendline_color, trendpoint(c, p, x, y), x, y);
    }
}

void picture1_mouseup(const Context& c, int button, double x)
{
    PointerState& ps = c.chart_window.pointer;
    if (ps.press.pane != kChart1 || !ps.anymode())
        return;
    ChartSurface& surface = c.chart_window.surface();
    const Pane1 p = pane1(c);
    Pen pen(c, p);
    if (ps.date_cursor_mode) {
        surface.setlabel(4, "");
        finish(ps, surface);
        if (std::optional<int> n = cursortarget(c, p, button, x))
            jumpdaily(c, *n);
    } else if (ps.readout_mode) {
        if (auto panels = newestbarpanels(c.db))
            showpanels(surface, *panels);
        finish(ps, surface);
    } else if (ps.fibo_time_mode) {
        surface.setlabel(4, "");
        pen.dashdot([&] { erasefibotime(pen, ps); });
        finish(ps, surface);
    } else if (ps.fibo_price_mode) {
        surface.setlabel(4, "");
        pen.dashdot([&] { erasefiboprice(pen, ps); });
        finish(ps, surface);
    } else if (ps.trend_drag_mode) {
        std::optional<store::TrendLine> line
            = draggedtrendline(c.db, c.view, ps, kDailyPane, nearest(p.width), nearest(p.height), p.slots.shown);
        finish(ps, surface);
        if (line)
            addtrendline(c, *line);
        // The redraw also takes the rubber band away, whether or not a line was stored.
        if (hasstock(c))
            chartredraw(c);
    } else {
        finish(ps, surface);
    }
}

void chart2plainpress(const Context& c, int button)
{
    WindowState& w = c.chart_window;
    w.move_base = 0;
    if (w.auto_display_running) {
        stopautodisplay(w);
        return;
    }
    if (!hasstock(c))
        return;
    page(c, button, false);
}

void endgesture(WindowState& window, ChartSurface& surface, int pane)
{
    PointerState& ps = window.pointer;
    if (!ps.holding() || !ps.press.holds(pane))
        return;
    undopress(ps, surface, pane);
    surface.picture(pane).state().draw_style = DrawStyle::Solid;
    ps.clearmodes();
}

} // namespace chart

// Chart 2's press, move and release dispatch, the extended handlers, the slot mapping and the arrow keys.
#include "chart/pointer/chart2_pointer.h"

#include "chart/context.h"
#include "chart/pointer/chart_pointer.h"
#include "chart/pointer/press_record.h"
#include "chart/surface.h"
#include "config/key_table.h"

namespace chart {

namespace {

constexpr int kChart2 = 2;

// Chart 2's gesture as a move or a release sees it: the modes count only when chart 2's press set them.
GestureState chart2gesture(const PointerState& ps)
{
    GestureState g;
    g.lookahead = ps.lookahead;
    if (ps.press.pane != kChart2)
        return g;
    g.readout = ps.readout_mode;
    g.trend_drag = ps.trend_drag_mode;
    g.bar_readout = ps.press.bar_readout;
    return g;
}

void move(const Context& c, const PointerEvent& e, Chart2Move action)
{
    if (action == Chart2Move::nothing)
        return;
    if (Chart2MoveAction run = chart2action(c, action))
        run(c, e, action);
}

PressKeys presskeys(const Context& c, int button, int shift)
{
    return { shift, button, c.view.chart_kind, c.registry_values.Chart2SubchartDefault,
        c.db.daily_pos == c.db.chart.daily_count };
}

// Runs the action of row `r` (none: no row took the press); false when the press is chart 2's plain press after
// all: no row, or a row whose action the program does not have yet. A row's idle button does nothing at all.
bool pressrow(const Context& c, const PressRow* r, const PointerEvent& e)
{
    if (!r)
        return false;
    if (r->idle_button != 0 && e.button == r->idle_button)
        return true;
    const Chart2PressAction run = chart2action(c, r->action);
    if (!run)
        return false;
    PointerState& ps = c.chart_window.pointer;
    ps.press.pane = kChart2;
    run(c, e, r->action);
    // A press that began nothing leaves nothing behind.
    if (!ps.holding()) {
        undopress(ps, c.chart_window.surface(), 0);
        ps.press = PressRecord {};
    }
    return true;
}

// Every release: the record undone, the row's own rest, then the common end, once.
void release(const Context& c, const PointerEvent& e, Chart2Release action)
{
    PointerState& ps = c.chart_window.pointer;
    if (ps.press.pane != kChart2 && ps.anymode())
        return;
    undopress(ps, c.chart_window.surface(), 0);
    if (action != Chart2Release::nothing)
        if (Chart2ReleaseAction run = chart2action(c, action))
            run(c, e, action);
    ps.clearmodes();
}

} // namespace

Chart2PressAction chart2action(const Context& c, Chart2Press a)
{
    const Chart2PressAction own = c.chart_window.pointer_actions[a];
    return own ? own : chart2pointeractions()[a];
}

Chart2MoveAction chart2action(const Context& c, Chart2Move a)
{
    const Chart2MoveAction own = c.chart_window.pointer_actions[a];
    return own ? own : chart2pointeractions()[a];
}

Chart2ReleaseAction chart2action(const Context& c, Chart2Release a)
{
    const Chart2ReleaseAction own = c.chart_window.pointer_actions[a];
    return own ? own : chart2pointeractions()[a];
}

void picture2_mousedown(const Context& c, int button, int shift, double x, double y)
{
    WindowState& w = c.chart_window;
    if (w.pointer.holding())
        return;
    if (extendedkind(c.view.chart_kind)) {
        chart2mousedownext(c, button, shift, x, y);
        return;
    }
    w.move_base = 0;
    const int row = chart2pressrow(presskeys(c, button, shift));
    if (!pressrow(
            c, row == 0 ? nullptr : &kChart2PressChain[static_cast<std::size_t>(row - 1)], { button, shift, x, y }))
        chart2plainpress(c, button);
}

void picture2_mousemove(const Context& c, int button, int shift, double x, double y)
{
    if (extendedkind(c.view.chart_kind)) {
        chart2mousemoveext(c, button, shift, x, y);
        return;
    }
    const MoveKeys keys { button, c.view.chart_kind, c.registry_values.Chart2SubchartDefault,
        chart2gesture(c.chart_window.pointer) };
    move(c, { button, shift, x, y }, chart2moveaction(keys));
}

void picture2_mouseup(const Context& c, int button, int shift, double x, double y)
{
    if (extendedkind(c.view.chart_kind)) {
        chart2mouseupext(c, button, shift, x, y);
        return;
    }
    const ReleaseKeys keys { c.view.chart_kind, chart2gesture(c.chart_window.pointer) };
    release(c, { button, shift, x, y }, chart2releaseaction(keys));
}

void chart2mousedownext(const Context& c, int button, int shift, double x, double y)
{
    c.chart_window.move_base = 0;
    const int row = chart2pressextrow(presskeys(c, button, shift));
    const PressRow* r = row == 0 ? nullptr : &kChart2PressExtChain[static_cast<std::size_t>(row - 1)];
    if (!pressrow(c, r, { button, shift, x, y }))
        chart2plainpress(c, button);
}

void chart2mousemoveext(const Context& c, int button, int shift, double x, double y)
{
    const MoveKeys keys { button, c.view.chart_kind, c.registry_values.Chart2SubchartDefault,
        chart2gesture(c.chart_window.pointer) };
    move(c, { button, shift, x, y }, chart2moveextaction(keys));
}

void chart2mouseupext(const Context& c, int button, int shift, double x, double y)
{
    const ReleaseKeys keys { c.view.chart_kind, chart2gesture(c.chart_window.pointer) };
    release(c, { button, shift, x, y }, chart2releaseextaction(keys));
}

SlotGeometry chart2slots(const Context& c, int count, int position, int pane)
{
    const double width = c.chart_window.surface().picture(kChart2).width_twips();
    return slotgeometry(width, fittedbars(c.settings.chartaction.veawday, count, pane), position);
}

void picture2_keydown(const Context& c, int keycode, int shift, const std::function<void(int)>& syncwindows)
{
    if (keycode != config::kVkLeft && keycode != config::kVkRight)
        return;
    if (shift == kShiftMask) {
        if (syncwindows)
            syncwindows(keycode);
        return;
    }
    picture2_mousedown(c, keycode == config::kVkLeft ? kLeftButton : kRightButton, 0, 0, 0);
}

} // namespace chart

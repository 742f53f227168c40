// The mouse on the chart window's panes: chart 1's press, moves and release, chart 2's plain press, and the end of
// a gesture whose pane is drawn afresh.
#pragma once

#include "chart/pointer/buttons.h"
#include "chart/pointer/chart2_pointer.h"

namespace chart {

class ChartSurface;
struct Context;
struct WindowState;

// A press on chart 1 at (x, y) in the pane's units. While the automatic display runs it only stops it, and
// while continuous paging holds a toolbar button it only lets the button up. Otherwise, by the shift state
// and button: a plain press (or Shift+Alt, or all three keys) pages back (left) or forward (right); Ctrl
// steps one bar; Alt shows the bar under the pointer in the status panels; Shift shows a date cursor; Shift+Ctrl
// draws Fibonacci time lines (left) or price levels (right); Ctrl+Alt starts a trend line (left) or removes
// the newest (right). The bars per screen are fittedbars of veawday, which is never changed; a press over no
// bar of the series, or over a bar without data, starts nothing. A press while a gesture runs is ignored.
void picture1_mousedown(const Context& c, int button, int shift, double x, double y);
// A move on chart 1 carries the gesture that chart 1's press started; nothing while none runs.
void picture1_mousemove(const Context& c, double x, double y);
// The release ends chart 1's gesture, whichever button comes up: it removes what the gesture drew, puts back the
// pane's draw mode and the panels, and then moves the charts to the date cursor's bar (left: as the newest
// shown bar, right: as the oldest) or stores the trend line.
void picture1_mouseup(const Context& c, int button, double x);

// Chart 2's plain press, which every press that takes no action of its own makes: with chart 2 leading
// (move_base 0), it stops the automatic display while that runs, and otherwise pages chart 2's own series back
// (left) or forward (right) under the hourglass; any other button only shows the hourglass.
void chart2plainpress(const Context& c, int button);

// Ends the gesture that holds `pane` (1 or 2: pressed there, or drawing or holding the pen there) before the pane
// is drawn afresh: the lines it recorded on the other pane are erased, each pane's draw mode and the panels come
// back, and the lines on `pane` go with the redraw; nothing when no gesture holds that pane. Chart 2's
// look-ahead ends so too, when chart 2 is drawn afresh (a release that never came).
void endgesture(WindowState& window, ChartSurface& surface, int pane);

// Lets go of what automatic display and continuous paging hold.
void stopautodisplay(WindowState& window);

} // namespace chart

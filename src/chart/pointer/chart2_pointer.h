// Chart 2's pointer frame: the press, move and release dispatch of the lower pane through its chains, the
// extended handlers of the kinds from 810, the mechanics its readouts share, and its arrow keys.
#pragma once

#include <functional>
#include <optional>

#include "chart/pointer/bar_readout.h"
#include "chart/pointer/chart2_chains.h"

namespace chart {

struct Context;

// A press on chart 2 (buttons 1 left, 2 right, 4 middle; shift the sum of 1 Shift, 2 Ctrl, 4 Alt; x and y in the
// pane's units). A press while a gesture holds either pane (a second button, an arrow key during a drag, the
// look-ahead) is ignored. The kinds from 810 go whole to chart2mousedownext. Otherwise chart 2 leads the paging
// (move_base 0) and the first row of the press chain that takes the press runs its action; a row whose action
// the program does not have yet, and a press that no row takes, make chart 2's plain press: the automatic
// display stops while it runs, else chart 2's series pages. The equivolume chart's middle button does nothing.
// veawday is never changed: each action fits the bars of the series it reads (fittedbars).
void picture2_mousedown(const Context& c, int button, int shift, double x, double y);
// A move over chart 2 with the buttons held: the first row of the move chain that takes it runs its action;
// only a gesture that a press on chart 2 began counts. The kinds from 810 go whole to chart2mousemoveext.
void picture2_mousemove(const Context& c, int button, int shift, double x, double y);
// A release over chart 2, whatever button comes up: the press record is undone (its lines erased, the panes'
// pens and the panels put back), the release chain's row then does the rest, and the common end clears the
// five modes and the look-ahead, once. The kinds from 810 go whole to chart2mouseupext, which runs its own
// common end. A release during chart 1's gesture leaves it to chart 1's release.
void picture2_mouseup(const Context& c, int button, int shift, double x, double y);

// The extended kinds (810 on): the press walks its own chain (kChart2PressExtChain) as above, the move and the
// release theirs; a press that no row takes, or whose row's action has not landed, is chart 2's plain press, and
// an Alt readout leaves the automatic display running.
void chart2mousedownext(const Context& c, int button, int shift, double x, double y);
void chart2mousemoveext(const Context& c, int button, int shift, double x, double y);
void chart2mouseupext(const Context& c, int button, int shift, double x, double y);

// The action of a row in this chart window: its own entry when set (a test's), else the program's; none for an
// action that has not landed.
Chart2PressAction chart2action(const Context& c, Chart2Press a);
Chart2MoveAction chart2action(const Context& c, Chart2Move a);
Chart2ReleaseAction chart2action(const Context& c, Chart2Release a);

// The slots of chart 2 for a series of `count` bars whose newest shown bar is `position`, with the bars per
// screen fitted to that series as the pane code's renderer fits them (fittedbars); chart 2's width divides them.
SlotGeometry chart2slots(const Context& c, int count, int position, int pane);

// The arrow keys on chart 2 (virtual-key codes; shift 1 Shift, 2 Ctrl, 4 Alt): Shift alone with ← or → hands the
// key to `syncwindows` (the linked chart windows); any other shift state makes the plain click of chart 2, the
// left button for ←, the right for →, with shift 0 (so Alt gives no readout); other keys do nothing. A failure
// is not caught here: it goes to the event trap, and nothing is clicked a second time.
void picture2_keydown(const Context& c, int keycode, int shift, const std::function<void(int)>& syncwindows);

} // namespace chart

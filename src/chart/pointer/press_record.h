// The press record's mechanics: the exclusive-or pen a gesture takes, its move lines (start, step, erase), the
// panels it hides or shows, and the undo of all of it that every release and every redraw of a held pane runs.
#pragma once

#include "chart/pointer/pointer_state.h"
#include "platform/canvas.h"

namespace chart {

class ChartSurface;

// Switches pane p (1 or 2) to the exclusive-or pen, keeping the mode it had (in saved_drawmode or
// saved_drawmode2 too); a pane whose pen the gesture already holds keeps the mode it kept first.
void takexorpen(PointerState& ps, ChartSurface& surface, int p);

// The move line: a vertical dash-dot line at x (pane units) over the pane's height, drawn with the exclusive-or
// pen in `color`, the pen solid again afterwards. The start takes the pane's pen and records the line as the
// pane's next one; the step of line `n` draws it at x first and then once more where it stood, which erases it
// there (so a step within the same x leaves it standing), and records x. A step of a line not recorded draws
// nothing.
void movelinestart(PointerState& ps, ChartSurface& surface, int p, double x, platform::Color color);
void movelinestep(PointerState& ps, ChartSurface& surface, int p, std::size_t n, double x);

// Hides (false) or shows (true) status panel n (1 … 10) for the gesture; its end puts the panel back.
void setgesturepanel(PointerState& ps, ChartSurface& surface, int n, bool visible);

// Undoes what the press record holds: every recorded line erased (except on pane `redrawn`, 1 or 2, whose
// lines go with its redraw; 0 for none), each pane's pen put back and the panels shown or hidden as they were.
// The record keeps only the pane pressed; a second undo does nothing.
void undopress(PointerState& ps, ChartSurface& surface, int redrawn);

} // namespace chart

// Presses on chart 2's title (Label7): the legend, the composite step and the price-band pane a press shows while
// the button is held, and what its release puts back.
#pragma once

#include <optional>
#include <string>

#include "chart/chart2_legend.h"
#include "chart/tooltip.h"

namespace chart {

class ChartSurface;
struct Context;

// What the window does after the press: pop up the チャート２ menu (Menu), show `legend` unless it is empty
// (Legend), or nothing more.
struct Label7Press {
    Label7Action action = Label7Action::None;
    Tooltip legend;
};

// The press (buttons 1 left, 2 right; shift 1 Shift, 2 Ctrl, 4 Alt, compared whole). Every press first clears
// the release's flags. A composite step makes the next defined composite chart of the period current (drawn on
// release); Shift+Ctrl on the intraday chart draws all its kept days at once.
Label7Press Label7_MouseDown(const Context& c, ChartSurface& surface, int button, int shift);

// A composite menu item (by control and Index) and its new caption text, the key name not yet appended.
struct CompositeRename {
    std::string control;
    int index = 0;
    std::string text;
};

// The release of any button: the price-band pane (Picture4) hidden and, after a press that showed it, given back
// the laid-out height its press recorded; the one-day intraday chart back after the
// several-day one, and after a composite step both charts drawn again and the item of the composite chart shown
// named after it (returned for the window to rename, keeping its key name).
std::optional<CompositeRename> Label7_MouseUp(const Context& c, ChartSurface& surface);

} // namespace chart

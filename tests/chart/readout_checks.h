// What the readout tests read of the stand-in chart window: a status panel's text and visibility, the move lines
// that stand on a pane; the texts of the value fields are panel_texts.h's.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>

#include "chart/fake_surface.h"
#include "chart/panel_texts.h"

namespace testing_support {

// The x of every exclusive-or line on the canvas drawn an odd number of times: the lines that stand.
inline std::set<double> standinglines(const RecordingCanvas& canvas)
{
    std::map<double, int> times;
    for (const DrawCall& d : canvas.calls())
        if (d.op == DrawCall::Op::Line && d.mode == platform::DrawMode::Xor)
            ++times[d.x1];
    std::set<double> xs;
    for (const auto& [x, k] : times)
        if (k % 2)
            xs.insert(x);
    return xs;
}

// Panel n's text ("(unwritten)" when nothing was written), and its visibility (nothing when never set).
inline std::string paneltext(const FakeSurface& surface, int n)
{
    return surface.panels.count(n) ? surface.panels.at(n) : "(unwritten)";
}
inline std::optional<bool> panelshown(const FakeSurface& surface, int n)
{
    return surface.panel_visible.count(n) ? std::optional<bool>(surface.panel_visible.at(n)) : std::nullopt;
}

} // namespace testing_support

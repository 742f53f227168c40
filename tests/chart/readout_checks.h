// What the readout tests read of the stand-in chart window: a status panel's text and visibility, the move lines
// that stand on a pane, and the text of a value field.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>

#include "chart/fake_surface.h"

namespace testing_support {

inline std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
// A panel's text: the label and the value right-aligned in ten characters.
inline std::string field(const std::string& label, const std::string& value)
{
    return label + blanks(10 - static_cast<int>(value.size())) + value;
}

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

// The press record's pen, move lines and panels, and their undo.
#include "chart/pointer/press_record.h"

#include "chart/surface.h"

namespace chart {

namespace {

using platform::DrawMode;
using platform::DrawStyle;

// Records what a pointer gesture changed on panes 1 and 2 and on the status panels, so that
// undopress can put each change back. takexorpen switches a pane to the exclusive-or pen and keeps
// its earlier draw mode. movelinestart and movelinestep draw dash-dot vertical lines with that pen
// and track where each stands. setgesturepanel keeps the net visibility change of each panel.
// undopress erases the lines by drawing them once more, restores each pen and panel, and empties
// the pane and panel records; movelinestep needs a prior movelinestart for its line index.
PaneRecord& record(PointerState& ps, int p) { return ps.press.panes[static_cast<std::size_t>(p)]; }

bool ispane(int p) { return p == 1 || p == 2; }

void drawline(platform::Canvas& canvas, const PaneRecord::Line& line)
{
    canvas.state().draw_style = DrawStyle::DashDot;
    canvas.line(line.x, canvas.height_twips(), line.x, 0, line.color);
    canvas.state().draw_style = DrawStyle::Solid;
}

} // namespace

void takexorpen(PointerState& ps, ChartSurface& surface, int p)
{
    if (!ispane(p))
        return;
    PaneRecord& r = record(ps, p);
    platform::Canvas& canvas = surface.picture(p);
    // Only the first take saves the mode; a second one would save Xor itself, and the undo would
    // then leave the pane exclusive-or.
    if (!r.xor_pen) {
        r.xor_pen = true;
        r.saved_draw_mode = canvas.state().draw_mode;
        (p == 1 ? ps.saved_drawmode : ps.saved_drawmode2) = r.saved_draw_mode;
    }
    // Set on every take, so the pane draws exclusive-or whatever mode it holds now.
    canvas.state().draw_mode = DrawMode::Xor;
}

void movelinestart(PointerState& ps, ChartSurface& surface, int p, double x, platform::Color color)
{
    if (!ispane(p))
        return;
    takexorpen(ps, surface, p);
    PaneRecord::Line line { x, color };
    drawline(surface.picture(p), line);
    record(ps, p).lines.push_back(line);
}

void movelinestep(PointerState& ps, ChartSurface& surface, int p, std::size_t n, double x)
{
    if (!ispane(p) || n >= record(ps, p).lines.size())
        return;
    PaneRecord::Line& line = record(ps, p).lines[n];
    platform::Canvas& canvas = surface.picture(p);
    // Under the exclusive-or pen this draws the line at x, then draws over the old place and
    // clears it: a line at 100 stepped to 140 ends standing only at 140.
    drawline(canvas, { x, line.color });
    drawline(canvas, line);
    line.x = x;
}

void setgesturepanel(PointerState& ps, ChartSurface& surface, int n, bool visible)
{
    if (n < 1 || n > kStatusPanels)
        return;
    surface.setstatuspanelvisible(n, visible);
    PanelChange& change = ps.press.panels[static_cast<std::size_t>(n)];
    // A panel hidden and shown again by the same gesture is as it was.
    const PanelChange now = visible ? PanelChange::shown : PanelChange::hidden;
    // Hidden then shown again gives none; hidden twice stays hidden.
    change = change == PanelChange::none ? now : change == now ? change : PanelChange::none;
}

void undopress(PointerState& ps, ChartSurface& surface, int redrawn)
{
    for (int p = 1; p <= 2; ++p) {
        PaneRecord& r = record(ps, p);
        if (!r.xor_pen && r.lines.empty())
            continue;
        platform::Canvas& canvas = surface.picture(p);
        // The redrawn pane has already lost its lines, and drawing them again would put them back.
        if (p != redrawn && !r.lines.empty()) {
            // Drawn once more with the pen they were drawn with, the lines go.
            const DrawMode mode = canvas.state().draw_mode;
            canvas.state().draw_mode = DrawMode::Xor;
            for (const PaneRecord::Line& line : r.lines)
                drawline(canvas, line);
            canvas.state().draw_mode = mode;
        }
        if (r.xor_pen)
            canvas.state().draw_mode = r.saved_draw_mode;
        canvas.state().draw_style = DrawStyle::Solid;
        r = PaneRecord {};
    }
    for (int n = 1; n <= kStatusPanels; ++n) {
        PanelChange& change = ps.press.panels[static_cast<std::size_t>(n)];
        // The undo is the opposite of the change: a panel the gesture hid is shown, and one it
        // showed is hidden.
        if (change != PanelChange::none)
            surface.setstatuspanelvisible(n, change == PanelChange::hidden);
        change = PanelChange::none;
    }
}

} // namespace chart

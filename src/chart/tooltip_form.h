// Tooltip_Form: the pop-up window of the chart window's caption labels, seven coloured lines shown inside the
// main window while a mouse button is held on a label, without taking the focus.
#pragma once

#include <array>

#include <QFont>
#include <QPoint>
#include <QWidget>

#include "chart/tooltip.h"

class QLabel;
class QMdiArea;

namespace platform {
class WindowRegistry;
}

class Tooltip_Form : public QWidget {
    Q_OBJECT
public:
    // `inner`: the main window's inner area (the area behind its document windows), which the pop-up lies in
    // above every document window. Without one the pop-up is a frameless window of its own.
    explicit Tooltip_Form(QWidget* inner = nullptr);

    // The load: every line back to its layout (600 × 204 twips, "ＭＳ ゴシック" 9 points, the system colours, no
    // text), then the lines that `shown` does not mark with 1 collapsed and the others stacked.
    void Form_Load(const std::array<std::uint8_t, chart::kTooltipLines + 1>& shown);
    // A press's pop-up: loaded for its lines and coloured; when a line is shown, moved by the placement rule to
    // the pointer (`pointer`: pixels within `label`, mapped into the inner area), given its texts and the width
    // of the widest shown text in its own font, and shown.
    void popup(const chart::Tooltip& tip, const QWidget* label, QPoint pointer);
    // The release: the window goes away until the next press loads it again.
    void unload();

    // The font of a line: a fixed-pitch Japanese face for "ＭＳ ゴシック" (a full-width character takes two
    // half-width columns), a proportional one for "ＭＳ Ｐゴシック"; 9 points.
    static QFont linefont(chart::TooltipFont font);

    std::array<QLabel*, chart::kTooltipLines + 1> Label {}; // Label1 … Label7; element 0 unused
};

namespace chart {
// Registers Tooltip_Form, built on first use inside the MDI area's inner area (or on its own without one).
void registertooltipform(platform::WindowRegistry& windows, QMdiArea* area);
}

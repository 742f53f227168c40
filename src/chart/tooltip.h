// The pop-up window of the caption labels as data: its seven lines, the stacking of the shown ones, where it
// goes and how wide it is. Tooltip_Form shows what the callers build here.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/canvas.h"

namespace chart {

inline constexpr int kTooltipLines = 7;
// The lines as laid out, in twips: each 204 high and 600 wide, 240 apart from the top.
inline constexpr int kTooltipLineHeight = 204;
inline constexpr int kTooltipLineWidth = 600;
inline constexpr int kTooltipLinePitch = 240;

// System colours, as a colour with its top bit set names one by its low byte.
inline constexpr platform::Color kSystemWindowColor = static_cast<platform::Color>(0x80000005u);
inline constexpr platform::Color kSystemWindowTextColor = static_cast<platform::Color>(0x80000008u);

// "ＭＳ ゴシック" (fixed pitch, a full-width character two half-width columns) or "ＭＳ Ｐゴシック"
// (proportional).
enum class TooltipFont { Gothic, PGothic };

struct TooltipLine {
    std::string text;
    platform::Color back_color = kSystemWindowColor;
    platform::Color fore_color = kSystemWindowTextColor;
    TooltipFont font = TooltipFont::Gothic;
};

// What one press shows. Elements 1 … 7 are the lines from the top; element 0 is unused.
struct Tooltip {
    // 1: the line is shown; any other value collapses it to no height.
    std::array<std::uint8_t, kTooltipLines + 1> tooltip_line_shown {};
    std::array<TooltipLine, kTooltipLines + 1> lines {};

    bool anyshown() const;
};

// The window's load: tops and heights of lines 1 … 7 (twips) and the window's height, the collapsed lines taking
// no room and the shown ones closing up in their order. The width is the caller's.
struct TooltipStack {
    std::array<int, kTooltipLines + 1> tops {};
    std::array<int, kTooltipLines + 1> heights {};
    int height = 0;
};
TooltipStack tooltipstack(const std::array<std::uint8_t, kTooltipLines + 1>& shown);

// Where the window's top-left corner goes, in twips of the main window's inner area: the pressed label's corner
// there, plus the pointer within the label, plus half line 1's height across and its whole height down (so a
// pop-up without line 1 sits at the pointer itself).
struct TwipPoint {
    double left = 0;
    double top = 0;
};
TwipPoint tooltipplacement(TwipPoint label, TwipPoint pointer, int line1_height);

// The common width of the shown lines and of the window: the widest of the lines' own widths (twips).
int tooltipwidth(const Tooltip& tip, const std::array<int, kTooltipLines + 1>& line_widths);

} // namespace chart

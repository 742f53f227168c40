// The caption labels' pop-up window.
#include "chart/tooltip_form.h"

#include <cmath>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMdiArea>
#include <QPalette>

#include "platform/canvas.h"
#include "platform/qt/form_widgets.h"
#include "platform/qt/window_registry.h"

using platform::makelabel;

namespace {

// Pixels added to each measured text, so that its last glyph is not cut at the line's edge.
constexpr int kTextMargin = 4;
// Every line's font size, in points.
constexpr int kLinePoints = 9;

// This rounds to the nearest pixel rather than truncating.
int topixels(double twips) { return static_cast<int>(std::lround(twips / platform::kTwipsPerPixel)); }

// A colour with its top bit set compares below 0. Its low byte then names a system colour: 5 and 8
// map to the palette's Base and Text. Any other number falls back to Window or WindowText, as
// `text` selects.
QColor linecolor(platform::Color c, bool text)
{
    if (c < 0) {
        // A system colour by its number: the window's background (5) and text (8) as the desktop has them.
        const QPalette palette = QApplication::palette();
        switch (c & 0xFF) {
        case 5:
            return palette.color(QPalette::Base);
        case 8:
            return palette.color(QPalette::Text);
        default:
            return palette.color(text ? QPalette::WindowText : QPalette::Window);
        }
    }
    // Any other colour is taken apart into its red, green and blue components.
    return QColor(platform::red_of(c), platform::green_of(c), platform::blue_of(c));
}

} // namespace

// With `inner` the form is a plain child widget. Without it, it becomes a frameless top-level
// tooltip window.
Tooltip_Form::Tooltip_Form(QWidget* inner)
    : QWidget(inner, inner ? Qt::Widget : Qt::ToolTip | Qt::FramelessWindowHint)
{
    setObjectName("Tooltip_Form");
    // Showing the pop-up does not activate it, so the focus stays in the chart window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The button stays with the pressed label, whose release closes the pop-up.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    // Label[1] … Label[7] are created once here. Form_Load and popup then only restyle and move
    // them.
    for (std::size_t n = 1; n <= chart::kTooltipLines; ++n) {
        auto* line = makelabel(this, QStringLiteral("Label%1").arg(n));
        line->setTextFormat(Qt::PlainText);
        line->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        line->setContentsMargins(0, 0, 0, 0);
        line->setAutoFillBackground(true);
        line->setFocusPolicy(Qt::NoFocus);
        Label[n] = line;
    }
    // The form stays hidden until popup shows it.
    hide();
}

QFont Tooltip_Form::linefont(chart::TooltipFont font)
{
    QFont f;
    if (font == chart::TooltipFont::Gothic) {
        // Each family list is tried in order, with the style hint as the last fallback.
        f.setFamilies({ QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("Monospace") });
        f.setStyleHint(QFont::TypeWriter);
        f.setFixedPitch(true);
    } else {
        f.setFamilies({ QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Sans Serif") });
        f.setStyleHint(QFont::SansSerif);
    }
    f.setPointSize(kLinePoints);
    f.setWeight(QFont::Normal);
    return f;
}

void Tooltip_Form::Form_Load(const std::array<std::uint8_t, chart::kTooltipLines + 1>& shown)
{
    // Every line is reset before the stack is laid out, so nothing from the previous press (text,
    // colour, font) carries over.
    setPalette(QApplication::palette());
    const chart::TooltipStack stack = chart::tooltipstack(shown);
    for (std::size_t n = 1; n <= chart::kTooltipLines; ++n) {
        QLabel* line = Label[n];
        line->clear();
        line->setFont(linefont(chart::TooltipFont::Gothic));
        QPalette p = line->palette();
        p.setColor(QPalette::Window, linecolor(chart::kSystemWindowColor, false));
        p.setColor(QPalette::WindowText, linecolor(chart::kSystemWindowTextColor, true));
        line->setPalette(p);
        const int top = topixels(stack.tops[n]);
        // The height is the rounded bottom minus the rounded top, so the stacked lines meet
        // without gaps or overlaps after rounding.
        line->setGeometry(0, top, topixels(chart::kTooltipLineWidth), topixels(stack.tops[n] + stack.heights[n]) - top);
        // Collapsed lines, which have height 0, are hidden.
        line->setVisible(stack.heights[n] > 0);
    }
    // Form_Load keeps the current width; popup sets the width afterwards from the texts.
    resize(width(), topixels(stack.height));
}

void Tooltip_Form::popup(const chart::Tooltip& tip, const QWidget* label, QPoint pointer)
{
    // Loading comes first, then each line's own colours and font replace the defaults. The width
    // measured below depends on that font.
    Form_Load(tip.tooltip_line_shown);
    for (std::size_t n = 1; n <= chart::kTooltipLines; ++n) {
        QLabel* line = Label[n];
        QPalette p = line->palette();
        p.setColor(QPalette::Window, linecolor(tip.lines[n].back_color, false));
        p.setColor(QPalette::WindowText, linecolor(tip.lines[n].fore_color, true));
        line->setPalette(p);
        line->setFont(linefont(tip.lines[n].font));
    }
    // With no line shown the form is loaded but never moved or shown.
    if (!tip.anyshown())
        return;

    // The label's corner in the inner area's coordinates (or the screen's for a pop-up of its own).
    const QWidget* area = parentWidget();
    // A child form needs the label's corner in its parent's coordinates. A top-level form needs
    // screen coordinates.
    const QPoint corner = area ? label->mapTo(area, QPoint(0, 0)) : label->mapToGlobal(QPoint(0, 0));
    const double t = platform::kTwipsPerPixel;
    const int line1_height = chart::tooltipstack(tip.tooltip_line_shown).heights[1];
    const chart::TwipPoint at = chart::tooltipplacement(
        { corner.x() * t, corner.y() * t }, { pointer.x() * t, pointer.y() * t }, line1_height);
    move(topixels(at.left), topixels(at.top));

    std::array<int, chart::kTooltipLines + 1> widths {};
    for (std::size_t n = 1; n <= chart::kTooltipLines; ++n) {
        const QString text = QString::fromStdString(tip.lines[n].text);
        Label[n]->setText(text);
        if (!text.isEmpty())
            widths[n] = static_cast<int>((QFontMetrics(Label[n]->font()).horizontalAdvance(text) + kTextMargin) * t);
    }
    const int width = topixels(chart::tooltipwidth(tip, widths));
    for (std::size_t n = 1; n <= chart::kTooltipLines; ++n)
        Label[n]->resize(width, Label[n]->height());
    resize(width, height());
    // raise keeps the pop-up above the document windows that share the viewport.
    raise();
    show();
}

// The labels keep their texts until the next Form_Load clears them.
void Tooltip_Form::unload() { hide(); }

namespace chart {

void registertooltipform(platform::WindowRegistry& windows, QMdiArea* area)
{
    // The factory captures `area`; with no area, the form is parented to nothing and becomes
    // top-level.
    windows.add("Tooltip_Form", [area]() -> QWidget* { return new Tooltip_Form(area ? area->viewport() : nullptr); });
}

} // namespace chart

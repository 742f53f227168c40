// The label that shows a text cut in the middle to its width.
#include "platform/qt/elided_label.h"

#include <algorithm>

#include <QPainter>

namespace platform {

namespace {

constexpr int kMinimumCharacters = 4;

} // namespace

QString ElidedLabel::shownText() const
{
    // Cut against the contents rectangle, inside frame and margins, so the shown text follows the
    // label's present width.
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    // kMinimumCharacters average character widths plus the side margins, by one font line plus the
    // top and bottom margins.
    return { fontMetrics().averageCharWidth() * kMinimumCharacters + margins.left() + margins.right(),
        fontMetrics().height() + margins.top() + margins.bottom() };
}

QSize ElidedLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    // Never below the minimum width, so an empty text asks for the minimum.
    return { std::max(
                 minimumSizeHint().width(), fontMetrics().horizontalAdvance(text()) + margins.left() + margins.right()),
        minimumSizeHint().height() };
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    painter.setPen(palette().color(foregroundRole()));
    // Draws the elided text itself in place of QLabel's painting, keeping the label's alignment
    // and foreground colour.
    painter.drawText(contentsRect(), static_cast<int>(alignment()), shownText());
}

} // namespace platform

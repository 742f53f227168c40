// The chart window's caption labels: background only under a text, and long texts of chart 2's row elided.
#include "chart/caption_label_form.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace chart {

// Whether the caption elides is fixed when it is built; the class has no way to change elides_
// afterwards.
CaptionLabel::CaptionLabel(QWidget* parent, bool elides)
    : QLabel(parent)
    , elides_(elides)
{
}

QString CaptionLabel::showntext() const
{
    const QString whole = text();
    // Under Qt::AutoText the same Qt::mightBeRichText test that QLabel uses decides whether the
    // text is rich. Rich, wrapped and empty texts, and every text of a caption that does not
    // elide, are returned whole and never measured.
    const bool rich = textFormat() == Qt::RichText || (textFormat() == Qt::AutoText && Qt::mightBeRichText(whole));
    if (!elides_ || whole.isEmpty() || rich || wordWrap())
        return whole;
    QString seen = whole;
    // Trailing blanks are dropped before measuring, so "ABC   " whose "ABC" fits is returned
    // whole, blanks included, and the label clips them unseen.
    while (!seen.isEmpty() && seen.back().isSpace())
        seen.chop(1);
    const QFontMetrics metrics(font());
    // The room is the contents width less the margin on both sides. paintEvent draws a cut text
    // into the same area.
    const int room = contentsRect().width() - 2 * margin();
    if (metrics.horizontalAdvance(seen) <= room)
        return whole;
    // Only a text that is still too wide after its blanks are dropped reaches this point. It is
    // cut at the right to fit the room and ends in "…".
    return metrics.elidedText(seen, Qt::ElideRight, room);
}

void CaptionLabel::refreshtip()
{
    const QString whole = text();
    // The tip stays empty while the whole text is shown. It is set only when it differs, so
    // repeated resizes do not set the same tip again.
    const QString tip = showntext() == whole ? QString() : whole;
    if (toolTip() != tip)
        setToolTip(tip);
}

void CaptionLabel::paintEvent(QPaintEvent* event)
{
    // An empty caption gets no fill from this method, so the captions it overlaps stay visible.
    if (text().isEmpty()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // A caption with text fills its whole rectangle first, hiding whatever overlapped caption lies
    // beneath.
    painter.fillRect(rect(), palette().color(QPalette::Window));
    const QString shown = showntext();
    if (shown == text()) {
        // The painter is ended before QLabel paints, because QLabel opens its own painter on this
        // widget and Qt allows one active painter per device.
        painter.end();
        QLabel::paintEvent(event);
        return;
    }
    // A cut text is drawn here instead of by QLabel, with the frame, the margins and the alignment
    // mirrored for right-to-left layouts.
    drawFrame(&painter);
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&painter, room, static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment())),
        palette(), isEnabled(), shown, foregroundRole());
}

void CaptionLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    // A new width can change whether the text is cut, so the tip is checked again.
    refreshtip();
}

void CaptionLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    // A new font changes the text's measured width, so the tip is checked again.
    if (event->type() == QEvent::FontChange)
        refreshtip();
}

void setcaptiontext(QLabel* label, const QString& text)
{
    // A null label is ignored.
    if (!label)
        return;
    label->setText(text);
    // A plain QLabel only takes the text; only a CaptionLabel keeps its tip in step.
    if (auto* caption = qobject_cast<CaptionLabel*>(label))
        caption->refreshtip();
}

void fittitle(const std::array<QLabel*, 13>& labels)
{
    // Index 7 is the title; indexes 8 to 12 are the captions it may run over.
    constexpr std::size_t kTitle = 7;
    auto* title = qobject_cast<CaptionLabel*>(labels[kTitle]);
    // The title is left untouched unless it is a CaptionLabel with a valid place and a parent.
    if (!title || !title->place().isValid() || !title->parentWidget())
        return;
    const QRect place = title->place();
    int right = title->parentWidget()->width();
    // The limit is the left edge of the nearest following caption that is visible and holds
    // non-blank text, else the parent's width.
    for (std::size_t n = kTitle + 1; n < labels.size(); ++n)
        if (const QLabel* other = labels[n]; other && !other->isHidden() && !other->text().trimmed().isEmpty())
            right = std::min(right, other->x());
    QString seen = title->text();
    while (!seen.isEmpty() && seen.back().isSpace())
        seen.chop(1);
    // The edges are the frame, taken as the widget width less the contents width, plus the margin
    // on each side.
    const int edges = title->width() - title->contentsRect().width() + 2 * title->margin();
    const int needed = seen.isEmpty() ? 0 : QFontMetrics(title->font()).horizontalAdvance(seen) + edges;
    // For a place at left 100 and width 200 with the limit at 500: needed 350 gives 350, needed
    // 150 keeps 200, needed 450 stops at 400. The max keeps the upper bound at least the lower one
    // when the limit lies left of the place's end, as std::clamp requires.
    const int width = std::clamp(needed, place.width(), std::max(place.width(), right - place.left()));
    title->setGeometry(place.left(), place.top(), width, place.height());
    // Run on over an empty caption, the title takes the presses on its own text.
    if (width > place.width())
        title->raise();
}

} // namespace chart

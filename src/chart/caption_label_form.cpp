// The chart window's caption labels: background only under a text, and long texts of chart 2's row elided.
#include "chart/caption_label_form.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

namespace chart {

CaptionLabel::CaptionLabel(QWidget* parent, bool elides)
    : QLabel(parent)
    , elides_(elides)
{
}

QString CaptionLabel::showntext() const
{
    const QString whole = text();
    const bool rich = textFormat() == Qt::RichText || (textFormat() == Qt::AutoText && Qt::mightBeRichText(whole));
    if (!elides_ || whole.isEmpty() || rich || wordWrap())
        return whole;
    QString seen = whole;
    while (!seen.isEmpty() && seen.back().isSpace())
        seen.chop(1);
    const QFontMetrics metrics(font());
    const int room = contentsRect().width() - 2 * margin();
    if (metrics.horizontalAdvance(seen) <= room)
        return whole;
    return metrics.elidedText(seen, Qt::ElideRight, room);
}

void CaptionLabel::refreshtip()
{
    const QString whole = text();
    const QString tip = showntext() == whole ? QString() : whole;
    if (toolTip() != tip)
        setToolTip(tip);
}

void CaptionLabel::paintEvent(QPaintEvent* event)
{
    if (text().isEmpty()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    const QString shown = showntext();
    if (shown == text()) {
        painter.end();
        QLabel::paintEvent(event);
        return;
    }
    drawFrame(&painter);
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&painter, room, static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment())),
        palette(), isEnabled(), shown, foregroundRole());
}

void CaptionLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    refreshtip();
}

void CaptionLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        refreshtip();
}

void setcaptiontext(QLabel* label, const QString& text)
{
    if (!label)
        return;
    label->setText(text);
    if (auto* caption = qobject_cast<CaptionLabel*>(label))
        caption->refreshtip();
}

} // namespace chart

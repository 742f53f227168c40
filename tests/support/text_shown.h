// Whether a text shows whole where its window paints it: the text fits the room it is given, and the window's
// picture has the text's ink right up to where the text ends, not cut off at the edge of its label or cell.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRect>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <string>

namespace testing_support {

// The last pixel column of `rect` in `shot` that holds ink: a pixel far from the rect's most common colour (its
// background); -1 when there is none.
inline int rightmostink(const QImage& shot, const QRect& rect)
{
    const QRect inside = rect.intersected(shot.rect());
    QHash<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[shot.pixel(x, y)];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    const auto far = [background](QRgb c) {
        return std::abs(qRed(c) - qRed(background)) + std::abs(qGreen(c) - qGreen(background))
            + std::abs(qBlue(c) - qBlue(background))
            > 150;
    };
    for (int x = inside.right(); x >= inside.left(); --x)
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            if (far(shot.pixel(x, y)))
                return x;
    return -1;
}

// `text` in `font`, aligned in `room` (coordinates of `shot`), shows whole: its advance fits the room's width, the
// room lies within `visible` (the part of the window where its widget shows), and the picture's last ink in the
// room is where the text's own last ink falls (within a pixel or two of hinting).
inline testing::AssertionResult textshownwhole(const QImage& shot, const QRect& room, const QRect& visible,
    const QString& text, const QFont& font, Qt::Alignment alignment)
{
    const QFontMetrics metrics(font);
    // Blanks that end the text (a padded field) show nothing and need no room.
    qsizetype inked = text.size();
    while (inked > 0 && text.at(inked - 1).isSpace())
        --inked;
    const int advance = metrics.horizontalAdvance(text.left(inked));
    const std::string said = "\"" + text.toStdString() + "\" ";
    if (advance > room.width())
        return testing::AssertionFailure() << said << "needs " << advance << " pixels, has " << room.width();
    // The label or cell places the text with its blanks.
    const QRect placed = QStyle::alignedRect(Qt::LeftToRight, alignment | Qt::AlignVCenter,
        QSize(std::min(metrics.horizontalAdvance(text), room.width()), metrics.height()), room);
    if (!visible.contains(placed))
        return testing::AssertionFailure()
            << said << "stands outside the part of the window it shows in (" << placed.left() << "," << placed.top()
            << " to " << placed.right() << "," << placed.bottom() << "; shown " << visible.left() << ","
            << visible.top() << " to " << visible.right() << "," << visible.bottom() << ")";
    const int text_ink = placed.left() + metrics.tightBoundingRect(text.left(inked)).right();
    const int ink = rightmostink(shot, room);
    if (ink < text_ink - 2)
        return testing::AssertionFailure() << said << "is painted up to pixel " << ink << ", its text ends at "
                                           << text_ink << " (room " << room.left() << " to " << room.right() << ")";
    return testing::AssertionSuccess();
}

// The picture of the window that holds `widget`, as the screen shows it.
inline QImage windowshot(const QWidget* widget)
{
    QApplication::processEvents();
    return widget->window()->grab().toImage();
}

// A label's whole text shows in its window's picture.
inline testing::AssertionResult labelshownwhole(const QLabel* label)
{
    const QWidget* window = label->window();
    const int margin = label->margin() + std::max(label->indent(), 0);
    const QPoint at = label->mapTo(window, QPoint());
    const QRect room = label->contentsRect().adjusted(margin, 0, -margin, 0).translated(at);
    testing::AssertionResult shown = textshownwhole(windowshot(label), room,
        label->visibleRegion().boundingRect().translated(at), label->text(), label->font(), label->alignment());
    if (!shown)
        shown << " in " << label->objectName().toStdString();
    return shown;
}

// A line edit's whole text fits the room the box gives it, from its first character to its last, and that room shows
// in the window: none of the text is scrolled out of sight at either end.
inline testing::AssertionResult lineeditshownwhole(const QLineEdit* edit)
{
    QStyleOptionFrame frame;
    frame.initFrom(edit);
    frame.rect = edit->rect();
    frame.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, edit) : 0;
    frame.midLineWidth = 0;
    frame.state |= QStyle::State_Sunken;
    // A line edit keeps two pixels of its own on either side of its text.
    constexpr int kEditMargin = 2;
    const QRect room = edit->style()
                           ->subElementRect(QStyle::SE_LineEditContents, &frame, edit)
                           .marginsRemoved(edit->textMargins())
                           .adjusted(kEditMargin, 0, -kEditMargin, 0);
    const std::string said = "\"" + edit->text().toStdString() + "\" in " + edit->objectName().toStdString() + " ";
    const int advance = edit->fontMetrics().horizontalAdvance(edit->text());
    if (advance > room.width())
        return testing::AssertionFailure() << said << "needs " << advance << " pixels, has " << room.width();
    if (!edit->visibleRegion().boundingRect().contains(room))
        return testing::AssertionFailure() << said << "is not all in sight";
    return testing::AssertionSuccess();
}

// The text of an item view's cell shows whole in its window's picture, without the "…" of a text cut to fit.
inline testing::AssertionResult cellshownwhole(const QAbstractItemView* view, const QModelIndex& index)
{
    const QWidget* window = view->window();
    // The item delegate keeps this margin on either side of a cell's text.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const QPoint at = view->viewport()->mapTo(window, QPoint());
    const QRect room = view->visualRect(index).adjusted(margin, 0, -margin, 0).translated(at);
    const QRect visible = view->viewport()->visibleRegion().boundingRect().translated(at);
    const QString text = index.data(Qt::DisplayRole).toString();
    QFont font = view->font();
    if (const QVariant f = index.data(Qt::FontRole); f.isValid())
        font = f.value<QFont>();
    const QVariant a = index.data(Qt::TextAlignmentRole);
    const Qt::Alignment alignment = a.isValid() ? Qt::Alignment(a.toInt()) : Qt::AlignLeft;
    const QString shown = QFontMetrics(font).elidedText(text, view->textElideMode(), room.width());
    if (shown != text)
        return testing::AssertionFailure()
            << "\"" << text.toStdString() << "\" shows as \"" << shown.toStdString() << "\"";
    return textshownwhole(windowshot(view), room, visible, text, font, alignment);
}

} // namespace testing_support

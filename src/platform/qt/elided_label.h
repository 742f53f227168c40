// A one-line label for texts of any length (a status line naming a path): it keeps its whole text, shows it cut
// in the middle to the width it is given, and never widens its window.
#pragma once

#include <QLabel>

namespace platform {

class ElidedLabel : public QLabel {
public:
    using QLabel::QLabel;

    // The text as drawn: the whole text when it fits the contents width, else its two ends joined by "…".
    QString shownText() const;
    // A label's height and a width of a few characters: a long text is cut, it does not widen the layout.
    QSize minimumSizeHint() const override;
    // The whole text's width, and one line's height whether or not there is a text, so that showing the first
    // text does not make its window taller.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace platform

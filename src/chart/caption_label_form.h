// CaptionLabel: a caption of the chart window's two rows above its charts.
#pragma once

#include <QLabel>
#include <QRect>
#include <array>

class QPaintEvent;
class QResizeEvent;

namespace chart {

// A caption of the chart rows. The captions overlap (Label12 lies over Label8, Label9 and Label11), so one paints
// its background only while it holds text, and an empty one hides nothing under it; it still takes its presses.
// An eliding caption (chart 2's row, whose titles and stock names can be long) shows a text wider than itself cut
// with "…" and keeps the whole text as its tool tip; text() is always the whole text.
class CaptionLabel : public QLabel {
    Q_OBJECT
public:
    CaptionLabel(QWidget* parent, bool elides);

    // The text as painted: the whole text, or, for an eliding caption whose text does not fit its width, the text
    // cut to that width and ending in "…". Blanks past the edge are cut unseen, as they always were; rich text and
    // wrapped text are left whole.
    QString showntext() const;
    // Sets the tool tip to the whole text while it is cut, and clears it otherwise.
    void refreshtip();
    // The caption's own place in its row, as the window's layout gives it (invalid until it is placed).
    void setplace(const QRect& place) { place_ = place; }
    const QRect& place() const { return place_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool elides_;
    QRect place_;
};

// Sets a caption's text; a CaptionLabel's tool tip follows it.
void setcaptiontext(QLabel* label, const QString& text);

// Chart 2's title (Label7) runs on from its own place over the captions right of it (Label8 to Label12) while they
// are empty, as far as its text needs, up to the first of them that shows a text or the row's end: its own share
// of the row is too narrow for the longer titles at the usual window sizes, while the captions beside it are often
// empty. With its text fitting its place it keeps that place.
void fittitle(const std::array<QLabel*, 13>& labels);

} // namespace chart

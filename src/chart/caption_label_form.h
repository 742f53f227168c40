// CaptionLabel: a caption of the chart window's two rows above its charts.
#pragma once

#include <QLabel>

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

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool elides_;
};

// Sets a caption's text; a CaptionLabel's tool tip follows it.
void setcaptiontext(QLabel* label, const QString& text);

} // namespace chart

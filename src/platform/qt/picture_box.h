// PictureBox: the widget that shows a QtCanvas and reports the mouse in the canvas's user scale.
#pragma once

#include <QWidget>

#include "platform/qt/qt_canvas.h"

namespace platform {

// The image follows the widget's size; drawing goes to canvas() at any time and shows at the next paint.
// Mouse buttons are reported as 1 left, 2 right, 4 middle, and the shift state as 1 Shift, 2 Ctrl, 4 Alt,
// with the position in the canvas's user scale. A key pressed while the box has the focus is reported as its
// virtual-key code and shift state when a handler is connected, and taken there; without one it goes on to the
// box's parent as before.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);
    // The canvas at the widget's present size, also while the widget is hidden and has had no resize event.
    QtCanvas& canvas();

signals:
    void mouseDown(int button, int shift, double x, double y);
    void mouseMove(int button, int shift, double x, double y);
    void mouseUp(int button, int shift, double x, double y);
    void keyDown(int keycode, int shift);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void report(QMouseEvent* event, int kind);
    void follow_size();
    QtCanvas canvas_;
};

} // namespace platform

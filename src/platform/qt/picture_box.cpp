// The picture-box widget: paints the retained image and turns mouse events into user-scale positions.
#include "platform/qt/picture_box.h"

#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>

#include "platform/qt/virtual_keys.h"

namespace platform {

namespace {

// Merges every held button into one bit set, so a move with left and right held reports both bits;
// buttons other than the three named ones add nothing, and none held gives 0.
int button_code(Qt::MouseButtons buttons)
{
    int code = 0;
    if (buttons & Qt::LeftButton)
        code |= kLeftButton;
    if (buttons & Qt::RightButton)
        code |= kRightButton;
    if (buttons & Qt::MiddleButton)
        code |= kMiddleButton;
    return code;
}

// Meta and the keypad flag are not part of the shift state, so Shift+Ctrl gives 1|2 = 3 whatever
// else is held.
int shift_code(Qt::KeyboardModifiers mods)
{
    int code = 0;
    if (mods & Qt::ShiftModifier)
        code |= 1;
    if (mods & Qt::ControlModifier)
        code |= 2;
    if (mods & Qt::AltModifier)
        code |= 4;
    return code;
}

} // namespace

PictureBox::PictureBox(QWidget* parent)
    : QWidget(parent)
    , canvas_(1, 1)
{
    // The image is kept at the widget's size and drawn at 0,0, so it covers every pixel and Qt
    // need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Each change notice asks for a repaint; Qt folds several update() calls into one paint event.
    canvas_.on_change([this] { update(); });
}

// QtCanvas::resize returns early when the size has not changed, so this is cheap to call before
// every use.
void PictureBox::follow_size() { canvas_.resize(width(), height()); }

QtCanvas& PictureBox::canvas()
{
    follow_size();
    return canvas_;
}

void PictureBox::paintEvent(QPaintEvent*)
{
    // Sizing before drawing keeps the image the same size as the widget, so no strip of the widget
    // is left unpainted.
    follow_size();
    QPainter p(this);
    p.drawImage(0, 0, canvas_.image());
}

void PictureBox::resizeEvent(QResizeEvent* event)
{
    follow_size();
    QWidget::resizeEvent(event);
}

void PictureBox::report(QMouseEvent* event, int kind)
{
    // A press or release names the button that changed; a move names the buttons held.
    int button = button_code(kind == 1 ? event->buttons() : Qt::MouseButtons(event->button()));
    int shift = shift_code(event->modifiers());
    // Sizing first means the conversion uses the scale that the present size gives, since a resize
    // can reset a twips scale.
    follow_size();
    QPointF at = event->position();
    double x = canvas_.twips_to_x(at.x() * kTwipsPerPixel);
    double y = canvas_.twips_to_y(at.y() * kTwipsPerPixel);
    if (kind == 0)
        emit mouseDown(button, shift, x, y);
    else if (kind == 1)
        emit mouseMove(button, shift, x, y);
    else
        emit mouseUp(button, shift, x, y);
}

void PictureBox::mousePressEvent(QMouseEvent* event) { report(event, 0); }

void PictureBox::mouseMoveEvent(QMouseEvent* event) { report(event, 1); }

void PictureBox::mouseReleaseEvent(QMouseEvent* event) { report(event, 2); }

void PictureBox::keyPressEvent(QKeyEvent* event)
{
    const VirtualKey key = virtualkey(*event);
    // With no virtual-key code or no connected handler, the base class gets the key, and the event
    // goes on to the parent.
    if (key.keycode == 0 || !isSignalConnected(QMetaMethod::fromSignal(&PictureBox::keyDown))) {
        QWidget::keyPressEvent(event);
        return;
    }
    emit keyDown(key.keycode, key.shift);
    // Accepting the event stops it from going on to the parent.
    event->accept();
}

} // namespace platform

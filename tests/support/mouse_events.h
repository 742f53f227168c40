// Mouse events sent straight to a widget, as the window's handlers receive them from the toolkit.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QPoint>
#include <QPointF>
#include <QWidget>

namespace testing_support {

// A real mouse event of `type` at pixel `at` of widget w, with the button that changed and those held.
inline void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, modifiers);
    QApplication::sendEvent(w, &e);
}

// A press of `button` at `at`: the button is held after it.
inline void press(QWidget* w, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    mouse(w, QEvent::MouseButtonPress, at, button, button, modifiers);
}

// The release of `button` at `at`: no button is held after it.
inline void release(QWidget* w, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    mouse(w, QEvent::MouseButtonRelease, at, button, Qt::NoButton, modifiers);
}

// A press and its release at the same pixel, with `modifiers` held through both.
inline void click(QWidget* w, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    press(w, at, button, modifiers);
    release(w, at, button, modifiers);
}

} // namespace testing_support

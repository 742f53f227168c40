// Mouse presses sent straight to a widget, with the buttons and modifiers a window's handlers look at.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace update_testing {

// A press or a release of `button` on `widget` at (2, 2), with `modifiers` held.
inline void mouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    const QPointF at(2, 2);
    QMouseEvent e(type, at, widget->mapToGlobal(at), button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
        modifiers);
    QApplication::sendEvent(widget, &e);
}

// A press and its release.
inline void click(QWidget* widget, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    mouse(widget, QEvent::MouseButtonPress, button, modifiers);
    mouse(widget, QEvent::MouseButtonRelease, button, modifiers);
}

} // namespace update_testing

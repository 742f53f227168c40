// Windows created on first use, held by name.
#include "platform/qt/window_registry.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

namespace platform {

WindowRegistry::~WindowRegistry()
{
    for (auto& [name, widget] : windows_)
        if (widget && !widget->parent())
            delete widget;
}

void WindowRegistry::add(const std::string& form, Factory factory) { factories_[form] = std::move(factory); }

QWidget* WindowRegistry::get(const std::string& form)
{
    if (auto it = windows_.find(form); it != windows_.end() && it->second)
        return it->second;
    auto f = factories_.find(form);
    if (f == factories_.end())
        return nullptr;
    QWidget* widget = f->second();
    windows_[form] = widget;
    if (widget)
        QObject::connect(widget, &QObject::destroyed, [this, form] { windows_.erase(form); });
    return widget;
}

QWidget* WindowRegistry::existing(const std::string& form) const
{
    auto it = windows_.find(form);
    return it == windows_.end() ? nullptr : it->second;
}

void WindowRegistry::forget(const std::string& form) { windows_.erase(form); }

bool WindowRegistry::show_modal(std::string_view form)
{
    QWidget* widget = get(std::string(form));
    if (!widget)
        return false;
    if (auto* dialog = qobject_cast<QDialog*>(widget)) {
        dialog->exec();
    } else {
        widget->setWindowModality(Qt::ApplicationModal);
        widget->show();
    }
    return true;
}

void WindowRegistry::bring_to_front(std::string_view form)
{
    if (QWidget* widget = existing(std::string(form))) {
        widget->raise();
        widget->activateWindow();
    }
}

} // namespace platform

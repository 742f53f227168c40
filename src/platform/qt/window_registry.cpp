// Windows created on first use, held by name.
#include "platform/qt/window_registry.h"

#include <QDialog>
#include <QWidget>

#include "platform/qt/mdi_documents.h"

namespace platform {

WindowRegistry::~WindowRegistry()
{
    // The map is taken out and the destroyed handlers cut first: deleting a window would otherwise erase
    // from the map being walked, and a window deleted with another one must not be deleted again.
    std::map<std::string, Entry> windows;
    windows.swap(windows_);
    for (auto& [name, entry] : windows)
        QObject::disconnect(entry.forget_on_destroyed);
    for (auto& [name, entry] : windows)
        if (entry.alive && !entry.alive->parent())
            delete entry.alive.data();
}

void WindowRegistry::add(const std::string& form, Factory factory) { factories_[form] = std::move(factory); }

QWidget* WindowRegistry::get(const std::string& form)
{
    if (QWidget* widget = existing(form))
        return widget;
    auto f = factories_.find(form);
    if (f == factories_.end())
        return nullptr;
    QWidget* widget = f->second();
    forget(form);
    if (!widget)
        return nullptr;
    Entry& entry = windows_[form];
    entry.widget = widget;
    entry.alive = widget;
    // Only this instance is forgotten when it goes: a forgotten one's later deletion leaves its successor.
    entry.forget_on_destroyed = QObject::connect(widget, &QObject::destroyed, [this, form, widget] {
        if (auto it = windows_.find(form); it != windows_.end() && it->second.widget == widget)
            windows_.erase(it);
    });
    return widget;
}

QWidget* WindowRegistry::existing(const std::string& form) const
{
    auto it = windows_.find(form);
    return it == windows_.end() ? nullptr : it->second.alive.data();
}

void WindowRegistry::forget(const std::string& form)
{
    if (auto it = windows_.find(form); it != windows_.end()) {
        QObject::disconnect(it->second.forget_on_destroyed);
        windows_.erase(it);
    }
}

void WindowRegistry::missing(std::string_view form) const
{
    if (missing_)
        missing_(form);
}

bool WindowRegistry::show_modal(std::string_view form)
{
    QWidget* widget = get(std::string(form));
    if (!widget) {
        if (!has(std::string(form)))
            missing(form);
        return false;
    }
    if (auto* dialog = qobject_cast<QDialog*>(widget)) {
        dialog->exec();
        if (auto after = after_modal_.find(std::string(form)); after != after_modal_.end()) {
            const std::function<void()> then = after->second;
            then();
        }
    } else {
        widget->setWindowModality(Qt::ApplicationModal);
        showdocument(widget);
    }
    return true;
}

void WindowRegistry::bring_to_front(std::string_view form) { bringdocumenttofront(existing(std::string(form))); }

} // namespace platform

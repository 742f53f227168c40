// The App's window registry: every window class registered by name, created on first use, one instance each.
#pragma once

#include <functional>
#include <map>
#include <string>

#include <QMetaObject>
#include <QPointer>

#include "platform/window_services.h"

class QWidget;

namespace platform {

class WindowRegistry final : public WindowServices {
public:
    using Factory = std::function<QWidget*()>;
    using Missing = std::function<void(std::string_view form)>;

    WindowRegistry() = default;
    WindowRegistry(const WindowRegistry&) = delete;
    WindowRegistry& operator=(const WindowRegistry&) = delete;
    // Deletes the windows that have no parent; the others belong to their parents.
    ~WindowRegistry() override;
    // Registers how to build the window of a class (`chart_Form`, …); a later registration replaces it.
    void add(const std::string& form, Factory factory);
    bool has(const std::string& form) const { return factories_.count(form) != 0; }
    // The one instance, built now when it does not exist yet; nullptr for an unknown class.
    QWidget* get(const std::string& form);
    // The instance when it exists, without building it.
    QWidget* existing(const std::string& form) const;
    // Forgets an instance that was closed and deleted, so the next use builds it again.
    void forget(const std::string& form);

    // What reaching a window of a class that is not registered does (show_modal, missing); nothing by default.
    void onmissing(Missing handler) { missing_ = std::move(handler); }
    // Runs the handler for a window of a class that is not registered.
    void missing(std::string_view form) const;

    // What runs in the caller of show_modal once a modal showing of that class has closed, before show_modal
    // returns.
    void aftermodal(const std::string& form, std::function<void()> then) { after_modal_[form] = std::move(then); }

    // Shows the window modally; a class that is not registered goes to the handler and gives false.
    bool show_modal(std::string_view form) override;
    void bring_to_front(std::string_view form) override;

private:
    std::map<std::string, Factory> factories_;
    Missing missing_;
    std::map<std::string, std::function<void()>> after_modal_;
    struct Entry {
        QWidget* widget = nullptr;
        QPointer<QWidget> alive; // null once the window was deleted elsewhere
        QMetaObject::Connection forget_on_destroyed;
    };
    std::map<std::string, Entry> windows_;
};

} // namespace platform

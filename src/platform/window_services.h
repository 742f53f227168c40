// What logic asks of the window layer without knowing Qt: show a window by its class name, bring one to front.
#pragma once

#include <string_view>

namespace platform {

class WindowServices {
public:
    virtual ~WindowServices() = default;
    // Shows the window of that class (`ini_Form`, …) modally and returns when it closes; false when no
    // such window is registered.
    virtual bool show_modal(std::string_view form) = 0;
    // Brings the window of that class to the front as an ordinary (not topmost) window.
    virtual void bring_to_front(std::string_view form) = 0;
};

// The stand-in for runs without windows: shows nothing.
class NoWindows final : public WindowServices {
public:
    bool show_modal(std::string_view) override { return false; }
    void bring_to_front(std::string_view) override { }
};

} // namespace platform

// A WindowServices for tests: records every window shown and runs what the test says the window does.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/window_services.h"

namespace testing_support {

class ScriptedWindows final : public platform::WindowServices {
public:
    // What showing the window of that class does (for example, the settings window changing a folder).
    void on_show(const std::string& form, std::function<void()> action) { actions_[form] = std::move(action); }
    bool show_modal(std::string_view form) override
    {
        shown_.emplace_back(form);
        auto it = actions_.find(std::string(form));
        if (it == actions_.end())
            return false;
        it->second();
        return true;
    }
    void bring_to_front(std::string_view form) override { fronted_.emplace_back(form); }
    const std::vector<std::string>& shown() const { return shown_; }
    const std::vector<std::string>& fronted() const { return fronted_; }

private:
    std::map<std::string, std::function<void()>> actions_;
    std::vector<std::string> shown_;
    std::vector<std::string> fronted_;
};

} // namespace testing_support

// Routine slots: the std::function members through which a lower layer calls what a higher layer supplies.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "platform/log.h"

namespace platform {

// A routine called before anything was wired into its slot, where that is a failure of the work under way.
class NotWiredError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Says that the slot `name` was called unwired: "not wired: NAME", thrown as NotWiredError when `fault`, else
// written to the program's log.
inline void reportnotwired(std::string_view name, bool fault)
{
    const std::string text = "not wired: " + std::string(name);
    if (fault)
        throw NotWiredError(text);
    log_line(text);
}

// What a slot holds until something is wired into it: called, it reports its name and gives the fallback result
// (nothing for a routine without one). `name` is the slot's member name, a literal.
template <typename Signature> struct NotWired;

template <typename R, typename... Args> struct NotWired<R(Args...)> {
    std::string_view name;
    bool fault = false;
    R fallback {};
    R operator()(Args...) const
    {
        reportnotwired(name, fault);
        return fallback;
    }
};

template <typename... Args> struct NotWired<void(Args...)> {
    std::string_view name;
    bool fault = false;
    void operator()(Args...) const { reportnotwired(name, fault); }
};

// A slot's first value, written once where the slot is declared; called, it logs and gives `fallback`:
//   std::function<void(int)> fillstocklist = platform::notwired<void(int)>("fillstocklist");
//   std::function<int(std::string&)> select = platform::notwired<int(std::string&)>("select", -999);
template <typename Signature, typename... Fallback>
std::function<Signature> notwired(std::string_view name, Fallback&&... fallback)
{
    return NotWired<Signature> { name, false, std::forward<Fallback>(fallback)... };
}

// The same for a slot whose work cannot go on without it: called, it throws NotWiredError.
template <typename Signature> std::function<Signature> notwiredfault(std::string_view name)
{
    return NotWired<Signature> { name, true };
}

// True when something other than its first value was put into the slot (an empty slot is not wired either).
template <typename Signature> bool wired(const std::function<Signature>& slot)
{
    return slot && slot.template target<NotWired<Signature>>() == nullptr;
}

} // namespace platform

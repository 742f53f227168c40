// The scripted Prompter.
#include "support/scripted_prompter.h"

#include <stdexcept>

namespace testing_support {

// The box is recorded, and while_shown runs, before anything is answered, so a box that ends in a
// throw still shows up in shown().
platform::Answer ScriptedPrompter::message(std::string_view text, std::string_view title, platform::MessageStyle style)
{
    shown_.push_back({ std::string(text), std::string(title), style });
    if (while_shown) {
        // A copy: the hook may show further boxes, which grow shown_.
        const ShownMessage box = shown_.back();
        while_shown(box);
    }
    // A box with only an OK button answers Ok without taking anything from the answer queue.
    if (style.buttons == platform::Buttons::Ok)
        return platform::Answer::Ok;
    if (answers_.empty()) {
        throw std::logic_error("unexpected question: " + std::string(text));
    }
    platform::Answer a = answers_.front();
    answers_.pop_front();
    return a;
}

// The prompt is recorded with a default style, and its proposed text is recorded too, before the
// queue is checked. Whatever was queued with type(), an empty optional included, is returned as it
// is.
std::optional<std::string> ScriptedPrompter::input(
    std::string_view prompt, std::string_view title, std::string_view initial)
{
    prompts_.push_back({ std::string(prompt), std::string(title), {} });
    proposals_.emplace_back(initial);
    if (inputs_.empty())
        throw std::logic_error("unexpected input box: " + std::string(prompt));
    auto v = inputs_.front();
    inputs_.pop_front();
    return v;
}

std::vector<std::string> ScriptedPrompter::texts() const
{
    std::vector<std::string> out;
    for (const auto& m : shown_)
        out.push_back(m.text);
    return out;
}

} // namespace testing_support

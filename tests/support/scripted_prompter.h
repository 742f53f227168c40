// A Prompter for tests: answers from a queue and records every box shown.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/prompter.h"

namespace testing_support {

struct ShownMessage {
    std::string text;
    std::string title;
    platform::MessageStyle style;
};

// Boxes with only an OK button need no scripted answer. Any other box takes the next queued answer;
// with none queued it throws, so a test never passes on a question it did not expect.
class ScriptedPrompter final : public platform::Prompter {
public:
    ScriptedPrompter& answer(platform::Answer a)
    {
        answers_.push_back(a);
        return *this;
    }
    ScriptedPrompter& type(std::optional<std::string> text)
    {
        inputs_.push_back(std::move(text));
        return *this;
    }

    platform::Answer message(std::string_view text, std::string_view title, platform::MessageStyle style = {}) override;
    std::optional<std::string> input(
        std::string_view prompt, std::string_view title, std::string_view initial = {}) override;

    // When set, runs inside every message box once it is recorded, as the time the box is up before its answer:
    // a test looks at the program, or lets it work, while the box is shown.
    std::function<void(const ShownMessage&)> while_shown;

    const std::vector<ShownMessage>& shown() const { return shown_; }
    const std::vector<ShownMessage>& prompts() const { return prompts_; }
    // The answer each input box proposed, in the order of prompts().
    const std::vector<std::string>& proposals() const { return proposals_; }
    // The texts of every message box, in order.
    std::vector<std::string> texts() const;
    bool answers_left() const { return !answers_.empty() || !inputs_.empty(); }
    void clear()
    {
        shown_.clear();
        prompts_.clear();
        proposals_.clear();
    }

private:
    std::deque<platform::Answer> answers_;
    std::deque<std::optional<std::string>> inputs_;
    std::vector<ShownMessage> shown_;
    std::vector<ShownMessage> prompts_;
    std::vector<std::string> proposals_;
};

} // namespace testing_support

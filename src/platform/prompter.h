// Message boxes and input boxes, behind an interface so that logic can ask the user and tests can answer.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The product's name: the title of the main window and of most message boxes.
inline constexpr std::string_view kProductTitle = "ポルカナ";

enum class Buttons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class Icon { None, Critical, Question, Exclamation, Information };
enum class Answer { Ok, Cancel, Abort, Retry, Ignore, Yes, No };

struct MessageStyle {
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    int default_button = 1; // 1 = the first button, as a message box counts them
};

// The answer that a box gives when the user just presses Enter.
Answer default_answer(const MessageStyle& style);

class Prompter {
public:
    virtual ~Prompter() = default;
    // Shows a message box and returns the button pressed (Cancel or No when the box is closed otherwise).
    virtual Answer message(std::string_view text, std::string_view title, MessageStyle style = {}) = 0;
    // Shows an input box; nothing when it is cancelled.
    virtual std::optional<std::string> input(
        std::string_view prompt, std::string_view title, std::string_view initial = {})
        = 0;
};

// For work done on the side that must not ask or tell: every message is answered Ok, every input cancelled.
class SilentPrompter final : public Prompter {
public:
    Answer message(std::string_view, std::string_view, MessageStyle) override { return Answer::Ok; }
    std::optional<std::string> input(std::string_view, std::string_view, std::string_view) override
    {
        return std::nullopt;
    }
};

} // namespace platform

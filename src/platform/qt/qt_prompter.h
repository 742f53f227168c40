// The Prompter on QMessageBox and QInputDialog.
#pragma once

#include "platform/prompter.h"

class QWidget;

namespace platform {

class QtPrompter final : public Prompter {
public:
    explicit QtPrompter(QWidget* parent = nullptr)
        : parent_(parent)
    {
    }
    void set_parent(QWidget* parent) { parent_ = parent; }
    // From now on every box is answered at once, as if it were closed (No or Cancel where it has one, else its
    // only answer), and its text goes to the program's log: the program is ending and nobody may be there to
    // answer. Boxes already open are closed by the caller.
    void answer_at_once() { at_once_ = true; }
    Answer message(std::string_view text, std::string_view title, MessageStyle style = {}) override;
    // A box that asks nothing, shown without waiting for it: the call returns at once and the box stays up, beside
    // the windows, until it is closed, while the caller's work (a timer's) goes on.
    void notice(std::string_view text, std::string_view title, MessageStyle style = {});
    std::optional<std::string> input(
        std::string_view prompt, std::string_view title, std::string_view initial = {}) override;

private:
    QWidget* parent_;
    bool at_once_ = false;
};

// Tells `text` without holding the caller: through QtPrompter::notice on screen; any other Prompter (a test's, a
// silent one) answers its boxes at once anyway and is told through message().
void notice(Prompter& prompter, std::string_view text, std::string_view title, MessageStyle style = {});

} // namespace platform

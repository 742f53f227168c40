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
    std::optional<std::string> input(
        std::string_view prompt, std::string_view title, std::string_view initial = {}) override;

private:
    QWidget* parent_;
    bool at_once_ = false;
};

} // namespace platform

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
    Answer message(std::string_view text, std::string_view title, MessageStyle style = {}) override;
    std::optional<std::string> input(
        std::string_view prompt, std::string_view title, std::string_view initial = {}) override;

private:
    QWidget* parent_;
};

} // namespace platform

// The registry writes of the start-up and the login, which a registry that cannot be written must not stop.
#pragma once

#include <functional>

#include "platform/prompter.h"
#include "shell/shell_state.h"

namespace shell {

// Runs `write`, a registry save. When it throws platform::FileError (a registry file that is a folder, or read
// only) the user is told once a run, and the run goes on with the values in memory, which the shut-down tries to
// write again.
void writeregistryortell(ShellState& shell, platform::Prompter& prompter, const std::function<void()>& write);

} // namespace shell

// Opening the help file: with the desktop's default program when it is installed, else a message saying so.
#pragma once

#include <string>

#include "platform/prompter.h"

namespace platform {

// Opens the help file; when there is none, says so in a box titled platform::kProductTitle. The topic numbers of the
// original help format have no counterpart, so the file opens at its start.
void showhelp(Prompter& prompter, const std::string& help_file);

} // namespace platform

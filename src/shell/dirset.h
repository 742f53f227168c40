// The folder chooser's rules: what its OK button makes of the typed folder, and the form of a listed folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/prompter.h"

namespace shell {

// A folder as the chooser shows it: the path with one trailing separator (a root stays as it is).
std::string withseparator(std::string_view folder);

// The OK button of the folder chooser, given the typed text. Returns the chosen folder (`dirset_path`), to
// be handed back as the dialog closes, or nothing when the dialog stays open:
// - an empty text, or the root, comes back as typed and unchecked (an empty result means nothing chosen);
// - a relative path is refused with a message, since it would depend on the process's current folder;
// - otherwise one trailing separator is dropped and the folder looked at: an existing folder comes back
//   with one separator appended; for anything else the user is asked whether to create it: No returns the
//   path all the same, Yes creates that one level and returns it, and a folder that cannot be created is
//   reported and the dialog stays open.
std::optional<std::string> dirsetok(std::string_view text, platform::Prompter& prompter);

} // namespace shell

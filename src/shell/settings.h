// shell::Settings: every key of the settings file, as members named after their keys, grouped by section.
#pragma once

namespace shell {

struct Settings {
};

} // namespace shell

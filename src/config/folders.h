// config::Folders: the program folder and the user's settings folder.
#pragma once

#include <filesystem>

namespace config {

struct Folders {
    // Writable: running markers, error files, userid/, yahoo/, patrol/ (never the current folder).
    std::filesystem::path program_dir;
    // The user's settings folder (the program folder, or a per-user folder chosen at login).
    std::filesystem::path Vemoinidir;
    // Read-only resources beside the executable (help, pictures).
    std::filesystem::path resource_dir;
};

// The folder with a trailing separator, as folders are kept (so a file name joins onto it, and the per-user
// folder test sees its last part); an empty path stays empty.
std::filesystem::path asfolder(const std::filesystem::path& folder);

// $PORUKANA_HOME when set, else $XDG_DATA_HOME/porukana (~/.local/share/porukana).
std::filesystem::path defaultprogramdir();

} // namespace config

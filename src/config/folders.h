// config::Folders: the program folder and the user's settings folder.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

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

// Folders of the program folder that tools write.
inline constexpr std::string_view kPatrolFolder = "patrol"; // the market and industry list files, reports
inline constexpr std::string_view kYahooFolder = "yahoo"; // pages and lists of the web tools
inline constexpr std::string_view kHtmlFolder = "html"; // address and code lists
inline constexpr std::string_view kForeignFolder = "chinahtml"; // the foreign-stock list
inline constexpr std::string_view kSysdataFolder = "sysdata"; // master sources and the lending lists
// Folders of the system folder that tools write.
inline constexpr std::string_view kCreditFolder = "credit"; // the margin CSV files
inline constexpr std::string_view kCreditDataFolder = "credit/data"; // the margin report pages and files
inline constexpr std::string_view kUpdateListFolder = "data"; // the update-file list
inline constexpr std::string_view kExportFolder = "export"; // the CSV exports

// Every folder, besides the data folders, where a tool writes through temporary files or a transaction, and so
// where a kill can leave a journal, side files or temporary files: the program folder and the folders above of it
// and of the system folder. The start-up of the copy that owns the data replays and tidies each before anything
// reads it. An empty system folder adds none of its own.
std::vector<std::filesystem::path> workfolders(
    const std::filesystem::path& program_dir, const std::filesystem::path& system_dir);

} // namespace config

// Where the program keeps its own writable files.
#include "config/folders.h"

#include <cstdlib>

namespace config {

// Works on the path's string form and adds '/' unless the string already ends with one, so "/a/b"
// becomes "/a/b/" while "/a/b/" is returned unchanged.
std::filesystem::path asfolder(const std::filesystem::path& folder)
{
    std::string s = folder.string();
    if (!s.empty() && s.back() != '/')
        s += '/';
    return s;
}

std::filesystem::path defaultprogramdir()
{
    // A variable that is set but empty counts as unset, so PORUKANA_HOME= falls through to the XDG
    // rule.
    if (const char* home = std::getenv("PORUKANA_HOME"); home && *home)
        return asfolder(home);
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return asfolder(std::filesystem::path(xdg) / "porukana");
    // Without HOME, or with it empty, the folder lands under /tmp as /tmp/.local/share/porukana/.
    const char* user = std::getenv("HOME");
    return asfolder(std::filesystem::path(user && *user ? user : "/tmp") / ".local" / "share" / "porukana");
}

std::vector<std::filesystem::path> workfolders(
    const std::filesystem::path& program_dir, const std::filesystem::path& system_dir)
{
    std::vector<std::filesystem::path> out;
    // An empty program folder adds neither itself nor any of its subfolders.
    if (!program_dir.empty()) {
        out.push_back(program_dir);
        for (std::string_view sub : { kPatrolFolder, kYahooFolder, kHtmlFolder, kForeignFolder, kSysdataFolder })
            out.push_back(program_dir / sub);
    }
    if (!system_dir.empty())
        for (std::string_view sub : { kCreditFolder, kCreditDataFolder, kUpdateListFolder, kExportFolder })
            out.push_back(system_dir / sub);
    return out;
}

} // namespace config

// Where the program keeps its own writable files.
#include "config/folders.h"

#include <cstdlib>

namespace config {

std::filesystem::path asfolder(const std::filesystem::path& folder)
{
    std::string s = folder.string();
    if (!s.empty() && s.back() != '/')
        s += '/';
    return s;
}

std::filesystem::path defaultprogramdir()
{
    if (const char* home = std::getenv("PORUKANA_HOME"); home && *home)
        return asfolder(home);
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return asfolder(std::filesystem::path(xdg) / "porukana");
    const char* user = std::getenv("HOME");
    return asfolder(std::filesystem::path(user && *user ? user : "/tmp") / ".local" / "share" / "porukana");
}

} // namespace config

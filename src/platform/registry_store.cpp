// The registry stand-in on an .ini file.
#include "platform/registry_store.h"

#include <cstdlib>

namespace platform {

RegistryStore::RegistryStore(std::filesystem::path file)
    : profile_(std::move(file))
{
}

RegistryStore::~RegistryStore()
{
    try {
        if (dirty_)
            save();
    } catch (...) {
        // Shut-down continues; the settings of this run are lost rather than the program hanging.
    }
}

std::filesystem::path RegistryStore::default_path()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path base;
    if (xdg && *xdg) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::filesystem::path(home && *home ? home : "/tmp") / ".config";
    }
    return base / "porukana" / "registry.ini";
}

std::string RegistryStore::group(std::string_view app, std::string_view section)
{
    return std::string(app) + "\\" + std::string(section);
}

std::string RegistryStore::get(
    std::string_view app, std::string_view section, std::string_view name, std::string_view fallback) const
{
    return profile_.get(group(app, section), name, fallback);
}

void RegistryStore::set(std::string_view app, std::string_view section, std::string_view name, std::string_view value)
{
    profile_.set(group(app, section), name, value);
    dirty_ = true;
}

void RegistryStore::remove(std::string_view app, std::string_view section, std::string_view name)
{
    profile_.remove_key(group(app, section), name);
    dirty_ = true;
}

void RegistryStore::remove_section(std::string_view app, std::string_view section)
{
    profile_.remove_section(group(app, section));
    dirty_ = true;
}

void RegistryStore::save()
{
    std::error_code ec;
    std::filesystem::create_directories(profile_.path().parent_path(), ec);
    profile_.save();
    dirty_ = false;
}

} // namespace platform

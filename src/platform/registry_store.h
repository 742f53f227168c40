// The application settings store (the registry's "application / section / value name" texts), kept in an .ini file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/profile_file.h"

namespace platform {

// Names match without regard to case. Values are kept in memory and written by save(); the destructor
// saves what was changed and not yet saved.
class RegistryStore {
public:
    explicit RegistryStore(std::filesystem::path file);
    ~RegistryStore();
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    // The usual place: $XDG_CONFIG_HOME/porukana/registry.ini (~/.config/porukana/registry.ini).
    static std::filesystem::path default_path();

    std::string get(std::string_view app, std::string_view section, std::string_view name,
        std::string_view fallback = {}) const;
    void set(std::string_view app, std::string_view section, std::string_view name, std::string_view value);
    void remove(std::string_view app, std::string_view section, std::string_view name);
    void remove_section(std::string_view app, std::string_view section);
    // Writes the store; creates its folder when needed. Throws std::runtime_error on failure.
    void save();
    const std::filesystem::path& path() const { return profile_.path(); }

private:
    static std::string group(std::string_view app, std::string_view section);
    ProfileFile profile_;
    bool dirty_ = false;
};

} // namespace platform

// The application settings store (the registry's "application / section / value name" texts), kept in an .ini file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile_file.h"

namespace platform {

// Names match without regard to case. Like the registry it stands for, the store is shared by every
// running copy and changed value by value: a read sees the file as it is now (with this copy's changes
// not yet saved), and save() writes only the values this copy set or removed, into the file as it is at
// that moment, under a lock, so that two copies never undo each other's values. The destructor saves
// what was changed and not yet saved.
class RegistryStore {
public:
    explicit RegistryStore(std::filesystem::path file);
    ~RegistryStore();
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    // The usual place: $XDG_CONFIG_HOME/porukana/registry.ini (~/.config/porukana/registry.ini).
    static std::filesystem::path default_path();

    std::string get(
        std::string_view app, std::string_view section, std::string_view name, std::string_view fallback = {}) const;
    void set(std::string_view app, std::string_view section, std::string_view name, std::string_view value);
    void remove(std::string_view app, std::string_view section, std::string_view name);
    void remove_section(std::string_view app, std::string_view section);
    // Writes this copy's changes into the file; creates its folder when needed. Throws FileError (file_error.h)
    // on failure (the changes are then kept for the next save).
    void save();
    const std::filesystem::path& path() const { return profile_.path(); }

private:
    // One change of this copy: a value set (`value`), a value removed (no value), or a section removed
    // (no name).
    struct Change {
        std::string group;
        std::optional<std::string> name;
        std::optional<std::string> value;
    };
    static std::string group(std::string_view app, std::string_view section);
    static void apply(ProfileFile& profile, const Change& change);
    // Reads the file again when another writer changed it since it was read, and puts this copy's unsaved
    // changes back on top.
    void refresh() const;
    struct Stamp {
        bool exists = false;
        long long size = 0;
        long long modified = 0;
        unsigned long long inode = 0;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    Stamp stamp() const;

    mutable ProfileFile profile_;
    mutable Stamp read_stamp_;
    std::vector<Change> pending_;
};

} // namespace platform

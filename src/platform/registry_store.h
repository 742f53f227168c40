// The application settings store (the registry's "application / section / value name" texts), kept in an .ini file.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Names match without regard to the case of ASCII letters, and blanks around a name or a value are ignored, as in
// the profile files (profile_file.h). Like the registry it stands for, the store is shared by every running copy and
// changed value by value: a read sees the file as it is now (with this copy's changes not yet saved), and save()
// writes only the values this copy set or removed, into the file as it is at that moment, under a lock, so that two
// copies never undo each other's values. The destructor saves what was changed and not yet saved.
//
// The file may hold much else (sections of other programs, damaged lines of any length): it is read and written
// line by line, a line never held whole, and every line this copy does not change is kept byte for byte, its line
// end included. Only the sections of the applications read are kept in memory.
class RegistryStore {
public:
    // The longest value (bytes in the file) the store hands out whole. A longer one is read by its first bytes
    // alone, which are more than this: a reader sees that it is too long without it ever being in memory whole.
    static constexpr std::size_t kLongestValue = 4096;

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
    // Writes this copy's changes into the file, in one pass over it; creates its folder when needed. Changes that
    // leave every value as the file holds it write nothing. Throws FileError (file_error.h) on failure (the changes
    // are then kept for the next save).
    void save();
    const std::filesystem::path& path() const { return path_; }

private:
    // One change of this copy: a value set (`value`), a value removed (no value), or a section removed
    // (no name). Names and values as the file holds them (CP932, names trimmed).
    struct Change {
        std::string group;
        std::optional<std::string> name;
        std::optional<std::string> value;
    };
    // A section's values as the file holds them, by folded name: the first line of each name, its value's bytes
    // (their start only, for a value longer than kLongestValue).
    using Section = std::map<std::string, std::string>;
    struct Stamp {
        bool exists = false;
        long long size = 0;
        long long modified = 0;
        unsigned long long inode = 0;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };

    void change(Change change);
    // Forgets the sections read when another writer changed the file since they were read.
    void refresh() const;
    // Reads the sections of an application (folded) from the file unless they are in memory.
    void readapp(const std::string& app) const;
    // The value the file holds, as far as the sections in memory tell: nothing when it holds none, and also when
    // the section's application was not read (`known` false then).
    std::optional<std::string> held(const std::string& group, const std::string& name, bool& known) const;
    Stamp stamp() const;

    std::filesystem::path path_;
    mutable std::map<std::string, Section> sections_; // by folded group name ("APP\SECTION")
    mutable std::set<std::string> apps_read_; // folded application names whose sections are in sections_
    mutable Stamp read_stamp_;
    std::vector<Change> pending_;
};

} // namespace platform

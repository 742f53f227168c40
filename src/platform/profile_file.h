// Private-profile (.ini) files with the semantics of the Windows profile functions, kept in memory.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Section and key names match without regard to the case of ASCII letters (whole characters only), and
// blanks around a key name or a value are ignored (a file that says "random_dir =x" is found by
// "random_dir"). A value wrapped in a pair of matching quotes loses them. A line without "=" is not a key. Writing
// replaces the first matching key's line, appends a new key at the end of its section and a new section at the end of
// the file, and keeps every other line of the file byte for byte. Texts are UTF-8 here and CP932 on disk.
// How a profile file's lines read, for its other readers: a name or value without the blanks (spaces and tabs)
// around it; the section name of a "[name]" line (up to "]", or the rest of the line), or nothing; the key name of a
// line with "=", or nothing.
std::string_view profile_trim(std::string_view text);
std::optional<std::string_view> profile_section_name(std::string_view line);
std::optional<std::string_view> profile_key_name(std::string_view line);

class ProfileFile {
public:
    ProfileFile() = default;
    // Reads the file when it exists; a missing file is an empty profile.
    explicit ProfileFile(std::filesystem::path path);

    const std::filesystem::path& path() const { return path_; }
    bool existed() const { return existed_; }
    // Reads the file again; false when it does not exist (the profile is then empty).
    bool reload();

    std::optional<std::string> get(std::string_view section, std::string_view key) const;
    std::string get(std::string_view section, std::string_view key, std::string_view fallback) const;
    void set(std::string_view section, std::string_view key, std::string_view value);
    void remove_key(std::string_view section, std::string_view key);
    void remove_section(std::string_view section);
    bool has_section(std::string_view section) const;
    // Key names of a section in file order (first occurrences only), as written in the file but trimmed.
    std::vector<std::string> keys(std::string_view section) const;

    // Writes the whole file (CP932, CR LF) through a temporary file; throws FileError (file_error.h) on failure.
    void save() const;
    bool modified() const { return modified_; }

private:
    struct Span {
        std::size_t header = 0; // line index of "[section]"
        std::size_t end = 0; // one past the section's last line
    };
    std::optional<Span> find_section(std::string_view section) const;
    std::optional<std::size_t> find_key(const Span& span, std::string_view key) const;

    std::filesystem::path path_;
    std::vector<std::string> lines_; // raw CP932 bytes, without line ends
    bool existed_ = false;
    bool modified_ = false;
};

} // namespace platform

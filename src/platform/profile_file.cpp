// The in-memory .ini reader and writer.
#include "platform/profile_file.h"

#include "platform/files.h"
#include "platform/text.h"

namespace platform {

// Strips only spaces and tabs from both ends, so other characters such as a stray '\r' stay; a
// text made only of blanks becomes empty.
std::string_view profile_trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

std::optional<std::string_view> profile_section_name(std::string_view line)
{
    // A line is a header only when its first non-blank character is '['; "  [ Main ] x" gives
    // "Main", "[Main" gives "Main", and "[]" gives an empty name that still counts as a header.
    line = profile_trim(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    std::size_t close = line.find(']');
    std::string_view name = close == std::string_view::npos ? line.substr(1) : line.substr(1, close - 1);
    return profile_trim(name);
}

std::optional<std::string_view> profile_key_name(std::string_view line)
{
    // The name is whatever comes before the first '=', so "a=b=c" has the key "a"; a line "=x"
    // yields an empty name, which find_key can match but keys() skips.
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    return profile_trim(line.substr(0, eq));
}

ProfileFile::ProfileFile(std::filesystem::path path)
    : path_(std::move(path))
{
    reload();
}

bool ProfileFile::reload()
{
    // State is cleared first, so a missing or unreadable file leaves an empty, unmodified profile
    // with existed_ false.
    lines_.clear();
    modified_ = false;
    existed_ = false;
    if (!isfile(path_))
        return false;
    auto bytes = read_file_bytes(path_);
    if (!bytes)
        return false;
    // Lines are kept as read, unconverted, so save() writes back every untouched line exactly as
    // it was.
    lines_ = split_lines(*bytes);
    existed_ = true;
    return true;
}

std::optional<ProfileFile::Span> ProfileFile::find_section(std::string_view section) const
{
    // The name is converted before comparing because lines_ hold the on-disk encoding; only the
    // first matching header is ever found, so a later duplicate section is invisible here.
    std::string wanted = utf8_to_cp932(profile_trim(section));
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        auto name = profile_section_name(lines_[i]);
        if (!name || !iequals_cp932(*name, wanted))
            continue;
        Span span { i, i + 1 };
        while (span.end < lines_.size() && !profile_section_name(lines_[span.end]))
            ++span.end;
        return span;
    }
    return std::nullopt;
}

std::optional<std::size_t> ProfileFile::find_key(const Span& span, std::string_view key) const
{
    std::string wanted = utf8_to_cp932(profile_trim(key));
    // Only the first matching key inside the span is returned, so later duplicates of a key are
    // neither read nor replaced.
    for (std::size_t i = span.header + 1; i < span.end; ++i) {
        auto name = profile_key_name(lines_[i]);
        if (name && iequals_cp932(*name, wanted))
            return i;
    }
    return std::nullopt;
}

std::optional<std::string> ProfileFile::get(std::string_view section, std::string_view key) const
{
    auto span = find_section(section);
    if (!span)
        return std::nullopt;
    auto at = find_key(*span, key);
    if (!at)
        return std::nullopt;
    std::string_view line = lines_[*at];
    // The '=' is known to be there because find_key matched this line; the value is everything
    // after the first '=', trimmed.
    std::string_view value = profile_trim(line.substr(line.find('=') + 1));
    // Quotes go only when both ends hold the same one and there are at least two characters: "\"a
    // b\"" gives a b, while 'x" and a lone " stay as they are.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return cp932_to_utf8(value);
}

std::string ProfileFile::get(std::string_view section, std::string_view key, std::string_view fallback) const
{
    auto v = get(section, key);
    return v ? *v : std::string(fallback);
}

void ProfileFile::set(std::string_view section, std::string_view key, std::string_view value)
{
    // A value is one line of the file: a line break in it would forge other keys.
    std::string clean(value);
    for (char& c : clean)
        if (c == '\r' || c == '\n')
            c = ' ';
    // The key is written in the caller's spelling and the value untrimmed: set("S", "K", " v")
    // writes "K= v", and get returns "v".
    std::string line = utf8_to_cp932(profile_trim(key)) + "=" + utf8_to_cp932(clean);
    // Set before any search, so every set marks the profile modified, even one that writes the
    // same value again.
    modified_ = true;
    auto span = find_section(section);
    // An unknown section is appended with its one key at the very end of the file.
    if (!span) {
        std::string header(1, '[');
        header += utf8_to_cp932(profile_trim(section));
        header += ']';
        lines_.push_back(std::move(header));
        lines_.push_back(line);
        return;
    }
    // A known key keeps its place; only its line is rewritten.
    if (auto at = find_key(*span, key)) {
        lines_[*at] = line;
        return;
    }
    // After the section's last non-empty line, so blank lines before the next section stay where they were.
    std::size_t insert = span->end;
    // Stopping at header + 1 puts a key into an all-blank section straight after its header; with
    // "[S]", "a=1", "", "", "[T]" the span ends at 4, insert falls back to 2, and the key lands
    // after "a=1".
    while (insert > span->header + 1 && profile_trim(lines_[insert - 1]).empty())
        --insert;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert), line);
}

void ProfileFile::remove_key(std::string_view section, std::string_view key)
{
    auto span = find_section(section);
    if (!span)
        return;
    if (auto at = find_key(*span, key)) {
        // Only the first matching line goes, so a duplicate of the key, if any, becomes what get
        // returns next.
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*at));
        modified_ = true;
    }
}

void ProfileFile::remove_section(std::string_view section)
{
    auto span = find_section(section);
    if (!span)
        return;
    // Erases the header and every line up to the next header or the end of the file, blank lines
    // included; only the first section of that name.
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(span->header),
        lines_.begin() + static_cast<std::ptrdiff_t>(span->end));
    modified_ = true;
}

bool ProfileFile::has_section(std::string_view section) const { return find_section(section).has_value(); }

std::vector<std::string> ProfileFile::keys(std::string_view section) const
{
    std::vector<std::string> out;
    auto span = find_section(section);
    if (!span)
        return out;
    for (std::size_t i = span->header + 1; i < span->end; ++i) {
        auto name = profile_key_name(lines_[i]);
        // Empty names are skipped; duplicates are dropped by an ASCII-only case comparison on the
        // converted names, the first spelling kept.
        if (!name || name->empty())
            continue;
        std::string utf8 = cp932_to_utf8(*name);
        bool seen = false;
        for (const auto& k : out)
            seen = seen || iequals_ascii(k, utf8);
        if (!seen)
            out.push_back(utf8);
    }
    return out;
}

void ProfileFile::save() const
{
    std::string bytes;
    for (const auto& line : lines_) {
        bytes += line;
        // Every line, the last included, gets CR LF, so a file without a final line break gains
        // one; modified_ is left as it was.
        bytes += "\r\n";
    }
    write_file_atomically(path_, bytes);
}

} // namespace platform

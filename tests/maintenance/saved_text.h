// A text file as a user's editor may save it: CP932, UTF-8 with or without its byte-order mark, or UTF-16, for the
// tests that hand a tool each of them; and a file past the size a tool reads whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"
#include "support/temp_dir.h"

namespace maintenance_testing {

// TooLarge: the CP932 lines followed by zeros (a sparse file) to one byte past platform::kMostTextFileBytes.
enum class SavedAs { Cp932, Utf8, Utf8Mark, Utf16, TooLarge };

struct Saving {
    const char* name;
    SavedAs as;
    bool read; // false: the tool refuses the file (refusal() says how)
};

inline constexpr Saving kSavings[] = {
    { "CP932", SavedAs::Cp932, true },
    { "UTF-8", SavedAs::Utf8, true },
    { "UTF-8 with its mark", SavedAs::Utf8Mark, true },
    { "UTF-16", SavedAs::Utf16, false },
    { "past the size limit", SavedAs::TooLarge, false },
};

// UTF-8 text as UTF-16LE.
inline std::string utf16le(const std::string& utf8)
{
    std::string out;
    const auto put = [&out](std::uint32_t unit) {
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>(unit >> 8);
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const auto byte
            = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(utf8[k])); };
        std::uint32_t c = byte(i);
        std::size_t n = 1;
        if (c >= 0xF0) {
            c = ((c & 0x07) << 18) | ((byte(i + 1) & 0x3F) << 12) | ((byte(i + 2) & 0x3F) << 6) | (byte(i + 3) & 0x3F);
            n = 4;
        } else if (c >= 0xE0) {
            c = ((c & 0x0F) << 12) | ((byte(i + 1) & 0x3F) << 6) | (byte(i + 2) & 0x3F);
            n = 3;
        } else if (c >= 0xC0) {
            c = ((c & 0x1F) << 6) | (byte(i + 1) & 0x3F);
            n = 2;
        }
        i += n;
        if (c >= 0x10000) {
            put(0xD800 + ((c - 0x10000) >> 10));
            put(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            put(c);
        }
    }
    return out;
}

// The bytes of the lines (UTF-8) saved that way, each ended with CR LF.
inline std::string savedbytes(const std::vector<std::string>& lines, SavedAs as)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    switch (as) {
    case SavedAs::Cp932:
    case SavedAs::TooLarge:
        return platform::utf8_to_cp932(text);
    case SavedAs::Utf8:
        return text;
    case SavedAs::Utf8Mark:
        return "\xEF\xBB\xBF" + text;
    case SavedAs::Utf16:
        return "\xFF\xFE" + utf16le(text);
    }
    return text;
}

// Extends a file with zeros (a sparse file: no disk is used) to one byte past platform::kMostTextFileBytes.
inline void oversize(const std::filesystem::path& path)
{
    std::filesystem::resize_file(path, platform::kMostTextFileBytes + 1);
}
// What a refusal of such a file says after what names it (the file, or what the file is for).
inline const std::string kTooLargeWords = "が大きすぎるため読み込みません（64MB、最大64MB）";

inline void writesaved(const std::filesystem::path& path, const std::vector<std::string>& lines, SavedAs as)
{
    std::filesystem::create_directories(path.parent_path());
    testing_support::write_bytes(path, savedbytes(lines, as));
    if (as == SavedAs::TooLarge)
        oversize(path);
}

// What a refusal of a UTF-16 file says: the file and its first line.
inline std::string utf16refusal(const std::filesystem::path& path)
{
    return path.string() + "の1行目を読めません。"
        + std::string(platform::text_refusal_reason(platform::TextRefusal::Utf16));
}

// What a refusal of a file saved that way says: UTF-16 by its first line, a file past the size limit by its size.
inline std::string refusal(const Saving& saving, const std::filesystem::path& path)
{
    return saving.as == SavedAs::TooLarge ? path.string() + kTooLargeWords + "。" : utf16refusal(path);
}

// What a refusal of a line that would be written with a character CP932 cannot hold says: the file, the line and
// the character.
inline std::string unwritablerefusal(const std::filesystem::path& path, int line, const std::string& character)
{
    return path.string() + "の" + std::to_string(line) + "行目は書き出せません。" + platform::not_cp932_text(character);
}

} // namespace maintenance_testing

// Text helpers: CP932 (the files' Japanese code page) ⇄ UTF-8, character counts and fixed-width fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::string_view kHalfBlank = " ";
inline constexpr std::string_view kFullBlank = "\xE3\x80\x80"; // U+3000, CP932 0x81 0x40

// CP932 bytes to UTF-8. Bytes that are not CP932 become U+FFFD; never reads past the input.
std::string cp932_to_utf8(std::string_view bytes);
// The same, or nothing when any byte sequence is not CP932 (UTF-8 or UTF-16 text read as CP932, say).
std::optional<std::string> cp932_to_utf8_strict(std::string_view bytes);
// cp932_to_utf8 into a string that keeps its buffer (a field decoded again and again).
void cp932_to_utf8_into(std::string_view bytes, std::string& out);
// Whether cp932_to_utf8(bytes) == text, without making the text where the bytes are ASCII and half-width katakana.
bool cp932_equals_utf8(std::string_view bytes, std::string_view text);
// UTF-8 to CP932 bytes. Characters CP932 cannot hold (and broken UTF-8) become "?".
std::string utf8_to_cp932(std::string_view text);
// The first character of UTF-8 text that CP932 cannot hold (an emoji, "é", a combining accent, a broken byte), as
// its UTF-8 bytes; nothing when every character can be written to the files. A writer asks this before it writes,
// so that no character becomes "?" on disk unseen.
std::optional<std::string> first_not_cp932(std::string_view text);
// The message that refuses such a character: it names the character and its code ("U+1F600"), since a combining
// accent or an unusual blank does not show on its own.
std::string not_cp932_text(std::string_view character);
// UTF-8 of ASCII and half-width katakana only, as their CP932 bytes (a byte each, never more than the text's bytes)
// written to `out`: how many, or nothing for any other character.
std::optional<std::size_t> kanautf8_into(std::string_view text, char* out);

// Whether every byte is below 0x80: text that is its own CP932 and UTF-8, a byte a character. Eight bytes a step
// (a byte of 0x80 or more has its top bit set, so the bytes ORed together show one), in line: fields and names
// are tested a few hundred thousand times in a pass over the master.
inline bool all_ascii(std::string_view text)
{
    constexpr std::uint64_t kTopBits = 0x8080808080808080ULL;
    std::uint64_t seen = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        seen |= word;
    }
    for (; i < text.size(); ++i)
        seen |= static_cast<unsigned char>(text[i]);
    return (seen & kTopBits) == 0;
}
// The bytes of the UTF-8 character a lead byte starts (1 for a byte that starts none).
std::size_t utf8_len(unsigned char lead);
// Characters, not bytes, of UTF-8 text (a broken byte counts as one character).
std::size_t char_count(std::string_view text);
// Byte offset of character index (0-based) `chars`; the text's size when past the end.
std::size_t char_offset(std::string_view text, std::size_t chars);
// Left, Mid (1-based start, as the Parts count) and Right in characters.
std::string left_chars(std::string_view text, std::size_t n);
std::string mid_chars(std::string_view text, std::size_t start1, std::size_t n = std::string_view::npos);
std::string right_chars(std::string_view text, std::size_t n);

// A fixed-width record field: the text's CP932 bytes, cut to `width` bytes without splitting a two-byte
// character, then padded with half-width blanks to exactly `width` bytes.
std::string to_field(std::string_view utf8, std::size_t width);
// A field's bytes back as UTF-8, trailing half-width blanks and NULs removed.
std::string from_field(std::string_view bytes);
// Byte length of the text's CP932 form (the width a field needs).
std::size_t cp932_length(std::string_view utf8);

// Upper-cases ASCII letters only (codes are Latin letters; Japanese text is left alone).
std::string ascii_upper(std::string_view text);
bool iequals_ascii(std::string_view a, std::string_view b);
// The same on CP932 bytes: ASCII letters fold only where they are whole characters, never as the second
// byte of a two-byte character (so "山田" and "屍鼎", whose trail bytes differ only in case, stay apart).
bool iequals_cp932(std::string_view a, std::string_view b);

// A reading in half-width katakana: hiragana and full-width katakana become half-width katakana (a voiced
// sound as its letter and "ﾞ" or "ﾟ"), full-width letters, digits, signs and blanks become ASCII; ASCII
// and half-width katakana stay. Nothing when a character has no half-width form (a kanji, "ヶ", "ヰ", …).
std::optional<std::string> halfwidthkana(std::string_view utf8);

} // namespace platform

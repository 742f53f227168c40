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
// Left, Mid and Right in characters; Mid's start is 1-based, in characters.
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

// Whether the bytes are well-formed UTF-8 (no overlong form, surrogate or code point past U+10FFFF).
bool is_utf8(std::string_view bytes);

// The encodings a text file that a user made may come in, as TextDecoder settles them.
enum class TextEncoding { Unknown, Cp932, Utf8 };
// Why TextDecoder refused a line.
enum class TextRefusal {
    None,
    Utf16, // a byte-order mark of UTF-16 on the first line, or a NUL (UTF-16 text of ASCII letters)
    Undecodable, // bytes that are neither CP932 nor UTF-8
    Mixed, // UTF-8 after CP932 lines, or the reverse
};
// The Japanese reason for a refusal, to follow the file and the line in a message.
std::string_view text_refusal_reason(TextRefusal why);

// The lines of a text file that a user may have saved as CP932 (the files' code page) or as UTF-8 (with or without
// its byte-order mark), decoded one at a time in file order, so that a reader can go through a file as a stream.
// The file's encoding is settled by a UTF-8 byte-order mark, else by its first line that reads as only one of them;
// a line that reads as UTF-8 and holds a character of three bytes or more (every Japanese character) is UTF-8,
// which CP932 text hardly ever forms. Lines of ASCII read the same either way. A line that reads as both before the
// encoding is settled is given as CP932; should a later line settle UTF-8, that line is refused as Mixed, so no line
// is ever given out in the wrong encoding. A decoder made with a known encoding (after a pass over the whole file)
// reads every line in it.
class TextDecoder {
public:
    explicit TextDecoder(TextEncoding known = TextEncoding::Unknown)
        : encoding_(known)
    {
    }
    // The next line's bytes (without its line end) as UTF-8: a view of `bytes` itself where it is ASCII or UTF-8,
    // else of `buffer`, which then holds the converted text. Nothing when the line is refused (refusal() says why;
    // the decoder then refuses nothing more and gives nothing more).
    std::optional<std::string_view> decode(std::string_view bytes, std::string& buffer);
    TextEncoding encoding() const { return encoding_; }
    TextRefusal refusal() const { return refusal_; }
    // The lines given to decode() so far, the refused one included: the number of a refused line.
    std::size_t line() const { return line_; }

private:
    TextEncoding encoding_;
    TextRefusal refusal_ = TextRefusal::None;
    std::size_t line_ = 0;
    bool gave_either_ = false; // a line that reads as both was given as CP932 before the encoding was settled
};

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

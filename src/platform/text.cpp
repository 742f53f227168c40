// CP932 conversion through iconv, and character-based text helpers.
#include "platform/text.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iconv.h>
#include <map>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace platform {

namespace {

class Converter {
public:
    Converter(const char* to, const char* from)
        : cd_(iconv_open(to, from))
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("iconv cannot convert between CP932 and UTF-8");
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts as much as it can; on a bad sequence writes `bad` and skips `skip` input bytes, and sets
    // `*clean` to false when it is given.
    std::string run(std::string_view in, std::string_view bad, bool utf8_input, bool* clean = nullptr) const
    {
        std::string out;
        out.reserve(in.size() * 3 / 2 + 8);
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        std::size_t left = in.size();
        char buffer[4096];
        while (left > 0) {
            char* dst = buffer;
            std::size_t room = sizeof buffer;
            std::size_t r = iconv(cd_, &src, &left, &dst, &room);
            out.append(buffer, static_cast<std::size_t>(dst - buffer));
            if (r != static_cast<std::size_t>(-1))
                continue;
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL (an incomplete sequence at the end): replace and move on.
            if (clean)
                *clean = false;
            out.append(bad);
            std::size_t skip = 1;
            if (utf8_input) {
                // Skip the whole UTF-8 character when it is well formed but not representable.
                unsigned char lead = static_cast<unsigned char>(*src);
                std::size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
                bool whole = len <= left;
                for (std::size_t k = 1; whole && k < len; ++k)
                    whole = (static_cast<unsigned char>(src[k]) & 0xC0) == 0x80;
                skip = whole ? len : 1;
            }
            src += skip;
            left -= skip;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        char* dst = buffer;
        std::size_t room = sizeof buffer;
        iconv(cd_, nullptr, nullptr, &dst, &room);
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        return out;
    }

private:
    iconv_t cd_;
};

const Converter& to_utf8()
{
    thread_local const Converter c("UTF-8", "CP932");
    return c;
}

const Converter& from_utf8()
{
    thread_local const Converter c("CP932", "UTF-8");
    return c;
}

// Half-width katakana: CP932's single bytes A1..DF are U+FF61..U+FF9F, whose UTF-8 forms are EF BD A1..BF and
// EF BE 80..9F. Text of nothing but ASCII and these (codes, readings) converts here as iconv converts it, at a
// fraction of the cost of a conversion; any other character gives nothing, for iconv to convert the text.
constexpr unsigned char kKanaFirst = 0xA1;
constexpr unsigned char kKanaLast = 0xDF;
constexpr unsigned kKanaFirstCode = 0xFF61;

// Writes the UTF-8 of bytes of ASCII and half-width kana at `to`, which has room for three bytes a byte, eight
// bytes of ASCII (a field's blanks) a step. Returns the end of what it wrote; nothing on any other byte.
char* kanabytes_at(std::string_view bytes, char* to)
{
    constexpr std::uint64_t kTopBits = 0x8080808080808080ULL;
    const char* from = bytes.data();
    const char* const end = from + bytes.size();
    while (from != end) {
        if (end - from >= 8) {
            std::uint64_t word;
            std::memcpy(&word, from, 8);
            if ((word & kTopBits) == 0) {
                std::memcpy(to, from, 8);
                to += 8;
                from += 8;
                continue;
            }
        }
        const auto b = static_cast<unsigned char>(*from++);
        if (b < 0x80) {
            *to++ = static_cast<char>(b);
            continue;
        }
        if (b < kKanaFirst || b > kKanaLast)
            return nullptr;
        const unsigned code = kKanaFirstCode + (b - kKanaFirst);
        *to++ = static_cast<char>(0xE0 | (code >> 12));
        *to++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *to++ = static_cast<char>(0x80 | (code & 0x3F));
    }
    return to;
}

// Into a string that keeps its buffer, so that a field decoded again into the same string costs no allocation. A
// field (a few hundred bytes at most) is written on the stack first and copied in at its length: the string needs
// room for the text, not for three bytes a byte, and nothing is filled in to be written over. Anything longer is
// written through a pointer into room for the longest result, then cut. False, `out` left unspecified, on any
// other byte.
bool kanabytes_into(std::string_view bytes, std::string& out)
{
    constexpr std::size_t kStackBytes = 256;
    if (bytes.size() <= kStackBytes) {
        std::array<char, 3 * kStackBytes> text;
        const char* const end = kanabytes_at(bytes, text.data());
        if (end == nullptr)
            return false;
        out.assign(text.data(), static_cast<std::size_t>(end - text.data()));
        return true;
    }
    out.resize(bytes.size() * 3);
    const char* const end = kanabytes_at(bytes, out.data());
    if (end == nullptr)
        return false;
    out.resize(static_cast<std::size_t>(end - out.data()));
    return true;
}

std::optional<std::string> kanabytes_to_utf8(std::string_view bytes)
{
    std::string out;
    if (!kanabytes_into(bytes, out))
        return std::nullopt;
    return out;
}

} // namespace

std::optional<std::size_t> kanautf8_into(std::string_view text, char* out)
{
    char* to = out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            *to++ = text[i];
            continue;
        }
        if (b != 0xEF || text.size() - i < 3)
            return std::nullopt;
        const auto b1 = static_cast<unsigned char>(text[i + 1]);
        const auto b2 = static_cast<unsigned char>(text[i + 2]);
        if ((b1 != 0xBD && b1 != 0xBE) || (b2 & 0xC0) != 0x80)
            return std::nullopt;
        const unsigned code = 0xF000 | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
        if (code < kKanaFirstCode || code > kKanaFirstCode + (kKanaLast - kKanaFirst))
            return std::nullopt;
        *to++ = static_cast<char>(kKanaFirst + (code - kKanaFirstCode));
        i += 2;
    }
    return static_cast<std::size_t>(to - out);
}

namespace {

std::optional<std::string> kanautf8_to_bytes(std::string_view text)
{
    // As above: the result is never longer than the text.
    std::string out(text.size(), '\0');
    const std::optional<std::size_t> written = kanautf8_into(text, out.data());
    if (!written)
        return std::nullopt;
    out.resize(*written);
    return out;
}

} // namespace

std::size_t utf8_len(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xF0 && lead < 0xF8)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

std::string cp932_to_utf8(std::string_view bytes)
{
    if (all_ascii(bytes))
        return std::string(bytes);
    if (std::optional<std::string> kana = kanabytes_to_utf8(bytes))
        return std::move(*kana);
    return to_utf8().run(bytes, "\xEF\xBF\xBD", false);
}

void cp932_to_utf8_into(std::string_view bytes, std::string& out)
{
    if (!kanabytes_into(bytes, out))
        out = to_utf8().run(bytes, "\xEF\xBF\xBD", false);
}

bool cp932_equals_utf8(std::string_view bytes, std::string_view text)
{
    // ASCII and half-width katakana compared where they stand; any other byte leaves it to the conversion.
    std::size_t j = 0;
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            if (j >= text.size() || text[j] != ch)
                return false;
            ++j;
            continue;
        }
        if (b < kKanaFirst || b > kKanaLast)
            return cp932_to_utf8(bytes) == text;
        const unsigned code = kKanaFirstCode + (b - kKanaFirst);
        if (text.size() - j < 3 || static_cast<unsigned char>(text[j]) != (0xE0 | (code >> 12))
            || static_cast<unsigned char>(text[j + 1]) != (0x80 | ((code >> 6) & 0x3F))
            || static_cast<unsigned char>(text[j + 2]) != (0x80 | (code & 0x3F)))
            return false;
        j += 3;
    }
    return j == text.size();
}

std::optional<std::string> cp932_to_utf8_strict(std::string_view bytes)
{
    if (all_ascii(bytes))
        return std::string(bytes);
    if (std::optional<std::string> kana = kanabytes_to_utf8(bytes))
        return kana;
    bool clean = true;
    std::string text = to_utf8().run(bytes, "", false, &clean);
    if (!clean)
        return std::nullopt;
    return text;
}

std::string utf8_to_cp932(std::string_view text)
{
    if (all_ascii(text))
        return std::string(text);
    if (std::optional<std::string> kana = kanautf8_to_bytes(text))
        return std::move(*kana);
    return from_utf8().run(text, "?", true);
}

std::optional<std::string> first_not_cp932(std::string_view text)
{
    if (all_ascii(text))
        return std::nullopt;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t len = utf8_len(static_cast<unsigned char>(text[i]));
        len = len <= text.size() - i ? len : 1;
        const std::string_view character = text.substr(i, len);
        i += len;
        if (character == "?")
            continue;
        // A character that converts gives its own bytes (a wave dash those of "～"); one that does not a lone "?".
        if (utf8_to_cp932(character) == "?")
            return std::string(character);
    }
    return std::nullopt;
}

std::string not_cp932_text(std::string_view character)
{
    // The code point, from the UTF-8 bytes; a broken byte is named by its value.
    const auto lead = static_cast<unsigned char>(character.empty() ? 0 : character[0]);
    std::size_t len = utf8_len(lead);
    std::uint32_t code = lead;
    if (len > 1 && len <= character.size()) {
        code = lead & (0xFFu >> (len + 1));
        for (std::size_t k = 1; k < len; ++k)
            code = (code << 6) | (static_cast<unsigned char>(character[k]) & 0x3Fu);
    }
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code));
    return "「" + std::string(character) + "」（" + hex
        + "）はファイルに保存できない文字です。\r\nこの文字を取り除くか、別の文字に置き換えてください。";
}

bool is_utf8(std::string_view bytes)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    for (std::size_t i = 0; i < bytes.size();) {
        const unsigned char lead = byte(i);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The second byte's range rules out overlong forms (E0, F0), surrogates (ED) and code points past U+10FFFF.
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (bytes.size() - i < length || byte(i + 1) < low || byte(i + 1) > high)
            return false;
        for (std::size_t k = 2; k < length; ++k)
            if ((byte(i + k) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

std::string_view text_refusal_reason(TextRefusal why)
{
    switch (why) {
    case TextRefusal::Utf16:
        return "UTF-16で保存されたファイルは読めません。Shift_JISかUTF-8で保存し直してください。";
    case TextRefusal::Undecodable:
        return "Shift_JISでもUTF-8でもない文字があります。";
    case TextRefusal::Mixed:
        return "前の行と文字コード（Shift_JIS・UTF-8）が違います。";
    case TextRefusal::None:
        break;
    }
    return {};
}

std::optional<std::string_view> TextDecoder::decode(std::string_view bytes, std::string& buffer)
{
    if (refusal_ != TextRefusal::None)
        return std::nullopt;
    ++line_;
    const auto refuse = [this](TextRefusal why) {
        refusal_ = why;
        return std::nullopt;
    };
    if (line_ == 1) {
        constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
        if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
            return refuse(TextRefusal::Utf16);
        if (bytes.starts_with(kUtf8Mark)) {
            if (encoding_ == TextEncoding::Cp932)
                return refuse(TextRefusal::Mixed);
            encoding_ = TextEncoding::Utf8;
            bytes.remove_prefix(kUtf8Mark.size());
        }
    }
    if (bytes.find('\0') != std::string_view::npos)
        return refuse(TextRefusal::Utf16);
    if (all_ascii(bytes))
        return bytes;
    const bool utf8 = is_utf8(bytes);
    // A lead byte of E0 or more starts a character of three bytes or more: Japanese in UTF-8.
    const bool wide
        = utf8 && std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xE0; });
    if (encoding_ == TextEncoding::Utf8) {
        if (utf8)
            return bytes;
        return refuse(cp932_to_utf8_strict(bytes) ? TextRefusal::Mixed : TextRefusal::Undecodable);
    }
    if (wide || (utf8 && encoding_ == TextEncoding::Unknown && !cp932_to_utf8_strict(bytes))) {
        if (encoding_ == TextEncoding::Cp932 || gave_either_)
            return refuse(TextRefusal::Mixed);
        encoding_ = TextEncoding::Utf8;
        return bytes;
    }
    std::optional<std::string> text = cp932_to_utf8_strict(bytes);
    if (!text)
        return refuse(utf8 ? TextRefusal::Mixed : TextRefusal::Undecodable);
    if (utf8)
        gave_either_ = true;
    else if (encoding_ == TextEncoding::Unknown)
        encoding_ = TextEncoding::Cp932;
    buffer = std::move(*text);
    return std::string_view(buffer);
}

std::size_t char_count(std::string_view text)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++n) {
        std::size_t len = utf8_len(static_cast<unsigned char>(text[i]));
        i += len <= text.size() - i ? len : 1;
    }
    return n;
}

std::size_t char_offset(std::string_view text, std::size_t chars)
{
    std::size_t i = 0;
    for (std::size_t n = 0; n < chars && i < text.size(); ++n) {
        std::size_t len = utf8_len(static_cast<unsigned char>(text[i]));
        i += len <= text.size() - i ? len : 1;
    }
    return i;
}

std::string left_chars(std::string_view text, std::size_t n)
{
    return std::string(text.substr(0, char_offset(text, n)));
}

std::string mid_chars(std::string_view text, std::size_t start1, std::size_t n)
{
    if (start1 < 1)
        start1 = 1;
    std::size_t from = char_offset(text, start1 - 1);
    std::string_view rest = text.substr(from);
    if (n == std::string_view::npos)
        return std::string(rest);
    return std::string(rest.substr(0, char_offset(rest, n)));
}

std::string right_chars(std::string_view text, std::size_t n)
{
    std::size_t total = char_count(text);
    if (n >= total)
        return std::string(text);
    return std::string(text.substr(char_offset(text, total - n)));
}

std::string to_field(std::string_view utf8, std::size_t width)
{
    std::string bytes = utf8_to_cp932(utf8);
    // The conversion gives whole characters: bytes that fit are kept whole without a walk through them.
    if (bytes.size() <= width) {
        bytes.append(width - bytes.size(), ' ');
        return bytes;
    }
    std::size_t cut = 0;
    while (cut < bytes.size()) {
        unsigned char b = static_cast<unsigned char>(bytes[cut]);
        bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        std::size_t len = lead ? 2 : 1;
        if (cut + len > width)
            break;
        cut += len;
    }
    bytes.resize(cut);
    bytes.append(width - cut, ' ');
    return bytes;
}

std::string from_field(std::string_view bytes)
{
    std::size_t end = bytes.size();
    while (end > 0 && (bytes[end - 1] == ' ' || bytes[end - 1] == '\0'))
        --end;
    return cp932_to_utf8(bytes.substr(0, end));
}

std::size_t cp932_length(std::string_view utf8)
{
    // ASCII is one byte a character in both: report columns are measured often enough for the copy to count.
    if (all_ascii(utf8))
        return utf8.size();
    return utf8_to_cp932(utf8).size();
}

std::string ascii_upper(std::string_view text)
{
    std::string s(text);
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

bool iequals_ascii(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

bool iequals_cp932(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        bool lead = (x >= 0x81 && x <= 0x9F) || (x >= 0xE0 && x <= 0xFC);
        if (lead) {
            // Both bytes of a two-byte character match exactly.
            if (x != y)
                return false;
            if (i + 1 < a.size()) {
                if (a[i + 1] != b[i + 1])
                    return false;
                ++i;
            }
            continue;
        }
        if (x >= 'a' && x <= 'z')
            x = static_cast<unsigned char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<unsigned char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

namespace {

// The next code point of UTF-8 text and its length in bytes; a broken sequence reads as U+FFFD of one byte.
std::pair<char32_t, std::size_t> nextcodepoint(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return { lead, 1 };
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || at + length > text.size())
        return { 0xFFFD, 1 };
    char32_t cp = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return { 0xFFFD, 1 };
        cp = (cp << 6) | (byte(at + i) & 0x3F);
    }
    return { cp, length };
}

void appendutf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::vector<char32_t> codepoints(std::string_view text)
{
    std::vector<char32_t> out;
    for (std::size_t at = 0; at < text.size();) {
        const auto [cp, length] = nextcodepoint(text, at);
        out.push_back(cp);
        at += length;
    }
    return out;
}

// Full-width katakana (and the signs a reading uses) to their half-width forms.
const std::map<char32_t, std::string>& halfwidthtable()
{
    static const std::map<char32_t, std::string> table = [] {
        std::map<char32_t, std::string> t;
        const auto pair = [&t](std::string_view full, std::string_view half, std::string_view mark) {
            const std::vector<char32_t> f = codepoints(full);
            const std::vector<char32_t> h = codepoints(half);
            for (std::size_t i = 0; i < f.size() && i < h.size(); ++i) {
                std::string s;
                appendutf8(s, h[i]);
                t[f[i]] = s + std::string(mark);
            }
        };
        pair("ァアィイゥウェエォオカキクケコサシスセソタチッツテトナニヌネノハヒフヘホマミムメモャヤュユョヨラリルレロ"
             "ワヲンー・「」、。゛゜",
            "ｧｱｨｲｩｳｪｴｫｵｶｷｸｹｺｻｼｽｾｿﾀﾁｯﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓｬﾔｭﾕｮﾖﾗﾘﾙﾚﾛﾜｦﾝｰ･｢｣､｡ﾞﾟ", "");
        pair("ガギグゲゴザジズゼゾダヂヅデドバビブベボヴヷヺ", "ｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾊﾋﾌﾍﾎｳﾜｦ", "ﾞ");
        pair("パピプペポ", "ﾊﾋﾌﾍﾎ", "ﾟ");
        return t;
    }();
    return table;
}

} // namespace

std::optional<std::string> halfwidthkana(std::string_view utf8)
{
    constexpr char32_t kHiraganaFirst = 0x3041, kHiraganaLast = 0x3096, kToKatakana = 0x60;
    constexpr char32_t kWideFirst = 0xFF01, kWideLast = 0xFF5E, kWideToAscii = 0xFEE0;
    constexpr char32_t kHalfKanaFirst = 0xFF61, kHalfKanaLast = 0xFF9F;
    constexpr char32_t kIdeographicSpace = 0x3000;
    const auto& table = halfwidthtable();
    std::string out;
    for (char32_t cp : codepoints(utf8)) {
        if (cp < 0x80 || (cp >= kHalfKanaFirst && cp <= kHalfKanaLast)) {
            appendutf8(out, cp);
            continue;
        }
        if (cp == kIdeographicSpace) {
            out += ' ';
            continue;
        }
        if (cp >= kWideFirst && cp <= kWideLast) {
            out += static_cast<char>(cp - kWideToAscii);
            continue;
        }
        if (cp >= kHiraganaFirst && cp <= kHiraganaLast)
            cp += kToKatakana;
        const auto it = table.find(cp);
        if (it == table.end())
            return std::nullopt;
        out += it->second;
    }
    return out;
}

} // namespace platform

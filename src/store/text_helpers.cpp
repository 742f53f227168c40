// The shared text helpers and the EUC-JP conversion.
#include "store/text_helpers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <stdexcept>

#include "platform/files.h"
#include "platform/text.h"
#include "platform/window_services.h"

namespace store {

namespace {

using platform::kFullBlank;
using platform::kHalfBlank;

// Calls store(k, field) for each field, with k counting from 1, and returns the last k. The field
// after the last separator is always stored, even when empty: "a,,b," split at "," with skip_empty
// false gives "a", "", "b", "" and returns 4. With skip_empty, empty fields before the last
// separator are dropped and k does not advance for them.
template <typename Store>
int split_into(std::string_view text, std::string_view separator, bool skip_empty, Store store)
{
    // An empty separator would be found at every position without prev ever moving forward, so it
    // is refused before the loop.
    if (separator.empty())
        throw std::invalid_argument("empty separator");
    int count = 0;
    std::size_t prev = 0;
    // A separator of one byte (most are ",") is found by the byte search alone.
    const auto next = [&text, &separator](std::size_t from) {
        return separator.size() == 1 ? text.find(separator[0], from) : text.find(separator, from);
    };
    for (std::size_t pos = next(0); pos != std::string_view::npos; pos = next(prev)) {
        std::string_view field = text.substr(prev, pos - prev);
        if (!skip_empty || !field.empty())
            store(++count, field);
        // The search resumes past the whole separator, so overlapping matches are not counted
        // twice: "aaa" split at "aa" gives "" and "a".
        prev = pos + separator.size();
    }
    store(++count, text.substr(prev));
    return count;
}

int split_parts(std::string_view text, std::string_view separator, bool skip_empty, std::vector<std::string>& parts)
{
    return split_into(text, separator, skip_empty, [&](int k, std::string_view field) {
        // parts only ever grows, to k + 1 elements, so a reused vector keeps its old fields beyond
        // the returned count.
        if (parts.size() < static_cast<std::size_t>(k) + 1)
            parts.resize(static_cast<std::size_t>(k) + 1);
        parts[static_cast<std::size_t>(k)].assign(field);
    });
}

std::string remove_all(std::string_view text, std::string_view what)
{
    std::string out;
    out.reserve(text.size());
    // Joining the fields with nothing between them drops every occurrence of what; an empty what
    // throws from split_into.
    split_into(text, what, false, [&](int, std::string_view field) { out.append(field); });
    return out;
}

std::string collapse(std::string_view text, std::string_view blank)
{
    std::string out;
    std::vector<std::string_view> parts;
    split_into(text, blank, false, [&](int, std::string_view field) { parts.push_back(field); });
    // Example: " a  b " with a half-width blank splits into "", "a", "", "b", "". A blank follows
    // only non-empty parts that are not last, giving "a b ". Leading blanks vanish and a trailing
    // run leaves one blank.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        out.append(parts[i]);
        if (!parts[i].empty() && i + 1 < parts.size())
            out.append(blank);
    }
    return out;
}

} // namespace

int splittext(std::string_view text, std::string_view separator, std::vector<std::string>& parts)
{
    return split_parts(text, separator, false, parts);
}

int splittextdelim(std::string_view text, std::string_view separator, std::vector<std::string>& parts)
{
    return split_parts(text, separator, false, parts);
}

int splittextskip(std::string_view text, std::string_view separator, std::vector<std::string>& parts)
{
    return split_parts(text, separator, true, parts);
}

std::vector<std::string> splitfields(std::string_view text, std::string_view separator)
{
    std::vector<std::string> out;
    split_into(text, separator, false, [&](int, std::string_view field) { out.emplace_back(field); });
    return out;
}

// The fields are short, so a search call per field costs more than it finds; the line is read a word of eight bytes
// at a time instead, and one test marks every comma in the word.
std::size_t splitatcommas(std::string_view line, std::string_view* out)
{
    // kLow7 masks the low seven bits of each byte. kCommas holds a comma in every byte, so the XOR
    // leaves a zero byte exactly where a comma was.
    constexpr std::uint64_t kLow7 = 0x7f7f7f7f7f7f7f7fULL;
    constexpr std::uint64_t kCommas = 0x2c2c2c2c2c2c2c2cULL;
    const char* const data = line.data();
    const std::size_t size = line.size();
    std::string_view* const first = out;
    std::size_t start = 0;
    std::size_t k = 0;
    for (; k + 8 <= size; k += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + k, sizeof word);
        const std::uint64_t x = word ^ kCommas;
        // The top bit of each byte that was a comma, and of no other byte: nothing carries between the bytes.
        std::uint64_t hits = ~(((x & kLow7) + kLow7) | x | kLow7);
        // Each pass takes the set bit of the earliest byte in the line (the lowest on
        // little-endian, the highest on big-endian), so fields come out in line order. Clearing
        // that bit moves on to the next comma in the word.
        while (hits != 0) {
            const int bit
                = std::endian::native == std::endian::little ? std::countr_zero(hits) : 63 - std::countl_zero(hits);
            const std::size_t at = std::endian::native == std::endian::little
                ? k + static_cast<std::size_t>(bit / 8)
                : k + 7 - static_cast<std::size_t>(bit / 8);
            *out++ = std::string_view(data + start, at - start);
            start = at + 1;
            hits &= ~(std::uint64_t { 1 } << bit);
        }
    }
    // The last zero to seven bytes, which do not fill a word, are scanned one at a time.
    for (; k < size; ++k) {
        if (data[k] == ',') {
            *out++ = std::string_view(data + start, k - start);
            start = k + 1;
        }
    }
    *out++ = std::string_view(data + start, size - start);
    // The count is at least 1: a line without a comma is one field, and an empty line is one empty
    // field.
    return static_cast<std::size_t>(out - first);
}

std::size_t appendcommafields(std::string_view line, std::vector<std::string_view>& out)
{
    // A line of up to 4 KB is split once into room for a field per byte, kept by the thread, and its fields copied
    // out at their count; a longer one has its commas counted first.
    constexpr std::size_t kRoomBytes = 4096;
    // room lasts as long as the thread and is reused by each call. The views written into it point
    // into line, not into room, so only the views are copied out.
    thread_local std::vector<std::string_view> room;
    if (line.size() < kRoomBytes) {
        // Growing straight to kRoomBytes + 1 means one resize per thread covers every short line:
        // a line of n bytes has at most n commas, so at most n + 1 fields.
        if (room.size() < line.size() + 1)
            room.resize(kRoomBytes + 1);
        const std::size_t n = splitatcommas(line, room.data());
        out.insert(out.end(), room.begin(), room.begin() + static_cast<std::ptrdiff_t>(n));
        return n;
    }
    // For a long line, out grows by exactly commas + 1 slots and splitatcommas writes into that
    // tail, leaving earlier fields in out untouched.
    const std::size_t at = out.size();
    out.resize(at + 1 + static_cast<std::size_t>(std::count(line.begin(), line.end(), ',')));
    return splitatcommas(line, out.data() + at);
}

std::vector<std::string_view> splitfieldviews(std::string_view text, std::string_view separator)
{
    std::vector<std::string_view> out;
    // A comma separator takes the word-at-a-time path. Other one-byte separators get a reserve
    // from a byte count, and longer separators let out grow as it goes.
    if (separator == ",") {
        appendcommafields(text, out);
        return out;
    }
    if (separator.size() == 1)
        out.reserve(1 + static_cast<std::size_t>(std::count(text.begin(), text.end(), separator[0])));
    split_into(text, separator, false, [&](int, std::string_view field) { out.push_back(field); });
    return out;
}

// Without a blank, find gives npos and substr takes the whole text.
std::string firstword(std::string_view text) { return std::string(text.substr(0, text.find(' '))); }

std::string removeblanks(std::string_view text)
{
    // The half-width blanks go first, then the full-width ones from what is left (a full-width blank may be made
    // whole by the first step), as two remove_all passes would, in one string.
    // Most texts (codes) hold neither: no byte is a blank or the first byte of a full-width one.
    if (std::none_of(text.begin(), text.end(), [](char ch) { return ch == kHalfBlank[0] || ch == kFullBlank[0]; }))
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (const char ch : text)
        if (ch != kHalfBlank[0])
            out.push_back(ch);
    // kept is where the next kept byte goes; everything before the first full-width blank is
    // already in place.
    std::size_t kept = out.find(kFullBlank);
    if (kept == std::string::npos)
        return out;
    // Example with B for a full-width blank and out = "aBbB": kept starts at 1 and the first piece
    // is empty. Then "b" is moved to position 1 and kept becomes 2. No piece follows the last B,
    // so the resize leaves "ab".
    for (std::size_t from = kept; from < out.size();) {
        const std::size_t at = out.find(kFullBlank, from);
        const std::size_t end = at == std::string::npos ? out.size() : at;
        // Moved towards the front: the pieces never overlap their new places in a way std::copy cannot handle.
        std::copy(out.begin() + static_cast<std::ptrdiff_t>(from), out.begin() + static_cast<std::ptrdiff_t>(end),
            out.begin() + static_cast<std::ptrdiff_t>(kept));
        kept += end - from;
        from = at == std::string::npos ? out.size() : at + kFullBlank.size();
    }
    out.resize(kept);
    return out;
}

std::string removechar(std::string_view text, std::string_view character) { return remove_all(text, character); }

std::string removecharlong(std::string_view text, std::string_view character) { return remove_all(text, character); }

std::string removebraces(std::string_view text) { return remove_all(remove_all(text, "{"), "}"); }

std::string collapseblanks(std::string_view text) { return collapse(collapse(text, kHalfBlank), kFullBlank); }

std::string trimtrailblanks(std::string_view text)
{
    std::size_t end = text.size();
    // Only the half-width blank ' ' is trimmed; trailing full-width blanks stay.
    while (end > 0 && text[end - 1] == ' ')
        --end;
    return std::string(text.substr(0, end));
}

bool istickercode(std::string& code)
{
    // code is overwritten with its blank-free form even when the check then fails.
    code = removeblanks(code);
    return isplaintickercode(code);
}

bool isplaintickercode(std::string_view code)
{
    if (code.empty())
        return false;
    for (char c : code) {
        // Digits are not accepted, so any code holding a digit fails.
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '^' || c == '.';
        if (!ok)
            return false;
    }
    return true;
}

int countfilelines(const std::filesystem::path& path, int fallback)
{
    // A missing path and a failed read both give fallback.
    if (!platform::isfile(path))
        return fallback;
    auto bytes = platform::read_file_bytes(path);
    if (!bytes)
        return fallback;
    return static_cast<int>(platform::split_lines(*bytes).size());
}

long minlong(long a, long b) { return b < a ? b : a; }

platform::Currency maxcy(platform::Currency a, platform::Currency b) { return b > a ? b : a; }

std::string numericor(std::string_view value, std::string_view fallback)
{
    // Blanks are skipped only for the test; a number is returned as given, blanks included.
    std::string_view v = value;
    while (!v.empty() && v.front() == ' ')
        v.remove_prefix(1);
    while (!v.empty() && v.back() == ' ')
        v.remove_suffix(1);
    std::size_t i = 0;
    if (i < v.size() && (v[i] == '+' || v[i] == '-'))
        ++i;
    bool digits = false, point = false;
    for (; i < v.size(); ++i) {
        if (v[i] >= '0' && v[i] <= '9')
            digits = true;
        else if (v[i] == '.' && !point)
            point = true;
        else
            break;
    }
    // Examples: "-" or "." alone has no digit and gives the fallback. "1." and ".5" pass. "1.2.3"
    // stops at the second point, leaving i short of the end.
    if (!digits || i != v.size())
        return std::string(fallback);
    return std::string(value);
}

std::string getfilename(std::string_view text, std::string_view separator)
{
    std::size_t pos = text.rfind(separator);
    // rfind of an empty separator finds the end of the text, so that case is tested here and
    // returns the whole text.
    if (separator.empty() || pos == std::string_view::npos)
        return std::string(text);
    return std::string(text.substr(pos + separator.size()));
}

void showiniform(platform::WindowServices& windows) { windows.show_modal("ini_Form"); }

void bringtofront(platform::WindowServices& windows, std::string_view form) { windows.bring_to_front(form); }

std::string euctosjis(std::string_view euc)
{
    if (euc.size() > 32767)
        throw std::length_error("euctosjis: more than 32767 bytes");
    return euctosjislong(euc);
}

std::string euctosjislong(std::string_view euc)
{
    std::string out;
    out.reserve(euc.size());
    std::size_t i = 0;
    const std::size_t n = euc.size();
    while (i < n) {
        unsigned b1 = static_cast<unsigned char>(euc[i]);
        // A final byte has no partner and is copied as it is.
        if (i + 1 >= n) {
            out += static_cast<char>(b1);
            ++i;
            continue;
        }
        unsigned b2 = static_cast<unsigned char>(euc[i + 1]);
        // A pair led by 0x8E is written as its second byte alone.
        if (b1 == 0x8E) {
            out += static_cast<char>(b2);
            i += 2;
            continue;
        }
        // If either byte lies outside 0xA1–0xFE, only the first byte is copied, and the second is
        // examined next as a possible lead byte.
        if (b1 < 0xA1 || b1 > 0xFE || b2 < 0xA1 || b2 > 0xFE) {
            out += static_cast<char>(b1);
            ++i;
            continue;
        }
        unsigned j1 = b1 - 0x80;
        unsigned j2 = b2 - 0x80;
        // Worked example: b1 0xA4 and b2 0xA2 give j1 0x24 and j2 0x22. s1 = 0x25 / 2 + 0x70 =
        // 0x82. j1 is even, so s2 = 0x22 + 0x7E = 0xA0, and the output is 82 A0.
        unsigned s1 = (j1 + 1) / 2 + (j1 <= 0x5E ? 0x70 : 0xB0);
        unsigned s2;
        if (j1 % 2 == 0) {
            s2 = j2 + 0x7E;
        } else {
            // For odd j1 the second byte skips 0x7F: j2 0x60 gives 0x7F, which becomes 0x80.
            s2 = j2 + 0x1F;
            if (s2 > 0x7E)
                ++s2;
        }
        out += static_cast<char>(s1);
        out += static_cast<char>(s2);
        i += 2;
    }
    return out;
}

std::optional<int> wholenumber16(std::string_view text)
{
    // One to five digits, the usual field, read as they stand in one pass: the general parse gives the same whole
    // number.
    if (!text.empty() && text.size() <= 5) {
        int whole = 0;
        bool digits = true;
        for (const char ch : text) {
            // A non-digit byte wraps to a value above 9 in the unsigned subtraction, so one
            // comparison rejects it. whole may then hold junk, but it is used only when every byte
            // was a digit.
            const unsigned digit = static_cast<unsigned char>(ch) - static_cast<unsigned>('0');
            digits = digits && digit <= 9;
            whole = whole * 10 + static_cast<int>(digit);
        }
        if (digits)
            return whole > std::numeric_limits<std::int16_t>::max() ? std::nullopt : std::optional<int>(whole);
    }
    // Signs, decimal points, blanks and longer text take the general parse.
    platform::Currency value;
    if (!platform::Currency::parse(removeblanks(text), value))
        return std::nullopt;
    const std::int64_t whole = value.round_even();
    if (whole < std::numeric_limits<std::int16_t>::min() || whole > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<int>(whole);
}

} // namespace store

// Preparation of formula texts and the splitters of conditions.
#include "formula/formula_text.h"

#include <array>

#include "platform/text.h"
#include "store/text_helpers.h"

namespace formula {

namespace {

// The final digits allowed after "analysisdate" and after the two daily analysis keywords.
constexpr std::string_view kDigits17 = "1234567";
constexpr std::string_view kDigits19 = "123456789";

// True when before ends with stem followed by one character of digits. Example: "xanalysisdate3"
// with "1234567" is true, and "analysisdate8" is false.
bool endswithkeyword(std::string_view before, std::string_view stem, std::string_view digits)
{
    if (before.size() < stem.size() + 1)
        return false;
    std::string_view tail = before.substr(before.size() - stem.size() - 1);
    return tail.substr(0, stem.size()) == stem && digits.find(tail.back()) != std::string_view::npos;
}

// The level letter of an operator character at depth 1 to 3; 0 for a character that has none.
char levelletter(char op, int depth)
{
    // Each operator's letters are listed for depths 1, 2 and 3. Example: "*" at depth 2 is row
    // "KLN", index 1, giving "L".
    static constexpr std::string_view kOps = "?^*/\\+-";
    static constexpr std::array<std::string_view, 7> kLetters = { "PQR", "BCD", "KLN", "WXY", "EFG", "TUV", "HIJ" };
    std::size_t k = kOps.find(op);
    return k == std::string_view::npos ? 0 : kLetters[k][static_cast<std::size_t>(depth - 1)];
}

// Each round takes the earliest match of any word at or after start; on a tie the word listed
// first wins. Matches are found even inside names: splitor("color>1") gives "col" and ">1". A
// match at or after searchend ends the split, and the rest becomes the last part.
std::vector<std::string> splitwords(std::string_view text, const std::array<std::string_view, 3>& words)
{
    std::vector<std::string> parts;
    const std::size_t end = searchend(text);
    std::size_t start = 0;
    for (;;) {
        std::size_t best = std::string_view::npos;
        std::size_t width = 0;
        for (std::string_view word : words) {
            std::size_t p = text.find(word, start);
            if (p < best) {
                best = p;
                width = word.size();
            }
        }
        if (best >= end) {
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, best - start));
        start = best + width;
    }
}

} // namespace

std::size_t searchend(std::string_view text)
{
    // A text with fewer bytes than the limit cannot have that many characters, so no character
    // walk is needed.
    if (text.size() < kSearchLimit)
        return text.size(); // a character is at least one byte
    return platform::char_offset(text, kSearchLimit - 1);
}

std::string dropcomments(std::string_view text)
{
    std::size_t q = text.find('"');
    if (q == std::string_view::npos)
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    bool inside = false;
    std::size_t from = 0;
    // Each quote flips inside, and only text outside quotes is kept. Example: a"x"b gives "ab".
    for (; q != std::string_view::npos; q = text.find('"', from)) {
        if (!inside)
            out.append(text.substr(from, q - from));
        inside = !inside;
        from = q + 1;
    }
    if (!inside)
        out.append(text.substr(from));
    return out;
}

bool isminussign(std::string_view text, std::size_t pos)
{
    if (pos == 0 || pos > text.size())
        return false;
    std::string_view before = text.substr(0, pos);
    char prev = before.back();
    if (prev == '(' || prev == ',')
        return true;
    if (before.ends_with("buyselltime") || before.ends_with("tcurrentday"))
        return true;
    return endswithkeyword(before, "analysisdate", kDigits17) || endswithkeyword(before, "dailyanalysistime", kDigits19)
        || endswithkeyword(before, "dailyanalysisinterval", kDigits19);
}

std::string prepareformula(std::string_view text)
{
    // Comments go first, so that braces and operators inside quotes never change the depth or get
    // replaced.
    std::string s = dropcomments(text);
    int depth = 0;
    // Every character looked at and every replacement is ASCII, so walking bytes walks the characters that
    // matter, and a UTF-8 sequence never holds an ASCII byte.
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        switch (c) {
        case '{':
            ++depth;
            break;
        case '}':
            // A "}" without its "{" is ignored, so the depth never goes below 0.
            if (depth > 0)
                --depth;
            break;
        case '?':
        case '^':
        case '*':
        case '/':
        case '\\':
        case '+':
            if (depth >= 1 && depth <= 3)
                s[i] = levelletter(c, depth);
            break;
        case '-':
            if (depth >= 1 && depth <= 3 && !isminussign(s, i))
                s[i] = levelletter(c, depth);
            break;
        case 'm':
        case 'M':
            // The replacement has the same length as "MOD", so i and the rest of the walk stay
            // valid. The case of the letters marks the depth: "mOD" at depth 1, "mOd" at 2 and
            // "moD" at 3.
            if (depth >= 1 && s.size() - i >= 3) {
                std::string_view word = std::string_view(s).substr(i, 3);
                if (word == "MOD" || word == "Mod" || word == "mod")
                    s.replace(i, 3, depth == 2 ? "mOd" : depth == 3 ? "moD" : "mOD");
            }
            break;
        default:
            break;
        }
    }
    // Braces are removed only at the end, after every depth is known.
    return store::removebraces(s);
}

std::vector<std::string> splitor(std::string_view text) { return splitwords(text, { "or", "OR", "Or" }); }

std::vector<std::string> splitand(std::string_view text) { return splitwords(text, { "and", "AND", "And" }); }

std::vector<std::string> splitnot(std::string_view text) { return splitwords(text, { "not", "Not", "NOT" }); }

Comparisons splitcomparison(std::string_view text)
{
    Comparisons out;
    const std::size_t end = searchend(text);
    std::size_t start = 0;
    for (;;) {
        // Example: "a<=b" gives pieces "a" and "b" with operator "<=", while "a=<b" gives "=" and
        // "<" as two operators around an empty piece.
        std::size_t p = text.find_first_of("=<>", start);
        if (p >= end) {
            out.pieces.emplace_back(text.substr(start));
            return out;
        }
        // '\0' stands in for the character past the end, so an operator at the last byte is one
        // character wide.
        char next = p + 1 < text.size() ? text[p + 1] : '\0';
        std::size_t width = 1;
        if (text[p] == '<' && (next == '>' || next == '='))
            width = 2;
        else if (text[p] == '>' && next == '=')
            width = 2;
        out.pieces.emplace_back(text.substr(start, p - start));
        out.operators.emplace_back(text.substr(p, width));
        start = p + width;
    }
}

} // namespace formula

// The tokeniser of prepared formulas.
#include "formula/tokenizer.h"

#include "formula/formula_text.h"

namespace formula {

namespace {

// Each byte listed here is a one-byte operator wherever it appears; the remainder word is matched
// separately below.
constexpr std::string_view kSingleOperators = "?^*/\\+PBKWETHQCLXFUIRDNYGVJ";

bool isbinaryminus(std::string_view text, std::size_t pos)
{
    // A minus at byte 0 always counts, so that a leading sign reaches the tokeniser. Elsewhere, a
    // minus that isminussign classes as a sign still counts when it is the text's last byte.
    return pos == 0 || !isminussign(text, pos) || pos + 1 == text.size();
}

// Bytes of the UTF-8 character that starts at `pos`; 0 at the end of the text.
std::size_t charwidth(std::string_view text, std::size_t pos)
{
    if (pos >= text.size())
        return 0;
    std::size_t n = 1;
    // UTF-8 continuation bytes (10xxxxxx) extend the character, so a three-byte character gives 3.
    while (pos + n < text.size() && (static_cast<unsigned char>(text[pos + n]) & 0xC0) == 0x80)
        ++n;
    return n;
}

} // namespace

std::size_t operatorwidth(std::string_view text, std::size_t pos)
{
    if (pos >= text.size())
        return 0;
    char c = text[pos];
    if (c == 'm' || c == 'M') {
        std::string_view w = text.substr(pos, 3);
        // Only these six spellings count; any other 'm' or 'M' is no operator at all.
        if (w == "mod" || w == "MOD" || w == "Mod" || w == "mOD" || w == "mOd" || w == "moD")
            return 3;
        return 0;
    }
    return kSingleOperators.find(c) != std::string_view::npos ? 1 : 0;
}

std::size_t findbinaryminus(std::size_t start, std::string_view text)
{
    for (std::size_t p = text.find('-', start); p != std::string_view::npos; p = text.find('-', p + 1))
        if (isbinaryminus(text, p))
            return p;
    return std::string_view::npos;
}

Tokens tokenizeformula(std::string_view input)
{
    const std::string text = dropcomments(input);
    const std::size_t end = searchend(text);
    Tokens t;
    std::size_t next = 0; // first byte not yet consumed
    bool sign = false; // the "-" at next - 1 begins the next operand
    for (;;) {
        std::size_t p = next;
        std::size_t width = 0;
        for (; p < end; ++p) {
            width = operatorwidth(text, p);
            if (width == 0 && text[p] == '-' && isbinaryminus(text, p))
                width = 1;
            if (width != 0)
                break;
        }
        if (width == 0) {
            // With no operator left, the remaining text, together with a pending sign, becomes the
            // last operand, which may be empty.
            t.operands.emplace_back(std::string_view(text).substr(sign ? next - 1 : next));
            return t;
        }
        if (p == next) {
            if (text[p] == '-') {
                sign = true;
                next = p + 1;
            } else {
                sign = false;
                // The operator and the whole character after it are dropped. For "H5T3", H at 0
                // moves next to 2, T at 2 moves it to 4, and one empty operand is left.
                next = p + width + charwidth(text, p + width);
            }
            continue;
        }
        // Step back one byte so that the sign's "-" stays in the operand.
        std::size_t from = sign ? next - 1 : next;
        t.operands.emplace_back(std::string_view(text).substr(from, p - from));
        t.operators.emplace_back(std::string_view(text).substr(p, width));
        next = p + width;
        sign = false;
    }
}

} // namespace formula

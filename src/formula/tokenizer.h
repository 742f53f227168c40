// The tokeniser: a prepared formula cut into its operand texts and the operator texts between them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace formula {

// operators[k] stands between operands[k] and operands[k + 1]; there is always at least one operand, which may
// be empty or begin with a sign.
struct Tokens {
    std::vector<std::string> operands;
    std::vector<std::string> operators;

    friend bool operator==(const Tokens&, const Tokens&) = default;
};

// The byte width (1 or 3) of the operator text that starts at byte `pos`, the "-" aside: "?", "^", "*", "/",
// "\", "+", the remainder words "mod", "MOD", "Mod" and the level letters and words of depths 1 to 3.
// 0 when none starts there.
std::size_t operatorwidth(std::string_view text, std::size_t pos);

// The byte index of the first subtraction minus at or after byte `start`, or npos. A leading "-" is returned
// (the tokeniser reads it as a sign); a sign after "(", "," or an offset keyword is skipped unless it is the
// text's last character.
std::size_t findbinaryminus(std::size_t start, std::string_view text);

// Cuts a prepared formula (comments are dropped again, blanks must already be gone). An operator with no
// operand text before it is dropped together with the character after it, except a "-", which becomes the
// sign of the next operand; so "H5T3" leaves one empty operand.
Tokens tokenizeformula(std::string_view text);

} // namespace formula

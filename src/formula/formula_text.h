// Formula and condition texts: comments, the brace levels of preparation, and the splitters of a condition.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace formula {

// Searches for operators and logical words see only the first 9998 characters of a text: a word that starts
// at character 9999 or later is not found and stays inside the last part. Texts are far shorter in practice.
inline constexpr std::size_t kSearchLimit = 9999;

// The byte offset of character kSearchLimit (1-based) of UTF-8 `text`, or its size when it is shorter: a search
// finds only what starts before it.
std::size_t searchend(std::string_view text);

// The text with every stretch from one double quote to the next dropped with both quotes; an unpaired quote
// drops the rest of the text.
std::string dropcomments(std::string_view text);

// True when the "-" at byte `pos` is a sign: right after "(" or ",", or the "-n" suffix of an offset keyword
// ("buyselltime", "tcurrentday", "analysisdate1".."7", "dailyanalysistime1".."9",
// "dailyanalysisinterval1".."9"; the weekly and monthly analysis keywords end the same way).
bool isminussign(std::string_view text, std::size_t pos);

// Comments dropped, every operator inside braces replaced by the letter (or, for the remainder, the word) of
// its depth 1 to 3, and the braces removed. Blanks stay; deeper operators keep their plain form.
std::string prepareformula(std::string_view text);

// The pieces between the or-words ("or", "OR", "Or"), and-words ("and", "AND", "And") or not-words ("not",
// "Not", "NOT"), found wherever their letters stand. Always at least one piece (possibly empty).
std::vector<std::string> splitor(std::string_view text);
std::vector<std::string> splitand(std::string_view text);
std::vector<std::string> splitnot(std::string_view text);

// A condition part cut at its comparison operators: operators[k] stands between pieces[k] and pieces[k + 1].
struct Comparisons {
    std::vector<std::string> pieces;
    std::vector<std::string> operators;
};
// Operators "=", "<>", "<", "<=", ">", ">="; where two start at one place the two-character one wins, so
// "x=>y" gives the pieces "x", "" and "y".
Comparisons splitcomparison(std::string_view text);

} // namespace formula

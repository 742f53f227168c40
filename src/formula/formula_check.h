// The reading check of a formula or condition: the terms the evaluator would fail to read, named with their place,
// before the text is stored and run over a whole market.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "formula/function_terms.h"

namespace formula {

// The first term of a text that the evaluator cannot read, which would leave its side without a value at every
// bar (or, for a part without a comparison, make it false everywhere).
struct FormulaFault {
    enum class Kind {
        missing_term, // an empty operand: two operators in a row, or nothing on one side of a comparison
        unclosed_bracket, // a term whose "(" has no ")" at its end
        stray_bracket, // a ")" without its "(", or a second "(" inside a term
        unknown_name, // a name in no table, or a word that is neither a number nor a short-cut name
        argument_count, // more or fewer arguments than the name takes
        no_comparison, // a part of a condition without "=", "<>", "<", "<=", ">" or ">="
    };
    Kind kind = Kind::missing_term;
    std::string term; // the operand as the evaluator sees it (blanks and comments gone); the part for no_comparison
    std::string name; // the function name (unknown_name, argument_count)
    int count = 0; // the arguments written (argument_count)
    int min_count = 0; // the arguments the name takes (argument_count)
    int max_count = 0;
    // Where the term starts in the checked text, 1-based: its line (lines end at "\n") and its character in that
    // line. 0 when the term cannot be found in the text as written.
    std::size_t line = 0;
    std::size_t column = 0;
};

// Checks a value formula as Formula reads it: every operand a number, a short-cut name or a term
// name(arg1,…,argN) of `table` with an argument count its pattern accepts. Line breaks ("\r", "\n") are read as
// the stored one-line text reads, that is as nothing. Nothing when every term can be read.
std::optional<FormulaFault> checkformula(std::string_view text, const FunctionTable& table);

// Checks a condition as Condition reads it: every and-part of every or-part holds a comparison, and every side
// reads as checkformula reads it. With `not_parts` the text is first cut at its not-words, as the trade
// simulator cuts its conditions.
std::optional<FormulaFault> checkcondition(std::string_view text, const FunctionTable& table, bool not_parts = false);

// The fault in Japanese: its place, the term and what is wrong with it, on one line.
std::string faultmessage(const FormulaFault& fault);

} // namespace formula

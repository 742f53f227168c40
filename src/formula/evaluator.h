// The expression evaluator: operator priorities and brace depths, one operation, and formulas prepared once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formula/context.h"
#include "formula/tokenizer.h"
#include "platform/currency.h"

namespace formula {

using platform::Currency;

// What an operator text does, and in which of the 24 passes it is applied: the passes run depth 3, 2, 1, then
// outside all braces, each depth in the order function "?", power, product and quotient, integer quotient,
// remainder, sum and difference.
struct Operator {
    enum class Kind : std::uint8_t { Function, Power, Product, Quotient, IntegerQuotient, Remainder, Sum, Difference };
    Kind kind;
    int pass; // 1..24
};

// One operation of a formula's fold: the values at operand places left and right combine into place left.
struct FoldStep {
    std::uint32_t left;
    std::uint32_t right;
    Operator::Kind kind;
};

// The operator of one of the 34 operator texts; false for any other text.
bool classifyoperator(std::string_view text, Operator& op);

// a op b. No value (-999, status false) for an unknown operator text, a zero divisor (for "\" and the remainder,
// a divisor that rounds to 0), a function number other than 1..11, a logarithm of a number not above 0, a square
// root of a negative number, a power without a real result, and any result outside the Currency range.
// Quotients, powers and the other functions are computed in double precision and rounded to four decimals,
// halves to even; "\" and the remainder work on a and b rounded to 32-bit whole numbers (halves to even).
Currency applyoperator(Currency a, std::string_view op, Currency b, bool& status);

// The value of tokenised formula at call offset `offset` (0 = the last bar; -n n bars before). Every operand is
// resolved first, stopping at the first without a value; then the operators are applied pass by pass, left to
// right within a pass. -999 with status false when an operand or an operation has no value. The tokens are not
// changed, so one tokenisation serves any number of evaluations.
Currency evalformula(Context& ctx, const Tokens& tokens, int offset, bool& status);

// A formula prepared, stripped of blanks and tokenised once, to be evaluated at many bars with the same result
// as the four steps run afresh (formulavalue).
class Formula {
public:
    explicit Formula(std::string_view text);
    // A text already prepared and without blanks (a side of a prepared condition).
    static Formula fromprepared(std::string_view prepared);

    Currency value(Context& ctx, int offset, bool& status) const;
    // The value from the values of the operands (tokens().operands, in order; the array is overwritten), as
    // value() gives it once every operand has a value.
    Currency fold(Currency* values, bool& status) const;
    // fold at many bars at once: columns[j][i] is operand j's value at bar i and ok[i] is 1 where every operand
    // has a value at bar i. On return out[i] and ok[i] hold the value and status that fold gives at bar i, -999
    // and 0 where ok[i] was 0.
    void foldbars(const Currency* const* columns, std::size_t bars, std::uint8_t* ok, Currency* out) const;
    const std::string& prepared() const { return prepared_; }
    const Tokens& tokens() const { return tokens_; }

private:
    Formula() = default;
    void compile();

    std::string prepared_;
    Tokens tokens_;
    std::vector<FoldStep> plan_; // the operators in the order they apply
    bool readable_ = true; // every operator text classified (the tokeniser only gives such texts), one fewer
                           // than the operands
};

// prepareformula, removeblanks, tokenizeformula and evalformula on a formula text.
Currency formulavalue(Context& ctx, std::string_view text, int offset, bool& status);

} // namespace formula

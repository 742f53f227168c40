// The condition evaluator: or-parts of and-parts of comparison chains, and conditions prepared once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formula/context.h"
#include "formula/evaluator.h"
#include "platform/currency.h"

namespace formula {

// a op b for "=", "<>", "<", "<=", ">", ">="; false for any other operator text.
bool comparevalues(Currency a, std::string_view op, Currency b);

// True when a condition (prepared and without blanks) holds at offset 0 of every series. And binds tighter than
// or; «a < b < c» holds when both comparisons hold; a part without a comparison, and a side without a value,
// is false. Evaluation stops at the first or-part that holds. Sets ctx.trade_price to 0 as each or-part begins
// and, after each comparison that holds, to the value of its side that names 買い値 or 売り値 (left 買い値,
// right 買い値, left 売り値, right 売り値: the last that applies wins).
bool evalcondition(Context& ctx, std::string_view text);

// A condition prepared, split and tokenised once, to be evaluated at many bars with the same result and the
// same trade_price as the steps run afresh (conditionholds).
class Condition {
public:
    explicit Condition(std::string_view text);

    bool holds(Context& ctx) const;
    // The prepared text without blanks.
    const std::string& prepared() const { return prepared_; }

private:
    struct Side {
        Formula formula;
        bool buy_price; // the side's text names 買い値
        bool sell_price; // … or 売り値
    };
    struct Chain {
        std::vector<Side> sides;
        std::vector<std::string> comparisons; // between sides[k] and sides[k + 1]
    };
    using OrPart = std::vector<Chain>;

    std::string prepared_;
    std::vector<OrPart> or_parts_;
};

// prepareformula, removeblanks and evalcondition on a condition text.
bool conditionholds(Context& ctx, std::string_view text);

} // namespace formula

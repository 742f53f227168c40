// The condition evaluator: or-parts of and-parts of comparison chains, and conditions prepared once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formula/context.h"
#include "formula/evaluator.h"
#include "platform/currency.h"

namespace formula {

// a op b for "=", "<>", "<", "<=", ">", ">="; false for any other operator text.
bool comparevalues(Currency a, std::string_view op, Currency b);
// The same with the operator text read once.
enum class Comparison : std::uint8_t { equal, unequal, less, less_equal, greater, greater_equal, unknown };
Comparison classifycomparison(std::string_view op);
bool comparevalues(Currency a, Comparison op, Currency b);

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

    // Where the value of a side comes from: the sides are numbered 0 to sidecount() - 1 in the order of the text.
    class SideValues {
    public:
        virtual Currency value(std::size_t side, const Formula& formula, bool& status) = 0;

    protected:
        ~SideValues() = default;
    };
    // As holds, with each side's value at offset 0 taken from `sides` (evaluated in the same order and only
    // where holds would evaluate it).
    bool holds(Context& ctx, SideValues& sides) const;
    // The same for the or-parts first..end − 1 alone, as if they were the whole condition, leaving in trade_price
    // what holds would leave in ctx.trade_price (untouched when first ≥ end).
    bool holds(Currency& trade_price, SideValues& sides, std::size_t first, std::size_t end) const;
    // Or-part `part` alone at one bar, with the value and status of side j in values[j] and ok[j] (read only for
    // the part's sides), as that holds gives it.
    bool holdspart(std::size_t part, const Currency* values, const std::uint8_t* ok, Currency& trade_price) const;
    std::size_t sidecount() const { return side_count_; }
    // As holds at many bars at once, with the value and status of side j at bar i in values[j][i] and ok[j][i]:
    // result[i] is 1 where it holds and trade_price[i] is what holds leaves in ctx.trade_price. False, with
    // trade_price untouched, when the condition has no part that sets it.
    bool holdsbars(const Currency* const* values, const std::uint8_t* const* ok, std::size_t bars, std::uint8_t* result,
        Currency* trade_price) const;
    // The same for the or-parts first..end − 1 alone, as if they were the whole condition: values and ok are read
    // only for their sides. An or-part begins afresh at every bar (its trade price from 0), so a condition holds
    // where its first part that holds does, with that part's trade price, and where none holds leaves the last
    // part's.
    bool holdsbars(const Currency* const* values, const std::uint8_t* const* ok, std::size_t bars, std::uint8_t* result,
        Currency* trade_price, std::size_t first, std::size_t end) const;
    // An or-part of one comparison between two sides, as holds takes it.
    struct SingleComparison {
        std::size_t left = 0; // the sides' indices
        std::size_t right = 0;
        Comparison op = Comparison::unknown;
        bool left_buy = false; // the side names 買い値 or 売り値
        bool right_buy = false;
        bool left_sell = false;
        bool right_sell = false;
        // Whether it holds with these values and statuses, and the trade price it leaves.
        bool holds(Currency a, bool a_ok, Currency b, bool b_ok, Currency& trade_price) const
        {
            trade_price = Currency(0);
            if (!a_ok || !b_ok || !comparevalues(a, op, b))
                return false;
            if (left_buy)
                trade_price = a;
            if (right_buy)
                trade_price = b;
            if (left_sell)
                trade_price = a;
            if (right_sell)
                trade_price = b;
            return true;
        }
    };
    // Whether or-part `part` is one comparison between two sides, and that comparison.
    bool singlecomparison(std::size_t part, SingleComparison& comparison) const;
    std::size_t orpartcount() const { return or_parts_.size(); }
    // The sides of or-part `part` (below orpartcount()).
    std::vector<std::size_t> orpartsides(std::size_t part) const;
    // Side `index` (below sidecount()).
    const Formula& side(std::size_t index) const;
    // The prepared text without blanks.
    const std::string& prepared() const { return prepared_; }
    // Whether some comparison has a value on both its sides, valued(j) telling whether side j has one: what tells
    // a condition that cannot hold, its terms giving no value, from one that does not hold.
    template <class Valued> bool compares(Valued&& valued) const
    {
        for (const OrPart& part : or_parts_)
            for (const Chain& chain : part)
                for (std::size_t k = 0; k + 1 < chain.sides.size(); ++k)
                    if (valued(chain.sides[k].index) && valued(chain.sides[k + 1].index))
                        return true;
        return false;
    }

private:
    struct Side {
        Formula formula;
        bool buy_price; // the side's text names 買い値
        bool sell_price; // … or 売り値
        std::size_t index = 0;
    };
    struct Chain {
        std::vector<Side> sides;
        std::vector<Comparison> comparisons; // between sides[k] and sides[k + 1]
    };
    using OrPart = std::vector<Chain>;

    // The evaluation of holds with each side's value from read(side, status); leaves the trade price in
    // trade_price.
    template <class Read> bool walk(Currency& trade_price, Read&& read, std::size_t first, std::size_t end) const;

    std::string prepared_;
    std::vector<OrPart> or_parts_;
    std::size_t side_count_ = 0;
};

// prepareformula, removeblanks and evalcondition on a condition text.
bool conditionholds(Context& ctx, std::string_view text);

} // namespace formula

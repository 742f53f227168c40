// The condition evaluator.
#include "formula/condition.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "formula/formula_text.h"
#include "formula/tokenizer.h"
#include "store/text_helpers.h"

namespace formula {

namespace {

// A side whose text contains either of these strings has its value recorded as the trade price
// when its comparison holds.
constexpr std::string_view kBuyPrice = "買い値";
constexpr std::string_view kSellPrice = "売り値";

// This is a plain substring test, so the name may sit inside a longer term and still count.
bool names(std::string_view piece, std::string_view name) { return piece.find(name) != std::string_view::npos; }

// The simulator reads back the price that a holding comparison named; the later assignment wins.
void recordtradeprice(Currency& trade_price, bool left_buy, bool right_buy, bool left_sell, bool right_sell,
    Currency left, Currency right)
{
    // Each test may overwrite the one before, so a right 売り値 beats a left 買い値. With left 100
    // naming 買い値 and right 120 naming 売り値, trade_price ends at 120. When neither side names either
    // string, trade_price keeps whatever an earlier comparison of the part left there.
    if (left_buy)
        trade_price = left;
    if (right_buy)
        trade_price = right;
    if (left_sell)
        trade_price = left;
    if (right_sell)
        trade_price = right;
}

} // namespace

// Only these six exact texts are recognised; anything else, such as "=<" or an empty operator,
// maps to unknown.
Comparison classifycomparison(std::string_view op)
{
    if (op == "=")
        return Comparison::equal;
    if (op == "<>")
        return Comparison::unequal;
    if (op == "<")
        return Comparison::less;
    if (op == "<=")
        return Comparison::less_equal;
    if (op == ">")
        return Comparison::greater;
    if (op == ">=")
        return Comparison::greater_equal;
    return Comparison::unknown;
}

bool comparevalues(Currency a, Comparison op, Currency b)
{
    switch (op) {
    case Comparison::equal:
        return a == b;
    case Comparison::unequal:
        return a != b;
    case Comparison::less:
        return a < b;
    case Comparison::less_equal:
        return a <= b;
    case Comparison::greater:
        return a > b;
    case Comparison::greater_equal:
        return a >= b;
    // An unknown operator makes the comparison false rather than throwing.
    case Comparison::unknown:
        break;
    }
    return false;
}

bool comparevalues(Currency a, std::string_view op, Currency b) { return comparevalues(a, classifycomparison(op), b); }

bool evalcondition(Context& ctx, std::string_view text)
{
    // Comments are dropped before any split, so separators inside them cannot split the text. The
    // or-split comes before the and-split, which is what makes and bind tighter.
    const std::vector<std::string> or_parts = splitor(dropcomments(text));
    bool result = false;
    // The !result test ends the loop at the first or-part that holds, leaving that part's trade
    // price in the context.
    for (std::size_t k = 0; k < or_parts.size() && !result; ++k) {
        result = true;
        // The trade price is reset for each or-part, so when every part fails, the context keeps
        // what the last part recorded before it failed.
        ctx.trade_price = Currency(0);
        const std::vector<std::string> and_parts = splitand(or_parts[k]);
        for (std::size_t j = 0; j < and_parts.size() && result; ++j) {
            const Comparisons chain = splitcomparison(and_parts[j]);
            const std::vector<std::string>& pieces = chain.pieces;
            // An and-part with no comparison operator splits into a single piece and counts as
            // false.
            if (pieces.size() == 1)
                result = false;
            // Adjacent pairs are compared, so "1<2<3" tests 1<2 and then 2<3. A middle side is
            // tokenised and evaluated once for each comparison it belongs to.
            for (std::size_t m = 0; m + 1 < pieces.size() && result; ++m) {
                // evalformula clears result when the side has no value, and the break leaves it
                // false, failing the whole or-part.
                Currency left = evalformula(ctx, tokenizeformula(pieces[m]), 0, result);
                if (!result)
                    break;
                Currency right = evalformula(ctx, tokenizeformula(pieces[m + 1]), 0, result);
                if (!result)
                    break;
                result = comparevalues(left, chain.operators[m], right);
                if (result)
                    recordtradeprice(ctx.trade_price, names(pieces[m], kBuyPrice), names(pieces[m + 1], kBuyPrice),
                        names(pieces[m], kSellPrice), names(pieces[m + 1], kSellPrice), left, right);
            }
        }
    }
    return result;
}

// The text is split as evalcondition splits the text that conditionholds prepares, so the stored
// structure follows those same steps. Sides are numbered by side_count_ in text order across all
// or-parts. The middle side of a chain is stored once and shared by both of its comparisons.
Condition::Condition(std::string_view text)
    : prepared_(store::removeblanks(prepareformula(text)))
{
    for (const std::string& or_text : splitor(prepared_)) {
        OrPart& or_part = or_parts_.emplace_back();
        for (const std::string& and_text : splitand(or_text)) {
            Comparisons split = splitcomparison(and_text);
            Chain& chain = or_part.emplace_back();
            for (const std::string& piece : split.pieces)
                chain.sides.push_back(Side {
                    Formula::fromprepared(piece), names(piece, kBuyPrice), names(piece, kSellPrice), side_count_++ });
            for (const std::string& op : split.operators)
                chain.comparisons.push_back(classifycomparison(op));
        }
    }
}

// Linear search over every side; an index at or past sidecount() throws std::out_of_range.
const Formula& Condition::side(std::size_t index) const
{
    for (const OrPart& or_part : or_parts_)
        for (const Chain& chain : or_part)
            for (const Side& s : chain.sides)
                if (s.index == index)
                    return s.formula;
    throw std::out_of_range("no such side of the condition");
}

bool Condition::holds(Context& ctx) const
{
    // Adapts the context to SideValues: each side is evaluated from its prepared formula at offset
    // 0, and the index is ignored.
    struct Evaluated final : SideValues {
        Context& context;
        explicit Evaluated(Context& c)
            : context(c)
        {
        }
        Currency value(std::size_t, const Formula& formula, bool& status) override
        {
            return formula.value(context, 0, status);
        }
    } sides(ctx);
    return holds(ctx, sides);
}

// Runs the same steps as evalcondition over the pre-split parts, so the result and the trade price
// match it. The range is clamped to the part count, and an empty range returns false without
// touching trade_price.
template <class Read> bool Condition::walk(Currency& trade_price, Read&& read, std::size_t first, std::size_t end) const
{
    bool result = false;
    end = std::min(end, or_parts_.size());
    for (std::size_t k = first; k < end && !result; ++k) {
        result = true;
        trade_price = Currency(0);
        for (std::size_t j = 0; j < or_parts_[k].size() && result; ++j) {
            const Chain& chain = or_parts_[k][j];
            if (chain.sides.size() == 1)
                result = false;
            for (std::size_t m = 0; m + 1 < chain.sides.size() && result; ++m) {
                const Side& l = chain.sides[m];
                const Side& r = chain.sides[m + 1];
                // A middle side is read twice, once as a right side and then as the next
                // comparison's left side.
                Currency left = read(l, result);
                if (!result)
                    break;
                Currency right = read(r, result);
                if (!result)
                    break;
                result = comparevalues(left, chain.comparisons[m], right);
                if (result)
                    recordtradeprice(trade_price, l.buy_price, r.buy_price, l.sell_price, r.sell_price, left, right);
            }
        }
    }
    return result;
}

bool Condition::holds(Context& ctx, SideValues& sides) const
{
    // The whole condition is evaluated, writing into the context's own trade price.
    return holds(ctx.trade_price, sides, 0, or_parts_.size());
}

bool Condition::holds(Currency& trade_price, SideValues& sides, std::size_t first, std::size_t end) const
{
    // Each side's value comes from the caller, looked up by its text-order index and its formula.
    return walk(
        trade_price, [&](const Side& side, bool& status) { return sides.value(side.index, side.formula, status); },
        first, end);
}

// values and ok are indexed by global side index, so they must cover the indices that
// orpartsides(part) lists. A part past the end gives an empty range, which returns false and
// leaves the trade price untouched.
bool Condition::holdspart(std::size_t part, const Currency* values, const std::uint8_t* ok, Currency& trade_price) const
{
    return walk(
        trade_price,
        [&](const Side& side, bool& status) {
            status = ok[side.index] != 0;
            return values[side.index];
        },
        part, part + 1);
}

bool Condition::singlecomparison(std::size_t part, SingleComparison& comparison) const
{
    // at() throws std::out_of_range for a part past the end. A part with several chains, or whose
    // chain has other than two sides, returns false and leaves comparison untouched.
    const OrPart& or_part = or_parts_.at(part);
    if (or_part.size() != 1 || or_part[0].sides.size() != 2)
        return false;
    const Side& l = or_part[0].sides[0];
    const Side& r = or_part[0].sides[1];
    comparison = { l.index, r.index, or_part[0].comparisons[0], l.buy_price, r.buy_price, l.sell_price, r.sell_price };
    return true;
}

std::vector<std::size_t> Condition::orpartsides(std::size_t part) const
{
    // Indices come in text order; a side shared by two comparisons of a chain appears once.
    std::vector<std::size_t> sides;
    for (const Chain& chain : or_parts_.at(part))
        for (const Side& s : chain.sides)
            sides.push_back(s.index);
    return sides;
}

bool Condition::holdsbars(const Currency* const* values, const std::uint8_t* const* ok, std::size_t bars,
    std::uint8_t* result, Currency* trade_price) const
{
    return holdsbars(values, ok, bars, result, trade_price, 0, or_parts_.size());
}

bool Condition::holdsbars(const Currency* const* values, const std::uint8_t* const* ok, std::size_t bars,
    std::uint8_t* result, Currency* trade_price, std::size_t first, std::size_t end) const
{
    end = std::min(end, or_parts_.size());
    // An empty range returns before result is cleared, leaving both result and trade_price
    // untouched.
    if (first >= end)
        return false;
    // Part by part and comparison by comparison over every bar still open, in the order holds takes them at one
    // bar: a bar whose part held is done and keeps the trade price that part left.
    std::vector<std::uint8_t> alive(bars);
    // Cleared so that every bar starts open for the first part.
    std::fill(result, result + bars, std::uint8_t { 0 });
    for (std::size_t p = first; p < end; ++p) {
        const OrPart& part = or_parts_[p];
        for (std::size_t i = 0; i < bars; ++i) {
            // A bar that held in an earlier part stays closed and keeps its trade price, just as
            // walk stops at the first part that holds.
            alive[i] = !result[i];
            if (alive[i])
                trade_price[i] = Currency(0);
        }
        for (const Chain& chain : part) {
            if (chain.sides.size() == 1)
                std::fill(alive.begin(), alive.end(), std::uint8_t { 0 });
            for (std::size_t m = 0; m + 1 < chain.sides.size(); ++m) {
                const Side& l = chain.sides[m];
                const Side& r = chain.sides[m + 1];
                const Currency* left = values[l.index];
                const Currency* right = values[r.index];
                const std::uint8_t* left_ok = ok[l.index];
                const std::uint8_t* right_ok = ok[r.index];
                const Comparison op = chain.comparisons[m];
                // When a side names a trade price, the bars are taken one by one. The price is
                // then written only where the bar is still open and its comparison holds, in
                // recordtradeprice's order.
                if (l.buy_price || r.buy_price || l.sell_price || r.sell_price) {
                    for (std::size_t i = 0; i < bars; ++i) {
                        if (!alive[i])
                            continue;
                        // A bar missing a value on either side closes.
                        alive[i] = left_ok[i] && right_ok[i] && comparevalues(left[i], op, right[i]);
                        if (alive[i])
                            recordtradeprice(trade_price[i], l.buy_price, r.buy_price, l.sell_price, r.sell_price,
                                left[i], right[i]);
                    }
                    continue;
                }
                // Without a trade price to record the comparison has no effect but its outcome: every bar is
                // compared, without a branch.
                // The columns are not written here: said so, the loop runs many bars at a time.
                const auto sweep = [&](auto holds) {
                    // alive belongs to this call, so it cannot overlap the caller's columns that
                    // these qualifiers cover.
                    std::uint8_t* __restrict out = alive.data();
                    const Currency* __restrict a = left;
                    const Currency* __restrict b = right;
                    const std::uint8_t* __restrict a_ok = left_ok;
                    const std::uint8_t* __restrict b_ok = right_ok;
                    for (std::size_t i = 0; i < bars; ++i)
                        out[i] &= static_cast<std::uint8_t>((a_ok[i] != 0) & (b_ok[i] != 0) & holds(a[i], b[i]));
                };
                // The switch sits outside the bar loop, so each sweep runs with one fixed
                // comparison.
                switch (op) {
                case Comparison::equal:
                    sweep([](Currency a, Currency b) { return a == b; });
                    break;
                case Comparison::unequal:
                    sweep([](Currency a, Currency b) { return a != b; });
                    break;
                case Comparison::less:
                    sweep([](Currency a, Currency b) { return a < b; });
                    break;
                case Comparison::less_equal:
                    sweep([](Currency a, Currency b) { return a <= b; });
                    break;
                case Comparison::greater:
                    sweep([](Currency a, Currency b) { return a > b; });
                    break;
                case Comparison::greater_equal:
                    sweep([](Currency a, Currency b) { return a >= b; });
                    break;
                case Comparison::unknown:
                    // As in comparevalues, an unknown operator holds at no bar.
                    std::fill(alive.begin(), alive.end(), std::uint8_t { 0 });
                    break;
                }
            }
        }
        // Bars where this part held are marked, and later parts skip them.
        for (std::size_t i = 0; i < bars; ++i)
            result[i] = result[i] || alive[i];
    }
    // Reached only when at least one part was evaluated.
    return true;
}

bool conditionholds(Context& ctx, std::string_view text)
{
    // Uses the same preparation as the Condition constructor, so both see the same text.
    return evalcondition(ctx, store::removeblanks(prepareformula(text)));
}

} // namespace formula

// The expression evaluator and its operations.
#include "formula/evaluator.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "formula/formula_text.h"
#include "formula/function_terms.h"
#include "formula/no_value.h"
#include "indicators/series_recompute.h"
#include "store/bar.h"
#include "store/text_helpers.h"

namespace formula {

namespace {

using Kind = Operator::Kind;

// Operands and operators of a formula rarely number more than this; longer formulas use the heap.
constexpr std::size_t kInlineTokens = 32;

// The group of a kind within one depth's six passes.
int passgroup(Kind kind)
{
    switch (kind) {
    case Kind::Function:
        return 0;
    case Kind::Power:
        return 1;
    case Kind::Product:
    case Kind::Quotient:
        return 2;
    case Kind::IntegerQuotient:
        return 3;
    case Kind::Remainder:
        return 4;
    case Kind::Sum:
    case Kind::Difference:
        return 5;
    }
    return 5;
}

// A Currency value rounded to a 32-bit whole number, halves to even; throws std::overflow_error outside 32 bits.
std::int64_t roundlong(Currency c)
{
    const std::int64_t q = c.round_even();
    if (q < std::numeric_limits<std::int32_t>::min() || q > std::numeric_limits<std::int32_t>::max())
        throw TermError("32-bit conversion out of range");
    return q;
}

// The built-in function numbered `number` (1 Abs … 11 Tan) applied to b; angles in radians.
Currency builtin(Currency number, Currency b)
{
    if (number.raw() % Currency::kScale != 0 || number < Currency(1) || number > Currency(11))
        throw TermError("no such function");
    const double x = b.to_double();
    switch (number.raw() / Currency::kScale) {
    case 1:
        return b < Currency(0) ? -b : b;
    case 2:
        return Currency::from_double(std::atan(x));
    case 3:
        return Currency::from_double(std::cos(x));
    case 4:
        return Currency::from_double(std::exp(x));
    case 5:
        return Currency::from_units(b.raw() / Currency::kScale);
    case 6: {
        std::int64_t q = b.raw() / Currency::kScale;
        if (b.raw() % Currency::kScale < 0)
            q -= 1;
        return Currency::from_units(q);
    }
    case 7:
        if (!(b > Currency(0)))
            throw TermError("logarithm of a number not above 0");
        return Currency::from_double(std::log(x));
    case 8:
        return Currency(b > Currency(0) ? 1 : b < Currency(0) ? -1 : 0);
    case 9:
        return Currency::from_double(std::sin(x));
    case 10:
        if (b < Currency(0))
            throw TermError("square root of a negative number");
        return Currency::from_double(std::sqrt(x));
    default:
        return Currency::from_double(std::tan(x));
    }
}

Currency apply(Currency a, Kind kind, Currency b, bool& status)
{
    // Sums and differences, the common operations of formulas read at every bar, without the guarded call.
    std::int64_t exact;
    if (kind == Kind::Sum && !__builtin_add_overflow(a.raw(), b.raw(), &exact)) {
        status = true;
        return Currency::from_raw(exact);
    }
    if (kind == Kind::Difference && !__builtin_sub_overflow(a.raw(), b.raw(), &exact)) {
        status = true;
        return Currency::from_raw(exact);
    }
    status = false;
    return novalueon(
        [&] {
            Currency r;
            switch (kind) {
            case Kind::Function:
                r = builtin(a, b);
                break;
            case Kind::Power:
                r = Currency::from_double(std::pow(a.to_double(), b.to_double())); // NaN or ∞ throws
                break;
            case Kind::Product:
                r = a * b;
                break;
            case Kind::Quotient:
                if (b == Currency(0))
                    throw ZeroDivision("division by zero");
                r = Currency::from_double(a.to_double() / b.to_double());
                break;
            case Kind::IntegerQuotient:
            case Kind::Remainder: {
                std::int64_t ia = roundlong(a);
                std::int64_t ib = roundlong(b);
                if (ib == 0)
                    throw ZeroDivision("integer division by zero");
                r = Currency::from_units(kind == Kind::IntegerQuotient ? ia / ib : ia % ib);
                break;
            }
            case Kind::Sum:
                r = a + b;
                break;
            case Kind::Difference:
                r = a - b;
                break;
            }
            status = true;
            return r;
        },
        [&] {
            status = false;
            return store::kNoValueCurrency;
        });
}

// A small array on the stack, or on the heap when the formula is long.
template <typename T> class Scratch {
public:
    explicit Scratch(std::size_t n)
    {
        if (n > kInlineTokens) {
            heap_.resize(n);
            data_ = heap_.data();
        } else {
            data_ = inline_.data();
        }
    }
    T& operator[](std::size_t i) { return data_[i]; }

private:
    std::array<T, kInlineTokens> inline_; // written before it is read: not cleared at every evaluation
    std::vector<T> heap_;
    T* data_ = nullptr;
};

// The operators of a formula of `count` operands (count - 1 operators) in the order they apply: pass by pass,
// each folding its right value into its left one; the remaining operators keep their order, so a pass applies
// its operators left to right, each to the values that the earlier ones of the pass have already combined. A
// step names the operands' places: the left one receives the result.
std::vector<FoldStep> makefoldplan(const Operator* operators, std::size_t count)
{
    std::vector<FoldStep> plan;
    if (count < 2)
        return plan;
    plan.reserve(count - 1);
    std::vector<Operator> ops(operators, operators + count - 1);
    std::vector<std::uint32_t> place(count);
    for (std::size_t i = 0; i < count; ++i)
        place[i] = static_cast<std::uint32_t>(i);
    std::size_t n = count - 1; // operators left
    for (int pass = 1; pass <= 24 && n > 0; ++pass) {
        std::size_t w = 0; // operators kept so far; place[0..w] hold the values between them
        for (std::size_t j = 0; j < n; ++j) {
            if (ops[j].pass == pass) {
                plan.push_back({ place[w], place[j + 1], ops[j].kind });
            } else {
                ops[w] = ops[j];
                place[++w] = place[j + 1];
            }
        }
        n = w;
    }
    return plan;
}

// Applies the steps to the values of the operands (overwritten); the first that has no value ends the fold.
Currency runfoldplan(Currency* values, const std::vector<FoldStep>& plan, bool& status)
{
    status = true;
    Currency result = values[0];
    for (const FoldStep& step : plan) {
        result = apply(values[step.left], step.kind, values[step.right], status);
        if (!status)
            return result;
        values[step.left] = result;
    }
    return result;
}

// Resolves every operand, stopping at the first without a value, then folds them as the plan says.
Currency evaluate(
    Context& ctx, const std::vector<std::string>& operands, const std::vector<FoldStep>& plan, int offset, bool& status)
{
    status = true;
    const std::size_t count = operands.size();
    if (count == 0 || plan.size() + 1 != count) {
        status = false;
        return store::kNoValueCurrency;
    }
    Scratch<Currency> values(count);
    for (std::size_t i = 0; i < count && status; ++i)
        evalfunction(ctx, operands[i], values[i], offset, status);
    if (!status)
        return store::kNoValueCurrency;
    return runfoldplan(&values[0], plan, status);
}

} // namespace

bool classifyoperator(std::string_view text, Operator& op)
{
    struct Row {
        std::string_view text;
        Kind kind;
        int depth;
    };
    static constexpr std::array<Row, 34> kRows = { {
        { "?", Kind::Function, 0 },
        { "^", Kind::Power, 0 },
        { "*", Kind::Product, 0 },
        { "/", Kind::Quotient, 0 },
        { "\\", Kind::IntegerQuotient, 0 },
        { "mod", Kind::Remainder, 0 },
        { "MOD", Kind::Remainder, 0 },
        { "Mod", Kind::Remainder, 0 },
        { "+", Kind::Sum, 0 },
        { "-", Kind::Difference, 0 },
        { "P", Kind::Function, 1 },
        { "B", Kind::Power, 1 },
        { "K", Kind::Product, 1 },
        { "W", Kind::Quotient, 1 },
        { "E", Kind::IntegerQuotient, 1 },
        { "mOD", Kind::Remainder, 1 },
        { "T", Kind::Sum, 1 },
        { "H", Kind::Difference, 1 },
        { "Q", Kind::Function, 2 },
        { "C", Kind::Power, 2 },
        { "L", Kind::Product, 2 },
        { "X", Kind::Quotient, 2 },
        { "F", Kind::IntegerQuotient, 2 },
        { "mOd", Kind::Remainder, 2 },
        { "U", Kind::Sum, 2 },
        { "I", Kind::Difference, 2 },
        { "R", Kind::Function, 3 },
        { "D", Kind::Power, 3 },
        { "N", Kind::Product, 3 },
        { "Y", Kind::Quotient, 3 },
        { "G", Kind::IntegerQuotient, 3 },
        { "moD", Kind::Remainder, 3 },
        { "V", Kind::Sum, 3 },
        { "J", Kind::Difference, 3 },
    } };
    for (const Row& row : kRows) {
        if (row.text == text) {
            op = Operator { row.kind, passgroup(row.kind) + 1 + 6 * (3 - row.depth) };
            return true;
        }
    }
    return false;
}

Currency applyoperator(Currency a, std::string_view op, Currency b, bool& status)
{
    Operator o {};
    if (!classifyoperator(op, o)) {
        status = false;
        return store::kNoValueCurrency;
    }
    return apply(a, o.kind, b, status);
}

Currency evalformula(Context& ctx, const Tokens& tokens, int offset, bool& status)
{
    auto none = [&] {
        status = false;
        return store::kNoValueCurrency;
    };
    std::vector<Operator> ops(tokens.operators.size());
    for (std::size_t j = 0; j < ops.size(); ++j)
        if (!classifyoperator(tokens.operators[j], ops[j]))
            return none();
    if (tokens.operands.empty() || ops.size() + 1 != tokens.operands.size())
        return none();
    const std::vector<FoldStep> plan = makefoldplan(ops.data(), tokens.operands.size());
    return novalueon([&] { return evaluate(ctx, tokens.operands, plan, offset, status); }, none);
}

Formula::Formula(std::string_view text)
    : prepared_(prepareformula(text))
    , tokens_(tokenizeformula(store::removeblanks(prepared_)))
{
    compile();
}

Formula Formula::fromprepared(std::string_view prepared)
{
    Formula f;
    f.prepared_ = prepared;
    f.tokens_ = tokenizeformula(prepared);
    f.compile();
    return f;
}

void Formula::compile()
{
    std::vector<Operator> operators(tokens_.operators.size());
    for (std::size_t j = 0; j < operators.size(); ++j)
        readable_ = readable_ && classifyoperator(tokens_.operators[j], operators[j]);
    readable_ = readable_ && !tokens_.operands.empty() && operators.size() + 1 == tokens_.operands.size();
    if (readable_)
        plan_ = makefoldplan(operators.data(), tokens_.operands.size());
}

Currency Formula::value(Context& ctx, int offset, bool& status) const
{
    if (!readable_) {
        status = false;
        return store::kNoValueCurrency;
    }
    return novalueon([&] { return evaluate(ctx, tokens_.operands, plan_, offset, status); },
        [&] {
            status = false;
            return store::kNoValueCurrency;
        });
}

Currency Formula::fold(Currency* values, bool& status) const
{
    if (!readable_) {
        status = false;
        return store::kNoValueCurrency;
    }
    return runfoldplan(values, plan_, status);
}

void Formula::foldbars(const Currency* const* columns, std::size_t bars, std::uint8_t* ok, Currency* out) const
{
    if (!readable_) {
        for (std::size_t i = 0; i < bars; ++i) {
            ok[i] = 0;
            out[i] = store::kNoValueCurrency;
        }
        return;
    }
    // The places that receive a result work on copies; the others are read where they are.
    const std::size_t places = tokens_.operands.size();
    std::vector<const Currency*> read(columns, columns + places);
    std::vector<std::vector<Currency>> copies(places);
    for (const FoldStep& step : plan_)
        if (copies[step.left].empty() && bars > 0) {
            copies[step.left].assign(columns[step.left], columns[step.left] + bars);
            read[step.left] = copies[step.left].data();
        }
    // Step by step over every bar. Sums and differences run over every bar without a branch, so that the loop is
    // vectorised: a bar already without a value gets a value that is never read (its ok stays 0, no later step
    // reads it, and out takes -999 there). Quotients take Currency::from_double's fast path inline; the other
    // operations, and a quotient that leaves that path, go through apply.
    for (const FoldStep& step : plan_) {
        Currency* left = copies[step.left].data();
        const Currency* right = read[step.right];
        if (step.kind == Kind::Sum || step.kind == Kind::Difference) {
            const bool sum = step.kind == Kind::Sum;
            for (std::size_t i = 0; i < bars; ++i) {
                const auto a = static_cast<std::uint64_t>(left[i].raw());
                const auto b = static_cast<std::uint64_t>(right[i].raw());
                const std::uint64_t r = sum ? a + b : a - b;
                // Signed overflow: a sum's operands share a sign that its result lacks; a difference's operands
                // differ in sign and its result lacks the left one's.
                const std::uint64_t overflow = sum ? (a ^ r) & (b ^ r) : (a ^ b) & (a ^ r);
                ok[i] = static_cast<std::uint8_t>((ok[i] != 0) & static_cast<int>((overflow >> 63) ^ 1));
                left[i] = Currency::from_raw(static_cast<std::int64_t>(r));
            }
            continue;
        }
        for (std::size_t i = 0; i < bars; ++i) {
            if (!ok[i])
                continue;
            if (step.kind == Kind::Quotient && right[i].raw() != 0) {
                bool fast = false;
                const double raw = indicators::recompute::cy_raw(left[i].to_double() / right[i].to_double(), fast);
                if (fast) {
                    left[i] = Currency::from_raw(static_cast<std::int64_t>(raw));
                    continue;
                }
            }
            bool status = false;
            left[i] = apply(left[i], step.kind, right[i], status);
            ok[i] = status ? 1 : 0;
        }
    }
    const Currency* result = read[plan_.empty() ? 0 : plan_.back().left];
    for (std::size_t i = 0; i < bars; ++i)
        out[i] = ok[i] ? result[i] : store::kNoValueCurrency;
}

Currency formulavalue(Context& ctx, std::string_view text, int offset, bool& status)
{
    return evalformula(ctx, tokenizeformula(store::removeblanks(prepareformula(text))), offset, status);
}

} // namespace formula

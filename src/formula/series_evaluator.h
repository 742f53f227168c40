// Formulas and conditions evaluated at every bar of one stock: each term's values computed once for a range of
// bars and read per bar, with the results of evaluating bar by bar on the series cut at each bar.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formula/condition.h"
#include "formula/context.h"
#include "formula/evaluator.h"
#include "formula/function_terms.h"

namespace store {
class StoreCut;
}

namespace formula {

// The term values of the stock loaded in ctx.db over the daily bars first..last (1 ≤ first ≤ last ≤
// daily_count; std::invalid_argument otherwise). The stock's daily series, and the second stock's where a term
// names it, are loaded up to `last` or beyond; weekly, monthly and margin series are built from them here.
//
// Reading bar d gives what the term gives at bar d on the series cut there (store::StoreCut), as a load ending
// at day d leaves them: the daily bars 1..d of both stocks; the weekly and monthly bars grouped from those days,
// so that the period holding d is built from its days up to d; the margin balances of those weeks and months,
// none reported after d; every count and display position at the last bar of its series. Nothing after d is
// seen.
//
// A term of a family with a series fill (series_terms.h) is filled once per set of arguments and read for each
// offset k: a daily or second-stock term at bar d + k; a weekly or monthly one at bar p + k of its series cut at
// the range's last bar, p being the period that holds d, except at offset 0 on a day before the last of its
// period, where the period is not whole yet: there it is evaluated on the series cut at d. The daily or
// second-stock %K and %D of one period, made together (in one formula, or in the formulas of one prepare()), are
// filled in one pass. Any other term is evaluated at each bar on the cut series and kept. Terms whose offset is a
// keyword read what the caller changes between bars (the simulation bars): they are evaluated afresh at every
// read. A trade value (買い値, 売り値, 買い日付, 売り日付) reads only ctx.trade, which the caller changes between
// bars too, but which is the same at every bar: a formula naming one is computed over a stretch of bars from the
// bar read, with the trade as it is then, and computed again from the bar read once ctx.trade differs from the
// trade it was computed with.
//
// One cache per stock and range: the stock stays loaded in ctx.db while the cache lives, and the cache reads its
// series as terms ask for them. Evaluating a cut series exchanges ctx.db's chart and second series and positions
// with the cut ones for the time of the call and puts them back before returning, also when a term throws.
//
// A cache may be made for chosen days of its range only (a weekly or monthly view reads the day that closes each
// of its periods): what would be evaluated on the series cut at some day (a term without a fill, a weekly or
// monthly term inside its period) is then evaluated at the chosen days alone, and a read of any other day throws
// std::out_of_range. Its formulas are read through read() (formulavalues gives nullptr); it serves no condition.
class TermCache {
public:
    TermCache(Context& ctx, int first, int last);
    // The same, reading only `days` (ascending, each in first..last, else std::invalid_argument); every day of the
    // range when empty.
    TermCache(Context& ctx, int first, int last, const std::vector<int>& days);
    ~TermCache();
    TermCache(const TermCache&) = delete;
    TermCache& operator=(const TermCache&) = delete;

    Context& context() const { return ctx_; }
    int first() const { return first_; }
    int last() const { return last_; }

    // The values of one operand of a formula (a number or a term, as tokenised) at call offset `offset`.
    struct Values;
    const Values& operand(std::string_view text, int offset);
    // The operand's value and status at bar d of the range (std::out_of_range outside it).
    Currency read(const Values& values, int d, bool& status);

    // A formula's values at call offset `offset`, shared by every formula of the same operands and operators.
    struct FormulaValues;
    FormulaValues& formula(const Formula& formula, int offset);
    // The formulas made at once, so that terms one pass computes together (a stochastics %K and %D of one
    // period, in one formula or in several) are computed together; formula() then finds them made.
    void prepare(std::span<const Formula* const> formulas, int offset);
    // The formula's value and status at bar d of the range (std::out_of_range outside it): every bar computed at
    // the first read, unless an operand is a trade value (a stretch of bars computed at a time) or is read afresh
    // at every read.
    Currency read(FormulaValues& values, int d, bool& status);
    // The formula's values at bars first..last and their statuses (1 where it has a value), all computed at the
    // first call; nullptr (and ok nullptr) when an operand is a trade value or is read afresh at every read, or
    // when the cache reads chosen days only.
    const Currency* formulavalues(FormulaValues& values, const std::uint8_t*& ok);
    // Whether an operand of the formula is a trade value and none is read afresh at every read.
    static bool readstrade(const FormulaValues& values);
    // The formula's values at bars from..to (first ≤ from ≤ to ≤ last) with the trade as it is now, and their
    // statuses: valid until the formula is read again. nullptr (and ok nullptr) when an operand is read afresh
    // at every read; std::logic_error on a cache of chosen days.
    const Currency* stretchvalues(FormulaValues& values, int from, int to, const std::uint8_t*& ok);
    // Whether the formula's operands are all numbers and trade values, one of them a trade value: its value is the
    // same at every bar for as long as the trade stays.
    static bool pertrade(const FormulaValues& values);
    // The value and status such a formula has at every bar with the trade as it is now (-999 without a value).
    Currency tradeconstant(FormulaValues& values, bool& status);

private:
    struct Base;
    // A stochastics term whose base is filled once the formulas being made have named all their terms.
    struct Pending {
        Values* values;
        Base* base;
        int lo; // the range's first bar that reads a bar of the series
        int k;
    };
    const Values& unsettledoperand(std::string_view text, int offset);
    FormulaValues& unsettledformula(const Formula& formula, int offset);
    void settle();
    void fillpending(const std::vector<Pending>& pending);
    // The base's values over the bars the operand reads, filled where they are not yet, into the operand.
    void takebase(const Pending& p);
    void make(Values& values);
    void fillbase(Base& base, int from, int to);
    void periodvalues(Values& values, Base& base, int k);
    void compute(FormulaValues& values);
    void stretch(FormulaValues& values, int d);
    void foldtrade(FormulaValues& values, int from, int to);
    void fold(FormulaValues& values, int from, int to);
    void tradevalue(const Values& values);
    void cutevaluate(const Values& values, int from, int to, Currency* out, std::uint8_t* ok);
    store::StoreCut& cut(bool daily_only);
    // Whether day d (first..last) is read: every day, or one of the chosen days.
    bool chosen(int d) const { return chosen_.empty() || chosen_[static_cast<std::size_t>(d - first_)] != 0; }
    void requirechosen(int d) const;

    Context& ctx_;
    int first_;
    int last_;
    std::vector<std::uint8_t> chosen_; // 1 for each chosen day of first..last; empty: every day
    std::unordered_map<std::string, std::unique_ptr<Values>> operands_; // by text and offset
    std::unordered_map<std::string, std::unique_ptr<Base>> bases_; // by name and arguments before the offset
    std::unordered_map<std::string, std::unique_ptr<FormulaValues>> formulas_; // by tokens and offset
    std::vector<Pending> pending_; // made, their values not yet filled
    std::unique_ptr<store::StoreCut> cut_;
    std::unique_ptr<store::StoreCut> daily_cut_; // for terms that read the daily bars alone
    // The weekly and monthly bar of each day 0..last at the cut at `last` (empty until a term needs them).
    std::vector<int> week_of_;
    std::vector<int> month_of_;
};

// A formula at call offset `offset` over the cache's range; the cache keeps a copy of the formula and its
// values, and must outlive it.
class FormulaSeries {
public:
    FormulaSeries(TermCache& cache, const Formula& formula, int offset = 0);

    // formula.value(ctx, offset, status) on the series cut at bar d.
    Currency value(int d, bool& status) const
    {
        if (values_ != nullptr && d >= first_ && d <= last_) [[likely]] {
            const std::size_t i = static_cast<std::size_t>(d - first_);
            status = ok_[i] != 0;
            return values_[i];
        }
        return read(d, status);
    }

    // Its values at bars first..last and their statuses, or nullptr when they are read at each call.
    const Currency* values(const std::uint8_t*& ok) const
    {
        ok = ok_;
        return values_;
    }
    // Whether it reads a trade value and nothing afresh at every read.
    bool readstrade() const { return TermCache::readstrade(*formula_); }
    // Its values at bars from..to (inside first..last) with the trade as it is now, as TermCache::stretchvalues.
    const Currency* stretch(int from, int to, const std::uint8_t*& ok) const;
    // Whether its value is the same at every bar for as long as the trade stays (TermCache::pertrade), and that
    // value with the trade as it is now.
    bool pertrade() const { return TermCache::pertrade(*formula_); }
    Currency tradeconstant(bool& status) const { return cache_->tradeconstant(*formula_, status); }

private:
    Currency read(int d, bool& status) const;

    TermCache* cache_;
    TermCache::FormulaValues* formula_;
    const std::uint8_t* ok_ = nullptr;
    const Currency* values_; // bars first..last, or nullptr when they are read through the cache at each call
    int first_;
    int last_;
};

// A condition over the cache's range; the condition and the cache must outlive it.
class ConditionSeries {
public:
    ConditionSeries(TermCache& cache, const Condition& condition);
    ConditionSeries(TermCache& cache, Condition&& condition) = delete;

    // condition.holds(ctx) on the series cut at bar d, leaving ctx.trade_price as it leaves it.
    bool holds(int d);
    // Whether some comparison of the condition has a value on both its sides at bar d (Condition::compares).
    bool compared(int d) const;

private:
    TermCache* cache_;
    const Condition* condition_;
    std::vector<FormulaSeries> sides_;
    void stretch(int d);

    // Where no side is read afresh at each call: whether it holds at bars first..last and the trade price it
    // leaves (empty otherwise), and whether it sets a trade price at all.
    std::vector<std::uint8_t> held_;
    std::vector<Currency> trade_prices_;
    bool sets_trade_price_ = false;
    // Where a side reads a trade value instead (and none is read afresh): each or-part apart. A part whose sides
    // read no trade value is worked out once over first..last. A part whose sides are each either such a side or
    // one that is the same at every bar for a trade (買い値*0.9) is walked at each bar read, with the latter
    // worked out once a trade. The others go over the bars held_from_..held_to_ with the trade held_trade_, a
    // stretch at a time, and again once the trade differs.
    struct Part {
        bool trade = false;
        bool per_bar = false; // a part of a trade value walked at each bar read
        bool single = false; // … of one comparison, `comparison`
        Condition::SingleComparison comparison;
        std::vector<std::size_t> sides;
        std::vector<std::uint8_t> held; // first..last, or held_from_..held_to_ for a part of a trade value
        std::vector<Currency> prices;
    };
    std::vector<Part> parts_;
    bool trade_stretches_ = false;
    bool stretched_parts_ = false; // a part goes by stretches
    int held_from_ = 1;
    int held_to_ = 0;
    SimulatedTrade held_trade_;
    std::vector<const Currency*> stretch_values_; // by side, for the stretch being worked out
    std::vector<const std::uint8_t*> stretch_ok_;
    // For the parts walked at each bar: each side's values over first..last (nullptr for a side of a trade); the
    // value and status of each side at the bar walked, those of a side of a trade for the trade constants_trade_
    // (once constants_set_).
    std::vector<const Currency*> whole_values_;
    std::vector<const std::uint8_t*> whole_ok_;
    std::vector<Currency> constants_;
    std::vector<std::uint8_t> constants_ok_;
    SimulatedTrade constants_trade_;
    bool constants_set_ = false;
    bool walkpart(std::size_t part, int d, Currency& trade_price);
};

// The condition at every bar first..last of the stock loaded in ctx.db: element d − first is 1 where it holds.
std::vector<std::uint8_t> holdsateverybar(Context& ctx, const Condition& condition, int first, int last);
// The formula's value and status at every bar first..last, at call offset `offset`.
std::vector<Outcome> valuesateverybar(Context& ctx, const Formula& formula, int offset, int first, int last);

} // namespace formula

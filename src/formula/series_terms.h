// The term families whose value at a bar depends only on the bars up to it, each with the one function that
// fills its values for a range of bars.
#pragma once

#include <cstdint>
#include <string_view>

#include "formula/function_terms.h"
#include "indicators/series.h"

namespace formula {

// Fills values[i - from] and ok[i - from] (1 where it holds, else 0) with the term's value and status at bar i of
// `series` (the stock's daily, weekly or monthly series, or the second stock's daily series, as loaded in
// ctx.db), for 1 ≤ from ≤ to ≤ that series' count: what evaluating the term at offset i − count gives, which
// for these families is also its value at offset 0 of the series cut at bar i. `term` holds the converted
// arguments; its offset argument (the last) is set per bar. The handler is the name's entry in the function
// table; a family's path gives what it gives, bit for bit, and where the path refuses (a period the member
// refuses, a bar where it would fail) the handler is asked at each bar instead.
using SeriesFill = void (*)(Context& ctx, indicators::Series series, const Handler& handler, Term term, int from,
    int to, Currency* values, std::uint8_t* ok);

// Each bar through the handler: a term that fails gives no value, as the evaluator gives it.
void perbarfill(Context& ctx, indicators::Series series, const Handler& handler, Term term, int from, int to,
    Currency* values, std::uint8_t* ok);

// The stochastics' fills: %K of N bars, %D of N bars and M windows; and both lines of the same N over the same
// bars in one pass, each line's values and statuses as its own fill gives them (which it falls back to where the
// pair is refused or the two terms' N differ).
void stochkfill(Context& ctx, indicators::Series series, const Handler& handler, Term term, int from, int to,
    Currency* values, std::uint8_t* ok);
void stochdfill(Context& ctx, indicators::Series series, const Handler& handler, Term term, int from, int to,
    Currency* values, std::uint8_t* ok);
struct StochFill {
    const Handler* handler;
    const Term* term;
    Currency* values;
    std::uint8_t* ok;
};
void stochkdfill(Context& ctx, indicators::Series series, const StochFill& k, const StochFill& d, int from, int to);

// The fill of a name of any form of a family (daily, weekly, monthly, second stock) and which series it reads;
// nullptr for any other name. Families that read the display position (kagi), bars after their offset (the
// lagging and leading spans), the margin files or state that a run changes (trade values) have none: they are
// evaluated at each bar on the series cut there.
SeriesFill findseriesfill(std::string_view name, indicators::Series& series);

} // namespace formula

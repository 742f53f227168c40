// The daily and second-stock term families whose value at a bar depends only on the bars up to it, each with
// the one function that fills its values for a range of bars.
#pragma once

#include <string_view>

#include "formula/function_terms.h"
#include "indicators/series.h"

namespace formula {

// Fills out[i - from] with the term's value at bar i of the stock loaded in ctx.db, for from ≤ i ≤ to ≤
// daily_count: the value that evaluating the term at offset i − daily_count gives, which for these families is
// also its value at offset 0 of the series cut at bar i. `term` holds the converted arguments; its offset
// argument (the last) is set per bar. The handler is the name's entry in the function table.
using SeriesFill = void (*)(
    Context& ctx, indicators::Series series, const Handler& handler, Term term, int from, int to, Outcome* out);

// Each bar through the handler: the default of every family until it has a path of its own.
void perbarfill(
    Context& ctx, indicators::Series series, const Handler& handler, Term term, int from, int to, Outcome* out);

// The fill of a daily name or of its second-stock form ("第二銘柄" + the daily name), and which series it reads;
// nullptr for any other name. Families that read the display position (kagi), bars after their offset (the
// lagging and leading spans) or state that a run changes (trade values) have none: they are evaluated at each
// bar on the series cut there.
SeriesFill findseriesfill(std::string_view name, indicators::Series& series);

} // namespace formula

// A chart line's values over a run of bars: the whole-series path where it answers, the member bar by bar where not.
#pragma once

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "indicators/series.h"
#include "store/database.h"

namespace indicators {

// The values at bars first .. last (1-based, any range; bars outside 1 .. count included) of a line whose member
// member(k) gives the value at bar count + k and whose path path(lo, hi, out) gives the members' values at bars
// lo .. hi in one pass (series_paths.h). Element 0 is bar first. A bar where the member throws IndicatorError holds
// store::kNoValueCurrency, as a chart draws it; the path answers the bars inside the series unless it throws, and
// the member answers the rest.
template <class Path, class Member>
std::vector<Currency> linevalues(int count, int first, int last, Path path, Member member)
{
    std::vector<Currency> out(last >= first ? static_cast<std::size_t>(last - first + 1) : 0);
    const auto by_member = [&](int from, int to) {
        for (int i = from; i <= to; ++i) {
            Currency& v = out[static_cast<std::size_t>(i - first)];
            try {
                v = member(i - count);
            } catch (const IndicatorError&) {
                v = store::kNoValueCurrency;
            }
        }
    };
    const int lo = std::max(first, 1), hi = std::min(last, count);
    if (lo > hi)
        by_member(first, last);
    else {
        by_member(first, lo - 1);
        try {
            path(lo, hi,
                std::span<Currency>(out)
                    .subspan(static_cast<std::size_t>(lo - first))
                    .first(static_cast<std::size_t>(hi - lo + 1)));
        } catch (const IndicatorError&) {
            by_member(lo, hi);
        }
        by_member(hi + 1, last);
    }
    return out;
}

// The daily price pane's lines: up to three moving averages of the close and the envelope above and below the
// first, each where switched on.
struct PriceLineSettings {
    std::array<bool, 3> ma_on {};
    std::array<int, 3> periods {};
    bool envelope_on = false;
    int envelope_period = 0;
    int envelope_percent = 0; // the upper line's; the lower one takes its negative
};

// The lines at bars first .. last of the daily series (linevalues); a line switched off stays empty.
struct PriceLines {
    int first = 1;
    std::array<std::vector<Currency>, 3> ma;
    std::vector<Currency> envelope_up, envelope_down;
    // The value of `line` at bar i (first ≤ i ≤ last).
    Currency at(const std::vector<Currency>& line, int i) const { return line[static_cast<std::size_t>(i - first)]; }
};

PriceLines dailypricelines(const store::Database& db, const PriceLineSettings& settings, int first, int last);

} // namespace indicators

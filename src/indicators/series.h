// The six bar series that indicator members read, and the library's one exception.
#pragma once

#include <stdexcept>
#include <vector>

#include "store/database.h"

namespace indicators {

using platform::Currency;
using store::Bar;

// An argument outside a member's contract: a period below its minimum, an offset past the newest bar, an
// index outside a series, a 16-bit overflow of the index arithmetic, or a Currency overflow. The formula
// language catches it and treats the term as failed; no member shows a message.
class IndicatorError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The chart stock's daily, weekly and monthly bars and the second stock's. The second stock's daily bars
// span the chart stock's trading days, so each second series shares the count of the chart stock's series.
enum class Series { daily, weekly, monthly, second, second_weekly, second_monthly };

// One series as a member sees it: bars 1 (oldest) to count (newest) and the display position that the
// kagi members and the price ratio end their windows at.
class SeriesView {
public:
    SeriesView(const store::Database& db, Series series);

    int count() const { return count_; }
    int pos() const { return pos_; }
    // Bar i for 1 ≤ i ≤ count; throws IndicatorError for any other index.
    const Bar& bar(int i) const
    {
        if (i < 1 || i > count_ || static_cast<std::size_t>(i) >= bars_->size())
            throw_outside(i);
        return (*bars_)[static_cast<std::size_t>(i)];
    }
    bool hasdata(int i) const { return bar(i).hasdata(); }

private:
    [[noreturn]] void throw_outside(int i) const;

    const std::vector<Bar>* bars_;
    int count_;
    int pos_;
};

} // namespace indicators

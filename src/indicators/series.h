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

// A series' bars as the store holds them (index 0 unused), and the count and display position it is measured
// by: the second stock's series share the chart stock's, whose trading days they span.
const std::vector<Bar>& seriesbars(const store::Database& db, Series series);
int seriescount(const store::Database& db, Series series);
int seriespos(const store::Database& db, Series series);

// One series as a member sees it: bars 1 (oldest) to count (newest) and the display position that the
// kagi members and the price ratio end their windows at.
//
// The store leaves prices of 0 in a bar without data (volume −1), which the charts and tables show as they
// are; averaged, ranked or differenced they would drag a value towards 0. A member therefore reads such a
// bar as holding the open, high, low and close of the latest bar with data before it, with its own date
// and its volume of −1, so that the tests for a bar without data still see it. A bar without data before
// the series' first bar with data (a stock not yet listed) keeps its stored zeros.
class SeriesView {
public:
    SeriesView(const store::Database& db, Series series);

    int count() const { return count_; }
    int pos() const { return pos_; }
    // Bar i for 1 ≤ i ≤ count as members read it (above); throws IndicatorError for any other index.
    Bar bar(int i) const
    {
        const Bar& b = stored(i);
        if (b.hasdata()) [[likely]]
            return b;
        return held(i);
    }
    bool hasdata(int i) const { return stored(i).hasdata(); }
    // True when bar i has data or follows a bar with data: false before the series' first day with data (a stock
    // not yet listed), whose stored zeros are no price to measure a change from.
    bool listed(int i) const { return hasdata(i) || latest_with_data_before(i) > 0; }
    // One field of bar i as bar(i) holds it, without copying the bar: for the loops that read one or two
    // fields of every bar of a window.
    Currency value(int i, Currency Bar::*field) const
    {
        const Bar& b = stored(i);
        if (b.hasdata()) [[likely]]
            return b.*field;
        return held(i).*field;
    }

private:
    const Bar& stored(int i) const
    {
        if (i < 1 || i > count_ || static_cast<std::size_t>(i) >= bars_->size())
            throw_outside(i);
        return (*bars_)[static_cast<std::size_t>(i)];
    }
    Bar held(int i) const;
    int latest_with_data_before(int i) const;
    [[noreturn]] void throw_outside(int i) const;

    const std::vector<Bar>* bars_;
    int count_;
    int pos_;
    // The last bar without data whose source was looked up, and that source (0: none). Members read their
    // windows oldest first, so the next bar without data usually continues the same gap: looking back stops
    // here instead of walking the whole gap again.
    mutable int memo_bar_ = 0;
    mutable int memo_source_ = 0;
};

} // namespace indicators

// Window extremes over shortened windows, with the side outputs of the highest high and the lowest low.
#include "indicators/extremes.h"

#include <algorithm>

#include "indicators/rules.h"
#include "indicators/series_paths.h"
#include "indicators/volume_sums.h"

namespace indicators {

using namespace rules;

namespace {

// Start values of a scan; they also bound what a scan can return.
using paths::kLargestStart;
using paths::kSmallestStart;

// A window of W bars at offset k, shortened to bars 1 .. count + k when it runs before bar 1.
struct Window {
    // Bars first .. last are 1-based bar numbers; a default Window is unusable, so every early
    // return from shortened gives the default.
    int first = 0;
    int last = 0;
    bool usable = false; // false: empty, of negative length, or every bar without data
};

// The spread members count a day as without data when either stock lacks data on it.
bool counted(const SeriesView& s, const SeriesView* other, int i)
{
    return s.hasdata(i) && (!other || other->hasdata(i));
}

// Builds the window of w bars ending at bar count + k, and is usable only when some bar in it is
// counted. Example: count 10, w 5, k −3 gives last 7, first 3; count 10, w 20, k 0 cuts w to 10,
// so the window is 1 .. 10.
Window shortened(const SeriesView& s, const SeriesView* other, int w, int k)
{
    Window win;
    // When the window would start before bar 1, w is cut to the bars that exist up to the window's
    // last bar. The arithmetic goes through i16, as the series paths' 16-bit check assumes.
    if (s.count() < i16(w - k))
        w = i16(s.count() + k);
    win.last = i16(s.count() + k);
    if (w <= 0)
        return win; // an empty window, or one of negative length, gives the default like one without data
    win.first = win.last - w + 1;
    // Stops at the first counted bar: one is enough to make the window usable.
    for (int i = win.first; i <= win.last && !win.usable; ++i)
        win.usable = counted(s, other, i);
    return win;
}

enum class Direction { largest, smallest };

// Scans every bar of the window that has data, oldest first; returns the extreme and the bar that holds it
// (0 when no bar reached the start value). A bar without data is passed over wherever it lies: its stored
// zeros would otherwise be the lowest low of any window it falls in.
Currency scan(const SeriesView& s, const Window& win, Currency Bar::*field, Direction dir, int& at)
{
    Currency e = dir == Direction::largest ? kLargestStart : kSmallestStart;
    at = 0;
    for (int i = win.first; i <= win.last; ++i) {
        if (!s.hasdata(i))
            continue;
        Currency v = s.value(i, field);
        if (dir == Direction::largest ? v >= e : v <= e) {
            e = v;
            at = i;
        }
    }
    return e;
}

// Shared path of the single-bar members: check k, shorten the window, then scan. at_out is written
// only when the window is usable, so callers must initialise what it points to.
Currency extreme(const store::Database& db, Series series, int n, int k, int def, Currency Bar::*field, Direction dir,
    int* at_out = nullptr)
{
    require_offset(k);
    SeriesView s(db, series);
    Window win = shortened(s, nullptr, n, k);
    if (!win.usable)
        return Currency(def);
    int at = 0;
    Currency e = scan(s, win, field, dir, at);
    if (at_out)
        *at_out = at;
    return e;
}

// Which State fields a series' highest-high and lowest-low members write.
struct SideOutputs {
    // A null pointer means that output is not written for the series.
    double* date = nullptr;
    Currency* volume = nullptr;
};

// Only the daily series records the date of the highest high; every series listed records its
// volume, and any other series records nothing.
SideOutputs high_outputs(State& st, Series series)
{
    switch (series) {
    case Series::daily:
        return { &st.highmax_date, &st.highmax_volume };
    case Series::weekly:
        return { nullptr, &st.weekly_highmax_volume };
    case Series::monthly:
        return { nullptr, &st.monthly_highmax_volume };
    case Series::second:
        return { nullptr, &st.second_highmax_volume };
    default:
        return {};
    }
}

// Mirrors high_outputs for the lowest low.
SideOutputs low_outputs(State& st, Series series)
{
    switch (series) {
    case Series::daily:
        return { &st.lowmin_date, &st.lowmin_volume };
    case Series::weekly:
        return { nullptr, &st.weekly_lowmin_volume };
    case Series::monthly:
        return { nullptr, &st.monthly_lowmin_volume };
    case Series::second:
        return { nullptr, &st.second_lowmin_volume };
    default:
        return {};
    }
}

// The side outputs are left as they were when the window is unusable or no bar reached the start
// value (at stays 0). Otherwise they take the date and volume of the bar that holds the extreme,
// which is the newest of equal bars.
Currency recorded_extreme(const store::Database& db, SideOutputs out, Series series, int n, int k, int def,
    Currency Bar::*field, Direction dir)
{
    int at = 0;
    Currency e = extreme(db, series, n, k, def, field, dir, &at);
    if (at > 0) {
        const Bar& bar = SeriesView(db, series).bar(at);
        if (out.date)
            *out.date = bar.date;
        if (out.volume)
            *out.volume = bar.volume;
    }
    return e;
}

// Returns how many bars lie between the extreme and the window's last bar. Example: window 3 .. 7
// with the extreme at bar 5 gives 2. Because scan keeps the newest of equal bars, ties give the
// smallest count.
Currency elapsed(const store::Database& db, Series series, int n, int k, int def, Currency Bar::*field, Direction dir)
{
    require_offset(k);
    SeriesView s(db, series);
    Window win = shortened(s, nullptr, n, k);
    if (!win.usable)
        return Currency(def);
    int at = 0;
    scan(s, win, field, dir, at);
    if (at == 0) { // no bar reached the start value: count from the window's first bar with data
        // A usable window has at least one bar with data, so this loop stops inside the window.
        at = win.first;
        while (!s.hasdata(at))
            ++at;
    }
    return Currency(win.last - at);
}

// Takes the extreme of the N-bar volume sums ending at each of the m bars of the window (m
// shortened at bar 1 like any window), that is, at offsets k, k − 1, ..., k − m + 1.
Currency volumesum_extreme(const store::Database& db, Series series, int n, int m, int k, int def, Direction dir)
{
    require_offset(k);
    SeriesView s(db, series);
    Window win = shortened(s, nullptr, m, k);
    if (!win.usable)
        return Currency(def);
    // m becomes the shortened length, so no sum is taken for a window ending before bar 1.
    m = win.last - win.first + 1;
    const Currency none(def);
    const Currency start = dir == Direction::largest ? kLargestStart : kSmallestStart;
    Currency e = start;
    for (int j = 0; j < m; ++j) {
        Currency sum = volumesum(db, series, n, i16(k - j), def);
        // A sum equal to Currency(def) cannot be told apart from volumesum's default, so it is
        // left out.
        if (sum == none)
            continue;
        if (dir == Direction::largest ? sum >= e : sum <= e)
            e = sum;
    }
    // The default comes back when no sum was counted, and also when the extreme only equals the
    // start value.
    return e == start ? none : e;
}

// The spread is the daily close minus the second stock's close, taken on days when both have data.
// status is cleared first and set only when a spread passes the start value strictly.
Currency spread_extreme(const store::Database& db, int n, int k, bool& status, Direction dir)
{
    require_offset(k);
    status = false;
    SeriesView chart(db, Series::daily);
    SeriesView second(db, Series::second);
    Window win = shortened(chart, &second, n, k);
    // No day with data for both stocks gives 0 with status false, not a default value.
    if (!win.usable)
        return Currency(0);
    Currency e = dir == Direction::largest ? kLargestStart : kSmallestStart;
    for (int i = win.first; i <= win.last; ++i) {
        if (!counted(chart, &second, i))
            continue;
        Currency v = chart.value(i, &Bar::close) - second.value(i, &Bar::close);
        // The comparison is strict here, unlike scan, so a spread equal to the start value leaves
        // status false and the start value is returned.
        if (dir == Direction::largest ? v > e : v < e) {
            e = v;
            status = true;
        }
    }
    return e;
}

} // namespace

// Runs through guarded and records the bar of the highest high in the State fields that
// high_outputs picks for the series.
Currency highmax(const store::Database& db, State& state, Series series, int n, int k, int def)
{
    return guarded([&] {
        return recorded_extreme(db, high_outputs(state, series), series, n, k, def, &Bar::high, Direction::largest);
    });
}

Currency lowmin(const store::Database& db, State& state, Series series, int n, int k, int def)
{
    return guarded([&] {
        return recorded_extreme(db, low_outputs(state, series), series, n, k, def, &Bar::low, Direction::smallest);
    });
}

Currency closemax(const store::Database& db, Series series, int n, int k, int def)
{
    return guarded([&] { return extreme(db, series, n, k, def, &Bar::close, Direction::largest); });
}

Currency closemin(const store::Database& db, Series series, int n, int k, int def)
{
    return guarded([&] { return extreme(db, series, n, k, def, &Bar::close, Direction::smallest); });
}

Currency volumemax(const store::Database& db, Series series, int n, int k, int def)
{
    return guarded([&] { return extreme(db, series, n, k, def, &Bar::volume, Direction::largest); });
}

Currency volumemin(const store::Database& db, Series series, int n, int k, int def)
{
    return guarded([&] { return extreme(db, series, n, k, def, &Bar::volume, Direction::smallest); });
}

Currency highelapsed(const store::Database& db, Series series, int n, int k, int def)
{
    return guarded([&] { return elapsed(db, series, n, k, def, &Bar::high, Direction::largest); });
}

Currency lowelapsed(const store::Database& db, Series series, int n, int k, int def)
{
    return guarded([&] { return elapsed(db, series, n, k, def, &Bar::low, Direction::smallest); });
}

Currency volumesummax(const store::Database& db, Series series, int n, int m, int k, int def)
{
    return guarded([&] { return volumesum_extreme(db, series, n, m, k, def, Direction::largest); });
}

Currency volumesummin(const store::Database& db, Series series, int n, int m, int k, int def)
{
    return guarded([&] { return volumesum_extreme(db, series, n, m, k, def, Direction::smallest); });
}

Currency spreadmaxdaily(const store::Database& db, int n, int k, bool& status)
{
    return guarded([&] { return spread_extreme(db, n, k, status, Direction::largest); });
}

Currency spreadmindaily(const store::Database& db, int n, int k, bool& status)
{
    return guarded([&] { return spread_extreme(db, n, k, status, Direction::smallest); });
}

// Finds the oldest bar of the n bars ending at count + k whose close lies strictly outside lower
// .. upper, and returns its close and date. This window is not shortened at bar 1.
void verifyexitpricedaily(const store::Database& db, Currency upper, Currency lower, double& exit_date,
    Currency& exit_close, int n, int k, int def)
{
    guarded([&] {
        require_offset(k);
        // exit_close starts as the default; exit_date is written only when a bar is found.
        exit_close = Currency(def);
        SeriesView s(db, Series::daily);
        // A window that would run before bar 1 finds nothing.
        if (s.count() < i16(n - k))
            return 0;
        int last = i16(s.count() + k);
        for (int i = i16(last - n + 1); i <= last; ++i) {
            if (!s.hasdata(i))
                continue;
            const Bar bar = s.bar(i);
            if (bar.close > upper || bar.close < lower) {
                exit_close = bar.close;
                exit_date = bar.date;
                return 0;
            }
        }
        return 0;
    });
}

namespace {

// The extreme of the window of each bar first..last, windows shortened at bar 1 as the members shorten them,
// over a monotonic queue of the bars with data: emit(i, found, extreme, at, first_with_data), where found is
// false for a window without a bar with data and at is 0 when no bar reached the scan's start value. False when
// the members must decide (the 16-bit window arithmetic, a period below 1, a store shorter than its count).
template <bool Largest, class Emit>
void window_extremes(const paths::Raw& r, int n, int first, int last, Currency Bar::*field, Emit emit)
{
    // The raw value of the scan's start value, so the block results can be compared with what scan
    // would return.
    const std::int64_t start = (Largest ? kLargestStart : kSmallestStart).raw();
    // The earliest bar any window of first .. last reaches; the bars before first are pushed only
    // to prime the queue.
    const int from = std::max(1, first - n + 1);
    // No window holds more than n bars, and no more than the bars from `from` to last; one extra
    // slot is reserved.
    paths::ExtremeQueue<Largest> queue(static_cast<std::size_t>(std::min(n, last - from + 1)) + 1);
    int data = from; // the window's first bar with data once caught up
    const auto push = [&](int j) {
        if (paths::hasdata(r.bars[j]))
            queue.push(j, (r.bars[j].*field).raw());
    };
    // Priming: the bars of the first window that come before first.
    for (int j = from; j < first; ++j)
        push(j);
    for (int i = first; i <= last; ++i) {
        push(i);
        const int wfirst = std::max(1, i - n + 1);
        // Windows only move forward, so dropping the bars before wfirst keeps the queue to the
        // current window.
        queue.drop_before(wfirst);
        if (data < wfirst)
            data = wfirst;
        // data only moves forward as well, so each bar is tested for data at most once. When the
        // queue is not empty a bar with data lies at or before i, so data then points at it.
        while (data <= i && !paths::hasdata(r.bars[data]))
            ++data;
        if (queue.empty()) {
            emit(i, false, std::int64_t(0), 0, 0);
            continue;
        }
        const std::int64_t e = queue.value();
        // The same rule as scan: a value equal to the start value counts as reached. Otherwise the
        // start value comes back with at 0, as scan gives it.
        if (Largest ? e >= start : e <= start)
            emit(i, true, e, queue.at(), data);
        else
            emit(i, true, start, 0, data);
    }
}

template <class Emit>
bool window_extremes(const paths::Raw& r, int n, int first, int last, Currency Bar::*field, Direction dir, Emit emit)
{
    // Falls back when n < 1, the store is unusable, or the largest w − k the members would compute
    // (n + count − first, at k = first − count) leaves the 16-bit range.
    if (n < 1 || !r.usable || !paths::fits16(static_cast<long long>(n) + r.count - first))
        return false;
    if (dir == Direction::largest)
        window_extremes<true>(r, n, first, last, field, emit);
    else
        window_extremes<false>(r, n, first, last, field, emit);
    return true;
}

template <class Member>
void value_series(const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out,
    int def, Currency Bar::*field, Direction dir, Member member)
{
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count, out.size());
    if (last < first)
        return;
    // On success each bar's value or default is written by the emit callback. On false,
    // paths::per_bar is handed the member, which takes the offset k.
    if (!window_extremes(r, n, first, last, field, dir, [&](int i, bool found, std::int64_t e, int, int) {
            out[static_cast<std::size_t>(i - first)] = found ? Currency::from_raw(e) : Currency(def);
        }))
        paths::per_bar(r.count, first, last, out, member);
}

template <class Member>
void elapsed_series(const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out,
    int def, Currency Bar::*field, Direction dir, Member member)
{
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count, out.size());
    if (last < first)
        return;
    if (!window_extremes(r, n, first, last, field, dir, [&](int i, bool found, std::int64_t, int at, int data) {
            // The fallback to the window's first bar with data matches elapsed: i − data when no
            // bar reached the start value.
            out[static_cast<std::size_t>(i - first)] = found ? Currency(i - (at > 0 ? at : data)) : Currency(def);
        }))
        paths::per_bar(r.count, first, last, out, member);
}

} // namespace

void closemaxseries(
    const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def)
{
    value_series(db, series, n, first, last, out, def, &Bar::close, Direction::largest,
        [&](int k) { return closemax(db, series, n, k, def); });
}

void closeminseries(
    const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def)
{
    value_series(db, series, n, first, last, out, def, &Bar::close, Direction::smallest,
        [&](int k) { return closemin(db, series, n, k, def); });
}

void volumemaxseries(
    const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def)
{
    value_series(db, series, n, first, last, out, def, &Bar::volume, Direction::largest,
        [&](int k) { return volumemax(db, series, n, k, def); });
}

void volumeminseries(
    const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def)
{
    value_series(db, series, n, first, last, out, def, &Bar::volume, Direction::smallest,
        [&](int k) { return volumemin(db, series, n, k, def); });
}

void highelapsedseries(
    const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def)
{
    elapsed_series(db, series, n, first, last, out, def, &Bar::high, Direction::largest,
        [&](int k) { return highelapsed(db, series, n, k, def); });
}

void lowelapsedseries(
    const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def)
{
    elapsed_series(db, series, n, first, last, out, def, &Bar::low, Direction::smallest,
        [&](int k) { return lowelapsed(db, series, n, k, def); });
}

namespace {

// The extreme of the N-bar volume sums over the M bars ending at each bar (windows shortened at bar 1): the sums
// from a running total, their extreme from branch-free block extremes, the sums that are the default left out.
// False where the members must decide.
template <bool Largest>
bool volumesum_extremes(const paths::Raw& r, int n, int m, int first, int last, std::span<Currency> out, int def)
{
    // Falls back on a period below 1, an unusable store, or offsets outside the 16-bit range at
    // either end of the bar range.
    if (n < 1 || m < 1 || !r.usable || !paths::fits16(static_cast<long long>(n) + m + r.count - first)
        || !paths::fits16(static_cast<long long>(first) - r.count - m))
        return false;
    // The raw form of the default, against which each N-bar sum is compared.
    const std::int64_t none = std::int64_t { def } * Currency::kScale;
    const std::int64_t start = (Largest ? kLargestStart : kSmallestStart).raw();
    const int from = std::max(1, first - m + 1);
    paths::SlidingExtreme<Largest> window(m, static_cast<long long>(last) - from + 1);
    // Tracks the newest bar with data; data > b − m below then says the m-bar window ending at b
    // has a bar with data, as shortened requires.
    int data = 0; // the newest bar with data so far
    const auto sum_at = [&](int b, std::int64_t sum) {
        if (paths::hasdata(r.bars[b]))
            data = b;
        const std::int64_t e = window.push(sum == none ? paths::SlidingExtreme<Largest>::kNothing : sum);
        if (b < first)
            return;
        // Strict comparison, so an extreme equal to the start value gives the default, as in
        // volumesum_extreme.
        const bool reached = e != paths::SlidingExtreme<Largest>::kNothing && (Largest ? e > start : e < start);
        out[static_cast<std::size_t>(b - first)]
            = data >= 1 && data > b - m && reached ? Currency::from_raw(e) : Currency(def);
    };
    // Bars before n have no full N-bar sum, so they enter the sliding window as defaults. That
    // keeps its m-bar span aligned before the sliding sums begin at bar n.
    for (int b = from; b < n && b <= last; ++b)
        sum_at(b, none);
    // sliding_sum's result becomes this function's, so its false sends the caller to the per-bar
    // members.
    return paths::sliding_sum(
        r, n, std::max(from, n), last,
        [](const Bar& b, std::int64_t& v) {
            v = b.volume.raw();
            // A volume of −1 counts as 0; any other negative volume makes the getter return false.
            if (v == -Currency::kScale)
                v = 0;
            return v >= 0;
        },
        sum_at);
}

template <bool Largest>
void volumesum_extreme_series(
    const store::Database& db, Series series, int n, int m, int first, int last, std::span<Currency> out, int def)
{
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count, out.size());
    if (last < first || volumesum_extremes<Largest>(r, n, m, first, last, out, def))
        return;
    paths::per_bar(r.count, first, last, out, [&](int k) {
        return Largest ? volumesummax(db, series, n, m, k, def) : volumesummin(db, series, n, m, k, def);
    });
}

} // namespace

void volumesummaxseries(
    const store::Database& db, Series series, int n, int m, int first, int last, std::span<Currency> out, int def)
{
    volumesum_extreme_series<true>(db, series, n, m, first, last, out, def);
}

void volumesumminseries(
    const store::Database& db, Series series, int n, int m, int first, int last, std::span<Currency> out, int def)
{
    volumesum_extreme_series<false>(db, series, n, m, first, last, out, def);
}

namespace {

void recorded_series(const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out,
    int def, std::span<double> dates, std::span<Currency> volumes, Currency Bar::*field, Direction dir)
{
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count, out.size());
    // Empty date or volume spans are not written; a span that is given must have one slot per
    // output bar.
    rules::require(dates.empty() || dates.size() == out.size(), "dates do not match the bar range");
    rules::require(volumes.empty() || volumes.size() == out.size(), "volumes do not match the bar range");
    const auto record = [&](std::size_t o, int at) {
        if (!dates.empty())
            dates[o] = r.bars[at].date;
        if (!volumes.empty())
            volumes[o] = r.bars[at].volume;
    };
    if (last < first)
        return;
    // Dates and volumes are written only where a bar reached the start value; other slots keep
    // what the caller put there.
    if (window_extremes(r, n, first, last, field, dir, [&](int i, bool found, std::int64_t e, int at, int) {
            const auto o = static_cast<std::size_t>(i - first);
            out[o] = found ? Currency::from_raw(e) : Currency(def);
            if (at > 0)
                record(o, at);
        }))
        return;
    // The fallback runs the single-bar path for each bar with k = i − count, inside one guarded
    // call.
    guarded([&] {
        for (int i = first; i <= last; ++i) {
            int at = 0;
            const auto o = static_cast<std::size_t>(i - first);
            out[o] = extreme(db, series, n, i - r.count, def, field, dir, &at);
            if (at > 0)
                record(o, at);
        }
        return 0;
    });
}

// The spread of the two stocks' closes on the days both traded, its extreme over each window from branch-free block
// extremes: a window without such a day gives 0 without status, one whose extreme does not pass the scan's start
// value gives the start value without status. False where the members must decide.
template <bool Largest>
bool spread_extremes(const paths::Raw& chart, const paths::Raw& second, int n, int first, int last,
    std::span<Currency> out, std::span<std::uint8_t> status)
{
    // Falls back on a period below 1, either store unusable, or the 16-bit window arithmetic.
    if (n < 1 || !chart.usable || !second.usable || !paths::fits16(static_cast<long long>(n) + chart.count - first))
        return false;
    const std::int64_t start = (Largest ? kLargestStart : kSmallestStart).raw();
    const int from = std::max(1, first - n + 1);
    paths::SlidingExtreme<Largest> window(n, static_cast<long long>(last) - from + 1);
    // Both readers are advanced on every bar, with data or not, so each next() call returns the
    // value at bar i.
    paths::HeldClose chart_close(chart.bars, from), second_close(second.bars, from);
    for (int i = from; i <= last; ++i) {
        const std::int64_t a = chart_close.next(), b = second_close.next();
        std::int64_t spread = paths::SlidingExtreme<Largest>::kNothing;
        if (paths::hasdata(chart.bars[i]) && paths::hasdata(second.bars[i])) {
            // An overflowing subtraction, or a spread equal to the no-value marker, cannot be held
            // by the sliding window, so the members decide instead.
            if (__builtin_sub_overflow(a, b, &spread) || spread == paths::SlidingExtreme<Largest>::kNothing)
                return false;
        }
        const std::int64_t e = window.push(spread);
        if (i < first)
            continue;
        const auto o = static_cast<std::size_t>(i - first);
        const bool counted = e != paths::SlidingExtreme<Largest>::kNothing;
        const bool passed = counted && (Largest ? e > start : e < start);
        // The three outcomes of spread_extreme: 0 when no day is counted, the extreme with status
        // when it passes, and otherwise the start value without status.
        out[o] = !counted ? Currency(0) : Currency::from_raw(passed ? e : start);
        status[o] = passed ? 1 : 0;
    }
    return true;
}

void spread_series(const store::Database& db, int n, int first, int last, std::span<Currency> out,
    std::span<std::uint8_t> status, Direction dir)
{
    // Offsets are taken from the daily count, as spread_extreme shortens its window over the daily
    // series.
    paths::Raw r = paths::raw(db, Series::daily);
    paths::require_range(first, last, r.count, out.size());
    rules::require(status.size() == out.size(), "statuses do not match the bar range");
    if (last < first)
        return;
    const paths::Raw second = paths::raw(db, Series::second);
    if (dir == Direction::largest ? spread_extremes<true>(r, second, n, first, last, out, status)
                                  : spread_extremes<false>(r, second, n, first, last, out, status))
        return;
    // Fallback: each bar goes through its own guarded call, and status takes the flag that call
    // set.
    for (int i = first; i <= last; ++i) {
        bool ok = false;
        const auto o = static_cast<std::size_t>(i - first);
        out[o] = guarded([&] { return spread_extreme(db, n, i - r.count, ok, dir); });
        status[o] = ok ? 1 : 0;
    }
}

} // namespace

// The highest high of each bar's window, with the date and volume of its bar written into the
// given spans rather than into State.
void highmaxseries(const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out,
    int def, std::span<double> dates, std::span<Currency> volumes)
{
    recorded_series(db, series, n, first, last, out, def, dates, volumes, &Bar::high, Direction::largest);
}

void lowminseries(const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out,
    int def, std::span<double> dates, std::span<Currency> volumes)
{
    recorded_series(db, series, n, first, last, out, def, dates, volumes, &Bar::low, Direction::smallest);
}

void spreadmaxdailyseries(
    const store::Database& db, int n, int first, int last, std::span<Currency> out, std::span<std::uint8_t> status)
{
    spread_series(db, n, first, last, out, status, Direction::largest);
}

void spreadmindailyseries(
    const store::Database& db, int n, int first, int last, std::span<Currency> out, std::span<std::uint8_t> status)
{
    spread_series(db, n, first, last, out, status, Direction::smallest);
}

} // namespace indicators

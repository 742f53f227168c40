// Moving averages: one operation on any series and on either the close or the volume.
#include "indicators/averages.h"

#include <algorithm>
#include <string>
#include <vector>

#include "indicators/rules.h"
#include "indicators/series_paths.h"
#include "indicators/series_recompute.h"
#include "platform/date.h"

namespace indicators {

using namespace rules;

namespace {

// A close mean takes every bar of the window (a bar without data as SeriesView holds it); a volume mean
// leaves bars without data out, since their volume of −1 is no volume at all.
enum class Mean { every_bar, bars_with_data };

Currency window_mean(const SeriesView& s, int n, int k, int def, Currency Bar::*field, Mean mean)
{
    require_period(n);
    require_offset(k);
    Currency result(def);
    if (s.count() < i16(n - k))
        return result;
    int last = i16(s.count() + k);
    int first = last - n + 1;
    if (!s.hasdata(first))
        return result;
    Currency sum;
    int counted = 0;
    for (int i = first; i <= last; ++i) {
        if (mean == Mean::bars_with_data && !s.hasdata(i))
            continue;
        sum += s.value(i, field);
        ++counted;
    }
    return roundcy(cy(dbl(sum) / counted), 3);
}

// The index of the daily bar dated exactly `date` (a weekly or monthly bar carries the date of its first
// day). A date that no daily bar holds means the series disagree: outside the contract, no value.
int day_index(const store::Database& db, double date)
{
    std::ptrdiff_t count = std::min<std::ptrdiff_t>(db.chart.daily_count, std::ssize(db.chart.daily_bars) - 1);
    if (count < 1)
        throw IndicatorError("no daily bars");
    auto first = db.chart.daily_bars.begin() + 1;
    auto last = first + count;
    auto found = std::lower_bound(first, last, date, [](const Bar& bar, double d) { return bar.date < d; });
    if (found == last || found->date != date)
        throw IndicatorError("no daily bar dated " + platform::formatdate(date));
    return static_cast<int>(found - db.chart.daily_bars.begin());
}

// The moving averages of bars max(first, N) .. last from one running sum of the held closes: each bar adds its
// close and drops the one N bars back, exactly, as the sums are whole raw values; the means follow a block at a
// time. False, with nothing promised in out, where a close is negative or beyond the safe range (the members
// decide there).
bool ma_fast(const paths::Raw& r, int n, int first, int last, std::span<Currency> out, Currency none)
{
    const int start = std::max(first, n);
    if (start > last)
        return true;
    if (n <= paths::MeanBlocks::kMostBars) {
        paths::MeanBlocks averages(r, n, start, none.raw());
        return recompute::by_blocks(start, last, paths::MeanBlocks::kMostBars, [&](int b0, int b1) {
            if (!averages.fill(b0, b1))
                return false;
            averages.means(out.data() + (b0 - first));
            return true;
        });
    }
    const int base = start - n + 1;
    paths::HeldClose lead(r.bars, base), trail(r.bars, base);
    std::int64_t sum = 0;
    bool safe = true;
    for (int j = 0; j < n - 1; ++j) {
        const std::int64_t c = lead.next();
        safe &= c >= 0 && c < paths::kSafeTerm;
        sum += c;
    }
    const paths::Mean mean(n);
    const std::size_t block = static_cast<std::size_t>(std::min(recompute::kBlock, last - start + 1));
    std::vector<std::int64_t> sums(block), means(block);
    return safe && recompute::by_blocks(start, last, recompute::kBlock, [&](int b0, int b1) {
        const std::size_t size = static_cast<std::size_t>(b1 - b0 + 1);
        for (std::size_t o = 0; o < size; ++o) {
            const std::int64_t c = lead.next();
            safe &= c >= 0 && c < paths::kSafeTerm;
            sum += c;
            sums[o] = sum;
            sum -= trail.next();
        }
        if (!safe)
            return false;
        mean.block(sums.data(), means.data(), size);
        const Bar* const window_first = r.bars + (b0 - n + 1);
        Currency* const o = out.data() + (b0 - first);
        for (std::size_t v = 0; v < size; ++v)
            o[v] = paths::hasdata(window_first[v]) ? Currency::from_raw(means[v]) : none;
        return true;
    });
}

} // namespace

Currency ma(const store::Database& db, Series series, int n, int k, int def)
{
    return guarded([&] { return window_mean(SeriesView(db, series), n, k, def, &Bar::close, Mean::every_bar); });
}

Currency volumemadaily(const store::Database& db, int n, int k, int def)
{
    return guarded(
        [&] { return window_mean(SeriesView(db, Series::daily), n, k, def, &Bar::volume, Mean::bars_with_data); });
}

Currency inneraverage(const store::Database& db, Series series, int k, int def)
{
    return guarded([&] {
        SeriesView period(db, series);
        SeriesView days(db, Series::daily);
        int first, last;
        if (k >= 0) {
            first = day_index(db, period.bar(period.count()).date);
            last = days.count();
        } else {
            int j = i16(period.count() + k);
            first = day_index(db, period.bar(j).date);
            last = day_index(db, period.bar(j + 1).date) - 1;
        }
        while (first <= last && !days.hasdata(first))
            ++first;
        if (first > last || !days.hasdata(last))
            return Currency(def);
        Currency sum;
        for (int i = first; i <= last; ++i)
            sum += days.value(i, &Bar::close);
        return cy(dbl(sum) / (last - first + 1));
    });
}

void maseries(const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def)
{
    require_period(n);
    paths::Raw r = paths::raw(db, series);
    paths::require_range(first, last, r.count, out.size());
    if (last < first)
        return;
    const auto member = [&](int k) { return ma(db, series, n, k, def); };
    if (!r.usable || !paths::fits16(static_cast<long long>(n) + r.count - first))
        return paths::per_bar(r.count, first, last, out, member);
    const Currency none(def);
    for (int i = first; i <= last && i < n; ++i)
        out[static_cast<std::size_t>(i - first)] = none;
    if (!ma_fast(r, n, first, last, out, none))
        guarded([&] {
            paths::per_bar(r.count, first, last, out, member);
            return 0;
        });
}

void volumemadailyseries(const store::Database& db, int n, int first, int last, std::span<Currency> out, int def)
{
    require_period(n);
    paths::Raw r = paths::raw(db, Series::daily);
    paths::require_range(first, last, r.count, out.size());
    if (last < first)
        return;
    const auto member = [&](int k) { return volumemadaily(db, n, k, def); };
    if (!r.usable || !paths::fits16(static_cast<long long>(n) + r.count - first))
        return paths::per_bar(r.count, first, last, out, member);
    const Currency none(def);
    for (int i = first; i <= last && i < n; ++i)
        out[static_cast<std::size_t>(i - first)] = none;
    // The mean divides by the days with data in the window: counted from running counts of such days.
    std::vector<int> with_data(static_cast<std::size_t>(last) + 1);
    int running = 0;
    for (int i = 1; i <= last; ++i) {
        running += paths::hasdata(r.bars[i]) ? 1 : 0;
        with_data[static_cast<std::size_t>(i)] = running;
    }
    bool fast = paths::sliding_sum(
        r, n, first, last,
        [](const Bar& b, std::int64_t& v) {
            v = paths::hasdata(b) ? b.volume.raw() : 0;
            return v >= 0;
        },
        [&](int i, std::int64_t sum) {
            const int counted = with_data[static_cast<std::size_t>(i)] - with_data[static_cast<std::size_t>(i - n)];
            out[static_cast<std::size_t>(i - first)]
                = paths::hasdata(r.bars[i - n + 1]) ? roundcy(cy(paths::dbl(sum) / counted), 3) : none;
        });
    if (!fast)
        guarded([&] {
            paths::per_bar(r.count, first, last, out, member);
            return 0;
        });
}

} // namespace indicators

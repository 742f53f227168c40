// The kernels that run several bars side by side, in a wide (AVX2) and a narrow (SSE2) form, and the switch between
// the two forms.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {
class Currency;
}

namespace indicators::lanes {

// True where the kernels with a wide form run it: by default wherever the machine has AVX2. Both forms give the
// same values bit for bit; the switch lets the comparison tests and the benchmarks run each.
bool wide();

// Chooses the wide forms (only where the machine has them) or the narrow ones; gives what is in force after it.
bool usewide(bool on);

// True where the kernels with a widest form (AVX-512, eight doubles side by side) run it: by default wherever the
// machine has AVX-512 and the wide forms are in force. It gives the same values bit for bit as the others.
bool widest();

// Chooses the widest forms (only where the machine has them; they run only while the wide ones are in force) or
// leaves those kernels at their wide forms; gives what widest() gives after it.
bool usewidest(bool on);

// A percentage as the indicators round it, roundcy(Currency::from_double(dbl(x) / dbl(y) × 100), 1), raw, for whole
// raw values x and y (y ≠ 0), formed the members' way; it throws as Currency::from_double does.
std::int64_t percent(std::int64_t x, std::int64_t y);

// percent(x[i], y[i]) into out[i] for count pairs, and in decided[i] whether out[i] is that value (nonzero) or is
// left for the caller to form with percent (zero: about one pair in 800, and every pair but those with x from 0 and
// y from 1, both below 2⁵⁰, and a percentage below 2³⁴ raw). The kernels take four pairs at a time and leave the
// last count mod 4 undecided.
void percents(
    const std::int64_t* x, const std::int64_t* y, std::int64_t* out, std::int64_t* decided, std::size_t count);

// The same for x = c[i] − a[i] and y = a[i], the deviation of a close c from its moving average a (both from 0 to
// 2⁴⁷).
void deviations(
    const std::int64_t* a, const std::int64_t* c, std::int64_t* out, std::int64_t* decided, std::size_t count);

// The envelope a + roundcy(cy(dbl(a × p) / 100), 3) of moving averages a (from 0 to 2⁴⁷), raw, for |p| ≤ 2¹⁵, with
// decided as above (zero where |a × p| reaches 2³⁴: the caller forms those the member's way).
void envelopes(const std::int64_t* a, int p, std::int64_t* out, std::int64_t* decided, std::size_t count);

// Currency::from_double of a quotient, raw, where the members form it as x / 10⁴ / (y / 10⁴) × 100 (DI), as
// |x / 10⁴| / |y / 10⁴| (the ADX ratio) or as x / 10⁴ / y × 100 (a mean in percent): for whole numbers x and y held in
// doubles and the constant c (10⁶, 10⁴ or 100) that makes it x × c / y in raw units, out[i] is that quotient rounded
// to a whole number where decided[i] is nonzero. Left undecided (for the caller to form the members' way): a
// quotient within 0.001 of a half, one from 2³⁴ raw, and a y of 0. True where any is left undecided.
bool quotients(const double* x, const double* y, double c, std::int64_t* out, std::int64_t* decided, std::size_t count);

// The directional terms of count bars as the DI members form them: bar i's held prices are high[i + 1], low[i + 1]
// and close[i + 1], the bar's before it at i. up[i] and down[i] are the bar's movements (0 for an inside bar, for
// equal movements and in the other direction), range[i] its true range. Every value in wrapping arithmetic: exact
// where the prices lie from 0 to below 2⁴⁶ (raw), of no meaning beyond.
void directionalterms(const std::int64_t* high, const std::int64_t* low, const std::int64_t* close, std::int64_t* up,
    std::int64_t* down, std::int64_t* range, std::size_t count);

// The ADX's ratio of a bar from the sums of its DI window, raw: up, down and range the window's sums of the upward
// and downward movements and of the true ranges; p and q the DIs as quotients gives them with c = 10⁶ (up or down
// over range in percent), each the default's raw value `none` (|none| < 2⁴⁵) where opened[i] is zero or range[i] is
// 0; counted[i] nonzero where p and q both differ from none and p + q is not 0, and ratio[i] then the Currency value
// of |p − q| / |p + q| as quotients gives it with c = 10⁴ (else 0). decided[i] is zero where that is not sure (a
// quotient near a half or from 2³⁴, a sum beyond ±2⁵⁰): the caller forms that bar's p, q and ratio the members' way.
// Four bars at a time, as the kernels above (eight in the widest form, its rest four at a time); the last count mod 4
// are left undecided. True where any is.
bool directionalratios(const std::int64_t* up, const std::int64_t* down, const std::int64_t* range,
    const std::int64_t* opened, std::int64_t none, std::int64_t* ratio, std::int64_t* counted, std::int64_t* decided,
    std::size_t count);

// The moving averages of count window sums of n values (1 ≤ n ≤ 2¹⁵) as the members round them, for sums from 0 to
// below n × 2²⁸ raw (the caller checks): 10 × floor((2 sum + 11 n − 1) / 20 n) raw, as paths::Mean::fast gives it, into
// out[o] where with[o] is 1, and `none` where it is 0. The kernels run four sums at a time: sums, with and out need
// room for count rounded up to 4 (the values past count are of no meaning).
void means(
    const std::int64_t* sums, const std::int64_t* with, int n, std::int64_t none, std::int64_t* out, std::size_t count);
// The same into Currency values, for a count that is a multiple of 4: nothing is written past count.
void means(const std::int64_t* sums, const std::int64_t* with, int n, std::int64_t none, platform::Currency* out,
    std::size_t count);

// The envelopes of the moving averages that means forms from the same sums (0 ≤ sum < n × 2²⁸), as envelopes gives them
// for |p| ≤ 2¹⁵, into out[o] where with[o] is 1 (`none` where it is 0); decided[o] is zero where the envelope is not
// sure (|a × p| from 2³⁴ raw), and the result then true: the caller forms those. Room as for means.
bool envelopemeans(const std::int64_t* sums, const std::int64_t* with, int n, int p, std::int64_t none,
    std::int64_t* out, std::int64_t* decided, std::size_t count);

// The deviation rates of the closes c from the moving averages a that means forms from the same sums (0 ≤ sum < n ×
// 2²⁸, 0 ≤ c < 2⁴⁷), as deviations gives them, into out[o] where with[o] is 1 (`none` where it is 0); decided[o] is
// zero where the rate is not sure (as for deviations, and wherever a is 0), and the result then true: the caller forms
// those. Room as for means, closes included, but for count rounded up to 8: this kernel has a widest form.
bool deviationmeans(const std::int64_t* sums, const std::int64_t* closes, const std::int64_t* with, int n,
    std::int64_t none, std::int64_t* out, std::int64_t* decided, std::size_t count);

// The mid prices of count windows of n bars (n ≥ 1) as the Ichimoku members form them from the highest high and the
// lowest low. high[j] and low[j] for j < count + n − 1 are the bars' prices as raw values in doubles (below 2⁵⁰ in
// magnitude), −∞ and +∞ for a bar that takes no part; window o is j = o … o + n − 1. Both arrays need room for 8 more
// values, and out and decided for count rounded up to 8: the kernels overwrite them, leaving window o's extremes in
// high[o] and low[o]. out[o] is the raw mid price, or `none` where an extreme is missing or equals `absent`, or the mid
// price is 0; decided[o] is zero where the halving is not sure (an odd sum from 2²⁸ raw), and the result then true:
// the caller forms those bars' values from the extremes.
bool midprices(double* high, double* low, int n, std::int64_t absent, std::int64_t none, std::int64_t* out,
    std::int64_t* decided, std::size_t count);

} // namespace indicators::lanes

// The moving averages' fast mean against the rounding it stands for, on sums at every edge of its fast range.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "indicators/series_paths.h"

namespace series_means_test {

namespace {

using indicators::paths::Mean;
using indicators::paths::mean_raw;
using platform::Currency;
using std::int64_t;

// The moving average's own rounding: the quotient as a Currency value, then to three decimals.
int64_t reference(int64_t sum, int n) { return roundcy(Currency::from_double(sum / 1e4 / n), 3).raw(); }

// Sums around the edges of the fast range (0 and n × 2²⁸), exact halves and quarter points of every tenth, for
// window lengths from 1 to 2¹⁵ − 1.
std::vector<int64_t> edge_sums(int n, std::mt19937_64& rng)
{
    const int64_t bound = int64_t { n } << 28;
    std::vector<int64_t> sums = { 0, 1, n / 2, n, bound - 1, bound, bound + 1, bound - n / 2, bound + n / 2, -1, -n / 2,
        -int64_t { n } * 7 - n / 2, int64_t { n } << 40 };
    for (int t = 0; t < 4000; ++t) {
        const int64_t q = static_cast<int64_t>(rng() % (uint64_t { 1 } << 28));
        const int64_t tenth = q / 10 * 10;
        // a mean of x.5 and 4.5, 5.5 past a multiple of ten, and anything
        const int64_t picks[] = { q * n + n / 2, (tenth + 4) * n + n / 2, (tenth + 5) * n + n / 2,
            q * n + static_cast<int64_t>(rng() % static_cast<uint64_t>(n)) };
        for (int64_t s : picks)
            sums.push_back(s);
    }
    return sums;
}

TEST(SeriesMeans, FastMeanRoundsAsTheMovingAverageDoes)
{
    std::mt19937_64 rng(31);
    for (int n : { 1, 2, 3, 7, 10, 25, 200, 1001, 32767 }) {
        const Mean mean(n);
        const std::vector<int64_t> sums = edge_sums(n, rng);
        std::vector<int64_t> block(sums.size());
        mean.block(sums.data(), block.data(), sums.size());
        std::vector<int64_t> odd(sums.size() - 1);
        mean.block(sums.data() + 1, odd.data(), odd.size()); // pairs shifted by one, and a lone last sum
        for (std::size_t i = 0; i < sums.size(); ++i) {
            const std::string what = "n=" + std::to_string(n) + " sum=" + std::to_string(sums[i]);
            const int64_t want = mean_raw(sums[i], n, 1.0 / n);
            if (sums[i] < (int64_t { 1 } << 50)) {
                ASSERT_EQ(want, reference(sums[i], n)) << what;
            }
            ASSERT_EQ(mean(sums[i]), want) << what;
            ASSERT_EQ(block[i], want) << what;
            if (i > 0) {
                ASSERT_EQ(odd[i - 1], want) << what;
            }
        }
    }
}

} // namespace

} // namespace series_means_test

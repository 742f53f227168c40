// Weekly and monthly bars for the candle-chart tests: dated weeks and months and a rising series of candles.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/date.h"
#include "store/bar.h"

namespace testing_support {

// Week k (1-based) starts on Monday 2022/01/03 + 7(k − 1); month k on the first of month k from January 2020.
inline double weekdate(int k) { return platform::makedate(2022, 1, 3) + 7.0 * (k - 1); }
inline double monthdate(int k) { return platform::makedate(2020 + (k - 1) / 12, (k - 1) % 12 + 1, 1); }

// `count` rising bars (close = open + 1, a wick of 2 each way) with a close of 100 + k mod 10 and a volume of
// 1000 + k; the bars listed in `empty` have no data. 1-based like the database's arrays.
inline std::vector<store::Bar> candles(int count, double (*date)(int), const std::vector<int>& empty = {})
{
    std::vector<store::Bar> out(1);
    for (int k = 1; k <= count; ++k) {
        store::Bar b;
        b.date = date(k);
        if (std::find(empty.begin(), empty.end(), k) != empty.end()) {
            b.volume = platform::Currency(-1);
        } else {
            b.close = platform::Currency(100 + k % 10);
            b.open = b.close - platform::Currency(1);
            b.high = b.close + platform::Currency(2);
            b.low = b.open - platform::Currency(2);
            b.volume = platform::Currency(1000 + k);
        }
        out.push_back(b);
    }
    return out;
}

} // namespace testing_support

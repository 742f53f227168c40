// Fuzz target: the intraday files vemot001.dat to vemot003.dat (one missing when its part is empty), made up to
// the day count and loaded for a stock with and without wicks. Input: the three .dat files, the stock's data
// record number.
#include "fuzz_support.h"
#include "platform/date.h"
#include "store/intraday_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto files = fuzzing::parts(data, size, 4);
    const auto& dir = fuzzing::Scratch::fresh();
    for (int n = 1; n <= 3; ++n)
        if (!files[static_cast<std::size_t>(n - 1)].empty())
            fuzzing::Scratch::put(store::intradayfilename(n, ".dat"), files[static_cast<std::size_t>(n - 1)]);
    const int record = static_cast<int>(fuzzing::choice(files[3]) % 70000) - 2;
    store::Database db;
    store::loadintradaybars(db, record, 3, dir, true);
    store::loadintradaybars(db, record, 3, dir, false);
    // Two loaded days, the second damaged: the new files' time grids take their dates.
    db.chart.daily_count = 2;
    db.chart.daily_bars.assign(3, store::Bar {});
    db.chart.daily_bars[1].date = platform::makedate(2024, 3, 4);
    db.chart.daily_bars[2].date = 1e300;
    store::makerealtimefiles(db, 4, dir, dir, 3);
    store::loadintradaybars(db, record, 4, dir, false);
    return 0;
}

// Fuzz target: the trend-line file vemo.lin, read for a few data record numbers as the chart and the second
// stock. Input: vemo.lin, the record number.
#include "fuzz_support.h"
#include "store/trend_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto files = fuzzing::parts(data, size, 2);
    const auto& dir = fuzzing::Scratch::fresh();
    fuzzing::Scratch::put("vemo.lin", files[0]);
    store::Database db;
    const int chosen = static_cast<int>(fuzzing::choice(files[1]) & 0x7fffffff);
    for (int r : { -1, 0, 1, 2, 3, chosen }) {
        store::loadtrendlines(db, dir, r);
        store::loadtrendlinessecond(db, dir, r);
    }
    return 0;
}

// makesampledb: writes a large data folder of generated prices (a seeded random walk) for benchmarks and trial runs.
//
// Usage: makesampledb OUTPUT_FOLDER [STOCKS [DAYS [SEED]]]   (defaults: 3000 stocks, 2500 days, seed 1)
//
// The prices are not market data: every series is a random walk (see tools/README.md).
#include <cstdio>
#include <cstdlib>

#include "sampledb.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER [STOCKS [DAYS [SEED]]]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const int stocks = argc > 2 ? std::atoi(argv[2]) : 3000;
    const int days = argc > 3 ? std::atoi(argv[3]) : 2500;
    const unsigned long long seed = argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 1;
    if (stocks < 0 || stocks + 4 > store::kMaxInt16 || days < 1 || days > 30000) {
        std::fprintf(stderr, "stocks must be 0 to %d and days 1 to 30000\n", store::kMaxInt16 - 4);
        return 2;
    }
    sampledb::writesampledb(folder, stocks, days, seed);
    std::printf("%s: %d stocks and 3 indexes, %d days\n", folder.c_str(), stocks, days);
    return 0;
}

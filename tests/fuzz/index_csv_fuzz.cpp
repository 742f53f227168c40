// Fuzz target: the three index history files system_dir/<code>.csv as the download finds the missing days in them,
// and each read whole as the price update's index step reads it. Input: ^DJI.csv, ^IXIC.csv, ^GSPC.csv, choices
// (the newest stored day and today).
#include <algorithm>

#include "fuzz_support.h"
#include "platform/date.h"
#include "update/index_csv.h"
#include "update/internet_update.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto files = fuzzing::parts(data, size, 4);
    const auto& dir = fuzzing::Scratch::fresh();
    const char* names[] = { "^DJI.csv", "^IXIC.csv", "^GSPC.csv" };
    for (std::size_t i = 0; i < 3; ++i)
        if (!files[i].empty())
            fuzzing::Scratch::put(names[i], files[i]);
    const unsigned choice = fuzzing::choice(files[3]);
    const double newest = platform::makedate(2023, 1, 1) + choice % 1024;
    const double today = newest + (choice >> 10) % 400;

    const std::vector<double> missing = update::missingdayscount(dir, newest, today);
    fuzzing::require(std::is_sorted(missing.begin(), missing.end()), "the missing days out of order");
    fuzzing::require(std::adjacent_find(missing.begin(), missing.end()) == missing.end(), "a missing day twice");
    for (double d : missing)
        fuzzing::require(d > newest && d <= today, "a missing day outside the days asked for");

    for (const char* name : names) {
        try {
            update::readindexcsv(dir / name);
        } catch (const std::invalid_argument&) {
        } catch (const std::runtime_error&) {
        }
    }
    return 0;
}

// store::SeriesReader: the price and margin files held open, with their date headers, for a run of loads.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "platform/recordfile.h"
#include "store/layouts.h"

namespace store {

// Serves the series loaders: one open file and one header read per file for as long as the reader lives,
// so that loading stock after stock (screening, ranking) reads one record per file and stock. Never creates
// a file: a missing file reads as one without dates or records. A reader must not outlive a change to the
// files' headers (a day added, a file created); the loaders make a fresh one when none is passed.
class SeriesReader {
public:
    using Dates = std::array<double, kDaysPerFile + 1>; // element 0 unused

    explicit SeriesReader(std::filesystem::path random_dir);

    // The slot dates of price file n; nullptr when the file is missing.
    const Dates* pricedates(int n);
    // Record r of price file n into `record` (4000 bytes); false, leaving it alone, when the file is missing
    // or holds no whole record r.
    bool pricerecord(int n, int r, std::string& record);
    std::filesystem::path pricepath(int n) const;

    const Dates* margindates(int n);
    // Record r of margin file n (1600 bytes); false when the file is missing or holds no whole record r.
    bool marginrecord(int n, int r, std::string& record);
    // The margin file's length in bytes; 0 when it is missing.
    std::uint64_t marginlength(int n);

private:
    struct Open {
        platform::RecordFile file;
        Dates dates {};
        bool present = false;
    };
    Open& price(int n);
    Open& margin(int n);

    std::filesystem::path random_dir_;
    std::map<int, Open> prices_;
    std::map<int, Open> margins_;
};

} // namespace store

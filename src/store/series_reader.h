// store::SeriesReader: the price and margin files held open, with their date headers, for a run of loads.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/recordfile.h"
#include "store/layouts.h"

namespace store {

// Serves the series loaders: one open file and one header read per file for as long as the reader lives,
// so that loading stock after stock (screening, ranking) reads one record per file and stock, and, where the
// stocks come in the order of their records, one block of the next records at a time. Never creates
// a file: a missing file, or one that cannot be opened, reads as one without dates or records. A reader
// must not outlive a change to the files (a day added, a file created or rewritten); the loaders make a
// fresh one when none is passed.
class SeriesReader {
public:
    using Dates = std::array<double, kDaysPerFile + 1>; // element 0 unused

    explicit SeriesReader(std::filesystem::path random_dir);

    // The slot dates of price file n; nullptr when the file is missing.
    const Dates* pricedates(int n);
    // Record r of price file n (4000 bytes), valid until another record of that file is asked for; empty
    // when the file is missing or holds no whole record r.
    std::string_view pricerecord(int n, int r);
    std::filesystem::path pricepath(int n) const;

    const Dates* margindates(int n);
    // Record r of margin file n (1600 bytes), as pricerecord.
    std::string_view marginrecord(int n, int r);
    // The margin file's length in bytes; 0 when it is missing.
    std::uint64_t marginlength(int n);

    // Where weeks and months start among daily dates[1..n] (element 0 unused), worked out once for the
    // dates that every stock shares: starts[d] is 1 when a new week (month) begins at day d.
    const std::vector<std::uint8_t>& weekstarts(const std::vector<double>& dates);
    const std::vector<std::uint8_t>& monthstarts(const std::vector<double>& dates);

private:
    struct Open {
        platform::RecordFile file;
        Dates dates {};
        bool present = false;
        std::size_t record_length = 0;
        std::uint64_t records = 0; // whole records, taken when opened
        std::uint64_t length = 0;
        std::string block; // records block_first to block_first + block_count − 1
        std::uint64_t block_first = 0;
        std::uint64_t block_count = 0;
        std::uint64_t last = 0; // the record asked for last
    };
    struct Starts {
        std::vector<double> dates;
        std::vector<std::uint8_t> starts;
    };
    Open& price(int n);
    Open& margin(int n);
    static void open(Open& o, const std::filesystem::path& path, std::size_t record_length, std::size_t entry_length);
    std::string_view record(Open& o, int r);

    std::filesystem::path random_dir_;
    std::map<int, Open> prices_;
    std::map<int, Open> margins_;
    Starts weeks_;
    Starts months_;
};

} // namespace store

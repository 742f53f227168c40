// store::SeriesReader: the price and margin files held open, with their date headers, for a run of loads.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/recordfile.h"
#include "store/layouts.h"

namespace store {

// Serves the series loaders: one open file and one header read per file for as long as the reader lives,
// so that loading stock after stock (screening, ranking) reads one record per file and stock, and, where the
// stocks come in the order of their records, one block of the next records at a time. A stock out of that order
// (one registered later, whose record lies far on) is read by itself, and the run goes on from its block. Never creates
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

    // The days that a load keeps are those of the day headers, the same for every stock; so are where weeks
    // and months begin and which week each margin slot goes on. The loaders (series.cpp, periods.cpp) work
    // them out once per reader and keep them here; a plan names what it was made for, and is made again for
    // anything else.
    struct DayPlan {
        struct Run {
            int file = 0;
            int first = 0; // the days first … end − 1 of the series come from this file
            int end = 0;
        };
        bool made = false;
        int first_file = 0; // the master header's price files and days the plan was made for
        int last_file = 0;
        int last_file_days = 0;
        std::vector<double> dates; // day d's date (element 0 unused)
        std::vector<std::uint8_t> day_slots; // day d's slot in its file
        std::vector<Run> runs; // the files that are there, in order
        std::vector<std::filesystem::path> missing_files;
        std::vector<std::filesystem::path> damaged_files;
        std::vector<int> week_firsts; // the first day of each week, ascending from day 1
        std::vector<int> month_firsts;
        std::vector<int> week_months; // the month (year × 12 + month) of each week's date, in order
    };
    struct MarginPlan {
        struct Slot {
            double date = 0;
            int slot = 0;
            int week = 0;
            bool first_in_week = false; // the first slot of the load that goes on its week
        };
        struct File {
            int file = 0;
            std::size_t first = 0; // entries first … end − 1
            std::size_t end = 0;
        };
        bool made = false;
        int first_file = 0; // made for these files, the newest file's slots and these weekly dates
        int newest_file = 0;
        int newest_slots = 0;
        double last_day = 0; // reports dated after it are not seen
        std::vector<double> week_dates;
        std::vector<Slot> entries;
        std::vector<File> files;
        std::vector<std::uint8_t> reported; // weeks with a slot of their own
    };
    DayPlan& dayplan() { return day_plan_; }
    MarginPlan& marginplan() { return margin_plan_; }

private:
    struct Open {
        platform::RecordFile file;
        Dates dates {};
        bool present = false;
        std::size_t record_length = 0;
        std::uint64_t records = 0; // whole records, taken when opened
        std::uint64_t length = 0;
        // Records block_first to block_first + block_count − 1 from its start. Its bytes are not cleared when it
        // is made or grows: a read fills what it serves, and a run's threads would otherwise each clear a block per
        // file before their first stock.
        std::unique_ptr<char[]> block;
        std::size_t block_size = 0;
        std::uint64_t block_first = 0;
        std::uint64_t block_count = 0;
        std::unique_ptr<char[]> lone; // record lone_record (0: none), read by itself beside the block
        std::uint64_t lone_record = 0;
    };
    Open& price(int n);
    Open& margin(int n);
    static void open(Open& o, const std::filesystem::path& path, std::size_t record_length, std::size_t entry_length);
    std::string_view record(Open& o, int r);

    std::filesystem::path random_dir_;
    std::map<int, Open> prices_;
    std::map<int, Open> margins_;
    DayPlan day_plan_;
    MarginPlan margin_plan_;
};

} // namespace store

// The RAM-disk copy: working on copies of the data files in one RAM-disk folder, and bringing changes back.
#pragma once

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace shell {

// The three data folders that the program reads and writes (folders with a trailing separator).
struct DataFolders {
    std::string& system_dir;
    std::string& random_dir;
    std::string& daily_random_dir;
};

// The numbered files that travel: price files first..last, margin files 1..last_margin_file, intraday
// files (".dat" then ".adm") 1..DaytimeFilecount.
struct RamdiskRanges {
    int first_price_file = 0;
    int last_price_file = 0;
    int last_margin_file = 0;
    int DaytimeFilecount = 0;
};

struct RamdiskState {
    // The hard-disk folders while the RAM disk is in use; empty until ramdiskcopy has run with a folder.
    std::string saved_system_dir;
    std::string saved_random_dir;
    std::string saved_daily_random_dir;
    // The modification time of each RAM-disk copy when it was made or found, by file name.
    std::map<std::string, std::filesystem::file_time_type> ramdisk_file_dates;
};

// The files that travel, in the order every routine handles them, with the folder each lives in on the
// hard disk (0 system_dir, 1 random_dir, 2 daily_random_dir).
struct RamdiskFile {
    std::string name;
    int folder;
};
std::vector<RamdiskFile> ramdiskfiles(const RamdiskRanges& ranges);
// The order of every copy back to the hard disk: price and margin files, then intraday files, then the
// single files with the master "vemo.sys" last, so that a copy-back cut short never leaves a master that
// names days its price files lack. Files of one rank keep their order.
std::vector<RamdiskFile> copybackorder(std::vector<RamdiskFile> files);

// Brings every travelling file to `ramdisk_dir`: a file missing there, or older there than on the hard
// disk, is copied (whole, keeping its time, through a temporary file so a failure leaves the old copy);
// a RAM-disk copy at least as new stays. Records each RAM-disk copy's time, keeps the hard-disk folders in
// `state` and points all three folders at `ramdisk_dir`. Nothing happens when `ramdisk_dir` is empty.
// Throws std::filesystem::filesystem_error or std::runtime_error on a failed copy; the folders are then
// not switched.
void ramdiskcopy(DataFolders folders, const std::string& ramdisk_dir, const RamdiskRanges& ranges, RamdiskState& state);

// A copy back to the hard disk that failed: `files` names, in their order, the file that could not be written and
// every later one that was to come back, whose changes are then only on the RAM disk.
class CopyBackFailed : public std::runtime_error {
public:
    CopyBackFailed(const std::string& reason, std::vector<std::string> names)
        : std::runtime_error(reason)
        , files(std::move(names))
    {
    }
    std::vector<std::string> files;
};

// Points the folders back at the hard disk and copies back every RAM-disk file (from `old_ramdisk_dir`)
// whose time differs from the one recorded or that is newer than its hard-disk copy, then the intraday
// files (ramdiskrealtimecopy). Price and margin files go first and the master "vemo.sys" last. Only the
// copy that owns the data's running marker does anything, and only after ramdiskcopy has run. The first copy
// that fails ends it (a master copied after a price file that failed would name days the hard disk lacks):
// throws CopyBackFailed with that file and the ones still to come back.
void ramdiskrestore(DataFolders folders, const std::string& old_ramdisk_dir, const RamdiskRanges& ranges,
    bool actfile_owner, RamdiskState& state, const std::vector<double>& realtime_file_dates,
    const std::vector<double>& realtime_file_dates2);

// At start-up, before the data folders are read: a run that was killed or crashed never copied its
// RAM-disk changes back. Copies back each travelling file found in `ramdisk_dir` (numbered files of any
// number) that is newer than its hard-disk copy, or missing there, in the order of ramdiskrestore; a
// folder that is not set is skipped. Returns the number of files copied. Throws
// std::filesystem::filesystem_error or std::runtime_error when the folder cannot be read or a copy fails.
int ramdiskrecover(DataFolders folders, const std::string& ramdisk_dir);

// Copies each intraday file of days 1..DaytimeFilecount from the real-time folder to the price-data folder
// when the folders differ, the file's time differs from the one recorded when the intraday files were
// prepared (date values, element n for day n), and this copy owns the running marker. Throws CopyBackFailed
// naming the file whose copy failed.
void ramdiskrealtimecopy(const std::string& daily_random_dir, const std::string& random_dir, int DaytimeFilecount,
    bool actfile_owner, const std::vector<double>& realtime_file_dates,
    const std::vector<double>& realtime_file_dates2);

} // namespace shell

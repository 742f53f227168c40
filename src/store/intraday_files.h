// The intraday files: five-minute prices of the last few trading days, one "vemotNNN.dat" (with its ".adm"
// companion) per day, and the loader of one stock's five-minute bars.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/recordfile.h"
#include "store/database.h"

namespace store {

inline constexpr int kIntradaySlots = 80; // five-minute slots from 9:30 US Eastern time
inline constexpr std::size_t kIntradayRecordLength = 3200; // 80 slots of 40 bytes
inline constexpr std::size_t kIntradaySlotLength = 40;
inline constexpr std::size_t kIntradayAdmRecordLength = 212;

// "vemot" + the day number in at least three digits + extension (".dat" or ".adm"): vemot001.dat.
std::string intradayfilename(int day, const std::string& extension);

// The start of slot j (1..80) on a date: 9:30 + 5 (j − 1) minutes.
double intradayslottime(double date, int slot);

// Offsets in a slot of a stock record of its five Currency values (volume −1: no data in the slot).
inline constexpr std::size_t kIntradayOpen = 0, kIntradayHigh = 8, kIntradayLow = 16, kIntradayClose = 24,
                             kIntradayVolume = 32;

// Record 1 of a day's file: slot j's start on `date` (a date value) at offset 40 (j − 1), its number j as a
// single-precision value after it, zeros after that.
platform::Record gridrecord(double date);
// A stock record of 80 empty slots: prices 0, volume −1.
platform::Record emptystockrecord();

// Makes sure the intraday folder holds the .dat and .adm files of days 1..days (`DaytimeFilecount`).
// A file missing there is copied from the price-data folder when that is another folder and holds it;
// otherwise it is made empty: a .dat file gets the time grid of its day as record 1 (day n takes the date
// of daily bar daily_count − days + n, the loaded series being the index's at start-up; 0 when there is no
// such bar) and empty stock records 2..stock_count; an .adm file a zero record 1 and blank stock records.
// A copy goes through a temporary file, so a kill part-way leaves none; a file there that is a cut-short
// copy of the price-data folder's (shorter, and the start of it) is copied again. Other files already there
// are never touched, so stored bars survive. The file times of the files found there
// (not those just copied or made) go to realtime_file_dates and realtime_file_dates2 at the day number.
void makerealtimefiles(Database& db, int days, const std::filesystem::path& random_dir,
    const std::filesystem::path& daily_random_dir, int stock_count);
// The same with the trading days' dates given, oldest first: day n takes dates[size − days + n − 1], 0 when there
// are fewer dates than days (the start-up passes its loaded series' dates, the maintenance tool the stored days).
void makerealtimefiles(Database& db, int days, const std::vector<double>& dates,
    const std::filesystem::path& random_dir, const std::filesystem::path& daily_random_dir, int stock_count);

// Fills intraday_bars with days × 80 bars of the stock at data record `record` (day n in bars
// (n − 1) × 80 + 1 .. n × 80) and sets intraday_pos to the newest day. A day whose file is missing, or which
// holds no record `record` (a stock added after the file was made, or no stock at all), gives empty slots:
// prices 0, volume −1. Without wicks (the chart setting `daily_hige_check` other than 1) each bar's high
// and low become the larger and the smaller of its open and close. Reading never creates a file.
void loadintradaybars(
    Database& db, int record, int days, const std::filesystem::path& daily_random_dir, bool keep_wicks);

} // namespace store

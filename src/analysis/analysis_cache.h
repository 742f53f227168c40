// The analysis-date cache: for every stock and each of the seven screening slots, the bar of the stock's last
// hit in that slot's extra result file, in the daily, weekly and monthly series, mirrored to "vemoana.day".
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "store/database.h"

namespace analysis {

inline constexpr std::string_view kAnaDayFileName = "vemoana.day";
inline constexpr std::size_t kAnaDayRecordLength = 48;
// Slots 1..7; element 0 of each group stays 0.
inline constexpr int kAnalysisSlots = 7;

// One record: 1-based bar positions of the hit date per slot; 0 no hit recorded, −999 (store::kNoValue) the
// hit date is not among the daily bars.
struct AnaDayEntry {
    std::array<std::int16_t, kAnalysisSlots + 1> daily {};
    std::array<std::int16_t, kAnalysisSlots + 1> weekly {};
    std::array<std::int16_t, kAnalysisSlots + 1> monthly {};
};

// The cache in memory, as the screening window keeps it between batches.
struct AnalysisCache {
    // Indexed by data record number (2 and up); elements 0 and 1 are never a stock's.
    std::vector<AnaDayEntry> ana_day_table;
    // The counts of the series the slots were filled from: a position p lies p − count bars from their newest.
    int analysis_daily_count = 0;
    int analysis_weekly_count = 0;
    int analysis_monthly_count = 0;

    // The stock's entry; an empty one for a record the table does not hold.
    AnaDayEntry entry(int data_record) const;
};

// Empties the table for the master of `db` and writes "vemoana.day" in system_dir: record 1 keeps its bytes
// but the count (stock_count), every stock record zero. Throws std::runtime_error when the file cannot be
// written.
void analysiscachereset(AnalysisCache& cache, const store::Database& db, const std::filesystem::path& system_dir);

// What filling a slot met.
struct AnalysisCacheFill {
    int stocks = 0; // lines recorded
    int missing_dates = 0; // hit dates not among the daily bars, recorded as −999
    bool stopped = false; // the file could not be read, or a line's date is not a date: the lines before it stay
    int stopped_line = 0; // 1-based; 0 when the file could not be read
};

// Fills slot 1..7 from an extra result file: each stock line (code, name, close, date) sets the stock's
// positions of the hit date in the bars that `bars` holds (the daily, weekly and monthly series of the index,
// loaded in full), and its record of "vemoana.day". Codes are looked up without moving any stock slot; a code the
// master lacks is skipped. Other slots keep their positions. Throws std::invalid_argument for a slot outside
// 1..7, std::runtime_error when "vemoana.day" cannot be written.
AnalysisCacheFill analysiscachefill(AnalysisCache& cache, const store::Database& bars,
    const std::filesystem::path& system_dir, const std::filesystem::path& extra_result_file, int slot);

} // namespace analysis

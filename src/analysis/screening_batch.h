// The screening batch: up to seven analysis slots run in slot order on each file's own date or on every date of
// its date list, with the analysis-date cache kept up to date around the runs.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis_cache.h"
#include "analysis/screening_run.h"
#include "config/settings.h"
#include "indicators/sar.h"
#include "store/database.h"
#include "store/store_options.h"

namespace analysis {

inline constexpr std::string_view kBatchDoneMessage = "株価チェックが終了しました。";
inline constexpr std::string_view kBatchStoppedMessage = "株価チェックを中止しました。";
inline constexpr std::string_view kNoValueMessage
    = "どの銘柄でも条件式の値が出ませんでした（式に読めない所がないか確かめて下さい）。";

// One slot of the screening window.
struct BatchSlot {
    std::string title;
    std::filesystem::path file; // the analysis file; empty: the slot is empty
    bool chosen = false;
};

// Slots 1..7 at elements 0..6.
using BatchSlots = std::array<BatchSlot, kAnalysisSlots>;

// The slots as the analysis group file's keys hold them (checktitleN, checkfileN, checkN = 1 chosen), and back.
BatchSlots groupslots(const config::Settings::AnalysisGroup& group);
void setgroupslots(config::Settings::AnalysisGroup& group, const BatchSlots& analyses);

struct BatchJob {
    BatchJob(const store::Database& db_, const store::StoreOptions& options_)
        : db(db_)
        , options(options_)
    {
    }
    // The program's store, read only: the batch keeps the index's series, the file date table and each run's
    // narrowed price-file range in copies of its own, so the chart stock and the price-file range stay.
    const store::Database& db;
    const store::StoreOptions& options; // system_dir holds "vemoana.day"
    BatchSlots group;
    bool date_list_mode = false;
    int analysis_first_file = 1; // AnalysisSystemFirstFile
    double today = 0;
    ScreeningProgressCallback progress;
    // Shown at once, as the message box of a slot whose date list is missing.
    std::function<void(std::string_view)> notice;
    std::filesystem::path Vemoinidir;
    indicators::SarSettings sar;
    int threads = 1; // ScreeningJob::threads of each run
};

struct BatchResult {
    bool stopped = false;
    // One line per failure, naming the slot (and the date in date-list mode) and the run's reason.
    std::vector<std::string> failures;
    // One line per run whose condition had a value at no stock, naming the slot (and the date).
    std::vector<std::string> no_value;
    int missing_dates = 0; // hit dates not among the index's days, recorded as −999 in the cache
    std::vector<std::string> missing_codes; // list-file codes the master lacks, once each
    std::string last_title; // the title of the last analysis run, for the window's caption
    int runs = 0; // runs that reached their end
};

// Runs the batch: the index's full series (from price file 1 when the table needs it) is loaded on the side
// before the saved counts and the cache are built, whatever a previous batch left. Never throws for what a run
// or a file meets; a stop request ends the batch after the run under way.
BatchResult runscreeningbatch(const BatchJob& job, AnalysisCache& cache, ScreeningState& state);

// The end message: kBatchDoneMessage only after a batch without failure; else the failures, the runs without a
// value and the −999 count;
// a stopped batch says so and how many runs had ended.
std::string batchendmessage(const BatchResult& result);

} // namespace analysis

// The ranking analysis: the seven ranking items over every stock at one analysis date or at every date of
// "rankday.txt", their ranks, the ranking file "vemo.rnk" with its history copies, and the market statistics.
#pragma once

#include <array>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "config/index_codes.h"
#include "indicators/sar.h"
#include "platform/file_transaction.h"
#include "platform/prompter.h"
#include "store/database.h"
#include "store/store_options.h"
#include "update/update_run.h"

namespace config {
struct Settings;
struct RegistryValues;
}

namespace update {

inline constexpr std::string_view kRankFileName = "vemo.rnk";
inline constexpr std::string_view kRankDayFileName = "rankday.txt";
inline constexpr std::string_view kRankingTitle = "ポルカナ（株価ランキング分析）";

// What a ranking run reads of the settings, the registry and the folders.
struct RankingSetup {
    std::array<std::string, store::kRankItems + 1> rankanalysis; // elements 1..7: the formulas; empty: not used
    std::array<std::string, store::kRankItems + 1> rankkoumoku; // elements 1..7: the item captions
    std::string correlation_meigaracode { config::kDowCode }; // the axis stock that dates the run
    long RankErrDefault = 0; // the value of a stock whose formula gives no value
    int AnalysisSystemFirstFile = 1; // the first price file the run loads (held to the stored files)
    int rankmaxfilecount = 10; // history copies kept
    int rank_sort_key = 1; // the ranking window's order of the tables read after the run
    int rank_sort_array = 1;
    indicators::SarSettings sar; // the chart's SAR steps, which ＳＡＲ terms use
    std::filesystem::path Vemoinidir; // vemo.rnk, its history and vemo.ana
};
RankingSetup rankingsetup(
    const config::Settings& settings, const config::RegistryValues& registry, const std::filesystem::path& Vemoinidir);

// A run refused or failed: the text says why, in Japanese.
class RankingFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a run works with. `db` is the caller's store: the run copies its master, company tables and loaded
// ranking into a store of its own (store::runstore) and never changes its slots, series, positions or
// first_price_file. Once a
// ranking file is written, db's ranking tables are read again from it (loadrankfile) and its ana_state and
// history dates take the run's.
struct RankingJob {
    store::Database& db;
    const store::StoreOptions& options; // system_dir (rankday.txt), random_dir
    const RankingSetup& setup;
    RunDisplay& display;
    platform::Prompter& prompter; // what loadrankfile has to say
    int ranking_period = 0; // 0 daily, 1 weekly, 2 monthly
    // The transaction the files are written through (the update's day); nullptr: each date's files are one
    // transaction of the run's own.
    platform::FileTransaction* transaction = nullptr;
};

// One analysis at the date of the text `analysis_day`: the run date is the axis stock's last stored day on or
// before it. Writes "vemo.rnk" (header, every record and its ranks) and "vemo.ana" whole, both or neither; the
// history is not rotated. Throws RankingFailed before anything is written for a text that is not a date, a date
// before the first stored day and an axis code the master does not hold; std::runtime_error (a
// filesystem_error among them) when a file cannot be written or a sum leaves the Currency range; RunStopped
// from the display. A failed or stopped run changes no file and nothing in db.
void rankinganalysis(const RankingJob& job, std::string_view analysis_day);

// The history after an analysis: "vemomNNN.rnk" shifted up by one number as far as they run without a gap
// (within `rankmaxfilecount`), "vemo.rnk" copied to "vemom000.rnk" (replacing it alone when it holds the same
// date, or a date of 0), then db's date_table and date_count read from the copies up to the first gap and
// rank_header from "vemo.rnk". Returns rank_file_no, date_count + 1. Throws RankingFailed for a
// `rankmaxfilecount` below 1, std::filesystem::filesystem_error when a copy cannot be moved or written. With a
// transaction, every copy is written through it (each shift a copy, not a rename), so its rollback puts the
// history back.
int rankhistoryrotate(store::Database& db, const std::filesystem::path& Vemoinidir, int rankmaxfilecount,
    platform::FileTransaction* transaction = nullptr);
// Throws RankingFailed for a `rankmaxfilecount` below 1: a run that is to be rotated checks it before it writes.
void checkrankmaxfilecount(int rankmaxfilecount);

// The ranking button: one analysis at `analysis_day`, or one at every line of system_dir/"rankday.txt" that is
// a date, in file order, each followed by the history rotation (a single run rotates only when it is daily).
// Every date of the file sees only its own past, and the files are those that running the dates one by one
// leaves. A failure is said in one message and a stop says how far it got; the dates finished before stay.
struct RankingButtonRequest {
    std::string analysis_day; // analysis_day_Text
    bool different_rankfile = false; // different_rankfile_Check: every date of rankday.txt
};
struct RankingButtonResult {
    int runs = 0; // analyses written and rotated
    bool failed = false;
    bool stopped = false;
    int rank_file_no = -1; // after the last rotation; -1 when none ran
};
RankingButtonResult rankingdaterun(const RankingJob& job, const RankingButtonRequest& request);

// The title of item k as the header stores it: the caption's first five characters.
std::string rankitemtitle(std::string_view caption);

} // namespace update

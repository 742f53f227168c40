// The screening run: one analysis file over the stocks of a market, one stock or a list file at one analysis
// date, writing the dated result file "k" + yyyymmdd + ".txt" and the analysis's extra result file.
#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis_cache.h"
#include "indicators/sar.h"
#include "store/database.h"
#include "store/store_options.h"

namespace analysis {

inline constexpr std::string_view kWorkResultFileName = "workresultfilename.txt";
inline constexpr std::string_view kScreeningCaptionHead = "ポルカナ（株価分析：";
inline constexpr std::string_view kAnalysisDayLabelHead = "分析日：";

// Why a run or a read of an analysis file ended before its results, in Japanese.
class ScreeningFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the run takes from an analysis file.
struct AnalysisDefinition {
    std::string title;
    std::filesystem::path result_folder;
    std::string extra_name; // the extra result file's name; empty when the location names only a folder
    std::string extra_result_file; // the location as written when it names a file, else empty
    std::string date_text; // line 3's value
    int market = 0; // 0 every stock, 1..3 a listing code, 4..7 kind codes 1..4
    std::string condition;
    std::string secondcode; // empty: none given
    std::string personal; // line 7's value: empty, a stock code or a list file path
    int analysisnew = 0; // 1: a stock's newer hit replaces its line in the extra result file
};

// Reads the first `lines` lines (2 for the result location alone, 8 for a run) with every check the run relies
// on: exactly one key and one value per line, each key in its place, a location of at most 10 "\"-separated parts
// whose folder exists, a market of the table, a whole number on line 8. Lines past the eighth are not read.
// `extra_result_file` takes line 2's value as soon as that line is read. Throws ScreeningFailed naming the file
// and line.
AnalysisDefinition readanalysisfile(const std::filesystem::path& path, int lines, std::string& extra_result_file);

// The screening window's state that outlives a run.
struct ScreeningState {
    bool running = false; // a run is under way: a second start is refused
    std::string extra_result_file; // the last run's extra result file; empty when there is none
};

// Sets state.extra_result_file from lines 1 and 2 of an analysis file, writing nothing. The reason when the file
// does not read (extra_result_file then keeps line 2's value when that line was read); empty when it does.
std::string resultfilename(const std::filesystem::path& analysis_file, ScreeningState& state);

// What the window shows while a run works: its caption, Label3, Label1 and ProgressBar1 (0..100).
struct ScreeningProgress {
    std::string caption;
    std::string date_label;
    std::string code;
    int percent = 0;
};
// Shows the progress and lets pending window events run; true when the user asked the run to stop.
using ScreeningProgressCallback = std::function<bool(const ScreeningProgress&)>;

struct ScreeningJob {
    ScreeningJob(const store::Database& db_, const store::StoreOptions& options_, const AnalysisCache& cache_)
        : db(db_)
        , options(options_)
        , cache(cache_)
    {
    }

    // The program's store: the run copies what it reads into a store of its own (store::runstore), so no stock
    // slot, series, count or price-file range of it changes.
    const store::Database& db;
    const store::StoreOptions& options; // random_dir, deleteshow_check, bunkatsu_auto_check
    const AnalysisCache& cache; // the analysis-date positions handed to each stock's evaluation
    ScreeningProgressCallback progress;
    bool date_list_mode = false; // a list-file stock dated after the analysis date is skipped
    int first_price_file = 0; // the first price file loaded; 0 keeps the store's
    std::filesystem::path Vemoinidir; // the ranking history that ランキング順位 terms read
    indicators::SarSettings sar;
    // The threads that evaluate the stocks (analysis::workerthreads of the setting): the result files and the
    // progress are the same for every count.
    int threads = 1;
};

struct ScreeningResult {
    enum class Outcome {
        Done,
        Failed, // `reason` says why; no file was changed
        Stopped, // the user stopped it; no file was changed
        Refused, // a run was already under way
    };
    Outcome outcome = Outcome::Done;
    std::string reason;
    std::string title;
    double analysis_date = 0; // the index's trading day on or before the date asked for
    std::filesystem::path result_file; // the dated result file written; empty when there was no hit
    int hits = 0;
    // List-file codes that the master lacks, once each in file order: the caller names them in one message.
    std::vector<std::string> missing_codes;
    // The extra result list after the run (its stock lines), also where the location names only a folder and
    // nothing is written.
    std::vector<std::string> extra_result_list;
    // Stocks were examined and at none of them did a comparison of the condition have a value on both sides: the
    // condition cannot hold anywhere, most often because a term of it does not read.
    bool no_value = false;
};

// Runs the analysis file at `date_text` (yyyy/mm/dd), or at its own date when the text is empty. The files are
// written at the end only, together, through temporary files: a failed or stopped run leaves both as they
// were. Every failure, the ones of the file's reading among them, is returned with its reason, never thrown.
ScreeningResult analysisrun(const ScreeningJob& job, ScreeningState& state, const std::filesystem::path& analysis_file,
    std::string_view date_text);

// A location written with "\" (an analysis file's line 2, `extra_result_file`) as this system's path; "/" for
// an empty text.
std::filesystem::path nativepath(std::string_view text);

// A hit's line of the result files: blank-free code, the name's first word, close, date.
std::string hitline(const store::StockRec& stock, const store::Bar& bar);

} // namespace analysis

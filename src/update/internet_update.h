// internetupdate: bringing the price database up to date from the quote service's history pages — the missing
// days from the three index histories, every stock's history turned into one update file per day, and the days
// applied oldest first through the update-file driver.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "config/download_keys.h"
#include "config/index_codes.h"
#include "platform/http.h"
#include "update/history_pages.h"
#include "update/page_fetch.h"
#include "update/update_run.h"
#include "update/update_window.h"

namespace update {

inline constexpr long kPageTimeoutSeconds = 120;
inline constexpr std::size_t kPageCapBytes = 16u * 1024u * 1024u;
// A page that arrived without a row is asked for again after this wait, this many times in all.
inline constexpr double kRetryWaitSeconds = 2;
inline constexpr int kPageAttempts = 3;
// A fetch that failed for want of an answer (refused, or an answer that was not a whole page) is made again at
// once, this many times in all (the page fetch's rule); a time-out or an oversized answer is not repeated.
inline constexpr int kFetchesPerAttempt = kPageFetchAttempts;
// After this many stocks in a row whose fetch failed the host is taken as down.
inline constexpr int kHostDownAfter = 10;
// A host that fails stocks now and then, never ten in a row, is given up on as well once kRunFailureFloor stocks
// have failed and they are at least one in kRunFailureShare of the stocks asked for so far: a host that answers
// one stock in ten would otherwise hold a run of thousands of stocks for hours, each failure costing retries or
// a low-speed cut-off, only to apply days with most stocks missing. A master whose few delisted codes fail stays
// far below it.
inline constexpr int kRunFailureFloor = 20;
inline constexpr int kRunFailureShare = 5;
// The stored day whose date opens the index pages' rows: this many days before the newest.
inline constexpr int kIndexHistoryDays = 50;
// New listings take at most this many characters of their name.
inline constexpr std::size_t kNewListingNameChars = 16;
inline constexpr std::string_view kNewListingsFile = "新規上場銘柄.txt";
inline constexpr std::string_view kNewListingCode = "3";

inline constexpr std::string_view kSplitQuestionTitle = "ポルカナ（株式分割倍率情報）";
inline constexpr std::string_view kSplitQuestionText = "株式分割倍率情報を取得しますか?";
inline constexpr std::string_view kSplitCaption = "ポルカナ（株式分割倍率情報を取得中）";
// The split question's last answer ("1" Yes, "0" No), in [Download] of vemo.ini: a run started by the download
// window asks nothing and takes it; No until the question was first answered.
inline constexpr std::string_view kSplitAnswerKey = "split_question_answer";

inline constexpr std::string_view kSurveyCaption = "ポルカナ（補充する株価があるかどうかを調査中）";
inline constexpr std::string_view kFetchCaption = "ポルカナ（株価を取得中）";
inline constexpr std::string_view kUpToDateText
    = "株価は最新状態です。\r\n（データ取得元にまだ最新データが登録されていない場合もあります。）";

// The three index histories in the order they are fetched, with the name text their history files carry.
struct IndexHistory {
    std::string_view code;
    std::string_view name;
};
inline constexpr std::array<IndexHistory, 3> kIndexHistories { {
    { config::kDowCode, "DOW_JONES_INDUST" },
    { config::kSp500Code, "S&P_500_INDEX" },
    { config::kNasdaqCode, "NASDAQ_COMPOSITE" },
} };

// Where the pages come from and how long and large one may be.
struct QuoteSource {
    std::string site { config::kDefaultQuoteSite };
    platform::HttpOptions options { kPageTimeoutSeconds, kPageCapBytes };
};
// The quote service of the settings file: its key when set, else config::kDefaultQuoteSite.
QuoteSource quotesource(const std::filesystem::path& inifile);

// Waits the given seconds while the window's events go on (the window's pause); empty: no wait.
using Pause = std::function<void(double seconds)>;

// What a run works with. The update context's state must be the window's run state.
struct DownloadJob {
    UpdateContext& update;
    UpdateSteps steps;
    platform::Http& http;
    QuoteSource source;
    UpdateWindowState& window; // update_mode and download_start_index
    Pause pause;
    // The split information before the stocks are fetched: the settings file that keeps the split question's last
    // answer (kSplitAnswerKey). Empty: the run offers no split information (a caller that keeps no split list).
    std::filesystem::path split_answer_file {};
};

enum class DownloadEnd {
    Refused, // another run was under way
    UpToDate, // no missing day
    IndexesFailed, // no index history could be fetched: nothing else was
    HostDown, // kHostDownAfter stocks in a row failed: no day was applied
    TooManyFailures, // the stocks that failed reached the run's limit (toomanyfailures): no day was applied
    Certificate, // the host's certificate could not be verified: nothing more was asked of it, no day was applied
    Applied, // every day went through the driver (each with its own outcome)
    AppendFailed, // a day's append failed: the days after it were not applied
    Stopped, // the user stopped the run
    Failed, // a work file could not be written: no day was applied
};

struct DownloadReport {
    DownloadEnd end = DownloadEnd::Refused;
    std::vector<double> missing_days; // ascending
    std::vector<std::string> failed_indexes; // codes whose history could not be fetched
    std::vector<std::string> not_fetched; // stocks and new listings without a history, each "code：reason"
    std::vector<FileReport> days; // the driver's report of each day applied
    std::vector<double> split_months; // the target date of each split download run, in order
};

// The whole run. When days are missing and the job offers split information, the split question is asked (in
// update_mode kInternetMode its last answer is taken instead) and on Yes every stock's splits are fetched for each
// month the missing days leave, the split list reloaded and rewritten after each. Every end is said in one message (the
// driver says its own failures); the work files are removed, yahoo/SAVEK<date>.txt of the last day kept, and
// download_start_index is 2 again. The index copies in system_dir take the fetched index histories only when the run
// comes to apply its days, and go back to what they were when not one day was applied (a stop or a failed append at the
// first day). At the end the window state's download_failed says whether the run went through (wentthrough).
DownloadReport internetupdate(DownloadJob& job);

// True when a run ended as a download that went through: no day was missing, or every missing day was applied.
bool wentthrough(const DownloadReport& report);

// The stored trading days, oldest first, from the price files' day headers, none after `last_day`.
std::vector<double> storeddays(const store::Database& db, const store::StoreOptions& options, double last_day);

// The dates of the index copy system_dir/<code>.csv after `newest` and not after `today` whose volume is a number,
// in file order; none when the file is missing or cannot be read.
std::vector<double> historycsvlastdate(
    const std::filesystem::path& system_dir, std::string_view code, double newest, double today);

// The union of the three index copies' new dates, ascending (^DJI, then ^IXIC, then ^GSPC, as many as they list).
std::vector<double> missingdayscount(const std::filesystem::path& system_dir, double newest, double today);

// True when a run that has asked for `tried` stocks, `failed` of them in vain, is to stop: at least
// kRunFailureFloor failures that make up one in kRunFailureShare or more of the stocks tried.
bool toomanyfailures(int failed, int tried);

// Removes the run's work files under the program folder: the day files, the page files and the other work files of
// the downloads. SAVEK files and the index copies stay.
void downloadcleanup(const std::filesystem::path& program_dir, const std::vector<double>& missing_days);

// Waits between two attempts at a page: yields once (a stop asked for ends the run there), then waits through the
// injected pause, which lets the window's events run. Never reads the Clock, which a test fixes.
void waitseconds(double seconds, const Pause& pause, const std::function<void()>& yield);

// One history page fetched and read.
struct HistoryFetch {
    bool ok = false; // a page with the row marker arrived
    std::vector<HistoryRow> rows; // oldest first
    std::vector<double> unreadable; // the dates of rows that were no row for a value that is not a number
    platform::HttpFailure failure = platform::HttpFailure::None;
    std::string reason; // why not, in Japanese
};

// Fetches a stock's page (yielding before each fetch through `yield`, waiting through `pause` between attempts).
// The transfer itself yields through `yield` too (yieldingget), so a RunStopped that `yield` throws ends even a
// page that is slow to come. A time-out, an oversized answer or a certificate that cannot be verified is not
// asked for again.
HistoryFetch historydownload(platform::Http& http, const QuoteSource& source, std::string_view code, double first_date,
    const Pause& pause, const std::function<void()>& yield);

} // namespace update

// The download window's work without its controls: the run of 実行 (the internet update, the download list, the
// month's split refresh, the day file), the reservation clock and the window's questions.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/http.h"
#include "platform/prompter.h"
#include "platform/window_services.h"
#include "store/database.h"
#include "store/store_options.h"
#include "update/download_files.h"
#include "update/history_access.h"
#include "update/update_window.h"

namespace update {

inline constexpr std::string_view kDownloadCaption = "ポルカナ（ヤフーから株価を取得）";
inline constexpr std::string_view kDownloadRunningCaption = "ポルカナ（ヤフーから株価を取得中）";
inline constexpr std::string_view kDownloadStartText = "実行ボタンをクリックするとヤフーから株価取得します。";
inline constexpr std::string_view kRefetchText = "株価は最新状態のため、現時点での最新株価を再取得中です。";
inline constexpr std::string_view kSplitRefreshText = "株式分割倍率情報を取得中です。";
inline constexpr std::string_view kStaleWarningText = "最新の株価が取得されていない可能性があります。";
// Label3 once the window was closed during a run: it closes when the run has ended.
inline constexpr std::string_view kClosingText
    = "終了の指示を受けたため、実行中の手順が終わりしだい株価の取得を中止して閉じます。";
inline constexpr std::string_view kCountsCaption = "取得銘柄数：";
inline constexpr std::string_view kReserveQuestion = "株価ダウンロードを毎日予約しますか？\r\n"
                                                     "はい　　　：毎日予約\r\n"
                                                     "いいえ　　：本日のみ予約\r\n"
                                                     "キャンセル：予約しない";
inline constexpr std::string_view kMonthQuestion = "月替わりの情報取得を抑止しますか？\r\n"
                                                   "はい　　　　：分割情報等を取得しない\r\n"
                                                   "いいえ　　　：分割情報等を取得する";
// The caption of run_cmd while a reservation is armed, and otherwise.
inline constexpr std::string_view kReservedCaption = "予約";
inline constexpr std::string_view kRunCaption = "実行";
// The reservation clock's interval.
inline constexpr int kReserveTickMilliseconds = 60000;
// The price update window the run shows.
inline constexpr std::string_view kUpdateFormName = "update_Form";

// What the run works with. The window's controls are reached through the three callbacks.
struct DownloadRunServices {
    store::Database& db; // the program's tables: read for the list, the split list reloaded
    store::StoreOptions options; // system_dir and random_dir
    std::filesystem::path program_dir; // yahoo/ and old/
    UpdateWindowState& window; // update_mode and download_reserved
    platform::WindowServices& windows;
    platform::Prompter& prompter;
    const platform::Clock& clock;
    platform::Http& http;
    HistorySources history;
    bool month_not_get = false; // MonthNotGet
    bool apply_again = false; // update_Check: the day file applied again at the end
    StatusLine status; // Label3
    std::function<void(bool)> progress_shown; // ProgressBar1 shown or hidden
    std::function<void()> yield; // lets the window's events run during the access check
    // True once the end of the program or the window's close asked the run to stop: it ends after the step under
    // way, or within a yield of the split refresh's access check.
    std::function<bool()> stop_asked = [] { return false; };
};

enum class YahooRunEnd {
    Done, // the day file was made (the warning may have been shown)
    NoDay, // no index day and no stored day: nothing was done after the update
    Failed, // a step failed: said in one message
    UpdateFailed, // the internet update failed or was stopped and said so itself: nothing was done after it
    Stopped, // it was asked to stop: it ended after the internet update, in the split refresh's access check or before
             // the day file
};

struct DownloadRunResult {
    YahooRunEnd end = YahooRunEnd::Failed;
    std::string counts; // meigaracodelbl's text after a run that made the day file
    bool refreshed = false; // the month's split refresh ran
    bool warned = false; // the stale-price warning was shown
    HistoryAccess history_access = HistoryAccess::Second; // history_access_ok after a refresh
};

// The newest trading day of the price files' day headers (none after US today), or kNoDownloadDate.
double neweststoredday(const store::Database& db, const store::StoreOptions& options, const platform::Clock& clock);
double neweststoredday(const DownloadRunServices& s);

// One run of 実行, from the internet update to the stale-price warning. The newest stored day is read before the
// update: the month's refresh runs when its day of month (two digits, compared as text) is above the target day's
// and MonthNotGet is off; the warning shows when it is not before the target day. An internet update that failed or
// was stopped has said so: the run ends there, with nothing more said or written. A stop asked ends the run after
// the step under way, or within a yield of the split refresh's access check, with nothing said. A failure inside the
// run ends it with one critical message naming the step, update_mode back at 0.
DownloadRunResult kabugetrun(DownloadState& state, const DownloadRunServices& s);

// Label3's text once the day file is made: "変換先のファイルは" + program_dir/yahoo/YahooHtm.txt + "です。".
std::string convertedfiletext(const std::filesystem::path& program_dir);
// Every text Label3 shows, the one naming the day file under `program_dir` among them, so that the window can give
// the line room for the widest.
std::vector<std::string> downloadstatustexts(const std::filesystem::path& program_dir);

// The counts line after a run: "n / m　　　株価年月日：　　yyyy年mm月dd日".
std::string downloadcounts(int quotelines, int listed, double day);

// The two numbers of the counts line, both over one set: the stocks of the download list (kabugetcode 1 to
// kabugetcount) that are not on the deleted list, each code once. `fetched` counts those of them that a line of the
// kept day file names (`day_lines`, its first line the date). The update fetches every stock of the master, the
// deleted ones among them, and a new listing that is already in the master a second time: counting its lines as
// they stand would show more stocks fetched than listed.
struct DownloadCounts {
    int fetched = 0;
    int listed = 0;
};
DownloadCounts downloadcounted(
    const DownloadState& state, const store::Database& db, const std::vector<std::string>& day_lines);

// The reservation clock of the window: times of day (fractions of a day) without a date.
struct ReserveClock {
    double timernow = 0;
    double timerprev = 0;
    double reservetime = 0;
    bool reservedaily = false;
    bool armed = false; // Timer1 enabled
    bool running = false; // a run started by a tick is under way
};

// Whether a tick fires: the reserved time passed since the previous tick (or the clock passed midnight and the
// reserved time is at or before now), and US today is a weekday.
bool reservedtickfires(double timerprev, double timernow, double reservetime, double us_today);

// The reservation question's answer applied: Yes arms a daily reservation, No one for today, Cancel nothing. The
// reserved time is KabugetReserveTime; a text that is no time of day refuses the reservation, said in one message.
// True when armed.
bool reservedownload(ReserveClock& clock, platform::Answer answer, std::string_view reserve_time, double now,
    platform::Prompter& prompter);

// What one tick of Timer1 does at local time `now`: true when the run is to start now (it is then under way until
// reserveafterrun). A tick while a run is under way, or while nothing is armed, does nothing.
bool reservetick(ReserveClock& clock, double now, double us_today);
// After a ticked run: a daily reservation stays armed, a today-only one is disarmed.
void reserveafterrun(ReserveClock& clock);

// The reservation question (Yes daily, No today only, Cancel none).
platform::Answer askreservation(platform::Prompter& prompter);
// The monthly suppression question: the new MonthNotGet.
bool askmonthnotget(platform::Prompter& prompter);

} // namespace update

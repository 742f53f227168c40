// The split-information button of the user-maintenance window: the period or month asked of the user, the
// history check, the split download over the master from a chosen first stock, and the split list reloaded and
// rewritten.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/http.h"
#include "platform/prompter.h"
#include "platform/window_services.h"
#include "store/database.h"
#include "store/store_options.h"
#include "update/split_download.h"
#include "update/update_run.h"

namespace maintenance {

inline constexpr std::string_view kSplitAllQuestionText = "指定された範囲の全ての分割情報を取得しますか？";
inline constexpr std::string_view kSplitRangePrompt = "株価分割情報を取得する範囲を指定してください。";
inline constexpr std::string_view kSplitRangeDefault = "1646092800,1651622400";
inline constexpr std::string_view kSplitStartPrompt
    = "株価分割情報を取得する先頭インデックスを数字で指定してください。";
inline constexpr std::string_view kSplitRangeRefusedText = "取得する範囲は、開始と終了の秒数（1970年1月1日からの整数）"
                                                           "を「,」で区切り、開始を終了より前にして指定して下さい。";

// The first master record of the split button's walk until the gesture names another (record 1 holds no stock).
inline constexpr int kSplitFirstRecord = 2;

// The typed period: two whole numbers of seconds separated by one ",", blanks around each allowed, the start
// before the end; nothing for anything else.
std::optional<update::SplitRange> splitrangetext(std::string_view text);

// The gesture's answer as the first master record of the walk: a number up to `stock_count`, to the nearest whole
// number (halves to the even neighbour), at least kSplitFirstRecord; kSplitFirstRecord for anything else (no
// number, too large, Cancel).
int splitstartindex(const std::optional<std::string>& answer, int stock_count);

// What the user chose: the month of `target`, or every split of `range`.
struct SplitChoice {
    double target = 0;
    std::optional<update::SplitRange> range; // a period was typed
};

// Asks the question, then the period (Yes) or the calendar's date (No). Nothing when the calendar was cancelled
// or a period that could not be read was typed (said in one message).
std::optional<SplitChoice> asksplitchoice(platform::Prompter& prompter, platform::WindowServices& windows,
    std::string& calendar_date, const platform::Clock& clock);

struct SplitButtonJob {
    store::Database& db; // the split list is reloaded into it
    store::StoreOptions options;
    platform::Http& http;
    std::filesystem::path inifile; // the quote service and the history sites
    const platform::Clock& clock;
    int first = kSplitFirstRecord; // the first master record walked
};

// The history check, then the split download in the month mode, or in the range mode when a period was chosen
// and the first history address answered; the split list reloaded and rewritten after a download, a stopped one
// too. Returns the one message to show ("" for none) and whether it is critical. A check that failed on both
// addresses fetches nothing and leaves the split list alone. Throws platform::FileError when a file cannot be
// written.
struct SplitButtonOutcome {
    std::string text;
    bool critical = false;
    bool downloaded = false;
    update::SplitMode mode = update::SplitMode::Month;
};
SplitButtonOutcome splitbuttonrun(const SplitButtonJob& job, const SplitChoice& choice, update::RunDisplay& display);

} // namespace maintenance

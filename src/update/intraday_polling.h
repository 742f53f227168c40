// The intraday polling: the start of a run (the weekend check, the question for the day, today's trading day and
// the rotation of the intraday files) and one tick of the polling as a pure step over its state, so that the
// window's timer only applies what a tick returns.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "config/download_keys.h"
#include "platform/clock.h"
#include "platform/http.h"
#include "platform/prompter.h"
#include "store/database.h"
#include "store/store_options.h"
#include "update/intraday_quotes.h"

namespace update {

inline constexpr int kChainMilliseconds = 10; // the next code or batch of a pass follows at once
inline constexpr int kWaitMilliseconds = 60000; // one minute of waiting
inline constexpr int kPollAttempts = 3; // a code or batch that stores nothing is asked this many times in all
inline constexpr int kLongPassCodes = 1000; // a pass over fewer codes is followed by a second minute of pause
// The polling hours in US Eastern time of day, in seconds after midnight; both ends are outside them.
inline constexpr int kPollStartSeconds = 9 * 3600 + 30 * 60;
inline constexpr int kPollEndSeconds = 17 * 3600;

inline constexpr std::string_view kMarketClosedText = "証券市場の立会時間は終了しました。";
inline constexpr std::string_view kNoCodesText = "日中足データ取得ファイルの中に銘柄コードが見つかりません。";
inline constexpr std::string_view kRedisplayQuestion = "既に取得している日中足データで、各種チャートを再表示しますか？";
inline constexpr std::string_view kBatchQuestion
    = "２００銘柄まとめて株価取得しますか？\r\nはい　：２００銘柄まとめて株価取得\r\nいいえ：１銘柄ずつ株価取得";
// The seconds a quote request may take when vemo.ini's config::kIntradayTimeoutKey is empty: a host that does not
// answer stops the polling after that long instead of holding the window.
inline constexpr long kIntradayTimeoutSeconds = 30;

// The stock kinds of the window's list, by list index: the market list (an index into kMarketListNames) that each
// of the first eight polls; index kCodeFileKind polls the user's code file.
inline constexpr std::array<int, 8> kKindLists { 3, 0, 1, 2, 4, 5, 6, 7 };
inline constexpr int kCodeFileKind = 8;

// What carries the polling from tick to tick; the code lists are rebuilt by each run.
struct PollingState {
    IntradayState lists; // get_codes .. get_pos, batch_span, search_line, quote_ok
    int retry_count = 0; // failed attempts in a row at the current code or batch (0..2)
    int wait_flag = 0; // 1 after a pass over fewer than kLongPassCodes codes: one more minute of pause
    int batch_mode = 0; // −1: kQuoteBatchSize codes per request; 0: one code per request
    // The pass in hand: requests answered and quotes stored. A run starts them at 0 and unusable_told false.
    int pass_answers = 0;
    int pass_quotes = 0;
    bool unusable_told = false; // the last whole pass stored nothing and the user was told once
};

// What a tick reads and writes besides its state. The store is only read (codes are looked up without moving any
// stock slot); the intraday files, today's bar and the work files are written.
struct PollingServices {
    const store::Database& db;
    platform::Http& http;
    const QuoteSource& source;
    std::filesystem::path system_dir; // the work files
    std::filesystem::path random_dir; // the price files (today's bar)
    std::filesystem::path daily_random_dir; // the intraday files
    int days = 0; // DaytimeFilecount: today's intraday file is day `days`
    const platform::Clock& clock;
    QuoteProgress progress; // the code or batch about to be asked, and the share of the pass
};

enum class TickOutcome {
    Waited, // outside the polling hours, or the pause after a pass
    Polled, // a code or batch was asked
    MarketClosed, // the polling hours are over: stop with kMarketClosedText
    Failed, // a request or a file failed: stop with `message`
};

struct TickResult {
    TickOutcome outcome = TickOutcome::Waited;
    int interval_ms = 0; // the timer's next interval; 0 stops it
    bool redraw = false; // the chart stock's data may have changed: reload and redraw it
    std::string message; // for Failed: what failed
    // For Polled: a pass ended in which every answer arrived but none held a usable quote (an error page answered
    // with 200, quotes of another day, values that do not read); said once until a pass stores a quote again.
    std::string notice;
};

// The seconds after midnight of a time-of-day value, rounded to the whole second.
int secondsofday(double time_of_day);

// One tick of the polling at the clock's US Eastern time: the wait outside the polling hours and after a pass, or
// the next code (one-by-one) or batch requested, parsed and stored; the retries; the next interval. A request or
// file that fails ends the polling with one message naming the host and the failure, or the file; a pass without a
// usable quote is noticed once (TickResult::notice) and the polling goes on.
TickResult pollingtick(PollingState& state, const PollingServices& services);
// The notice of a pass without a usable quote from `host`.
std::string unusablepasstext(std::string_view host);

// The quote request's time-out of the settings file: its key when it holds a whole number of seconds above 0,
// else kIntradayTimeoutSeconds; the rest as update::quotesource gives it.
QuoteSource intradaysource(const std::filesystem::path& inifile);

// What the start of a run needs besides the store.
struct RunServices {
    const store::StoreOptions& options;
    std::filesystem::path daily_random_dir;
    int days = 0; // DaytimeFilecount
    int chart_record = 0; // the chart stock's data record, 0 without one
    bool keep_wicks = false;
    platform::Prompter& prompter;
    const platform::Clock& clock;
};

enum class RunStart {
    Start, // today's day is in the store and the newest intraday file is today's: polling may begin
    Refused, // the weekend, the user's No, or today's confirmed prices already stored (told)
};

// The checks and preparations of 実行 once the code list holds codes: the weekend refusal, the question for the
// day, today's trading day added, the refusal when today's confirmed prices are stored, and only then the
// rotation of the intraday files when the newest one is not today's (so a refused run changes no intraday file).
// Throws IntradayError (kIntradayFilesMissing) when the files cannot be rotated, std::runtime_error from
// store::addtradingday.
RunStart intradayrunstart(store::Database& db, const RunServices& services);

// "確定株価で本日（yyyy/mm/dd）の株価が更新されているため、" CR LF and `tail`: the refusal when today's confirmed
// prices are stored, for a run or a redisplay.
std::string confirmedrefusal(double us_date, std::string_view tail);
inline constexpr std::string_view kRunRefusalTail = "日中足データは取得できません。";
inline constexpr std::string_view kRedisplayRefusalTail
    = "既に取得している日中足データで、各種チャートを再表示できません。";

} // namespace update

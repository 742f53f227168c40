// The intraday polling: a run's start and one tick of the polling.
#include "update/intraday_polling.h"

#include <charconv>
#include <cmath>
#include <filesystem>

#include "config/settings.h"
#include "platform/date.h"
#include "platform/file_error.h"
#include "platform/prompter.h"
#include "platform/recordfile.h"
#include "store/intraday_files.h"
#include "store/lookups.h"
#include "store/price_files.h"
#include "store/usdate.h"
#include "update/intraday_store.h"

namespace fs = std::filesystem;

namespace update {

namespace {

constexpr std::string_view kStoppedText = "日中足データの取得を中止しました。\r\n";
constexpr int kLastSlot = 80;

TickResult waited(int interval_ms) { return { TickOutcome::Waited, interval_ms, false, {}, {} }; }

TickResult failed(std::string what) { return { TickOutcome::Failed, 0, false, std::string(kStoppedText) + what, {} }; }

// The host of the quote service as the user knows it: the address without its scheme.
std::string hostof(const std::string& site)
{
    const std::size_t scheme = site.find("://");
    return scheme == std::string::npos ? site : site.substr(scheme + 3);
}

TickResult requestfailure(const QuoteRequest& request, const QuoteSource& source)
{
    if (request.failure != platform::HttpFailure::None)
        return failed(hostof(source.site) + "：" + platform::httpfailuretext(request.failure));
    return failed(request.error);
}

// The data record of the stock at stock_table position `index`.
int datarecordat(const store::Database& db, int index)
{
    return db.stock_table[static_cast<std::size_t>(index)].data_record;
}

const std::string& codeat(const IntradayState& lists, int i)
{
    static const std::string none;
    return i >= 1 && static_cast<std::size_t>(i) < lists.get_codes.size() ? lists.get_codes[static_cast<std::size_t>(i)]
                                                                          : none;
}

// The two stores of the quotes of one tick, each file opened at its first quote and held open through the tick.
struct TickStores {
    IntradaySlotStore slots;
    TodayBarStore bars;
    explicit TickStores(const PollingServices& s)
        : slots(s.daily_random_dir, s.days)
        , bars(s.random_dir, s.db.sys_header)
    {
    }
    void store(int record, const QuoteValue& quote)
    {
        slots.write(record, quote);
        bars.write(record, quote);
    }
};

// One code per request: the code at the next position, asked again on the next tick until it stores a quote or has
// failed kPollAttempts times. A code not in the master is passed over.
bool pollone(PollingState& state, const PollingServices& s, TickResult& result)
{
    IntradayState& lists = state.lists;
    ++lists.get_pos;
    const int index = store::findstockrecord(s.db, codeat(lists, lists.get_pos));
    if (index == store::kNoValue)
        return true;
    const int record = datarecordat(s.db, index);
    lists.quote_ok = 0;
    const QuoteRequest request = quotesget(lists, s.http, s.source, s.system_dir, s.progress);
    if (!request.ok) {
        result = requestfailure(request, s.source);
        return false;
    }
    ++state.pass_answers;
    if (const std::optional<QuoteValue> quote = quotesparse(lists, s.system_dir, s.clock)) {
        TickStores(s).store(record, *quote);
        ++state.pass_quotes;
    }
    result.redraw = index == s.db.cur_slot.index;
    if (lists.quote_ok == 0) {
        if (++state.retry_count < kPollAttempts)
            --lists.get_pos;
        else
            state.retry_count = 0;
    } else {
        state.retry_count = 0;
    }
    return true;
}

// kQuoteBatchSize codes per request: the next batch, asked again on the next tick until one of its codes is stored
// or it has failed kPollAttempts times.
bool pollbatch(PollingState& state, const PollingServices& s, TickResult& result)
{
    IntradayState& lists = state.lists;
    lists.quote_ok = 0;
    ++lists.get_pos;
    lists.batch_span
        = lists.get_count < lists.get_pos + kQuoteBatchSize - 1 ? lists.get_count - lists.get_pos : kQuoteBatchSize - 1;
    const QuoteRequest request = quotesgetbatch(lists, s.http, s.source, s.system_dir, s.progress);
    if (!request.ok) {
        result = requestfailure(request, s.source);
        return false;
    }
    ++state.pass_answers;
    lists.search_line = 1;
    // The answer is read once for all the codes of the batch: nothing writes it before the next request.
    std::optional<std::vector<std::string>> answer;
    QuoteWorkFiles work(s.system_dir);
    TickStores stores(s);
    for (int j = lists.get_pos; j <= lists.get_pos + lists.batch_span; ++j) {
        const int index = store::findstockrecord(s.db, codeat(lists, j));
        if (index == store::kNoValue)
            continue;
        if (!answer)
            answer = quoteanswerlines(s.system_dir);
        if (const std::optional<QuoteValue> quote = quotesparse2(lists, j, *answer, work, s.clock)) {
            stores.store(datarecordat(s.db, index), *quote);
            ++state.pass_quotes;
        }
    }
    result.redraw = true;
    if (lists.quote_ok == 0 && ++state.retry_count < kPollAttempts) {
        --lists.get_pos;
    } else {
        lists.get_pos += lists.batch_span;
        state.retry_count = 0;
    }
    return true;
}

} // namespace

int secondsofday(double time_of_day)
{
    const double fraction = time_of_day - std::floor(time_of_day);
    return static_cast<int>(std::lround(fraction * 86400.0));
}

TickResult pollingtick(PollingState& state, const PollingServices& services)
{
    const int now = secondsofday(store::usnowtime(services.clock));
    if (state.wait_flag != 0) {
        state.wait_flag = 0;
        return waited(kWaitMilliseconds);
    }
    if (now <= kPollStartSeconds)
        return waited(kWaitMilliseconds);
    if (now >= kPollEndSeconds)
        return { TickOutcome::MarketClosed, 0, false, std::string(kMarketClosedText), {} };

    TickResult result { TickOutcome::Polled, 0, false, {}, {} };
    try {
        const bool going
            = state.batch_mode != 0 ? pollbatch(state, services, result) : pollone(state, services, result);
        if (!going)
            return result;
    } catch (const IntradayError& e) {
        return failed(e.what());
    } catch (const platform::FileError& e) {
        return failed(e.what());
    } catch (const fs::filesystem_error& e) {
        return failed(e.what());
    }
    IntradayState& lists = state.lists;
    if (lists.get_pos < lists.get_count) {
        result.interval_ms = kChainMilliseconds;
    } else {
        lists.get_pos = 0;
        state.wait_flag = lists.get_count < kLongPassCodes ? 1 : 0;
        result.interval_ms = kWaitMilliseconds;
        if (state.pass_quotes > 0)
            state.unusable_told = false;
        else if (state.pass_answers > 0 && !state.unusable_told) {
            result.notice = unusablepasstext(hostof(services.source.site));
            state.unusable_told = true;
        }
        state.pass_answers = 0;
        state.pass_quotes = 0;
    }
    return result;
}

std::string unusablepasstext(std::string_view host)
{
    return "取得元（" + std::string(host)
        + "）の回答を一巡しましたが、使える株価が1件もありませんでした（株価ではないページ、本日以外の日付、読めない"
          "数値）。\r\n日中足データは更新していません。取得は続けます。";
}

QuoteSource intradaysource(const fs::path& inifile)
{
    QuoteSource source = quotesource(inifile);
    source.options.timeout_seconds = kIntradayTimeoutSeconds;
    const std::string text = config::getinistring(config::kDownloadSection, config::kIntradayTimeoutKey, "", inifile);
    long seconds = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (ec == std::errc() && end == text.data() + text.size() && seconds > 0)
        source.options.timeout_seconds = seconds;
    return source;
}

std::string confirmedrefusal(double us_date, std::string_view tail)
{
    return "確定株価で本日（" + platform::formatdate(us_date) + "）の株価が更新されているため、\r\n"
        + std::string(tail);
}

namespace {

// The date of the last five-minute slot of the newest intraday file (its time grid); 0 when the file or its grid
// cannot be read.
double newestintradaydate(const fs::path& daily_random_dir, int days)
{
    const fs::path file = daily_random_dir / store::intradayfilename(days, ".dat");
    try {
        platform::RecordFile f(file, store::kIntradayRecordLength, platform::RecordFile::Mode::Read);
        if (f.record_count() < 1)
            return 0;
        return f.read(1).f64(static_cast<std::size_t>(kLastSlot - 1) * 40);
    } catch (const platform::FileError&) {
        return 0;
    }
}

} // namespace

RunStart intradayrunstart(store::Database& db, const RunServices& s)
{
    const double today = store::ustoday(s.clock);
    const int day = platform::weekday(today);
    const std::string name = platform::weekdayname(today);
    if (day == 1 || day == 7) {
        s.prompter.message(name + "のため、証券市場は開いていません。\r\n" + name + "は日中足データは取得できません。",
            platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation });
        return RunStart::Refused;
    }
    const std::string question = platform::formatdate(today) + "（" + name + ")の日中足データを取得しますか？";
    if (s.prompter.message(question, platform::kProductTitle, { platform::Buttons::YesNo, platform::Icon::Information })
        != platform::Answer::Yes)
        return RunStart::Refused;
    // Today's day first: a run refused because today's confirmed prices are stored must not rotate the intraday
    // files, which would drop the oldest kept day and leave an empty file dated today.
    store::addtradingday(db, s.options, s.clock);
    if (db.today_exists == -1) {
        s.prompter.message(confirmedrefusal(today, kRunRefusalTail), platform::kProductTitle,
            { platform::Buttons::Ok, platform::Icon::Exclamation });
        return RunStart::Refused;
    }
    if (platform::formatdate(newestintradaydate(s.daily_random_dir, s.days)) != platform::formatdate(today))
        intradayfilemake(db.stock_count, s.daily_random_dir, s.days, s.clock);
    if (s.chart_record > 0)
        store::loadintradaybars(db, s.chart_record, s.days, s.daily_random_dir, s.keep_wicks);
    return RunStart::Start;
}

} // namespace update

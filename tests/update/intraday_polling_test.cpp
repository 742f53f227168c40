// The intraday polling without a timer: the ticks over the polling state at fixed US Eastern times, the start of a
// run (weekend, question, confirmed prices, rotation), and the requests that fail against a local server.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "market.h"
#include "platform/date.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "store/intraday_files.h"
#include "store/lookups.h"
#include "store/price_files.h"
#include "support/download_settings.h"
#include "support/fixed_clock.h"
#include "support/local_http_server.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"
#include "update/intraday_polling.h"
#include "update/intraday_store.h"

namespace intraday_polling_test {

namespace fs = std::filesystem;
using platform::Currency;
using testing_support::FixedClock;
using testing_support::read_bytes;
using namespace update;

namespace {

// The number of intraday day files kept; file number kDays is today's, and the tests pass it both
// to the services and to the stores.
constexpr int kDays = 3;

// Monday 2024-01-15, US Eastern winter time (UTC − 5): the moment hh:nn:ss Eastern.
FixedClock eastern(int hh, int nn, int ss = 0)
{
    // Adding 5 to the hour turns Eastern winter time into UTC, so eastern(9, 30) is 14:30 UTC on
    // Monday 2024-01-15, the day every tick below takes as today.
    return FixedClock(platform::makedate(2024, 1, 15) + platform::maketime(hh + 5, nn, ss));
}

std::string csvline(const std::string& code, const std::string& values, const std::string& date = "1/15/2024",
    const std::string& time = "10:12am")
{
    // The code, date and time are quoted and the values are not, e.g.
    // "C0001",10,12,9,11,2000,"1/15/2024","10:12am"; the fourth value is what slotclose later
    // reads back as the close (11 here).
    return "\"" + code + "\"," + values + ",\"" + date + "\",\"" + time + "\"";
}

// The quote service in memory: answers every code of a request with a line of today, 10:12am, unless the code is
// in `stale`, whose line carries yesterday's date; records the codes of each request.
class QuoteServer final : public platform::Http {
public:
    // Takes the code list between "s=" and "&f=" and splits it on commas: "s=C0001,C0002&f=..."
    // yields two codes and a body of two lines, each ended by CRLF.
    platform::HttpResult get(std::string_view url, const platform::HttpOptions&) override
    {
        const std::string u(url);
        const std::size_t from = u.find("s=") + 2;
        const std::string list = u.substr(from, u.find("&f=") - from);
        std::vector<std::string> codes;
        std::string body;
        // The condition at <= size keeps the last code after the final comma; an empty list still
        // yields one empty code.
        for (std::size_t at = 0; at <= list.size();) {
            std::size_t comma = list.find(',', at);
            if (comma == std::string::npos)
                comma = list.size();
            const std::string code = list.substr(at, comma - at);
            codes.push_back(code);
            // A stale code gets Friday 1/12/2024, the day before the Monday the clocks use, so its
            // line is never a quote of today.
            body += csvline(code, "10,12,9,11,2000", stale.count(code) ? "1/12/2024" : "1/15/2024") + "\r\n";
            at = comma + 1;
        }
        // One entry per request, in request order, holding that request's codes; the tests compare
        // counts, first and last codes.
        requests.push_back(codes);
        platform::HttpResult r;
        r.ok = true;
        r.status = 200;
        r.body = body;
        return r;
    }
    // Each request's codes, in the order they were asked.
    std::vector<std::vector<std::string>> requests;
    // Codes answered with yesterday's date instead of today's.
    std::set<std::string> stale;
};

std::string code(int i)
{
    char text[8];
    // Zero-padded to four digits: code(7) is "C0007", code(450) is "C0450".
    std::snprintf(text, sizeof text, "C%04d", i);
    return text;
}

// Today's intraday file (day kDays) for `records` records, and the older days, each with its day's grid.
void intradayfiles(const fs::path& folder, int records, double newest)
{
    // Day n gets the grid record of newest − (kDays − n) as its first record, so with newest on
    // January 15 day 3 is the 15th and day 1 two days earlier; records 2 to `records` are empty
    // stock records.
    fs::create_directories(folder);
    for (int n = 1; n <= kDays; ++n) {
        std::string bytes = store::gridrecord(newest - (kDays - n)).bytes();
        for (int r = 2; r <= records; ++r)
            bytes += store::emptystockrecord().bytes();
        platform::write_file_atomically(folder / store::intradayfilename(n, ".dat"), bytes);
    }
}

// A master of `stocks` stocks C0001.. with three stored days up to Friday 2024-01-12 (or up to `last` when
// given), today's intraday files, and the polling state over the codes in `codes` (1-based positions).
// `more` adds to the master before it is written.
struct Polling {
    // Each stock closes at 10, 11 and 12 on the three master dates. `more` runs on the builder
    // before the Market is made, so its stocks count towards stock_count and thus towards the
    // intraday files' size.
    explicit Polling(int stocks, std::vector<std::string> codes = {}, double last = platform::makedate(2024, 1, 12),
        const std::function<void(testing_support::DbBuilder&)>& more = {})
    {
        testing_support::DbBuilder b;
        b.dates({ platform::makedate(2024, 1, 10), platform::makedate(2024, 1, 11), last });
        for (int i = 1; i <= stocks; ++i)
            b.stock(code(i), "STOCK " + std::to_string(i)).closes(1, { 10, 11, 12 });
        if (more)
            more(b);
        m = std::make_unique<update_testing::Market>(b);
        intraday = m->root.path() / "intraday";
        intradayfiles(intraday, m->db.stock_count, platform::makedate(2024, 1, 15));
        // With no codes given, the polling list is every stock in master order.
        if (codes.empty())
            for (int i = 1; i <= stocks; ++i)
                codes.push_back(code(i));
        for (const std::string& c : codes)
            state.lists.get_codes.push_back(c);
        // get_count and get_max both equal the list length, so one pass covers exactly these
        // codes.
        state.lists.get_count = state.lists.get_max = static_cast<int>(codes.size());
    }
    // Bundles the master, the given HTTP client and the clock with this fixture's source and
    // folders; each test passes its own HTTP client and clock per tick.
    PollingServices services(platform::Http& http, const FixedClock& clock)
    {
        return { m->db, http, source, m->data(), m->data(), intraday, kDays, clock, {} };
    }
    // Slot `slot`'s close in today's intraday file for the stock of `c`, in whole units.
    long long slotclose(const std::string& c, int slot) const
    {
        // Finds the stock's data record and reads it from today's file. Each slot takes 40 bytes
        // with its close 24 bytes in, so slot 9 is read at offset 344. Dividing the raw value by
        // 10000 truncates to whole units: 21.75 reads as 21.
        const int record = m->db.stock_table[static_cast<std::size_t>(store::findstockrecord(m->db, c))].data_record;
        platform::RecordFile f(intraday / store::intradayfilename(kDays, ".dat"), store::kIntradayRecordLength,
            platform::RecordFile::Mode::Read);
        return f.read(static_cast<std::uint64_t>(record)).cy(static_cast<std::size_t>(slot - 1) * 40 + 24).raw()
            / 10000;
    }

    // Owns the master and its temporary root; the intraday folder lies inside that root.
    std::unique_ptr<update_testing::Market> m;
    fs::path intraday;
    // The default site is never contacted when QuoteServer answers; the local-server tests replace
    // it.
    QuoteSource source { "http://quotes.test" };
    // The polling list, position, pause flag, retry count and batch mode that pollingtick reads
    // and changes between ticks.
    PollingState state;
};

} // namespace

// The trading window is exclusive at 9:30 and at 17:00 Eastern: 9:30:00 still waits, 9:31 polls,
// 16:59:59 polls and 17:00 closes. A waiting tick makes no request and asks for kWaitMilliseconds,
// a polling tick makes one request and chains. A closed market returns interval 0 and
// kMarketClosedText, and every other outcome returns an empty message.
TEST(IntradayPolling, TheTickWaitsOutsideTheTradingHoursAndStopsAtTheirEnd)
{
    struct Case {
        const char* name;
        FixedClock clock;
        TickOutcome outcome;
        int interval;
        std::size_t requests;
    };
    const Case cases[] = {
        { "a second before the opening", eastern(9, 29, 59), TickOutcome::Waited, kWaitMilliseconds, 0 },
        { "the opening itself", eastern(9, 30, 0), TickOutcome::Waited, kWaitMilliseconds, 0 },
        { "a minute after the opening", eastern(9, 31, 0), TickOutcome::Polled, kChainMilliseconds, 1 },
        { "a second before the end", eastern(16, 59, 59), TickOutcome::Polled, kChainMilliseconds, 1 },
        { "the end itself", eastern(17, 0, 0), TickOutcome::MarketClosed, 0, 0 },
        { "late in the evening", eastern(23, 0, 0), TickOutcome::MarketClosed, 0, 0 },
        // Summer time: 9:31 Eastern is 13:31 UTC.
        { "a summer morning", FixedClock(platform::makedate(2024, 7, 15) + platform::maketime(13, 31, 0)),
            TickOutcome::Polled, kChainMilliseconds, 1 },
        { "a summer evening", FixedClock(platform::makedate(2024, 7, 15) + platform::maketime(21, 0, 0)),
            TickOutcome::MarketClosed, 0, 0 },
    };
    for (const Case& c : cases) {
        // A fresh fixture per case, so no state carries from one clock to the next.
        Polling p(2);
        QuoteServer http;
        const TickResult r = pollingtick(p.state, p.services(http, c.clock));
        EXPECT_EQ(r.outcome, c.outcome) << c.name;
        EXPECT_EQ(r.interval_ms, c.interval) << c.name;
        EXPECT_EQ(http.requests.size(), c.requests) << c.name;
        EXPECT_EQ(r.message, c.outcome == TickOutcome::MarketClosed ? kMarketClosedText : "") << c.name;
    }
}

TEST(IntradayPolling, AFlaggedPauseIsOneSilentMinuteEvenInTradingHours)
{
    Polling p(2);
    QuoteServer http;
    // The pause flag wins over trading hours; the next tick then polls as usual.
    p.state.wait_flag = 1;
    const FixedClock clock = eastern(10, 0);
    const TickResult r = pollingtick(p.state, p.services(http, clock));
    EXPECT_EQ(r.outcome, TickOutcome::Waited);
    EXPECT_EQ(r.interval_ms, kWaitMilliseconds);
    EXPECT_EQ(p.state.wait_flag, 0);
    EXPECT_TRUE(http.requests.empty());
    // The flag was cleared by the first tick, so this second tick, at the same moment, polls.
    EXPECT_EQ(pollingtick(p.state, p.services(http, clock)).outcome, TickOutcome::Polled);
}

// In batch mode 450 codes take three requests: 1–200 and 201–400 chain, while 401–450 ends the
// pass and returns the wait interval. The fourth tick waits without a request, which together
// makes the two-minute pause, and the fifth starts again at C0001.
TEST(IntradayPolling, BatchesOf200CoverThePassThenTwoMinutesOfPause)
{
    Polling p(450);
    // A negative batch_mode selects batches; 0 asks one code per tick.
    p.state.batch_mode = -1;
    QuoteServer http;
    const FixedClock clock = eastern(10, 13);
    std::vector<int> intervals;
    for (int tick = 0; tick < 5; ++tick)
        intervals.push_back(pollingtick(p.state, p.services(http, clock)).interval_ms);
    EXPECT_EQ(intervals,
        (std::vector<int> {
            kChainMilliseconds, kChainMilliseconds, kWaitMilliseconds, kWaitMilliseconds, kChainMilliseconds }));
    ASSERT_EQ(http.requests.size(), 4u);
    const std::pair<int, int> spans[] = { { 1, 200 }, { 201, 400 }, { 401, 450 }, { 1, 200 } };
    for (std::size_t i = 0; i < 4; ++i) {
        ASSERT_EQ(http.requests[i].size(), static_cast<std::size_t>(spans[i].second - spans[i].first + 1)) << i;
        EXPECT_EQ(http.requests[i].front(), code(spans[i].first)) << i;
        EXPECT_EQ(http.requests[i].back(), code(spans[i].second)) << i;
    }
    // Every code's 10:12 quote is in slot 9 (10:10 to 10:14).
    for (int i : { 1, 200, 201, 450 })
        EXPECT_EQ(p.slotclose(code(i), 9), 11) << code(i);
}

// A pass of exactly 1000 codes leaves wait_flag at 0, so only the tick's own wait follows. Any
// shorter pass sets the flag, adding the second waiting tick. Either way get_pos returns to 0 for
// the next pass.
TEST(IntradayPolling, APassOfAThousandCodesPausesOneMinuteAndShorterOnesTwo)
{
    struct Case {
        int count;
        int wait_flag;
    };
    for (const Case c : { Case { 1000, 0 }, Case { 999, 1 } }) {
        // The last position holds a stock of the master; the pass ends with it.
        std::vector<std::string> codes(static_cast<std::size_t>(c.count), "NOSUCH");
        codes.back() = code(1);
        Polling p(1, codes);
        // Places the tick at the end of the list, so this one tick reaches the master stock and
        // ends the pass.
        p.state.lists.get_pos = c.count - 1;
        QuoteServer http;
        const FixedClock clock = eastern(11, 0);
        const TickResult r = pollingtick(p.state, p.services(http, clock));
        EXPECT_EQ(r.interval_ms, kWaitMilliseconds) << c.count;
        EXPECT_EQ(p.state.wait_flag, c.wait_flag) << c.count;
        EXPECT_EQ(p.state.lists.get_pos, 0) << c.count;
    }
}

// One by one, C0002's stale line makes the same code be asked on three ticks in a row. The next
// tick moves on to C0003, and retry_count is back at 0 for it.
TEST(IntradayPolling, OneByOneACodeWithoutAQuoteIsAskedThreeTimesThenPassedOver)
{
    Polling p(3);
    QuoteServer http;
    http.stale.insert(code(2));
    const FixedClock clock = eastern(12, 0);
    for (int tick = 0; tick < 5; ++tick)
        pollingtick(p.state, p.services(http, clock));
    std::vector<std::string> asked;
    for (const auto& r : http.requests)
        asked.push_back(r.front());
    EXPECT_EQ(asked, (std::vector<std::string> { code(1), code(2), code(2), code(2), code(3) }));
    EXPECT_EQ(p.state.retry_count, 0);
}

// The first batch (C0001–C0200) stores nothing, so it is asked on three ticks and then dropped.
// The fourth tick asks from C0201 and stores its quote, while C0001's slot stays 0.
TEST(IntradayPolling, ABatchStoringNothingIsAskedThreeTimesThenGivenUp)
{
    Polling p(250);
    p.state.batch_mode = -1;
    QuoteServer http;
    for (int i = 1; i <= 200; ++i)
        http.stale.insert(code(i));
    const FixedClock clock = eastern(12, 0);
    for (int tick = 0; tick < 4; ++tick)
        pollingtick(p.state, p.services(http, clock));
    std::vector<std::string> firsts;
    for (const auto& r : http.requests)
        firsts.push_back(r.front());
    EXPECT_EQ(firsts, (std::vector<std::string> { code(1), code(1), code(1), code(201) }));
    EXPECT_EQ(p.slotclose(code(201), 9), 11);
    EXPECT_EQ(p.slotclose(code(1), 9), 0);
}

// NOSUCH is not found in the master, so no request names it: three ticks make only two requests,
// for C0001 and C0002.
TEST(IntradayPolling, ACodeNotInTheMasterIsSkippedWithoutARequest)
{
    Polling p(2, { code(1), "NOSUCH", code(2) });
    QuoteServer http;
    const FixedClock clock = eastern(12, 0);
    for (int tick = 0; tick < 3; ++tick)
        pollingtick(p.state, p.services(http, clock));
    ASSERT_EQ(http.requests.size(), 2u);
    EXPECT_EQ(http.requests[0].front(), code(1));
    EXPECT_EQ(http.requests[1].front(), code(2));
}

TEST(IntradayPolling, OnlyTheChartStocksQuoteAsksForARedrawOneByOne)
{
    Polling p(2);
    // Marks C0002 as the charted stock, so only the tick that stores C0002's quote asks for a
    // redraw.
    p.m->db.cur_slot.index = store::findstockrecord(p.m->db, code(2));
    QuoteServer http;
    const FixedClock clock = eastern(12, 0);
    EXPECT_FALSE(pollingtick(p.state, p.services(http, clock)).redraw);
    EXPECT_TRUE(pollingtick(p.state, p.services(http, clock)).redraw);
}

// Each case uses the real HTTP client against a local server, with a 1-second time-out. Every
// failure must end the tick in under 3 seconds with Failed, interval 0 and one message naming the
// host and the failure text, and nothing may be stored in slot 9.
TEST(IntradayPolling, AFailingRequestStopsThePollingWithOneMessageNamingTheHost)
{
    struct Case {
        const char* name;
        testing_support::Route route;
        bool refused;
        platform::HttpFailure failure;
    };
    const Case cases[] = {
        { "an answer of 500", { 500, "broken" }, false, platform::HttpFailure::BadAnswer },
        { "an answer slower than the time-out", { 200, "late", 3000 }, false, platform::HttpFailure::TimedOut },
        { "a refused connection", {}, true, platform::HttpFailure::Refused },
    };
    for (const Case& c : cases) {
        Polling p(1);
        auto server = std::make_unique<testing_support::LocalHttpServer>();
        // The exact URL the polling asks for C0001 alone, with its fixed column list.
        server->serve("/d/quotes.csv?s=C0001&f=sohgl1vd1t1&e=.txt", c.route);
        p.source.site = server->url("");
        p.source.options.timeout_seconds = 1;
        // Dropping the server before the request leaves its port closed, so the connection is
        // refused.
        if (c.refused)
            server.reset();
        platform::CurlHttp http;
        const FixedClock clock = eastern(12, 0);
        const auto began = std::chrono::steady_clock::now();
        const TickResult r = pollingtick(p.state, p.services(http, clock));
        // The late route answers after the time-out, so staying under 3 seconds shows the 1-second
        // setting is what ends the wait.
        EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(3)) << c.name;
        EXPECT_EQ(r.outcome, TickOutcome::Failed) << c.name;
        EXPECT_EQ(r.interval_ms, 0) << c.name;
        const std::string host = p.source.site.substr(std::string("http://").size());
        EXPECT_EQ(
            r.message, "日中足データの取得を中止しました。\r\n" + host + "：" + platform::httpfailuretext(c.failure))
            << c.name;
        EXPECT_EQ(p.slotclose(code(1), 9), 0) << c.name;
    }
}

namespace {

// Every file under `root` but the request's work files, by path.
std::map<std::string, std::string> storedfiles(const fs::path& root)
{
    // Maps each file's path to its bytes, skipping the request's answer, slot and day work files,
    // so comparing two maps before and after a pass checks only stored data.
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string name = e.path().filename().string();
        if (e.is_regular_file() && name != kAnswerFile && name != kSlotWorkFile && name != kDayWorkFile)
            files[e.path().string()] = read_bytes(e.path());
    }
    return files;
}

} // namespace

// Whole answers with status 200 that hold no usable quote store nothing; the pass that ends without one says so
// once, the polling goes on, and it is said again only after a pass that stored a quote.
TEST(IntradayPolling, APassWithoutAUsableQuoteIsToldOnce)
{
    // Makes a line maker that gives every code the same values and date, e.g. yesterday's date or
    // unreadable numbers.
    const auto csv = [](const std::string& values, const std::string& date) {
        return [values, date](const std::string& c) { return csvline(c, values, date) + "\r\n"; };
    };
    struct Wrong {
        const char* name;
        std::function<std::string(const std::string& code)> line;
    };
    const Wrong answers[] = {
        { "an HTML error page",
            [](const std::string&) { return std::string("<html><body>Service Unavailable</body></html>\n"); } },
        { "an empty answer", [](const std::string&) { return std::string(); } },
        { "yesterday's quotes", csv("10,12,9,11,2000", "1/12/2024") },
        { "unreadable numbers", csv("N/A,N/A,N/A,N/A,N/A", "1/15/2024") },
    };
    const std::string path = "/d/quotes.csv?s=";
    const std::string columns = "&f=sohgl1vd1t1&e=.txt";
    // Every wrong answer is tried both one code per tick and in batches.
    for (const int batch_mode : { 0, -1 }) {
        for (const Wrong& w : answers) {
            SCOPED_TRACE(std::string(w.name) + (batch_mode != 0 ? " in batches" : " one by one"));
            Polling p(2);
            p.state.batch_mode = batch_mode;
            testing_support::LocalHttpServer server;
            const auto serve = [&](const std::function<std::string(const std::string&)>& line) {
                // Registers both the two-code batch URL and each single-code URL, so either mode
                // gets the same answer; calling serve again replaces all three answers.
                server.serve(path + code(1) + "," + code(2) + columns, { 200, line(code(1)) + line(code(2)) });
                for (int i : { 1, 2 })
                    server.serve(path + code(i) + columns, { 200, line(code(i)) });
            };
            serve(w.line);
            p.source.site = server.url("");
            const std::string host = p.source.site.substr(std::string("http://").size());
            platform::CurlHttp http;
            const FixedClock clock = eastern(12, 0);
            const std::map<std::string, std::string> before = storedfiles(p.m->root.path());
            // Ticks until `passes` passes have ended; the notices said on the way.
            const auto run = [&](int passes) {
                std::vector<std::string> notices;
                for (int ended = 0; ended < passes;) {
                    const TickResult r = pollingtick(p.state, p.services(http, clock));
                    EXPECT_NE(r.outcome, TickOutcome::Failed) << r.message;
                    if (r.outcome == TickOutcome::Failed)
                        return notices;
                    if (!r.notice.empty())
                        notices.push_back(r.notice);
                    ended += r.outcome == TickOutcome::Polled && r.interval_ms == kWaitMilliseconds ? 1 : 0;
                }
                return notices;
            };
            const std::string told = "取得元（" + host
                + "）の回答を一巡しましたが、使える株価が1件もありませんでした（株価ではないページ、本日以外の日付、"
                  "読めない数値）。\r\n日中足データは更新していません。取得は続けます。";
            // Three passes without a usable quote give the notice only once.
            EXPECT_EQ(run(3), std::vector<std::string> { told });
            // Each unit is asked three times in each of three passes: one batch gives 9 requests,
            // two single codes give 18.
            EXPECT_EQ(server.requests().size(), batch_mode != 0 ? 9u : 18u) << "each code or batch three times a pass";
            EXPECT_TRUE(storedfiles(p.m->root.path()) == before) << "nothing stored";
            // A good answer for one pass stores quotes and gives no notice; C0002's 10:12 close of
            // 11 lands in slot 9.
            serve(csv("10,12,9,11,2000", "1/15/2024"));
            EXPECT_TRUE(run(1).empty());
            EXPECT_EQ(p.slotclose(code(2), 9), 11);
            serve(w.line);
            // After a pass that stored a quote, the notice is given again, once over two wrong
            // passes.
            EXPECT_EQ(run(2), std::vector<std::string> { told });
        }
    }
}

TEST(IntradayPolling, TheTimeOutIsASettingWithADefault)
{
    testing_support::TempDir dir;
    const fs::path ini = dir / "vemo.ini";
    struct Case {
        const char* text;
        long seconds;
    };
    // Only a positive number is taken: the absent setting, "0" and "x5" all give
    // kIntradayTimeoutSeconds, while "1" gives 1.
    for (const Case c : { Case { nullptr, kIntradayTimeoutSeconds }, Case { "1", 1 },
             Case { "0", kIntradayTimeoutSeconds }, Case { "x5", kIntradayTimeoutSeconds } }) {
        // Each case starts from a new settings file, so no earlier setting remains.
        fs::remove(ini);
        testing_support::adddownloadsettings(ini,
            c.text ? std::vector<testing_support::DownloadSetting> { { "intraday_timeout", c.text } }
                   : std::vector<testing_support::DownloadSetting> {});
        EXPECT_EQ(intradaysource(ini).options.timeout_seconds, c.seconds) << (c.text ? c.text : "absent");
    }
}

namespace {

// A run's start on a master whose newest stored day is `last`, with the intraday files one day behind today.
struct RunStartCase {
    // The polling fixture's day files are written again with January 12 as newest, so a start on
    // the 15th has to rotate them.
    explicit RunStartCase(double last = platform::makedate(2024, 1, 12))
        : polling(2, {}, last)
    {
        intradayfiles(polling.intraday, polling.m->db.stock_count, platform::makedate(2024, 1, 12));
    }
    RunStart start(const FixedClock& clock)
    {
        const RunServices s { polling.m->options, polling.intraday, kDays, 0, false, prompter, clock };
        return intradayrunstart(polling.m->db, s);
    }
    // A snapshot of every file under the root, to compare before and after a start.
    std::map<std::string, std::string> files() const { return update_testing::snapshot(polling.m->root.path()); }

    Polling polling;
    testing_support::ScriptedPrompter prompter;
};

} // namespace

// On a weekend in New York the start is refused with one message naming the day twice, and neither
// files nor day_added change. The day is judged in Eastern time, not UTC: 00:30 UTC Sunday is
// Saturday 19:30 Eastern.
TEST(IntradayPolling, AWeekendInUsEasternTimeIsRefusedWithTheDayNamedTwice)
{
    struct Case {
        const char* name;
        FixedClock clock;
        const char* day;
    };
    const Case cases[] = {
        { "Saturday noon", FixedClock(platform::makedate(2024, 1, 13) + platform::maketime(17, 0, 0)), "土曜日" },
        // Sunday 00:30 UTC is still Saturday evening in New York.
        { "Saturday evening, Sunday in UTC", FixedClock(platform::makedate(2024, 1, 14) + platform::maketime(0, 30, 0)),
            "土曜日" },
        { "Sunday noon", FixedClock(platform::makedate(2024, 1, 14) + platform::maketime(17, 0, 0)), "日曜日" },
        // Monday 04:59 UTC is still Sunday in New York.
        { "Sunday night, Monday in UTC", FixedClock(platform::makedate(2024, 1, 15) + platform::maketime(4, 59, 0)),
            "日曜日" },
    };
    for (const Case& c : cases) {
        RunStartCase run;
        const auto before = run.files();
        EXPECT_EQ(run.start(c.clock), RunStart::Refused) << c.name;
        const std::string day = c.day;
        EXPECT_EQ(run.prompter.texts(),
            (std::vector<std::string> {
                day + "のため、証券市場は開いていません。\r\n" + day + "は日中足データは取得できません。" }))
            << c.name;
        EXPECT_EQ(run.files(), before) << c.name;
        EXPECT_EQ(run.polling.m->db.day_added, 0) << c.name;
    }
    // Monday 05:00 UTC is midnight in New York: a weekday, so the question comes.
    RunStartCase monday;
    // The answer No only ends the run; the test checks that the question came and carries the
    // date.
    monday.prompter.answer(platform::Answer::No);
    EXPECT_EQ(
        monday.start(FixedClock(platform::makedate(2024, 1, 15) + platform::maketime(5, 0, 0))), RunStart::Refused);
    EXPECT_EQ(
        monday.prompter.texts(), (std::vector<std::string> { "2024/01/15（月曜日)の日中足データを取得しますか？" }));
}

// Declining the question leaves every file and day_added as they were.
TEST(IntradayPolling, NoToTheQuestionChangesNothing)
{
    RunStartCase run;
    run.prompter.answer(platform::Answer::No);
    const auto before = run.files();
    EXPECT_EQ(run.start(eastern(10, 0)), RunStart::Refused);
    EXPECT_EQ(run.files(), before);
    EXPECT_EQ(run.polling.m->db.day_added, 0);
}

TEST(IntradayPolling, TodaysConfirmedPricesRefuseTheRunAndLeaveTheIntradayFilesAsTheyWere)
{
    // The master's newest stored day is today, so after Yes the start is refused with a message
    // and the intraday files keep their bytes.
    RunStartCase run(platform::makedate(2024, 1, 15));
    run.prompter.answer(platform::Answer::Yes);
    const auto before = update_testing::snapshot(run.polling.intraday);
    EXPECT_EQ(run.start(eastern(10, 0)), RunStart::Refused);
    EXPECT_EQ(run.prompter.texts().back(),
        "確定株価で本日（2024/01/15）の株価が更新されているため、\r\n日中足データは取得できません。");
    EXPECT_EQ(update_testing::snapshot(run.polling.intraday), before);
}

// A start adds today to the master (day_added −1, last price file's newest day header on January
// 15) and rotates the day files: day 3's bytes move to day 2 and the new day 3 begins with today's
// grid record. A second start the same day adds no day and changes no file.
TEST(IntradayPolling, AStartedRunAddsTodayOnceAndMakesTodaysIntradayFileOnce)
{
    RunStartCase run;
    run.prompter.answer(platform::Answer::Yes).answer(platform::Answer::Yes);
    const fs::path newest = run.polling.intraday / store::intradayfilename(kDays, ".dat");
    const std::string day2 = read_bytes(run.polling.intraday / store::intradayfilename(2, ".dat"));
    const std::string day3 = read_bytes(newest);
    EXPECT_EQ(run.start(eastern(10, 0)), RunStart::Start);
    const store::SysHeader header = run.polling.m->db.sys_header;
    EXPECT_EQ(run.polling.m->db.day_added, -1);
    EXPECT_EQ(store::dayheaderdate(
                  run.polling.m->data() / store::pricefilename(header.last_price_file), header.last_file_days),
        platform::makedate(2024, 1, 15));
    // Day 3 moved down to day 2; the newest is today's.
    EXPECT_EQ(read_bytes(run.polling.intraday / store::intradayfilename(2, ".dat")), day3);
    EXPECT_NE(day2, day3);
    const std::string today = read_bytes(newest);
    EXPECT_EQ(
        today.substr(0, store::kIntradayRecordLength), store::gridrecord(platform::makedate(2024, 1, 15)).bytes());

    // A second run the same day adds no day and rotates nothing.
    const auto before = update_testing::snapshot(run.polling.m->root.path());
    EXPECT_EQ(run.start(eastern(10, 30)), RunStart::Start);
    EXPECT_EQ(run.polling.m->db.sys_header.last_file_days, header.last_file_days);
    EXPECT_EQ(update_testing::snapshot(run.polling.m->root.path()), before);
}

namespace {

// The same answer to every request.
class OneAnswer final : public platform::Http {
public:
    // Answers every URL with the same body, so a batch gets all of the lines at once.
    explicit OneAnswer(std::string body)
        : body_(std::move(body))
    {
    }
    platform::HttpResult get(std::string_view, const platform::HttpOptions&) override
    {
        platform::HttpResult r;
        r.ok = true;
        r.status = 200;
        r.body = body_;
        return r;
    }

private:
    std::string body_;
};

} // namespace

// A batch tick must store exactly what a hand-made reference stores: the answer fetched once, then
// each master code parsed on its own and stored in the slots and in the day's price file. The
// answer mixes a repeated code, a missing line, another day's line, a code absent from the master,
// a quote outside the slots and records beyond the ends of both files.
TEST(IntradayPolling, ABatchTickStoresWhatEachQuoteStoredOnItsOwnStores)
{
    // C0006 and C0007 lie past today's intraday file's end (records 2 to 4 only); C0007 also past the price
    // file's end. C0003 is asked twice, C0004 has no line, C0002's line is of another day, NOSUCH is not in the
    // master; C0005's quote falls after 16:05, outside the slots.
    const std::vector<std::string> codes { code(3), code(1), code(7), "NOSUCH", code(6), code(2), code(4), code(3),
        code(5) };
    std::string body;
    const auto line = [&](const std::string& c, const std::string& values, const std::string& date,
                          const std::string& time) { body += csvline(c, values, date, time) + "\r\n"; };
    line(code(3), "20,21.5,19.25,21,12000", "1/15/2024", "10:12am");
    line(code(1), "30,31,29,30.5,5000", "1/15/2024", "10:13am");
    line(code(7), "40,41,39,39.5,7000", "1/15/2024", "9:58am");
    line(code(6), "50,52,48,51,9000", "1/15/2024", "10:14am");
    line(code(2), "60,61,59,60,1000", "1/12/2024", "10:12am");
    line(code(3), "20,22,19.25,21.75,15000", "1/15/2024", "10:14am");
    line(code(5), "70,71,69,70.25,3000", "1/15/2024", "4:12pm");
    const FixedClock clock = eastern(10, 15);
    const auto more = [](testing_support::DbBuilder& b) {
        b.stock(code(7), "STOCK 7").closes(1, { 10, 11, 12 }).since_file(2);
    };
    // Two equal folders, each with earlier quotes of C0001 and C0003 in today's file.
    const auto folder = [&] {
        auto p = std::make_unique<Polling>(6, codes, platform::makedate(2024, 1, 12), more);
        // Rewrites the day files with only 4 records, so C0006 and C0007 lie past today's file's
        // end.
        intradayfiles(p->intraday, 4, platform::makedate(2024, 1, 15));
        QuoteValue earlier;
        earlier.date = platform::makedate(2024, 1, 15);
        earlier.open = earlier.high = earlier.low = earlier.close = Currency(25);
        earlier.volume = Currency(4);
        for (const auto& [c, slot] : { std::pair { code(1), 9 }, std::pair { code(3), 8 } }) {
            earlier.slot = slot;
            const int index = store::findstockrecord(p->m->db, c);
            intradaystore(
                p->m->db.stock_table[static_cast<std::size_t>(index)].data_record, earlier, p->intraday, kDays);
        }
        return p;
    };
    const std::unique_ptr<Polling> reference = folder();
    const std::unique_ptr<Polling> ticked = folder();
    // The ticked folder's state before the tick, to list which files the tick changed.
    const auto before = update_testing::snapshot(ticked->m->root.path());

    // The reference: the answer written once, then each code of the master parsed from the file and stored with
    // each file opened for it alone.
    OneAnswer http(body);
    IntradayState& lists = reference->state.lists;
    // Positions 1 to get_count in one batch: a span of get_count − 1 from position 1 covers all
    // nine codes.
    lists.get_pos = 1;
    lists.batch_span = lists.get_count - 1;
    ASSERT_TRUE(quotesgetbatch(lists, http, reference->source, reference->m->data(), {}).ok);
    lists.search_line = 1;
    const store::Database& db = reference->m->db;
    for (int j = 1; j <= lists.get_count; ++j) {
        // The reference loop reads the list as get_codes[1] to get_codes[get_count].
        const int index = store::findstockrecord(db, lists.get_codes[static_cast<std::size_t>(j)]);
        // NOSUCH gives kNoValue and is skipped, with nothing parsed or stored.
        if (index == store::kNoValue)
            continue;
        const int record = db.stock_table[static_cast<std::size_t>(index)].data_record;
        // No value comes back for a code without a usable line of today, so nothing is stored for
        // it.
        if (const std::optional<QuoteValue> q = quotesparse2(lists, j, reference->m->data(), clock)) {
            intradaystore(record, *q, reference->intraday, kDays);
            intradaydaystore(record, *q, reference->m->data(), db.sys_header);
        }
    }

    ticked->state.batch_mode = -1;
    // Nine codes fit in one batch, so this single tick ends the pass and returns the wait
    // interval.
    const TickResult r = pollingtick(ticked->state, ticked->services(http, clock));
    EXPECT_EQ(r.outcome, TickOutcome::Polled);
    EXPECT_EQ(r.interval_ms, kWaitMilliseconds);
    const auto after = update_testing::snapshot(ticked->m->root.path());
    EXPECT_EQ(update_testing::differing(after, update_testing::snapshot(reference->m->root.path())),
        std::vector<std::string> {});
    EXPECT_EQ(ticked->state.lists.search_line, lists.search_line);
    EXPECT_EQ(ticked->state.lists.quote_ok, lists.quote_ok);
    // What both wrote: the slots, the price file and the work files, and today's file grown to C0007's record.
    EXPECT_EQ(ticked->slotclose(code(3), 9), 21);
    // C0007's 9:58 quote falls in slot 6 (9:55 to 9:59), and its 39.5 close reads as 39.
    EXPECT_EQ(ticked->slotclose(code(7), 6), 39);
    const std::string day_file = "intraday/" + store::intradayfilename(kDays, ".dat");
    // Storing C0007's quote grows today's file exactly to C0007's data record: data_record whole
    // records of kIntradayRecordLength.
    EXPECT_EQ(after.at(day_file).size(),
        static_cast<std::size_t>(
            ticked->m->db.stock_table[static_cast<std::size_t>(store::findstockrecord(ticked->m->db, code(7)))]
                .data_record)
            * store::kIntradayRecordLength);
    // The tick changes only the three daily text files in data, the last price file and today's
    // intraday file.
    const std::vector<std::string> changed = update_testing::differing(before, after);
    EXPECT_EQ(std::set<std::string>(changed.begin(), changed.end()),
        (std::set<std::string> { "data/dailydata.txt", "data/dailyupdate.txt", "data/dailyupdate2.txt",
            "data/" + store::pricefilename(ticked->m->db.sys_header.last_price_file), day_file }));
}

} // namespace intraday_polling_test

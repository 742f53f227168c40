// The internet download against a local server: the missing days from the index pages, the day files built from
// every stock's page and applied oldest first, and every way a host can fail the run.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "config/settings.h"
#include "platform/date.h"
#include "platform/files.h"
#include "support/download_settings.h"
#include "support/fixed_clock.h"
#include "support/local_http_server.h"
#include "support/untrusted_tls_server.h"
#include "update/history_page.h"
#include "update/internet_update.h"
#include "update/market.h"
#include "update/split_download.h"
#include "update/stored_days.h"

namespace internet_update_test {

using namespace update;
using namespace update_testing;
using platform::Currency;
using platform::makedate;
using testing_support::LocalHttpServer;
using PageAnswer = testing_support::Route;

namespace {

// Builds the history page path the run asks for, with the code URL-encoded in both the path and
// the query; for ^DJI it is /quote/%5EDJI/history?p=%5EDJI, as HistoryDownloadTest expects.
std::string pagepath(const std::string& code)
{
    const std::string encoded = platform::urlencode(code);
    return "/quote/" + encoded + "/history?p=" + encoded;
}

// The page rows and the index copies both carry dates in formatdate's text, so the tests compare
// them through this one helper.
std::string pagedatetext(double date) { return platform::formatdate(date); }

// A page row holds every field as the text the page shows, so a test can give thousands separators
// ("2,500") or marks such as "-" and "N/A".
PageRow row(double date, std::string open, std::string high, std::string low, std::string close, std::string volume)
{
    return { pagedatetext(date), std::move(open), std::move(high), std::move(low), std::move(close),
        std::move(volume) };
}

// A row with all four prices equal and a volume of 1000; day lines and index copies write that
// volume as 1, since volumes are kept in thousands.
PageRow flat(double date, const std::string& price = "100") { return row(date, price, price, price, price, "1000"); }

// Sorted, so that a comparison with an expected list does not depend on directory order.
std::vector<std::string> filesin(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The price and master files of the data folder: what an applied day changes.
std::map<std::string, std::string> storedfiles(const fs::path& data)
{
    // The .csv index copies are left out; the run may rewrite them even when no stored price
    // changes.
    std::map<std::string, std::string> files = snapshot(data);
    std::erase_if(files, [](const auto& f) { return f.first.ends_with(".csv"); });
    return files;
}

class InternetUpdateTest : public ::testing::Test {
protected:
    // A database of `days` weekdays from 2024/01/01 holding the three indexes and the given stocks.
    void make(int days, const std::vector<std::string>& stocks = { "AAA", "BBB" })
    {
        // The days come first, then the three indexes, then the test's stocks, all in the builder
        // before the Market is made from it.
        builder.days(days, makedate(2024, 1, 1));
        builder.stock("^DJI", "DOW");
        builder.stock("^GSPC", "S&P 500");
        builder.stock("^IXIC", "NASDAQ");
        for (const std::string& code : stocks)
            builder.stock(code, code + " CORP");
        market.emplace(builder);
        // last is the newest stored date, and d1, d2 and d3 are the three weekdays after it, the
        // candidate new days.
        last = builder.date(days);
        const std::vector<double> next = testing_support::weekdays(last + 1, 3);
        d1 = next[0];
        d2 = next[1];
        d3 = next[2];
        // 22:00 UTC on d2 is still d2 in New York, so d2 is today's US date and d3 lies in the
        // future.
        clock.set_utc(static_cast<int>(platform::dateparts(d2).year), platform::dateparts(d2).month,
            platform::dateparts(d2).day, 22);
        // The backup and settings paths point inside the market's own folder, and the settings
        // folder is created before the run.
        paths.systemsave_dir = *market / "backup";
        paths.meisai_file = *market / "settings" / "vemo.trn";
        fs::create_directories(paths.meisai_file.parent_path());
        // Pages come from the local server with a 5-second timeout; the tests of hostile answers
        // lower it.
        source.site = server.url("");
        source.options.timeout_seconds = 5;
        // Starts at 0; the tests check that the run sets it back to kFirstDownloadIndex.
        window.download_start_index = 0;
    }
    fs::path program() const { return market->options.program_dir; }
    fs::path yahoo() const { return program() / "yahoo"; }
    void serve(const std::string& code, const std::vector<PageRow>& rows)
    {
        // Serves a 200 page built from the given rows; the other overload serves any route, such
        // as an error status or a slow body.
        server.serve(pagepath(code), { 200, historypage(rows) });
    }
    void serve(const std::string& code, PageAnswer route) { server.serve(pagepath(code), std::move(route)); }
    // Index pages listing the given new days, then the last two stored days.
    void indexpages(const std::vector<double>& dji, const std::vector<double>& gspc, const std::vector<double>& ixic)
    {
        // Each index page lists the newest row first: the fresh days from newest to oldest at
        // 33000, then the newest stored day at 32000 and the day before it at 31000.
        auto page = [&](const std::vector<double>& fresh) {
            std::vector<PageRow> rows;
            for (auto it = fresh.rbegin(); it != fresh.rend(); ++it)
                rows.push_back(flat(*it, "33000"));
            rows.push_back(flat(last, "32000"));
            rows.push_back(flat(builder.date(builder.day_count() - 1), "31000"));
            return rows;
        };
        serve("^DJI", page(dji));
        serve("^GSPC", page(gspc));
        serve("^IXIC", page(ixic));
    }
    DownloadReport run(UpdateSteps steps = programsteps())
    {
        // Every Progress is recorded in shown; when on_progress is set it gives the answer,
        // otherwise the answer is true (stop) once the progress shows stop_at's code. The
        // context's last data date is the newest stored day.
        context.emplace(UpdateContext { market->db, market->options, paths, choices, window.run, prompter, clock,
            [this](const Progress& p) {
                shown.push_back(p);
                if (on_progress)
                    return on_progress(p);
                return stop_at && p.code == *stop_at;
            },
            last });
        // host replaces the real client when a test sets it, and the pause callback only records
        // the seconds asked for, so the tests can count the waits.
        DownloadJob job { *context, std::move(steps), host ? *host : http, source, window,
            [this](double s) { pauses.push_back(s); }, split_answer_file };
        // The run is timed, so that tests can bound how long a failing host holds it up.
        const auto start = std::chrono::steady_clock::now();
        DownloadReport r = internetupdate(job);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return r;
    }
    // Only the messages shown with the critical icon, such as those a failed append raises.
    std::vector<std::string> criticals() const
    {
        std::vector<std::string> texts;
        for (const auto& m : prompter.shown())
            if (m.style.icon == platform::Icon::Critical)
                texts.push_back(m.text);
        return texts;
    }
    // True once the local server has had at least one request for the code's history page.
    bool requested(const std::string& code) const
    {
        const auto all = server.requests();
        return std::find(all.begin(), all.end(), pagepath(code)) != all.end();
    }

    LocalHttpServer server;
    platform::CurlHttp http;
    testing_support::DbBuilder builder;
    std::optional<Market> market;
    double last = 0, d1 = 0, d2 = 0, d3 = 0;
    UpdatePaths paths;
    UpdateChoices choices { false, true, false, false };
    UpdateWindowState window;
    testing_support::ScriptedPrompter prompter;
    testing_support::FixedClock clock;
    QuoteSource source;
    std::optional<UpdateContext> context;
    std::vector<Progress> shown;
    std::vector<double> pauses;
    double seconds = 0;
    std::optional<std::string> stop_at; // the progress asks to stop when it shows this code
    std::function<bool(const Progress&)> on_progress; // when set, it answers the progress instead of stop_at
    platform::Http* host = nullptr; // when set, the run's client instead of `http`
    fs::path split_answer_file; // when set, the run offers split information
};

// Stock codes of three letters in code order, so that the master holds them in the order given.
std::vector<std::string> stockcodes(int count)
{
    std::vector<std::string> codes;
    // n = 0 gives AAQ, n = 25 gives AZQ and n = 26 gives BAQ: the first letter steps every 26
    // codes, the second cycles, and the trailing Q keeps every code three letters long.
    for (int n = 0; n < count; ++n)
        codes.push_back(std::string { static_cast<char>('A' + n / 26), static_cast<char>('A' + n % 26), 'Q' });
    return codes;
}

// The run's client against the local server, except that the pages whose address holds one of `codes` fail as a
// refused certificate; it counts the requests for each of them.
class CertificateRefusedFor final : public platform::Http {
public:
    CertificateRefusedFor(platform::Http& real, std::vector<std::string> codes)
        : real_(real)
        , codes_(std::move(codes))
    {
    }
    platform::HttpResult get(std::string_view url, const platform::HttpOptions& options) override
    {
        // Matches the raw code between "/quote/" and "/", so it suits codes that URL encoding
        // leaves unchanged, such as BBB; a match is answered as a certificate failure, without the
        // real client, and counted.
        for (const std::string& code : codes_)
            if (url.find("/quote/" + code + "/") != std::string_view::npos) {
                ++refused[code];
                platform::HttpResult r;
                r.error = "SSL certificate problem: self-signed certificate";
                r.failure = platform::HttpFailure::Certificate;
                return r;
            }
        // Every other URL goes to the wrapped client as it is.
        return real_.get(url, options);
    }
    std::map<std::string, int> refused;

private:
    platform::Http& real_;
    std::vector<std::string> codes_;
};

} // namespace

TEST_F(InternetUpdateTest, TwoMissingDaysAreBuiltFromEveryPageAndAppliedOldestFirst)
{
    make(60);
    // ^DJI and ^GSPC list only d1 while ^IXIC lists d1 and d2; the missing days are the union of
    // the three pages.
    indexpages({ d1 }, { d1 }, { d1, d2 });
    // AAA: a duplicate date (the later row stands), a volume of 2,500 and a high below the open.
    serve("AAA",
        { row(d2, "10", "11", "9", "10", "1000"), row(d2, "12", "13", "11", "12", "3,000"),
            row(d1, "10", "9.5", "9.8", "9.6", "2,500") });
    serve("BBB", { row(d1, "20", "21", "19", "20", "4000") }); // no row for d2: a no-trade line
    serve("NEWCO", { row(d2, "5", "6", "4", "5.5", "100"), row(d1, "5", "5", "5", "5", "100") });
    fs::create_directories(yahoo());
    platform::write_text_lines(
        yahoo() / "新規上場銘柄.txt", { "銘柄コード,銘柄名", "NEWCO,New  Company Incorporated,extra", "9ZZ,Digit" });

    const int chart_stock = market->db.cur_slot.index;

    const DownloadReport r = run();

    EXPECT_EQ(r.end, DownloadEnd::Applied);
    EXPECT_EQ(r.missing_days, (std::vector<double> { d1, d2 })) << "^IXIC's extra day counts, in date order";
    EXPECT_EQ(market->db.cur_slot.index, chart_stock) << "the missing days are found without selecting ^DJI";
    ASSERT_EQ(r.days.size(), 2u);
    for (const FileReport& f : r.days) {
        EXPECT_EQ(f.outcome, Outcome::Applied) << f.error;
        EXPECT_EQ(f.route, update::Route::Append);
    }
    EXPECT_EQ(r.days[0].date, d1);
    EXPECT_EQ(r.days[1].date, d2);
    EXPECT_EQ(context->last_data_date, d2);
    EXPECT_TRUE(r.not_fetched.empty());
    EXPECT_TRUE(prompter.shown().empty()) << "no message, and no split question";

    const fs::path prices = market->data() / "vemo001.dat";
    const int aaa = builder.record_of("AAA");
    // Slot 61 is d1, the first day after the 60 stored. The row's high 9.5 and low 9.8 come back
    // as 10 and 9.5, the highest and lowest of its four prices, and 2,500 shares are stored as
    // 2.5.
    EXPECT_EQ(values(storedbar(prices, aaa, 61)),
        (std::vector<Currency> { Currency(10), Currency(10), Currency::from_double(9.5), Currency::from_double(9.6),
            Currency::from_double(2.5) }));
    // Slot 62 is d2, taken from the second of AAA's two d2 rows.
    EXPECT_EQ(values(storedbar(prices, aaa, 62)),
        (std::vector<Currency> { Currency(12), Currency(13), Currency(11), Currency(12), Currency(3) }));
    // BBB has no d2 row, so its d2 bar has a zero volume.
    EXPECT_EQ(storedbar(prices, builder.record_of("BBB"), 62).volume, Currency(0));

    // Only the newest day's file is left in the yahoo folder beside the listing file. Its lines
    // are the date, then the master stocks with 1 in the second field, then the new listing with
    // 3. The indexes that did not list d2 get zeros, and NEWCO's name is cut to sixteen characters
    // with its double space kept.
    const std::string save = "SAVEK" + platform::formatdate8(d2) + ".txt";
    EXPECT_EQ(filesin(yahoo()), (std::vector<std::string> { save, "新規上場銘柄.txt" }));
    EXPECT_EQ(platform::read_text_lines(yahoo() / save),
        (std::vector<std::string> { platform::formatdate8(d2), "AAA,1,\"AAA CORP\",12,13,11,12,3",
            "BBB,1,\"BBB CORP\",0,0,0,0,0", "^DJI,1,\"DOW\",0,0,0,0,0", "^GSPC,1,\"S&P 500\",0,0,0,0,0",
            "^IXIC,1,\"NASDAQ\",33000,33000,33000,33000,1", "NEWCO,3,\"New  Company Inc\",5,6,4,5.5,0.1" }));
    EXPECT_EQ(window.download_start_index, kFirstDownloadIndex);

    // The index copies hold the pages' rows from the stored day 50 days before the newest.
    const auto copy = platform::read_text_lines(market->data() / "^DJI.csv");
    ASSERT_TRUE(copy);
    // The copy opens with the code and a name that is not the master's DOW, and ends with d1, the
    // page's newest ^DJI row, so the rows are written oldest first.
    EXPECT_EQ(copy->front(), "^DJI,\"DOW_JONES_INDUST\"");
    EXPECT_EQ(copy->back(), pagedatetext(d1) + ",33000,33000,33000,33000,1");
    // The three index pages are fetched first, in the order ^DJI, ^GSPC, ^IXIC, before any stock
    // page.
    const auto requests = server.requests();
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(requests.begin(), requests.begin() + 3),
        (std::vector<std::string> { pagepath("^DJI"), pagepath("^GSPC"), pagepath("^IXIC") }));
    EXPECT_FALSE(requested("9ZZ")) << "a listing line whose code holds a digit is passed over";
}

TEST_F(InternetUpdateTest, DayLinesKeepTheStoredNameAndWriteLargeVolumesInPlainDigits)
{
    // IBM and QQ are added before make, so they come before the indexes in the builder; the day
    // file still lists them in code order, where the ^ codes follow the letters.
    builder.stock("IBM", "INTL BUSINESS MA");
    builder.stock("QQ", "SAY \"HI\", INC");
    make(60, { "BIG" });
    indexpages({ d1 }, { d1 }, { d1 });
    // Volumes with separators are cut to thousands: 3,000,000 becomes 3000 and 1,000,000,000
    // becomes 1000000, in plain digits.
    serve("IBM", { row(d1, "140", "142", "139", "141", "3,000,000") });
    serve("BIG", { row(d1, "10", "10", "10", "10", "1,000,000,000") });
    serve("QQ", { row(d1, "1", "1", "1", "1", "2,000") });
    // The master's bytes before the run, so the test can show that its size does not change.
    const std::string master = testing_support::read_bytes(market->data() / "vemo.sys");

    const DownloadReport r = run();

    ASSERT_EQ(r.end, DownloadEnd::Applied);
    ASSERT_EQ(r.days.size(), 1u);
    EXPECT_EQ(r.days[0].outcome, Outcome::Applied) << r.days[0].error;
    const std::string save = "SAVEK" + platform::formatdate8(d1) + ".txt";
    // In master order, which is code order.
    const std::string expected = platform::formatdate8(d1) + "\r\n" + "BIG,1,\"BIG CORP\",10,10,10,10,1000000\r\n"
        + "IBM,1,\"INTL BUSINESS MA\",140,142,139,141,3000\r\n" + "QQ,1,\"SAY HI INC\",1,1,1,1,2\r\n"
        + "^DJI,1,\"DOW\",33000,33000,33000,33000,1\r\n" + "^GSPC,1,\"S&P 500\",33000,33000,33000,33000,1\r\n"
        + "^IXIC,1,\"NASDAQ\",33000,33000,33000,33000,1\r\n";
    EXPECT_EQ(testing_support::read_bytes(yahoo() / save), expected);
    const fs::path prices = market->data() / "vemo001.dat";
    EXPECT_EQ(storedbar(prices, builder.record_of("IBM"), 61).volume, Currency(3000));
    EXPECT_EQ(storedbar(prices, builder.record_of("BIG"), 61).volume, Currency(1000000));
    // Only the name that had a comma and quotes taken out changes; the others are neither renamed nor logged.
    const std::string sys = testing_support::read_bytes(market->data() / "vemo.sys");
    // Name fields are padded with blanks to sixteen characters, so "BIG CORP" is followed by eight
    // blanks.
    EXPECT_EQ(sys.size(), master.size());
    EXPECT_NE(sys.find("INTL BUSINESS MA"), std::string::npos);
    EXPECT_NE(sys.find("BIG CORP        "), std::string::npos);
    // QQ's new name is logged in C followed by today's local date, with one line for QQ alone.
    const auto log = platform::read_text_lines(
        market->data() / ("C" + platform::formatdate8(platform::dateonly(clock.now_local())) + ".txt"));
    ASSERT_TRUE(log);
    ASSERT_EQ(log->size(), 1u);
    EXPECT_TRUE(log->front().starts_with("QQ,")) << log->front();
    EXPECT_TRUE(prompter.shown().empty());
}

TEST_F(InternetUpdateTest, TheIndexPagesAreReadFromTheStoredDayFiftyDaysBeforeTheNewest)
{
    // With 60 stored days the copy starts at day 10, fifty days before day 60; with only 30 stored
    // days it starts at day 1.
    struct Case {
        int days;
        int first_kept; // the oldest stored day whose row the index copy keeps
    } cases[] = { { 60, 10 }, { 30, 1 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.days);
        builder = testing_support::DbBuilder {};
        window = UpdateWindowState {};
        make(c.days);
        std::vector<PageRow> rows { flat(d1) };
        for (int day = c.days; day >= 1; --day)
            rows.push_back(flat(builder.date(day)));
        // A row three days before day 1, on the Friday before it, must be left out of the copy.
        rows.push_back(flat(builder.date(1) - 3));
        for (const char* code : { "^DJI", "^GSPC", "^IXIC", "AAA", "BBB" })
            serve(code, rows);
        const DownloadReport r = run();
        EXPECT_EQ(r.end, DownloadEnd::Applied);
        EXPECT_EQ(r.missing_days, std::vector<double> { d1 });
        const auto copy = platform::read_text_lines(market->data() / "^GSPC.csv");
        ASSERT_TRUE(copy);
        // Two heading lines, the kept stored days and d1: 2 + 51 + 1 = 54 lines for 60 days, and 2
        // + 30 + 1 = 33 for 30 days.
        ASSERT_EQ(copy->size(), static_cast<std::size_t>(2 + c.days - c.first_kept + 1 + 1));
        // The first data row is the oldest kept day, with its volume of 1000 written as 1.
        EXPECT_EQ((*copy)[2], pagedatetext(builder.date(c.first_kept)) + ",100,100,100,100,1");
    }
}

TEST_F(InternetUpdateTest, AnIndexDateAfterTodaysUsDateIsNotAMissingDay)
{
    make(60);
    // ^DJI also lists d3, but d3 is after the US date that make set, so it is not counted.
    indexpages({ d1, d2, d3 }, { d1 }, { d1 });
    for (const char* code : { "AAA", "BBB" })
        serve(code, { flat(d3), flat(d2), flat(d1) });
    const DownloadReport r = run();
    EXPECT_EQ(r.end, DownloadEnd::Applied);
    EXPECT_EQ(r.missing_days, (std::vector<double> { d1, d2 })) << "today in New York is " << pagedatetext(d2);
}

// An index page whose new days stand only in rows without a readable price fails as an index: read as listing no new
// day, it would end the run as up to date.
TEST_F(InternetUpdateTest, NothingMissingSaysUpToDateUnlessAnIndexFailed)
{
    const std::string index_host = server.url("").substr(7);
    const std::string unchecked
        = "指数の株価履歴を取得できなかったため、補充する株価があるかどうかを確認できませんでした。\r\n取得元："
        + index_host + "\r\n取得できなかった指数：";
    const std::string unreadable = "株価履歴の新しい日付の行に、読み取れる株価がありませんでした";
    // With nothing missing, the mode decides the message: the interactive mode shows kUpToDateText
    // and the download window's mode shows nothing. A failed or unreadable index makes a warning
    // that names it, and only when all three fail does the run end as IndexesFailed, with ^IXIC as
    // the last failure.
    struct Case {
        const char* what;
        int mode;
        bool index_fails;
        std::vector<std::string> unreadable; // the indexes whose new day's row holds no readable price
        std::vector<std::string> texts;
        DownloadEnd end = DownloadEnd::UpToDate;
    } cases[] = {
        { "interactive", kInteractiveMode, false, {}, { std::string(kUpToDateText) } },
        { "started by the download window", kInternetMode, false, {}, {} },
        { "an index failed", kInternetMode, true, {}, { unchecked + "\r\n^GSPC" } },
        { "an index's new row without a readable price", kInteractiveMode, false, { "^GSPC" },
            { unchecked + "\r\n^GSPC" } },
        { "two indexes' new rows without a readable price", kInternetMode, false, { "^DJI", "^IXIC" },
            { unchecked + "\r\n^DJI\r\n^IXIC" } },
        { "every index's new rows without a readable price", kInteractiveMode, false, { "^DJI", "^GSPC", "^IXIC" },
            { "指数の株価履歴を取得できなかったため、株価補充を中止しました。\r\n取得元：" + index_host
                + "\r\n最後の失敗：^IXIC：" + unreadable + "\r\n株価は更新していません。" },
            DownloadEnd::IndexesFailed },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        builder = testing_support::DbBuilder {};
        window = UpdateWindowState {};
        prompter.clear();
        make(60);
        window.update_mode = c.mode;
        // A start index of 4 shows that the run sets it back even when nothing is fetched.
        window.download_start_index = 4;
        indexpages({}, {}, {});
        if (c.index_fails)
            serve("^GSPC", PageAnswer { 500, "down" });
        // The page's d2 row holds only dashes, and each d1 row has one unreadable field (N/A as
        // the open, or - as the volume); the newest stored day follows as the last row.
        for (const std::string& code : c.unreadable)
            serve(code,
                { row(d2, "-", "-", "-", "-", "-"), row(d1, "N/A", "33000", "33000", "33000", "1000"),
                    row(d1, "33,000", "33000", "33000", "33000", "-"), flat(last, "32000") });
        // Index copies written before the run; the snapshot below shows that they come through
        // unchanged.
        for (const char* code : { "^DJI", "^GSPC", "^IXIC" })
            platform::write_text_lines(market->data() / (std::string(code) + ".csv"),
                { std::string(code) + ",\"INDEX\"", std::string(kHistoryHeading), pagedatetext(last) + ",1,1,1,1,1" });
        const testing_support::FolderFiles before = snapshot(market->data());
        const DownloadReport r = run();
        EXPECT_EQ(r.end, c.end);
        // download_failed follows the end, so a warning about an index when nothing is missing
        // leaves it false.
        EXPECT_EQ(window.download_failed, c.end != DownloadEnd::UpToDate)
            << "nothing missing is no failure, the warning of an index aside";
        EXPECT_EQ(prompter.texts(), c.texts);
        EXPECT_EQ(r.failed_indexes, c.index_fails ? std::vector<std::string> { "^GSPC" } : c.unreadable);
        EXPECT_TRUE(r.missing_days.empty());
        // No stock page is requested when no day is missing.
        EXPECT_FALSE(requested("AAA"));
        EXPECT_EQ(testing_support::names(differing(before, snapshot(market->data()))), "") << "the index copies too";
        for (const std::string& code : c.unreadable)
            EXPECT_FALSE(fs::exists(yahoo() / (code + ".csv"))) << code << ": no history as if fetched";
        EXPECT_EQ(window.download_start_index, kFirstDownloadIndex) << "set back after every run";
    }
}

TEST_F(InternetUpdateTest, AStockThatFailsIsNamedOnceAndHasNoLine)
{
    // B-B holds a hyphen, so the run never asks for its page, yet it still lists it as not
    // fetched.
    make(60, { "AAA", "B-B", "BBB" });
    indexpages({ d1 }, { d1 }, { d1 });
    serve("AAA", PageAnswer { 500, "server error" });
    serve("BBB", { flat(d1, "20") });
    const DownloadReport r = run();
    EXPECT_EQ(r.end, DownloadEnd::Applied);
    ASSERT_EQ(r.not_fetched.size(), 2u);
    // AAA's server error is reported with its HTTP status after kFetchesPerAttempt requests, and
    // the single message names AAA.
    EXPECT_EQ(r.not_fetched[0], "AAA：正しい応答がありませんでした（HTTP 500）");
    EXPECT_TRUE(r.not_fetched[1].starts_with("B-B：")) << "a code that is no ticker is never put in an address";
    const std::vector<std::string> texts = prompter.texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("AAA"), std::string::npos);
    const auto all = server.requests();
    EXPECT_EQ(std::count(all.begin(), all.end(), pagepath("AAA")), kFetchesPerAttempt);
    const auto day = platform::read_text_lines(yahoo() / ("SAVEK" + platform::formatdate8(d1) + ".txt"));
    ASSERT_TRUE(day);
    for (const std::string& line : *day)
        EXPECT_FALSE(line.starts_with("AAA,") || line.starts_with("B-B,")) << line;
    EXPECT_EQ(day->size(), 5u) << "the date, BBB and the three indexes";
}

TEST_F(InternetUpdateTest, EachHostileIndexAnswerEndsInOneMessageWithinSeconds)
{
    // The oversized body is 5000 bytes against a cap of 1000; the slow answer's delay of 3000
    // outlasts the 1-second timeout; the drip sends 10 bytes every 100 ms, so 900 bytes would take
    // 9 seconds, past the 8-second bound. Binary junk has no row marker, so each of the three
    // indexes is fetched three times with two pauses between, six pauses in all.
    struct Case {
        const char* what;
        PageAnswer route;
        bool refused = false;
        std::size_t pauses = 0;
    } cases[] = {
        { "a body over the cap", PageAnswer { 200, std::string(5000, 'x') + "Ta(start)" } },
        { "slower than the time-out", PageAnswer { 200, historypage({}), 3000 } },
        { "a body sent slowly", PageAnswer { 200, std::string(900, 'y'), 0, std::string::npos, 10, 100 } },
        { "binary junk", PageAnswer { 200, std::string("\x00\xff\x1b<\x80>\r\n\x01", 9) }, false, 6 },
        { "a refused connection", PageAnswer {}, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        builder = testing_support::DbBuilder {};
        prompter.clear();
        pauses.clear();
        make(60);
        source.options.timeout_seconds = 1;
        source.options.max_bytes = 1000;
        // A server of its own, so that no slow answer of one case holds up the next.
        auto hostile = std::make_unique<LocalHttpServer>();
        for (const char* code : { "^DJI", "^GSPC", "^IXIC" })
            hostile->serve(pagepath(code), c.route);
        source.site = hostile->url("");
        // Destroying the server before the run leaves its port refusing connections, and refusals
        // are retried without pauses.
        if (c.refused)
            hostile.reset();
        // A ^DJI copy from an earlier run, which must outlast the failed run.
        platform::write_text_lines(
            market->data() / "^DJI.csv", { "^DJI,\"DOW_JONES_INDUST\"", "2023/12/29,1,1,1,1,1" });
        const std::map<std::string, std::string> before = snapshot(market->data());
        const DownloadReport r = run();
        EXPECT_EQ(r.end, DownloadEnd::IndexesFailed);
        EXPECT_TRUE(window.download_failed);
        EXPECT_EQ(r.failed_indexes.size(), 3u);
        EXPECT_LT(seconds, 8.0);
        const std::vector<std::string> texts = prompter.texts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_TRUE(texts[0].starts_with("指数の株価履歴を取得できなかったため、株価補充を中止しました。")) << texts[0];
        EXPECT_NE(texts[0].find("最後の失敗：^IXIC："), std::string::npos) << texts[0];
        // Only a live server can show that no stock page was asked for.
        if (hostile) {
            const auto all = hostile->requests();
            EXPECT_EQ(std::count(all.begin(), all.end(), pagepath("AAA")), 0);
        }
        EXPECT_TRUE(differing(before, snapshot(market->data())).empty()) << "the index copy of the last run stays";
        // Each pause is kRetryWaitSeconds long; only the junk case pauses.
        EXPECT_EQ(pauses, std::vector<double>(c.pauses, kRetryWaitSeconds));
        EXPECT_TRUE(filesin(yahoo()).empty());
    }
}

TEST_F(InternetUpdateTest, TenFailingStocksInARowStopTheRunWithNothingApplied)
{
    // Twelve stocks, AAA to LLL: AAA answers, and BBB to KKK are the ten failures in a row that
    // stop the run before LLL.
    std::vector<std::string> codes;
    for (char ch = 'A'; ch <= 'L'; ++ch)
        codes.push_back(std::string(3, ch));
    make(60, codes);
    indexpages({ d1 }, { d1 }, { d1 });
    serve("AAA", { flat(d1) });
    for (std::size_t i = 1; i < codes.size(); ++i)
        serve(codes[i], PageAnswer { 503, "busy" });
    // The stored files without the .csv copies, to show that nothing was applied.
    const std::map<std::string, std::string> before = storedfiles(market->data());
    const DownloadReport r = run();
    EXPECT_EQ(r.end, DownloadEnd::HostDown);
    EXPECT_TRUE(r.days.empty());
    EXPECT_TRUE(differing(before, storedfiles(market->data())).empty());
    const std::vector<std::string> texts = prompter.texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0],
        "株価の取得元（" + server.url("").substr(7)
            + "）から10銘柄続けて株価を取得できなかったため、株価補充を中止しました。\r\n最後の失敗：KKK："
              "正しい応答がありませんでした（HTTP 503）\r\n株価は更新していません。");
    EXPECT_FALSE(requested("LLL")) << "the run stopped at the tenth failure";
    EXPECT_TRUE(requested("KKK"));
    EXPECT_EQ(filesin(yahoo()), (std::vector<std::string> { "^DJI.csv", "^GSPC.csv", "^IXIC.csv" }))
        << "no day file is left; the index histories stay, as the loop did not reach them";
    EXPECT_EQ(window.download_start_index, kFirstDownloadIndex);
}

TEST_F(InternetUpdateTest, AFailedAppendStopsTheRunBeforeTheNextDay)
{
    make(60);
    // ^DJI lists d1 and d2, so two days are missing; the append step throws for the first day, d1,
    // and d2 is never tried.
    indexpages({ d1, d2 }, { d1 }, { d1 });
    for (const char* code : { "AAA", "BBB" })
        serve(code, { flat(d2), flat(d1) });
    UpdateSteps steps = programsteps();
    steps.randomupdate = [](UpdateRun&) { throw std::runtime_error("disk full"); };
    const DownloadReport r = run(steps);
    EXPECT_EQ(r.end, DownloadEnd::AppendFailed);
    ASSERT_EQ(r.days.size(), 1u) << "the second day was not applied";
    EXPECT_EQ(r.days[0].outcome, Outcome::Failed);
    const std::vector<std::string> texts = criticals();
    ASSERT_EQ(texts.size(), 2u) << "the driver's message, then the run's";
    // The run's message names d2, the day after the one that failed.
    EXPECT_EQ(texts[1],
        "株価を追加できなかったため、" + pagedatetext(d2)
            + "以降の株価は更新していません。\r\n原因を取り除いてから、もう一度株価補充を実行してください。");
    EXPECT_EQ(filesin(yahoo()), std::vector<std::string> {}) << "no day file is left";
}

TEST_F(InternetUpdateTest, AStopDuringTheFetchAppliesNothingAndLeavesNoDayFile)
{
    make(60);
    indexpages({ d1 }, { d1 }, { d1 });
    serve("AAA", { flat(d1) });
    serve("BBB", { flat(d1) });
    // The progress asks to stop when it reaches BBB, after AAA's page and before any day is built.
    stop_at = "BBB";
    const std::map<std::string, std::string> before = storedfiles(market->data());
    const DownloadReport r = run();
    EXPECT_EQ(r.end, DownloadEnd::Stopped);
    EXPECT_TRUE(r.days.empty());
    EXPECT_EQ(prompter.texts(), std::vector<std::string> { "株価補充を中止しました。株価は更新していません。" });
    EXPECT_TRUE(differing(before, storedfiles(market->data())).empty());
    // DayFiles::path gives the place of d1's day file, which must not exist after a stop.
    EXPECT_FALSE(fs::exists(DayFiles::path(program(), d1)));
    EXPECT_FALSE(window.run.running) << "a later run may start";
    EXPECT_EQ(window.download_start_index, kFirstDownloadIndex);
}

TEST_F(InternetUpdateTest, AStartPositionBeyondTheMasterStillAppliesTheNewListingsDay)
{
    make(60);
    // 99 lies past every stock in the master, so no master stock is asked for; the new listing is
    // still fetched and its day applied, and the day file holds only the date and NEWCO, without
    // even the indexes.
    window.download_start_index = 99;
    indexpages({ d1 }, { d1 }, { d1 });
    serve("NEWCO", { row(d1, "5", "6", "4", "5.5", "100") });
    fs::create_directories(yahoo());
    platform::write_text_lines(yahoo() / "新規上場銘柄.txt", { "NEWCO,NEW CO" });
    const DownloadReport r = run();
    EXPECT_EQ(r.end, DownloadEnd::Applied);
    EXPECT_FALSE(requested("AAA"));
    EXPECT_EQ(platform::read_text_lines(yahoo() / ("SAVEK" + platform::formatdate8(d1) + ".txt")),
        (std::vector<std::string> { platform::formatdate8(d1), "NEWCO,3,\"NEWCO\",5,6,4,5.5,0.1" }));
    EXPECT_EQ(window.download_start_index, kFirstDownloadIndex);
}

TEST(MissingDaysTest, TheMissingDaysGrowBeyondTwoHundred)
{
    testing_support::TempDir dir;
    const double newest = makedate(2023, 1, 2);
    std::vector<std::string> lines { "^DJI,\"DOW_JONES_INDUST\"", std::string(kHistoryHeading) };
    // ^DJI lists every calendar day from newest-3 to newest+250; ^IXIC lists newest+300 (with a
    // zero volume) and newest+100, out of order.
    for (int k = -3; k <= 250; ++k)
        lines.push_back(platform::formatdate(newest + k) + ",1,1,1,1,1");
    platform::write_text_lines(dir / "^DJI.csv", lines);
    platform::write_text_lines(dir / "^IXIC.csv",
        { "^IXIC,\"NASDAQ_COMPOSITE\"", std::string(kHistoryHeading), platform::formatdate(newest + 300) + ",1,1,1,1,0",
            platform::formatdate(newest + 100) + ",1,1,1,1,1" });
    // Only days after newest count: 250 from ^DJI plus newest+300 from ^IXIC gives 251, while
    // newest+100 is a duplicate and counts once; the result is sorted.
    const std::vector<double> days = missingdayscount(dir.path(), newest, newest + 400);
    ASSERT_EQ(days.size(), 251u) << "every ^DJI date after the newest, and ^IXIC's one more";
    EXPECT_EQ(days.front(), newest + 1);
    EXPECT_EQ(days[249], newest + 250);
    EXPECT_EQ(days.back(), newest + 300);
    EXPECT_TRUE(std::is_sorted(days.begin(), days.end()));
    EXPECT_TRUE(missingdayscount(dir / "none", newest, newest + 400).empty()) << "no index copy, no day";
}

TEST(QuoteSourceTest, TheQuoteSiteComesFromTheSettingsFile)
{
    testing_support::TempDir dir;
    // A trailing slash is dropped; a file: address, an empty value and a missing file all fall
    // back to kDefaultQuoteSite. The timeout and the size cap come from constants in every case.
    struct Case {
        const char* quote_site; // nullptr: no file
        std::string site;
    } cases[] = {
        { nullptr, std::string(config::kDefaultQuoteSite) },
        { "http://127.0.0.1:8080/", "http://127.0.0.1:8080" },
        { "https://quotes.example", "https://quotes.example" },
        { "file:///etc", std::string(config::kDefaultQuoteSite) },
        { "", std::string(config::kDefaultQuoteSite) },
    };
    for (const Case& c : cases) {
        const fs::path ini = dir / "vemo.ini";
        fs::remove(ini);
        if (c.quote_site)
            testing_support::adddownloadsettings(ini, { { "quote_site", c.quote_site } });
        const QuoteSource source = quotesource(ini);
        EXPECT_EQ(source.site, c.site) << (c.quote_site ? c.quote_site : "no file");
        EXPECT_EQ(source.options.timeout_seconds, kPageTimeoutSeconds);
        EXPECT_EQ(source.options.max_bytes, kPageCapBytes);
    }
}

namespace {

// Answers every request alike and counts them.
class SameAnswerHttp final : public platform::Http {
public:
    explicit SameAnswerHttp(platform::HttpResult answer)
        : answer_(std::move(answer))
    {
    }
    platform::HttpResult get(std::string_view url, const platform::HttpOptions&) override
    {
        // Each URL is recorded, so tests can count the fetches and check the first address.
        urls.emplace_back(url);
        return answer_;
    }
    std::vector<std::string> urls;

private:
    platform::HttpResult answer_;
};

// A failed result of the given kind, with an HTTP status for bad answers.
platform::HttpResult failure(platform::HttpFailure kind, long status = 0)
{
    platform::HttpResult r;
    r.failure = kind;
    r.status = status;
    r.error = "failed";
    return r;
}

// A successful 200 answer carrying the given body.
platform::HttpResult page(std::string body)
{
    platform::HttpResult r;
    r.ok = true;
    r.status = 200;
    r.body = std::move(body);
    return r;
}

} // namespace

TEST(HistoryDownloadTest, ATimeOutOrAnOversizedAnswerIsNotAskedForAgain)
{
    // A timeout, an oversized answer or a refused certificate is fetched once. A refused
    // connection or a server error is tried three times without pauses, and a page without the row
    // marker three times with a pause between tries, two pauses in all. A page of rows succeeds at
    // once, even when every row is older than the date given.
    struct Case {
        const char* what;
        platform::HttpResult answer;
        std::size_t fetches;
        std::size_t pauses;
        bool ok;
        std::string reason;
    } cases[] = {
        { "time-out", failure(platform::HttpFailure::TimedOut), 1, 0, false, "時間内に応答がありませんでした" },
        { "too large", failure(platform::HttpFailure::TooLarge), 1, 0, false, "応答が上限の大きさを超えました" },
        { "certificate", failure(platform::HttpFailure::Certificate), 1, 0, false, "証明書を確認できませんでした" },
        { "refused", failure(platform::HttpFailure::Refused), 3, 0, false, "接続できませんでした" },
        { "server error", failure(platform::HttpFailure::BadAnswer, 502), 3, 0, false,
            "正しい応答がありませんでした（HTTP 502）" },
        { "no row marker", page("<html>maintenance</html>"), 3, 2, false, "株価履歴のページではありませんでした" },
        { "a page of rows", page(historypage({ { "Jan 08, 2024", "1", "1", "1", "1", "1000" } })), 1, 0, true, "" },
        { "a page whose rows are all older", page(historypage({ { "Jan 08, 2020", "1", "1", "1", "1", "1" } })), 1, 0,
            true, "" },
    };
    for (const Case& c : cases) {
        SameAnswerHttp http(c.answer);
        std::vector<double> pauses;
        int yields = 0;
        // The fetch gets 2024/01/02 as its date; the pause and yield callbacks only count calls.
        const HistoryFetch f = historydownload(
            http, QuoteSource { "http://h" }, "^DJI", makedate(2024, 1, 2), [&](double s) { pauses.push_back(s); },
            [&] { ++yields; });
        EXPECT_EQ(http.urls.size(), c.fetches) << c.what;
        EXPECT_EQ(pauses.size(), c.pauses) << c.what;
        EXPECT_GE(yields, static_cast<int>(c.fetches)) << c.what << ": a yield before every fetch";
        EXPECT_EQ(f.ok, c.ok) << c.what;
        EXPECT_EQ(f.reason, c.reason) << c.what;
        EXPECT_EQ(http.urls.front(), "http://h/quote/%5EDJI/history?p=%5EDJI") << c.what;
    }
}

TEST_F(InternetUpdateTest, AStopDuringASlowPageEndsTheRunAtOnceWhileTheWindowKeepsAnswering)
{
    struct Case {
        const char* what;
        std::string slow; // the page that drips
    } cases[] = { { "an index page", "^GSPC" }, { "a stock page", "BBB" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        builder = testing_support::DbBuilder {};
        window = UpdateWindowState {};
        prompter.clear();
        shown.clear();
        make(60);
        indexpages({ d1 }, { d1 }, { d1 });
        serve("AAA", { flat(d1) });
        serve("BBB", { flat(d1) });
        // One byte every 100 ms: the page would take minutes, and the low-speed limit half a minute.
        serve(c.slow, PageAnswer { 200, std::string(3000, 'd'), 0, std::string::npos, 1, 100 });
        platform::write_text_lines(
            market->data() / "^DJI.csv", { "^DJI,\"DOW_JONES_INDUST\"", "2023/12/29,1,1,1,1,1" });
        const std::map<std::string, std::string> before = snapshot(market->data());
        // The user presses 中止 while the window handles its events during the slow page: the stop is first seen
        // by the progress that follows.
        std::vector<std::chrono::steady_clock::time_point> slow_shown;
        std::optional<std::chrono::steady_clock::time_point> pressed;
        // The twelfth showing of the slow code is taken as the moment of the press, and every
        // callback from then on answers stop.
        on_progress = [&](const Progress& p) {
            if (p.code == c.slow) {
                slow_shown.push_back(std::chrono::steady_clock::now());
                if (slow_shown.size() == 12)
                    pressed = slow_shown.back();
            }
            return pressed.has_value();
        };
        const DownloadReport r = run();
        const auto ended = std::chrono::steady_clock::now();

        EXPECT_EQ(r.end, DownloadEnd::Stopped);
        EXPECT_EQ(prompter.texts(), std::vector<std::string> { "株価補充を中止しました。株価は更新していません。" });
        EXPECT_TRUE(r.not_fetched.empty()) << "a stop is no failed stock";
        EXPECT_TRUE(r.failed_indexes.empty()) << "a stop is no failed index";
        EXPECT_TRUE(r.days.empty());
        ASSERT_TRUE(pressed) << "the slow page was shown " << slow_shown.size() << " times";
        // The run must end within one second of the press, though the page would take minutes.
        EXPECT_LT(std::chrono::duration<double>(ended - *pressed).count(), 1.0) << "the run went on after 中止";
        // From the fourth showing on, showings are less than 0.45 s apart, so progress keeps
        // coming while the page drips; the first gaps are not checked.
        for (std::size_t i = 3; i < slow_shown.size(); ++i)
            EXPECT_LT(std::chrono::duration<double>(slow_shown[i] - slow_shown[i - 1]).count(), 0.45)
                << "the window went unserved during the page, at its yield " << i;
        EXPECT_TRUE(differing(before, snapshot(market->data())).empty()) << "prices and index copies as they were";
        EXPECT_FALSE(fs::exists(DayFiles::path(program(), d1)));
        EXPECT_FALSE(window.run.running);
        const auto all = server.requests();
        EXPECT_EQ(std::count(all.begin(), all.end(), pagepath(c.slow)), 1) << "the stopped page was not asked again";
    }
}

TEST(RunFailureLimitTest, ARunStopsAtTwentyFailuresThatAreAFifthOfTheStocksTried)
{
    // A run stops once failures reach 20 and are at least a fifth of the stocks tried: 20 of 100
    // stops, 20 of 101 does not, 40 of 200 stops and 40 of 201 does not.
    struct Case {
        int failed;
        int tried;
        bool stop;
    } cases[] = {
        { 0, 0, false },
        { 19, 19, false }, // every one failed, but fewer than the floor (ten in a row stops such a run first)
        { 20, 20, true }, { 20, 100, true }, // exactly one in five
        { 20, 101, false }, { 40, 200, true }, { 40, 201, false },
        { 100, 3000, false }, // a large master with a few delisted codes
    };
    for (const Case& c : cases)
        EXPECT_EQ(toomanyfailures(c.failed, c.tried), c.stop) << c.failed << " of " << c.tried;
}

TEST_F(InternetUpdateTest, AHostThatFailsTooManyStocksInAllStopsTheRunWithNothingApplied)
{
    // With one stock in ten answering, failures come in runs of nine and never ten in a row; the
    // 20th failure is stock 22 (nine, nine, then 21 and 22), and 20 of 22 is over a fifth. Failing
    // one in five reaches 20 of 100 at stock 100. Failing one in six gives 20 of 120 and 21 of
    // 126, both under a fifth, and 21 stocks answering one in ten fail only 19.
    struct Case {
        const char* what;
        int stocks;
        int fail_every; // stock n (1-based) fails when n % fail_every != 0 for "answers one in", else when == 0
        bool answers_one_in; // true: only every fail_every-th stock answers
        DownloadEnd end;
        int asked; // the stocks asked for before the run ended
    } cases[] = {
        { "answers one stock in ten", 40, 10, true, DownloadEnd::TooManyFailures, 22 },
        { "fails one stock in five", 110, 5, false, DownloadEnd::TooManyFailures, 100 },
        { "fails one stock in six", 126, 6, false, DownloadEnd::Applied, 126 },
        { "answers one in ten, 19 failures in all", 21, 10, true, DownloadEnd::Applied, 21 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        builder = testing_support::DbBuilder {};
        window = UpdateWindowState {};
        prompter.clear();
        const std::vector<std::string> codes = stockcodes(c.stocks);
        make(60, codes);
        indexpages({ d1 }, { d1 }, { d1 });
        std::vector<std::string> failing;
        for (int n = 1; n <= c.stocks; ++n) {
            const std::string& code = codes[static_cast<std::size_t>(n - 1)];
            // Stocks are numbered from 1, so n % fail_every == 0 picks stocks 10, 20 and so on.
            const bool fails = c.answers_one_in ? n % c.fail_every != 0 : n % c.fail_every == 0;
            if (fails) {
                serve(code, PageAnswer { 503, "busy" });
                failing.push_back(code);
            } else {
                serve(code, { flat(d1) });
            }
        }
        const std::map<std::string, std::string> before = snapshot(market->data());
        const DownloadReport r = run();
        EXPECT_EQ(r.end, c.end);
        for (int n = 1; n <= c.stocks; ++n)
            EXPECT_EQ(requested(codes[static_cast<std::size_t>(n - 1)]), n <= c.asked) << "stock " << n;
        // Counts the failing stocks among those asked, the codes up to and including the last one
        // asked, which relies on stockcodes giving them in ascending order.
        const int failed = static_cast<int>(std::count_if(failing.begin(), failing.end(), [&](const std::string& f) {
            return f < codes[static_cast<std::size_t>(c.asked - 1)]
                || f == codes[static_cast<std::size_t>(c.asked - 1)];
        }));
        EXPECT_EQ(static_cast<int>(r.not_fetched.size()), failed);
        if (c.end == DownloadEnd::Applied) {
            ASSERT_EQ(r.days.size(), 1u);
            EXPECT_EQ(r.days[0].outcome, Outcome::Applied) << r.days[0].error;
            continue;
        }
        EXPECT_TRUE(r.days.empty());
        EXPECT_TRUE(differing(before, snapshot(market->data())).empty()) << "prices and index copies as they were";
        // The message names the last failure among the stocks asked, stock 22 in the first case.
        const std::string& last_failed = failing[static_cast<std::size_t>(failed - 1)];
        EXPECT_EQ(prompter.texts(),
            std::vector<std::string> { "株価の取得元（" + server.url("").substr(7) + "）から、取得を試みた"
                + std::to_string(c.asked) + "銘柄のうち" + std::to_string(failed)
                + "銘柄の株価を取得できなかったため、株価補充を中止しました（取得できない銘柄が20銘柄以上、かつ5銘柄に1"
                  "銘柄以上になると中止します）。\r\n最後の失敗："
                + last_failed + "：正しい応答がありませんでした（HTTP 503）\r\n株価は更新していません。" });
        EXPECT_FALSE(fs::exists(DayFiles::path(program(), d1)));
    }
}

TEST_F(InternetUpdateTest, ARefusedCertificateEndsTheRunAtOnceAndIsSaidOnce)
{
    make(60, { "AAA", "BBB", "CCC" });
    const std::string certificate_text = "の証明書を確認できませんでした。安全に接続できないため、株価補充を中止しまし"
                                         "た。\r\n株価は更新していません。";
    platform::write_text_lines(market->data() / "^DJI.csv", { "^DJI,\"DOW_JONES_INDUST\"", "2023/12/29,1,1,1,1,1" });
    const std::map<std::string, std::string> before = snapshot(market->data());

    // A quote service whose https certificate no one trusts: its first page ends the run.
    testing_support::UntrustedTlsServer tls;
    source.site = tls.url("");
    DownloadReport r = run();
    EXPECT_EQ(r.end, DownloadEnd::Certificate);
    EXPECT_EQ(prompter.texts(),
        std::vector<std::string> { "株価の取得元（" + tls.url("").substr(8) + "）" + certificate_text });
    // One handshake: the refused page was not asked for again, and the run did not go on to the
    // next index.
    EXPECT_EQ(tls.handshakes(), 1) << "the refused page was asked again, or the next index was";
    EXPECT_TRUE(pauses.empty());
    EXPECT_TRUE(differing(before, snapshot(market->data())).empty());
    EXPECT_TRUE(filesin(yahoo()).empty());

    // The certificate of the host is refused part-way, at a stock's page.
    prompter.clear();
    pauses.clear();
    source.site = server.url("");
    indexpages({ d1 }, { d1 }, { d1 });
    for (const char* code : { "AAA", "BBB", "CCC" })
        serve(code, { flat(d1) });
    // Only BBB's page is refused; AAA's is fetched before it and CCC's is never asked for.
    CertificateRefusedFor refusing(http, { "BBB" });
    host = &refusing;
    r = run();
    EXPECT_EQ(r.end, DownloadEnd::Certificate);
    EXPECT_EQ(prompter.texts(),
        std::vector<std::string> { "株価の取得元（" + server.url("").substr(7) + "）" + certificate_text });
    EXPECT_EQ(refusing.refused["BBB"], 1) << "the refused page was asked for again";
    EXPECT_TRUE(requested("AAA"));
    EXPECT_FALSE(requested("CCC")) << "the run went on after the refused certificate";
    EXPECT_TRUE(pauses.empty());
    EXPECT_TRUE(r.days.empty());
    EXPECT_TRUE(differing(before, snapshot(market->data())).empty());
    EXPECT_FALSE(fs::exists(DayFiles::path(program(), d1)));
}

TEST_F(InternetUpdateTest, TheIndexCopiesChangeOnlyWhenADayIsApplied)
{
    // The copies change only when at least one day is applied. A failure on d2 keeps d1 applied
    // and so writes the new copies, while a failure on d1, a stop or a refused certificate keeps
    // the old copies and creates none for ^GSPC.
    struct Case {
        const char* what;
        bool append_fails_at_first; // the first day's append fails
        bool append_fails_at_second;
        std::optional<std::string> stop_at_code;
        std::optional<std::string> refused;
        DownloadEnd end;
        bool copies_change;
    } cases[] = {
        { "every day applied", false, false, {}, {}, DownloadEnd::Applied, true },
        { "the second day's append failed", false, true, {}, {}, DownloadEnd::AppendFailed, true },
        { "the first day's append failed", true, false, {}, {}, DownloadEnd::AppendFailed, false },
        { "stopped at a stock", false, false, "BBB", {}, DownloadEnd::Stopped, false },
        { "a certificate refused at a stock", false, false, {}, "BBB", DownloadEnd::Certificate, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        builder = testing_support::DbBuilder {};
        window = UpdateWindowState {};
        prompter.clear();
        make(60);
        indexpages({ d1, d2 }, { d1 }, { d1 });
        for (const char* code : { "AAA", "BBB" })
            serve(code, { flat(d2), flat(d1) });
        // ^DJI has a copy of an earlier run, ^GSPC none, ^IXIC one that the run cannot fetch again.
        const std::vector<std::string> old_dji { "^DJI,\"DOW_JONES_INDUST\"", pagedatetext(last) + ",5,5,5,5,1" };
        platform::write_text_lines(market->data() / "^DJI.csv", old_dji);
        const std::vector<std::string> old_ixic { "^IXIC,\"NASDAQ_COMPOSITE\"", pagedatetext(last) + ",7,7,7,7,1" };
        platform::write_text_lines(market->data() / "^IXIC.csv", old_ixic);
        // ^IXIC's page answers 500, so its old copy must stay in every case.
        serve("^IXIC", PageAnswer { 500, "down" });
        stop_at = c.stop_at_code;
        std::optional<CertificateRefusedFor> refusing;
        host = nullptr;
        if (c.refused) {
            refusing.emplace(http, std::vector<std::string> { *c.refused });
            host = &*refusing;
        }
        UpdateSteps steps = programsteps();
        if (c.append_fails_at_first || c.append_fails_at_second) {
            auto real = steps.randomupdate;
            // Wraps the program's append step: it throws on the chosen day's date and otherwise
            // runs the real step.
            steps.randomupdate = [real, c, this](UpdateRun& run) {
                if (run.file().date == (c.append_fails_at_first ? d1 : d2))
                    throw std::runtime_error("disk full");
                real(run);
            };
        }

        // What an earlier run left is no answer for this one.
        window.download_failed = true;
        const DownloadReport r = run(steps);

        EXPECT_EQ(r.end, c.end);
        // Set true before the run, it ends false only for Applied, so the run sets it afresh.
        EXPECT_EQ(window.download_failed, c.end != DownloadEnd::Applied) << "every failure and the stop are said";
        EXPECT_EQ(r.missing_days, (std::vector<double> { d1, d2 })) << "read from the fetched histories";
        EXPECT_EQ(platform::read_text_lines(market->data() / "^IXIC.csv"), old_ixic) << "not fetched: kept";
        const auto dji = platform::read_text_lines(market->data() / "^DJI.csv");
        ASSERT_TRUE(dji);
        if (c.copies_change) {
            EXPECT_EQ(dji->back(), pagedatetext(d2) + ",33000,33000,33000,33000,1");
            EXPECT_TRUE(platform::isfile(market->data() / "^GSPC.csv"));
        } else {
            EXPECT_EQ(*dji, old_dji);
            EXPECT_FALSE(fs::exists(market->data() / "^GSPC.csv")) << "a copy that was not there is not left";
        }
    }
    // stop_at is a fixture member set in every case, and it is cleared after the last one.
    stop_at.reset();
}

namespace {

// A split history page, newest row first: each row the date as the page writes it ("Feb 1, 2024") and the ratio.
std::string splitpage(const std::vector<std::pair<std::string, std::string>>& rows)
{
    std::string page = "<html><body><table><tbody>\n";
    // Each row puts the date in the first cell and the ratio in a span just before the "Stock
    // Split" text.
    for (const auto& [date, ratio] : rows)
        page += "<tr><td><span>" + date + "</span></td><td colspan=\"6\"><span>" + ratio
            + "</span> <span>Stock Split</span></td></tr>\n";
    return page + "</tbody></table></body></html>\r\n";
}

// With an empty site, splitpageurl gives only the path, which both registers the server routes and
// counts the requests.
std::string splitpath(const std::string& code) { return splitpageurl("", code, SplitMode::Update, {}); }

// Stored days up to Wednesday 2024/01/31; the index pages list 02/01, 02/02 and 03/01; today is 03/01 in New York.
class SplitQuestionTest : public InternetUpdateTest {
protected:
    void SetUp() override
    {
        // 23 weekdays from Monday 2024/01/01 end on Wednesday 2024/01/31, which the assertion
        // confirms.
        make(23);
        ASSERT_EQ(last, makedate(2024, 1, 31));
        clock.set_utc(2024, 3, 1, 22);
        feb1 = makedate(2024, 2, 1);
        feb2 = makedate(2024, 2, 2);
        mar1 = makedate(2024, 3, 1);
        indexpages({ feb1, feb2, mar1 }, { feb1, feb2, mar1 }, { feb1, feb2, mar1 });
        for (const std::string code : { "AAA", "BBB" })
            serve(code, { flat(mar1), flat(feb2), flat(feb1) });
        // With split_answer_file set, the run offers the split question and stores the answer in
        // this file.
        split_answer_file = *market / "settings" / "vemo.ini";
        // AAA's page, newest first: a split in each month; BBB has no split page (it fails in every run).
        server.serve(splitpath("AAA"),
            { 200,
                splitpage({ { "Mar 1, 2024", "5:1" }, { "Feb 2, 2024", "3:2" }, { "Feb 1, 2024", "2:1" },
                    { "Jan 10, 2024", "4:1" } }) });
        for (const std::string code : { "^DJI", "^GSPC", "^IXIC" })
            server.serve(splitpath(code), { 200, splitpage({}) });
    }
    std::string splitlist() const { return testing_support::read_bytes(market->data() / "株式分割.txt"); }
    long splitrequests(const std::string& code) const
    {
        const std::vector<std::string> all = server.requests();
        return std::count(all.begin(), all.end(), splitpath(code));
    }
    std::string storedanswer() const
    {
        return config::getinistring("Download", kSplitAnswerKey, "", split_answer_file);
    }

    double feb1 = 0, feb2 = 0, mar1 = 0;
};

} // namespace

TEST_F(SplitQuestionTest, YesFetchesEachMonthTheNewDaysLeaveAndReloadsTheListAfterEach)
{
    prompter.answer(platform::Answer::Yes);
    // The chart's stock and bars are given values so that the end of the test can show the split
    // runs leave them as they were.
    market->db.cur_slot.code = "AAA";
    market->db.chart.daily_count = 1;
    market->db.chart.daily_bars.resize(2);
    market->db.chart.daily_bars[1].date = makedate(2023, 6, 1);
    const int chart_stock = market->db.cur_slot.index;
    // What the list holds when the second month's run reaches its first stock.
    std::vector<std::string> at_second_run;
    int split_runs_seen = 0;
    std::string previous_code;
    // A split run is counted each time AAA appears under kSplitCaption after another code; at the
    // second, the list is saved as it then stands.
    on_progress = [&](const Progress& p) {
        if (p.caption == kSplitCaption && p.code == "AAA" && previous_code != "AAA" && ++split_runs_seen == 2)
            at_second_run
                = platform::read_text_lines(market->data() / "株式分割.txt").value_or(std::vector<std::string> {});
        previous_code = p.code;
        return false;
    };

    const DownloadReport r = run();

    EXPECT_EQ(r.end, DownloadEnd::Applied);
    ASSERT_FALSE(prompter.shown().empty());
    EXPECT_EQ(prompter.shown()[0].text, "株式分割倍率情報を取得しますか?");
    EXPECT_EQ(prompter.shown()[0].title, "ポルカナ（株式分割倍率情報）");
    EXPECT_EQ(prompter.shown()[0].style.buttons, platform::Buttons::YesNo);
    EXPECT_EQ(prompter.shown()[0].style.icon, platform::Icon::Exclamation);
    EXPECT_EQ(storedanswer(), "1");
    // January with the newest stored day, February with its first new day; not March, the last new day's month.
    EXPECT_EQ(r.split_months, (std::vector<double> { last, feb1 }));
    EXPECT_EQ(splitrequests("AAA"), 2);
    EXPECT_EQ(split_runs_seen, 2);
    // The list as the reload rewrote it (names cut to their first word) after January: February's run had not added.
    const std::vector<std::string> january { "AAA,AAA,2,2024/01/31", "AAA,AAA,4,2024/01/09" };
    // The Feb 1 split (2:1) takes Jan 31, its last day with rights, and the Jan 10 split (4:1)
    // takes Jan 9.
    for (const std::string& line : january)
        EXPECT_NE(std::find(at_second_run.begin(), at_second_run.end(), line), at_second_run.end())
            << line << testing::PrintToString(at_second_run);
    EXPECT_EQ(std::count_if(at_second_run.begin(), at_second_run.end(),
                  [](const std::string& l) { return l.starts_with("AAA,"); }),
        2);
    // Every split once, rewritten: a split among the new days keeps its own last day with rights (02/01 for 02/02).
    const std::vector<std::string> lines = platform::read_text_lines(market->data() / "株式分割.txt").value();
    // The Mar 1 split (5:1) takes Feb 2, the new day before it, and the Feb 2 split (3:2) becomes
    // the ratio 1.5 on Feb 1.
    for (const std::string line :
        { "AAA,AAA,5,2024/02/02", "AAA,AAA,1.5,2024/02/01", "AAA,AAA,2,2024/01/31", "AAA,AAA,4,2024/01/09" })
        EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line << testing::PrintToString(lines);
    EXPECT_EQ(splitlist().find("AAACORP"), std::string::npos) << "a line appended was not merged by the reload";
    bool loaded = false;
    // AAA's count of 4 matches the four splits on its page.
    for (const store::SplitRec& rec : market->db.split_table)
        if (store::removeblanks(rec.code) == "AAA") {
            loaded = true;
            EXPECT_EQ(rec.count, 4);
        }
    EXPECT_TRUE(loaded) << "the program's split table holds the new splits";
    // BBB's page failed in both runs: said once, after the splits, as a warning.
    const std::vector<std::string> texts = prompter.texts();
    const long split_warnings = std::count_if(
        texts.begin(), texts.end(), [](const std::string& t) { return t.starts_with("株式分割倍率情報のページ"); });
    EXPECT_EQ(split_warnings, 1) << testing::PrintToString(texts);
    EXPECT_NE(std::find_if(texts.begin(), texts.end(),
                  [](const std::string& t) { return t.find("（2銘柄）") != std::string::npos; }),
        texts.end())
        << testing::PrintToString(texts);
    // The chart stock and its bars are left as they were.
    EXPECT_EQ(market->db.cur_slot.index, chart_stock);
    EXPECT_EQ(market->db.cur_slot.code, "AAA");
    EXPECT_EQ(market->db.chart.daily_count, 1);
    EXPECT_EQ(market->db.chart.daily_bars[1].date, makedate(2023, 6, 1));
}

TEST_F(SplitQuestionTest, NoFetchesNoSplitAndIsKept)
{
    // Answering No stores "0" and makes no split request and no split list.
    prompter.answer(platform::Answer::No);
    const DownloadReport r = run();
    EXPECT_EQ(r.end, DownloadEnd::Applied);
    EXPECT_TRUE(r.split_months.empty());
    EXPECT_EQ(splitrequests("AAA"), 0);
    EXPECT_EQ(storedanswer(), "0");
    EXPECT_FALSE(fs::exists(market->data() / "株式分割.txt"));
}

// Started by the download window, the run asks nothing: it takes the answer last given, No until there was one.
TEST_F(SplitQuestionTest, TheDownloadWindowsModeAsksNothingAndTakesTheLastAnswer)
{
    struct Case {
        const char* what;
        const char* stored; // nullptr: never answered
        std::size_t runs;
    };
    const Case cases[] = {
        { "never answered", nullptr, 0 },
        { "last answered No", "0", 0 },
        { "last answered Yes", "1", 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture is torn down and set up again for each case; the builder and the market are
        // reset first, since make adds to the builder.
        TearDown();
        builder = testing_support::DbBuilder {};
        market.reset();
        SetUp();
        if (c.stored) {
            // putinistring is expected to return 1 once the answer is written.
            ASSERT_EQ(config::putinistring("Download", kSplitAnswerKey, c.stored, split_answer_file), 1);
        }
        window.update_mode = kInternetMode;
        // A fresh prompter, so that any question the run shows can be seen.
        prompter = testing_support::ScriptedPrompter {};
        const DownloadReport r = run();
        EXPECT_EQ(r.end, DownloadEnd::Applied);
        EXPECT_EQ(r.split_months.size(), c.runs);
        EXPECT_EQ(static_cast<std::size_t>(splitrequests("AAA")), c.runs);
        for (const auto& m : prompter.shown())
            EXPECT_NE(m.text, "株式分割倍率情報を取得しますか?");
        EXPECT_EQ(storedanswer(), c.stored ? c.stored : "") << "the kept answer is not changed";
    }
}

// 中止 during the splits ends the run as a stop; the lines of the stocks fetched before it join the list.
TEST_F(SplitQuestionTest, AStopDuringTheSplitsKeepsTheLinesFetched)
{
    prompter.answer(platform::Answer::Yes);
    // Stops at BBB's split progress, after AAA's page for January has been read.
    on_progress = [](const Progress& p) { return p.caption == kSplitCaption && p.code == "BBB"; };
    const DownloadReport r = run();
    EXPECT_EQ(r.end, DownloadEnd::Stopped);
    EXPECT_TRUE(r.days.empty());
    const std::vector<std::string> lines
        = platform::read_text_lines(market->data() / "株式分割.txt").value_or(std::vector<std::string> {});
    for (const std::string line : { "AAA,AAA,2,2024/01/31", "AAA,AAA,4,2024/01/09" })
        EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line << testing::PrintToString(lines);
    // Only January's split run began, the month of the newest stored day.
    EXPECT_EQ(r.split_months, (std::vector<double> { last }));
    EXPECT_EQ(prompter.texts().back(), "株価補充を中止しました。株価は更新していません。");
}

} // namespace internet_update_test

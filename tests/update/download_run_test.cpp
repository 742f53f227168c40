// The download window's run with the price update window played by the test: the month's refresh and the stale
// warning against the days stored before and after, the day file, the second apply, a failing step; and the
// reservation clock.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "platform/date.h"
#include "platform/files.h"
#include "store/master.h"
#include "store/price_files.h"
#include "support/fixed_clock.h"
#include "support/local_http_server.h"
#include "update/download_run.h"
#include "update/market.h"

namespace download_run_test {

using namespace update;
using namespace update_testing;
using platform::Answer;
using platform::makedate;
using platform::maketime;

namespace {

const double kStored = makedate(2004, 1, 30); // a Friday
const double kNext = makedate(2004, 2, 2); // the Monday after

std::string row(double date, const std::string& volume)
{
    return platform::formatdate(date) + ",10,11,9,10.5," + volume;
}

// A data folder of three stocks up to Friday 2004/01/30, its index loaded, the clock at Tuesday 2004/02/03 10:00
// in Japan (US today the Monday), and a history page for the refresh's access check.
class RunFolder {
public:
    RunFolder()
    {
        builder.dates({ makedate(2004, 1, 27), makedate(2004, 1, 28), makedate(2004, 1, 29), kStored });
        builder.stock("IBM", "IBM CORP").split(2, makedate(2003, 6, 2));
        builder.stock("KO", "COCA COLA");
        builder.stock("OLD", "OLD CORP").deleted();
        market.emplace(builder);
        testing_support::ScriptedPrompter silent;
        store::StoreOptions options = market->options;
        EXPECT_EQ(store::loadindfile(
                      market->db, 0, [options] { return options; }, silent, windows),
            store::LoadOutcome::Loaded);
        fs::create_directories(yahoo());
        clock.set_local(2004, 2, 3, 10);
        history.first = server.url("/q/hp?");
        history.second = server.url("/d?");
        history.options = platform::HttpOptions { 2, 64 * 1024 };
        server.serve("/q/hp?a=1&b=02&c=2004&d=1&e=03&f=2004&g=d&s=%5EDJI&y=0", { 200, std::string(12, '\n') });
        windows.on_show("update_Form", [this] { updatewindow(); });
    }

    // The price update window: in the download mode it stores `added` (the day the clock gives), leaves the index
    // files and the kept day file; in the apply mode it counts.
    void updatewindow()
    {
        modes.push_back(state.update_mode);
        if (state.update_mode == kDownloadedFileMode) {
            applied_lines = platform::read_text_lines(yahoo() / "YahooHtm.txt").value_or(std::vector<std::string> {});
            return;
        }
        if (add_day) {
            store::addtradingday(market->db, market->options, clock);
            std::vector<std::string> day { platform::formatdate8(kNext) };
            day.insert(day.end(), day_lines.begin(), day_lines.end());
            platform::write_text_lines(yahoo() / ("SAVEK" + platform::formatdate8(kNext) + ".txt"), day);
        }
        if (fails) {
            // The update says its failure itself.
            state.download_failed = true;
            prompter.message(
                "株価補充を中止しました。", "ポルカナ", { platform::Buttons::Ok, platform::Icon::Critical });
        }
        if (!dji.empty()) {
            std::vector<std::string> lines { "^DJI,\"DOW\"", "年月日 , 始値, 高値, 安値, 終値, 出来高" };
            lines.insert(lines.end(), dji.begin(), dji.end());
            platform::write_text_lines(market->data() / "^DJI.csv", lines);
        }
    }

    DownloadRunServices services()
    {
        return { market->db, market->options, market->options.program_dir, state, windows, prompter, clock, http,
            history, month_not_get, apply_again, [this](std::string_view t) { status.emplace_back(t); },
            [this](bool shown) { progress.push_back(shown); }, [] {}, [this] { return asks_to_stop-- == 0; } };
    }
    DownloadRunResult run() { return kabugetrun(download, services()); }
    fs::path yahoo() const { return market->options.program_dir / "yahoo"; }
    bool said(std::string_view text) const { return std::find(status.begin(), status.end(), text) != status.end(); }

    testing_support::DbBuilder builder;
    std::optional<Market> market;
    testing_support::ScriptedWindows windows;
    testing_support::ScriptedPrompter prompter;
    testing_support::FixedClock clock;
    testing_support::LocalHttpServer server;
    platform::CurlHttp http;
    HistorySources history;
    UpdateWindowState state;
    // The stop points the run passes before the end of the program asks it to stop; below 0 never.
    int asks_to_stop = -1;
    DownloadState download;

    bool add_day = false;
    // The kept day file's stock lines, after its date line.
    std::vector<std::string> day_lines { "IBM,1,\"IBM\",10,11,9,10.5,1200", "KO,1,\"COCA\",20,21,19,20.5,3400" };
    bool fails = false; // the update fails
    std::vector<std::string> dji;
    bool month_not_get = false;
    bool apply_again = false;

    std::vector<int> modes;
    std::vector<std::string> status;
    std::vector<bool> progress;
    std::vector<std::string> applied_lines;
};

} // namespace

// The refresh and the warning compare the target day with the newest day stored before the update: a day added in
// the new month refreshes and warns of nothing; nothing added warns and does not refresh.
TEST(DownloadRun, TheRefreshAndTheWarningFollowTheDayStoredBeforeTheUpdate)
{
    struct Case {
        const char* name;
        bool add_day;
        std::vector<std::string> dji;
        bool month_not_get;
        bool refreshed;
        bool warned;
        double target;
    };
    const Case cases[] = {
        { "2004/01/30 stored, 02/02 added", true, { row(kStored, "5"), row(kNext, "7") }, false, true, false, kNext },
        { "the same with the refresh suppressed", true, { row(kStored, "5"), row(kNext, "7") }, true, false, false,
            kNext },
        { "nothing added, the index at the stored day", false, { row(kStored, "5") }, false, false, true, kStored },
    };
    for (const Case& c : cases) {
        RunFolder fresh;
        fresh.add_day = c.add_day;
        fresh.dji = c.dji;
        fresh.month_not_get = c.month_not_get;
        // The split download appends its lines after what the list holds.
        platform::append_text_lines(fresh.market->data() / "株式分割.txt", { "KO,COCA COLA,2,2004/01/15" });
        const std::string splits_before = testing_support::read_bytes(fresh.market->data() / "株式分割.txt");
        const DownloadRunResult r = fresh.run();
        EXPECT_EQ(r.end, YahooRunEnd::Done) << c.name;
        EXPECT_EQ(r.refreshed, c.refreshed) << c.name;
        EXPECT_EQ(r.warned, c.warned) << c.name;
        EXPECT_EQ(fresh.download.indexnewestdate, c.target) << c.name;
        EXPECT_EQ(fresh.modes, std::vector<int> { kInternetMode }) << c.name;
        EXPECT_EQ(fresh.state.update_mode, kInteractiveMode) << c.name;
        EXPECT_EQ(fresh.said(kSplitRefreshText), c.refreshed) << c.name;
        EXPECT_EQ(fs::exists(fresh.market->options.program_dir / "old" / "vemo.sys"), c.refreshed) << c.name;
        EXPECT_EQ(fresh.server.requests().size(), c.refreshed ? 1U : 0U) << c.name;
        if (c.refreshed) {
            EXPECT_EQ(r.history_access, HistoryAccess::First) << c.name;
            EXPECT_NE(testing_support::read_bytes(fresh.market->data() / "株式分割.txt"), splits_before)
                << c.name << ": the split list was rewritten";
        }
        const std::vector<std::string> warnings
            = c.warned ? std::vector<std::string> { std::string(kStaleWarningText) } : std::vector<std::string> {};
        EXPECT_EQ(fresh.prompter.texts(), warnings) << c.name;
        EXPECT_EQ(fresh.progress, (std::vector<bool> { true, false })) << c.name;
    }
}

// A good download: the kept day file becomes YahooHtm.txt and goes, the counts leave the deleted stocks out, the work
// files are gone and the day file is applied again when asked.
TEST(DownloadRun, TheKeptDayFileBecomesTheUpdateFile)
{
    RunFolder f;
    f.add_day = true;
    f.dji = { row(kNext, "7") };
    f.apply_again = true;
    platform::write_text_lines(f.yahoo() / "usanow.htm", { "work" });
    const DownloadRunResult r = f.run();
    ASSERT_EQ(r.end, YahooRunEnd::Done);
    const std::vector<std::string> day
        = { "20040202", "IBM,1,\"IBM\",10,11,9,10.5,1200", "KO,1,\"COCA\",20,21,19,20.5,3400" };
    EXPECT_EQ(platform::read_text_lines(f.yahoo() / "YahooHtm.txt"), day);
    EXPECT_EQ(f.applied_lines, day);
    EXPECT_FALSE(fs::exists(f.yahoo() / "SAVEK20040202.txt"));
    EXPECT_FALSE(fs::exists(f.yahoo() / "usanow.htm"));
    EXPECT_FALSE(fs::exists(f.yahoo() / "kabugetmeigara.txt"));
    EXPECT_FALSE(fs::exists(f.yahoo() / "R20040202.txt")) << "made by reserved runs only";
    EXPECT_EQ(f.modes, (std::vector<int> { kInternetMode, kDownloadedFileMode }));
    EXPECT_EQ(f.state.update_mode, kInteractiveMode);
    EXPECT_EQ(f.download.quotelinecount, 2);
    EXPECT_EQ(f.download.kabugetcount, 3);
    EXPECT_EQ(r.counts, "2 / 2　　　株価年月日：　　2004年02月02日");
    EXPECT_TRUE(f.said("変換先のファイルは" + (f.yahoo() / "YahooHtm.txt").string() + "です。"));
}

// Both counts take one set, the download list's stocks that are not deleted, each once: the update fetches the
// deleted stocks of the master too, and a new listing that the master already holds a second time.
TEST(DownloadRun, TheCountsTakeOneSetOfStocks)
{
    const std::string ibm = "IBM,1,\"IBM\",10,11,9,10.5,1200";
    const std::string ko = "KO,1,\"COCA\",20,21,19,20.5,3400";
    const std::string old = "OLD,1,\"OLD\",5,5,5,5,10";
    const std::string fresh = "NEWA,3,\"NEW A\",7,7,7,7,70";
    struct Case {
        const char* name;
        std::vector<std::string> day_lines;
        std::vector<std::string> listings; // yahoo/新規上場銘柄.txt
        const char* counts;
    };
    const Case cases[] = {
        { "the deleted stock fetched too", { ibm, ko, old }, {}, "2 / 2" },
        { "a listing the master holds, fetched again", { ibm, ko, old, ko }, { "KO,COCA COLA" }, "2 / 2" },
        { "a new listing fetched", { ibm, ko, old, fresh }, { "銘柄コード,銘柄名", "NEWA,NEW A" }, "3 / 3" },
        { "a new listing not fetched", { ibm, old }, { "NEWA,NEW A" }, "1 / 3" },
        { "a code off the list, lower case", { "ibm,1,\"IBM\",1,1,1,1,1", "XYZ,1,\"XYZ\",1,1,1,1,1" }, {}, "1 / 2" },
    };
    for (const Case& c : cases) {
        RunFolder f;
        f.add_day = true;
        f.dji = { row(kNext, "7") };
        f.day_lines = c.day_lines;
        if (!c.listings.empty())
            platform::write_text_lines(f.yahoo() / "新規上場銘柄.txt", c.listings);
        const DownloadRunResult r = f.run();
        ASSERT_EQ(r.end, YahooRunEnd::Done) << c.name;
        EXPECT_EQ(r.counts, std::string(c.counts) + "　　　株価年月日：　　2004年02月02日") << c.name;
        EXPECT_EQ(f.download.quotelinecount, std::stoi(c.counts)) << c.name;
        EXPECT_EQ(platform::read_text_lines(f.yahoo() / "YahooHtm.txt")->size(), c.day_lines.size() + 1)
            << c.name << ": the day file itself keeps every line";
    }
}

// An update that failed (or was stopped) has said so: the run ends there, with no target day, no list, no day file
// and no stale warning after the update's message. A failure left by an earlier update does not end the next run.
TEST(DownloadRun, AFailedUpdateEndsTheRunAtItsMessage)
{
    for (bool fails : { true, false }) {
        RunFolder f;
        f.add_day = !fails;
        f.fails = fails;
        f.dji = { row(fails ? kStored : kNext, "7") };
        f.state.download_failed = true;
        const DownloadRunResult r = f.run();
        EXPECT_EQ(r.end, fails ? YahooRunEnd::UpdateFailed : YahooRunEnd::Done) << fails;
        EXPECT_EQ(f.modes, std::vector<int> { kInternetMode }) << fails;
        EXPECT_EQ(f.state.update_mode, kInteractiveMode) << fails;
        if (!fails) {
            EXPECT_EQ(r.counts, "2 / 2　　　株価年月日：　　2004年02月02日");
            continue;
        }
        EXPECT_EQ(f.prompter.texts(), std::vector<std::string> { "株価補充を中止しました。" });
        EXPECT_EQ(r.counts, "");
        EXPECT_FALSE(r.warned);
        EXPECT_TRUE(f.status.empty()) << testing::PrintToString(f.status);
        EXPECT_TRUE(f.progress.empty());
        EXPECT_FALSE(fs::exists(f.yahoo() / "YahooHtm.txt"));
        EXPECT_EQ(f.download.indexnewestdate, kNoDownloadDate);
    }
}

// No index gives a day: the target is the newest stored day, said unless the run is reserved; without a kept day
// file YahooHtm.txt is the date line alone and the count 0. A reserved run copies it to R<date>.txt.
TEST(DownloadRun, NoIndexDayTakesTheStoredDay)
{
    for (bool reserved : { false, true }) {
        RunFolder fresh;
        fresh.state.download_reserved = reserved;
        const DownloadRunResult r = fresh.run();
        ASSERT_EQ(r.end, YahooRunEnd::Done) << reserved;
        EXPECT_EQ(fresh.said(kRefetchText), !reserved);
        EXPECT_EQ(fresh.download.indexnewestdate, kStored);
        EXPECT_EQ(platform::read_text_lines(fresh.yahoo() / "YahooHtm.txt"), std::vector<std::string> { "20040130" });
        EXPECT_EQ(fs::exists(fresh.yahoo() / "R20040130.txt"), reserved);
        EXPECT_EQ(r.counts, "0 / 2　　　株価年月日：　　2004年01月30日");
        EXPECT_TRUE(r.warned);
    }
}

// The end of the program asks the run to stop: it ends after the internet update, or before its work files go and
// the day file is made, with nothing said and update_mode back at 0.
TEST(DownloadRun, AStopAskedEndsTheRunAfterTheStepUnderWay)
{
    for (int passed : { 0, 1 }) {
        RunFolder f;
        f.add_day = true;
        f.dji = { row(kNext, "7") };
        f.apply_again = true;
        f.asks_to_stop = passed;
        platform::write_text_lines(f.yahoo() / "usanow.htm", { "work" });
        const DownloadRunResult r = f.run();
        EXPECT_EQ(r.end, YahooRunEnd::Stopped) << passed;
        EXPECT_TRUE(fs::exists(f.yahoo() / "SAVEK20040202.txt")) << passed << ": the day file was not made";
        EXPECT_EQ(f.applied_lines, std::vector<std::string> {}) << passed;
        EXPECT_TRUE(fs::exists(f.yahoo() / "usanow.htm")) << passed;
        EXPECT_EQ(f.modes, std::vector<int> { kInternetMode }) << passed;
        EXPECT_EQ(f.state.update_mode, kInteractiveMode) << passed;
        EXPECT_EQ(f.prompter.texts(), std::vector<std::string> {}) << passed;
        const std::vector<bool> shown = passed == 0 ? std::vector<bool> {} : std::vector<bool> { true, false };
        EXPECT_EQ(f.progress, shown) << passed;
    }
}

// A stop asked while the month's split refresh waits on a quote service that does not answer ends the access
// check's fetch within a yield, well before its time-out; the split list is neither reloaded nor written, and the day
// file is not made.
TEST(DownloadRun, AStopDuringTheSplitRefreshEndsItsFetchAtOnce)
{
    RunFolder f;
    f.add_day = true;
    f.dji = { row(kStored, "5"), row(kNext, "7") };
    f.history.options.timeout_seconds = 20;
    f.server.serve("/q/hp?a=1&b=02&c=2004&d=1&e=03&f=2004&g=d&s=%5EDJI&y=0", { 200, std::string(12, '\n'), 60000 });
    platform::append_text_lines(f.market->data() / "株式分割.txt", { "KO,COCA COLA,2,2004/01/15" });
    const std::string splits_before = testing_support::read_bytes(f.market->data() / "株式分割.txt");
    // The stop points passed: the one after the update, the fetch's yield before its attempt and its first yield
    // while the answer is awaited; the next yield finds the stop.
    f.asks_to_stop = 3;
    const auto started = std::chrono::steady_clock::now();
    const DownloadRunResult r = f.run();
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(r.end, YahooRunEnd::Stopped);
    EXPECT_LT(took, std::chrono::seconds(3)) << "the fetch waited for its answer or its time-out";
    EXPECT_TRUE(f.said(kSplitRefreshText));
    EXPECT_EQ(f.server.requests().size(), 1U) << "stopped inside the first address's fetch";
    EXPECT_FALSE(r.refreshed);
    EXPECT_EQ(testing_support::read_bytes(f.market->data() / "株式分割.txt"), splits_before);
    EXPECT_TRUE(fs::exists(f.yahoo() / "SAVEK20040202.txt")) << "the day file was not made";
    EXPECT_EQ(platform::read_text_lines(f.yahoo() / "YahooHtm.txt"), std::vector<std::string> { "20040202" })
        << "the list's date line only";
    EXPECT_EQ(f.modes, std::vector<int> { kInternetMode });
    EXPECT_EQ(f.state.update_mode, kInteractiveMode);
    EXPECT_EQ(f.prompter.texts(), std::vector<std::string> {});
    EXPECT_EQ(f.progress, (std::vector<bool> { true, false }));
}

// A step that fails ends the run with one critical message naming it; update_mode is 0 again and nothing after the
// failing step ran.
TEST(DownloadRun, AFailingStepEndsTheRunWithOneMessage)
{
    RunFolder f;
    f.apply_again = true;
    fs::remove_all(f.yahoo());
    platform::write_text_lines(f.yahoo(), { "a file where the work folder belongs" });
    const DownloadRunResult r = f.run();
    EXPECT_EQ(r.end, YahooRunEnd::Failed);
    ASSERT_EQ(f.prompter.shown().size(), 1U) << testing::PrintToString(f.prompter.texts());
    EXPECT_TRUE(
        f.prompter.shown()[0].text.starts_with("取得銘柄リストの作成に失敗したため、株価の取得を中止しました。"))
        << f.prompter.shown()[0].text;
    EXPECT_EQ(f.prompter.shown()[0].title, kDownloadCaption);
    EXPECT_EQ(f.prompter.shown()[0].style.icon, platform::Icon::Critical);
    EXPECT_EQ(f.state.update_mode, kInteractiveMode);
    EXPECT_EQ(f.modes, std::vector<int> { kInternetMode }) << "no second apply";
    EXPECT_EQ(f.progress.back(), false);
}

// The firing rule: the reserved time passed since the last tick, or the clock passed midnight with the reserved time
// at or before now; and only on a US weekday.
TEST(DownloadReservation, TheTickRule)
{
    struct Case {
        const char* name;
        double prev, now, reserve;
        double us_today;
        bool fires;
    };
    const double monday = makedate(2004, 2, 2);
    const double saturday = makedate(2004, 2, 7);
    const double sunday = makedate(2004, 2, 8);
    const Case cases[] = {
        { "passed since the last tick", maketime(10, 59, 30), maketime(11, 0, 30), maketime(11, 0, 0), monday, true },
        { "on the reserved second", maketime(10, 59, 0), maketime(11, 0, 0), maketime(11, 0, 0), monday, true },
        { "not yet", maketime(10, 58, 0), maketime(10, 59, 0), maketime(11, 0, 0), monday, false },
        { "already past", maketime(11, 1, 0), maketime(11, 2, 0), maketime(11, 0, 0), monday, false },
        { "midnight reserved, first tick after midnight", maketime(23, 59, 30), maketime(0, 0, 30), 0, monday, true },
        { "past midnight, reserved later in the day", maketime(23, 59, 30), maketime(0, 0, 30), maketime(11, 0, 0),
            monday, false },
        { "a US Saturday", maketime(10, 59, 30), maketime(11, 0, 30), maketime(11, 0, 0), saturday, false },
        { "a US Sunday", maketime(10, 59, 30), maketime(11, 0, 30), maketime(11, 0, 0), sunday, false },
        { "a US Friday", maketime(10, 59, 30), maketime(11, 0, 30), maketime(11, 0, 0), saturday - 1, true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(reservedtickfires(c.prev, c.now, c.reserve, c.us_today), c.fires) << c.name;
}

// A reservation made after the reserved time fires the next day at that time; a today-only reservation is disarmed
// after its run and a daily one stays; no tick runs within a run; Cancel and a stored text that is no time arm
// nothing.
TEST(DownloadReservation, TheClockArmsFiresAndDisarms)
{
    testing_support::ScriptedPrompter prompter;
    const double monday = makedate(2004, 2, 2);
    const double tuesday = monday + 1;
    for (Answer answer : { Answer::Yes, Answer::No }) {
        ReserveClock clock;
        ASSERT_TRUE(reservedownload(clock, answer, "11:00:00", monday + maketime(12, 0, 0), prompter));
        EXPECT_TRUE(clock.armed);
        EXPECT_FALSE(reservetick(clock, monday + maketime(12, 1, 0), monday)) << "made after the time";
        double t = monday + maketime(12, 1, 0);
        int fired = 0;
        while (t < tuesday + maketime(10, 59, 0)) {
            t += 60.0 / 86400;
            fired += reservetick(clock, t, monday) ? 1 : 0;
        }
        EXPECT_EQ(fired, 0) << "nothing before the next day's time";
        EXPECT_TRUE(reservetick(clock, tuesday + maketime(11, 0, 10), tuesday));
        EXPECT_TRUE(clock.running);
        EXPECT_FALSE(reservetick(clock, tuesday + maketime(11, 1, 10), tuesday)) << "no run within a run";
        reserveafterrun(clock);
        EXPECT_EQ(clock.armed, answer == Answer::Yes);
        EXPECT_FALSE(clock.running);
    }
    ReserveClock cancelled;
    EXPECT_FALSE(reservedownload(cancelled, Answer::Cancel, "11:00:00", monday, prompter));
    EXPECT_FALSE(cancelled.armed);
    EXPECT_FALSE(reservetick(cancelled, monday + maketime(11, 0, 0), monday));
    EXPECT_TRUE(prompter.texts().empty());
    ReserveClock refused;
    EXPECT_FALSE(reservedownload(refused, Answer::Yes, "25:00:00", monday, prompter));
    EXPECT_FALSE(refused.armed);
    ASSERT_EQ(prompter.shown().size(), 1U);
    EXPECT_EQ(
        prompter.shown()[0].text, "予約時刻（KabugetReserveTime）「25:00:00」が時刻ではないため、予約できません。");
    EXPECT_EQ(prompter.shown()[0].title, kDownloadCaption);
}

// The two questions, as the window asks them.
TEST(DownloadReservation, TheQuestions)
{
    testing_support::ScriptedPrompter prompter;
    prompter.answer(Answer::Cancel).answer(Answer::Yes).answer(Answer::No);
    EXPECT_EQ(askreservation(prompter), Answer::Cancel);
    EXPECT_TRUE(askmonthnotget(prompter));
    EXPECT_FALSE(askmonthnotget(prompter));
    ASSERT_EQ(prompter.shown().size(), 3U);
    EXPECT_EQ(prompter.shown()[0].text,
        "株価ダウンロードを毎日予約しますか？\r\nはい　　　：毎日予約\r\nいいえ　　：本日のみ予約\r\nキャンセル：予約し"
        "ない");
    EXPECT_EQ(prompter.shown()[0].style.buttons, platform::Buttons::YesNoCancel);
    EXPECT_EQ(prompter.shown()[0].style.default_button, 3);
    EXPECT_EQ(prompter.shown()[1].text,
        "月替わりの情報取得を抑止しますか？\r\nはい　　　　：分割情報等を取得しない\r\nいいえ　　　：分割情報等を取得す"
        "る");
    EXPECT_EQ(prompter.shown()[1].style.default_button, 2);
    EXPECT_EQ(prompter.shown()[1].title, "ポルカナ");
}

} // namespace download_run_test

// The update-file driver: the date line and the steps it leads to, the refusals and the run's one error file,
// the K files, a stopped run, and the program's wiring of its steps.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "platform/date.h"
#include "platform/file_transaction.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "store/layouts.h"
#include "store/lookups.h"
#include "support/fixed_clock.h"
#include "update/market.h"
#include "update/update_file.h"
#include "update/update_run.h"

namespace update_run_test {

using namespace update;
using namespace update_testing;
using platform::makedate;
using testing_support::read_bytes;
using testing_support::write_bytes;

namespace {

// Steps that only record that they ran (and what a test adds to one of them).
struct Recorder {
    std::vector<std::string> calls;
    // Optional hook that runs inside randomupdate after its name is recorded, so a test can make
    // the append step throw, report progress or write files; a throwing hook still leaves
    // "randomupdate" in calls.
    Step extra_append;
    // Optional hook for each indexcsvupdate call; it receives the same index code that was just
    // recorded.
    IndexStep extra_index;

    // The returned steps capture this, so the Recorder must outlive every UpdateRun built from
    // them; each step records its name before any hook runs.
    UpdateSteps steps()
    {
        UpdateSteps s;
        // The outer lambda fixes a step name and returns the step itself; the names are string
        // literals, so the captured pointers stay valid for the whole test.
        auto record = [this](const char* name) { return [this, name](UpdateRun&) { calls.emplace_back(name); }; };
        s.csvupdate = record("csvupdate");
        s.randomupdate = [this](UpdateRun& run) {
            calls.emplace_back("randomupdate");
            if (extra_append)
                extra_append(run);
        };
        s.randomrewrite = record("randomrewrite");
        s.delistedcheck = record("delistedcheck");
        s.loadtradefile = record("loadtradefile");
        s.rankinganalysis = record("rankinganalysis");
        // The index code is recorded after a space, which gives strings such as "indexcsvupdate
        // ^DJI" to match kIndexCalls.
        s.indexcsvupdate = [this](UpdateRun& run, std::string_view code) {
            calls.push_back("indexcsvupdate " + std::string(code));
            if (extra_index)
                extra_index(run, code);
        };
        return s;
    }
};

// These are the three index refreshes in the order the tests expect them; every case that reaches
// the refresh expects them last, after any day steps.
const std::vector<std::string> kIndexCalls { "indexcsvupdate ^DJI", "indexcsvupdate ^GSPC", "indexcsvupdate ^IXIC" };

// a is taken by value so callers can pass temporaries and nest calls; the result is a followed by
// b, e.g. joined({"x"}, {"y","z"}) gives {"x","y","z"}.
std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// This builds five days from 2024/01/01, so the fifth is Friday 2024/01/05; nodata(5, 5) leaves B
// without a price on that day, which the delisted-count tests rely on.
testing_support::DbBuilder& smallmarket(testing_support::DbBuilder& b)
{
    b.days(5, makedate(2024, 1, 1));
    b.stock("A", "ALPHA");
    b.stock("B", "BRAVO").nodata(5, 5);
    return b;
}

class UpdateRunTest : public ::testing::Test {
protected:
    // market is built from builder, which works only because builder is declared before market and
    // members are initialised in declaration order.
    UpdateRunTest()
        : market(smallmarket(builder))
    {
        paths.datasave_dir = market / "save";
        paths.meisai_file = market / "settings" / "vemo.trn";
        choices.save_file = false;
        // Only the settings folder is made; the trade file itself stays absent, so a test can see
        // it being created when the trade file is loaded.
        fs::create_directories(paths.meisai_file.parent_path());
        // vemo.sys counts four stored days, up to 2024/01/04: the builder's fifth, Friday 2024/01/05, is dated in
        // the price file only, as a day added for intraday prices is, and the test files bring that day.
        platform::RecordFile sys(
            market.data() / "vemo.sys", store::kSysRecordLength, platform::RecordFile::Mode::ReadWrite);
        // Header record 1 is read, its day count lowered to 4 and written back, so the driver
        // compares a file's date line with 2024/01/04.
        store::SysHeader h = store::decodesysheader(sys.read(1));
        h.last_file_days = 4;
        sys.write(1, store::encodesysheader(h));
    }
    // A fresh context is built in each case after the choices are set; the progress callback keeps
    // every Progress in shown for later checks.
    UpdateContext context()
    {
        return UpdateContext { market.db, market.options, paths, choices, state, prompter, clock,
            [this](const Progress& p) {
                shown.push_back(p);
                // Returning true asks the run to stop at that line; while stop_at is empty the
                // callback never stops a run.
                return stop_at && p.code == *stop_at;
            },
            last_data_date };
    }
    // The tests treat the presence of this file as the sign that some file in a run failed.
    fs::path errorfile() const { return market.options.program_dir / "vemouerr.txt"; }
    std::vector<std::string> errorlines() const
    {
        auto lines = platform::read_text_lines(errorfile());
        // A missing error file reads as no lines, so tests can compare against an empty vector
        // without checking existence first.
        return lines ? *lines : std::vector<std::string> {};
    }
    fs::path file(const std::string& name, const std::vector<std::string>& lines)
    {
        // All update files go under market/in, the folder that later K-file checks snapshot.
        fs::path p = market / "in" / name;
        writeupdatefile(p, lines);
        return p;
    }

    testing_support::DbBuilder builder;
    Market market;
    UpdatePaths paths;
    UpdateChoices choices;
    UpdateState state;
    testing_support::ScriptedPrompter prompter;
    testing_support::FixedClock clock;
    std::vector<Progress> shown;
    std::optional<std::string> stop_at;
    // This starts equal to the day vemo.sys counts after the constructor; the routing test varies
    // it to show that it does not pick the route.
    double last_data_date = makedate(2024, 1, 4);
    Recorder recorder;
};

} // namespace

TEST_F(UpdateRunTest, TheDateLineLeadsToTheAppendOrTheRewriteStep)
{
    // The newest day that vemo.sys counts is 2024/01/04; last_data_date, a series loaded up to today, does not
    // decide.
    const std::vector<std::string> append { "randomupdate", "delistedcheck", "loadtradefile" };
    struct Case {
        const char* name;
        const char* date_line;
        double last_data_date;
        bool csv, database, ranking;
        Route route;
        std::vector<std::string> calls;
    } cases[] = {
        { "a later day is appended", "20240105", makedate(2024, 1, 4), false, true, false, Route::Append,
            joined(append, kIndexCalls) },
        { "the stored day is rewritten", "20240104", makedate(2024, 1, 4), false, true, false, Route::Rewrite,
            joined({ "randomrewrite" }, kIndexCalls) },
        { "an earlier day is rewritten", "20240102", makedate(2024, 1, 4), false, true, false, Route::Rewrite,
            joined({ "randomrewrite" }, kIndexCalls) },
        { "the ranking follows an append", "20240105", makedate(2024, 1, 4), false, true, true, Route::Append,
            joined(joined(append, { "rankinganalysis" }), kIndexCalls) },
        { "no ranking after a rewrite", "20240104", makedate(2024, 1, 4), false, true, true, Route::Rewrite,
            joined({ "randomrewrite" }, kIndexCalls) },
        { "the CSV files come first", "20240105", makedate(2024, 1, 4), true, true, false, Route::Append,
            joined(joined({ "csvupdate" }, append), kIndexCalls) },
        { "without the database only the index prices", "20240105", makedate(2024, 1, 4), false, false, true,
            Route::None, kIndexCalls },
        { "no index in the master: the stored day is still rewritten", "20240104", 0, false, true, false,
            Route::Rewrite, joined({ "randomrewrite" }, kIndexCalls) },
        { "an index series ahead of the files: the later day is still appended", "20240105", makedate(2024, 1, 10),
            false, true, false, Route::Append, joined(append, kIndexCalls) },
    };
    // Each case writes a fresh update file, resets calls and choices, and runs one file; a date
    // line after 2024/01/04 routes to Append, and that day or any earlier one routes to Rewrite.
    for (const auto& c : cases) {
        const fs::path update = file("YahooHtm.txt", updatelines(c.date_line, 3));
        recorder.calls.clear();
        choices.csv = c.csv;
        choices.database = c.database;
        choices.ranking = c.ranking;
        last_data_date = c.last_data_date;
        // A ranking run after an append resets ranking_period to 0; every other case must leave it
        // at 2, as checked below.
        state.ranking_period = 2;
        UpdateContext ctx = context();
        UpdateRun run(ctx, recorder.steps());
        FileReport r = run.updatefromfile(update);
        EXPECT_EQ(r.outcome, Outcome::Applied) << c.name;
        // datelinedate parses the yyyymmdd line; every case's line is valid, so dereferencing the
        // optional is sound here.
        EXPECT_EQ(r.date, *datelinedate(c.date_line)) << c.name;
        EXPECT_EQ(r.route, c.route) << c.name;
        EXPECT_EQ(recorder.calls, c.calls) << c.name;
        EXPECT_EQ(state.ranking_period, c.ranking && c.route == Route::Append ? 0 : 2) << c.name;
        // An applied file shows no dialog at all.
        EXPECT_TRUE(prompter.shown().empty()) << c.name;
    }
    // None of the nine applied cases writes an error file.
    EXPECT_FALSE(fs::exists(errorfile()));
}

TEST_F(UpdateRunTest, ProgressShowsTheDateAndHoldsThePercentToTheBar)
{
    // The hook reports percents outside 0..100 (140 and -5), and the checks below expect 100 and
    // 0, so line percents are held to the bar's range.
    recorder.extra_append = [](UpdateRun& run) {
        run.caption("ポルカナ（ランダム株価更新）");
        run.line("A", 140);
        run.line("B", -5);
    };
    UpdateContext ctx = context();
    UpdateRun run(ctx, recorder.steps());
    run.updatefromfile(file("day.txt", updatelines("20240105", 2)));
    // There are four events: the driver's first one with the date and the bar, then the hook's
    // caption and its two lines.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].update_day, "株価更新日付：2024/01/05");
    EXPECT_TRUE(shown[0].bar_shown);
    EXPECT_EQ(shown[1].caption, "ポルカナ（ランダム株価更新）");
    EXPECT_EQ(shown[2].code, "A");
    EXPECT_EQ(shown[2].percent, 100);
    EXPECT_EQ(shown[3].code, "B");
    EXPECT_EQ(shown[3].percent, 0);
}

TEST_F(UpdateRunTest, AFileWithoutAValidDateLineIsRefusedBeforeAnyWrite)
{
    struct Case {
        const char* name;
        std::optional<std::vector<std::string>> lines; // nothing: no file
        int number;
        const char* reason;
        const char* message;
    } cases[] = {
        { "a missing file", std::nullopt, 2, "株価更新用ファイルが見つかりません：",
            "株価更新用ファイルが見つかりません。" },
        { "a stock line first", updatelines("S0,1,\"X\",1,1,1,1,5", 3), 13,
            "株価更新用ファイルの1行目が日付（yyyymmdd）ではありません：",
            "株価更新用ファイルの1行目に日付（yyyymmdd）がありません。" },
        { "a 13th month", updatelines("20241305", 3), 13, "株価更新用ファイルの1行目が日付（yyyymmdd）ではありません：",
            "株価更新用ファイルの1行目に日付（yyyymmdd）がありません。" },
        { "seven digits", updatelines("2024015", 3), 13, "株価更新用ファイルの1行目が日付（yyyymmdd）ではありません：",
            "株価更新用ファイルの1行目に日付（yyyymmdd）がありません。" },
        { "a trailing blank", updatelines("20240105 ", 3), 13,
            "株価更新用ファイルの1行目が日付（yyyymmdd）ではありません：",
            "株価更新用ファイルの1行目に日付（yyyymmdd）がありません。" },
        { "an empty file", std::vector<std::string> {}, 13,
            "株価更新用ファイルの1行目が日付（yyyymmdd）ではありません：",
            "株価更新用ファイルの1行目に日付（yyyymmdd）がありません。" },
    };
    // Saving is switched on so that a file written anyway, such as a K file, would show up in the
    // byte comparison.
    choices.save_file = true;
    for (const auto& c : cases) {
        recorder.calls.clear();
        prompter.clear();
        // The in folder is cleared so the missing-file case really has no file and the other cases
        // start from one file.
        fs::remove_all(market / "in");
        const fs::path update = market / "in" / "YahooHtm.txt";
        if (c.lines)
            writeupdatefile(update, *c.lines);
        // The whole market tree is snapshotted; only the error file is dropped from the
        // comparison, because it is expected to change.
        auto before = snapshot(market.root.path());
        {
            UpdateContext ctx = context();
            UpdateRun run(ctx, recorder.steps());
            FileReport r = run.updatefromfile(update);
            EXPECT_EQ(r.outcome, Outcome::Failed) << c.name;
            EXPECT_EQ(r.step, ErrorStep::Open) << c.name;
        }
        EXPECT_TRUE(recorder.calls.empty()) << c.name << ": no step ran, not even the index prices";
        auto after = snapshot(market.root.path());
        before.erase("program/vemouerr.txt");
        after.erase("program/vemouerr.txt");
        EXPECT_EQ(differing(before, after), std::vector<std::string> {})
            << c.name << ": every file byte for byte as before";
        // The error file expected for one failure: error kind 10, the number (2 for a missing
        // file, 13 for a bad date line), the reason followed by the file path, then the update,
        // delisted-stock and trade file paths.
        const std::vector<std::string> expected {
            "ポルカナエラーＮＯ：10",
            "エラー番号：" + std::to_string(c.number),
            "エラー文字列：" + std::string(c.reason) + update.string(),
            "株価更新用ファイル：" + update.string(),
            "削除銘柄管理ファイル：" + (market.data() / "vemo.del").string(),
            "取引明細ファイル：" + paths.meisai_file.string(),
        };
        EXPECT_EQ(errorlines(), expected) << c.name;
        ASSERT_EQ(prompter.shown().size(), 1u) << c.name;
        // The dialog text is the case's message, a CRLF, and the sentence naming the error file;
        // one critical dialog is shown per failed file.
        EXPECT_EQ(prompter.shown()[0].text,
            std::string(c.message) + "\r\n株価更新中のエラー情報が" + errorfile().string() + "に出力されています。")
            << c.name;
        EXPECT_EQ(prompter.shown()[0].title, "ポルカナ（株価更新中のエラー）");
        EXPECT_EQ(prompter.shown()[0].style.icon, platform::Icon::Critical);
    }
}

TEST_F(UpdateRunTest, TwoFailingFilesOfOneRunShareOneErrorFile)
{
    // An error file left from an earlier run must be deleted as soon as the next UpdateRun is
    // constructed.
    write_bytes(errorfile(), "a failure of an earlier run\r\n");
    const fs::path good = file("good.txt", updatelines("20240105", 2));
    const fs::path missing = market / "in" / "missing.txt";
    const fs::path failing = file("failing.txt", updatelines("20240108", 2));
    // Only the third file fails, by throwing from the append; run.file().path names the file
    // currently being applied.
    recorder.extra_append = [&](UpdateRun& run) {
        if (run.file().path == failing)
            throw std::runtime_error("価格ファイルに書き込めません");
    };
    {
        UpdateContext ctx = context();
        UpdateRun run(ctx, recorder.steps());
        EXPECT_FALSE(fs::exists(errorfile())) << "the earlier run's error file goes when a run starts";
        EXPECT_EQ(run.updatefromfile(missing).outcome, Outcome::Failed);
        EXPECT_EQ(run.updatefromfile(good).outcome, Outcome::Applied);
        EXPECT_EQ(run.updatefromfile(failing).outcome, Outcome::Failed);
        EXPECT_EQ(run.report().error_file, errorfile());
    }
    // Both failures go into one file, and a blank line separates the blocks; the append failure
    // (kind 30, number 5) also names the K file for 2024/01/08 in the data-save folder and beside
    // the update file.
    const std::vector<std::string> expected {
        "ポルカナエラーＮＯ：10",
        "エラー番号：2",
        "エラー文字列：株価更新用ファイルが見つかりません：" + missing.string(),
        "株価更新用ファイル：" + missing.string(),
        "削除銘柄管理ファイル：" + (market.data() / "vemo.del").string(),
        "取引明細ファイル：" + paths.meisai_file.string(),
        "",
        "ポルカナエラーＮＯ：30",
        "エラー番号：5",
        "エラー文字列：価格ファイルに書き込めません",
        "株価更新用ファイル：" + failing.string(),
        "削除銘柄管理ファイル：" + (market.data() / "vemo.del").string(),
        "取引明細ファイル：" + paths.meisai_file.string(),
        "ＳＴＯＣＫＤＡＴフォーマットセーブファイル：" + (paths.datasave_dir / "K20240108.txt").string(),
        "元の株価フォーマットセーブファイル：" + (market / "in" / "K20240108.txt").string(),
    };
    EXPECT_EQ(errorlines(), expected);
    // One dialog is shown per failed file; the applied good file adds none.
    EXPECT_EQ(prompter.texts().size(), 2u);

    // A new run that only applies good files deletes the error file and reports an empty
    // error_file path.
    UpdateContext ctx = context();
    UpdateRun next(ctx, recorder.steps());
    next.updatefromfile(good);
    EXPECT_FALSE(fs::exists(errorfile())) << "a run without a failure leaves no error file";
    EXPECT_TRUE(next.report().error_file.empty());
}

TEST_F(UpdateRunTest, AFailedAppendSkipsItsFollowUpStepsAndTheKFiles)
{
    choices.save_file = true;
    choices.ranking = true;
    // 1000 stock lines would normally qualify for the K files (see the 1001st-line test), so their
    // absence is due to the failure alone.
    const fs::path update = file("YahooHtm.txt", updatelines("20240105", 1000));
    recorder.extra_append = [](UpdateRun&) { throw std::out_of_range("record 0"); };
    UpdateContext ctx = context();
    UpdateRun run(ctx, recorder.steps());
    FileReport r = run.updatefromfile(update);
    EXPECT_EQ(r.outcome, Outcome::Failed);
    // With out_of_range the error number is 9, where the runtime_error of the shared-error-file
    // test gave 5.
    EXPECT_EQ(r.step, ErrorStep::Append);
    // delistedcheck, loadtradefile, rankinganalysis and the index refreshes all stay unrun.
    EXPECT_EQ(recorder.calls, std::vector<std::string> { "randomupdate" });
    EXPECT_TRUE(fs::exists(update)) << "the K files are not saved";
    EXPECT_FALSE(fs::exists(paths.datasave_dir));
    ASSERT_GE(errorlines().size(), 2u);
    EXPECT_EQ(errorlines()[0], "ポルカナエラーＮＯ：30");
    EXPECT_EQ(errorlines()[1], "エラー番号：9");
    // The dialog carries only the sentence naming the error file, with no lead message.
    EXPECT_EQ(prompter.texts(),
        std::vector<std::string> { "株価更新中のエラー情報が" + errorfile().string() + "に出力されています。" });
}

// The index refresh comes after the day's files were committed: its failure undoes its own writes only, and the one
// message says that the day was stored. Without the day's steps nothing was stored, and the message is the usual.
TEST_F(UpdateRunTest, AFailedIndexRefreshSaysWhetherTheDayWasStored)
{
    // This sentence ends every failure dialog and names the error file.
    const std::string where = "株価更新中のエラー情報が" + errorfile().string() + "に出力されています。";
    struct Case {
        const char* name;
        bool database;
        std::vector<std::string> calls;
        bool day_stored;
        std::string text;
    };
    const std::vector<Case> cases {
        { "with the day", true, { "randomupdate", "delistedcheck", "loadtradefile", "indexcsvupdate ^DJI" }, true,
            "株価更新用ファイルの株価（2024/01/05）は保存しましたが、指数の株価の更新に失敗しました。\r\n" + where },
        { "without the day", false, { "indexcsvupdate ^DJI" }, false, where },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.calls.clear();
        prompter.clear();
        choices.database = c.database;
        const fs::path price = market.data() / "vemo001.dat";
        const std::string price_before = read_bytes(price);
        // The hook registers bytes 0..4 of the price file with the run's transaction before
        // overwriting them, then throws; the run must put those bytes back.
        recorder.extra_index = [&](UpdateRun& run, std::string_view) {
            ASSERT_NE(run.transaction(), nullptr) << "the refresh writes through a transaction";
            run.transaction()->keeprange(price, 0, 4);
            write_bytes(price, "half" + price_before.substr(4));
            throw std::out_of_range("record 0");
        };
        // These bytes are read before the run; after the failed refresh the price file must match
        // them exactly.
        const std::string stored = read_bytes(price);
        UpdateContext ctx = context();
        UpdateRun run(ctx, recorder.steps());
        const FileReport r = run.updatefromfile(file("day.txt", updatelines("20240105", 2)));
        EXPECT_EQ(r.outcome, Outcome::Failed);
        EXPECT_EQ(r.step, ErrorStep::IndexPrices);
        // day_stored is true only when the database steps ran before the refresh failed.
        EXPECT_EQ(r.day_stored, c.day_stored);
        EXPECT_EQ(recorder.calls, c.calls);
        EXPECT_EQ(read_bytes(price), stored) << "the refresh's write is undone";
        ASSERT_FALSE(errorlines().empty());
        EXPECT_EQ(errorlines()[0], "ポルカナエラーＮＯ：65");
        // With the day, the dialog first names 2024/01/05 as stored before the location sentence;
        // without it, the dialog has only the location sentence.
        EXPECT_EQ(prompter.texts(), std::vector<std::string> { c.text });
    }
}

TEST_F(UpdateRunTest, KFilesAreSavedFromThe1001stLine)
{
    // The stock count plus the date line gives the file's line count: 1000 stocks make 1001 lines,
    // the first size that is saved.
    struct Case {
        const char* name;
        int stocks;
        bool save_file;
        bool saved;
    } cases[] = {
        { "1001 lines", 1000, true, true },
        { "1000 lines", 999, true, false },
        { "1001 lines, saving off", 1000, false, false },
    };
    for (const auto& c : cases) {
        fs::remove_all(market / "in");
        fs::remove_all(paths.datasave_dir);
        fs::create_directories(paths.datasave_dir);
        // The older copy shows whether the data-save folder is overwritten: it must survive unless
        // the file is saved.
        write_bytes(paths.datasave_dir / "K20240105.txt", "an older copy");
        choices.save_file = c.save_file;
        const fs::path update = file("YahooHtm.txt", updatelines("20240105", c.stocks));
        const std::string bytes = read_bytes(update);
        UpdateContext ctx = context();
        UpdateRun run(ctx, recorder.steps());
        FileReport r = run.updatefromfile(update);
        EXPECT_EQ(r.outcome, Outcome::Applied) << c.name;
        EXPECT_EQ(r.saved, c.saved) << c.name;
        // On saving, the update file is renamed beside itself to K20240105.txt, and the same bytes
        // replace the older copy in the data-save folder.
        if (c.saved) {
            EXPECT_FALSE(fs::exists(update)) << c.name << ": the old name is gone";
            EXPECT_EQ(read_bytes(paths.datasave_dir / "K20240105.txt"), bytes) << c.name;
            EXPECT_EQ(read_bytes(market / "in" / "K20240105.txt"), bytes) << c.name;
            EXPECT_EQ(snapshot(market / "in").size(), 1u) << c.name;
        } else {
            // When nothing is saved, the in folder holds exactly the original file under its own
            // name.
            EXPECT_EQ(snapshot(market / "in"), (std::map<std::string, std::string> { { "YahooHtm.txt", bytes } }))
                << c.name << ": nothing moved";
            EXPECT_EQ(read_bytes(paths.datasave_dir / "K20240105.txt"), "an older copy") << c.name;
        }
    }
}

TEST_F(UpdateRunTest, AFileAlreadyInTheDataSaveFolderStaysWhole)
{
    choices.save_file = true;
    struct Case {
        const char* name;
        fs::path update;
        std::vector<std::string> files_after;
    } cases[] = {
        { "the data-save copy itself", paths.datasave_dir / "K20240105.txt", { "K20240105.txt" } },
        { "the same folder seen through a link", market / "link" / "K20240105.txt", { "K20240105.txt" } },
        { "another name in the data-save folder", paths.datasave_dir / "new.txt", { "K20240105.txt" } },
    };
    // Each case applies a 1000-stock file that already sits in the data-save folder, directly,
    // through a directory symlink, or under another name; the folder must end with the single
    // K20240105.txt.
    for (const auto& c : cases) {
        fs::remove_all(paths.datasave_dir);
        fs::remove(market / "link");
        fs::create_directories(paths.datasave_dir);
        fs::create_directory_symlink(paths.datasave_dir, market / "link");
        writeupdatefile(c.update, updatelines("20240105", 1000));
        const std::string bytes = read_bytes(c.update);
        UpdateContext ctx = context();
        UpdateRun run(ctx, recorder.steps());
        EXPECT_EQ(run.updatefromfile(c.update).outcome, Outcome::Applied) << c.name;
        std::vector<std::string> names;
        // Every file left in the folder must hold the update file's bytes, so the file is never
        // truncated by copying it onto itself.
        for (const auto& [name, content] : snapshot(paths.datasave_dir)) {
            names.push_back(name);
            EXPECT_EQ(content, bytes) << c.name << ": " << name;
        }
        EXPECT_EQ(names, c.files_after) << c.name;
    }
}

TEST_F(UpdateRunTest, AStoppedRunLeavesTheFileItWasWritingWholeAndRunsNoLaterFile)
{
    const std::string master = read_bytes(market.data() / "vemo.sys");
    // The hook writes vemo.sys in its own transaction and reports A then B before committing;
    // stop_at makes the callback ask for a stop at B's line.
    recorder.extra_append = [&](UpdateRun& run) {
        platform::FileTransaction t;
        t.write(market.data() / "vemo.sys", "half of a day");
        run.line("A", 50);
        run.line("B", 100);
        t.commit();
    };
    stop_at = "B";
    const fs::path first = file("first.txt", updatelines("20240105", 2));
    const fs::path second = file("second.txt", updatelines("20240108", 2));
    UpdateContext ctx = context();
    UpdateRun run(ctx, recorder.steps());
    FileReport r = run.updatefromfile(first);
    EXPECT_EQ(r.outcome, Outcome::Stopped);
    EXPECT_EQ(r.step, ErrorStep::Append);
    // vemo.sys must be byte-identical to its earlier state, so the half-written day is not kept.
    EXPECT_EQ(read_bytes(market.data() / "vemo.sys"), master);
    // After a stop, any later file is reported NotRun instead of being tried.
    EXPECT_EQ(run.updatefromfile(second).outcome, Outcome::NotRun);
    EXPECT_EQ(recorder.calls, std::vector<std::string> { "randomupdate" });
    EXPECT_TRUE(run.report().stopped);
    // A stop writes no error file; its one dialog uses its own title and names the stopped step
    // and file.
    EXPECT_FALSE(fs::exists(errorfile())) << "a stop is no failure";
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].text,
        "株価更新を中止しました。\r\n株価更新用ファイル：" + first.string()
            + "\r\n中止した処理：新しい取引日の追加\r\nこのファイルの残りの処理と、後の株価更新用ファイルは実行していま"
              "せん。");
    EXPECT_EQ(prompter.shown()[0].title, "ポルカナ（株価更新）");
}

TEST_F(UpdateRunTest, ASecondRunIsRefusedWhileOneIsUnderWay)
{
    UpdateContext ctx = context();
    {
        UpdateRun run(ctx, recorder.steps());
        // state.running is set for as long as an UpdateRun exists and is cleared when it is
        // destroyed.
        EXPECT_TRUE(state.running);
        // The extra parentheses keep the braced initializer, which contains a comma, as one macro
        // argument.
        EXPECT_THROW((UpdateRun { ctx, recorder.steps() }), RunRefused);
    }
    EXPECT_FALSE(state.running);
    EXPECT_NO_THROW((UpdateRun { ctx, recorder.steps() }));
}

// A step that nobody wired fails its file under its own name, in the error file and the message, and the steps
// after it do not run; the program's own steps are all wired.
TEST_F(UpdateRunTest, AStepLeftUnwiredFailsItsFileWithItsName)
{
    UpdateSteps unwired = recorder.steps();
    // A default-constructed UpdateSteps supplies an unwired delistedcheck, while the other
    // recorded steps stay wired.
    unwired.delistedcheck = UpdateSteps {}.delistedcheck;
    UpdateContext ctx = context();
    // r is declared outside the block so the run is destroyed before state.running is checked.
    FileReport r;
    {
        UpdateRun run(ctx, unwired);
        r = run.updatefromfile(file("day.txt", updatelines("20240105", 2)));
    }
    EXPECT_EQ(r.outcome, Outcome::Failed);
    EXPECT_EQ(r.step, ErrorStep::Delisted);
    EXPECT_EQ(r.error, "プログラムの内部エラーです（not wired: delistedcheck）");
    EXPECT_EQ(recorder.calls, std::vector<std::string> { "randomupdate" }) << "nothing after the unwired step ran";
    const std::vector<std::string> lines = errorlines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "ポルカナエラーＮＯ：40");
    // The error string line, the third in the file, carries the unwired step's name, after error
    // kind 40.
    EXPECT_EQ(lines[2], "エラー文字列：プログラムの内部エラーです（not wired: delistedcheck）");
    EXPECT_FALSE(state.running);

    // Every step of the program's own wiring, including the index refresh, must be wired.
    const UpdateSteps program = programsteps();
    for (const auto* step : { &program.csvupdate, &program.randomupdate, &program.randomrewrite, &program.delistedcheck,
             &program.loadtradefile, &program.rankinganalysis })
        EXPECT_TRUE(platform::wired(*step));
    EXPECT_TRUE(platform::wired(program.indexcsvupdate));
}

TEST_F(UpdateRunTest, TheProgramsStepsCountTheDelistedStocksAndReloadTheTradeFile)
{
    // The builder already holds the new day 2024/01/05, on which B has no price: the append itself is not
    // built yet, and a test step stands in for it.
    const int chart_stock = market.db.cur_slot.index;
    UpdateSteps steps = programsteps();
    // A no-op replaces the append, and the routing still calls delistedcheck and loadtradefile
    // after it.
    steps.randomupdate = [](UpdateRun&) {};
    UpdateContext ctx = context();
    UpdateRun run(ctx, steps);
    EXPECT_EQ(run.updatefromfile(file("day.txt", updatelines("20240105", 2))).outcome, Outcome::Applied);
    // Only B lacks a price on the new day, so exactly one entry is counted: entry 1 holds B padded
    // to eight characters with counter 1.
    ASSERT_EQ(market.db.deleted_header.count, 1);
    EXPECT_EQ(market.db.deleted_table[1].code, "B       ");
    EXPECT_EQ(market.db.deleted_table[1].counter, 1);
    // The constructor made only the trade file's folder, so its existence proves the trade-file
    // step ran.
    EXPECT_TRUE(fs::exists(paths.meisai_file)) << "the trade file was loaded (and made, being missing)";
    EXPECT_EQ(market.db.cur_slot.index, chart_stock) << "no stock slot moved";
}

TEST_F(UpdateRunTest, WithoutADataSaveFolderTheKFileStepFailsAndKeepsTheFile)
{
    choices.save_file = true;
    // With an empty data-save path, the K-file step fails after the day's steps were applied.
    paths.datasave_dir.clear();
    const fs::path update = file("YahooHtm.txt", updatelines("20240105", 1000));
    const std::string bytes = read_bytes(update);
    UpdateContext ctx = context();
    UpdateRun run(ctx, recorder.steps());
    FileReport r = run.updatefromfile(update);
    EXPECT_EQ(r.outcome, Outcome::Failed);
    EXPECT_EQ(r.step, ErrorStep::SaveFiles);
    // The update file keeps its name and bytes, and no K copy is made beside it.
    EXPECT_EQ(read_bytes(update), bytes);
    EXPECT_EQ(snapshot(market / "in").size(), 1u) << "no copy beside it either";
    ASSERT_FALSE(errorlines().empty());
    EXPECT_EQ(errorlines()[0], "ポルカナエラーＮＯ：70");
    // The last error line still names the K file that would have been made beside the update file,
    // after error kind 70.
    EXPECT_EQ(errorlines().back(), "元の株価フォーマットセーブファイル：" + (market / "in" / "K20240105.txt").string());
}

TEST_F(UpdateRunTest, TheProgramsStepsAppendALaterDayThenCountItsDelistedStocks)
{
    // The builder's five days end on Friday 2024/01/05; the file's Monday is appended, and B, without a line,
    // is counted as lacking it.
    paths.systemsave_dir = market / "backup";
    UpdateContext ctx = context();
    UpdateRun run(ctx, programsteps());
    // The file has one stock line, for A only, dated Monday 2024/01/08, a day later than the
    // builder's five.
    FileReport r = run.updatefromfile(file("day.txt", { "20240108", "A,1,\"ALPHA\",10,11,9,10.5,1200" }));
    // r.error is streamed so that a failure shows the run's reason.
    EXPECT_EQ(r.outcome, Outcome::Applied) << r.error;
    EXPECT_EQ(r.route, Route::Append);
    // The run moves the context's last_data_date forward to the appended day.
    EXPECT_EQ(ctx.last_data_date, makedate(2024, 1, 8));
    ASSERT_EQ(market.db.deleted_header.count, 1);
    // B had no line in the file, so it is the one entry counted as lacking the new day.
    EXPECT_EQ(market.db.deleted_table[1].code, "B       ");
    EXPECT_TRUE(fs::exists(paths.meisai_file)) << "the trade file was loaded after the appended day";
}

} // namespace update_run_test

// The day and its follow-ups as one transaction: a follow-up that fails leaves every file as before the day, and
// the repeated run gives the bytes of a run that never failed; a damaged trade file is named once a run and no
// longer fails the day.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

#include "platform/date.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "store/layouts.h"
#include "support/fixed_clock.h"
#include "support/le_bytes.h"
#include "update/day_append.h"
#include "update/market.h"
#include "update/ranking.h"
#include "update/update_run.h"

namespace day_follow_ups_test {

using namespace update;
using namespace update_testing;
using platform::makedate;
using testing_support::read_bytes;
using testing_support::write_bytes;

namespace {

// Thirty weekdays from Monday 2024/01/01 (the last is Friday 2024/02/09); OLD was delisted long ago, so the new
// listing NEW takes over its record (blanked in every price file) and the day changes every kind of file.
testing_support::DbBuilder& followupmarket(testing_support::DbBuilder& b, int days = 30)
{
    b.days(days, makedate(2024, 1, 1));
    b.stock("AAA", "ALPHA").market(1).industry(10);
    b.stock("BBB", "BRAVO").market(2).industry(20);
    b.stock("OLD", "OLD CO").deleted(11, -1);
    b.stock("^DJI", "DOW").market(3).industry(10);
    return b;
}

// The Monday after the stored days, written as a weekend gap, so a new margin week begins too.
const double kNewDay = makedate(2024, 2, 12);

// One data folder with its settings, backup and trade file, and everything a run of the program's steps needs.
struct World {
    explicit World(int days = 30)
        : market(followupmarket(builder, days))
    {
        fs::create_directories(settings());
        paths.systemsave_dir = market / "backup";
        paths.meisai_file = settings() / "vemo.trn";
        setup.Vemoinidir = settings();
        setup.rankanalysis[2] = "終値(0)";
        setup.rankkoumoku[2] = "終値";
        setup.rankmaxfilecount = 3;
        clock.set_local(2024, 2, 15, 12);
    }
    fs::path settings() const { return market / "settings"; }

    // Every file a day and its follow-ups may write: the data folder, the settings and the backup folder.
    std::map<std::string, std::string> files() const
    {
        std::map<std::string, std::string> all;
        for (const char* folder : { "data", "settings", "backup" })
            if (fs::exists(market / folder))
                for (const auto& [name, bytes] : snapshot(market / folder))
                    all[std::string(folder) + "/" + name] = bytes;
        return all;
    }

    FileReport apply(const UpdateSteps& steps, const std::vector<std::string>& lines, const std::string& name)
    {
        UpdateContext ctx { market.db, market.options, paths, choices, state, prompter, clock, {}, last_data_date };
        ctx.ranking = &setup;
        ctx.analysis_day = platform::formatdate(kNewDay);
        UpdateRun run(ctx, steps);
        const fs::path file = market / "in" / name;
        writeupdatefile(file, lines);
        FileReport r = run.updatefromfile(file);
        last_data_date = ctx.last_data_date;
        return r;
    }

    testing_support::DbBuilder builder;
    Market market;
    UpdatePaths paths;
    UpdateChoices choices { false, true, true, false };
    UpdateState state;
    RankingSetup setup;
    testing_support::ScriptedPrompter prompter;
    testing_support::FixedClock clock;
    double last_data_date = 0;
};

const std::vector<std::string> kDayLines { platform::formatdate8(kNewDay), "AAA,1,\"ALPHA\",20,21,19,20.5,1500",
    "BBB,2,\"BRAVO\",5,6,4,5.5,-", "NEW,1,\"NEW CO\",7,8,6,7.5,300", "^DJI,3,\"DOW\",100,110,90,105,9000" };

// The program's steps, with nothing measured from the index files the folder lacks.
UpdateSteps programdaysteps()
{
    UpdateSteps s = programsteps();
    s.indexcsvupdate = [](UpdateRun&, std::string_view) {};
    return s;
}

} // namespace

TEST(DayFollowUps, TheDayAloneChangesTheFilesEveryFollowUpWrites)
{
    // The fixture can show the fault: the day and each follow-up change files, so a follow-up left undone
    // leaves other bytes than the whole day.
    World w;
    const auto before = w.files();
    ASSERT_EQ(w.apply(programdaysteps(), kDayLines, "day.txt").outcome, Outcome::Applied);
    const auto after = w.files();
    const std::vector<std::string> changed = differing(before, after);
    for (const char* name :
        { "data/vemo.sys", "data/vemo.del", "data/vemo.add", "data/vemo001.dat", "data/vemos001.dat",
            "settings/vemo.rnk", "settings/vemom000.rnk", "settings/vemo.trn", "backup/vemo.sys" })
        EXPECT_NE(std::find(changed.begin(), changed.end(), name), changed.end()) << name;
    EXPECT_FALSE(fs::exists(w.market.data() / platform::kJournalName)) << "no journal outlives the day";
}

TEST(DayFollowUps, AFailedFollowUpUndoesTheDayAndTheRepeatedRunGivesTheBytesOfOneRun)
{
    World once;
    ASSERT_EQ(once.apply(programdaysteps(), kDayLines, "day.txt").outcome, Outcome::Applied);
    const auto whole = once.files();

    using Wrap = std::function<void(UpdateSteps&, Step fail)>;
    struct Case {
        const char* name;
        ErrorStep step;
        bool after_its_work; // the step fails once its own files are written
        Wrap wrap;
    } cases[] = {
        { "the delisted check, after counting", ErrorStep::Delisted, true,
            [](UpdateSteps& s, Step fail) { s.delistedcheck = fail; } },
        { "the trade-file reload, before reading", ErrorStep::TradeReload, false,
            [](UpdateSteps& s, Step fail) { s.loadtradefile = fail; } },
        { "the ranking, after the analysis and the history", ErrorStep::Ranking, true,
            [](UpdateSteps& s, Step fail) { s.rankinganalysis = fail; } },
    };
    for (const Case& c : cases) {
        World w;
        const auto before = w.files();
        // What the windows show of the store that the day's master reload changes: it goes back with the tables.
        store::Database& db = w.market.db;
        db.menu_list_index = 3;
        db.chart.daily_count = 2;
        store::Bar shown;
        shown.date = 45000;
        db.chart.daily_bars.assign(3, shown);
        db.daily_pos = 2;
        const store::Database db_before = db;
        UpdateSteps steps = programdaysteps();
        UpdateSteps real = steps;
        Step original = c.step == ErrorStep::Delisted ? real.delistedcheck
            : c.step == ErrorStep::TradeReload        ? real.loadtradefile
                                                      : real.rankinganalysis;
        c.wrap(steps, [original, after = c.after_its_work](UpdateRun& run) {
            if (after)
                original(run);
            throw std::runtime_error("injected failure");
        });
        const FileReport failed = w.apply(steps, kDayLines, "day.txt");
        ASSERT_EQ(failed.outcome, Outcome::Failed) << c.name;
        EXPECT_EQ(failed.step, c.step) << c.name;
        EXPECT_EQ(differing(before, w.files()), std::vector<std::string> {}) << c.name;
        EXPECT_EQ(w.market.db.stock_count, db_before.stock_count) << c.name;
        EXPECT_EQ(w.market.db.deleted_header.count, db_before.deleted_header.count) << c.name;
        EXPECT_EQ(w.last_data_date, 0) << c.name << ": the newest day in memory goes back too";
        EXPECT_EQ(db.menu_list_index, 3) << c.name;
        EXPECT_EQ(db.chart.daily_count, 2) << c.name;
        ASSERT_EQ(db.chart.daily_bars.size(), 3U) << c.name;
        EXPECT_EQ(db.chart.daily_bars[2].date, 45000) << c.name;
        EXPECT_EQ(db.daily_pos, 2) << c.name;

        const FileReport again = w.apply(programdaysteps(), kDayLines, "day.txt");
        ASSERT_EQ(again.outcome, Outcome::Applied) << c.name << ": " << again.error;
        EXPECT_EQ(again.route, Route::Append) << c.name;
        EXPECT_EQ(differing(whole, w.files()), std::vector<std::string> {}) << c.name;
        EXPECT_EQ(w.state.rank_file_no, once.state.rank_file_no) << c.name;
        EXPECT_EQ(w.market.db.deleted_header.count, once.market.db.deleted_header.count) << c.name;
    }
}

TEST(DayFollowUps, AStoppedRankingUndoesTheDay)
{
    World w;
    const auto before = w.files();
    UpdateSteps steps = programdaysteps();
    steps.rankinganalysis = [](UpdateRun&) { throw RunStopped {}; };
    const FileReport r = w.apply(steps, kDayLines, "day.txt");
    ASSERT_EQ(r.outcome, Outcome::Stopped);
    EXPECT_EQ(r.step, ErrorStep::Ranking);
    EXPECT_EQ(differing(before, w.files()), std::vector<std::string> {});
}

TEST(DayFollowUps, ANewPriceFileBuiltInMemoryHoldsTheDayOfEveryStockNewAndReused)
{
    // A hundred stored days fill the first price file: the day opens the second, where NEW (taking over OLD's
    // record) and NEW2 (a record after the last) get their first day.
    World w(100);
    const int old_record = w.builder.record_of("OLD");
    std::vector<std::string> lines = kDayLines;
    lines[0] = platform::formatdate8(makedate(2024, 5, 20));
    lines.push_back("NEW2,1,\"NEW TWO\",3,4,2,3.5,700");
    w.choices.ranking = false;
    w.clock.set_local(2024, 5, 22, 12);
    const int stocks_before = w.market.db.stock_count;
    const FileReport r = w.apply(programdaysteps(), lines, "day.txt");
    ASSERT_EQ(r.outcome, Outcome::Applied) << r.error;
    const fs::path second = w.market.data() / "vemo002.dat";
    const std::string bytes = read_bytes(second);
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(stocks_before + 1) * store::kPriceRecordLength)
        << "every stock's record, and one more for NEW2";
    EXPECT_EQ(read_bytes(w.paths.systemsave_dir / "vemo002.dat").size(),
        static_cast<std::size_t>(stocks_before) * store::kPriceRecordLength)
        << "the backup holds the file as it was made, before the day";
    auto day = [&](int record, int slot) {
        return store::decodepriceday(bytes.data() + static_cast<std::size_t>(record - 1) * store::kPriceRecordLength
            + static_cast<std::size_t>(slot - 1) * store::kPriceDayLength);
    };
    struct Case {
        const char* name;
        int record;
        double close;
    } cases[] = { { "AAA", w.builder.record_of("AAA"), 20.5 }, { "NEW on OLD's record", old_record, 7.5 },
        { "NEW2 after the last", stocks_before + 1, 3.5 } };
    for (const Case& c : cases) {
        EXPECT_EQ(day(c.record, 1).close, platform::Currency::from_double(c.close)) << c.name;
        EXPECT_FALSE(day(c.record, 2).hasdata()) << c.name << ": the other slots are empty";
    }
    platform::RecordFile headers(second, store::kDayHeaderLength, platform::RecordFile::Mode::Read);
    EXPECT_EQ(headers.read(1).f64(0), makedate(2024, 5, 20));
    EXPECT_EQ(headers.read(2).f64(0), 0);
}

// A trade file whose header counts `count` entries and that holds the one entry of AAA.
std::string damagedtradefile(std::int16_t count)
{
    testing_support::LeBytes b;
    b.i16(count).i16(1).zeros(4).zeros(76); // the header: count, last trade number, cash, unused
    b.i16(1).i16(1).f64(makedate(2024, 1, 3)).text("AAA", 8).text("ALPHA", 16).cy(20).cy(100).i16(1);
    b.f64(0).cy(0).i16(0).i16(0).zeros(10);
    return b.str();
}

TEST(DayFollowUps, ADamagedTradeFileIsNamedOnceARunAndNoDayFails)
{
    struct Case {
        const char* name;
        std::int16_t count;
    } cases[] = { { "a count beyond the entries", 3 }, { "a negative count", -2 } };
    for (const Case& c : cases) {
        World w;
        w.choices.ranking = false;
        const std::string damaged = damagedtradefile(c.count);
        ASSERT_EQ(damaged.size(), 2 * store::kTradeRecordLength);
        write_bytes(w.paths.meisai_file, damaged);
        const store::TradeHeader header_before = w.market.db.trade_header;

        UpdateContext ctx { w.market.db, w.market.options, w.paths, w.choices, w.state, w.prompter, w.clock, {}, 0 };
        UpdateRun run(ctx, programdaysteps());
        const std::vector<std::string> second { platform::formatdate8(kNewDay + 1),
            "AAA,1,\"ALPHA\",21,22,20,21.5,1500", "^DJI,3,\"DOW\",100,110,90,105,9000" };
        writeupdatefile(w.market / "in" / "1.txt", kDayLines);
        writeupdatefile(w.market / "in" / "2.txt", second);
        for (const char* name : { "1.txt", "2.txt" }) {
            const FileReport r = run.updatefromfile(w.market / "in" / name);
            EXPECT_EQ(r.outcome, Outcome::Applied) << c.name << " " << name << ": " << r.error;
            EXPECT_EQ(r.route, Route::Append) << c.name << " " << name;
        }
        EXPECT_EQ(ctx.last_data_date, kNewDay + 1) << c.name;
        EXPECT_TRUE(run.report().error_file.empty()) << c.name << ": no step failed";
        int named = 0;
        for (const std::string& text : w.prompter.texts())
            if (text.find("取引明細ファイルが壊れている") != std::string::npos) {
                ++named;
                EXPECT_NE(text.find(w.paths.meisai_file.string()), std::string::npos) << c.name << ": " << text;
            }
        EXPECT_EQ(named, 1) << c.name;
        EXPECT_EQ(read_bytes(w.paths.meisai_file), damaged) << c.name << ": the file is the user's to mend";
        EXPECT_EQ(w.market.db.trade_header.count, header_before.count) << c.name;
    }
}

} // namespace day_follow_ups_test

// The screening batch on a hand-made market: two slots in order, date-list mode with its failures, a stop, a
// master without the index, and the cache seeded from a slot that does not run.
#include <gtest/gtest.h>

#include "analysis/analysis_dates.h"
#include "analysis/screening_batch.h"
#include "platform/date.h"
#include "platform/files.h"
#include "store/lists.h"
#include "store/lookups.h"
#include "store/master.h"
#include "support/db_builder.h"
#include "support/scripted_prompter.h"
#include "support/scripted_windows.h"
#include "support/temp_dir.h"

namespace screening_batch_test {

using namespace analysis;
namespace fs = std::filesystem;

namespace {

constexpr int kDays = 250; // three price files, the newest with 50 days
// Day 240, counted from 1 as in resultfile, gets an AAA bar with volume 7000. AAA is then a hit on
// that early date as well as on the newest day. The date-list test runs that date and the cache
// test seeds it.
constexpr int kEarlyHit = 240;
// The 250 market days as weekday dates. Day n is kDates[n - 1], and kDates.back() is the newest
// day, which analysisfile uses by default.
const std::vector<double> kDates = testing_support::weekdays(platform::makedate(2020, 1, 6), kDays);

class ScreeningBatch : public ::testing::Test {
protected:
    // Writes the market and loads it into db. AAA and BBB share market 1 and kind 1, and ^DJI is
    // added unless with_index is false; the no-index test uses that to make the batch refuse to
    // run.
    void build(bool with_index = true)
    {
        testing_support::DbBuilder b;
        b.days(kDays);
        // AAA's volumes of 6000 on the newest day and 7000 on day 240 both meet the 5000
        // condition. BBB keeps the builder's bars, which the first test shows never reach it.
        b.stock("AAA", "ALPHA").market(1).kind(1).bar(kDays, 12, 13, 11, 12.5, 6000).bar(kEarlyHit, 9, 9, 9, 9, 7000);
        b.stock("BBB", "BRAVO").market(1).kind(1);
        if (with_index)
            b.stock("^DJI", "DOW").market(3).kind(4);
        b.write(dir.path() / "data");
        // Both folders point at the written data, so the load finds every file in one place.
        options.system_dir = options.random_dir = dir.path() / "data";
        // An ASSERT inside this helper ends only build, and the calling test then goes on with
        // whatever db holds.
        ASSERT_EQ(testing_support::loaddatafolder(db, options), store::LoadOutcome::Loaded);
    }

    // An analysis file in folder `name` whose hits (volume of 5000 or more) go to name/res.
    fs::path analysisfile(const std::string& name, const std::string& date = "")
    {
        const fs::path folder = dir.path() / name;
        fs::create_directories(folder / "res");
        // An empty date means the newest market day, so the slot analyses the last bar.
        const std::string day = date.empty() ? platform::formatdate(kDates.back()) : date;
        const std::vector<std::string> lines
            = { "タイトル：" + name, "分析結果格納場所：" + (folder / "res").string() + "\\extra.txt",
                  "分析日付：" + day, "分析上場市場：全銘柄", "分析項目：出来高(0)>=5000", "第二銘柄コード：",
                  "個別分析銘柄コード：", "分析結果最新日情報：0" };
        platform::write_text_lines(folder / "a.chk", lines);
        return folder / "a.chk";
    }

    // The dated result file a slot writes for a 1-based day: day 250 gives name/res/k, then that
    // date's eight digits, then .txt.
    fs::path resultfile(const std::string& name, int day) const
    {
        return dir.path() / name / "res"
            / ("k" + platform::formatdate8(kDates[static_cast<std::size_t>(day - 1)]) + ".txt");
    }

    // A fresh job on the fixture's db and options, with today set ten days past the newest market
    // date; each test then fills group and the mode flags.
    BatchJob job()
    {
        BatchJob j(db, options);
        j.today = kDates.back() + 10;
        j.analysis_first_file = 1;
        return j;
    }

    // The data record of a code, which is the key the cache's entries take. The cast assumes the
    // code is found, and every code asked for here is.
    int record(std::string_view code) const
    {
        return db.stock_table[static_cast<std::size_t>(store::findstockrecord(db, code))].data_record;
    }

    testing_support::TempDir dir;
    store::StoreOptions options;
    store::Database db;
    // cache and state outlive runscreeningbatch, so the tests can read what the batch left in
    // them.
    AnalysisCache cache;
    ScreeningState state;
};

TEST_F(ScreeningBatch, TwoSlotsRunInOrderAndLeaveTheProgramStoreAsItWas)
{
    build();
    db.chart.daily_count = 5; // what a previous batch or chart might have left: the batch must not read it
    // Set together with the daily count, so the test can show that the current slot is also left
    // as it was.
    db.cur_slot.index = 2;
    // Kept to check that the batch leaves the system header's first price file unchanged.
    const int first_file = db.sys_header.first_price_file;
    BatchJob j = job();
    j.group[0] = { "一", analysisfile("one"), true };
    j.group[1] = { "二", analysisfile("two"), true };
    // The third slot's flag is false, so it must not run: only one and two write result files, and
    // the last title is two's.
    j.group[2] = { "三", analysisfile("three"), false };

    const BatchResult r = runscreeningbatch(j, cache, state);

    EXPECT_TRUE(r.failures.empty()) << (r.failures.empty() ? "" : r.failures.front());
    EXPECT_EQ(r.runs, 2);
    EXPECT_EQ(r.last_title, "two");
    EXPECT_EQ(batchendmessage(r), kBatchDoneMessage);
    EXPECT_TRUE(fs::exists(resultfile("one", kDays)));
    EXPECT_TRUE(fs::exists(resultfile("two", kDays)));
    EXPECT_FALSE(fs::exists(resultfile("three", kDays)));
    // The cache was built on the index's full series whatever the bar counts held.
    EXPECT_EQ(cache.analysis_daily_count, kDays);
    const AnaDayEntry entry = cache.entry(record("AAA"));
    // Group index i fills daily[i + 1]. AAA's hit on day 250 sits in slots one and two, and the
    // third slot holds 0 because it did not run and had no earlier result file.
    EXPECT_EQ(entry.daily[1], kDays);
    EXPECT_EQ(entry.daily[2], kDays);
    EXPECT_EQ(entry.daily[3], 0);
    // BBB never meets the volume condition, so its first slot stays 0.
    EXPECT_EQ(cache.entry(record("BBB")).daily[1], 0);
    // Daily count, current slot and first price file are all as the test set them before the
    // batch.
    EXPECT_EQ(db.chart.daily_count, 5);
    EXPECT_EQ(db.cur_slot.index, 2);
    EXPECT_EQ(db.sys_header.first_price_file, first_file);
}

TEST_F(ScreeningBatch, DateListModeRunsEachDateAndReportsBadLinesAndMissingListsButGoesOn)
{
    build();
    BatchJob j = job();
    j.date_list_mode = true;
    j.analysis_first_file = 1;
    std::vector<std::string> notices;
    // Notices are collected rather than shown. The only one expected is for slot two, which has no
    // date list.
    j.notice = [&notices](std::string_view text) { notices.emplace_back(text); };
    j.group[0] = { "一", analysisfile("one"), true };
    j.group[1] = { "二", analysisfile("two"), true };
    platform::write_text_lines(dir.path() / "one" / "analysisday.txt",
        { platform::formatdate(kDates[kEarlyHit - 1]), "2020/13/45", platform::formatdate(kDates.back()) });

    const BatchResult r = runscreeningbatch(j, cache, state);

    EXPECT_EQ(notices, std::vector<std::string> { std::string(kNoDateListMessage) });
    // Reporting the missing list does not create one.
    EXPECT_FALSE(fs::exists(dir.path() / "two" / "analysisday.txt"));
    EXPECT_EQ(r.runs, 2);
    // One dated result file is written per valid date of the list: kEarlyHit and kDays.
    EXPECT_TRUE(fs::exists(resultfile("one", kEarlyHit)));
    EXPECT_TRUE(fs::exists(resultfile("one", kDays)));
    ASSERT_EQ(r.failures.size(), 2U);
    // Failures keep their order: slot one's bad line first, then slot two's missing list.
    EXPECT_NE(r.failures[0].find("2行目"), std::string::npos) << r.failures[0];
    EXPECT_NE(r.failures[1].find(kNoDateListMessage), std::string::npos) << r.failures[1];
    const std::string message = batchendmessage(r);
    // With failures present, the end message drops the done text and carries every failure.
    EXPECT_EQ(message.find(kBatchDoneMessage), std::string::npos);
    EXPECT_NE(message.find(r.failures[0]), std::string::npos);
    EXPECT_NE(message.find(r.failures[1]), std::string::npos);
}

TEST_F(ScreeningBatch, AStoppedBatchSaysSoAndRunsNoFurtherSlot)
{
    build();
    BatchJob j = job();
    // A callback returning true asks to stop at its first report, so no slot completes.
    j.progress = [](const ScreeningProgress&) { return true; };
    j.group[0] = { "一", analysisfile("one"), true };
    j.group[1] = { "二", analysisfile("two"), true };

    const BatchResult r = runscreeningbatch(j, cache, state);

    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.runs, 0);
    EXPECT_FALSE(fs::exists(resultfile("one", kDays)));
    EXPECT_FALSE(fs::exists(resultfile("two", kDays)));
    // rfind from position 0 checks that the end message begins with the stopped text.
    EXPECT_EQ(batchendmessage(r).rfind(kBatchStoppedMessage, 0), 0U);
}

TEST_F(ScreeningBatch, WithoutTheIndexNothingRunsAndTheMessageSaysWhy)
{
    build(false);
    BatchJob j = job();
    j.group[0] = { "一", analysisfile("one"), true };
    const BatchResult r = runscreeningbatch(j, cache, state);
    EXPECT_EQ(r.runs, 0);
    // The missing index is the only failure reported, and no slot runs at all.
    EXPECT_EQ(r.failures, std::vector<std::string> { std::string(kNoIndexMessage) });
    EXPECT_NE(batchendmessage(r), kBatchDoneMessage);
}

TEST_F(ScreeningBatch, ASlotThatDoesNotRunStillSeedsItsCacheSlot)
{
    build();
    BatchJob j = job();
    // A disabled slot whose result location already holds a list: a T: line, a D: line on the
    // newest day, and an AAA line dated day 240.
    j.group[2] = { "三", analysisfile("three"), false };
    platform::write_text_lines(dir.path() / "three" / "res" / "extra.txt",
        { "T:三", "D:" + platform::formatdate(kDates.back()),
            "AAA,ALPHA,9," + platform::formatdate(kDates[kEarlyHit - 1]) });

    const BatchResult r = runscreeningbatch(j, cache, state);

    EXPECT_EQ(batchendmessage(r), kBatchDoneMessage);
    EXPECT_EQ(r.runs, 0);
    // Nothing ran, yet the batch read the third slot's existing extra result file, so AAA's slot
    // three holds day 240.
    EXPECT_EQ(cache.entry(record("AAA")).daily[3], kEarlyHit);
}

} // namespace

} // namespace screening_batch_test

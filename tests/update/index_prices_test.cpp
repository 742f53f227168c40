// The index history files: their rows, the index prices they refresh, and the price files padded to the master.
#include <gtest/gtest.h>

#include <optional>

#include "platform/date.h"
#include "platform/files.h"
#include "store/layouts.h"
#include "support/fixed_clock.h"
#include "update/index_csv.h"
#include "update/index_prices.h"
#include "update/market.h"
#include "update/stored_days.h"
#include "update/update_run.h"

namespace index_prices_test {

using namespace update;
using namespace update_testing;
using platform::Currency;
using platform::makedate;

namespace {

// The heading row of an index CSV, with six columns from the date to the volume; readindexcsv
// takes as data only the rows after the last heading it meets.
constexpr const char* kHeading = "年月日 , 始値, 高値, 安値, 終値, 出来高";

// Builds one index CSV row with open 100, high 110 and low 90 fixed, so each test varies only the
// date, the close and the volume; the date is written by the same formatdate that the reader
// parses.
std::string row(double date, const std::string& close, const std::string& volume = "5000")
{
    return platform::formatdate(date) + ",100,110,90," + close + "," + volume;
}

class IndexPricesTest : public ::testing::Test {
protected:
    // 150 stored days from Monday 2024/01/01 in price files 2 and 3; stocks A, the three indexes, and Z.
    void build(bool with_gspc = true)
    {
        // Numbering the price files from 2 puts stored days 1 to 100 in file 2 and days 101 to 150
        // in file 3; day() relies on this split.
        builder.first_price_file(2);
        builder.days(150, makedate(2024, 1, 1));
        builder.stock("A", "ALPHA");
        builder.stock("^DJI", "DOW");
        // Leaving out ^GSPC lets a test see what the update does with an index CSV whose code has
        // no record in the master.
        if (with_gspc)
            builder.stock("^GSPC", "S&P");
        builder.stock("^IXIC", "NASDAQ");
        builder.stock("Z", "ZULU");
        // The Market is built from the builder's stocks and days, so every builder call must come
        // before this line.
        market.emplace(builder);
        clock.set_local(2025, 6, 2, 12); // after the update files' days
    }
    fs::path data() const { return market->data(); }
    fs::path file(int n) const { return data() / store::pricefilename(n); }
    void csv(const std::string& code, std::vector<std::string> lines)
    {
        platform::write_text_lines(data() / (code + ".csv"), lines);
    }
    FileReport run()
    {
        // The update file holds only the date of the newest stored day; the tests then look at
        // what the index CSVs beside the price files change.
        fs::path p = *market / "in" / "day.txt";
        writeupdatefile(p, { platform::formatdate8(builder.date(150)) });
        // The empty braces leave the progress callback unset, and the last data date is the newest
        // stored day, the same date as the update file's.
        UpdateContext ctx { market->db, market->options, paths, choices, state, prompter, clock, {}, builder.date(150),
            0 };
        UpdateRun r(ctx, programsteps());
        return r.updatefromfile(p);
    }
    // The index's stored day d (1 = the oldest), in file 2 or 3.
    store::Bar day(const std::string& code, int d)
    {
        // Maps a 1-based stored day to its file and slot at 100 slots a file: day 100 is file 2
        // slot 100, day 101 is file 3 slot 1, and day 150 is file 3 slot 50.
        return storedbar(file(2 + (d - 1) / 100), builder.record_of(code), (d - 1) % 100 + 1);
    }

    testing_support::DbBuilder builder;
    std::optional<Market> market;
    UpdatePaths paths;
    UpdateChoices choices { false, false, false, false };
    UpdateState state;
    testing_support::ScriptedPrompter prompter;
    testing_support::FixedClock clock;
};

TEST(IndexCsvTest, DataRowsAreThoseAfterTheLastHeading)
{
    testing_support::TempDir dir;
    const fs::path p = dir.path() / "^DJI.csv";
    platform::write_text_lines(p,
        { "^DJI,Dow Jones", kHeading, "2024/01/02,1,2,3,4,5", "2024/1/3,1,2,3,4,5", "240104,1,2,3,4,5",
            "2024/01/05,6,7,8,9,10,x,y", "20240108,1,2,3,4" });
    // Only the 2024/01/05 row is left: the dated rows above the last heading are dropped, and its
    // fields beyond the sixth are ignored, so close is the fifth field (9) and volume the sixth
    // (10).
    const std::vector<store::Bar> rows = readindexcsv(p);
    // "240104" is a heading (six characters), the five-field row is passed over.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].date, makedate(2024, 1, 5));
    EXPECT_EQ(rows[0].close, Currency(9));
    EXPECT_EQ(rows[0].volume, Currency(10));

    const struct {
        const char* name;
        std::string line;
    } bad[] = {
        { "eleven fields", "2024/01/02,1,2,3,4,5,6,7,8,9,10" },
        { "a date that is no date", "2024/13/02,1,2,3,4,5" },
        { "a price that is no number", "2024/01/02,1,x,3,4,5" },
    };
    // Each bad row follows a heading, so it is read as data; unlike a five-field row, which is
    // skipped, it makes readindexcsv throw invalid_argument.
    for (const auto& b : bad) {
        platform::write_text_lines(p, { kHeading, b.line });
        EXPECT_THROW(readindexcsv(p), std::invalid_argument) << b.name;
    }
}

TEST_F(IndexPricesTest, HeadingFiftyRowsHeadingTwentyRowsAppliesTheLastTwenty)
{
    build();
    // Two sections: days 1 to 50 at close 111 under the first heading, then days 101 to 120 at
    // close 222 under a second heading, which makes only the second section data.
    std::vector<std::string> lines { "^DJI,Dow Jones", kHeading };
    for (int d = 1; d <= 50; ++d)
        lines.push_back(row(builder.date(d), "111"));
    lines.push_back(kHeading);
    for (int d = 101; d <= 120; ++d)
        lines.push_back(row(builder.date(d), "222"));
    csv("^DJI", lines);
    const store::Bar first_before = day("^DJI", 1);
    const FileReport r = run();
    ASSERT_EQ(r.outcome, Outcome::Applied) << r.error;
    // Day 1 sits in file 2; comparing it with its bar from before the run shows that the first
    // section was not applied.
    EXPECT_EQ(values(day("^DJI", 1)), values(first_before));
    for (int d = 101; d <= 120; ++d) {
        EXPECT_EQ(day("^DJI", d).close, Currency(222)) << d;
        EXPECT_EQ(day("^DJI", d).volume, Currency(5000)) << d;
    }
    // Day 121 (file 3 slot 21) lies past the section, so it keeps its stored close.
    EXPECT_NE(day("^DJI", 121).close, Currency(222));
    EXPECT_FALSE(fs::exists(file(1))) << "no file below first_price_file is made";
}

TEST_F(IndexPricesTest, UnstoredZeroAndShortRowsChangeNothingAndDoNotBlockLaterRows)
{
    build();
    // Day 5 is Friday 2024/01/05, so one day later is a Saturday, which has no stored slot.
    const double saturday = builder.date(5) + 1;
    const store::Bar day6 = day("^GSPC", 6);
    const store::Bar day7 = day("^GSPC", 7);
    // Rows in order: a date before the first stored day, the Saturday, day 5 at close 300, day 6
    // with all zeros, day 7 with five fields, and day 8 at close 400; only days 5 and 8 may
    // change.
    csv("^GSPC",
        { kHeading, row(makedate(2023, 12, 29), "50"), row(saturday, "60"), row(builder.date(5), "300"),
            platform::formatdate(builder.date(6)) + ",0,0,0,0,0", platform::formatdate(builder.date(7)) + ",1,2,3,4",
            row(builder.date(8), "400") });
    const FileReport r = run();
    ASSERT_EQ(r.outcome, Outcome::Applied) << r.error;
    EXPECT_EQ(day("^GSPC", 5).close, Currency(300));
    EXPECT_EQ(values(day("^GSPC", 6)), values(day6));
    EXPECT_EQ(values(day("^GSPC", 7)), values(day7));
    EXPECT_EQ(day("^GSPC", 8).close, Currency(400));
}

TEST_F(IndexPricesTest, AMasterGrownByFiveRecordsGetsThemInEveryFileOnce)
{
    build();
    // The newer file has lost its last two records as well: they come back empty, not as zeros.
    const int built = market->db.stock_count;
    // Cutting two record lengths off file 3 drops its last two records, numbers built-1 and built.
    fs::resize_file(file(3), fs::file_size(file(3)) - 2 * store::kPriceRecordLength);
    // Raising the master's count by five, with no price records behind them, makes the run pad
    // every price file up to the new count.
    market->db.stock_count += 5;
    csv("^IXIC", { kHeading, row(builder.date(150), "700") });
    ASSERT_EQ(run().outcome, Outcome::Applied);
    const int records = market->db.stock_count;
    // File 2 is checked from the first new record and file 3 from the first record cut off; slots
    // 1 and 100 stand for the whole record, and a volume of -1 marks an empty slot.
    for (int f : { 2, 3 }) {
        ASSERT_EQ(fs::file_size(file(f)), static_cast<std::uintmax_t>(records) * store::kPriceRecordLength) << f;
        for (int record = f == 2 ? built + 1 : built - 1; record <= records; ++record) {
            if (f == 3 && record == builder.record_of("^IXIC"))
                continue;
            for (int slot : { 1, 100 })
                EXPECT_EQ(storedbar(file(f), record, slot).volume, Currency(-1)) << f << " record " << record;
        }
    }
    EXPECT_EQ(day("^IXIC", 150).close, Currency(700));
    // A second run over the padded files must change no file, which shows that the padding is done
    // only once.
    const auto once = snapshot(data());
    ASSERT_EQ(run().outcome, Outcome::Applied);
    EXPECT_EQ(differing(once, snapshot(data())), std::vector<std::string> {});
}

TEST_F(IndexPricesTest, AnIndexMissingFromTheMasterIsNamedOnceAndTheOthersAreRefreshed)
{
    // With ^GSPC absent from the master, its CSV gives one message, while ^DJI and ^IXIC are still
    // applied and the file's outcome stays Applied.
    build(false);
    csv("^DJI", { kHeading, row(builder.date(10), "101") });
    csv("^GSPC", { kHeading, row(builder.date(10), "102") });
    csv("^IXIC", { kHeading, row(builder.date(10), "103") });
    const FileReport r = run();
    ASSERT_EQ(r.outcome, Outcome::Applied) << r.error;
    EXPECT_EQ(prompter.texts(), std::vector<std::string> { "銘柄コード：^GSPCが見つかりません。" });
    EXPECT_EQ(day("^DJI", 10).close, Currency(101));
    EXPECT_EQ(day("^IXIC", 10).close, Currency(103));
}

} // namespace

} // namespace index_prices_test

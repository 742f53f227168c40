// Rewriting a stored day: the slot found from the day headers, the no-trade rule across files, unstored dates,
// lines without a day, new and reused records, and the transaction that a failure or a stop rolls back.
#include <gtest/gtest.h>

#include <optional>

#include "platform/date.h"
#include "platform/files.h"
#include "store/layouts.h"
#include "support/fixed_clock.h"
#include "update/csv_files.h"
#include "update/day_append.h"
#include "update/day_rewrite.h"
#include "update/day_steps.h"
#include "update/index_prices.h"
#include "update/market.h"
#include "update/stored_days.h"
#include "update/update_run.h"

namespace day_rewrite_test {

using namespace update;
using namespace update_testing;
using platform::Currency;
using platform::makedate;

namespace {

std::string stockline(const std::string& code, const std::string& name, const std::string& volume = "1500",
    const std::string& close = "20.5")
{
    // Open 20, high 21 and low 19 are fixed; with the defaults the line reads
    // code,1,"name",20,21,19,20.5,1500.
    return code + ",1,\"" + name + "\",20,21,19," + close + "," + volume;
}

class DayRewriteTest : public ::testing::Test, protected DayRun {
protected:
    // `days` stored trading days from Monday 2024/01/01; stocks A, C, M, OLD (delisted long ago and reusable)
    // and Q, in that code order.
    void build(int days, bool reusable = true)
    {
        builder.days(days, makedate(2024, 1, 1));
        builder.stock("A", "ALPHA");
        builder.stock("C", "ABC CORP");
        builder.stock("M", "MIKE");
        if (reusable)
            builder.stock("OLD", "OLD CO").deleted(11, -1);
        builder.stock("Q", "QUEBEC");
        market.emplace(builder);
        paths.systemsave_dir = *market / "backup";
        // The newest day in memory starts as the newest stored day.
        last_data_date = builder.date(days);
        // The clock is set after every stored day, so no stored date lies ahead of today.
        clock.set_local(2025, 6, 2, 12);
    }
    std::string dateline(int day) const { return platform::formatdate8(builder.date(day)); }
    fs::path data() const { return market->data(); }
    fs::path file(int n) const { return data() / store::pricefilename(n); }
    FileReport apply(const std::vector<std::string>& lines)
    {
        fs::path p = *market / "in" / "day.txt";
        writeupdatefile(p, lines);
        // The progress callback asks to stop once the code in progress equals stop_at; with
        // stop_at empty it never stops.
        return runfile(p, daysteps(), [this](const Progress& pr) { return stop_at && pr.code == *stop_at; });
    }

    std::optional<std::string> stop_at;
};

TEST_F(DayRewriteTest, DayOneHundredAndOneIsSlotOneOfTheSecondFileAndTheNoTradeRuleReadsTheFileBefore)
{
    // With files starting at 3 and 150 days, file 3 holds days 1–100 and file 4 days 101–150.
    builder.first_price_file(3);
    build(150);
    const int a = builder.record_of("A");
    const int c = builder.record_of("C");
    const auto before = snapshot(data());
    // C's day 100, the last slot of file 3, is what the no-trade rule must repeat for day 101 in
    // slot 1 of file 4.
    const store::Bar c_previous = storedbar(file(3), c, 100);
    ASSERT_GT(c_previous.close, Currency(0));

    // C's volume "0" marks no trade, so its day takes the prices of file 3 slot 100 with volume 0.
    const FileReport r = apply({ dateline(101), stockline("A", "ALPHA"), stockline("C", "ABC CORP", "0") });
    ASSERT_EQ(r.outcome, Outcome::Applied) << r.error;
    EXPECT_EQ(r.route, Route::Rewrite);
    EXPECT_EQ(differing(before, snapshot(data())), std::vector<std::string> { "vemo004.dat" });

    const store::Bar a_day = storedbar(file(4), a, 1);
    EXPECT_EQ(a_day.close, Currency::from_double(20.5));
    EXPECT_EQ(a_day.volume, Currency(1500));
    const store::Bar c_day = storedbar(file(4), c, 1);
    EXPECT_EQ(c_day.open, c_previous.open);
    EXPECT_EQ(c_day.close, c_previous.close);
    EXPECT_EQ(c_day.volume, Currency(0));
    // Only those two slots of the file changed: the day headers, the other days and the other stocks stand.
    const std::string& old_bytes = before.at("vemo004.dat");
    std::string now = testing_support::read_bytes(file(4));
    // Putting back the first day length of both records, their slot 1, must give the old file, so
    // nothing else in it changed.
    for (int record : { a, c })
        now.replace(static_cast<std::size_t>(record - 1) * store::kPriceRecordLength, store::kPriceDayLength, old_bytes,
            static_cast<std::size_t>(record - 1) * store::kPriceRecordLength, store::kPriceDayLength);
    EXPECT_EQ(now, old_bytes);
    // Rewriting an older day leaves the newest day in memory at day 150.
    EXPECT_EQ(last_data_date, builder.date(150));
}

TEST_F(DayRewriteTest, TwoDateLinesPutTheLinesAfterTheSecondOnItsDayAndAnAbsentStockKeepsItsSlot)
{
    build(30);
    const int a = builder.record_of("A");
    const store::Bar q_before = storedbar(file(1), builder.record_of("Q"), 5);
    // Lines after the second date line go to day 7, so A gets close 20.5 on day 5 and 30 on day 7.
    const FileReport r = apply(
        { dateline(5), stockline("A", "ALPHA", "100", "20.5"), dateline(7), stockline("A", "ALPHA", "100", "30") });
    ASSERT_EQ(r.outcome, Outcome::Applied) << r.error;
    EXPECT_EQ(storedbar(file(1), a, 5).close, Currency::from_double(20.5));
    EXPECT_EQ(storedbar(file(1), a, 7).close, Currency(30));
    EXPECT_EQ(values(storedbar(file(1), builder.record_of("Q"), 5)), values(q_before));
}

TEST_F(DayRewriteTest, AnUnstoredDateShowsItsMessageEndsTheReadingAndKeepsTheMasterWhole)
{
    // Without a reusable record, the new listing is given a new record.
    build(30, false);
    const int a = builder.record_of("A");
    const int c = builder.record_of("C");
    const store::Bar c_before = storedbar(file(1), c, 10);
    const double saturday = builder.date(5) + 1; // day 5 is Friday 2024/01/05
    // weekday gives 7 for the Saturday after Friday day 5, a date with no stored slot.
    ASSERT_EQ(platform::weekday(saturday), 7);
    const FileReport r = apply({ dateline(10), stockline("A", "ALPHA"), stockline("NEW", "NEW CO"),
        platform::formatdate8(saturday), stockline("C", "ABC CORP") });
    ASSERT_EQ(r.outcome, Outcome::Applied) << r.error;
    EXPECT_EQ(prompter.texts(), std::vector<std::string> { "日付：2024/01/06が見つかりません。" });
    EXPECT_EQ(storedbar(file(1), a, 10).close, Currency::from_double(20.5));
    // C's line comes after the unstored date, so it is never stored and its day 10 stays as it
    // was.
    EXPECT_EQ(values(storedbar(file(1), c, 10)), values(c_before));
    // The new listing met before the unstored date is in the master with the record its prices went to.
    const auto stocks = masterstocks(data());
    const auto added = std::find_if(stocks.begin(), stocks.end(), [](const auto& s) { return s.first == "NEW"; });
    ASSERT_NE(added, stocks.end());
    EXPECT_EQ(storedbar(file(1), added->second, 10).close, Currency::from_double(20.5));
    // The count grows by exactly the one new listing.
    EXPECT_EQ(market->db.stock_count, builder.stock_count() + 1);
}

TEST_F(DayRewriteTest, StockLinesWithoutADayBeforeThemChangeNoByte)
{
    build(30);
    const struct {
        const char* name;
        std::vector<std::string> lines;
    } cases[] = {
        { "a stock line before the date line", { stockline("NEW", "NEW CO"), dateline(5), stockline("A", "ALPHA") } },
        { "no date line at all", { stockline("A", "ALPHA"), stockline("NEW", "NEW CO") } },
        { "a date line that is no date", { dateline(5), "2024x105", stockline("A", "ALPHA") } },
    };
    for (const auto& c : cases) {
        const auto before = snapshot(data());
        // The driver reads its date from the first line; a dated file is given a stored date, the others today.
        last_data_date = builder.date(30);
        const FileReport r = apply(c.lines);
        EXPECT_NE(r.outcome, Outcome::Applied) << c.name;
        EXPECT_EQ(differing(before, snapshot(data())), std::vector<std::string> {}) << c.name;
        // No listing is registered, not even the NEW lines in the first two cases.
        EXPECT_EQ(market->db.stock_count, builder.stock_count()) << c.name;
    }
}

TEST_F(DayRewriteTest, AReusedRecordIsBlankedInEveryPriceFileAndADeletedCodeIsNotRegistered)
{
    builder.deleted_entry("GONE", "GONE CO", 20, -1);
    build(250);
    // NEW is expected to take OLD's record, the reusable one, since the refused GONE line
    // registers nothing.
    const int old = builder.record_of("OLD");
    const FileReport r
        = apply({ dateline(50), stockline("GONE", "GONE CO"), stockline("NEW", "NEW CO", "1500", "42") });
    ASSERT_EQ(r.outcome, Outcome::Applied) << r.error;
    // With 250 days, files 1 to 3 hold OLD's record; volume −1 in every slot but day 50 shows the
    // reused record was blanked throughout.
    for (int f : { 1, 2, 3 })
        for (int slot : { 1, 49, 51, 100 })
            EXPECT_EQ(storedbar(file(f), old, slot).volume, Currency(-1)) << "file " << f << " slot " << slot;
    EXPECT_EQ(storedbar(file(1), old, 50).close, Currency(42));
    std::vector<std::string> codes;
    for (const auto& [code, record] : masterstocks(data()))
        codes.push_back(code);
    // Master codes in code order: NEW sits between M and Q, while GONE and OLD are absent.
    EXPECT_EQ(codes, (std::vector<std::string> { "A", "C", "M", "NEW", "Q" }));
    EXPECT_FALSE(fs::exists(data() / changelogname(platform::dateonly(clock.now_local()))));
}

TEST_F(DayRewriteTest, ANewListingOnAnOlderDayIsFoundByTheNextAppendedDay)
{
    build(250, false);
    // Day 50 is in file 1; with no reusable record NEW gets a new record.
    ASSERT_EQ(apply({ dateline(50), stockline("NEW", "NEW CO", "1500", "42") }).outcome, Outcome::Applied);
    const auto stocks = masterstocks(data());
    const auto added = std::find_if(stocks.begin(), stocks.end(), [](const auto& s) { return s.first == "NEW"; });
    ASSERT_NE(added, stocks.end());
    // Slot 1 of files 2 and 3 holds volume −1 for NEW, so the record is blanked in the later files
    // too.
    for (int f : { 2, 3 })
        EXPECT_EQ(storedbar(file(f), added->second, 1).volume, Currency(-1)) << "file " << f;
    // The next weekday after day 250 is day 251, which an append puts in slot 51 of file 3.
    const double next = testing_support::weekdays(builder.date(250) + 1, 1)[0];
    const FileReport r = apply({ platform::formatdate8(next), stockline("NEW", "NEW CO", "1500", "43") });
    ASSERT_EQ(r.outcome, Outcome::Applied) << r.error;
    EXPECT_EQ(storedbar(file(3), added->second, 51).close, Currency(43));
}

TEST_F(DayRewriteTest, AFailureOrAStopLeavesEveryFileAndTheStoreAsTheyWere)
{
    build(30);
    const struct {
        const char* name;
        std::vector<std::string> lines;
        std::optional<std::string> stop_at;
    } cases[] = {
        { "a price that is no number",
            { dateline(10), stockline("NEW", "NEW CO"), stockline("N2", "N2 CO"), stockline("A", "ALPHA", "100", "x") },
            std::nullopt },
        { "stopped by the user", { dateline(10), stockline("NEW", "NEW CO"), stockline("A", "ALPHA") }, "A" },
    };
    for (const auto& c : cases) {
        const auto before = snapshot(data());
        stop_at = c.stop_at;
        const FileReport r = apply(c.lines);
        EXPECT_NE(r.outcome, Outcome::Applied) << c.name;
        EXPECT_EQ(r.step, ErrorStep::Rewrite) << c.name;
        EXPECT_EQ(differing(before, snapshot(data())), std::vector<std::string> {}) << c.name;
        EXPECT_EQ(market->db.stock_count, builder.stock_count()) << c.name;
        // The new listings must also be gone from the run's list of appended stocks, not only from
        // the master.
        EXPECT_TRUE(state.appended_stock_list.empty()) << c.name;
    }
}

} // namespace

} // namespace day_rewrite_test

// One stock's series read into a value of the caller's own (loadstockseries) against the chart stock's and the
// second stock's loads of the same stock, and against the loader as it was before (reference_series.h): an
// ordinary stock, a short one, one with days without data and one with a split, at the newest day and at a past
// end date.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/date.h"
#include "reference_series.h"
#include "store/lists.h"
#include "store/lookups.h"
#include "store/master.h"
#include "store/series.h"
#include "store/split_list.h"
#include "support/db_builder.h"
#include "support/scripted_prompter.h"
#include "support/scripted_windows.h"
#include "support/temp_dir.h"

namespace stock_series_test {

using namespace store;
using namespace testing_support;
using platform::makedate;

namespace {

std::string show(const Bar& b)
{
    return platform::formatdate(b.date) + " " + b.open.to_string() + "/" + b.high.to_string() + "/" + b.low.to_string()
        + "/" + b.close.to_string() + " v" + b.volume.to_string();
}

std::string show(const MarginBar& m)
{
    return platform::formatdate(m.date) + " " + m.sell.to_string() + "/" + m.buy.to_string();
}

template <typename Row> std::string show(const std::vector<Row>& rows)
{
    std::string out = "[" + std::to_string(rows.size()) + "]";
    for (const Row& row : rows)
        out += "\n" + show(row);
    return out;
}

// Every member of a series, as text, so that a difference names its member and bar.
std::vector<std::pair<std::string, std::string>> members(const StockSeries& s)
{
    return {
        { "daily_bars", show(s.daily_bars) },
        { "weekly_bars", show(s.weekly_bars) },
        { "monthly_bars", show(s.monthly_bars) },
        { "weekly_margin", show(s.weekly_margin) },
        { "monthly_margin", show(s.monthly_margin) },
        { "counts",
            std::to_string(s.daily_count) + " " + std::to_string(s.weekly_count) + " "
                + std::to_string(s.monthly_count) },
    };
}

std::string notes(const SeriesLoad& load)
{
    std::string out;
    for (const auto* files : { &load.missing_files, &load.damaged_files, &load.capped_files }) {
        for (const auto& f : *files)
            out += f.filename().string() + " ";
        out += "| ";
    }
    return out + std::to_string(load.split);
}

class StockSeriesTest : public ::testing::Test {
protected:
    // 230 weekdays from Monday 2020/01/06 in three price files; margin reports on the Fridays from the first
    // week on. ORD trades every day; SHORT was registered after the first two price files were made; GAPS has
    // days without data at the start, inside a week and across a month's end; SPLT halves at a split on day
    // 120, with a day of zero volume right after it.
    void SetUp() override
    {
        DbBuilder b;
        b.days(230);
        std::vector<double> fridays;
        for (int d = 1; d <= b.day_count(); ++d)
            if (platform::weekday(b.date(d)) == 6)
                fridays.push_back(b.date(d));
        b.margin_dates(fridays);
        StockBuilder& ord = b.stock("ORD", "ORDINARY");
        for (std::size_t w = 0; w < fridays.size(); w += 3)
            ord.margin(fridays[w], 100.0 + static_cast<double>(w), 200.0 + static_cast<double>(w));
        b.stock("GAPS", "GAPS").nodata(1, 4).nodata(38, 40).nodata(84, 90).margin(fridays[2], 5, 6);
        std::vector<double> closes(230, 150);
        for (std::size_t d = 0; d < 120; ++d)
            closes[d] = 300;
        b.stock("SPLT", "SPLIT").closes(1, closes, 1000).bar(121, 150, 150, 150, 150, 0).split(2, b.date(120));
        b.stock("SHORT", "SHORT").since_file(3);
        newest = b.date(230);
        past = b.date(117);
        b.write(folder);
        options.system_dir = options.random_dir = folder;
        options.veawday = 60;
        loaddelfile(db, folder);
        ScriptedPrompter prompter;
        ScriptedWindows windows;
        ASSERT_EQ(loadsysfile(
                      db, [this] { return options; }, prompter, windows),
            LoadOutcome::Loaded);
        loadsplitlist(db, folder);
    }

    int position(const std::string& code)
    {
        const int p = findstockrecord(db, code);
        EXPECT_NE(p, kNoValue) << code;
        return p;
    }
    int record(int p) const { return db.stock_table[static_cast<std::size_t>(p)].data_record; }

    TempDir dir;
    std::filesystem::path folder = dir.path();
    StoreOptions options;
    Database db;
    double newest = 0;
    double past = 0;
};

using StoreLoad = std::function<SeriesLoad(Database&, const StoreOptions&, int, double)>;

// How a store load and a value load of the same stock are made, and the loader as it was before, where it had
// the form.
struct Load {
    const char* name;
    bool second; // the store load is the second stock's
    SeriesSpan span;
    SeriesParts parts;
    StoreLoad store_load;
    StoreLoad reference_load;
};

const Load kLoads[] = {
    { "whole chart load", false, SeriesSpan::Full, {},
        [](Database& d, const StoreOptions& o, int r, double e) { return loadpriceseries(d, o, r, e); },
        [](Database& d, const StoreOptions& o, int r, double e) {
            return reference::loadpriceseries(d, o, r, e, nullptr);
        } },
    { "chart days and weeks", false, SeriesSpan::DayWeek, {},
        [](Database& d, const StoreOptions& o, int r, double e) { return loadpricedayweek(d, o, r, e); },
        [](Database& d, const StoreOptions& o, int r, double e) {
            return reference::loadpricedayweek(d, o, r, e, nullptr);
        } },
    { "chart daily bars", false, SeriesSpan::Daily, {},
        [](Database& d, const StoreOptions& o, int r, double e) { return loaddailybars(d, o, r, e); },
        [](Database& d, const StoreOptions& o, int r, double e) {
            return reference::loaddailybars(d, o, r, e, nullptr);
        } },
    { "chart monthly without margins", false, SeriesSpan::Full, { false, true, false },
        [](Database& d, const StoreOptions& o, int r, double e) {
            return loadpriceseries(d, o, r, e, nullptr, { false, true, false });
        },
        nullptr },
    { "whole second load", true, SeriesSpan::Full, {},
        [](Database& d, const StoreOptions& o, int r, double e) { return loadsecondseries(d, o, r, e); },
        [](Database& d, const StoreOptions& o, int r, double e) {
            return reference::loadsecondseries(d, o, r, e, nullptr);
        } },
};

} // namespace

TEST_F(StockSeriesTest, AValueReadsWhatTheStoreLoadsOfTheSameStockHold)
{
    int compared = 0;
    for (const char* code : { "ORD", "SHORT", "GAPS", "SPLT" }) {
        for (double end : { newest, past }) {
            for (const Load& load : kLoads) {
                const std::string name = std::string(code) + ", " + load.name + ", to " + platform::formatdate(end);
                const int p = position(code);
                (load.second ? db.second_slot : db.cur_slot).index = p;
                const SeriesLoad stored = load.store_load(db, options, record(p), end);
                const StockSeries& expected = load.second ? db.second : db.chart;
                Database old = db;
                if (load.reference_load)
                    load.reference_load(old, options, record(p), end);

                StockLoad stock;
                stock.record = record(p);
                stock.index = p;
                stock.span = load.span;
                stock.parts = load.parts;
                stock.manual_split = !load.second;
                StockSeries got;
                if (load.span != SeriesSpan::Full) {
                    // The series a span does not reach are left as they were: start from the store's.
                    got = expected;
                    got.daily_bars.clear();
                }
                const SeriesLoad read = loadstockseries(db, options, stock, end, got);

                const auto want = members(expected);
                const auto have = members(got);
                const auto was = members(load.second ? old.second : old.chart);
                for (std::size_t i = 0; i < want.size(); ++i) {
                    EXPECT_EQ(have[i].second, want[i].second) << name << ": " << want[i].first;
                    if (load.reference_load) {
                        EXPECT_EQ(have[i].second, was[i].second) << name << ": " << want[i].first << ", as before";
                    }
                }
                EXPECT_EQ(notes(read), notes(stored)) << name;
                EXPECT_EQ(read.split, load.second ? db.second_split : db.cur_split) << name;
                if (load.reference_load) {
                    EXPECT_EQ(read.split, load.second ? old.second_split : old.cur_split) << name;
                }
                ++compared;
            }
        }
    }
    EXPECT_EQ(compared, 4 * 2 * 5);
}

// The table's stocks are what their names say: the comparison above covers each kind of day.
TEST_F(StockSeriesTest, TheStocksOfTheTableAreOrdinaryShortGappyAndSplit)
{
    const auto read = [&](const std::string& code) {
        const int p = position(code);
        StockLoad stock;
        stock.record = record(p);
        stock.index = p;
        StockSeries s;
        const SeriesLoad load = loadstockseries(db, options, stock, newest, s);
        return std::pair { s, load };
    };
    const auto [ord, ord_load] = read("ORD");
    ASSERT_EQ(ord.daily_count, 230);
    EXPECT_TRUE(ord.daily_bars[1].hasdata());
    EXPECT_EQ(ord.weekly_margin[1].sell, Currency(100));
    EXPECT_EQ(ord.weekly_margin[4].sell, Currency(103));
    EXPECT_GT(ord.monthly_count, 10);

    const auto [short_stock, short_load] = read("SHORT");
    int with_data = 0;
    for (int d = 1; d <= short_stock.daily_count; ++d)
        with_data += short_stock.daily_bars[static_cast<std::size_t>(d)].hasdata() ? 1 : 0;
    EXPECT_EQ(with_data, 30); // the newest price file's days only

    const auto [gaps, gaps_load] = read("GAPS");
    EXPECT_FALSE(gaps.daily_bars[1].hasdata());
    EXPECT_FALSE(gaps.daily_bars[39].hasdata());
    EXPECT_TRUE(gaps.daily_bars[41].hasdata());

    const auto [split, split_load] = read("SPLT");
    EXPECT_NE(split_load.split, kNoValue);
    EXPECT_EQ(split.daily_bars[1].close, Currency(150)); // halved before the split
    EXPECT_EQ(split.daily_bars[121].close, Currency(75)); // the zero-volume day after it too
    EXPECT_EQ(split.daily_bars[122].close, Currency(150));

    StockLoad daily;
    daily.record = record(position("SPLT"));
    daily.index = position("SPLT");
    daily.span = SeriesSpan::Daily;
    StockSeries d;
    loadstockseries(db, options, daily, newest, d);
    EXPECT_EQ(d.daily_bars[121].close, Currency(150)); // the daily load's own rule
}

// The chart window's one-load ratio reaches a value load only when it is asked for, as it reaches the chart
// stock's load and not the second stock's.
TEST_F(StockSeriesTest, TheManualRatioAppliesWhereTheChartStockWouldHaveIt)
{
    options.bunkatsu_auto_check = 0;
    db.split_ratio = Currency(2);
    const int p = position("SPLT");
    db.cur_slot.index = p;
    loadpriceseries(db, options, record(p), newest);
    StockLoad stock;
    stock.record = record(p);
    stock.index = p;
    stock.manual_split = true;
    StockSeries manual;
    loadstockseries(db, options, stock, newest, manual);
    EXPECT_EQ(show(manual.daily_bars), show(db.chart.daily_bars));
    stock.manual_split = false;
    StockSeries plain;
    loadstockseries(db, options, stock, newest, plain);
    EXPECT_NE(show(plain.daily_bars), show(manual.daily_bars));
    // The last two screens (days 111 to 230) at the post-split level.
    EXPECT_EQ(plain.daily_bars[115].close, Currency(300));
    EXPECT_EQ(manual.daily_bars[115].close, Currency(150));
}

TEST_F(StockSeriesTest, AFirstPriceFileOfItsOwnReadsFromThereOn)
{
    const int p = position("ORD");
    StockLoad stock;
    stock.record = record(p);
    stock.index = p;
    stock.span = SeriesSpan::Daily;
    stock.first_price_file = 2;
    StockSeries s;
    loadstockseries(db, options, stock, newest, s);
    EXPECT_EQ(s.daily_count, 130);
    EXPECT_EQ(db.sys_header.first_price_file, 1);
    stock.record = 1;
    EXPECT_THROW(loadstockseries(db, options, stock, newest, s), std::invalid_argument);
}

// The newest day up to the end date, whichever stock is the chart stock; 0 for a code the master lacks.
TEST_F(StockSeriesTest, TheLastDailyDateIsTheNewestDayUpToTheEndDate)
{
    db.cur_slot.index = position("ORD");
    loadpriceseries(db, options, record(db.cur_slot.index), past - 10);
    EXPECT_EQ(lastdailydate(db, options, "GAPS", past), past);
    EXPECT_EQ(lastdailydate(db, options, "GAPS", past + 0.5), past);
    EXPECT_EQ(lastdailydate(db, options, "GAPS", newest + 30), newest);
    EXPECT_EQ(lastdailydate(db, options, "NONE", newest), 0);
    // The chart stock's load is its own.
    EXPECT_LE(db.chart.daily_bars.back().date, past - 10);
    EXPECT_GT(db.chart.daily_bars.back().date, past - 14);
}

} // namespace stock_series_test

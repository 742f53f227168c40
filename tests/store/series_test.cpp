// The price-series loaders on builder-made folders: splits, late registration, missing files, the cut,
// weekly and monthly grouping, margins, the second stock and the positions.
#include <gtest/gtest.h>

#include "platform/files.h"
#include "store/layouts.h"
#include "store/lists.h"
#include "store/lookups.h"
#include "store/master.h"
#include "store/periods.h"
#include "store/series.h"
#include "store/series_cut.h"
#include "store/split_list.h"
#include "support/currency_values.h"
#include "support/db_builder.h"
#include "support/scripted_prompter.h"
#include "support/scripted_windows.h"
#include "support/temp_dir.h"

namespace series_test {

using namespace store;
using namespace testing_support;
using platform::makedate;

namespace {

using testing_support::cy;

Bar makebar(double date, double open, double high, double low, double close, double volume)
{
    Bar b;
    b.date = date;
    b.open = cy(open);
    b.high = cy(high);
    b.low = cy(low);
    b.close = cy(close);
    b.volume = cy(volume);
    return b;
}

std::string show(const Bar& b)
{
    return platform::formatdate(b.date) + " " + b.open.to_string() + "/" + b.high.to_string() + "/" + b.low.to_string()
        + "/" + b.close.to_string() + " v" + b.volume.to_string();
}

class SeriesTest : public ::testing::Test {
protected:
    void open(DbBuilder& b)
    {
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
    // Makes the stock the chart stock (or the second stock) and returns its data record number.
    int chart(const std::string& code, bool second = false)
    {
        int p = findstockrecord(db, code);
        EXPECT_NE(p, kNoValue) << code;
        (second ? db.second_slot : db.cur_slot).index = p;
        return db.stock_table[static_cast<std::size_t>(p)].data_record;
    }

    TempDir dir;
    std::filesystem::path folder = dir.path();
    StoreOptions options;
    Database db;
    static constexpr double kFuture = 99999;
};

} // namespace

TEST_F(SeriesTest, BuilderBarsLoadAsStoredAcrossFiles)
{
    DbBuilder b;
    b.days(250).first_price_file(4);
    b.stock("IBM", "IBM").nodata(10, 12).bar(101, 5, 7, 4, 6, 0);
    b.stock("LATE", "LATE").since_file(5); // registered after vemo004.dat was made
    open(b);
    for (const char* code : { "IBM", "LATE" }) {
        SeriesLoad load = loadpriceseries(db, options, chart(code), kFuture);
        EXPECT_TRUE(load.missing_files.empty());
        std::vector<Bar> expected = b.bars(code);
        ASSERT_EQ(db.chart.daily_count, 250);
        for (int d = 1; d <= 250; ++d)
            ASSERT_EQ(
                show(db.chart.daily_bars[static_cast<std::size_t>(d)]), show(expected[static_cast<std::size_t>(d)]))
                << code << " day " << d;
    }
    // The late stock's first file holds no record for it: a hundred days without data.
    EXPECT_FALSE(db.chart.daily_bars[100].hasdata());
    EXPECT_EQ(db.chart.daily_bars[100].close, Currency(0));
    EXPECT_TRUE(db.chart.daily_bars[101].hasdata());
    EXPECT_EQ(db.chart.daily_bars[1].date, b.date(1));
}

TEST_F(SeriesTest, AutomaticSplitDividesTheDaysUpToTheLastDayWithRights)
{
    DbBuilder b;
    b.days(150);
    const double rights = b.date(120);
    std::vector<double> closes(150, 50);
    for (int d = 0; d < 120; ++d)
        closes[static_cast<std::size_t>(d)] = 100;
    b.stock("SPLT", "SPLIT").closes(1, closes, 1000).nodata(5, 5).bar(121, 50, 50, 50, 50, 0).split(2, rights);
    b.stock("LATER", "LATER").closes(1, closes, 1000).split(2, b.date(150)); // on the newest day: no effect
    open(b);
    struct Case {
        const char* name;
        SeriesLoad (*loader)(Database&, const StoreOptions&, int, double, SeriesReader*);
        bool second;
        bool zero_volume_day_halved;
    } cases[] = {
        { "loadpriceseries", loadpriceseries, false, true },
        { "loadpricedayweek", loadpricedayweek, false, true },
        { "loaddailybars", loaddailybars, false, false },
        { "loadsecondseries", loadsecondseries, true, true },
    };
    for (const auto& c : cases) {
        c.loader(db, options, chart("SPLT", c.second), kFuture, nullptr);
        const std::vector<Bar>& bars = c.second ? db.second.daily_bars : db.chart.daily_bars;
        EXPECT_EQ(c.second ? db.second_split : db.cur_split, 2) << c.name; // after LATER in code order
        EXPECT_EQ(show(bars[1]), show(makebar(b.date(1), 50, 50, 50, 50, 2000))) << c.name;
        EXPECT_EQ(show(bars[120]), show(makebar(rights, 50, 50, 50, 50, 2000))) << c.name;
        EXPECT_EQ(bars[5].volume, Currency(-1)) << c.name; // a day without data keeps −1
        EXPECT_EQ(bars[121].close, c.zero_volume_day_halved ? Currency(25) : Currency(50)) << c.name;
        EXPECT_EQ(show(bars[122]), show(makebar(b.date(122), 50, 50, 50, 50, 1000))) << c.name;
    }
    loadpriceseries(db, options, chart("LATER"), kFuture);
    EXPECT_EQ(db.chart.daily_bars[1].close, Currency(100));
    options.bunkatsu_auto_check = 0;
    loadpriceseries(db, options, chart("SPLT"), kFuture);
    EXPECT_EQ(db.cur_split, 2); // looked up whatever the setting
    EXPECT_EQ(db.chart.daily_bars[1].close, Currency(100));
}

TEST_F(SeriesTest, ManualRatioRaisesThePostSplitRunInsideTheLastTwoScreens)
{
    // veawday 60: the last 120 of 250 days (131 to 250) are the window; the close halves at day 200.
    DbBuilder b;
    b.days(250);
    std::vector<double> closes(250, 300);
    for (int d = 199; d < 250; ++d)
        closes[static_cast<std::size_t>(d)] = 150;
    b.stock("MAN", "MANUAL").closes(1, closes, 1000);
    std::vector<double> low(250, 80);
    for (int d = 199; d < 250; ++d)
        low[static_cast<std::size_t>(d)] = 40;
    b.stock("CHEAP", "CHEAP").closes(1, low, 1000);
    open(b);
    options.bunkatsu_auto_check = 0;
    db.split_ratio = Currency(2);
    struct Expect {
        int day;
        double close;
        double volume;
    };
    struct Case {
        const char* name;
        int mode;
        std::vector<Expect> days;
    } cases[] = {
        { "mode 2: the pre-split level", 2,
            { { 130, 300, 1000 }, { 199, 300, 1000 }, { 200, 300, 500 }, { 250, 300, 500 } } },
        { "mode 1: the post-split level", 1,
            { { 130, 300, 1000 }, { 131, 150, 2000 }, { 199, 150, 2000 }, { 200, 150, 1000 }, { 250, 150, 1000 } } },
    };
    for (const auto& c : cases) {
        db.split_adjust_mode = c.mode;
        loadpriceseries(db, options, chart("MAN"), kFuture);
        for (const auto& e : c.days) {
            EXPECT_EQ(db.chart.daily_bars[static_cast<std::size_t>(e.day)].close, cy(e.close))
                << c.name << " day " << e.day;
            EXPECT_EQ(db.chart.daily_bars[static_cast<std::size_t>(e.day)].volume, cy(e.volume))
                << c.name << " day " << e.day;
        }
    }
    loadpriceseries(db, options, chart("CHEAP"), kFuture); // closes below 100 are never raised
    EXPECT_EQ(db.chart.daily_bars[200].close, Currency(40));
    EXPECT_EQ(db.chart.daily_bars[130].close, Currency(80));
}

TEST_F(SeriesTest, EndDateCutsTheSeriesAndKeepsOneBar)
{
    DbBuilder b;
    b.days(150);
    b.stock("IBM", "IBM");
    open(b);
    struct Case {
        const char* name;
        double end;
        int count;
    } cases[] = {
        { "before the first day", b.date(1) - 1, 1 },
        { "on day 40", b.date(40), 40 },
        { "with a time of day on day 40", b.date(40) + 0.5, 40 },
        { "on the newest day", b.date(150), 150 },
        { "after the newest day", b.date(150) + 30, 150 },
    };
    for (const auto& c : cases) {
        loadpriceseries(db, options, chart("IBM"), c.end);
        EXPECT_EQ(db.chart.daily_count, c.count) << c.name;
        EXPECT_EQ(db.chart.daily_bars.size(), static_cast<std::size_t>(c.count) + 1) << c.name;
        EXPECT_EQ(db.daily_table_pos, c.count) << c.name;
        EXPECT_LE(db.chart.weekly_bars.back().date, db.chart.daily_bars[static_cast<std::size_t>(c.count)].date)
            << c.name;
    }
}

// A load with an end date kept the later days in its arrays, where a term indexing the array past the count
// (終値(1) and the like) read them.
TEST_F(SeriesTest, BarsAfterTheEndDateAreNotLeftInTheArrays)
{
    DbBuilder b;
    b.days(150);
    b.stock("IBM", "IBM");
    b.stock("AAPL", "AAPL");
    open(b);
    const double end = b.date(60);
    using Periods = std::vector<Bar> StockSeries::*;
    struct Load {
        const char* name;
        void (*run)(Database&, const StoreOptions&, int, double);
        bool second;
        std::vector<Periods> periods; // the weekly and monthly series the load fills
    } loads[] = {
        { "daily bars", [](Database& d, const StoreOptions& o, int r, double e) { loaddailybars(d, o, r, e); }, false,
            {} },
        { "days and weeks", [](Database& d, const StoreOptions& o, int r, double e) { loadpricedayweek(d, o, r, e); },
            false, { &StockSeries::weekly_bars } },
        { "every series", [](Database& d, const StoreOptions& o, int r, double e) { loadpriceseries(d, o, r, e); },
            false, { &StockSeries::weekly_bars, &StockSeries::monthly_bars } },
        { "daily only",
            [](Database& d, const StoreOptions& o, int r, double e) {
                loadpriceseries(d, o, r, e, nullptr, kDailyOnly);
            },
            false, {} },
        { "second stock", [](Database& d, const StoreOptions& o, int r, double e) { loadsecondseries(d, o, r, e); },
            true, { &StockSeries::weekly_bars, &StockSeries::monthly_bars } },
    };
    for (const Load& load : loads) {
        // A full load first, so that the arrays held every day before the cut.
        const int r = chart(load.second ? "AAPL" : "IBM", load.second);
        load.run(db, options, r, kFuture);
        const StockSeries& series = load.second ? db.second : db.chart;
        const std::vector<Bar>& daily = series.daily_bars;
        ASSERT_EQ(daily.size(), 151u) << load.name;
        load.run(db, options, r, end);
        EXPECT_EQ(series.daily_count, 60) << load.name;
        ASSERT_EQ(daily.size(), 61u) << load.name;
        EXPECT_EQ(daily.back().date, end) << load.name;
        for (Periods periods : load.periods) {
            const std::vector<Bar>& bars = series.*periods;
            ASSERT_GT(bars.size(), 1u) << load.name;
            EXPECT_LE(bars.back().date, end) << load.name;
            EXPECT_GT(bars.back().date, end - 31) << load.name;
        }
    }
}

TEST_F(SeriesTest, MissingPriceFileDaysAreLeftOutAndNamedOncePerRun)
{
    DbBuilder b;
    b.days(250);
    b.stock("IBM", "IBM");
    b.stock("MSFT", "MSFT");
    open(b);
    std::filesystem::remove(folder / "vemo002.dat");
    SeriesLoad load = loadpriceseries(db, options, chart("IBM"), kFuture);
    EXPECT_EQ(load.missing_files, std::vector<std::filesystem::path> { folder / "vemo002.dat" });
    EXPECT_TRUE(load.damaged_files.empty());
    EXPECT_FALSE(platform::isfile(folder / "vemo002.dat")); // reading creates no file
    // Days 101 to 200 are not in the series: no bar dated 0 breaks the date order.
    ASSERT_EQ(db.chart.daily_count, 150);
    std::vector<Bar> stored = b.bars("IBM");
    for (int d = 1; d <= 150; ++d) {
        const int day = d <= 100 ? d : d + 100;
        ASSERT_EQ(show(db.chart.daily_bars[static_cast<std::size_t>(d)]), show(stored[static_cast<std::size_t>(day)]))
            << d;
    }
    for (int w = 2; w <= db.chart.weekly_count; ++w)
        ASSERT_GT(db.chart.weekly_bars[static_cast<std::size_t>(w)].date,
            db.chart.weekly_bars[static_cast<std::size_t>(w - 1)].date);
    EXPECT_EQ(
        db.chart.weekly_bars[static_cast<std::size_t>(db.chart.weekly_count)].date, b.date(246)); // Monday 2020/12/14

    ScriptedPrompter prompter;
    reportseriesload(db, prompter, load);
    EXPECT_EQ(prompter.texts(),
        std::vector<std::string> {
            (folder / "vemo002.dat").string() + "が見つかりません。このファイルの日の株価は表示しません。" });
    EXPECT_EQ(prompter.shown()[0].title, "ポルカナ");
    EXPECT_EQ(prompter.shown()[0].style.icon, platform::Icon::Exclamation);
    // Another stock on the same files: the file is named once per run.
    reportseriesload(db, prompter, loadsecondseries(db, options, chart("MSFT", true), kFuture));
    EXPECT_EQ(prompter.texts().size(), 1u);
    EXPECT_EQ(db.chart.daily_count, 150);

    // A file cut short in the middle of a stock's record reads that stock's days as without data, on the
    // dates of its day headers.
    std::string bytes = read_bytes(folder / "vemo003.dat");
    write_bytes(folder / "vemo003.dat", bytes.substr(0, 4000 + 1000));
    load = loadpriceseries(db, options, chart("IBM"), kFuture);
    EXPECT_TRUE(load.damaged_files.empty());
    EXPECT_FALSE(db.chart.daily_bars[101].hasdata());
    EXPECT_EQ(db.chart.daily_bars[101].date, b.date(201));

    // With no price file left the series is empty, and still no exception.
    for (const char* name : { "vemo001.dat", "vemo003.dat" })
        std::filesystem::remove(folder / name);
    load = loadpriceseries(db, options, chart("IBM"), kFuture);
    EXPECT_EQ(load.missing_files.size(), 3u);
    EXPECT_EQ(db.chart.daily_count, 0);
    EXPECT_EQ(db.chart.weekly_count, 0);
    EXPECT_EQ(db.chart.monthly_count, 0);
}

// The box of missing price files fits the screen: a folder that is not there is one line naming it, and a long list
// of files stops at ten, counting the rest; a file or folder told once is not told again.
TEST_F(SeriesTest, MissingPriceFilesAreToldInABoxThatFitsTheScreen)
{
    DbBuilder b;
    b.days(1450);
    b.stock("IBM", "IBM");
    open(b);
    const auto name = [this](int n) {
        return (folder / ("vemo" + std::string(n < 10 ? "00" : "0") + std::to_string(n) + ".dat")).string();
    };
    for (int n = 2; n <= 14; ++n)
        std::filesystem::remove(name(n));
    ScriptedPrompter prompter;
    reportseriesload(db, prompter, loadpriceseries(db, options, chart("IBM"), kFuture));
    std::string expected;
    for (int n = 2; n <= 11; ++n)
        expected += name(n) + "が見つかりません。このファイルの日の株価は表示しません。\r\n";
    expected += "…ほか 3 ファイル";
    EXPECT_EQ(prompter.texts(), std::vector<std::string> { expected });
    reportseriesload(db, prompter, loadpriceseries(db, options, chart("IBM"), kFuture));
    EXPECT_EQ(prompter.texts().size(), 1u) << "the files left unnamed were told as counted";

    // A mistyped folder: every file is missing, and the folder alone is said, once.
    options.random_dir = folder / "typo";
    prompter.clear();
    for (int load = 0; load < 2; ++load)
        reportseriesload(db, prompter, loadpriceseries(db, options, chart("IBM"), kFuture));
    EXPECT_EQ(prompter.texts(),
        std::vector<std::string> { "株価データのフォルダがありません。株価は表示しません。\r\n"
            + (folder / "typo" / "").string() + "\r\n環境設定でフォルダを指定して下さい。" });
    EXPECT_FALSE(std::filesystem::exists(folder / "typo"));
}

TEST_F(SeriesTest, EmptyNewestBarTakesThePricesBeforeItOnceADayWasAdded)
{
    DbBuilder b;
    b.days(50);
    b.stock("IBM", "IBM").bar(49, 10, 12, 9, 11, 500).nodata(50, 50);
    open(b);
    loadpriceseries(db, options, chart("IBM"), kFuture);
    EXPECT_EQ(db.chart.daily_bars[50].close, Currency(0));
    db.day_added = -1;
    loadpriceseries(db, options, chart("IBM"), kFuture);
    EXPECT_EQ(show(db.chart.daily_bars[50]), show(makebar(b.date(50), 10, 12, 9, 11, -1)));
}

TEST(Periods, WeeksAcrossHolidaysGapsAndDaysWithoutData)
{
    // Dates: Mon 2024/01/08 … ; a holiday Monday 01/15; an 8-day gap from Wed 01/24 to Thu 02/01.
    std::vector<Bar> daily { {} };
    auto day = [&](int y, int m, int d, double close, double volume) {
        daily.push_back(makebar(makedate(y, m, d), close, close + 1, close - 1, close, volume));
    };
    day(2024, 1, 8, 10, 100); // Mon
    day(2024, 1, 9, 11, 100);
    day(2024, 1, 10, 0, -1); // no data
    day(2024, 1, 11, 13, 100);
    day(2024, 1, 12, 12, 100); // Fri
    day(2024, 1, 16, 20, 100); // Tue after the holiday: a new week
    day(2024, 1, 18, 21, 100); // Thu: same week
    day(2024, 1, 23, 0, -1); // Tue, no data: a week that starts without data
    day(2024, 1, 24, 30, 100); // Wed
    day(2024, 2, 1, 40, 100); // Thu, 8 days later: a new week by the gap alone
    day(2024, 2, 2, 0, -1); // the week ends on a day without data
    std::vector<Bar> weeks = makeweeklybars(daily, static_cast<int>(daily.size()) - 1);
    std::vector<Bar> expected { {}, makebar(makedate(2024, 1, 8), 10, 14, 9, 12, 400),
        makebar(makedate(2024, 1, 16), 20, 22, 19, 21, 200), makebar(makedate(2024, 1, 23), 30, 31, 29, 30, 100),
        makebar(makedate(2024, 2, 1), 40, 41, 39, 40, 100) };
    ASSERT_EQ(weeks.size(), expected.size());
    for (std::size_t w = 1; w < weeks.size(); ++w)
        EXPECT_EQ(show(weeks[w]), show(expected[w])) << "week " << w;

    std::vector<Bar> empty_week { {}, makebar(makedate(2024, 1, 8), 0, 0, 0, 0, -1),
        makebar(makedate(2024, 1, 9), 0, 0, 0, 0, -1) };
    std::vector<Bar> none = makeweeklybars(empty_week, 2);
    ASSERT_EQ(none.size(), 2u);
    EXPECT_EQ(show(none[1]), show(empty_week[1]));
}

TEST(Periods, MonthsAreCalendarMonthsOfTheirYear)
{
    std::vector<Bar> daily { {} };
    for (double d : { makedate(2020, 1, 30), makedate(2020, 1, 31), makedate(2021, 1, 4), makedate(2021, 1, 5),
             makedate(2021, 2, 1), makedate(2021, 12, 31), makedate(2022, 1, 3) })
        daily.push_back(makebar(d, 5, 6, 4, 5, 10));
    std::vector<Bar> months = makemonthlybars(daily, 7);
    std::vector<double> starts;
    for (std::size_t m = 1; m < months.size(); ++m)
        starts.push_back(months[m].date);
    EXPECT_EQ(starts,
        (std::vector<double> { makedate(2020, 1, 30), makedate(2021, 1, 4), makedate(2021, 2, 1),
            makedate(2021, 12, 31), makedate(2022, 1, 3) }));
    EXPECT_EQ(months[1].volume, Currency(20));
}

TEST_F(SeriesTest, WeeklyMarginsFollowTheSlotsAndCarryTheLastBalances)
{
    // Trading days from Monday 2024/01/08; margin dates every Friday from 2024/01/05 (before the first week).
    DbBuilder b;
    b.days(40, makedate(2024, 1, 8));
    std::vector<double> fridays;
    for (int i = 0; i < 9; ++i)
        fridays.push_back(makedate(2024, 1, 5) + 7 * i);
    b.margin_dates(fridays);
    b.stock("IBM", "IBM").margin(fridays[1], 10, 20).margin(fridays[3], 30, 40).margin(fridays[8], 90, 99);
    open(b);
    loadpriceseries(db, options, chart("IBM"), kFuture);
    ASSERT_EQ(db.chart.weekly_count, 8);
    ASSERT_EQ(db.chart.weekly_margin.size(), 9u);
    struct Expect {
        int week;
        double date;
        double sell, buy;
    } expected[] = {
        { 1, fridays[1], 10, 20 }, // the slot before the first week is skipped
        { 2, fridays[2], 10, 20 }, // both 0: the week before's balances under its own date
        { 3, fridays[3], 30, 40 },
        { 7, fridays[7], 30, 40 },
        // The last week (from Monday 02/26) holds its own report of Friday 03/01, the series' last day.
        { 8, fridays[8], 90, 99 },
    };
    for (const auto& e : expected) {
        const MarginBar& m = db.chart.weekly_margin[static_cast<std::size_t>(e.week)];
        EXPECT_EQ(m.date, e.date) << e.week;
        EXPECT_EQ(m.sell, cy(e.sell)) << e.week;
        EXPECT_EQ(m.buy, cy(e.buy)) << e.week;
    }
    // Months: January's last non-zero balances, dated by its first week; February's first week; March
    // (one day, in a week that began in February) stays 0.
    ASSERT_EQ(db.chart.monthly_count, 3);
    EXPECT_EQ(db.chart.monthly_margin[1].date, fridays[1]);
    EXPECT_EQ(db.chart.monthly_margin[1].sell, Currency(30));
    EXPECT_EQ(db.chart.monthly_margin[2].date, fridays[5]);
    EXPECT_EQ(db.chart.monthly_margin[3].date, 0);

    // A series cut on Tuesday 01/23 can use the slots up to Friday 01/19: its last week, whose report of Friday
    // 01/26 is not known yet, carries the week before's.
    loadpriceseries(db, options, chart("IBM"), b.date(12));
    EXPECT_EQ(db.chart.weekly_count, 3);
    EXPECT_EQ(db.chart.weekly_margin[2].date, fridays[2]);
    EXPECT_EQ(db.chart.weekly_margin[2].sell, Currency(10));
    EXPECT_EQ(db.chart.weekly_margin[3].date, fridays[2]);
    EXPECT_EQ(db.chart.weekly_margin[3].sell, Currency(10));
}

// Margin reports every Friday, the last one on `last`: `count` Fridays, 100 to a file.
std::vector<double> fridaysupto(double last, int count)
{
    std::vector<double> out;
    for (int i = count - 1; i >= 0; --i)
        out.push_back(last - 7.0 * i);
    return out;
}

TEST_F(SeriesTest, MarginReportsOfALaterFileAreNotAWeekLate)
{
    // Six weeks from Monday 2024/01/08. File 1 holds 100 reports, all before the first week; file 2 the
    // Fridays of weeks 1 to 3. Counting slots put 01/12 on week 2 and left week 1 empty.
    DbBuilder b;
    b.days(30, makedate(2024, 1, 8));
    const std::vector<double> f = fridaysupto(makedate(2024, 1, 26), 103);
    b.margin_dates(f);
    b.stock("IBM", "IBM").margin(f[99], 5, 6).margin(f[100], 10, 20).margin(f[102], 30, 40);
    open(b);
    loadpriceseries(db, options, chart("IBM"), kFuture);
    ASSERT_EQ(db.chart.weekly_count, 6);
    struct Expect {
        int week;
        double date;
        double sell, buy;
    } expected[] = {
        { 1, f[100], 10, 20 },
        { 2, f[101], 10, 20 }, // a report without balances: the week before's, under its own date
        { 3, f[102], 30, 40 },
        { 4, f[102], 30, 40 }, // after the newest report: carried, not a drop to 0
        { 6, f[102], 30, 40 },
    };
    for (const auto& e : expected) {
        const MarginBar& m = db.chart.weekly_margin[static_cast<std::size_t>(e.week)];
        EXPECT_EQ(m.date, e.date) << e.week;
        EXPECT_EQ(m.sell, cy(e.sell)) << e.week;
        EXPECT_EQ(m.buy, cy(e.buy)) << e.week;
    }
    EXPECT_EQ(db.chart.monthly_margin[1].date, f[100]);
    EXPECT_EQ(db.chart.monthly_margin[1].sell, Currency(30));

    // A series cut on Tuesday 01/09 sees no report of file 2: the newest-slot search keeps file 2's last slot
    // when none lies on or before the series' last day, but reports after that day are not used. The newest
    // report left is from before the series, and its one week carries it.
    loadpriceseries(db, options, chart("IBM"), b.date(2));
    ASSERT_EQ(db.chart.weekly_count, 1);
    EXPECT_EQ(db.chart.weekly_margin[1].date, f[99]);
    EXPECT_EQ(db.chart.weekly_margin[1].sell, Currency(5));
    EXPECT_EQ(db.chart.weekly_margin[1].buy, Currency(6));
}

// The newest week shows its own report once the series has reached its date, and the report before it until
// then, never a drop to 0; of two reports in that week the series sees the later one only from its date on.
TEST_F(SeriesTest, NewestWeekCarriesItsReportOrTheOneBefore)
{
    // Two weeks from Monday 2024/01/08; reports on Friday 01/05 and 01/12, Tuesday 01/16 and Thursday 01/18.
    DbBuilder b;
    b.days(10, makedate(2024, 1, 8));
    const std::vector<double> dates { makedate(2024, 1, 5), makedate(2024, 1, 12), makedate(2024, 1, 16),
        makedate(2024, 1, 18) };
    b.margin_dates(dates);
    b.stock("IBM", "IBM")
        .margin(dates[0], 1, 2)
        .margin(dates[1], 10, 20)
        .margin(dates[2], 30, 40)
        .margin(dates[3], 50, 60);
    open(b);
    struct Case {
        const char* name;
        double end;
        double date, sell, buy;
    } cases[] = {
        { "the whole series: the week's later report", kFuture, dates[3], 50, 60 },
        { "up to Thursday 01/18: the later report, dated that day", b.date(9), dates[3], 50, 60 },
        { "up to Wednesday 01/17: only Tuesday's report is known", b.date(8), dates[2], 30, 40 },
        { "up to Monday 01/15: no report of its own yet, the week before's carried", b.date(6), dates[1], 10, 20 },
    };
    for (const Case& c : cases) {
        loadpriceseries(db, options, chart("IBM"), c.end);
        ASSERT_EQ(db.chart.weekly_count, 2) << c.name;
        EXPECT_EQ(db.chart.weekly_margin[1].date, dates[1]) << c.name;
        EXPECT_EQ(db.chart.weekly_margin[1].sell, cy(10)) << c.name;
        const MarginBar& m = db.chart.weekly_margin[2];
        EXPECT_EQ(m.date, c.date) << c.name;
        EXPECT_EQ(m.sell, cy(c.sell)) << c.name;
        EXPECT_EQ(m.buy, cy(c.buy)) << c.name;
    }
    // The whole series cut at each of those days sees what the load ending there sees (no report after the day).
    loadpriceseries(db, options, chart("IBM"), kFuture);
    SeriesCut cut(db.chart, 10);
    for (const Case& c : cases) {
        int d = 10;
        while (d > 1 && db.chart.daily_bars[static_cast<std::size_t>(d)].date > c.end)
            --d;
        cut.moveto(d);
        const StockSeries& s = cut.series();
        ASSERT_EQ(s.weekly_count, 2) << c.name;
        const MarginBar& m = s.weekly_margin[2];
        EXPECT_EQ(m.date, c.date) << "cut: " << c.name;
        EXPECT_EQ(m.sell, cy(c.sell)) << "cut: " << c.name;
        EXPECT_EQ(m.buy, cy(c.buy)) << "cut: " << c.name;
    }
}

TEST_F(SeriesTest, MarginReportsOfThreeFilesAnEmptyOneAndAStockMissingFromOne)
{
    // Eight weeks from Monday 2024/01/08; margin files 3, 4 and 5. File 3 ends before the series; file 4
    // ends with the Fridays of weeks 1 to 3, file 5 holds those of weeks 4 and 5.
    DbBuilder b;
    b.days(40, makedate(2024, 1, 8));
    const std::vector<double> f = fridaysupto(makedate(2024, 2, 9), 202);
    b.margin_dates(f, 3);
    b.stock("IBM", "IBM").margin(f[99], 7, 8).margin(f[197], 10, 20).margin(f[199], 30, 40).margin(f[200], 50, 60);
    b.stock("LATE", "LATE").margin(f[197], 1, 2).margin(f[200], 3, 4);
    open(b);
    ASSERT_EQ(db.sys_header.first_margin_file, 3);
    ASSERT_EQ(db.sys_header.last_margin_file, 5);
    // LATE was registered after file 4 was made: the file ends before its record.
    ASSERT_EQ(b.record_of("LATE"), 3);
    write_bytes(folder / "vemos004.dat", read_bytes(folder / "vemos004.dat").substr(0, 2 * 1600));

    struct Expect {
        int week;
        double date;
        double sell, buy;
    };
    auto check = [&](const char* code, const std::vector<Expect>& expected, const char* name) {
        loadpriceseries(db, options, chart(code), kFuture);
        ASSERT_EQ(db.chart.weekly_count, 8) << name;
        for (const auto& e : expected) {
            const MarginBar& m = db.chart.weekly_margin[static_cast<std::size_t>(e.week)];
            EXPECT_EQ(m.date, e.date) << name << " week " << e.week;
            EXPECT_EQ(m.sell, cy(e.sell)) << name << " week " << e.week;
            EXPECT_EQ(m.buy, cy(e.buy)) << name << " week " << e.week;
        }
    };
    check("IBM",
        { { 1, f[197], 10, 20 }, { 2, f[198], 10, 20 }, { 3, f[199], 30, 40 }, { 4, f[200], 50, 60 },
            { 5, f[201], 50, 60 }, { 6, f[201], 50, 60 }, { 8, f[201], 50, 60 } },
        "three files");
    // January holds weeks 1 to 4, February weeks 5 to 8; March's one day lies in a week of February.
    ASSERT_EQ(db.chart.monthly_count, 3);
    EXPECT_EQ(db.chart.monthly_margin[1].date, f[197]);
    EXPECT_EQ(db.chart.monthly_margin[1].sell, Currency(50));
    EXPECT_EQ(db.chart.monthly_margin[2].date, f[201]);
    EXPECT_EQ(db.chart.monthly_margin[2].buy, Currency(60));
    EXPECT_EQ(db.chart.monthly_margin[3].date, 0);
    check("LATE",
        { { 1, f[197], 0, 0 }, { 3, f[199], 0, 0 }, { 4, f[200], 3, 4 }, { 5, f[201], 3, 4 }, { 6, f[201], 3, 4 } },
        "a stock missing from file 4");

    // An empty file 4 has no reports: weeks 1 to 3 carry the last report before them, from file 3.
    write_bytes(folder / "vemos004.dat", "");
    check("IBM", { { 1, f[99], 7, 8 }, { 3, f[99], 7, 8 }, { 4, f[200], 50, 60 }, { 5, f[201], 50, 60 } },
        "an empty file");
    // Without file 4 at all, the same.
    std::filesystem::remove(folder / "vemos004.dat");
    check("IBM", { { 1, f[99], 7, 8 }, { 4, f[200], 50, 60 } }, "a missing file");
}

TEST_F(SeriesTest, SecondStockLeavesTheChartSeriesAndSetsItsOwnCounts)
{
    DbBuilder b;
    b.days(120);
    b.stock("IBM", "IBM").trendline(b.date(3), 100, b.date(9), 105);
    b.stock("^DJI", "DOW").closes(1, std::vector<double>(120, 20000), 1e6);
    open(b);
    loadpriceseries(db, options, chart("IBM"), b.date(100));
    const std::vector<Bar> chart_bars = db.chart.daily_bars;
    const int chart_weeks = db.chart.weekly_count;
    db.daily_pos = 77;
    loadsecondseries(db, options, chart("^DJI", true), kFuture);
    EXPECT_EQ(db.second.daily_count, 120);
    EXPECT_EQ(db.chart.daily_count, 100);
    EXPECT_EQ(db.daily_pos_prev, 77);
    EXPECT_EQ(db.second.daily_bars[120].close, Currency(20000));
    EXPECT_EQ(db.chart.daily_bars.size(), chart_bars.size());
    for (std::size_t d = 1; d < chart_bars.size(); ++d)
        ASSERT_EQ(show(db.chart.daily_bars[d]), show(chart_bars[d])) << d;
    EXPECT_EQ(db.second.weekly_count, static_cast<int>(db.second.weekly_bars.size()) - 1);
    EXPECT_EQ(db.weekly_pos, db.second.weekly_count);
    EXPECT_EQ(db.monthly_table_pos, db.second.monthly_count);
    EXPECT_EQ(db.chart.weekly_count, chart_weeks); // the chart stock's counts are its own
    EXPECT_EQ(db.second_trend_line_count, 0);
    loadsecondseries(db, options, chart("IBM", true), kFuture);
    EXPECT_EQ(db.second_trend_line_count, 1);
    EXPECT_EQ(db.second_trend_lines[1].end_price, Currency(105));
}

TEST_F(SeriesTest, ManyLoadsThroughOneReaderGiveTheSameBars)
{
    // 40 stocks: runs in record order read blocks of records ahead, other orders one record at a time.
    DbBuilder b;
    b.days(230);
    b.margin_dates({ makedate(2020, 1, 10), makedate(2020, 1, 17), makedate(2020, 1, 24) });
    std::vector<std::string> codes;
    for (int i = 0; i < 40; ++i) {
        std::string code
            = "S" + std::string(1, static_cast<char>('A' + i / 26)) + std::string(1, static_cast<char>('A' + i % 26));
        codes.push_back(code);
        b.stock(code, code).margin(makedate(2020, 1, 17), i, 2 * i);
    }
    open(b);
    std::vector<std::string> order = codes;
    order.insert(order.end(), codes.rbegin(), codes.rend());
    for (int i : { 5, 6, 7, 39, 0, 33, 34 })
        order.push_back(codes[static_cast<std::size_t>(i)]);
    SeriesReader reader(folder);
    for (const std::string& code : order) {
        loadpriceseries(db, options, chart(code), kFuture, &reader);
        const std::vector<Bar> shared = db.chart.daily_bars;
        const MarginBar margin = db.chart.weekly_margin[2];
        loadpriceseries(db, options, chart(code), kFuture);
        for (std::size_t d = 1; d < shared.size(); ++d)
            ASSERT_EQ(show(shared[d]), show(db.chart.daily_bars[d])) << code << " " << d;
        EXPECT_EQ(margin.sell, db.chart.weekly_margin[2].sell) << code;
        EXPECT_EQ(margin.buy, db.chart.weekly_margin[2].buy) << code;
    }
    EXPECT_EQ(db.chart.weekly_margin[2].buy, Currency(2 * 34));
    EXPECT_THROW(loadpriceseries(db, options, 1, kFuture), std::invalid_argument);
}

} // namespace series_test

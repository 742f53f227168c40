// Trend lines, the split list with its bar markers, and the simulation signals.
#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/text.h"
#include "store/layouts.h"
#include "store/lists.h"
#include "store/lookups.h"
#include "store/master.h"
#include "store/signals.h"
#include "store/split_list.h"
#include "store/text_helpers.h"
#include "store/trend_lines.h"
#include "support/db_builder.h"
#include "support/scripted_prompter.h"
#include "support/scripted_windows.h"
#include "support/temp_dir.h"

namespace markers_test {

using namespace store;
using namespace testing_support;
using platform::makedate;

namespace {

// The title line, the date line and the column line that start every split file.
const std::vector<std::string> kSplitHeader
    = { "T:株式分割銘柄,株式減資銘柄", "D:2100/01/01", "銘柄コード,銘柄名,分割倍率,権利付最終日" };

class MarkerTest : public ::testing::Test {
protected:
    void load(DbBuilder& b)
    {
        b.write(folder);
        options.system_dir = options.random_dir = folder;
        loaddelfile(db, folder);
        ScriptedPrompter prompter;
        ScriptedWindows windows;
        ASSERT_EQ(loadsysfile(
                      db, [this] { return options; }, prompter, windows),
            LoadOutcome::Loaded);
    }
    // Prepends the three header lines and writes the split file in the temp folder.
    void splitfile(std::vector<std::string> lines)
    {
        lines.insert(lines.begin(), kSplitHeader.begin(), kSplitHeader.end());
        platform::write_text_lines(folder / "株式分割.txt", lines);
    }
    // Returns an empty list when the file cannot be read.
    std::vector<std::string> splitlines()
    {
        auto lines = platform::read_text_lines(folder / "株式分割.txt");
        return lines ? *lines : std::vector<std::string> {};
    }
    // Linear search over split entries 1 to split_count, giving kNoValue when the code is absent.
    int entry(const std::string& code)
    {
        for (int k = 1; k <= db.split_count; ++k)
            if (db.split_table[static_cast<std::size_t>(k)].code == code)
                return k;
        return kNoValue;
    }

    TempDir dir;
    std::filesystem::path folder = dir.path();
    StoreOptions options;
    Database db;
};

} // namespace

TEST_F(MarkerTest, TrendLinesCountToTheLastUsedEntry)
{
    DbBuilder b;
    // The middle line has every field zero and the third has only a start. The count runs to the
    // last used entry, so it is 3, empty middle included.
    b.stock("IBM", "IBM")
        .trendline(makedate(2020, 1, 6), 10, makedate(2020, 2, 3), 12.5)
        .trendline(0, 99, 0, 99)
        .trendline(makedate(2020, 3, 2), 20, 0, 0);
    b.stock("MSFT", "MSFT");
    load(b);
    loadtrendlines(db, folder, b.record_of("IBM"));
    EXPECT_EQ(db.trend_line_count, 3);
    // The table has 11 elements whatever the count, element 0 included.
    ASSERT_EQ(db.trend_lines.size(), 11u);
    EXPECT_EQ(db.trend_lines[1].start_date, makedate(2020, 1, 6));
    EXPECT_EQ(db.trend_lines[1].end_price, Currency::from_double(12.5));
    EXPECT_EQ(db.trend_lines[2].start_price, Currency(0)); // an empty entry reads as all zero
    EXPECT_EQ(db.trend_lines[3].end_date, 0); // a used entry is taken whatever its other fields hold
    EXPECT_EQ(db.trend_lines[3].start_price, Currency(20));

    struct Case {
        const char* name;
        int record;
    } empties[] = { { "no lines", b.record_of("MSFT") }, { "past the end of the file", 500 }, { "record 0", 0 } };
    // Each case first loads IBM's lines into the second set, so a result of 0 proves that the
    // second load cleared them.
    for (const auto& c : empties) {
        loadtrendlinessecond(db, folder, b.record_of("IBM"));
        loadtrendlinessecond(db, folder, c.record);
        EXPECT_EQ(db.second_trend_line_count, 0) << c.name;
        EXPECT_EQ(db.second_trend_lines[1].start_date, 0) << c.name;
    }
    // Loads into the second set never change the chart stock's lines.
    EXPECT_EQ(db.trend_line_count, 3); // the chart stock's lines are not touched
    // Without the lines file, the count drops to 0 and no file is created.
    std::filesystem::remove(folder / "vemo.lin");
    loadtrendlines(db, folder, b.record_of("IBM"));
    EXPECT_EQ(db.trend_line_count, 0);
    EXPECT_FALSE(platform::isfile(folder / "vemo.lin"));
}

TEST_F(MarkerTest, SplitListSkipsBadLinesAndKeepsTheFirstOfADate)
{
    DbBuilder b;
    for (const char* code : { "IBM", "MSFT", "AAPL" })
        b.stock(code, std::string(code) + " CORP");
    load(b);
    // MSFT has no valid line and is left out entirely. The remaining stocks are stored in code
    // order, AAPL before IBM.
    std::vector<std::string> lines = {
        "IBM,INTL,2,2004/05/10",
        "IBM,INTL,3,2004/05/10", // the same day again: the first one read wins
        "IBM,INTL,0.5,1999/01/04",
        "IBM,INTL,1.5,2010/07/01",
        "MSFT,MICRO,abc,2003/02/14", // ratio not a number
        "MSFT,MICRO,0,2003/02/14", // a ratio that divides by nothing
        "MSFT,MICRO,2,2003/02/30", // not a date
        "MSFT,MICRO,2", // three fields
        "GONE,GONE,2,2003/02/14", // not in the master
        "12AB,X,2,2003/02/14", // not a ticker code
        "AAPL,APPLE,7,2014/06/06",
    };
    // All 150 dates, 30 days apart from 1980/01/01, come before 2014/06/06. Together they give
    // AAPL 151 splits.
    for (int i = 0; i < 150; ++i) // more splits than an entry used to hold
        lines.push_back("AAPL,APPLE,2," + platform::formatdate(makedate(1980, 1, 1) + 30 * i));
    splitfile(lines);
    loadsplitlist(db, folder);
    ASSERT_EQ(db.split_count, 2);
    EXPECT_EQ(db.split_table[1].code, "AAPL");
    EXPECT_EQ(db.split_table[2].code, "IBM");
    const SplitRec& ibm = db.split_table[2];
    // Splits within an entry are kept newest first, whatever order the lines came in.
    ASSERT_EQ(ibm.count, 3);
    EXPECT_EQ(ibm.splits[1].date, makedate(2010, 7, 1));
    EXPECT_EQ(ibm.splits[1].ratio, Currency::from_double(1.5));
    EXPECT_EQ(ibm.splits[2].date, makedate(2004, 5, 10));
    EXPECT_EQ(ibm.splits[2].ratio, Currency(2));
    EXPECT_EQ(ibm.splits[3].date, makedate(1999, 1, 4));
    const SplitRec& aapl = db.split_table[1];
    ASSERT_EQ(aapl.count, 151);
    for (int j = 1; j < aapl.count; ++j)
        ASSERT_GT(aapl.splits[static_cast<std::size_t>(j)].date, aapl.splits[static_cast<std::size_t>(j + 1)].date)
            << j;
    std::string msft = "MSFT";
    EXPECT_EQ(findsplit(db, msft), kNoValue);
}

TEST_F(MarkerTest, SaveWritesNewestFirstAndDropsStocksThatLeft)
{
    DbBuilder b;
    b.stock("IBM", "INTL BUSINESS");
    b.stock("MSFT", "MICROSOFT");
    load(b);
    // The file's lines come in no date order.
    splitfile({ "MSFT,X,2,2003/02/14", "IBM,X,0.25,2004/05/10", "MSFT,X,1.5,1999/03/29", "IBM,X,2,1997/05/27" });
    loadsplitlist(db, folder);
    db.split_table.resize(db.split_table.size() + 1);
    db.split_table[3].code = "GONE"; // a stock that has left the master since the load
    db.split_table[3].count = 1;
    db.split_table[3].splits.push_back({ Currency(2), makedate(2020, 1, 1) });
    db.split_count = 3;
    // All splits are written newest first across stocks. Each name comes from the master, cut at
    // its first blank, so INTL BUSINESS becomes INTL. GONE is left out because the master no
    // longer holds it.
    savesplitlist(db, folder);
    std::vector<std::string> expected = kSplitHeader;
    for (const char* line : { "IBM,INTL,0.25,2004/05/10", "MSFT,MICROSOFT,2,2003/02/14",
             "MSFT,MICROSOFT,1.5,1999/03/29", "IBM,INTL,2,1997/05/27" })
        expected.push_back(line);
    EXPECT_EQ(splitlines(), expected);
    // The file ends each line with CRLF and is stored in CP932.
    std::string bytes = read_bytes(folder / "株式分割.txt");
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    EXPECT_EQ(bytes.find(platform::utf8_to_cp932("T:株式分割銘柄")), 0u);

    // A header-only file loads as no entries and saves back to the same bytes.
    splitfile({});
    const std::string header_only = read_bytes(folder / "株式分割.txt");
    loadsplitlist(db, folder);
    EXPECT_EQ(db.split_count, 0);
    savesplitlist(db, folder);
    EXPECT_EQ(read_bytes(folder / "株式分割.txt"), header_only);

    std::filesystem::remove(folder / "株式分割.txt");
    loadsplitlist(db, folder);
    EXPECT_EQ(db.split_count, 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "株式分割.txt")) << "reading creates nothing";
}

// Entry 1 holds three splits newest first: 2 on 2/7, 0.5 on 1/31 and 1 on 1/17. The last argument
// of each test is the entry index.
TEST_F(MarkerTest, SplitMarkersOnDaysWeeksAndMonths)
{
    Database d;
    d.split_table.resize(2);
    d.split_table[1].code = "X";
    d.split_table[1].count = 3;
    d.split_table[1].splits = { {}, { Currency(2), makedate(2024, 2, 7) },
        { Currency::from_double(0.5), makedate(2024, 1, 31) }, { Currency(1), makedate(2024, 1, 17) } };
    d.split_count = 1;
    auto dated = [](double date) {
        Bar bar;
        bar.date = date;
        return bar;
    };
    // Daily bars on the weekdays of 2024/01/15 to 2024/02/09; weeks and months dated by their first day.
    std::vector<double> days = weekdays(makedate(2024, 1, 15), 20);
    d.chart.daily_bars.assign(1, Bar {});
    for (double day : days)
        d.chart.daily_bars.push_back(dated(day));
    d.chart.daily_count = 20;
    d.chart.weekly_bars = { {}, dated(makedate(2024, 1, 15)), dated(makedate(2024, 1, 22)),
        dated(makedate(2024, 1, 29)), dated(makedate(2024, 2, 5)) };
    d.chart.weekly_count = 4;
    d.chart.monthly_bars = { {}, dated(makedate(2024, 1, 15)), dated(makedate(2024, 2, 1)) };
    d.chart.monthly_count = 2;

    struct Case {
        const char* name;
        bool (*test)(Database&, double, int);
        // A pointer to a member lets one case table check each of the three flag fields.
        int Database::*flag;
        double date;
        bool found;
        // A ratio above 1 sets the flag to 1, and a ratio of 1 or below sets it to 0. A miss
        // leaves the flag at its previous 7.
        int flag_after;
    } cases[] = {
        { "day of a 2:1 split", issplitday, &Database::split_day_flag, makedate(2024, 2, 7), true, 1 },
        { "day of a 1:2 consolidation", issplitday, &Database::split_day_flag, makedate(2024, 1, 31), true, 0 },
        { "day of a ratio of exactly 1", issplitday, &Database::split_day_flag, makedate(2024, 1, 17), true, 0 },
        { "day without a split", issplitday, &Database::split_day_flag, makedate(2024, 2, 8), false, 7 },
        { "week holding 2024/02/07", issplitweek, &Database::split_week_flag, makedate(2024, 2, 5), true, 1 },
        { "week holding 2024/01/31", issplitweek, &Database::split_week_flag, makedate(2024, 1, 29), true, 0 },
        { "week without a split", issplitweek, &Database::split_week_flag, makedate(2024, 1, 22), false, 7 },
        { "February", issplitmonth, &Database::split_month_flag, makedate(2024, 2, 1), true, 1 },
        { "January: its newest split is the 0.5", issplitmonth, &Database::split_month_flag, makedate(2024, 1, 15),
            true, 0 },
    };
    for (const auto& c : cases) {
        d.*c.flag = 7;
        EXPECT_EQ(c.test(d, c.date, 1), c.found) << c.name;
        EXPECT_EQ(d.*c.flag, c.flag_after) << c.name;
        d.*c.flag = 7;
        // An entry index of kNoValue always answers false and leaves the flag alone.
        EXPECT_FALSE(c.test(d, c.date, kNoValue)) << c.name;
        EXPECT_EQ(d.*c.flag, 7) << c.name;
    }
}

TEST_F(MarkerTest, SignalsAlternateFromTheFirstSide)
{
    std::filesystem::create_directories(folder / "patrol");
    // Each line holds a code, a name, the first side and then the signal dates. Kinds alternate
    // from the first side: 1 gives 1, 2, 1 and 2 gives 2, 1, 2.
    platform::write_text_lines(folder / "patrol" / "シミュレーション結果.txt",
        {
            "T:シミュレーション結果",
            "D:2004/04/01",
            "IBM,INTL,1,2004/01/05,2004/02/10,2004/03/01",
            "MSFT,MICRO,2,2004/01/05,2004/02/10,2004/03/01",
            "DUP,D,2,2004/01/05,2004/01/05",
            "BAD,B,1,2004/01/05,not a date",
            "BAD,B,1,2004/01/06",
            "BAD,B,2,2004/13/45",
            "NODATE,N,1",
        });
    // With shownow 0, signal_next is 1. With shownow 1, it is one past the last signal (MSFT has
    // 3, so 4), but 0 for a code that has no line.
    struct Case {
        const char* code;
        int shownow;
        std::vector<std::pair<double, int>> signals;
        int next;
    } cases[] = {
        { " IBM", 0, { { makedate(2004, 1, 5), 1 }, { makedate(2004, 2, 10), 2 }, { makedate(2004, 3, 1), 1 } }, 1 },
        { "MSFT", 1, { { makedate(2004, 1, 5), 2 }, { makedate(2004, 2, 10), 1 }, { makedate(2004, 3, 1), 2 } }, 4 },
        { "BAD", 0, { { makedate(2004, 1, 6), 1 } }, 1 }, // the lines with bad dates are passed over
        { "NODATE", 0, {}, 1 },
        { "NONE", 1, {}, 0 },
    };
    for (const auto& c : cases) {
        std::string code = c.code;
        loadsignals(db, folder, code, c.shownow);
        // The probe is written back with its blanks removed.
        EXPECT_EQ(code, store::removeblanks(c.code));
        ASSERT_EQ(db.signal_count, static_cast<int>(c.signals.size())) << c.code;
        EXPECT_EQ(db.signal_next, c.next) << c.code;
        for (std::size_t i = 0; i < c.signals.size(); ++i) {
            // Signals are read from element 1 on.
            EXPECT_EQ(db.signal_table[i + 1].date, c.signals[i].first) << c.code << " " << i;
            EXPECT_EQ(db.signal_table[i + 1].kind, c.signals[i].second) << c.code << " " << i;
        }
    }
    // DUP has two signals on one day, of kinds 2 then 1. findsignal reports the later one's kind.
    std::string dup = "DUP";
    loadsignals(db, folder, dup, 0);
    double marker = -1;
    int kind = -1;
    findsignal(db, makedate(2004, 1, 5), marker, kind);
    EXPECT_EQ(marker, makedate(2004, 1, 5));
    EXPECT_EQ(kind, 1); // the later entry decides
    // A date with no signal sets both marker and kind to 0.
    findsignal(db, makedate(2004, 1, 6), marker, kind);
    EXPECT_EQ(marker, 0);
    EXPECT_EQ(kind, 0);

    // A folder without the signals file leaves no signals and a signal_next of 0.
    TempDir none;
    std::string ibm = "IBM";
    loadsignals(db, none.path(), ibm, 1);
    EXPECT_EQ(db.signal_count, 0);
    EXPECT_EQ(db.signal_next, 0);
    findsignal(db, makedate(2004, 1, 5), marker, kind);
    EXPECT_EQ(kind, 0);
}

} // namespace markers_test

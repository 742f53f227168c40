// The analysis dates: the date dialog's field checks and list, the work file's bytes, the first price file's
// arithmetic, the file date table, the per-slot date lists and the index's days read on the side.
#include <gtest/gtest.h>

#include "analysis/analysis_dates.h"
#include "platform/date.h"
#include "platform/files.h"
#include "store/lists.h"
#include "store/master.h"
#include "support/db_builder.h"
#include "support/scripted_prompter.h"
#include "support/scripted_windows.h"
#include "support/temp_dir.h"

namespace analysis_dates_test {

using namespace analysis;
namespace fs = std::filesystem;
using platform::makedate;

namespace {

// Weekdays from Monday 2005/01/03 to Thursday 2005/03/31.
std::vector<double> weekdays2005()
{
    // Values 1 and 7 from platform::weekday are skipped, which leaves Monday to Friday. Both ends
    // are included.
    std::vector<double> dates;
    for (double d = makedate(2005, 1, 3); d <= makedate(2005, 3, 31); d += 1)
        if (platform::weekday(d) != 1 && platform::weekday(d) != 7)
            dates.push_back(d);
    return dates;
}

TEST(AnalysisDates, TheFieldsCompareAsDatesAndHoldToTheSeries)
{
    const double first = makedate(2005, 1, 3);
    const double last = makedate(2005, 3, 31);
    // Today lies after the series, so a field replaced by today is then held down to the last day,
    // 2005/03/31.
    const double today = makedate(2026, 12, 14);
    struct Case {
        const char* name;
        AnalysisDayFields in;
        DayField which;
        AnalysisDayFields out;
    };
    const Case cases[] = {
        // As texts "2005/1/5" sorts after "2005/01/10"; as dates it comes first, so both stay.
        { "StartTextGreaterButDateEarlierStays", { "2005/1/5", "2005/01/10" }, DayField::Start,
            { "2005/1/5", "2005/01/10" } },
        { "EndOfTheSamePairStays", { "2005/1/5", "2005/01/10" }, DayField::End, { "2005/1/5", "2005/01/10" } },
        { "StartAfterEndGivesTheLastDayTwice", { "2005/02/10", "2005/02/01" }, DayField::End,
            { "2005/03/31", "2005/03/31" } },
        { "StartBeforeTheSeriesIsRaised", { "2004/12/01", "2005/01/10" }, DayField::Start,
            { "2005/01/03", "2005/01/10" } },
        { "EndAfterTheSeriesIsLowered", { "2005/01/05", "2005/06/01" }, DayField::End, { "2005/01/05", "2005/03/31" } },
        // Not a date: today, which lies after the series, so the last day.
        { "LettersBecomeTodayHeldToTheLastDay", { "abc", "2005/03/31" }, DayField::Start,
            { "2005/03/31", "2005/03/31" } },
        { "AnUncheckedOtherFieldLeavesThisOneHeldAlone", { "2004/01/01", "xyz" }, DayField::Start,
            { "2005/01/03", "xyz" } },
    };
    // Each case works on a copy of its input, because analysisdayleave changes the fields in
    // place.
    for (const Case& c : cases) {
        AnalysisDayFields fields = c.in;
        analysisdayleave(fields, c.which, first, last, today);
        EXPECT_EQ(fields.start, c.out.start) << c.name;
        EXPECT_EQ(fields.end, c.out.end) << c.name;
    }
}

TEST(AnalysisDates, OkListsTheIndexDaysFromStartThroughEnd)
{
    // 2005/01/08 and 2005/01/09 fall on a weekend, so neither appears in this list. A range made
    // only of them yields no line.
    const std::vector<double> dates = weekdays2005();
    const double today = makedate(2026, 12, 14);
    struct Case {
        const char* name;
        AnalysisDayFields in;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        { "TextsOutOfOrderButDatesInOrder", { "2005/1/5", "2005/01/10" },
            { "2005/01/05", "2005/01/06", "2005/01/07", "2005/01/10" } },
        { "TheSameDayGivesOneLine", { "2005/02/01", "2005/02/01" }, { "2005/02/01" } },
        { "AWeekendStartBeginsWithTheNextDay", { "2005/01/08", "2005/01/11" }, { "2005/01/10", "2005/01/11" } },
        { "AWeekendAloneGivesNoLine", { "2005/01/08", "2005/01/09" }, {} },
        { "StartBeforeTheSeriesStartsWithItsFirstDay", { "2000/01/01", "2005/01/04" }, { "2005/01/03", "2005/01/04" } },
        // ＯＫ checks a field that was never left: the letters become today, held to the last day.
        { "AnUncheckedEndIsCheckedOnOk", { "2005/03/30", "zz" }, { "2005/03/30", "2005/03/31" } },
    };
    for (const Case& c : cases) {
        AnalysisDayFields fields = c.in;
        EXPECT_EQ(analysisdayok(fields, dates, today), c.lines) << c.name;
    }
    AnalysisDayFields fields { "2005/01/03", "2005/01/04" };
    // An empty series gives no lines even when both fields are valid dates.
    EXPECT_TRUE(analysisdayok(fields, {}, today).empty());
}

TEST(AnalysisDates, TheWorkFileHoldsOneDatePerLineAndMayBeEmpty)
{
    testing_support::TempDir dir;
    analysisdaywrite(dir.path(), { "2005/01/05", "2005/01/06" });
    EXPECT_EQ(platform::read_file_bytes(dir.path() / "analysis_day"), "2005/01/05\r\n2005/01/06\r\n");
    analysisdaywrite(dir.path(), {});
    EXPECT_EQ(platform::read_file_bytes(dir.path() / "analysis_day"), "");
    EXPECT_THROW(analysisdaywrite(dir.path() / "missing" / "folder", {}), std::runtime_error);
}

TEST(AnalysisDates, TheFirstPriceFileKeepsFourFilesAndDateListsMoveItBack)
{
    struct Refusal {
        int chosen;
        bool refused;
    };
    // With ten files the cases accept 1 and 7 and refuse 0, 8 and 10.
    const Refusal refusals[] = { { 7, false }, { 8, true }, { 10, true }, { 1, false }, { 0, true } };
    for (const Refusal& r : refusals)
        EXPECT_EQ(firstfilerefused(r.chosen, 10), r.refused) << "file " << r.chosen;

    // Ten files of ten-day steps: file k spans days 100(k-1)+1 .. 100k, the newest 40 days.
    std::vector<double> dates;
    // 940 consecutive days split into ten files: nine of 100 days and a newest one of 40, so file
    // 10 spans dates[900] to dates[939].
    for (int i = 0; i < 940; ++i)
        dates.push_back(makedate(2000, 1, 1) + i);
    const std::vector<PriceFileDates> table = filedatetable(dates, 10, 40);
    ASSERT_EQ(table.size(), 10U);
    EXPECT_EQ(table[0].first, dates[0]);
    EXPECT_EQ(table[0].last, dates[99]);
    EXPECT_EQ(table[9].first, dates[900]);
    EXPECT_EQ(table[9].last, dates[939]);

    struct Move {
        const char* name;
        double date;
        int expected;
    };
    // The expected file is the file holding the date minus three, floored at 1: dates[920] is in
    // file 10 and gives 7, dates[850] is in file 9 and gives 6, dates[150] is in file 2 and gives
    // 1. A date after the table keeps the current file, 5.
    const Move moves[] = {
        { "TheNewestFileGivesTheAnalysisFirstFile", dates[920], 7 },
        { "FileNineGivesSix", dates[850], 6 },
        { "AnEarlyFileStopsAtOne", dates[150], 1 },
        { "ADateBeyondTheDataKeepsTheCurrentFile", dates[939] + 5, 5 },
    };
    for (const Move& m : moves)
        EXPECT_EQ(datelistfirstfile(table, m.date, 10, 7, 5), m.expected) << m.name;
}

TEST(AnalysisDates, TheFileDateTableHasNoLimitOnTheNumberOfFiles)
{
    constexpr int kFiles = 1500;
    std::vector<double> dates;
    // 1500 files of 100 days each make 150000 consecutive dates. The last date lies in file 1500
    // and gives 1497, the same minus-three rule.
    for (int i = 0; i < kFiles * 100; ++i)
        dates.push_back(makedate(1900, 1, 1) + i);
    const std::vector<PriceFileDates> table = filedatetable(dates, kFiles, 100);
    ASSERT_EQ(table.size(), static_cast<std::size_t>(kFiles));
    EXPECT_EQ(table.back().last, dates.back());
    EXPECT_EQ(datelistfirstfile(table, dates.back(), kFiles, kFiles - 3, 1), kFiles - 3);
    // A series shorter than the files leaves their dates 0, and no date falls into them.
    const std::vector<PriceFileDates> short_table = filedatetable({ makedate(2000, 1, 1) }, 3, 10);
    EXPECT_EQ(short_table[1].first, 0);
    // Date 0 matches only the empty files, and the expectation is the current file, 2.
    EXPECT_EQ(datelistfirstfile(short_table, 0, 3, 1, 2), 2);
}

TEST(AnalysisDates, ADateListIsReadBesideTheAnalysisFileAndNeverCreated)
{
    testing_support::TempDir dir;
    const fs::path analysis_file = dir.path() / "a.txt";
    // readdatelist looks for analysisday.txt in the analysis file's folder. When it is absent the
    // result is nullopt and the file is not created.
    EXPECT_FALSE(readdatelist(analysis_file).has_value());
    EXPECT_FALSE(fs::exists(dir.path() / "analysisday.txt"));

    platform::write_file_atomically(dir.path() / "analysisday.txt", "2005/01/05\r\nnot a date\r\n\r\n2005/01/07\r\n");
    const std::optional<std::vector<DateListLine>> list = readdatelist(analysis_file);
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->size(), 3U);
    EXPECT_EQ((*list)[0].date, makedate(2005, 1, 5));
    EXPECT_EQ((*list)[1].number, 2);
    EXPECT_FALSE((*list)[1].date.has_value());
    EXPECT_EQ((*list)[2].number, 4);
    EXPECT_EQ((*list)[2].date, makedate(2005, 1, 7));
}

// The work file goes beside every analysis file named, replacing an older list whole; a list that cannot be
// written is named and the others still made; the work file is deleted in every case, and without it nothing
// is made.
TEST(AnalysisDates, TheWorkFileIsHandedOutAsDateListsAndDeleted)
{
    testing_support::TempDir dir;
    const fs::path program = dir.path() / "program";
    fs::create_directories(program);
    fs::create_directories(dir.path() / "a");
    fs::create_directories(dir.path() / "b");
    const std::vector<fs::path> files { dir.path() / "a" / "x.txt", dir.path() / "gone" / "y.txt",
        dir.path() / "b" / "z.txt" };
    platform::write_file_atomically(dir.path() / "b" / "analysisday.txt", "1999/01/04\r\n1999/01/05\r\n");

    // With no work file nothing is listed or copied, and b's older list stays as written above.
    DateListSpread none = spreaddatelist(program, files);
    EXPECT_FALSE(none.listed);
    EXPECT_EQ(none.copied, 0);
    EXPECT_FALSE(fs::exists(dir.path() / "a" / "analysisday.txt"));

    const std::string list = "2005/01/05\r\n2005/01/06\r\n";
    analysisdaywrite(program, { "2005/01/05", "2005/01/06" });
    const DateListSpread spread = spreaddatelist(program, files);
    EXPECT_TRUE(spread.listed);
    EXPECT_EQ(spread.copied, 2);
    ASSERT_EQ(spread.failures.size(), 1U);
    // rfind at position 0 checks that the failure text begins with the path of the list that could
    // not be written; the missing "gone" folder is not created.
    EXPECT_EQ(spread.failures[0].rfind((dir.path() / "gone" / "analysisday.txt").string(), 0), 0U)
        << spread.failures[0];
    EXPECT_EQ(platform::read_file_bytes(dir.path() / "a" / "analysisday.txt"), list);
    EXPECT_EQ(platform::read_file_bytes(dir.path() / "b" / "analysisday.txt"), list);
    EXPECT_FALSE(fs::exists(dir.path() / "gone"));
    EXPECT_FALSE(fs::exists(program / "analysis_day"));

    // An empty work file is deleted even when no analysis file is named.
    analysisdaywrite(program, {});
    EXPECT_EQ(spreaddatelist(program, {}).copied, 0);
    EXPECT_FALSE(fs::exists(program / "analysis_day")) << "deleted also with no chosen analysis";
}

class IndexDates : public ::testing::Test {
protected:
    void build(bool with_index)
    {
        testing_support::DbBuilder b;
        b.days(250);
        b.stock("AAA", "ALPHA").market(1).kind(1);
        if (with_index)
            b.stock("^DJI", "DOW").market(3).kind(4);
        b.write(dir.path());
        options.system_dir = options.random_dir = dir.path();
        ASSERT_EQ(testing_support::loaddatafolder(db, options), store::LoadOutcome::Loaded);
    }
    testing_support::TempDir dir;
    store::StoreOptions options;
    store::Database db;
};

TEST_F(IndexDates, TheIndexDaysAreReadOnTheSideFromTheFirstFileAsked)
{
    build(true);
    const std::vector<double> days = testing_support::weekdays(makedate(2020, 1, 6), 250);
    // These values are set before the calls and compared after, to show that reading the index
    // days leaves the chart, the current slot and the header's first price file unchanged.
    db.chart.daily_count = 7;
    db.cur_slot.index = 3;
    const int first_file = db.sys_header.first_price_file;

    const std::optional<std::vector<double>> all = indexdailydates(db, options, days.back());
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(*all, days);
    // With 2 as the last argument and days[149] as the end, the result is the 50 days from
    // days[100] through days[149].
    const std::optional<std::vector<double>> cut = indexdailydates(db, options, days[149], 2);
    ASSERT_TRUE(cut.has_value());
    ASSERT_EQ(cut->size(), 50U);
    EXPECT_EQ(cut->front(), days[100]);

    EXPECT_EQ(db.chart.daily_count, 7);
    EXPECT_EQ(db.cur_slot.index, 3);
    EXPECT_EQ(db.sys_header.first_price_file, first_file);
}

TEST_F(IndexDates, AMasterWithoutTheIndexGivesNoDays)
{
    build(false);
    // A master built without ^DJI gives nullopt rather than an empty list.
    EXPECT_FALSE(indexdailydates(db, options, makedate(2021, 1, 1)).has_value());
}

} // namespace

} // namespace analysis_dates_test

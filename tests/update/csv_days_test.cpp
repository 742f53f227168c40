// The per-stock CSV files and the days of the database: nothing written for a line or a day the database step
// refuses, and a day the files already reach put in its place, in the daily and in the weekly file, from the files'
// ends as from every line read.
#include <gtest/gtest.h>

#include <optional>

#include "platform/date.h"
#include "platform/files.h"
#include "platform/text.h"
#include "support/fixed_clock.h"
#include "update/csv_files.h"
#include "update/market.h"
#include "update/update_run.h"

namespace csv_days_test {

using namespace update;
using namespace update_testing;
using platform::makedate;

namespace {

// Each test starts from one market whose daily, weekly and save folders lie under the market but
// are not made here, so a test can tell whether any run created them.
class CsvDaysTest : public ::testing::Test {
protected:
    // Five stored days, Monday 2024/01/01 to Friday 2024/01/05, of stock A.
    CsvDaysTest()
    {
        // The builder must hold the days and the stock before the market is made from it on the
        // next lines.
        builder.days(5, makedate(2024, 1, 1));
        builder.stock("A", "ALPHA");
        market.emplace(builder);
        paths.csvday_dir = *market / "day";
        paths.csvweek_dir = *market / "week";
        paths.systemsave_dir = *market / "save";
    }
    // Every call writes to the same in/day.txt, so each run reads only the lines of that call. The
    // delisted check and the trade file load are replaced by steps that do nothing, so a run does
    // the rest of programsteps only.
    FileReport apply(std::vector<std::string> lines)
    {
        fs::path p = *market / "in" / "day.txt";
        writeupdatefile(p, lines);
        // The context is built anew on each call from the fixture's members as they are then, so a
        // change to choices between calls, as in the first test, takes effect on the next run.
        UpdateContext ctx { market->db, market->options, paths, choices, state, prompter, clock, {}, 0, 0 };
        UpdateSteps steps = programsteps();
        steps.delistedcheck = [](UpdateRun&) {};
        steps.loadtradefile = [](UpdateRun&) {};
        UpdateRun run(ctx, steps);
        return run.updatefromfile(p);
    }
    // The file's first line is the date in formatdate8 form, such as 20240108, and the stock lines
    // follow it.
    FileReport apply(double date, const std::vector<std::string>& stocks)
    {
        std::vector<std::string> lines { platform::formatdate8(date) };
        lines.insert(lines.end(), stocks.begin(), stocks.end());
        return apply(lines);
    }
    // A per-stock file without its first line, which names the stock.
    std::vector<std::string> rows(const fs::path& folder, const std::string& code) const
    {
        std::optional<std::vector<std::string>> lines = platform::read_text_lines(folder / (code + ".csv"));
        // A missing file and an empty one both give no rows, so two stocks never written compare
        // equal.
        if (!lines || lines->empty())
            return {};
        // Only the first line is dropped, so a file with one row a day gives one more row than it
        // has days.
        return std::vector<std::string>(lines->begin() + 1, lines->end());
    }

    testing_support::DbBuilder builder;
    std::optional<Market> market;
    UpdatePaths paths;
    UpdateChoices choices { true, true, false, false };
    UpdateState state;
    testing_support::ScriptedPrompter prompter;
    testing_support::FixedClock clock; // 2024/01/15 in New York
};

} // namespace

TEST_F(CsvDaysTest, ALineOrADayTheDatabaseRefusesWritesNoCsvRow)
{
    // Fields after the code are a listing code, the quoted name, four prices and the volume; the
    // cases below spoil one of these in stock B's line.
    const std::string good = "A,1,\"ALPHA\",20,21,19,20.5,1500";
    // 2024/01/08 is the Monday after the five stored days, so the good line A alone would be
    // accepted.
    const std::string next = "20240108";
    const struct {
        const char* name;
        std::vector<std::string> lines;
        std::string error;
    } cases[] = {
        { "a price that is no number", { next, good, "B,1,\"BRAVO\",22,abc,20,21,100" },
            "株価更新用ファイルの高値を数値に変換できません：B「abc」" },
        { "a negative volume", { next, good, "B,1,\"BRAVO\",22,23,20,21,-1" },
            "株価更新用ファイルの出来高を数値に変換できません：B「-1」" },
        { "a listing code that is no number", { next, good, "B,x,\"BRAVO\",22,23,20,21,100" },
            "株価更新用ファイルの上場コードを整数に変換できません：B「x」" },
        { "eleven fields", { next, good, "B,1,\"BRAVO\",22,23,20,21,100,10,a,b" },
            "株価更新用ファイルの行の項目が多すぎます（11項目）：B,1,\"BRAVO\",22,23,20,21,100,10,a,b" },
        { "a second day in an appended file", { next, good, "20240109", good },
            "株価更新用ファイルの3行目に別の日付があります：20240109（" },
        { "a day after today's US date", { "20240103", good, "20240116", good },
            "株価更新用ファイルの3行目の日付（2024/01/16）が米国の今日の日付（2024/01/15）より後です：" },
        { "an earlier day that is not stored", { "20240103", good, "20240106", good },
            "株価更新用ファイルの3行目の日付：2024/01/06が見つかりません。（" },
    };
    // In each case, line A comes before the bad part, so the checks below show that not even the
    // good line was written.
    for (const auto& c : cases) {
        // The data folder is snapshotted before the run so that any file the refused run touched
        // shows up in differing.
        const auto before = snapshot(market->root.path() / "data");
        const FileReport r = apply(c.lines);
        EXPECT_EQ(r.outcome, Outcome::Failed) << c.name;
        EXPECT_EQ(r.step, ErrorStep::Csv) << c.name;
        // rfind at position 0 is a prefix check: each message goes on past the expected text, for
        // example after the opening bracket.
        EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << c.name << ": " << r.error;
        EXPECT_FALSE(fs::exists(paths.csvday_dir)) << c.name;
        EXPECT_FALSE(fs::exists(paths.csvweek_dir)) << c.name;
        EXPECT_EQ(differing(before, snapshot(market->root.path() / "data")), std::vector<std::string> {}) << c.name;
    }
    // Without the database, a day it does not store is no reason to refuse.
    choices.database = false;
    EXPECT_EQ(apply({ "20240106", good }).outcome, Outcome::Applied);
    // The row is the date in slash form followed by fields four to eight of line A: 20, 21, 19,
    // 20.5 and 1500. The listing code and the name are not in the row.
    EXPECT_EQ(rows(paths.csvday_dir, "A").back(), "2024/01/06,20,21,19,20.5,1500");
}

TEST_F(CsvDaysTest, ADayTheFilesAlreadyReachIsPutInItsPlace)
{
    // Stock X receives its days in the order given, Y the same days in date order with the last value of each:
    // their files must end alike.
    choices.database = false;
    // For code XA and n = 10 this gives XA,1,"S",10,15,5,10,1000; a volume given, such as "-",
    // replaces 100 × n.
    const auto line = [](const std::string& code, int n, const std::string& volume = "") {
        const std::string v = std::to_string(n);
        return code + ",1,\"S\"," + v + "," + std::to_string(n + 5) + "," + std::to_string(n - 5) + "," + v + ","
            + (volume.empty() ? std::to_string(100 * n) : volume);
    };
    struct Day {
        int day; // of January 2024
        int value;
        std::string volume;
    };
    // In the first case, X gets the 10th again with value 40 after the 11th, while Y gets 40 on
    // the 10th in its place, so X's daily row for the 10th must be replaced and its week rebuilt.
    const struct {
        const char* name;
        std::vector<Day> given;
        std::vector<Day> in_order;
    } cases[] = {
        { "a day of the running week again",
            { { 8, 10, "" }, { 9, 11, "" }, { 10, 12, "" }, { 11, 13, "" }, { 10, 40, "" } },
            { { 8, 10, "" }, { 9, 11, "" }, { 10, 40, "" }, { 11, 13, "" } } },
        { "a day of an earlier week", { { 8, 10, "" }, { 11, 13, "" }, { 12, 14, "" }, { 15, 15, "" }, { 11, 7, "" } },
            { { 8, 10, "" }, { 11, 7, "" }, { 12, 14, "" }, { 15, 15, "" } } },
        { "a day without trading again", { { 8, 10, "" }, { 9, 11, "" }, { 10, 12, "" }, { 9, 11, "-" } },
            { { 8, 10, "" }, { 9, 11, "-" }, { 10, 12, "" } } },
        { "a day missed before a later one", { { 8, 10, "" }, { 10, 12, "" }, { 15, 15, "" }, { 9, 30, "" } },
            { { 8, 10, "" }, { 9, 30, "" }, { 10, 12, "" }, { 15, 15, "" } } },
        { "a week's first day missed", { { 10, 12, "" }, { 11, 13, "" }, { 8, 50, "" } },
            { { 8, 50, "" }, { 10, 12, "" }, { 11, 13, "" } } },
    };
    int n = 0; // codes are letters only
    for (const auto& c : cases) {
        // Both codes share one letter per case, XA and YA, then XB and YB, so no case's files mix
        // with another's.
        const std::string x = std::string("X") + static_cast<char>('A' + n);
        const std::string y = std::string("Y") + static_cast<char>('A' + n++);
        for (const Day& d : c.given) {
            // Every day is a run of its own, so a day the files already reach is met only when the
            // per-stock files are written.
            const FileReport r = apply(makedate(2024, 1, d.day), { line(x, d.value, d.volume) });
            ASSERT_EQ(r.outcome, Outcome::Applied) << c.name << ": " << r.error;
        }
        for (const Day& d : c.in_order)
            ASSERT_EQ(apply(makedate(2024, 1, d.day), { line(y, d.value, d.volume) }).outcome, Outcome::Applied)
                << c.name;
        EXPECT_EQ(rows(paths.csvday_dir, x), rows(paths.csvday_dir, y)) << c.name;
        EXPECT_EQ(rows(paths.csvweek_dir, x), rows(paths.csvweek_dir, y)) << c.name;
        // X writes the 10th twice, yet its file must hold one row for that day, the same count as
        // Y's.
        EXPECT_EQ(rows(paths.csvday_dir, x).size(), c.in_order.size() + 1) << c.name << ": one row a day";
    }
}

TEST(CsvDaysAgainTest, TheRowsReadFromTheEndGiveTheBytesOfEveryLineRead)
{
    // January 2024: the 1st, 8th, 15th, 22nd and 29th are Mondays.
    const std::string header = "A,\"ALPHA\"\r\n" + platform::utf8_to_cp932(std::string(kCsvHeading)) + "\r\n";
    // For d = 8 this gives 2024/01/08,11,23,5,19,100: the open is 10 + d mod 7, the high 20 + d
    // mod 5, the low 5 and the close 11 + d. For d = 32 the date is 2024/02/01.
    const auto day = [](int d, const std::string& volume = "100") {
        const std::string date = d > 31 ? "2024/02/" + std::string(d - 31 < 10 ? "0" : "") + std::to_string(d - 31)
                                        : "2024/01/" + std::string(d < 10 ? "0" : "") + std::to_string(d);
        return date + "," + std::to_string(10 + d % 7) + "," + std::to_string(20 + d % 5) + ",5,"
            + std::to_string(11 + d) + "," + volume + "\r\n";
    };
    const auto days = [&day](std::initializer_list<int> ds) {
        std::string rows;
        for (const int d : ds)
            rows += day(d);
        return rows;
    };
    // These are the rows for January 1 to 5 and 8 to 10, so the 10th is the last row and the 8th
    // starts the last week.
    const std::string month = days({ 1, 2, 3, 4, 5, 8, 9, 10 });
    const struct {
        const char* name;
        std::string daily;
        std::string weekly;
        int day; // of January 2024, or past 31 into February
    } cases[] = {
        { "the day already the last row", header + month, header + day(1) + day(8), 10 },
        { "a day among the earlier rows", header + month + days({ 11, 12, 15 }), header + day(1) + day(8) + day(15),
            3 },
        { "a day missing among the rows", header + days({ 1, 2, 8, 10 }), header + day(1) + day(8), 9 },
        { "the first day of a new week", header + days({ 1, 2, 3, 4, 5, 8 }), header + day(1) + day(8), 8 },
        { "a week across two months", header + days({ 25, 26, 29, 30, 31, 32, 33 }), header + day(22) + day(29), 32 },
        { "a new month's first day", header + days({ 26, 29, 30, 31, 32 }), header + day(22) + day(29), 32 },
        { "no line end after the last row", header + month.substr(0, month.size() - 2),
            header + day(1) + day(8).substr(0, day(8).size() - 2), 10 },
        { "only the header lines", header, header, 10 },
        { "no line at all", "", "", 10 },
        { "a damaged last row", header + month + "2024/01/11,12,x\r\n", header + day(1) + day(8) + "2024/01/1", 10 },
        { "damaged rows among the earlier ones",
            header + days({ 1 }) + "2024/01/02,,\r\n2024/1/3,9,9,9,9,9\r\n 2024/01/04 ,8,8,8,8,8\r\n" + days({ 5, 8 })
                + "2024/01/32,1,1,1,1,1\r\n" + days({ 9, 10 }),
            header + "2024/1/1,9,9,9,9,9\r\n" + day(8), 10 },
        { "a later row among the earlier ones", header + days({ 1, 2, 20, 3, 8, 9, 10 }),
            header + day(1) + day(22) + day(8), 10 },
        { "a later row just before the day's week", header + days({ 1, 2, 3, 20, 8, 9, 10 }), header + day(1) + day(8),
            10 },
        { "a row of the day's week among the earlier ones", header + days({ 1, 9, 2, 3, 8, 10 }),
            header + day(8) + day(1) + day(8), 10 },
        { "a row of the day's week before the last row of the week before", header + days({ 1, 9, 5, 10 }),
            header + day(1) + day(8), 10 },
        { "the same date twice", header + days({ 1, 2, 2, 3, 8, 9, 9, 10 }), header + day(1) + day(1) + day(8), 9 },
        { "an untraded week opening", header + days({ 1, 2 }) + day(8, "0") + day(9, "-") + day(10),
            header + day(1) + day(8, "0"), 10 },
        { "lines ended by LF alone", "A,\"ALPHA\"\n2024/01/01,1,2,1,2,3\n2024/01/08,1,2,1,2,3\n2024/01/10,1,2,1,2,3\n",
            "A,\"ALPHA\"\n2024/01/01,1,2,1,2,3\n2024/01/08,1,2,1,2,3\n", 10 },
        { "a lone CR among the earlier lines", header + "2024/01/01,1,2,1,2,3\r" + days({ 2, 3, 8, 10 }),
            header + "2023/12/18,1,2,1,2,3\r2023/12/25,1,2,1,2,3\r\n" + day(1) + day(8), 10 },
        { "an empty line among the earlier ones", header + "\r\n" + days({ 1, 8, 10 }),
            header + "\r\n" + days({ 1, 8 }), 10 },
        { "a name that does not read back as its bytes", "A,\"\xFF\x80\"\r\n" + month,
            "A,\"\xFF\x80\"\r\n" + day(1) + day(8), 10 },
        { "a name in full-width characters", "A," + platform::utf8_to_cp932("\"アルファ株式会社\"") + "\r\n" + month,
            "A," + platform::utf8_to_cp932("\"アルファ株式会社\"") + "\r\n" + day(1) + day(8), 10 },
    };
    // This row for 2024/01/10 is used only in the closing checks after the loop.
    const std::string traded = "2024/01/10,30,40,20,35,999";
    for (const auto& c : cases) {
        // A day past 31 counts on into February, so 32 gives 2024/02/01.
        const double date = c.day > 31 ? makedate(2024, 2, c.day - 31) : makedate(2024, 1, c.day);
        const std::string row = platform::formatdate(date) + ",30,40,20,35,999";
        // Each case runs twice, once with the day's row to put and once with no row, as for an
        // untraded day.
        for (const std::optional<std::string>& put : { std::optional(row), std::optional<std::string>() }) {
            const std::string what = std::string(c.name) + (put ? ", traded" : ", untraded");
            std::size_t checked = 0;
            // The tail read reports in checked how far it read, and the weekly checks below use
            // that count.
            const std::optional<std::string> daily = csvdayagain(c.daily, date, put, CsvRead::Tail, &checked);
            // Reading from the end must give the same result as reading the whole file, including
            // when the result is empty.
            EXPECT_EQ(daily, csvdayagain(c.daily, date, put, CsvRead::Whole)) << what;
            // The weekly file made again from the daily file as the daily pass left it, and from the file as it was,
            // each with the lines the daily read found to stay before the week left unread, and with none.
            for (const std::string& rows : { daily.value_or(c.daily), c.daily }) {
                const std::optional<std::string> whole = csvweekagain(rows, c.weekly, date, CsvRead::Whole);
                EXPECT_EQ(csvweekagain(rows, c.weekly, date, CsvRead::Tail), whole) << what;
                // With the daily read's count passed as well, the tail read of the weekly file
                // must still equal the whole read.
                EXPECT_EQ(csvweekagain(rows, c.weekly, date, CsvRead::Tail, checked), whole) << what << ", checked";
            }
        }
    }
    // What both give: the day's row in place of the last, every other byte as it was; its week from Monday on.
    EXPECT_EQ(csvdayagain(header + month, makedate(2024, 1, 10), traded),
        header + month.substr(0, month.size() - day(10).size()) + traded + "\r\n");
    // The week of the 10th becomes one row: the open of Monday the 8th (11), the highest high (24,
    // from the 9th), the low 5, the close of the 10th (21), and volumes 100 + 100 + 100 = 300.
    EXPECT_EQ(csvweekagain(header + month, header + day(1) + day(8), makedate(2024, 1, 10)),
        header + day(1) + "2024/01/08,11,24,5,21,300\r\n");
}

} // namespace csv_days_test

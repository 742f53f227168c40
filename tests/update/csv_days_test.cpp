// The per-stock CSV files and the days of the database: nothing written for a line or a day the database step
// refuses, and a day the files already reach put in its place, in the daily and in the weekly file.
#include <gtest/gtest.h>

#include <optional>

#include "platform/date.h"
#include "platform/files.h"
#include "support/fixed_clock.h"
#include "update/csv_files.h"
#include "update/market.h"
#include "update/update_run.h"

namespace csv_days_test {

using namespace update;
using namespace update_testing;
using platform::makedate;

namespace {

class CsvDaysTest : public ::testing::Test {
protected:
    // Five stored days, Monday 2024/01/01 to Friday 2024/01/05, of stock A.
    CsvDaysTest()
    {
        builder.days(5, makedate(2024, 1, 1));
        builder.stock("A", "ALPHA");
        market.emplace(builder);
        paths.csvday_dir = *market / "day";
        paths.csvweek_dir = *market / "week";
        paths.systemsave_dir = *market / "save";
    }
    FileReport apply(std::vector<std::string> lines)
    {
        fs::path p = *market / "in" / "day.txt";
        writeupdatefile(p, lines);
        UpdateContext ctx { market->db, market->options, paths, choices, state, prompter, clock, {}, 0, 0 };
        UpdateSteps steps = programsteps();
        steps.delistedcheck = [](UpdateRun&) {};
        steps.loadtradefile = [](UpdateRun&) {};
        UpdateRun run(ctx, steps);
        return run.updatefromfile(p);
    }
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
        if (!lines || lines->empty())
            return {};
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
    const std::string good = "A,1,\"ALPHA\",20,21,19,20.5,1500";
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
    for (const auto& c : cases) {
        const auto before = snapshot(market->root.path() / "data");
        const FileReport r = apply(c.lines);
        EXPECT_EQ(r.outcome, Outcome::Failed) << c.name;
        EXPECT_EQ(r.step, ErrorStep::Csv) << c.name;
        EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << c.name << ": " << r.error;
        EXPECT_FALSE(fs::exists(paths.csvday_dir)) << c.name;
        EXPECT_FALSE(fs::exists(paths.csvweek_dir)) << c.name;
        EXPECT_EQ(differing(before, snapshot(market->root.path() / "data")), std::vector<std::string> {}) << c.name;
    }
    // Without the database, a day it does not store is no reason to refuse.
    choices.database = false;
    EXPECT_EQ(apply({ "20240106", good }).outcome, Outcome::Applied);
    EXPECT_EQ(rows(paths.csvday_dir, "A").back(), "2024/01/06,20,21,19,20.5,1500");
}

TEST_F(CsvDaysTest, ADayTheFilesAlreadyReachIsPutInItsPlace)
{
    // Stock X receives its days in the order given, Y the same days in date order with the last value of each:
    // their files must end alike.
    choices.database = false;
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
        const std::string x = std::string("X") + static_cast<char>('A' + n);
        const std::string y = std::string("Y") + static_cast<char>('A' + n++);
        for (const Day& d : c.given) {
            const FileReport r = apply(makedate(2024, 1, d.day), { line(x, d.value, d.volume) });
            ASSERT_EQ(r.outcome, Outcome::Applied) << c.name << ": " << r.error;
        }
        for (const Day& d : c.in_order)
            ASSERT_EQ(apply(makedate(2024, 1, d.day), { line(y, d.value, d.volume) }).outcome, Outcome::Applied)
                << c.name;
        EXPECT_EQ(rows(paths.csvday_dir, x), rows(paths.csvday_dir, y)) << c.name;
        EXPECT_EQ(rows(paths.csvweek_dir, x), rows(paths.csvweek_dir, y)) << c.name;
        EXPECT_EQ(rows(paths.csvday_dir, x).size(), c.in_order.size() + 1) << c.name << ": one row a day";
    }
}

} // namespace csv_days_test

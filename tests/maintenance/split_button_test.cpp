// The split-information button without the window: the typed period, the gesture's first stock, the question with
// the period box or the calendar, and the run of the history check and the split download against a local server.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "maintenance/maintenance_folder.h"
#include "maintenance/split_button.h"
#include "platform/date.h"
#include "platform/files.h"
#include "support/download_settings.h"
#include "support/fixed_clock.h"
#include "support/local_http_server.h"
#include "support/recording_display.h"
#include "support/scripted_windows.h"
#include "update/history_access.h"

namespace split_button_test {

using maintenance_testing::LoadedFolder;
using platform::makedate;
using testing_support::LocalHttpServer;
using testing_support::RecordingDisplay;

namespace {

// A split-history page of our own making: each row's date and its ratio beside "Stock Split".
std::string splitpage(const std::vector<std::pair<std::string, std::string>>& rows)
{
    std::string page = "<html><body><table><tbody>\n";
    for (const auto& [date, ratio] : rows)
        page += "<tr><td><span>" + date + "</span></td><td><span>" + ratio
            + "</span> <span>Stock Split</span></td></tr>\n";
    return page + "</tbody></table></body></html>\n";
}

std::string historyanswer()
{
    std::string text;
    for (int i = 1; i <= 12; ++i)
        text += "2020-01-" + std::to_string(i) + ",1,2,0.5,1.5,100\n";
    return text;
}

// Ten weekdays from Monday 2020/01/06; AAA, BBB and ^DJI; the settings file names the local server for the quote
// service and both history addresses.
struct SplitFolder {
    LoadedFolder f { [](testing_support::DbBuilder& b) {
        b.stock("AAA", "AAA CORP");
        b.stock("BBB", "BBB CORP");
        b.stock("^DJI", "DOW").market(3);
    } };
    testing_support::FixedClock clock;
    platform::CurlHttp http;
    LocalHttpServer server;
    std::filesystem::path inifile = f.dir.path() / "vemo.ini";

    SplitFolder()
    {
        clock.set_local(2020, 1, 20, 10);
        f.options.program_dir = f.dir.path() / "program";
        testing_support::adddownloadsettings(inifile,
            { { "quote_site", server.url("") }, { "history_page_site", server.url("") },
                { "history_table_site", server.url("") } });
    }
    // Both history addresses answer the check with a price list (true) or fail.
    void history(bool first, bool second)
    {
        const std::string query
            = update::historyquery("^DJI", makedate(2020, 1, 17), platform::dateonly(clock.now_local()));
        server.serve(std::string(update::kHistoryPagePath) + query, { first ? 200 : 503, historyanswer() });
        server.serve(std::string(update::kHistoryTablePath) + query, { second ? 200 : 503, historyanswer() });
    }
    std::string pagepath(const std::string& code, update::SplitMode mode, update::SplitRange range = {}) const
    {
        return update::splitpageurl("", code, mode, range);
    }
    std::filesystem::path list() const { return f.options.system_dir / "株式分割.txt"; }
    // The list's lines of a stock (the list's heading lines left out).
    std::vector<std::string> listed(const std::string& code) const
    {
        std::vector<std::string> out;
        for (const std::string& line : platform::read_text_lines(list()).value_or(std::vector<std::string> {}))
            if (line.rfind(code + ",", 0) == 0)
                out.push_back(line);
        return out;
    }
    maintenance::SplitButtonOutcome run(const maintenance::SplitChoice& choice, int first = 2)
    {
        RecordingDisplay display;
        return maintenance::splitbuttonrun({ f.db, f.options, http, inifile, clock, first }, choice, display);
    }
    int requested(const std::string& path) const
    {
        int n = 0;
        for (const std::string& r : server.requests())
            n += r == path ? 1 : 0;
        return n;
    }
};

} // namespace

TEST(SplitButton, TheTypedPeriodIsTwoWholeNumbersStartBeforeEnd)
{
    const std::vector<std::pair<std::string, std::optional<std::pair<std::int64_t, std::int64_t>>>> cases {
        { "1646092800,1651622400", { { 1646092800, 1651622400 } } },
        { " 1 , 2 ", { { 1, 2 } } },
        { "abc", std::nullopt },
        { "1,2,3", std::nullopt },
        { "5,4", std::nullopt },
        { "4,4", std::nullopt },
        { "1.5,2", std::nullopt },
        { ",2", std::nullopt },
        { "1&x=2,3", std::nullopt },
    };
    for (const auto& [text, expected] : cases) {
        const std::optional<update::SplitRange> got = maintenance::splitrangetext(text);
        ASSERT_EQ(got.has_value(), expected.has_value()) << text;
        if (got) {
            EXPECT_EQ(got->from, expected->first) << text;
            EXPECT_EQ(got->to, expected->second) << text;
        }
    }
}

TEST(SplitButton, TheGestureAnswerGivesTheFirstStock)
{
    const std::vector<std::pair<std::optional<std::string>, int>> cases {
        { "5", 5 }, { "2.5", 2 }, // halves to the even neighbour
        { "3.5", 4 }, { "x", 2 }, { "9", 2 }, // above stock_count
        { "8", 8 }, { "1", 2 }, { "", 2 }, { std::nullopt, 2 }, // Cancel
    };
    for (const auto& [answer, expected] : cases)
        EXPECT_EQ(maintenance::splitstartindex(answer, 8), expected) << answer.value_or("<cancel>");
}

// Yes with Cancel: this month, no period; Yes with the default: the period; No with a date: that date; No with the
// calendar cancelled and a refused period: nothing, the refusal said once.
TEST(SplitButton, TheQuestionThePeriodBoxAndTheCalendar)
{
    testing_support::FixedClock clock;
    clock.set_local(2022, 6, 15, 9);
    struct Case {
        const char* what;
        platform::Answer answer;
        std::optional<std::string> typed; // Yes only
        std::string picked; // No only; "" cancels
        std::optional<double> target;
        bool range = false;
        int messages = 0;
    };
    const std::vector<Case> cases {
        { "Yes + Cancel", platform::Answer::Yes, std::nullopt, "", makedate(2022, 6, 15), false },
        { "Yes + default", platform::Answer::Yes, std::string(maintenance::kSplitRangeDefault), "",
            makedate(2022, 6, 15), true },
        { "No + a date", platform::Answer::No, std::nullopt, "2022/03/09", makedate(2022, 3, 9), false },
        { "No + cancelled", platform::Answer::No, std::nullopt, "", std::nullopt, false },
        { "Yes + abc", platform::Answer::Yes, std::string("abc"), "", std::nullopt, false, 1 },
        { "Yes + 5,4", platform::Answer::Yes, std::string("5,4"), "", std::nullopt, false, 1 },
    };
    for (const Case& c : cases) {
        testing_support::ScriptedPrompter prompter;
        testing_support::ScriptedWindows windows;
        std::string calendar_date = "stale";
        prompter.answer(c.answer);
        if (c.answer == platform::Answer::Yes)
            prompter.type(c.typed);
        else if (!c.picked.empty())
            windows.on_show("calendar_Form", [&] { calendar_date = c.picked; });
        const std::optional<maintenance::SplitChoice> got
            = maintenance::asksplitchoice(prompter, windows, calendar_date, clock);
        ASSERT_EQ(got.has_value(), c.target.has_value()) << c.what;
        if (got) {
            EXPECT_EQ(got->target, *c.target) << c.what;
            EXPECT_EQ(got->range.has_value(), c.range) << c.what;
        }
        ASSERT_FALSE(prompter.shown().empty()) << c.what;
        EXPECT_EQ(prompter.shown()[0].text, maintenance::kSplitAllQuestionText) << c.what;
        EXPECT_EQ(prompter.shown()[0].style.default_button, 2) << c.what << ": No is the default";
        EXPECT_EQ(static_cast<int>(prompter.shown().size()) - 1, c.messages) << c.what;
        if (c.answer == platform::Answer::Yes) {
            ASSERT_EQ(prompter.proposals().size(), 1u) << c.what;
            EXPECT_EQ(prompter.proposals()[0], maintenance::kSplitRangeDefault) << c.what;
        }
        EXPECT_FALSE(prompter.answers_left()) << c.what;
    }
}

// A good check and a period: the range mode with period1/period2 in the address, every row recorded; without a
// period the month mode keeps the target's month only; the walk starts at the first stock given.
TEST(SplitButton, TheRunChoosesTheModeAndRewritesTheList)
{
    SplitFolder s;
    s.history(true, true);
    const update::SplitRange range { 1646092800, 1651622400 };
    s.server.serve(s.pagepath("AAA", update::SplitMode::Range, range),
        { 200, splitpage({ { "Jan 15, 2020", "2:1" }, { "Dec 10, 2019", "3:1" } }) });
    maintenance::SplitButtonOutcome r = s.run({ makedate(2020, 1, 20), range });
    EXPECT_TRUE(r.downloaded);
    EXPECT_EQ(r.mode, update::SplitMode::Range);
    EXPECT_EQ(s.requested(s.pagepath("AAA", update::SplitMode::Range, range)), 1);
    EXPECT_EQ(s.listed("AAA"), (std::vector<std::string> { "AAA,AAA,2,2020/01/14", "AAA,AAA,3,1987/01/01" }))
        << "every row of the period";

    s.server.serve(s.pagepath("BBB", update::SplitMode::Month),
        { 200, splitpage({ { "Jan 15, 2020", "4:1" }, { "Dec 10, 2019", "5:1" } }) });
    r = s.run({ makedate(2020, 1, 20), std::nullopt }, 3);
    EXPECT_EQ(r.mode, update::SplitMode::Month);
    EXPECT_EQ(s.requested(s.pagepath("AAA", update::SplitMode::Month)), 0) << "the walk starts at record 3";
    EXPECT_EQ(s.requested(s.pagepath("BBB", update::SplitMode::Month)), 1);
    EXPECT_EQ(s.listed("BBB"), (std::vector<std::string> { "BBB,BBB,4,2020/01/14" })) << "the target's month only";
    EXPECT_EQ(s.listed("AAA").size(), 2u) << "the earlier lines stay in the rewritten list";
}

// Only the second history address answers: the month mode even with a period. Both fail: one critical message,
// no split page asked for, the split list byte for byte.
TEST(SplitButton, AFailedCheckFallsBackOrRefuses)
{
    SplitFolder s;
    platform::write_text_lines(s.list(), { "OLD,OLD,2,2019/01/02" });
    const std::string before = testing_support::read_bytes(s.list());
    s.history(false, false);
    maintenance::SplitButtonOutcome r = s.run({ makedate(2020, 1, 20), update::SplitRange { 1, 2 } });
    EXPECT_FALSE(r.downloaded);
    EXPECT_TRUE(r.critical);
    EXPECT_FALSE(r.text.empty());
    for (const std::string& request : s.server.requests())
        EXPECT_EQ(request.find("/quote/"), std::string::npos) << request;
    EXPECT_EQ(testing_support::read_bytes(s.list()), before);

    SplitFolder t;
    t.history(false, true);
    r = t.run({ makedate(2020, 1, 20), update::SplitRange { 1, 2 } });
    EXPECT_TRUE(r.downloaded);
    EXPECT_EQ(r.mode, update::SplitMode::Month);
}

} // namespace split_button_test

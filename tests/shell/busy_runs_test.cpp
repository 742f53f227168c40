// The registry of writing runs under way: the end of the program stops them and goes ahead after the last.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/busy_runs.h"

namespace busy_runs_test {

using shell::BusyRuns;

// With no run under way the end goes ahead at once; with runs it asks each to stop and goes ahead once, after the
// last has ended, whatever order they end in.
TEST(BusyRuns, TheEndStopsEveryRunAndGoesAheadOnceAfterTheLast)
{
    struct Case {
        const char* name;
        int runs;
        std::vector<int> end_order;
    };
    const Case cases[] = {
        { "no run", 0, {} },
        { "one run", 1, { 0 } },
        { "two runs, the first ends first", 2, { 0, 1 } },
        { "two runs, the second ends first", 2, { 1, 0 } },
    };
    for (const Case& c : cases) {
        BusyRuns runs;
        std::vector<std::string> events;
        std::vector<BusyRuns::Run> held;
        for (int i = 0; i < c.runs; ++i)
            held.push_back(runs.begin([&events, i] { events.push_back("stop " + std::to_string(i)); }));
        EXPECT_EQ(runs.busy(), c.runs > 0) << c.name;
        const bool waiting = runs.stopall([&events] { events.push_back("end"); });
        EXPECT_EQ(waiting, c.runs > 0) << c.name;
        EXPECT_EQ(runs.endwaiting(), c.runs > 0) << c.name;
        std::vector<std::string> expected;
        for (int i = 0; i < c.runs; ++i)
            expected.push_back("stop " + std::to_string(i));
        EXPECT_EQ(events, expected) << c.name << ": every run is asked to stop and the end waits";
        for (int i : c.end_order) {
            held[static_cast<std::size_t>(i)].end();
            held[static_cast<std::size_t>(i)].end(); // a second end is no second run ending
            expected.push_back("ended " + std::to_string(i));
            events.push_back("ended " + std::to_string(i));
        }
        if (c.runs > 0) {
            // The end came right after the last run ended, before the test noted that end.
            expected.insert(expected.end() - 1, "end");
        }
        EXPECT_EQ(events, expected) << c.name;
        EXPECT_FALSE(runs.busy()) << c.name;
        EXPECT_FALSE(runs.endwaiting()) << c.name;
    }
}

// A run that starts while the end waits is asked to stop at once; a run handed on (moved) ends once, when its last
// holder lets it go; a run that ends without an end asked leaves nothing waiting.
TEST(BusyRuns, ALateRunIsStoppedAtOnceAndAMovedRunEndsOnce)
{
    BusyRuns runs;
    int ends = 0;
    int first_stops = 0;
    BusyRuns::Run first = runs.begin([&first_stops] { ++first_stops; });
    ASSERT_TRUE(runs.stopall([&ends] { ++ends; }));
    int late_stops = 0;
    BusyRuns::Run late = runs.begin([&late_stops] { ++late_stops; });
    EXPECT_EQ(late_stops, 1);
    EXPECT_EQ(first_stops, 1);
    {
        BusyRuns::Run moved = std::move(first);
        first.end(); // the moved-from holder holds nothing
        EXPECT_EQ(ends, 0);
        EXPECT_TRUE(runs.busy());
    }
    EXPECT_EQ(ends, 0) << "the late run is still under way";
    late = BusyRuns::Run();
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(runs.busy());

    BusyRuns quiet;
    {
        BusyRuns::Run run = quiet.begin([] {});
    }
    EXPECT_FALSE(quiet.busy());
    EXPECT_FALSE(quiet.endwaiting());
    EXPECT_FALSE(quiet.stopall([&ends] { ++ends; }));
    EXPECT_EQ(ends, 1) << "with no run the end is the caller's to do now";
}

// A window's run is held from its start until its scope goes: the end of the program asks it as the window chose
// (a stop, or a stop and a close after it) and goes ahead once the scope has gone, after the run's own end.
TEST(BusyRuns, AWindowRunIsHeldUntilItsScopeGoes)
{
    using platform::WindowRun;
    for (WindowRun::AtProgramEnd at_end : { WindowRun::AtProgramEnd::Stop, WindowRun::AtProgramEnd::StopAndClose }) {
        const bool closes = at_end == WindowRun::AtProgramEnd::StopAndClose;
        BusyRuns runs;
        WindowRun run(runs.holder(), at_end);
        int ends = 0;
        {
            WindowRun::Scope scope = run.start();
            EXPECT_TRUE(runs.busy()) << closes;
            ASSERT_TRUE(runs.stopall([&ends] { ++ends; })) << closes;
            EXPECT_TRUE(run.stopasked()) << closes;
            EXPECT_EQ(run.closeasked(), closes);
            EXPECT_EQ(scope.end(), closes);
            EXPECT_EQ(ends, 0) << closes << ": the end went ahead before the scope went";
            EXPECT_TRUE(runs.busy()) << closes;
        }
        EXPECT_EQ(ends, 1) << closes;
        EXPECT_FALSE(runs.busy()) << closes;
        // A run started once the end has gone ahead is not held by it any more.
        WindowRun::Scope later = run.start();
        EXPECT_FALSE(run.stopasked()) << closes;
    }
}

} // namespace busy_runs_test

// WindowRun: a window's run started once, stopped, closed after its end, held program-wide, and ended however its
// handler is left.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/window_run.h"

namespace window_run_test {

namespace {

using platform::WindowRun;

// The program-wide holds a run takes, as the end of the program would see them.
struct Holds {
    int taken = 0;
    int released = 0;
    bool program_ending = false; // the end of the program already waits: a new hold stops its run at once
    std::function<void()> stop; // the stop of the run held last

    // The returned function is the hold a run takes when it starts: it counts the hold, keeps the
    // run's stop so a case can call it as the end of the program would, calls that stop at once
    // when program_ending is set, and hands back a release that counts it. Both lambdas capture
    // this, so the Holds must outlive the run; the test declares it first for that reason.
    WindowRun::Hold hold()
    {
        return [this](std::function<void()> s) -> std::function<void()> {
            ++taken;
            stop = std::move(s);
            if (program_ending)
                stop();
            return [this] { ++released; };
        };
    }
};

// The run's state and its holds in one line: r running, s stop asked, c close asked; holds taken/released.
std::string seen(const WindowRun& run, const Holds& holds)
{
    // Three state letters, then the counts. For example, a run that is running with a stop asked,
    // no close asked, one hold taken and none released reads "rs- 1/0".
    std::string line;
    line += run.running() ? 'r' : '-';
    line += run.stopasked() ? 's' : '-';
    line += run.closeasked() ? 'c' : '-';
    return line + " " + std::to_string(holds.taken) + "/" + std::to_string(holds.released);
}

// at_program_end decides whether the stop the hold passes on also asks for a close: the kClose
// case sees "rsc", the kStop cases only "rs-".
struct Case {
    const char* name;
    WindowRun::AtProgramEnd at_program_end;
    // Works on the run and notes what is seen after each step.
    std::function<void(WindowRun&, Holds&, std::vector<std::string>& trace)> steps;
    std::vector<std::string> expected;
};

const WindowRun::AtProgramEnd kStop = WindowRun::AtProgramEnd::Stop;
const WindowRun::AtProgramEnd kClose = WindowRun::AtProgramEnd::StopAndClose;

const Case kCases[] = {
    { "a start runs and holds until its scope goes", kStop,
        [](WindowRun& run, Holds& h, std::vector<std::string>& t) {
            {
                WindowRun::Scope scope = run.start();
                t.push_back(scope.refused() ? "refused" : "started");
                t.push_back(seen(run, h));
            }
            // Leaving the block destroys the scope, which ends the run and releases its hold: "---
            // 1/1".
            t.push_back(seen(run, h));
        },
        { "started", "r-- 1/0", "--- 1/1" } },
    { "a second start is refused and leaves the first run and its hold alone", kStop,
        [](WindowRun& run, Holds& h, std::vector<std::string>& t) {
            WindowRun::Scope first = run.start();
            {
                // A refused scope's end() reports no close and its destruction touches neither the
                // first run nor its hold. After first.end() the first hold is still taken, because
                // it goes only with the scope, so the third start makes it "2/0". Both holds are
                // released when the lambda returns.
                WindowRun::Scope second = run.start();
                t.push_back(second.refused() ? "refused" : "started");
                t.push_back(second.end() ? "close" : "no close");
            }
            t.push_back(seen(run, h));
            first.end();
            WindowRun::Scope third = run.start();
            t.push_back(third.refused() ? "refused" : "started");
            t.push_back(seen(run, h));
        },
        { "refused", "no close", "r-- 1/0", "started", "r-- 2/0" } },
    { "a stop is read by the run and cleared at its end", kStop,
        [](WindowRun& run, Holds& h, std::vector<std::string>& t) {
            // A stop asked while nothing runs is not kept ("--- 0/0"). Inside a run it shows as
            // "rs-", and end() clears it without reporting a close.
            run.stop();
            t.push_back(seen(run, h));
            WindowRun::Scope scope = run.start();
            run.stop();
            t.push_back(seen(run, h));
            t.push_back(scope.end() ? "close" : "no close");
            t.push_back(seen(run, h));
        },
        { "--- 0/0", "rs- 1/0", "no close", "--- 1/0" } },
    { "a close waits for the run's end, which says so once", kStop,
        [](WindowRun& run, Holds& h, std::vector<std::string>& t) {
            // Outside a run deferclose() returns false, so the caller closes now. Inside one it
            // returns true and asks both stop and close ("rsc"). The first end() reports the
            // close, the second does not.
            t.push_back(run.deferclose() ? "deferred" : "closes now");
            WindowRun::Scope scope = run.start();
            t.push_back(run.deferclose() ? "deferred" : "closes now");
            t.push_back(seen(run, h));
            t.push_back(scope.end() ? "close" : "no close");
            t.push_back(scope.end() ? "close" : "no close");
            t.push_back(run.deferclose() ? "deferred" : "closes now");
        },
        { "closes now", "deferred", "rsc 1/0", "close", "no close", "closes now" } },
    { "a run left by an exception is ended and its hold released", kStop,
        [](WindowRun& run, Holds& h, std::vector<std::string>& t) {
            try {
                // The scope is destroyed while the exception unwinds, so the run ends and its hold
                // is released even though a close was deferred. A new start then succeeds and
                // takes a second hold.
                WindowRun::Scope scope = run.start();
                run.deferclose();
                throw std::runtime_error("failed");
            } catch (const std::runtime_error&) {
                t.push_back(seen(run, h));
            }
            WindowRun::Scope again = run.start();
            t.push_back(again.refused() ? "refused" : "started");
            t.push_back(seen(run, h));
        },
        { "--- 1/1", "started", "r-- 2/1" } },
    { "the end of the program stops the run; the hold outlives the run's end", kStop,
        [](WindowRun& run, Holds& h, std::vector<std::string>& t) {
            WindowRun::Scope scope = run.start();
            // The stop kept by the hold marks the run as stopped. After the run has ended, calling
            // it again changes nothing, and the hold stays until the scope goes.
            h.stop();
            t.push_back(seen(run, h));
            scope.end();
            t.push_back(seen(run, h));
            h.stop();
            t.push_back(seen(run, h));
        },
        { "rs- 1/0", "--- 1/0", "--- 1/0" } },
    { "the end of the program stops the run and closes the window after it", kClose,
        [](WindowRun& run, Holds& h, std::vector<std::string>& t) {
            WindowRun::Scope scope = run.start();
            h.stop();
            t.push_back(seen(run, h));
            t.push_back(scope.end() ? "close" : "no close");
        },
        { "rsc 1/0", "close" } },
    { "a run started while the end of the program waits is stopped at once", kStop,
        [](WindowRun& run, Holds& h, std::vector<std::string>& t) {
            // Set before start, so the hold calls the stop inside start and the run is stopped
            // from its first moment.
            h.program_ending = true;
            WindowRun::Scope scope = run.start();
            t.push_back(seen(run, h));
        },
        { "rs- 1/0" } },
    { "a moved scope ends the run and releases the hold once", kStop,
        [](WindowRun& run, Holds& h, std::vector<std::string>& t) {
            // A default Scope holds no run. Moving leaves nothing for the moved-from scope to end,
            // so the run survives the block. Assigning an empty Scope ends the run and releases
            // its one hold.
            WindowRun::Scope kept;
            {
                WindowRun::Scope scope = run.start();
                kept = std::move(scope);
            }
            t.push_back(seen(run, h));
            kept = WindowRun::Scope();
            t.push_back(seen(run, h));
        },
        { "r-- 1/0", "--- 1/1" } },
};

} // namespace

TEST(WindowRun, StartStopCloseHoldAndEndOnEveryPath)
{
    for (const Case& c : kCases) {
        Holds holds;
        WindowRun run(holds.hold(), c.at_program_end);
        std::vector<std::string> trace;
        c.steps(run, holds, trace);
        EXPECT_EQ(trace, c.expected) << c.name;
        // steps has returned, so every Scope it made is destroyed; any count left unequal means a
        // path kept its hold.
        EXPECT_EQ(holds.taken, holds.released) << c.name << ": a hold outlived its run";
    }
}

// Without a hold (a window whose run writes nothing) the run state works alike.
TEST(WindowRun, ARunWithoutAHoldStartsStopsAndEnds)
{
    WindowRun run;
    WindowRun::Scope scope = run.start();
    ASSERT_FALSE(scope.refused());
    // The refused temporary is destroyed at the end of this statement without ending the first
    // run. end() returns false because only a stop was asked, never a close.
    EXPECT_TRUE(run.start().refused());
    run.stop();
    EXPECT_TRUE(run.stopasked());
    EXPECT_FALSE(scope.end());
    EXPECT_FALSE(run.running());
}

} // namespace window_run_test

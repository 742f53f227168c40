// The consecutive-display dialog's timer value box, the automatic display's interval, the dialog's view of each
// list and mode, and the timer guard that keeps ticks from running inside a box or inside one another.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/serial_dialog.h"

namespace serial_dialog_test {

namespace {

struct SecondsCase {
    const char* text;
    int current;
    int seconds;
};

TEST(SerialDialog, TimerValueBoxKeepsWholePositiveSecondsUpToAHundred)
{
    const SecondsCase cases[] = {
        { "2.5", 5, 2 }, // halves go to the even neighbour
        { "3.5", 5, 4 },
        { "-7", 5, 7 },
        { " 12 ", 5, 12 },
        { "150", 5, 5 }, // above a hundred: the value before
        { "100.4", 9, 9 },
        { "100", 5, 100 },
        { "abc", 8, 8 },
        { "", 8, 8 },
        { "0", 5, 0 },
    };
    for (const SecondsCase& c : cases) {
        const chart::StepSeconds got = chart::checkstepseconds(c.text, c.current);
        EXPECT_EQ(got.seconds, c.seconds) << c.text;
        EXPECT_EQ(got.text, std::to_string(c.seconds)) << c.text;
    }
}

TEST(SerialDialog, IntervalsPastThirtyTwoSecondsDoNotWrap)
{
    EXPECT_EQ(chart::autodisplayinterval(33), 33000);
    EXPECT_EQ(chart::autodisplayinterval(100), 100000);
    EXPECT_EQ(chart::autodisplayinterval(5), 5000);
    // "0" in the box, whether for the manual or the automatic display, leaves a working interval.
    EXPECT_EQ(chart::autodisplayinterval(chart::checkstepseconds("0", 5).seconds), chart::kFastestStepMs);
}

TEST(SerialDialog, ViewFollowsTheListAndTheRevisionMode)
{
    const chart::SerialDialogView serial = chart::serialdialogview(0, 2, "a.txt", "b.txt");
    EXPECT_EQ(serial.title, "ポルカナ（連続表示ファイル設定）");
    EXPECT_EQ(serial.label, "連続表示ファイル：");
    EXPECT_EQ(serial.path, "a.txt");
    EXPECT_FALSE(serial.revision);
    const chart::SerialDialogView compare = chart::serialdialogview(1, chart::kReviseListMode, "a.txt", "b.txt");
    EXPECT_EQ(compare.title, "ポルカナ（比較表示ファイル設定）");
    EXPECT_EQ(compare.label, "比較表示ファイル：");
    EXPECT_EQ(compare.path, "b.txt");
    EXPECT_TRUE(compare.revision);
}

TEST(SerialDialog, TickWaitsWhileABoxIsUpAndNeverRunsInsideItself)
{
    std::vector<bool> timer; // each start (true) and stop (false) of the real timer
    chart::TimerGuard guard([&](bool on) { timer.push_back(on); });
    int steps = 0;
    EXPECT_FALSE(guard.tick(false, [&] { ++steps; })); // not started
    guard.start();
    EXPECT_FALSE(guard.tick(true, [&] { ++steps; }));
    EXPECT_EQ(steps, 0);
    // A tick firing inside a tick (a box's own event loop) is dropped; the timer is held for the tick.
    EXPECT_TRUE(guard.tick(false, [&] {
        ++steps;
        EXPECT_EQ(timer.back(), false);
        EXPECT_FALSE(guard.tick(false, [&] { ++steps; }));
    }));
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(timer.back(), true);
    EXPECT_TRUE(guard.running());
}

TEST(SerialDialog, StopDuringATickKeepsTheTimerStopped)
{
    std::vector<bool> timer;
    chart::TimerGuard guard([&](bool on) { timer.push_back(on); });
    guard.start();
    EXPECT_TRUE(guard.tick(false, [&] { guard.stop(); }));
    EXPECT_FALSE(guard.running());
    EXPECT_EQ(timer.back(), false);
    // A start during a tick waits for the tick's end before the timer runs.
    guard.start();
    timer.clear();
    EXPECT_TRUE(guard.tick(false, [&] {
        guard.stop();
        guard.start();
        EXPECT_EQ(timer.back(), false);
    }));
    EXPECT_EQ(timer.back(), true);
}

} // namespace

} // namespace serial_dialog_test

// ToolRunner: the caption and progress of a maintenance tool's run, its stop, and the refusal of a second start.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "maintenance/tool_run.h"
#include "platform/window_run.h"

namespace tool_run_test {

namespace {

// What a window would show, call by call.
struct Shown {
    std::vector<std::string> captions;
    std::vector<bool> running;
    std::vector<std::pair<std::string, int>> lines;
    int yields = 0;
    bool stop = false;

    maintenance::ToolDisplay display()
    {
        maintenance::ToolDisplay d;
        d.caption = [this](std::string_view t) { captions.emplace_back(t); };
        d.running = [this](bool on) { running.push_back(on); };
        d.progress = [this](std::string_view code, int percent) { lines.emplace_back(std::string(code), percent); };
        d.yield = [this] {
            ++yields;
            return stop;
        };
        return d;
    }
};

} // namespace

TEST(ToolRunner, ShowsTheTaskInTheCaptionAndEachItemWithItsShare)
{
    platform::WindowRun running;
    Shown shown;
    {
        maintenance::ToolRunner run(running, shown.display(), "銘柄ランクの修正");
        ASSERT_FALSE(run.refused());
        EXPECT_TRUE(running.running());
        run.line("IBM", 40);
        run.line("KO", 150);
        run.line("^DJI", -5);
        run.caption("銘柄ランクのクリア");
    }
    EXPECT_FALSE(running.running());
    EXPECT_EQ(shown.captions,
        (std::vector<std::string> { "ポルカナ（メンテナンス：銘柄ランクの修正）",
            "ポルカナ（メンテナンス：銘柄ランクのクリア）", "ポルカナ（メンテナンス）" }));
    EXPECT_EQ(shown.running, (std::vector<bool> { true, false }));
    EXPECT_EQ(shown.lines, (std::vector<std::pair<std::string, int>> { { "IBM", 40 }, { "KO", 100 }, { "^DJI", 0 } }));
    EXPECT_EQ(shown.yields, 3) << "one yield per item";
}

// A window of another caption gets its own caption back when the run ends.
TEST(ToolRunner, TheWindowsOwnCaptionComesBackAtTheEnd)
{
    platform::WindowRun running;
    Shown shown;
    {
        maintenance::ToolDisplay display = shown.display();
        display.idle_caption = "ポルカナ（メンテナンス２）";
        maintenance::ToolRunner run(running, std::move(display), "システムファイル作成");
        run.line("IBM", 50);
    }
    EXPECT_EQ(shown.captions,
        (std::vector<std::string> { "ポルカナ（メンテナンス：システムファイル作成）", "ポルカナ（メンテナンス２）" }));
}

// A stop asked by the user ends the run at its next item, and the window's flag and caption come back.
TEST(ToolRunner, AStopEndsTheRunAtItsNextItem)
{
    platform::WindowRun running;
    Shown shown;
    int done = 0;
    EXPECT_THROW(
        {
            maintenance::ToolRunner run(running, shown.display(), "情報出力");
            for (const char* code : { "A", "B", "C", "D" }) {
                run.line(code, 10);
                ++done;
                if (done == 2)
                    shown.stop = true;
            }
        },
        update::RunStopped);
    EXPECT_EQ(done, 2);
    EXPECT_FALSE(running.running());
    EXPECT_EQ(shown.captions.back(), "ポルカナ（メンテナンス）");
    EXPECT_EQ(shown.running.back(), false);
}

// While one run works, a second start is refused and shows nothing; it does not release the first run's hold.
TEST(ToolRunner, ASecondStartIsRefusedWhileARunWorks)
{
    platform::WindowRun running;
    Shown first, second;
    {
        maintenance::ToolRunner run(running, first.display(), "一");
        {
            maintenance::ToolRunner again(running, second.display(), "二");
            EXPECT_TRUE(again.refused());
        }
        EXPECT_TRUE(running.running()) << "the refused start leaves the flag to the run that holds it";
        EXPECT_TRUE(second.captions.empty());
        EXPECT_TRUE(second.running.empty());
    }
    EXPECT_FALSE(running.running());
    maintenance::ToolRunner later(running, second.display(), "三");
    EXPECT_FALSE(later.refused());
    EXPECT_EQ(second.captions, (std::vector<std::string> { "ポルカナ（メンテナンス：三）" }));
}

// Where the window reads a stop on its own, events run only once the interval has passed since the last yield (the
// first item at once); every item still shows its code and share and reads the stop, which ends the run at the item
// after it was asked.
TEST(ToolRunner, AWindowThatReadsItsStopYieldsOncePerInterval)
{
    platform::WindowRun running;
    Shown shown;
    std::chrono::steady_clock::time_point now {};
    int stop_reads = 0;
    maintenance::ToolDisplay display = shown.display();
    display.now = [&now] { return now; };
    display.stopasked = [&] {
        ++stop_reads;
        return shown.stop;
    };
    int done = 0;
    EXPECT_THROW(
        {
            maintenance::ToolRunner run(running, std::move(display), "情報出力");
            // Items 10 ms apart: yields at 0, 50 and 100 ms.
            for (int item = 0; item < 15; ++item) {
                run.line("S" + std::to_string(item), item * 5);
                ++done;
                now += std::chrono::milliseconds(10);
                if (item == 12)
                    shown.stop = true;
            }
        },
        update::RunStopped);
    ASSERT_EQ(shown.lines.size(), 14u) << "every item shows its code, the stopped one too";
    EXPECT_EQ(shown.lines[13], (std::pair<std::string, int> { "S13", 65 }));
    EXPECT_EQ(shown.yields, 3);
    EXPECT_EQ(stop_reads, 11) << "every item that does not yield reads the stop";
    EXPECT_EQ(done, 13) << "the item after the stop ends the run";
}

} // namespace tool_run_test

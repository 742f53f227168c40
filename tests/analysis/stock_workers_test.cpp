// The ordered work of the long runs: results taken in item order whatever the thread count, a stop before an
// item, a worker's failure thrown where its item is taken, a failing step, and the thread-count setting.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sched.h>

#include "analysis/stock_workers.h"
#include "platform/cores.h"

namespace stock_workers_test {

using namespace analysis;

namespace {

// Item i gives i × i; it fails at `fail_at` when set. Every item worked is counted, with the thread it ran on.
class Squares final : public StockWorker<long> {
public:
    Squares(std::atomic<int>& worked, std::size_t fail_at)
        : worked_(worked)
        , fail_at_(fail_at)
    {
    }
    long work(std::size_t item) override
    {
        ++worked_;
        threads.insert(std::this_thread::get_id());
        if (item == fail_at_)
            throw std::runtime_error("item " + std::to_string(item));
        // Uneven work, so that the workers finish out of order.
        volatile long spin = 0;
        for (std::size_t k = 0; k < (item * 7919) % 5000; ++k)
            spin = spin + 1;
        return static_cast<long>(item * item);
    }
    std::set<std::thread::id> threads; // read after the run only

private:
    std::atomic<int>& worked_;
    std::size_t fail_at_;
};

struct Outcome {
    std::vector<std::string> steps; // "b3", "t3=9", "a3" in the order the calling thread made them
    std::string thrown;
    int worked = 0;
    bool called_elsewhere = false; // a step ran on another thread than the caller's
    bool worked_elsewhere = false; // an item was worked on another thread than the caller's
};

// Runs `count` items on `threads` workers, the steps ending the run where told.
Outcome run(std::size_t count, int threads, std::size_t stop_before = SIZE_MAX, std::size_t stop_after = SIZE_MAX,
    std::size_t fail_at = SIZE_MAX, std::size_t take_fails_at = SIZE_MAX)
{
    Outcome out;
    std::atomic<int> worked = 0;
    std::vector<std::unique_ptr<StockWorker<long>>> workers;
    for (int t = 0; t < threads; ++t)
        workers.push_back(std::make_unique<Squares>(worked, fail_at));
    const std::thread::id caller = std::this_thread::get_id();
    OrderedSteps<long> steps;
    steps.before = [&](std::size_t i) {
        out.called_elsewhere = out.called_elsewhere || std::this_thread::get_id() != caller;
        out.steps.push_back("b" + std::to_string(i));
        return i != stop_before;
    };
    steps.take = [&](std::size_t i, long&& square) {
        out.called_elsewhere = out.called_elsewhere || std::this_thread::get_id() != caller;
        if (i == take_fails_at)
            throw std::logic_error("take " + std::to_string(i));
        out.steps.push_back("t" + std::to_string(i) + "=" + std::to_string(square));
    };
    steps.after = [&](std::size_t i) {
        out.steps.push_back("a" + std::to_string(i));
        return i != stop_after;
    };
    try {
        orderedwork(count, workers, steps);
    } catch (const std::exception& e) {
        out.thrown = e.what();
    }
    out.worked = worked;
    for (const auto& w : workers)
        for (std::thread::id id : static_cast<const Squares&>(*w).threads)
            out.worked_elsewhere = out.worked_elsewhere || id != caller;
    return out;
}

// The steps one thread makes for items 0..last, the last one cut after the step named.
std::vector<std::string> expected(std::size_t last, char cut = 'a')
{
    std::vector<std::string> steps;
    for (std::size_t i = 0; i <= last; ++i) {
        steps.push_back("b" + std::to_string(i));
        if (i == last && cut == 'b')
            break;
        steps.push_back("t" + std::to_string(i) + "=" + std::to_string(i * i));
        if (i == last && cut == 't')
            break;
        steps.push_back("a" + std::to_string(i));
    }
    return steps;
}

TEST(OrderedWork, EveryThreadCountTakesTheResultsInItemOrder)
{
    for (int threads : { 1, 2, 3, 8 })
        for (std::size_t count : { 0, 1, 31, 32, 33, 300 }) {
            SCOPED_TRACE(std::to_string(threads) + " threads, " + std::to_string(count) + " items");
            const Outcome o = run(count, threads);
            EXPECT_EQ(o.steps, count == 0 ? std::vector<std::string> {} : expected(count - 1));
            EXPECT_TRUE(o.thrown.empty()) << o.thrown;
            EXPECT_EQ(o.worked, static_cast<int>(count));
            EXPECT_FALSE(o.called_elsewhere) << "the steps run on the calling thread";
            EXPECT_EQ(o.worked_elsewhere, threads > 1 && count > 0) << "one worker works on the calling thread";
        }
}

TEST(OrderedWork, ARunEndsWhereAStepSaysSoAndTheItemsAfterAreDropped)
{
    const struct {
        const char* name;
        std::size_t stop_before, stop_after;
        std::vector<std::string> steps;
    } cases[] = {
        { "stopped before the first item", 0, SIZE_MAX, expected(0, 'b') },
        { "stopped before item 40", 40, SIZE_MAX, expected(40, 'b') },
        { "stopped after item 40", SIZE_MAX, 40, expected(40) },
        { "stopped after the last item", SIZE_MAX, 199, expected(199) },
    };
    for (const auto& c : cases)
        for (int threads : { 1, 4 }) {
            const Outcome o = run(200, threads, c.stop_before, c.stop_after);
            EXPECT_EQ(o.steps, c.steps) << c.name << ", " << threads << " threads";
            EXPECT_TRUE(o.thrown.empty()) << c.name;
        }
    // One thread works nothing past the stop; threads work at most a few runs ahead of it.
    EXPECT_EQ(run(2000, 1, 40).worked, 40);
    EXPECT_LT(run(2000, 4, 40).worked, 2000);
}

TEST(OrderedWork, AFailureIsThrownWhereItsItemWouldBeTaken)
{
    for (int threads : { 1, 2, 8 }) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        const Outcome worker = run(300, threads, SIZE_MAX, SIZE_MAX, 77);
        EXPECT_EQ(worker.thrown, "item 77");
        EXPECT_EQ(worker.steps, expected(77, 'b')) << "items 0..76 taken, item 77 only announced";

        const Outcome take = run(300, threads, SIZE_MAX, SIZE_MAX, SIZE_MAX, 5);
        EXPECT_EQ(take.thrown, "take 5");
        EXPECT_EQ(take.steps, expected(5, 'b'));
    }
}

TEST(OrderedWork, TheSettingGivesTheThreads)
{
    const int automatic = workerthreads(0);
    EXPECT_GE(automatic, 1);
    EXPECT_LE(automatic, kAutomaticWorkerLimit);
    EXPECT_EQ(automatic, std::min(platform::usablecores(), kAutomaticWorkerLimit));
    EXPECT_EQ(workerthreads(1), 1);
    EXPECT_EQ(workerthreads(3), 3);
    EXPECT_EQ(workerthreads(16), 16) << "a count set by hand is not capped";
    EXPECT_EQ(workerthreads(-2), automatic);

    // A process confined to fewer processors than the machine has (taskset, a container) starts no more threads
    // than it may keep busy: the others would only wait their turn.
    cpu_set_t set;
    CPU_ZERO(&set);
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    std::vector<int> cpus;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &set))
            cpus.push_back(c);
    for (const std::size_t allowed : { std::size_t { 1 }, std::size_t { 2 } }) {
        if (cpus.size() < allowed)
            continue;
        std::thread([&] {
            cpu_set_t few;
            CPU_ZERO(&few);
            for (std::size_t k = 0; k < allowed; ++k)
                CPU_SET(cpus[k], &few);
            ASSERT_EQ(sched_setaffinity(0, sizeof few, &few), 0);
            EXPECT_EQ(workerthreads(0), static_cast<int>(allowed));
            EXPECT_EQ(workerthreads(3), 3) << "a count set by hand is still taken as it is";
        }).join();
    }
}

} // namespace

} // namespace stock_workers_test

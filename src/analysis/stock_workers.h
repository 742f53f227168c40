// analysis::orderedwork: the stocks of a long run worked on several threads, their results taken in stock order.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace analysis {

// The workers of a run for a thread-count setting: 0 takes the processors the process may use
// (platform::usablecores), at most kAutomaticWorkerLimit; any other value is taken as it is, at least 1.
inline constexpr int kAutomaticWorkerLimit = 8;
int workerthreads(int setting);

// Consecutive items a worker takes at a time: a few of a series reader's blocks read ahead, so that every block
// read ahead serves the worker's own next stocks.
inline constexpr std::size_t kWorkerRun = 32;

// What one worker keeps from stock to stock (its own store, readers and prepared conditions) and the work it does
// on a stock: item i of the run (0-based) into a result.
template <class Result> class StockWorker {
public:
    virtual ~StockWorker() = default;
    virtual Result work(std::size_t item) = 0;
};

// How the calling thread takes the items in order. before(i) runs just before item i is taken (progress, a stop
// asked for: false ends the run there, item i untaken); take(i, result) takes item i's result; after(i) runs after
// it (false ends the run there).
template <class Result> struct OrderedSteps {
    std::function<bool(std::size_t)> before = [](std::size_t) { return true; };
    std::function<void(std::size_t, Result&&)> take;
    std::function<bool(std::size_t)> after = [](std::size_t) { return true; };
};

// Works items 0..count-1 and hands each result to steps.take on the calling thread, in item order, with before
// and after around it, exactly as one thread working them one after the other would. `workers` holds one worker
// per thread (at least one); with one worker every item is worked on the calling thread, between its before and
// its take. With more, the workers run ahead of the takes on threads of their own, each on runs of consecutive
// items (so a reader's read-ahead of the next records still serves it), at most a few runs per worker ahead, and
// hand a run's results over together: the calling thread, which takes far faster than a worker works, then waits
// and wakes once a run rather than once an item.
// An exception thrown by a worker's item is thrown again on the calling thread when that item would be taken;
// one thrown by a step ends the run there. Either way, and after a step ended the run, the threads are stopped
// and joined before this returns (or throws), and the items after the last taken are dropped.
template <class Result>
void orderedwork(
    std::size_t count, std::vector<std::unique_ptr<StockWorker<Result>>>& workers, const OrderedSteps<Result>& steps)
{
    if (workers.size() <= 1) {
        for (std::size_t i = 0; i < count; ++i) {
            if (!steps.before(i))
                return;
            steps.take(i, workers.front()->work(i));
            if (!steps.after(i))
                return;
        }
        return;
    }

    constexpr std::size_t kRun = kWorkerRun;
    constexpr std::size_t kRunsAhead = 4; // per worker, ahead of the item being taken
    struct Slot {
        std::optional<Result> result;
        std::exception_ptr fault;
        bool ready = false;
    };
    struct Shared {
        std::mutex m;
        std::condition_variable work_cv; // a worker may claim more, or must stop
        std::condition_variable ready_cv; // a slot became ready
        std::vector<Slot> results; // by item (not "slots": the windows include this with Qt's keywords)
        std::size_t next = 0; // the first item not yet claimed
        std::size_t taking = 0; // the item the calling thread is at
        bool stop = false;
        std::atomic<bool> stopping = false; // stop, read by a worker between its items without the lock
    } shared;
    shared.results.resize(count);
    const std::size_t window = kRun * kRunsAhead * workers.size();

    auto loop = [&shared, count, window](StockWorker<Result>& worker) {
        std::vector<Slot> done;
        for (;;) {
            std::size_t first = 0;
            std::size_t end = 0;
            {
                std::unique_lock lock(shared.m);
                shared.work_cv.wait(
                    lock, [&] { return shared.stop || shared.next >= count || shared.next < shared.taking + window; });
                if (shared.stop || shared.next >= count)
                    return;
                first = shared.next;
                end = std::min(count, first + kRun);
                shared.next = end;
            }
            done.clear();
            done.resize(end - first);
            for (std::size_t i = first; i < end; ++i) {
                Slot& d = done[i - first];
                try {
                    d.result.emplace(worker.work(i));
                } catch (...) {
                    // The thread's boundary: the calling thread rethrows it in the stock's turn, to the run's trap.
                    d.fault = std::current_exception();
                }
                d.ready = true;
                if (shared.stopping.load(std::memory_order_relaxed))
                    return;
            }
            {
                std::lock_guard lock(shared.m);
                for (std::size_t i = first; i < end; ++i)
                    shared.results[i] = std::move(done[i - first]);
            }
            shared.ready_cv.notify_all();
        }
    };

    std::vector<std::jthread> threads;
    auto finish = [&shared, &threads] {
        {
            std::lock_guard lock(shared.m);
            shared.stop = true;
            shared.stopping = true;
        }
        shared.work_cv.notify_all();
        threads.clear(); // joins
    };
    threads.reserve(workers.size());
    try {
        for (std::unique_ptr<StockWorker<Result>>& w : workers)
            threads.emplace_back(loop, std::ref(*w));
        for (std::size_t i = 0; i < count; ++i) {
            if (!steps.before(i))
                break;
            Slot slot;
            {
                std::unique_lock lock(shared.m);
                shared.ready_cv.wait(lock, [&] { return shared.results[i].ready; });
                slot = std::move(shared.results[i]);
                shared.results[i] = Slot {};
            }
            if (slot.fault)
                std::rethrow_exception(slot.fault);
            steps.take(i, std::move(*slot.result));
            if (!steps.after(i))
                break;
            if ((i + 1) % kRun == 0) {
                // A run's worth of room for the workers to claim more.
                {
                    std::lock_guard lock(shared.m);
                    shared.taking = i + 1;
                }
                shared.work_cv.notify_all();
            }
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

} // namespace analysis

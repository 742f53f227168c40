// Runs a writer in a child process that is killed at a chosen write point, as a kill or a full disk would.
#pragma once

#include <cstdint>
#include <functional>

namespace testing_support {

enum class WriteEnd {
    Killed, // the child was killed by the write that would pass the limit
    Finished, // the writer returned within the limit
    Failed, // the writer threw, or the child ended otherwise
};

// Runs `write` in a forked child whose files may grow to at most `limit` bytes each: the write that would
// pass it kills the child with SIGXFSZ, before any later write or rename. Stepping the limit through a
// writer's byte counts kills it at each of its write points in turn.
WriteEnd killedwrite(std::uint64_t limit, const std::function<void()>& write);

// killedwrite at limits 0, step, 2 × step, … until the writer finishes, calling `check` after each kill
// (the parent's view of what the killed writer left). Returns the number of kills; fails the test when the
// writer fails or never finishes within `most` bytes.
int killateverywrite(std::uint64_t step, std::uint64_t most, const std::function<void()>& write,
    const std::function<void(std::uint64_t limit)>& check);

// Runs `write` in a forked child whose files may grow to at most `limit` bytes, where the write that would pass
// the limit fails (EFBIG) instead of killing the child, so the writer sees the failure. Then runs `check` in the
// child (what the failed writer left in memory) and returns its answer; false when `write` did not throw.
bool failedwrite(std::uint64_t limit, const std::function<void()>& write, const std::function<bool()>& check);

} // namespace testing_support

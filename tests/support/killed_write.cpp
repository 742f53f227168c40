// A forked writer under a file-size limit: SIGXFSZ kills it at the write that would pass the limit.
#include "support/killed_write.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

// The writer runs in a forked child so that the file-size limit and the SIGXFSZ kill reach only
// the child; the parent reads its exit status.
WriteEnd killedwrite(std::uint64_t limit, const std::function<void()>& write)
{
    pid_t child = ::fork();
    if (child < 0)
        return WriteEnd::Failed;
    if (child == 0) {
        // The disposition is inherited across fork, so it is set back to the default, which ends
        // the child and lets the parent see SIGXFSZ as its killing signal.
        std::signal(SIGXFSZ, SIG_DFL);
        // The soft and hard limits are the same; a limit of 0 makes the first byte written kill
        // the child.
        rlimit r { static_cast<rlim_t>(limit), static_cast<rlim_t>(limit) };
        if (::setrlimit(RLIMIT_FSIZE, &r) != 0)
            ::_exit(3);
        try {
            write();
        } catch (...) {
            ::_exit(2);
        }
        // No exit handlers: the child shares the parent's test state and leak checks.
        ::_exit(0);
    }
    int status = 0;
    // Retries a wait cut short by a signal; any other error reports Failed.
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return WriteEnd::Failed;
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ)
        return WriteEnd::Killed;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return WriteEnd::Finished;
    return WriteEnd::Failed;
}

bool failedwrite(std::uint64_t limit, const std::function<void()>& write, const std::function<bool()>& check)
{
    pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        // With SIGXFSZ ignored, the write past the limit returns EFBIG, so the writer sees an
        // error rather than being killed.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit r { static_cast<rlim_t>(limit), static_cast<rlim_t>(limit) };
        if (::setrlimit(RLIMIT_FSIZE, &r) != 0)
            ::_exit(3);
        bool threw = false;
        try {
            write();
        } catch (...) {
            threw = true;
        }
        ::_exit(threw && check() ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int killateverywrite(std::uint64_t step, std::uint64_t most, const std::function<void()>& write,
    const std::function<void(std::uint64_t limit)>& check)
{
    int kills = 0;
    // For example, with step 100 and most 250 the limits are 0, 100 and 200. A kill at all three
    // adds a failure after the loop.
    for (std::uint64_t limit = 0; limit <= most; limit += step) {
        WriteEnd end = killedwrite(limit, write);
        if (end == WriteEnd::Finished)
            return kills;
        if (end == WriteEnd::Failed) {
            ADD_FAILURE() << "the writer failed with its files limited to " << limit << " bytes";
            return kills;
        }
        // A kill is counted before the check, so the result includes kills whose check added a
        // failure.
        ++kills;
        check(limit);
    }
    ADD_FAILURE() << "the writer did not finish within " << most << " bytes";
    return kills;
}

} // namespace testing_support

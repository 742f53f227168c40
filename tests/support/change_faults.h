// Runs a test driver program stopped, or failed as on a full disk, at its N-th change of a file under a folder.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

enum class DriverEnd {
    Killed, // stopped at the chosen change, as a kill stops it
    Finished, // exited with 0
    Failed, // exited with another code (see `code`) or ended otherwise
};

struct DriverRun {
    DriverEnd end = DriverEnd::Failed;
    int code = -1; // the exit code when it exited
    std::string output; // what it wrote to stdout and stderr
    bool unmet = false; // it ended without meeting its fault: N was past its last change
};

// How the N-th change of a file under the folder (a write, pwrite, rename, fsync, ftruncate, unlink or kin) is met.
enum class Fault {
    None, // not at all: the run goes through
    Kill, // the process ends with _exit(137) before the call
    Fail, // the call alone fails with ENOSPC and the process goes on
};

// Runs `program` with `args` and the fault library (tests/support/kill_at.c) preloaded, counting only changes of
// files under `folder`.
DriverRun rundriver(const std::filesystem::path& program, const std::vector<std::string>& args,
    const std::filesystem::path& folder, Fault fault = Fault::None, long at = 0);

// Runs the driver with the fault at N = 1, 2, … until a run ends without meeting it: `reset` before each run puts
// the folder back, `check(N, run)` after each run that met its fault. Returns the runs that met it; fails the test
// when a killed run ends otherwise, when the untouched run does not finish, or when none ends within `most`.
int ateverychange(const std::filesystem::path& program, const std::vector<std::string>& args,
    const std::filesystem::path& folder, Fault fault, long most, const std::function<void()>& reset,
    const std::function<void(long at, const DriverRun& run)>& check);

} // namespace testing_support

// The checks that every kill test makes of a run killed at each of its file changes (the next start finds the files
// as before the run or as after it, and the run repeated untouched gives the uninterrupted files), and of a run
// failed at each (it stops with its error and leaves the files as before).
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/change_faults.h"
#include "support/folder_files.h"

namespace testing_support {

// How many runs were killed, and how many of those the next start found as before and as after the run.
struct KilledRuns {
    int kills = 0;
    int undone = 0;
    int done = 0;
};

// Runs `program` with `args`, killed at its change 1, 2, … of a file under `folder` (see ateverychange), with
// `reset` putting the folder back before each run. After each kill, `nextstart` replays the folder as the next
// start does and returns its files: they must be `before` or `after`, and a second start must find them as the
// first left them; then the driver repeated without a fault must finish and leave the folder as `after`.
KilledRuns killateverychange(const std::filesystem::path& program, const std::vector<std::string>& args,
    const std::filesystem::path& folder, long most, const std::function<void()>& reset,
    const std::function<FolderFiles()>& nextstart, const FolderFiles& before, const FolderFiles& after);

// The files a run failed at change `at` must leave (`before` for most runs), after any check of what it said.
using FailedRunCheck = std::function<FolderFiles(long at, const DriverRun& run)>;

// Runs `program` with `args`, its change 1, 2, … of a file under `folder` failing as on a full disk (see
// ateverychange), with `reset` putting the folder back before each run. A run that fails must stop with its error
// (exit code 3) and leave the files `failed(at, run)` names, but for those whose names start with `unchecked` (the
// folder its error file goes to; empty: none). A run that goes through (a failing call it need not heed, such as a
// side file dropped after its commit) must leave what the next start, `nextstart`, finds as `after`. Returns how many
// runs failed.
int failateverychange(const std::filesystem::path& program, const std::vector<std::string>& args,
    const std::filesystem::path& folder, long most, const std::function<void()>& reset,
    const std::function<FolderFiles()>& nextstart, const FolderFiles& after, const FailedRunCheck& failed,
    const std::string& unchecked = {});

} // namespace testing_support

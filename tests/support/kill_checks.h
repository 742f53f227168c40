// The check that every kill test makes of a run killed at each of its file changes: the next start finds the files
// as before the run or as after it, and the run repeated untouched gives the uninterrupted files.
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

} // namespace testing_support

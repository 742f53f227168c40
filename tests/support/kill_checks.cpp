// The kill tests' checks at every change.
#include "support/kill_checks.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "support/temp_dir.h"

namespace testing_support {

KilledRuns killateverychange(const std::filesystem::path& program, const std::vector<std::string>& args,
    const std::filesystem::path& folder, long most, const std::function<void()>& reset,
    const std::function<FolderFiles()>& nextstart, const FolderFiles& before, const FolderFiles& after)
{
    KilledRuns runs;
    // For each change number `at`, the folder after the next start must equal exactly `before` or
    // `after`; anything in between fails the test.
    runs.kills = ateverychange(program, args, folder, Fault::Kill, most, reset, [&](long at, const DriverRun&) {
        const FolderFiles found = nextstart();
        const bool as_before = found == before;
        const bool as_after = found == after;
        EXPECT_TRUE(as_before || as_after)
            << "killed at change " << at << ": differs from before in" << names(differing(found, before))
            << "; from after in" << names(differing(found, after));
        // A bool adds 0 or 1; when `before` and `after` are the same files, both counts rise.
        runs.undone += as_before;
        runs.done += as_after;
        // A second start must find what the first found, so recovery from a kill does not go on
        // changing the folder.
        EXPECT_EQ(nextstart(), found) << "a second start after a kill at change " << at;
        // The program is then run again in full in the same folder: it must finish and leave
        // exactly `after`.
        const DriverRun repeat = rundriver(program, args, folder);
        EXPECT_EQ(repeat.end, DriverEnd::Finished) << "repeated after a kill at change " << at << ":\n"
                                                   << repeat.output;
        EXPECT_EQ(differing(folderfiles(folder), after), std::vector<std::string> {})
            << "repeated after a kill at change " << at;
    });
    return runs;
}

int failateverychange(const std::filesystem::path& program, const std::vector<std::string>& args,
    const std::filesystem::path& folder, long most, const std::function<void()>& reset,
    const std::function<FolderFiles()>& nextstart, const FolderFiles& after, const FailedRunCheck& failed,
    const std::string& unchecked)
{
    // Drops files whose relative path starts with `unchecked`; an empty prefix keeps every file.
    const auto checked = [&](FolderFiles files) {
        if (!unchecked.empty())
            std::erase_if(files, [&](const auto& file) { return file.first.starts_with(unchecked); });
        return files;
    };
    int fails = 0;
    ateverychange(program, args, folder, Fault::Fail, most, reset, [&](long at, const DriverRun& run) {
        // A run that still finished despite the failed call must leave, after the next start,
        // exactly `after`, and is not counted.
        if (run.end == DriverEnd::Finished) {
            EXPECT_EQ(differing(nextstart(), after), std::vector<std::string> {}) << "failed at change " << at;
            return;
        }
        ++fails;
        // A run the failure stopped must end with code 3 and leave the folder, outside the
        // unchecked files, as `failed` says for that change.
        EXPECT_EQ(run.code, 3) << "failed at change " << at << ":\n" << run.output;
        const FolderFiles left = failed(at, run);
        EXPECT_EQ(differing(checked(folderfiles(folder)), checked(left)), std::vector<std::string> {})
            << "failed at change " << at << ":\n"
            << run.output;
    });
    // The number of runs that the failure stopped before they finished.
    return fails;
}

} // namespace testing_support

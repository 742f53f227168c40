// The kill tests' check at every change.
#include "support/kill_checks.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "support/temp_dir.h"

namespace testing_support {

namespace {

// The names of the files missing on one side or with other bytes.
std::vector<std::string> differing(const FolderFiles& a, const FolderFiles& b)
{
    std::vector<std::string> names;
    for (const auto& [name, bytes] : a)
        if (auto it = b.find(name); it == b.end() || it->second != bytes)
            names.push_back(name);
    for (const auto& [name, bytes] : b)
        if (!a.count(name))
            names.push_back(name);
    return names;
}

std::string listed(const std::vector<std::string>& files)
{
    std::string out;
    for (const std::string& f : files)
        out += " " + f;
    return out;
}

} // namespace

FolderFiles folderfiles(const std::filesystem::path& folder)
{
    FolderFiles files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        if (e.is_regular_file())
            files[std::filesystem::relative(e.path(), folder).string()] = read_bytes(e.path());
    return files;
}

KilledRuns killateverychange(const std::filesystem::path& program, const std::vector<std::string>& args,
    const std::filesystem::path& folder, long most, const std::function<void()>& reset,
    const std::function<FolderFiles()>& nextstart, const FolderFiles& before, const FolderFiles& after)
{
    KilledRuns runs;
    runs.kills = ateverychange(program, args, folder, Fault::Kill, most, reset, [&](long at, const DriverRun&) {
        const FolderFiles found = nextstart();
        const bool as_before = found == before;
        const bool as_after = found == after;
        EXPECT_TRUE(as_before || as_after)
            << "killed at change " << at << ": differs from before in" << listed(differing(found, before))
            << "; from after in" << listed(differing(found, after));
        runs.undone += as_before;
        runs.done += as_after;
        EXPECT_EQ(nextstart(), found) << "a second start after a kill at change " << at;
        const DriverRun repeat = rundriver(program, args, folder);
        EXPECT_EQ(repeat.end, DriverEnd::Finished) << "repeated after a kill at change " << at << ":\n"
                                                   << repeat.output;
        EXPECT_EQ(differing(folderfiles(folder), after), std::vector<std::string> {})
            << "repeated after a kill at change " << at;
    });
    return runs;
}

} // namespace testing_support

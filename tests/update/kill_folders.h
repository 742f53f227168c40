// What the kill tests of the update's writers share: a model folder copied over the work folder, the next start's
// replay of every folder, and the arguments and messages of the driver runs.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_transaction.h"
#include "update/market.h"

namespace update_testing {

using testing_support::names;

// A date as the drivers read it back from their command line, without loss.
inline std::string datevalue(double date)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", date);
    return text;
}

// Makes `to` a copy of `from`, whatever `to` held.
inline void copyfolder(const std::filesystem::path& from, const std::filesystem::path& to)
{
    for (const auto& e : std::filesystem::directory_iterator(to))
        std::filesystem::remove_all(e.path());
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
}

// The next start: every folder under `root` replayed and tidied by the start-up's own function, then the bytes of
// every file.
inline std::map<std::string, std::string> nextstartsnapshot(const std::filesystem::path& root)
{
    std::vector<std::filesystem::path> folders { root };
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        if (e.is_directory())
            folders.push_back(e.path());
    const platform::FolderRecovery r = platform::recoverfolders(folders);
    EXPECT_TRUE(r.failed.empty()) << names({ r.failed.begin(), r.failed.end() });
    return snapshot(root);
}

} // namespace update_testing

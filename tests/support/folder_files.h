// A folder's files with their bytes, as the tests compare a folder before and after a run.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

// Every file under a folder (sub-folders included) with its bytes, by its path relative to the folder.
using FolderFiles = std::map<std::string, std::string>;

FolderFiles folderfiles(const std::filesystem::path& folder);

// The names of the files missing on one side or with other bytes: those of `a` first, in name order, then those
// only `b` has; empty when the two are byte for byte the same.
std::vector<std::string> differing(const FolderFiles& a, const FolderFiles& b);

// The file names one after another, each after a blank, for a failure message.
std::string names(const std::vector<std::string>& files);

} // namespace testing_support

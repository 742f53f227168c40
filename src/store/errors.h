// store::DataFileError: a data file that is damaged, reported with a message the user can read.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace store {

// Thrown by a loader when a count or number read from a file does not fit the file; the message names the
// file. Nothing has been written when it is thrown, and the tables of that file are as they were.
class DataFileError : public std::runtime_error {
public:
    DataFileError(const std::filesystem::path& path, const std::string& what)
        : std::runtime_error(path.string() + ": " + what)
        , path_(path)
    {
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace store

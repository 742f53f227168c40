// The failure of a file operation as the platform's own file helpers report it.
#pragma once

#include <stdexcept>

namespace platform {

// A file or folder that could not be opened, read, written, flushed or renamed by the helpers of files.h,
// recordfile.h and the registry store. Its text names the file in Japanese, with the system's reason in brackets.
// The standard library's own file operations throw std::filesystem::filesystem_error instead; a caller that means
// "the file could not be used" catches both.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace platform

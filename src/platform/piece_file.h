// PieceFile: a whole file written in pieces as they are made, out of sight until it is complete.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace platform {

// The new content of a file too large to hold in memory at once, written piece by piece into a file of its own
// beside it: a file without a name where the file system makes one (a kill leaves nothing behind), else a temporary
// file ("NAME.tmpNNNNNN", which the start-up's tidy removes). The file itself is not touched: finish() hands back the
// complete temporary file, flushed, for the caller to rename over it (FileTransaction::place). A PieceFile given up
// (destroyed or discarded before finish) removes what it wrote.
class PieceFile {
public:
    explicit PieceFile(std::filesystem::path file);
    ~PieceFile();
    PieceFile(const PieceFile&) = delete;
    PieceFile& operator=(const PieceFile&) = delete;

    // Appends a piece; the first makes the temporary file. Throws FileError naming the file when it cannot be made
    // or written.
    void append(std::string_view bytes);
    // Bytes appended so far.
    std::uintmax_t size() const { return size_; }
    // Flushes the bytes to the disk and gives the temporary file a name beside the file: its path, which the caller
    // renames over the file (or removes). Throws FileError; the temporary file is then removed.
    std::filesystem::path finish();
    // Removes what was written; never throws.
    void discard();

private:
    std::filesystem::path file_;
    std::filesystem::path temp_; // the named temporary file; empty while it has no name
    int fd_ = -1;
    std::uintmax_t size_ = 0;
};

} // namespace platform

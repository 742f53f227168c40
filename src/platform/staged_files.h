// Files written whole beside their places and put in place together, in one transaction.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/uio.h>

#include "platform/file_transaction.h"

namespace platform {

// Each file written to a temporary file beside it as soon as its bytes are made (so that no long report is ever held
// whole in memory, and a file made of others' pieces is copied from their temporary files rather than put together
// again), and put in place together at the end in one transaction: their old contents journalled at once, every
// temporary file flushed and renamed over its file, each folder flushed once and the journal dropped. Until then no
// file has changed, so a failure leaves every one as it was. Each temporary file is journalled as new before it is
// made, and the journal goes where the next start recovers it, so a run killed at any point leaves the files as they
// were and no temporary file behind. Temporary files not put in place are removed.
class StagedFiles {
public:
    // What a staged file's bytes are written with: pieces, queued and written a few hundred at a time (one it does
    // not own must live until stage() returns), and ranges copied from another staged file.
    class Output {
    public:
        void write(std::string_view bytes);
        void write(std::string&& bytes);
        // The bytes written so far.
        std::uint64_t written() const { return written_; }
        // `length` bytes of the file `temp` from `offset`.
        void copy(const std::filesystem::path& temp, std::uint64_t offset, std::uint64_t length);

    private:
        friend class StagedFiles;
        static constexpr std::size_t kMostPieces = 512; // within any system's IOV_MAX

        void flush();

        int fd_ = -1;
        const std::filesystem::path* file_ = nullptr;
        std::vector<iovec> queued_;
        std::deque<std::string> owned_; // the queued pieces given to the output (a deque: they never move)
        std::uint64_t written_ = 0;
    };

    explicit StagedFiles(std::filesystem::path journal_dir);
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;
    ~StagedFiles();

    // Writes the new content of `file` to a temporary file beside it through `fill`; a file staged again drops its
    // earlier bytes once the new ones are written. Throws platform::FileError naming the file (what was staged of it
    // before stays then).
    void stage(const std::filesystem::path& file, const std::function<void(Output&)>& fill);

    // The temporary file holding a staged file's bytes.
    const std::filesystem::path& temp(const std::filesystem::path& file) const;

    // Puts every staged file in place, as the class says. Throws std::runtime_error naming the file that failed
    // (platform::FileError, std::filesystem::filesystem_error); the files are then as they were.
    void putinplace();

private:
    struct Staged {
        std::filesystem::path file;
        std::filesystem::path temp; // empty once renamed
    };

    FileTransaction& transaction();
    int maketemp(const std::filesystem::path& file, std::filesystem::path& temp);

    std::filesystem::path journal_dir_;
    std::optional<FileTransaction> transaction_; // opened at the first file staged
    std::vector<Staged> staged_;
};

} // namespace platform

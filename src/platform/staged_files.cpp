// Files written whole beside their places and put in place together, in one transaction.
#include "platform/staged_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "platform/failure_text.h"
#include "platform/file_error.h"
#include "platform/files.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

// Throws FileError naming the given path and the system's reason for `error`; callers pass the
// staged file's own path, except where the temporary file being copied from is what failed.
[[noreturn]] void fail(const fs::path& file, int error)
{
    throw FileError("ファイルに書き込めません：" + file.string() + "（" + reasontext(error) + "）");
}

// An empty path means there is nothing to remove: a renamed entry or a maketemp that gave up both
// leave `temp` cleared.
void removetemp(const fs::path& temp)
{
    if (!temp.empty())
        std::remove(temp.c_str());
}

} // namespace

void StagedFiles::Output::write(std::string_view bytes)
{
    if (bytes.empty())
        return;
    // Only a view is queued, with no copy, so the bytes must live until flush(); the const_cast
    // only fits iovec's field, since writev reads them.
    queued_.push_back({ const_cast<char*>(bytes.data()), bytes.size() });
    written_ += bytes.size();
    if (queued_.size() == kMostPieces)
        flush();
}

// The deque keeps each owned string where it is as more are added, so the view queued here stays
// valid until flush() clears both.
void StagedFiles::Output::write(std::string&& bytes)
{
    owned_.push_back(std::move(bytes));
    write(std::string_view(owned_.back()));
}

void StagedFiles::Output::copy(const fs::path& temp, std::uint64_t offset, std::uint64_t length)
{
    // The queued pieces are written first, so the copied range lands after them in order.
    flush();
    const int in = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        fail(temp, errno);
    const CopyFault fault = copy_bytes(in, offset, fd_, length);
    ::close(in);
    // `reading` tells whether the source or the target failed, so the error names the right file.
    if (fault.error != 0)
        fail(fault.reading ? temp : *file_, fault.error);
    written_ += length;
}

void StagedFiles::Output::flush()
{
    std::size_t at = 0;
    while (at < queued_.size()) {
        // An EINTR repeats the same call with the queue unchanged.
        const ssize_t n = ::writev(fd_, queued_.data() + at, static_cast<int>(queued_.size() - at));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(*file_, errno);
        }
        // A short write: what it took is dropped from the front of the queue.
        auto left = static_cast<std::size_t>(n);
        // Example: pieces of 10 and 5 bytes, writev returns 12: the first is dropped (left 2), and
        // the second starts 2 bytes on with 3 left.
        while (at < queued_.size() && left >= queued_[at].iov_len)
            left -= queued_[at++].iov_len;
        if (at < queued_.size()) {
            queued_[at].iov_base = static_cast<char*>(queued_[at].iov_base) + left;
            queued_[at].iov_len -= left;
        }
    }
    queued_.clear();
    // Owned strings go only after every piece is written, because the queue points into them.
    owned_.clear();
}

StagedFiles::StagedFiles(fs::path journal_dir)
    : journal_dir_(std::move(journal_dir))
{
}

StagedFiles::~StagedFiles()
{
    for (const Staged& f : staged_)
        removetemp(f.temp);
}

void StagedFiles::stage(const fs::path& file, const std::function<void(Output&)>& fill)
{
    Staged made { file, {} };
    Output out;
    out.file_ = &file;
    out.fd_ = maketemp(file, made.temp);
    // On any failure the temporary file goes, and an earlier staging of the same file stays in
    // place.
    try {
        fill(out);
        out.flush();
    } catch (...) {
        ::close(out.fd_);
        removetemp(made.temp);
        throw;
    }
    // close can report a write error that surfaced late, so its result is checked like a write.
    if (::close(out.fd_) != 0) {
        const int error = errno;
        removetemp(made.temp);
        fail(file, error);
    }
    // Only now is an earlier staging of the file dropped: a staging that failed leaves it as it was.
    const auto earlier = std::find_if(staged_.begin(), staged_.end(), [&](const Staged& f) { return f.file == file; });
    if (earlier != staged_.end()) {
        removetemp(earlier->temp);
        earlier->temp = std::move(made.temp);
    } else {
        staged_.push_back(std::move(made));
    }
}

const fs::path& StagedFiles::temp(const fs::path& file) const
{
    // The file must have been staged: the found entry is dereferenced without a check.
    return std::find_if(staged_.begin(), staged_.end(), [&](const Staged& f) { return f.file == file; })->temp;
}

void StagedFiles::putinplace()
{
    if (staged_.empty())
        return;
    std::vector<fs::path> files;
    for (const Staged& f : staged_)
        files.push_back(f.file);
    FileTransaction& transaction = this->transaction();
    // All old contents are journalled before any rename, so a failure or kill part way through can
    // be rolled back.
    transaction.keepforwrite(files);
    // The disk starts on every file before the first flush waits, so the flushes wait for writes made side by side
    // rather than one after another.
    for (const Staged& f : staged_) {
        // The early write start is only to speed things up; a temporary file that cannot be opened
        // here is still flushed by sync_file below.
        const int fd = ::open(f.temp.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
            ::close(fd);
        }
    }
    std::vector<fs::path> folders;
    for (Staged& f : staged_) {
        // The flush comes before the rename, so the name never points at bytes not yet on disk.
        sync_file(f.temp);
        if (std::rename(f.temp.c_str(), f.file.c_str()) != 0)
            fail(f.file, errno);
        f.temp.clear();
        // Each folder is flushed once, however many files it holds.
        if (std::find(folders.begin(), folders.end(), f.file.parent_path()) == folders.end())
            folders.push_back(f.file.parent_path());
    }
    for (const fs::path& folder : folders)
        sync_folder(folder);
    // The commit comes only after the folders are flushed, so the renames are on disk before the
    // journal goes; the next stage() opens a new transaction.
    transaction.commit();
    transaction_.reset();
    staged_.clear();
}

FileTransaction& StagedFiles::transaction()
{
    if (!transaction_)
        transaction_.emplace(journal_dir_);
    return *transaction_;
}

// A temporary file beside `file` that no one else has, journalled as new before it is made; its descriptor.
int StagedFiles::maketemp(const fs::path& file, fs::path& temp)
{
    // A name already taken, even by a dangling link, is skipped; O_EXCL turns a name taken after
    // the check into EEXIST and another try, while any other error fails at once.
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        temp = temporary_path(file);
        std::error_code ec;
        if (fs::exists(fs::symlink_status(temp, ec)))
            continue;
        transaction().keepforwrite({ temp });
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST)
            fail(file, errno);
    }
    temp.clear();
    fail(file, EEXIST);
}

} // namespace platform

// A whole file written in pieces into a temporary file of its own.
#include "platform/piece_file.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <utility>

#include "platform/failure_text.h"
#include "platform/file_error.h"
#include "platform/files.h"

namespace platform {

namespace {

[[noreturn]] void failed(const std::filesystem::path& file, int error)
{
    throw FileError("ファイルに書き込めません：" + file.string() + "（" + reasontext(error) + "）");
}

// Names tried for the temporary file while the name is taken, as create_temporary tries them.
constexpr int kNameAttempts = 100;

} // namespace

PieceFile::PieceFile(std::filesystem::path file)
    : file_(std::move(file))
{
}

PieceFile::~PieceFile() { discard(); }

void PieceFile::append(std::string_view bytes)
{
    if (fd_ < 0) {
        const std::filesystem::path folder = file_.has_parent_path() ? file_.parent_path() : ".";
        fd_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
        // Where the file system cannot make a file without a name, a named one beside the file serves.
        if (fd_ < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))
            fd_ = create_temporary(file_, temp_);
        if (fd_ < 0)
            failed(file_, errno);
    }
    if (!write_all_at(fd_, bytes, size_)) {
        const int error = errno != 0 ? errno : ENOSPC;
        discard();
        failed(file_, error);
    }
    // The disk starts on each piece as it comes, so that the flush at the end waits for the last pieces only.
    ::sync_file_range(fd_, static_cast<off_t>(size_), static_cast<off_t>(bytes.size()), SYNC_FILE_RANGE_WRITE);
    size_ += bytes.size();
}

std::filesystem::path PieceFile::finish()
{
    if (fd_ < 0)
        append({});
    if (::fsync(fd_) != 0) {
        const int error = errno;
        discard();
        failed(file_, error);
    }
    if (temp_.empty()) {
        // The file without a name gets one through its descriptor's entry in /proc, which needs no privilege.
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        int error = EEXIST;
        for (int attempt = 0; attempt < kNameAttempts && error == EEXIST; ++attempt) {
            std::filesystem::path name = temporary_path(file_);
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                temp_ = std::move(name);
                error = 0;
            } else {
                error = errno;
            }
        }
        if (error != 0) {
            discard();
            failed(file_, error);
        }
    }
    ::close(fd_);
    fd_ = -1;
    return std::exchange(temp_, {});
}

void PieceFile::discard()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(temp_, ignored);
        temp_.clear();
    }
    size_ = 0;
}

} // namespace platform

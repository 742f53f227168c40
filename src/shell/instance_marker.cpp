// Running-instance markers as locked files.
#include "shell/instance_marker.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/failure_text.h"

namespace shell {

namespace {

[[noreturn]] void fail(const std::filesystem::path& file, const char* what)
{
    throw std::runtime_error(
        std::string("起動中の印のファイル") + what + "：" + file.string() + "（" + platform::reasontext(errno) + "）");
}

} // namespace

InstanceMarker::~InstanceMarker()
{
    // The lock goes with the descriptor; the file stays, as it does when a copy ends without its shut-down.
    if (fd_ >= 0)
        ::close(fd_);
}

bool InstanceMarker::claim(const std::filesystem::path& file)
{
    if (fd_ >= 0)
        return true;
    // A copy that is ending deletes the file while it still holds the lock; a lock taken on such an
    // unlinked file would be worthless, so the claim checks that the path still names the locked file.
    for (int attempt = 0; attempt < 100; ++attempt) {
        int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            fail(file, "を開けません");
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            int saved = errno;
            ::close(fd);
            if (saved == EWOULDBLOCK)
                return false;
            errno = saved;
            fail(file, "をロックできません");
        }
        struct stat held {
        }, named {};
        if (::fstat(fd, &held) != 0) {
            int saved = errno;
            ::close(fd);
            errno = saved;
            fail(file, "を読み込めません");
        }
        if (::stat(file.c_str(), &named) != 0 || named.st_ino != held.st_ino || named.st_dev != held.st_dev) {
            ::close(fd);
            continue;
        }
        const unsigned char claimed[2] = { 0xFF, 0xFF };
        if (::pwrite(fd, claimed, sizeof claimed, 0) != static_cast<ssize_t>(sizeof claimed)) {
            int saved = errno;
            ::close(fd);
            errno = saved;
            fail(file, "に書き込めません");
        }
        fd_ = fd;
        path_ = file;
        return true;
    }
    errno = EAGAIN;
    fail(file, "を確保できません");
}

void InstanceMarker::release()
{
    if (fd_ < 0)
        return;
    // Deleted before the lock is dropped, so no other copy can lock this file and then lose it.
    std::error_code ec;
    std::filesystem::remove(path_, ec);
    ::close(fd_);
    fd_ = -1;
    if (ec)
        throw std::runtime_error(
            "起動中の印のファイルを削除できません：" + path_.string() + "（" + platform::reasontext(ec) + "）");
}

} // namespace shell

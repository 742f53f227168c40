/* Stops the process at the N-th change of a file under a folder, as a kill would: a library preloaded into a test's
 * child (LD_PRELOAD). PORUKANA_KILL_AT=N and PORUKANA_KILL_DIR=folder: the N-th call of write, pwrite, rename,
 * fsync, ftruncate, unlink or their kin that touches a file under the folder ends the process with _exit(137)
 * before the call is made. With PORUKANA_FAIL_AT=N instead the N-th call alone fails as on a full disk (ENOSPC) and
 * the process goes on. Calls on other files (the terminal, logs) are not counted. A process that ends without meeting
 * its fault says so on stderr ("PORUKANA_FAULT_UNMET"), so a test knows when N has passed the last change. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/sendfile.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#define REAL(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

static long kill_at = -1;
static long fail_at = -1;
static long counted = 0;
static char folder[PATH_MAX];
static size_t folder_length = 0;
static int ready = 0;

static void sayunmet(void)
{
    char text[64];
    int n;
    if (!((kill_at > 0 && counted < kill_at) || (fail_at > 0 && counted < fail_at)))
        return;
    n = snprintf(text, sizeof text, "PORUKANA_FAULT_UNMET after %ld changes\n", counted);
    if (n > 0 && REAL(write)(2, text, (size_t)n) < 0)
        return;
}

static void start(void)
{
    if (ready)
        return;
    ready = 1;
    const char* dir = getenv("PORUKANA_KILL_DIR");
    const char* at = getenv("PORUKANA_KILL_AT");
    const char* fail = getenv("PORUKANA_FAIL_AT");
    if (!dir || !*dir || strlen(dir) >= sizeof folder - 1)
        return;
    strcpy(folder, dir);
    folder_length = strlen(folder);
    while (folder_length > 1 && folder[folder_length - 1] == '/')
        folder[--folder_length] = '\0';
    if (at && *at)
        kill_at = strtol(at, NULL, 10);
    if (fail && *fail)
        fail_at = strtol(fail, NULL, 10);
    atexit(sayunmet);
}

static int inside(const char* path)
{
    return folder_length > 0 && strncmp(path, folder, folder_length) == 0
        && (path[folder_length] == '/' || path[folder_length] == '\0');
}

/* The path of a descriptor, or of a name relative to a folder's descriptor (AT_FDCWD: the current folder). */
static int resolved(int dirfd, const char* name, char* out, size_t size)
{
    if (name && name[0] == '/') {
        snprintf(out, size, "%s", name);
        return 1;
    }
    char link[64];
    char base[PATH_MAX];
    ssize_t n;
    if (dirfd == AT_FDCWD) {
        if (!getcwd(base, sizeof base))
            return 0;
        n = (ssize_t)strlen(base);
    } else {
        snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
        n = readlink(link, base, sizeof base - 1);
        if (n < 0)
            return 0;
        base[n] = '\0';
    }
    if (name && *name)
        snprintf(out, size, "%s/%s", base, name);
    else
        snprintf(out, size, "%s", base);
    return 1;
}

/* Counts a change; returns 1 when this one is to fail. */
static int tick(void)
{
    ++counted;
    if (kill_at > 0 && counted >= kill_at)
        _exit(137);
    return fail_at > 0 && counted == fail_at;
}

/* Each returns 1 when the call is to fail (errno is then set). */
static int touchfd(int fd)
{
    char path[PATH_MAX + 2];
    start();
    if (folder_length > 0 && fd >= 0 && resolved(fd, NULL, path, sizeof path) && inside(path) && tick()) {
        errno = ENOSPC;
        return 1;
    }
    return 0;
}

static int touchpath(int dirfd, const char* name)
{
    char path[PATH_MAX + 2];
    start();
    if (folder_length > 0 && resolved(dirfd, name, path, sizeof path) && inside(path) && tick()) {
        errno = ENOSPC;
        return 1;
    }
    return 0;
}

static int touchpaths(int from_dir, const char* from, int to_dir, const char* to)
{
    char a[PATH_MAX + 2], b[PATH_MAX + 2];
    start();
    if (folder_length > 0
        && ((resolved(from_dir, from, a, sizeof a) && inside(a)) || (resolved(to_dir, to, b, sizeof b) && inside(b)))
        && tick()) {
        errno = ENOSPC;
        return 1;
    }
    return 0;
}

ssize_t write(int fd, const void* buf, size_t n)
{
    if (touchfd(fd))
        return -1;
    return REAL(write)(fd, buf, n);
}

ssize_t writev(int fd, const struct iovec* iov, int count)
{
    if (touchfd(fd))
        return -1;
    return REAL(writev)(fd, iov, count);
}

ssize_t pwrite(int fd, const void* buf, size_t n, off_t offset)
{
    if (touchfd(fd))
        return -1;
    return REAL(pwrite)(fd, buf, n, offset);
}

ssize_t pwrite64(int fd, const void* buf, size_t n, off64_t offset)
{
    if (touchfd(fd))
        return -1;
    return REAL(pwrite64)(fd, buf, n, offset);
}

ssize_t pwritev(int fd, const struct iovec* iov, int count, off_t offset)
{
    if (touchfd(fd))
        return -1;
    return REAL(pwritev)(fd, iov, count, offset);
}

ssize_t sendfile(int out, int in, off_t* offset, size_t count)
{
    if (touchfd(out))
        return -1;
    return REAL(sendfile)(out, in, offset, count);
}

ssize_t copy_file_range(int in, off64_t* in_offset, int out, off64_t* out_offset, size_t count, unsigned flags)
{
    if (touchfd(out))
        return -1;
    return REAL(copy_file_range)(in, in_offset, out, out_offset, count, flags);
}

int fsync(int fd)
{
    if (touchfd(fd))
        return -1;
    return REAL(fsync)(fd);
}

int fdatasync(int fd)
{
    if (touchfd(fd))
        return -1;
    return REAL(fdatasync)(fd);
}

int ftruncate(int fd, off_t length)
{
    if (touchfd(fd))
        return -1;
    return REAL(ftruncate)(fd, length);
}

int ftruncate64(int fd, off64_t length)
{
    if (touchfd(fd))
        return -1;
    return REAL(ftruncate64)(fd, length);
}

int truncate(const char* path, off_t length)
{
    if (touchpath(AT_FDCWD, path))
        return -1;
    return REAL(truncate)(path, length);
}

int rename(const char* from, const char* to)
{
    if (touchpaths(AT_FDCWD, from, AT_FDCWD, to))
        return -1;
    return REAL(rename)(from, to);
}

int renameat(int from_dir, const char* from, int to_dir, const char* to)
{
    if (touchpaths(from_dir, from, to_dir, to))
        return -1;
    return REAL(renameat)(from_dir, from, to_dir, to);
}

int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned flags)
{
    if (touchpaths(from_dir, from, to_dir, to))
        return -1;
    return REAL(renameat2)(from_dir, from, to_dir, to, flags);
}

int unlink(const char* path)
{
    if (touchpath(AT_FDCWD, path))
        return -1;
    return REAL(unlink)(path);
}

int unlinkat(int dirfd, const char* path, int flags)
{
    if (touchpath(dirfd, path))
        return -1;
    return REAL(unlinkat)(dirfd, path, flags);
}

int remove(const char* path)
{
    if (touchpath(AT_FDCWD, path))
        return -1;
    return REAL(remove)(path);
}

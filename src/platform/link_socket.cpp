/*
 * Passes chart commands between running copies over Unix stream sockets in one private folder.
 * LinkEndpoint::open checks or creates that folder, replaces a leftover socket of the user's and
 * listens without blocking. receive then accepts each waiting connection, keeps only peers of the
 * same user id and reads one newline-ended line from each. sendlinkcommand walks the folder and
 * writes the command's line to every other socket the user owns. Commands travel as the texts in
 * kCommands, so both ends depend on that one table, and every wait is bounded by poll with
 * kTimeoutMs.
 */
#include "platform/link_socket.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kTimeoutMs = 1000;
// Reading stops once at least this many bytes have arrived without a line end; the longest
// command, "pageforward\n", is 12 bytes.
constexpr std::size_t kLineLimit = 32;
constexpr mode_t kPrivateFolder = 0700;
constexpr int kBacklog = 8;

// Both linkcommandtext and parselinkcommand search this table; a value missing from it turns into
// an empty text.
constexpr std::array<std::pair<LinkCommand, std::string_view>, 4> kCommands { {
    { LinkCommand::PageBack, "pageback" },
    { LinkCommand::PageForward, "pageforward" },
    { LinkCommand::StepBack, "stepback" },
    { LinkCommand::StepForward, "stepforward" },
} };

// The address of a path; false when the path does not fit sun_path.
bool makeaddress(const std::filesystem::path& path, sockaddr_un& address)
{
    const std::string text = path.string();
    address = {};
    address.sun_family = AF_UNIX;
    // The size check leaves room for the terminating NUL that the memcpy below copies along with
    // the text.
    if (text.empty() || text.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

bool peerisuser(int fd)
{
    ucred cred {};
    socklen_t size = sizeof(cred);
    // SO_PEERCRED gives the user id of the process at the other end; if the call fails, the peer
    // counts as foreign.
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 && cred.uid == getuid();
}

// Waits at most the timeout for the descriptor to become ready for `events`.
bool waitfor(int fd, short events)
{
    pollfd entry { fd, events, 0 };
    int result = 0;
    // A poll cut short by a signal starts again with the whole timeout.
    do
        result = ::poll(&entry, 1, kTimeoutMs);
    while (result < 0 && errno == EINTR);
    // False on a timeout, a poll error, or when only other events were reported, such as a hang-up
    // alone.
    return result > 0 && (entry.revents & events) != 0;
}

// A folder that only the user can enter, created when missing.
bool privatefolder(const std::filesystem::path& folder)
{
    if (::mkdir(folder.c_str(), kPrivateFolder) != 0 && errno != EEXIST)
        return false;
    struct stat info { };
    if (::lstat(folder.c_str(), &info) != 0)
        return false;
    // lstat rather than stat, so a symbolic link in the folder's place is refused; the 077 mask
    // demands no rights at all for group and others.
    return S_ISDIR(info.st_mode) && info.st_uid == getuid() && (info.st_mode & 077) == 0;
}

// A line from a connected peer, read within the timeout.
std::optional<LinkCommand> readcommand(int fd)
{
    std::string line;
    std::array<char, kLineLimit> buffer {};
    while (line.size() < kLineLimit) {
        if (!waitfor(fd, POLLIN))
            return std::nullopt;
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        // A read of zero means the peer closed its end; whatever arrived is still checked for a
        // line end below.
        if (got <= 0)
            break;
        line.append(buffer.data(), static_cast<std::size_t>(got));
        if (line.find('\n') != std::string::npos)
            break;
    }
    // Anything after the first line end is ignored: one connection carries one command.
    const auto end = line.find('\n');
    if (end == std::string::npos)
        return std::nullopt;
    return parselinkcommand(std::string_view(line).substr(0, end));
}

} // namespace

std::string_view linkcommandtext(LinkCommand command)
{
    for (const auto& [value, text] : kCommands)
        if (value == command)
            return text;
    return {};
}

std::optional<LinkCommand> parselinkcommand(std::string_view line)
{
    for (const auto& [value, text] : kCommands)
        if (text == line)
            return value;
    return std::nullopt;
}

std::filesystem::path linkfolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0')
        return {};
    return std::filesystem::path(runtime) / "porukana";
}

LinkEndpoint::~LinkEndpoint() { close(); }

bool LinkEndpoint::open(const std::filesystem::path& folder, std::string_view name)
{
    close();
    if (folder.empty() || !privatefolder(folder))
        return false;
    const std::filesystem::path path = folder / std::string(name);
    sockaddr_un address {};
    if (!makeaddress(path, address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    struct stat info { };
    // Only a socket of the user's own may be replaced; the folder is private, so this is a copy that ended.
    if (::lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == getuid())
        ::unlink(path.c_str());
    // bind creates the socket file at path, so the stale file has to be gone first.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd, kBacklog) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    path_ = path;
    return true;
}

void LinkEndpoint::close()
{
    if (fd_ < 0)
        return;
    ::close(fd_);
    fd_ = -1;
    std::error_code ignored;
    // The file is removed by name, with errors ignored, after the descriptor is closed.
    std::filesystem::remove(path_, ignored);
    path_.clear();
}

std::vector<LinkCommand> LinkEndpoint::receive()
{
    std::vector<LinkCommand> commands;
    if (fd_ < 0)
        return commands;
    for (;;) {
        // The listening socket is non-blocking, so accept4 fails once the queue is empty, and that
        // ends the loop.
        const int peer = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (peer < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // Peers are handled one at a time, so a silent peer delays the ones after it by up to the
        // read timeout.
        if (peerisuser(peer))
            if (const auto command = readcommand(peer))
                commands.push_back(*command);
        ::close(peer);
    }
    return commands;
}

int sendlinkcommand(const std::filesystem::path& folder, LinkCommand command, const std::filesystem::path& self)
{
    if (folder.empty() || !privatefolder(folder))
        return 0;
    const std::string line = std::string(linkcommandtext(command)) + "\n";
    int reached = 0;
    std::error_code error;
    // With the error_code form, a folder that cannot be listed yields no entries and nothing is
    // sent.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::filesystem::path& path = entry.path();
        if (!self.empty() && path == self)
            continue;
        struct stat info { };
        sockaddr_un address {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode) || info.st_uid != getuid()
            || !makeaddress(path, address))
            continue;
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            continue;
        bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
        // A connect that has not finished yet is waited for, and its outcome is read from
        // SO_ERROR.
        if (!connected && (errno == EINPROGRESS || errno == EAGAIN)) {
            int failure = 0;
            socklen_t size = sizeof(failure);
            connected
                = waitfor(fd, POLLOUT) && getsockopt(fd, SOL_SOCKET, SO_ERROR, &failure, &size) == 0 && failure == 0;
        }
        // The listener's owner is checked too, so a socket that another user bound in the folder
        // gets nothing. MSG_NOSIGNAL turns a closed peer into a failed send rather than SIGPIPE,
        // and only a complete write counts as reached.
        if (connected && peerisuser(fd) && waitfor(fd, POLLOUT)
            && ::send(fd, line.data(), line.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(line.size()))
            ++reached;
        ::close(fd);
    }
    return reached;
}

} // namespace platform

// The local socket over which running copies of the program page their chart windows together: one socket per
// copy in a folder private to the user, one line per command.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

// The only commands a copy accepts; each is one line on the socket.
enum class LinkCommand { PageBack, PageForward, StepBack, StepForward };

std::string_view linkcommandtext(LinkCommand command);
// The command of a received line (its line end already taken off); none for any other text.
std::optional<LinkCommand> parselinkcommand(std::string_view line);

// $XDG_RUNTIME_DIR/porukana; empty when XDG_RUNTIME_DIR is not set, and then no copy links with another.
std::filesystem::path linkfolder();

// The receiving end of one copy. Every failure leaves the endpoint closed and is not fatal: the copy then
// simply does not take part in linked scrolling.
class LinkEndpoint {
public:
    LinkEndpoint() = default;
    ~LinkEndpoint();
    LinkEndpoint(const LinkEndpoint&) = delete;
    LinkEndpoint& operator=(const LinkEndpoint&) = delete;

    // Listens on folder/name. The folder is created with access for the user alone when missing; an existing
    // folder that another user owns, or that others may enter, is refused. A socket file left under the
    // same name by a copy that ended is replaced. True when listening.
    bool open(const std::filesystem::path& folder, std::string_view name);
    // Stops listening and removes the socket file.
    void close();
    bool isopen() const { return fd_ >= 0; }
    // The descriptor to watch for waiting connections; -1 when closed.
    int descriptor() const { return fd_; }
    const std::filesystem::path& socketpath() const { return path_; }

    // Takes every waiting connection without blocking and returns the commands they carried, in order. A
    // connection from another user, or one that sends no known command within a second, gives nothing.
    std::vector<LinkCommand> receive();

private:
    int fd_ = -1;
    std::filesystem::path path_;
};

// Sends the command to every socket in the folder but `self`, without waiting for it to be handled: each
// connection and its write take at most a second, and a socket whose copy has ended, a file that is no
// socket of the user, or a listener of another user is skipped. Returns how many copies were reached.
int sendlinkcommand(const std::filesystem::path& folder, LinkCommand command, const std::filesystem::path& self);

} // namespace platform

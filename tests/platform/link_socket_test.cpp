// The local socket of linked scrolling: two endpoints in one folder, the four commands and nothing else, a
// socket whose copy has ended, and a folder that is not private.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/link_socket.h"

namespace link_socket_test {

using platform::LinkCommand;
using platform::LinkEndpoint;

namespace {

class LinkSocket : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp rewrites the six X's in place, so the pattern must sit in a writable string and
        // end in exactly "XXXXXX".
        std::string pattern = (std::filesystem::temp_directory_path() / "plink.XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // folder_ is only a path and is not created here, so each test sees whether open makes the
        // folder itself or refuses one made beforehand.
        folder_ = root_ / "porukana";
    }
    // remove_all also clears socket files the tests leave behind, such as the renamed stale
    // "8.sock".
    void TearDown() override { std::filesystem::remove_all(root_); }

    // A client that writes the raw text and closes.
    void sendraw(const std::filesystem::path& path, const std::string& text)
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // The path is copied bounded to sun_path's size; connect fails, and the assertion with it,
        // when nobody listens on that path.
        std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
        ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
        // With empty text the client connects and closes without writing, an empty connection the
        // endpoint has to pass over.
        if (!text.empty()) {
            ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        }
        ::close(fd);
    }

    std::filesystem::path root_;
    std::filesystem::path folder_;
};

} // namespace

TEST_F(LinkSocket, ACommandReachesEveryOtherCopyButNotTheSender)
{
    LinkEndpoint self;
    LinkEndpoint other;
    LinkEndpoint third;
    ASSERT_TRUE(self.open(folder_, "1.sock"));
    ASSERT_TRUE(other.open(folder_, "2.sock"));
    ASSERT_TRUE(third.open(folder_, "3.sock"));
    // Masking with perms::all keeps only the permission bits, so the folder that open created must
    // be exactly owner read, write and enter (0700).
    EXPECT_EQ(std::filesystem::status(folder_).permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_all);

    // The third argument is the sender's own socket, which is skipped: three endpoints less the
    // sender gives 2 reached.
    EXPECT_EQ(platform::sendlinkcommand(folder_, LinkCommand::PageBack, self.socketpath()), 2);
    EXPECT_EQ(platform::sendlinkcommand(folder_, LinkCommand::StepForward, self.socketpath()), 2);

    const std::vector<LinkCommand> expected { LinkCommand::PageBack, LinkCommand::StepForward };
    // receive gives the commands in the order sent and drains them, so a second receive is empty.
    EXPECT_EQ(other.receive(), expected);
    EXPECT_EQ(third.receive(), expected);
    EXPECT_TRUE(self.receive().empty());
    EXPECT_TRUE(other.receive().empty()); // each command is taken once
}

TEST_F(LinkSocket, OnlyTheFourCommandLinesAreUnderstood)
{
    for (const LinkCommand command :
        { LinkCommand::PageBack, LinkCommand::PageForward, LinkCommand::StepBack, LinkCommand::StepForward })
        EXPECT_EQ(platform::parselinkcommand(platform::linkcommandtext(command)), command);
    // Parsing is exact: another case, a trailing blank, an unknown word or extra letters all give
    // nothing.
    for (const char* line : { "", "PAGEBACK", "pageback ", "quit", "pageforwardx" })
        EXPECT_FALSE(platform::parselinkcommand(line).has_value()) << line;

    LinkEndpoint endpoint;
    ASSERT_TRUE(endpoint.open(folder_, "1.sock"));
    // Of these four clients only the whole known line "pageforward\n" yields a command.
    sendraw(endpoint.socketpath(), "quit\n");
    sendraw(endpoint.socketpath(), "");
    sendraw(endpoint.socketpath(), "stepback"); // no line end: never a whole line
    sendraw(endpoint.socketpath(), "pageforward\n");
    EXPECT_EQ(endpoint.receive(), std::vector<LinkCommand> { LinkCommand::PageForward });
}

TEST_F(LinkSocket, ASocketWhoseCopyEndedNeitherBlocksNorFails)
{
    LinkEndpoint dead;
    ASSERT_TRUE(dead.open(folder_, "9.sock"));
    const std::filesystem::path stale = dead.socketpath();
    // A copy that crashed leaves its socket file behind with nobody listening.
    std::filesystem::rename(stale, folder_ / "8.sock");
    dead.close();
    LinkEndpoint live;
    ASSERT_TRUE(live.open(folder_, "2.sock"));

    const auto start = std::chrono::steady_clock::now();
    // An empty sender path excludes nobody; the result 1 counts only the live endpoint, not the
    // stale file.
    EXPECT_EQ(platform::sendlinkcommand(folder_, LinkCommand::PageForward, {}), 1);
    // The 900 ms bound checks that a connect to the stale file fails at once instead of waiting.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
    EXPECT_EQ(live.receive(), std::vector<LinkCommand> { LinkCommand::PageForward });

    // A new copy under the ended copy's name takes the place of the stale file.
    LinkEndpoint again;
    // open must succeed even though a stale socket file already holds that name.
    EXPECT_TRUE(again.open(folder_, "8.sock"));
    EXPECT_EQ(platform::sendlinkcommand(folder_, LinkCommand::StepBack, live.socketpath()), 1);
    EXPECT_EQ(again.receive(), std::vector<LinkCommand> { LinkCommand::StepBack });
}

TEST_F(LinkSocket, AFolderOthersMayEnterIsRefused)
{
    // Made in advance with 0755 so group and others may enter; open has to refuse such a folder.
    std::filesystem::create_directory(folder_);
    ::chmod(folder_.c_str(), 0755);
    LinkEndpoint endpoint;
    EXPECT_FALSE(endpoint.open(folder_, "1.sock"));
    EXPECT_FALSE(endpoint.isopen());
    EXPECT_EQ(platform::sendlinkcommand(folder_, LinkCommand::PageBack, {}), 0);
    // An empty folder path is refused as well.
    EXPECT_FALSE(endpoint.open({}, "1.sock"));
}

TEST_F(LinkSocket, ClosingRemovesTheSocketFile)
{
    std::filesystem::path path;
    {
        LinkEndpoint endpoint;
        ASSERT_TRUE(endpoint.open(folder_, "1.sock"));
        path = endpoint.socketpath();
        // symlink_status checks the directory entry itself without following it.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(path)));
    }
    // The endpoint's destructor removed its socket file, so a send then finds no one to reach.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path)));
    EXPECT_EQ(platform::sendlinkcommand(folder_, LinkCommand::PageBack, {}), 0);
}

} // namespace link_socket_test

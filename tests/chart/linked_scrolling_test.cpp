// Linked scrolling between copies: two endpoints in one process stand for two running copies, each with its
// own chart window that is maximised and active or not.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "chart/linked_scrolling.h"
#include "config/key_table.h"

namespace linked_scrolling_test {

using platform::LinkCommand;

namespace {

// One running copy: its socket, whether its chart window qualifies, and the moves its chart made.
struct Copy {
    // The endpoint receives the commands sent to this copy.
    platform::LinkEndpoint endpoint;
    // Whether this copy's chart window counts as maximised. link() hands it on as a predicate, so
    // a change takes effect at the next delivery.
    bool maximised = true;
    // Each command the chart applied, in arrival order.
    std::vector<LinkCommand> moves;

    // Builds this copy's link from the socket folder, its own socket path, the predicate and a
    // callback that records moves. The lambdas capture this, so the Copy must outlive the link.
    chart::LinkedScrolling link(const std::filesystem::path& folder)
    {
        return { folder, endpoint.socketpath(), [this] { return maximised; },
            [this](LinkCommand command) { moves.push_back(command); } };
    }
};

class LinkedScrolling : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the XXXXXX in place and creates the directory, so each run gets its own
        // folder. It returns null on failure.
        std::string pattern = (std::filesystem::temp_directory_path() / "clink.XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        folder_ = root_ / "porukana";
        // Both endpoints open their sockets in the one folder, as two copies sharing it would.
        ASSERT_TRUE(self_.endpoint.open(folder_, "1.sock"));
        ASSERT_TRUE(other_.endpoint.open(folder_, "2.sock"));
    }
    void TearDown() override
    {
        // The sockets are closed before their folder is removed.
        self_.endpoint.close();
        other_.endpoint.close();
        std::filesystem::remove_all(root_);
    }

    // Each copy drains what reached its endpoint and applies it through its own link. Sent
    // commands only show up in moves after this call.
    void deliver()
    {
        chart::takelinkcommands(self_.endpoint, self_.link(folder_));
        chart::takelinkcommands(other_.endpoint, other_.link(folder_));
    }

    std::filesystem::path root_;
    std::filesystem::path folder_;
    Copy self_;
    Copy other_;
};

} // namespace

TEST_F(LinkedScrolling, ADirectionBecomesAPageOrABarAndNothingElse)
{
    // The bool picks a bar step over a page. Up and down give no command.
    EXPECT_EQ(chart::linkcommandfor(config::kVkLeft, false), LinkCommand::PageBack);
    EXPECT_EQ(chart::linkcommandfor(config::kVkRight, false), LinkCommand::PageForward);
    EXPECT_EQ(chart::linkcommandfor(config::kVkLeft, true), LinkCommand::StepBack);
    EXPECT_EQ(chart::linkcommandfor(config::kVkRight, true), LinkCommand::StepForward);
    EXPECT_FALSE(chart::linkcommandfor(config::kVkUp, false).has_value());
    EXPECT_FALSE(chart::linkcommandfor(config::kVkDown, true).has_value());

    // The main window's background: the press pages, the release steps; left back, right forward.
    struct Case {
        LinkCommand command;
        bool press;
        int button;
    };
    // A page maps to a press and a step to a release. Button 1 goes back and button 2 goes
    // forward.
    for (const Case& c : { Case { LinkCommand::PageBack, true, 1 }, Case { LinkCommand::PageForward, true, 2 },
             Case { LinkCommand::StepBack, false, 1 }, Case { LinkCommand::StepForward, false, 2 } }) {
        const chart::LinkMouse mouse = chart::linkmouse(c.command);
        EXPECT_EQ(mouse.press, c.press);
        EXPECT_EQ(mouse.button, c.button);
    }
}

TEST_F(LinkedScrolling, EveryMaximisedCopyMovesThisOneIncludedAndOnlyOnce)
{
    // The sender is a recipient too: its own move arrives through its endpoint, exactly once.
    chart::syncchartwindows(self_.link(folder_), config::kVkLeft, false);
    deliver();
    EXPECT_EQ(self_.moves, std::vector<LinkCommand> { LinkCommand::PageBack });
    EXPECT_EQ(other_.moves, std::vector<LinkCommand> { LinkCommand::PageBack });
}

TEST_F(LinkedScrolling, ACopyWhoseChartWindowIsNotMaximisedStays)
{
    other_.maximised = false;
    chart::syncchartwindows(self_.link(folder_), config::kVkRight, true);
    deliver();
    EXPECT_EQ(self_.moves, std::vector<LinkCommand> { LinkCommand::StepForward });
    EXPECT_TRUE(other_.moves.empty());

    // Now the sender itself is not maximised. It keeps its single earlier move while the other
    // copy pages forward.
    self_.maximised = false;
    other_.maximised = true;
    chart::syncchartwindows(self_.link(folder_), config::kVkRight, false);
    deliver();
    EXPECT_EQ(self_.moves.size(), 1U);
    EXPECT_EQ(other_.moves, std::vector<LinkCommand> { LinkCommand::PageForward });
}

TEST_F(LinkedScrolling, UpAndDownMoveNobody)
{
    chart::syncchartwindows(self_.link(folder_), config::kVkUp, false);
    chart::syncchartwindows(self_.link(folder_), config::kVkDown, false);
    deliver();
    EXPECT_TRUE(self_.moves.empty());
    EXPECT_TRUE(other_.moves.empty());
}

TEST_F(LinkedScrolling, WithoutASocketFolderOnlyThisCopyMoves)
{
    // With an empty folder, the command reaches this copy only.
    chart::syncchartwindows(self_.link({}), config::kVkLeft, false);
    deliver();
    EXPECT_EQ(self_.moves, std::vector<LinkCommand> { LinkCommand::PageBack });
    EXPECT_TRUE(other_.moves.empty());
}

} // namespace linked_scrolling_test

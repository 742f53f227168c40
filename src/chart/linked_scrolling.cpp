/*
 * Turns a left or right direction into a link command, moves this copy's chart with it and posts
 * it to the other copies' sockets; commands read from this copy's endpoint take the same path into
 * this chart. moveown is the one gate on both sides, so this copy moves only while its chart
 * window qualifies at that moment. linkmouse and linkmove map each command to the main window's
 * button and press flag, and to a page or one-bar step of the chart.
 */
#include "chart/linked_scrolling.h"

#include "chart/navigation.h"
#include "config/key_table.h"
#include "platform/mouse_buttons.h"

namespace chart {

namespace {

using platform::kLeftButton;
using platform::kRightButton;

// Both callbacks must be set and qualifies must be true when called; otherwise the command is
// dropped without notice.
void moveown(const LinkedScrolling& link, platform::LinkCommand command)
{
    if (link.qualifies && link.move && link.qualifies())
        link.move(command);
}

} // namespace

std::optional<platform::LinkCommand> linkcommandfor(int direction, bool sync_scroll)
{
    using platform::LinkCommand;
    if (direction == config::kVkLeft)
        return sync_scroll ? LinkCommand::StepBack : LinkCommand::PageBack;
    if (direction == config::kVkRight)
        return sync_scroll ? LinkCommand::StepForward : LinkCommand::PageForward;
    return std::nullopt;
}

LinkMouse linkmouse(platform::LinkCommand command)
{
    using platform::LinkCommand;
    switch (command) {
    case LinkCommand::PageBack:
        return { true, kLeftButton };
    case LinkCommand::PageForward:
        return { true, kRightButton };
    case LinkCommand::StepBack:
        return { false, kLeftButton };
    case LinkCommand::StepForward:
        return { false, kRightButton };
    }
    // Reached only by a value outside the four enumerators, which falls back to a page back with
    // the left button.
    return { true, kLeftButton };
}

void linkmove(const Context& c, platform::LinkCommand command)
{
    using platform::LinkCommand;
    switch (command) {
    case LinkCommand::PageBack:
        chartpageback(c);
        break;
    case LinkCommand::PageForward:
        chartpageforward(c);
        break;
    case LinkCommand::StepBack:
        chartstepback(c);
        break;
    case LinkCommand::StepForward:
        chartstepforward(c);
        break;
    }
}

void syncchartwindows(const LinkedScrolling& link, int direction, bool sync_scroll)
{
    const auto command = linkcommandfor(direction, sync_scroll);
    if (!command)
        return;
    // This copy moves before sending, and sending goes on even when this copy did not move.
    moveown(link, *command);
    platform::sendlinkcommand(link.folder, *command, link.self);
}

void takelinkcommands(platform::LinkEndpoint& endpoint, const LinkedScrolling& link)
{
    for (const platform::LinkCommand command : endpoint.receive())
        moveown(link, command);
}

} // namespace chart

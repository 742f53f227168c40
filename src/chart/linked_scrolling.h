// Paging the chart windows of every running copy together: this copy's own chart directly, the others over
// their local sockets.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "platform/link_socket.h"

namespace chart {

struct Context;

// What linked scrolling needs of one copy.
struct LinkedScrolling {
    std::filesystem::path folder; // the folder of the copies' sockets (platform::linkfolder())
    std::filesystem::path self; // this copy's own socket, which is never sent to
    std::function<bool()> qualifies; // this copy's chart window is maximised and active
    std::function<void(platform::LinkCommand)> move; // this copy's move, as a click on the main window's background
};

// The command of a direction: the left-arrow key code pages back, the right-arrow key code forward, by one bar
// each while the continuous linked scrolling runs (sync_scroll); none for any other direction.
std::optional<platform::LinkCommand> linkcommandfor(int direction, bool sync_scroll);

// The main window's mouse message a command stands for: the button (1 left, 2 right) and whether it is the
// press (a page) or the release (a bar).
struct LinkMouse {
    bool press;
    int button;
};
LinkMouse linkmouse(platform::LinkCommand command);

// This copy's move for a command, as the main window's background makes it: a page or a bar back or forward
// of the chart window's chart, with move_base as it stands.
void linkmove(const Context& c, platform::LinkCommand command);

// syncchartwindows: moves this copy's chart when its chart window qualifies, then sends the command to every
// other copy without waiting for it; a direction that is neither left nor right does nothing.
void syncchartwindows(const LinkedScrolling& link, int direction, bool sync_scroll);

// The receiving side: every command waiting on the endpoint moves this copy's chart once, when its chart
// window qualifies at that moment; otherwise the command is dropped.
void takelinkcommands(platform::LinkEndpoint& endpoint, const LinkedScrolling& link);

} // namespace chart

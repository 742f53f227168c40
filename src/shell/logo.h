// The background window's key commands and its recovery gesture.
#pragma once

namespace config {
struct Folders;
struct Settings;
}
namespace platform {
class Prompter;
}
namespace store {
struct Database;
}

namespace shell {

struct MainMenuRoutines;
struct ShellState;

// A key pressed in the background window (a virtual-key code and its modifier mask): the stock-choosing
// commands bound to it run through the chart window; every other bound command does nothing here. A key
// bound to any command is consumed (keycode and shift set to 0); an unbound key is left alone.
void Form_KeyDown(const store::Database& db, const MainMenuRoutines& r, int& keycode, int& shift);
// Runs a bound command in the background window; returns false for a code it does not handle.
bool logokeyaction(const MainMenuRoutines& r, int code);

enum class Gesture {
    None, // not the gesture: the release belongs to the main window's background
    Cancelled, // the gesture, answered with Cancel
    Recovered, // the gesture, answered with OK
};

// The mouse button released on the background picture (1 left, 2 right) with its modifier mask. Only the
// right button with exactly Shift and Ctrl asks whether to recover from the restricted state that a
// seemingly running second copy left; OK takes the running markers that no live copy holds, sets the menu
// switches from what this copy then owns, and says so when another copy still holds one.
Gesture Image1_MouseUp(ShellState& shell, const config::Folders& folders, const config::Settings& settings,
    platform::Prompter& prompter, int button, int shift);

} // namespace shell

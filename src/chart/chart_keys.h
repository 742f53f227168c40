// The chart window's key handler: a letter typed without modifiers starts the code entry, and every key then
// runs the command the key-assignment table binds to it.
#pragma once

#include <functional>
#include <string>

namespace store {
struct Database;
}

namespace chart {

class ChartCommandSink;

// The text a key starts the code entry with: its letter for A to Z, "^" for the key that types it, and ""
// for every other key or when any modifier is held.
std::string codeentrytext(int keycode, int shift);

// Form_KeyDown: Shift or Ctrl pressed alone does nothing; a key that gives a code-entry text opens the code
// entry with it (`entercode`, which shows the stock the user completes); then the first entry of the key
// table bound to the key and its modifiers runs through the command table, and a key with a binding is
// consumed (keycode and shift 0) so that the control with the focus does not act on it.
void chartkeydown(const store::Database& db, int& keycode, int& shift,
    const std::function<void(const std::string&)>& entercode, ChartCommandSink& sink);

// The key lookup: the first of the key table's entries in use bound to the key and its modifiers runs its command
// through the command table (chartkeyaction), which consumes the key; later entries for the same key are not
// looked at, and a key without an entry (or with Alt held) runs nothing and stays as it was.
void chartkeysearch(const store::Database& db, int& keycode, int& shift, ChartCommandSink& sink);

} // namespace chart

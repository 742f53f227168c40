// Qt key events as the key tables name keys: a Windows virtual-key code and a modifier mask.
#pragma once

#include <Qt>

#include "platform/mouse_buttons.h"
#include "platform/shift_keys.h"

class QKeyEvent;

namespace platform {

struct VirtualKey {
    int keycode = 0; // F1 = 112, A = 65, arrows 37 to 40, …; 0 for a key with no code here
    int shift = 0; // 1 Shift, 2 Ctrl, 4 Alt, added together
};

// The virtual-key code of a Qt key; `keypad` tells a number-pad key from its twin on the main keyboard.
// 0 for keys that have no code here (symbols whose key depends on the keyboard layout, and the like).
int virtualkeycode(int qtkey, bool keypad = false);
// The modifier mask of Qt's modifiers: 1 Shift, 2 Ctrl, 4 Alt (Meta and the keypad flag count for nothing).
int shiftmask(Qt::KeyboardModifiers modifiers);
// The button of a mouse event as the handlers take it, in two readings that the windows keep apart:
// mousebuttoncode gives 1 left, 2 right, 4 any other; mousebuttonnumber 1 left, 2 right, 4 middle, 0 any other.
int mousebuttoncode(Qt::MouseButton button);
int mousebuttonnumber(Qt::MouseButton button);
// Both, from a key-press event.
VirtualKey virtualkey(const QKeyEvent& event);

} // namespace platform

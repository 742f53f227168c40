// The one mapping from Qt's keys to virtual-key codes, used by every window that dispatches bound keys.
#include "platform/qt/virtual_keys.h"

#include <QKeyEvent>

namespace platform {

namespace {

constexpr int kVkCaret = 222;

// Keys whose code is the same on and off the number pad, and the keys that exist once.
struct Named {
    int qtkey;
    int keycode;
};

constexpr Named kNamed[] = {
    { Qt::Key_Backspace, 8 },
    { Qt::Key_Tab, 9 },
    { Qt::Key_Backtab, 9 }, // Shift+Tab arrives as its own key
    { Qt::Key_Clear, 12 },
    { Qt::Key_Return, 13 },
    { Qt::Key_Enter, 13 },
    { Qt::Key_Shift, 16 },
    { Qt::Key_Control, 17 },
    { Qt::Key_Alt, 18 },
    { Qt::Key_Pause, 19 },
    { Qt::Key_CapsLock, 20 },
    { Qt::Key_Escape, 27 },
    { Qt::Key_Space, 32 },
    { Qt::Key_PageUp, 33 },
    { Qt::Key_PageDown, 34 },
    { Qt::Key_End, 35 },
    { Qt::Key_Home, 36 },
    { Qt::Key_Left, 37 },
    { Qt::Key_Up, 38 },
    { Qt::Key_Right, 39 },
    { Qt::Key_Down, 40 },
    { Qt::Key_Print, 44 },
    { Qt::Key_Insert, 45 },
    { Qt::Key_Delete, 46 },
    { Qt::Key_Meta, 91 },
    { Qt::Key_Menu, 93 },
    { Qt::Key_NumLock, 144 },
    { Qt::Key_ScrollLock, 145 },
    // "^" has a key of its own on the keyboards the key tables were made for; elsewhere it is typed with Shift
    // or as a dead key, and it is the character that counts.
    { Qt::Key_AsciiCircum, kVkCaret },
    { Qt::Key_Dead_Circumflex, kVkCaret },
};

// The number pad's operators have codes of their own; on the main keyboard they depend on the layout.
constexpr Named kKeypadOperators[] = {
    { Qt::Key_Asterisk, 106 },
    { Qt::Key_Plus, 107 },
    { Qt::Key_Minus, 109 },
    { Qt::Key_Period, 110 },
    { Qt::Key_Comma, 110 },
    { Qt::Key_Slash, 111 },
};

constexpr int kVkNumpad0 = 96;
constexpr int kVkF1 = 112;
constexpr int kFunctionKeys = 24;

} // namespace

int virtualkeycode(int qtkey, bool keypad)
{
    if (qtkey >= Qt::Key_A && qtkey <= Qt::Key_Z)
        return 'A' + (qtkey - Qt::Key_A);
    if (qtkey >= Qt::Key_0 && qtkey <= Qt::Key_9)
        return keypad ? kVkNumpad0 + (qtkey - Qt::Key_0) : '0' + (qtkey - Qt::Key_0);
    if (qtkey >= Qt::Key_F1 && qtkey < Qt::Key_F1 + kFunctionKeys)
        return kVkF1 + (qtkey - Qt::Key_F1);
    if (keypad)
        for (const Named& k : kKeypadOperators)
            if (k.qtkey == qtkey)
                return k.keycode;
    for (const Named& k : kNamed)
        if (k.qtkey == qtkey)
            return k.keycode;
    return 0;
}

int shiftmask(Qt::KeyboardModifiers modifiers)
{
    int mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= kShiftMask;
    if (modifiers & Qt::ControlModifier)
        mask |= kCtrlMask;
    if (modifiers & Qt::AltModifier)
        mask |= kAltMask;
    return mask;
}

int mousebuttonnumber(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return kLeftButton;
    case Qt::RightButton:
        return kRightButton;
    case Qt::MiddleButton:
        return kMiddleButton;
    default:
        return 0;
    }
}

int mousebuttoncode(Qt::MouseButton button)
{
    const int number = mousebuttonnumber(button);
    return number == 0 ? kMiddleButton : number;
}

VirtualKey virtualkey(const QKeyEvent& event)
{
    const bool keypad = event.modifiers() & Qt::KeypadModifier;
    VirtualKey key { virtualkeycode(event.key(), keypad), shiftmask(event.modifiers()) };
    // The Shift that a layout needs to type "^" is part of the character, not a modifier of the key.
    if (key.keycode == kVkCaret)
        key.shift &= ~1;
    return key;
}

} // namespace platform

// Qt key events become the virtual-key codes and modifier masks that the key tables hold.
#include <gtest/gtest.h>

#include <QKeyEvent>

#include "platform/qt/virtual_keys.h"

namespace virtual_keys_form_test {

TEST(VirtualKeys, QtKeyEventsMapToTheCodesAndMasksOfTheKeyTable)
{
    struct Case {
        const char* name;
        int qtkey;
        Qt::KeyboardModifiers modifiers;
        int keycode;
        int shift;
    };
    const Case cases[] = {
        { "F1", Qt::Key_F1, Qt::NoModifier, 112, 0 },
        { "Shift+F12", Qt::Key_F12, Qt::ShiftModifier, 123, 1 },
        { "Ctrl+D", Qt::Key_D, Qt::ControlModifier, 68, 2 },
        { "Shift+Ctrl+A", Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier, 65, 3 },
        { "Alt+Z", Qt::Key_Z, Qt::AltModifier, 90, 4 },
        { "Shift+Ctrl+Alt+F5", Qt::Key_F5, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, 116, 7 },
        { "Meta does not count", Qt::Key_B, Qt::MetaModifier, 66, 0 },
        { "↑", Qt::Key_Up, Qt::NoModifier, 38, 0 },
        { "↓", Qt::Key_Down, Qt::NoModifier, 40, 0 },
        { "Shift+←", Qt::Key_Left, Qt::ShiftModifier, 37, 1 },
        { "Ctrl+→", Qt::Key_Right, Qt::ControlModifier, 39, 2 },
        { "PageUp", Qt::Key_PageUp, Qt::NoModifier, 33, 0 },
        { "PageDown", Qt::Key_PageDown, Qt::NoModifier, 34, 0 },
        { "Home", Qt::Key_Home, Qt::NoModifier, 36, 0 },
        { "End", Qt::Key_End, Qt::NoModifier, 35, 0 },
        { "Space", Qt::Key_Space, Qt::NoModifier, 32, 0 },
        { "BackSpace", Qt::Key_Backspace, Qt::NoModifier, 8, 0 },
        // Qt leaves a modifier key's own flag out of its event; the dispatchers ignore these keys anyway.
        { "Shift alone", Qt::Key_Shift, Qt::ShiftModifier, 16, 0 },
        { "Ctrl alone", Qt::Key_Control, Qt::ControlModifier, 17, 0 },
        { "5 on the main keyboard", Qt::Key_5, Qt::NoModifier, 53, 0 },
        { "5 on the number pad", Qt::Key_5, Qt::KeypadModifier, 101, 0 },
        { "number-pad Enter", Qt::Key_Enter, Qt::KeypadModifier, 13, 0 },
        { "number-pad minus", Qt::Key_Minus, Qt::KeypadModifier, 109, 0 },
        { "a symbol of the layout", Qt::Key_Minus, Qt::NoModifier, 0, 0 },
        { "Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, 9, 1 },
        { "^ on its own key", Qt::Key_AsciiCircum, Qt::NoModifier, 222, 0 },
        { "^ typed with Shift", Qt::Key_AsciiCircum, Qt::ShiftModifier, 222, 0 },
        { "^ as a dead key", Qt::Key_Dead_Circumflex, Qt::NoModifier, 222, 0 },
        { "Ctrl+^", Qt::Key_AsciiCircum, Qt::ControlModifier, 222, 2 },
    };
    for (const Case& c : cases) {
        QKeyEvent event(QEvent::KeyPress, c.qtkey, c.modifiers);
        platform::VirtualKey key = platform::virtualkey(event);
        EXPECT_EQ(key.keycode, c.keycode) << c.name;
        EXPECT_EQ(key.shift, c.shift) << c.name;
    }
}

// The two readings of a mouse button differ only for buttons other than left, right and middle: the windows that
// take "4 any other" and those that take "0 any other" keep what they had.
TEST(VirtualKeys, MouseButtonsMapToTheHandlersNumbersInBothReadings)
{
    struct Case {
        const char* name;
        Qt::MouseButton button;
        int code;
        int number;
    };
    const Case cases[] = {
        { "left", Qt::LeftButton, 1, 1 },
        { "right", Qt::RightButton, 2, 2 },
        { "middle", Qt::MiddleButton, 4, 4 },
        { "back", Qt::BackButton, 4, 0 },
        { "none", Qt::NoButton, 4, 0 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::mousebuttoncode(c.button), c.code) << c.name;
        EXPECT_EQ(platform::mousebuttonnumber(c.button), c.number) << c.name;
    }
}

} // namespace virtual_keys_form_test

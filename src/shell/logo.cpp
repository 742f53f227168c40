// The background window's key commands and its recovery gesture.
#include "shell/logo.h"

#include "config/key_table.h"
#include "config/settings.h"
#include "platform/mouse_buttons.h"
#include "platform/prompter.h"
#include "shell/main_menu.h"
#include "shell/running_markers.h"
#include "shell/shell_state.h"

namespace shell {

void Form_KeyDown(const store::Database& db, const MainMenuRoutines& r, int& keycode, int& shift)
{
    const int code = config::keycommand(db, keycode, shift);
    if (code != config::cmd_none)
        logokeyaction(r, code);
}

bool logokeyaction(const MainMenuRoutines& r, int code)
{
    // A nonzero index means the code is one of the stock-choosing commands, and that index is what
    // the chart window's selection takes; 0 means the code is not one of them.
    if (const int item = config::stockmenuindex(code); item != 0) {
        r.chartmeigaraselect(item);
        return true;
    }
    // Only the serial and comparison groups are handled besides stocks; every other code falls
    // through to false.
    switch (code) {
    case config::cmd_serialgroup:
        r.chartserialselect();
        return true;
    case config::cmd_compgroup:
        r.chartcompareselect();
        return true;
    default:
        return false;
    }
}

Gesture Image1_MouseUp(ShellState& shell, const config::Folders& folders, const config::Settings& settings,
    platform::Prompter& prompter, int button, int shift)
{
    // The modifier mask must equal Shift|Ctrl exactly, so Shift alone, Ctrl alone, or either plus
    // another modifier gives None.
    if (button != platform::kRightButton || shift != (config::kShiftMask | config::kCtrlMask))
        return Gesture::None;
    const platform::Answer answer = prompter.message("ポルカナが複数起動していないことを確認して下さい。\r\n"
                                                     "複数起動しているときはキャンセルして下さい。\r\n"
                                                     "ポルカナの異常状態を回復しますか？",
        platform::kProductTitle, { platform::Buttons::OkCancel, platform::Icon::Information, 2 });
    if (answer != platform::Answer::Ok)
        return Gesture::Cancelled;
    // The same recovery as the start-up's No: only markers that no live copy holds are taken.
    if (!recovermarkers(shell, folders, settings) && anothercopyholds(shell))
        prompter.message(
            kCannotRecoverText, platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Information });
    // Recovered is returned even when the cannot-recover message was shown, so the caller
    // reapplies the menu switches either way.
    return Gesture::Recovered;
}

} // namespace shell

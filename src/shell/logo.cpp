// The background window's key commands and its recovery gesture.
#include "shell/logo.h"

#include "app/app.h"
#include "shell/key_table.h"
#include "shell/main_menu.h"
#include "shell/running_markers.h"

namespace shell {

void Form_KeyDown(App& app, const MainMenuRoutines& r, int& keycode, int& shift)
{
    const int code = keycommand(app.db, keycode, shift);
    if (code != cmd_none)
        logokeyaction(app, r, code);
}

bool logokeyaction(App& app, const MainMenuRoutines& r, int code)
{
    switch (code) {
    case cmd_codemenu:
        callroutine(r.chartmeigaraselect, app, 10);
        return true;
    case cmd_gyousyumenu:
        callroutine(r.chartmeigaraselect, app, 20);
        return true;
    case cmd_syameimenu:
        callroutine(r.chartmeigaraselect, app, 30);
        return true;
    case cmd_meigarasearch:
        callroutine(r.chartmeigaraselect, app, 50);
        return true;
    case cmd_personalmeigara:
        callroutine(r.chartmeigaraselect, app, 60);
        return true;
    case cmd_rankmeigara:
        callroutine(r.chartmeigaraselect, app, 70);
        return true;
    case cmd_serialgroup:
        callroutine(r.chartserialselect, app);
        return true;
    case cmd_compgroup:
        callroutine(r.chartcompareselect, app);
        return true;
    default:
        return false;
    }
}

Gesture Image1_MouseUp(App& app, int button, int shift)
{
    if (button != 2 || shift != (kShiftMask | kCtrlMask))
        return Gesture::None;
    const platform::Answer answer = app.prompter.message("ポルカナが複数起動していないことを確認して下さい。\r\n"
                                                         "複数起動しているときはキャンセルして下さい。\r\n"
                                                         "ポルカナの異常状態を回復しますか？",
        "ポルカナ", { platform::Buttons::OkCancel, platform::Icon::Information, 2 });
    if (answer != platform::Answer::Ok)
        return Gesture::Cancelled;
    // The same recovery as the start-up's No: only markers that no live copy holds are taken.
    if (!recovermarkers(app))
        app.prompter.message(kCannotRecoverText, "ポルカナ", { platform::Buttons::Ok, platform::Icon::Information });
    return Gesture::Recovered;
}

} // namespace shell

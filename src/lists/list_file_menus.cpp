// The 管理ファイル commands' steps between their windows.
#include "lists/list_file_menus.h"

#include "platform/prompter.h"
#include "store/text_helpers.h"

namespace lists {

namespace {

constexpr int kSerialMode = 0; // comp_mode of each file
constexpr int kCompareMode = 1;

// Every kind other than kWatchCompare maps to the serial mode, so kWatchSelected and unknown kinds
// give 0 here.
int modeof(int kind) { return kind == kWatchCompare ? kCompareMode : kSerialMode; }

void tofront(const ListFileWindows& windows)
{
    // The callback is optional. An empty std::function is skipped, because calling it would throw
    // std::bad_function_call.
    if (windows.tofront)
        windows.tofront();
}

// Asks while the file setting of the list being revised is empty; false when the user ends the revision.
bool filegiven(const chart::Context& c, const ListFileWindows& windows, int kind)
{
    // `file` is a reference into the settings, so each pass of the loop sees what the dialog last
    // wrote. The loop ends only when the dialog leaves the setting non-empty or the user answers
    // Yes.
    const bool compare = kind == kWatchCompare;
    const std::string& file = compare ? c.settings.bus.comp_file : c.settings.bus.serial_file;
    const std::string name = compare ? "比較表示" : "連続表示";
    chart::ListState& ls = c.chart_window.list;
    while (file.empty()) {
        const platform::Answer a
            = c.prompter.message(name + "ファイルが指定されていません。\r\n" + name + "を終了しますか？",
                platform::kProductTitle, { platform::Buttons::YesNo, platform::Icon::Exclamation, 2 });
        if (a == platform::Answer::Yes)
            return false;
        // comp_mode is switched only while the dialog is open and is put back at once. A No answer
        // followed by a dialog that still sets no file asks again with comp_mode as it was before.
        const int kept = ls.comp_mode;
        ls.comp_mode = modeof(kind);
        windows.serialdialog();
        ls.comp_mode = kept;
    }
    return true;
}

} // namespace

void choosedisplayfile(const chart::Context& c, const chart::ListServices& services, WatchState& watch,
    const ListFileWindows& windows, int kind)
{
    chart::WindowState& w = c.chart_window;
    const int kept = w.list.comp_mode;
    // Cleared before the dialog so that only a confirmation inside this showing can set it; a true
    // left by an earlier dialog would otherwise step the list.
    w.serial_dialog_ok = false;
    w.list.comp_mode = modeof(kind);
    watch.personal_edit_mode = kEditPick;
    windows.serialdialog();
    tofront(windows);
    // On a cancel only comp_mode is put back; personal_edit_mode stays kEditPick. On a confirm,
    // comp_mode keeps modeof(kind), so the stepping below works on the chosen file.
    if (!w.serial_dialog_ok) {
        w.list.comp_mode = kept;
        return;
    }
    w.list.personal_mode = 0;
    if (kind == kWatchCompare)
        chart::mnu_meigaracomp_step(c, services, 1);
    else
        chart::mnu_meigaraserial_step(c, services, 1);
}

void reviselistfile(const chart::Context& c, const chart::ListServices& services, WatchContext& watch_context,
    const ListFileWindows& windows, int kind)
{
    chart::WindowState& w = c.chart_window;
    chart::ListState& ls = w.list;
    WatchState& watch = watch_context.lists.watch;
    const int saved_comp_mode = ls.comp_mode;
    // Every return path runs this. It puts the edit mode back to kEditMake and comp_mode back to
    // its value on entry, whatever the steps in between set.
    auto finish = [&] {
        watch.personal_edit_mode = kEditMake;
        ls.comp_mode = saved_comp_mode;
    };
    watch.personal_edit_mode = kEditRevise;
    watch_context.lists.stocklist_kind = 0;
    watch.personal_list_kind = kind;
    if (kind == kWatchSerial || kind == kWatchCompare) {
        const bool compare = kind == kWatchCompare;
        // A reference to the list position of the file being revised. It is restored only when the
        // user ends the revision at the empty-file prompt.
        int& position = compare ? ls.compare_position : ls.serial_position;
        const int kept_position = position;
        w.serial_dialog_ok = false;
        ls.comp_mode = modeof(kind);
        windows.serialdialog();
        // comp_mode is put back before filegiven, which sets it again for each dialog it reopens.
        ls.comp_mode = saved_comp_mode;
        tofront(windows);
        if (!filegiven(c, windows, kind)) {
            position = kept_position;
            finish();
            return;
        }
        const std::string& file = compare ? c.settings.bus.comp_file : c.settings.bus.serial_file;
        // A read failure ends here with the position as the dialog left it.
        if (!revisionfileread(watch_context, kind, file)) {
            finish();
            return;
        }
    } else if (kind == kWatchSelected) {
        // Selected stocks need no dialog. The flag is set so that the editor block below runs.
        w.serial_dialog_ok = true;
    } else {
        // Unknown kinds end here, after stocklist_kind and personal_list_kind were already
        // written; finish resets only the edit mode and comp_mode.
        finish();
        return;
    }
    // For the two file kinds, this is what the dialog answered. A dialog closed without confirming
    // skips the editor even though the file was read.
    if (w.serial_dialog_ok) {
        tofront(windows);
        watch.personal_code = store::removeblanks(c.db.cur_slot.code);
        watch.personal_modified = false;
        windows.listeditor();
        tofront(windows);
        // The list is stepped again only when three things hold: the editor reported a change, the
        // window is using a list file, and the kind is one of the two files. The position is set
        // to 0 and one step is taken forward, so the list starts from its first entry.
        if (watch.personal_modified && w.list_file_in_use && (kind == kWatchSerial || kind == kWatchCompare)) {
            ls.personal_mode = 0;
            int direction = 1;
            if (kind == kWatchSerial) {
                ls.comp_mode = kSerialMode;
                ls.serial_position = 0;
                chart::stepserialmeigara(c, services, direction);
            } else {
                ls.comp_mode = kCompareMode;
                ls.compare_position = 0;
                chart::stepcompmeigara(c, services, direction);
            }
        }
    }
    // This also puts back the comp_mode that was set just before stepping, so the caller sees
    // comp_mode unchanged.
    finish();
}

} // namespace lists

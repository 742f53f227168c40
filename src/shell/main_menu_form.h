// The main window's menu bar and background paging on Qt, and the menu-caption and history-menu helpers
// that every window with keyed or history items uses.
#pragma once

#include <QObject>
#include <functional>
#include <span>
#include <string>

#include "shell/main_menu.h"

class QMainWindow;
class QMenu;
class QMenuBar;
class QWidget;
struct App;

namespace platform {
class WindowRegistry;
}
namespace store {
struct Database;
}

namespace shell {

// Fills `bar` from a menu table: each menu and item named by menuitemname and hidden when its entry is; a
// top-level entry without items is an item of the bar. Choosing an item calls `click` with its control and
// index (for as long as `receiver` lives); menus and separators call nothing.
void buildmenubar(QMenuBar& bar, std::span<const MenuEntry> entries, QObject* receiver,
    const std::function<void(const std::string& control, int index)>& click);

// Builds MDIForm1's menu bar from the menu table (each item named by menuitemname) and pages the chart with
// the mouse on `background`, the main window's area behind its child windows. Owned by the window.
class MainMenu : public QObject {
    Q_OBJECT
public:
    MainMenu(QMainWindow& window, App& app, MainMenuRoutines routines, QWidget* background);

    MainMenuRoutines& routines() { return routines_; }
    // The history sub-menu (履歴); it is filled afresh from the history each time it opens.
    QMenu* memorymenu() const { return memory_menu_; }
    // Fills the history sub-menu now.
    void showmemorymenu();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    App& app_;
    MainMenuRoutines routines_;
    QMenu* memory_menu_ = nullptr;
};

// Fills the routines that are still not wired (platform/routine_slot.h) with those the program has: windows shown and
// given the hourglass by class name, the redraw lock on `main`, pending events, help, the stock list window's lists,
// the stock search and ranking pickers, the chart's paging, and the index's newest date and the drawing for the
// market graphs. Every routine acts on `app`.
void addprogramroutines(MainMenuRoutines& routines, QMainWindow& main, App& app);

// Registers the shell's own windows in the window registry, each unless its class is registered already:
// keycode_Form and dirset_Form as dialogs of `main`, and logo_Form in `area` (the main window's area behind
// its child windows) running its keys through `routines`; `menuswitched` applies the menu switches after the
// background window's recovery gesture.
void registershellforms(platform::WindowRegistry& registry, App& app, QWidget& main, QWidget& area,
    const MainMenuRoutines& routines, std::function<void()> menuswitched);

// Replaces a history menu's items by the history's, newest first, each named "mnu_memory_select_" and its
// index; choosing one calls `click` with that index. Every window with a history menu fills it so as it opens.
void fillmemorymenu(QMenu& menu, const App& app, const std::function<void(int)>& click);
// Fills the main window's history menu now (the menus are filled as they open in any case).
void showmemorymenu(App& app);

// Gives each keyed item under `window` (found by its menuitemname) its caption with the bound key's name.
void captionkeyeditems(QObject& window, const store::Database& db, std::span<const KeyedItem> items);
// The keyed captions of the main window, the stock list window and the market graph window, and those of
// the chart window, as the key table now stands. Windows not built yet caption themselves when built.
void setmainmenukey(App& app);
void setchartmenukey(App& app);

// The window of a class by its object name ("MDIForm1", "chart_Form", …), or nullptr when none exists.
QWidget* findform(const char* name);

} // namespace shell

// The main window's menu bar and background paging on Qt, and the menu-caption and history-menu helpers
// that every window with keyed or history items uses.
#pragma once

#include <QObject>
#include <span>
#include <string>

#include "shell/main_menu.h"

class QMainWindow;
class QMenu;
class QWidget;
struct App;

namespace platform {
class WindowRegistry;
}
namespace store {
struct Database;
}

namespace shell {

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

// Fills the window-side routines (show, hourglass, redraw lock, pending events, help) that are still empty:
// the windows come from the registry by class name, the redraw lock is on `main`.
void addwindowroutines(MainMenuRoutines& routines, QMainWindow& main, platform::WindowRegistry* registry);

// Replaces a history menu's items by the history's, newest first, each named "mnu_memory_select_" and its
// index; choosing one calls `click` with that index.
void fillmemorymenu(QMenu& menu, App& app, const StockNameLookup& lookup, const std::function<void(int)>& click);

// Gives each keyed item under `window` (found by its menuitemname) its caption with the bound key's name.
void captionkeyeditems(QObject& window, const store::Database& db, std::span<const KeyedItem> items);
// The keyed captions of the main window, the stock list window and the market graph window, and those of
// the chart window, as the key table now stands. Windows not built yet caption themselves when built.
void setmainmenukey(App& app);
void setchartmenukey(App& app);

// The window of a class by its object name ("MDIForm1", "chart_Form", …), or nullptr when none exists.
QWidget* findform(const char* name);

} // namespace shell

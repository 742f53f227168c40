// How the list windows reach the other windows: registered windows shown and hidden with their MDI frames, the
// hourglass, the main window's redrawing suspended, and the chart window shown with a stock.
#pragma once

#include <string>

class QWidget;
struct App;

namespace lists {

// The window of a registered class, built now when `create`; nullptr when none is registered.
QWidget* registeredwindow(App& app, const char* form, bool create);
// Shows (not modal) or hides a window together with the MDI frame it lives in; a document window shown again
// fills the main window's inner area. Bringing one to the front makes it the active document window.
void showwindow(QWidget* window);
void hidewindow(QWidget* window);
void bringtofront(QWidget* window);

// The hourglass pointer while it lives.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// The main window (the top-level window of `inside`) does not redraw while it lives.
class FrozenWindow {
public:
    explicit FrozenWindow(QWidget* inside);
    ~FrozenWindow();
    FrozenWindow(const FrozenWindow&) = delete;
    FrozenWindow& operator=(const FrozenWindow&) = delete;

private:
    QWidget* window_;
    bool was_enabled_;
};

// Shows the stock in the chart window (paging moves the daily position; the window is laid out, the stock
// loaded once and drawn) and shows that window in front. A code that the master lacks is reported once
// ("銘柄コード：…が見つかりません。") and nothing is loaded or shown: the result is false then.
bool openchart(App& app, const std::string& code);

} // namespace lists

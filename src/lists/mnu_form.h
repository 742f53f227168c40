// mnu_Form: the stock list window — the list the last builder made, three stocks to a grid row, its menus of
// lists and pickers, its key commands, and the row click that opens a stock's chart.
#pragma once

#include <map>

#include <QPointer>
#include <QWidget>

#include "platform/qt/mdi_documents.h"

class QAction;
class QMdiArea;
class QMenu;
class QMenuBar;
class QScrollBar;
class QTableWidget;
struct App;

namespace platform {
class WindowRegistry;
}

class mnu_Form : public QWidget, public platform::MdiDocument {
    Q_OBJECT
public:
    explicit mnu_Form(App& app, QWidget* parent = nullptr);
    ~mnu_Form() override;

    // The main window's inner area (the area behind its document windows), which the grid spreads over.
    // Without one the grid fills the window's own area below its menus.
    void attachinnerarea(QWidget* inner);

    // The controls, under their names. Menus are keyed by their Index.
    QMenuBar* menubar;
    QWidget* Picture1 = nullptr; // holds the keyboard focus for the key commands
    QTableWidget* MSFlexGrid1 = nullptr; // the grid's row 0 is the table's header; grid row r is table row r − 1
    QScrollBar* VScroll1 = nullptr;
    QMenu* meigara_mnu = nullptr;
    std::map<int, QAction*> meigara_mnuselect;
    QAction* mnu_serial_select = nullptr;
    QAction* mnu_compare_select = nullptr;
    QMenu* mnu_memory_select = nullptr;
    std::map<int, QMenu*> meigaracode_select; // 1, 2, 3, 9
    std::map<int, QMenu*> gyousyu;
    std::map<int, QMenu*> syamei;
    QMenu* meigara_mnuhelp = nullptr;

    void Form_Activate() override;
    QMenuBar* documentmenubar() override { return menubar; }
    void Form_Resize();
    void VScroll1_Change();
    // A press on the grid: button 1 left, 2 right, 4 middle; row and column in the grid's numbering (row 0
    // the header).
    void MSFlexGrid1_MouseDown(int button, int shift, int row, int col);

    // Shows the menus of one kind of list (1 code, 2 industry, 3 company name) and hides the others; any
    // other kind changes nothing.
    void mnucheckset(int kind);
    void mnugridlayout();
    // Shows the list that the last builder made (caption, menus, grid, scroll bar at its first row).
    void showstockmenu();

    void meigara_mnuselect_Click(int index);
    // The sub-list items, each with its Index (the builders' list values).
    void meigaramnu_Click(int index);
    void gyousyuselect_Click(int index);
    void syameiyomi_Click(int index);
    // A history item: Index 10 the newest stock, 20 the one before, …; the list window stays open behind.
    void mnu_memory_select_Click(int index);
    void meigara_mnuhelp_select_Click();

    // The key commands: a key bound in the key table runs its command; a command other than 0 uses the key
    // up (keycode and shift become 0).
    void Picture1_KeyDown(int& keycode, int& shift);
    void mnukeysearch(int& keycode, int& shift);
    void mnukeycommand(int& keycode, int& shift, int command);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildmenus();
    void showlistwindow();
    void hidelistwindow();
    void bringlisttofront();

    App& app_;
    QWidget* client_;
    QPointer<QWidget> inner_;
};

namespace lists {

// Registers mnu_Form in the window registry, built on first use inside the main window's MDI area (or on its
// own without one).
void registermnuform(App& app, platform::WindowRegistry& windows, QMdiArea* area);

} // namespace lists

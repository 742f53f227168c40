// graph_Form: the market graph window — one picture holding a market graph, the 市場分析 menu that opens the
// six graphs, the stock-selection, group and history menus that lead to the chart window, and the key commands.
#pragma once

#include <QPointer>
#include <QWidget>

#include "analysis/market_graph.h"
#include "platform/qt/mdi_documents.h"

class QMdiArea;
class QMenu;
class QMenuBar;
struct App;

namespace platform {
class PictureBox;
class WindowRegistry;
} // namespace platform
namespace shell {
struct MainMenuRoutines;
}

class graph_Form : public QWidget, public platform::MdiDocument {
    Q_OBJECT
public:
    explicit graph_Form(App& app, QWidget* parent = nullptr);

    // The main window's inner area (the area behind its document windows), whose size the picture takes.
    // Without one the picture takes the window's own area.
    void attachinnerarea(QWidget* inner);

    // The controls, under their names; menu items are found by their shell::menuitemname.
    QMenuBar* menubar;
    platform::PictureBox* Picture1 = nullptr; // holds the graph and the keyboard focus
    QMenu* mnu_memory_select = nullptr; // the 履歴 sub-menu, filled as it opens

    // The kind drawn last and the layout unit, for the whole life of the window.
    analysis::MarketGraphState state;

    QMenuBar* documentmenubar() override { return menubar; }

    // The procedures of the window, in the order the window keeps them.
    void graphkeysearch(int& keycode, int& shift);
    void Form_Activate() override;
    // Runs a key's command; any command other than 0 uses the key up (keycode and shift become 0).
    void graphkeycommand(int& keycode, int& shift, int command);
    void mnu_compare_select_Click();
    void Form_Resize();
    void graph_help_select_Click();
    void vemo_marketriseandfall_Click(int index);
    void vemo_marketvolume_Click(int index);
    void meigara_mnuselect_Click(int index);
    void mnu_memory_select_Click(int index);
    void mnu_serial_select_Click();
    void Picture1_KeyDown(int& keycode, int& shift);

    // Places the picture over the main window's inner area and gives it its colours and font.
    void graphlayout();
    // Draws the graph of a kind (any other kind only records it) and takes its caption.
    void showmarketgraph(int kind);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildmenus();
    void menuclick(const std::string& control, int index);
    // The main window's menu routines, which its 市場分析 and group items share with this window's.
    const shell::MainMenuRoutines& mainroutines() const;

    App& app_;
    QWidget* client_;
    QPointer<QWidget> inner_;
};

namespace analysis {

// Registers graph_Form in the window registry, built on first use inside the main window's MDI area (or on its
// own without one).
void registergraphform(App& app, platform::WindowRegistry& windows, QMdiArea* area);

} // namespace analysis

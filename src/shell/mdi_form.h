// MDIForm1: the main window that holds the child windows, runs the start-up when it loads and the shut-down
// when it closes.
#pragma once

#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <string_view>

#include "shell/startup.h"

class QLabel;
class QMdiArea;
class QMenu;
class version_Form;
struct App;

class MDIForm1 : public QMainWindow, private shell::StartupHost {
    Q_OBJECT
public:
    // `routines` are the other subsystems' routines that the start-up calls; the program's own by default.
    explicit MDIForm1(App& app, QWidget* parent = nullptr);
    MDIForm1(App& app, shell::StartupRoutines routines, QWidget* parent = nullptr);
    ~MDIForm1() override;

    QMdiArea* mdiArea() const { return mdi_area_; }
    // The start-up; on any result but Ready the caller closes the window, which shuts the program down.
    shell::StartupResult MDIForm_Load(std::string_view commandline);
    // The shut-down (also run by closing the window); runs once.
    void MDIForm_Unload();
    // What a termination signal does: every box and dialog that waits is closed as cancelled (No or Cancel), later
    // boxes of the program's prompter are answered so at once, and the window is closed as below.
    void terminate();

    // The status bar's ten panels, Panel1 … Panel10 (index 0 … 9).
    QLabel* panel(int index) const { return panels_[index]; }
    // The logo picture that the logo window shows (the built-in logo until one is loaded).
    QPixmap logopicture() const;
    // Applies the menu switches of the shell state again (after a recovery of the running markers).
    void menuswitcheschanged() { applymenuswitches(); }
    // The routines of the program as built: the start-up's calls into the other subsystems. The public load
    // procedures of the consecutive-display, trade-ledger and key-assignment windows run when those windows
    // are made: the start-up makes them, unseen, through the window registry.
    static shell::StartupRoutines programroutines();
    // A window's public load procedure, run by making the window through the registry. A window still to come
    // that nobody registered is skipped; any other unregistered window throws std::logic_error (a wiring
    // fault, which the start-up's error trap reports).
    static void loadwindow(App& app, const char* form);

protected:
    // Closing ends the program after its shut-down. During the start-up the close ends the start-up before its
    // next step, and its caller closes the window again; while long runs that write are under way they are asked
    // to stop and the window closes once the last has ended.
    void closeEvent(QCloseEvent* event) override;

private:
    void buildmenus();
    QWidget* registered(const char* form, bool create) const;

    void hidestatuspanels() override;
    config::Placement placement() const override;
    void applyplacement(const config::Placement& placement) override;
    void showlogo() override;
    void setlogopicture(const std::string& picture_file) override;
    void showlogon() override;
    void showprogress() override;
    void progress(std::string_view text) override;
    void closeprogress() override;
    void setbusy(bool busy) override;
    void applymenuswitches() override;
    void showstatusbar(bool shown) override;
    void showchartwindow() override;
    void yield() override;

    App& app_;
    shell::StartupRoutines routines_;
    QMdiArea* mdi_area_;
    QLabel* panels_[10] {};
    QPixmap logo_;
    QPointer<version_Form> progress_;
    bool loading_ = false;
};

// The main window: frame, menus and status bar, the start-up's window side, and the shut-down on closing.
#include "shell/mdi_form.h"
#include "shell/writing_commands.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <stdexcept>
#include <string>

#include "app/app.h"
#include "chart/chart_form.h"
#include "chart/show_chart.h"
#include "chart/slots.h"
#include "chart/store_options.h"
#include "config/key_table.h"
#include "config/settings.h"
#include "ledger/torihiki_form.h"
#include "platform/canvas.h"
#include "platform/qt/form_widgets.h"
#include "platform/qt/mdi_documents.h"
#include "platform/qt/program_icon.h"
#include "platform/qt/qt_prompter.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/window_registry.h"
#include "shell/dirset_form.h"
#include "shell/logo_form.h"
#include "shell/logon_form.h"
#include "shell/main_menu_form.h"
#include "shell/version_form.h"
#include "shell/windows_to_come.h"
#include "store/series.h"
#include "store/text_helpers.h"

using platform::makelabel;

namespace {

// The logo shown when the picture file cannot be read.
QPixmap builtinlogo() { return logo_Form::builtinpicture(); }

// Enables or disables the menu (or menu item) of that name below `root`.
void setmenuenabled(QObject* root, const char* name, bool enabled)
{
    if (!root)
        return;
    if (auto* menu = root->findChild<QMenu*>(name))
        menu->menuAction()->setEnabled(enabled);
    else if (auto* action = root->findChild<QAction*>(name))
        action->setEnabled(enabled);
}

} // namespace

MDIForm1::MDIForm1(App& app, QWidget* parent)
    : MDIForm1(app, programroutines(), parent)
{
}

MDIForm1::MDIForm1(App& app, shell::StartupRoutines routines, QWidget* parent)
    : QMainWindow(parent)
    , app_(app)
    , routines_(std::move(routines))
    , mdi_area_(new QMdiArea(this))
{
    // Drawn beside the building of this window and the first steps of the start-up; the logo window takes it.
    logo_Form::startbuiltinpicture();
    setObjectName("MDIForm1");
    // An item that reaches a window no registry holds says that the window is still to come, or fails as a wiring
    // fault: it never does nothing without a word.
    if (auto* registry = dynamic_cast<platform::WindowRegistry*>(&app_.windows))
        registry->onmissing([&app](std::string_view form) { shell::missingwindow(app.prompter, form); });
    setWindowTitle(platform::qtext(platform::kProductTitle));
    setWindowIcon(platform::programicon());
    setCentralWidget(mdi_area_);
    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar1");
    for (int i = 0; i < 10; ++i) {
        panels_[i] = makelabel(this, QStringLiteral("Panel%1").arg(i + 1));
        bar->addPermanentWidget(panels_[i], i == 0 ? 1 : 0);
    }
    buildmenus();
    resize(1024, 768);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        app_.shell.screen_width_twips = static_cast<float>(screen->geometry().width() * platform::kTwipsPerPixel);
        app_.shell.screen_height_twips = static_cast<float>(screen->geometry().height() * platform::kTwipsPerPixel);
    }
}

MDIForm1::~MDIForm1()
{
    if (progress_)
        delete progress_.data();
    logo_Form::waitforbuiltinpicture();
}

QPixmap MDIForm1::logopicture() const { return logo_.isNull() ? builtinlogo() : logo_; }

void MDIForm1::loadwindow(App& app, const char* form)
{
    auto* registry = dynamic_cast<platform::WindowRegistry*>(&app.windows);
    if (!registry)
        return;
    if (registry->has(form))
        registry->get(form);
    else if (!shell::windowtocome(form))
        throw std::logic_error(std::string("window not registered: ") + form);
}

shell::StartupRoutines MDIForm1::programroutines()
{
    auto load = [](const char* form) { return [form](App& app) { loadwindow(app, form); }; };
    shell::StartupRoutines r;
    r.serial_load = load("serial_Form");
    r.torihiki_load = load("torihiki_Form");
    // Until the settings window exists, a Yes to the missing-master question lets the user choose the data
    // folder (system_dir) in the folder chooser; nothing chosen leaves it as it was.
    r.changesettings = [](App& app) {
        auto* registry = dynamic_cast<platform::WindowRegistry*>(&app.windows);
        if (registry && registry->has("ini_Form")) {
            store::showiniform(app.windows);
            return;
        }
        const std::string folder = shell::showdirset(app);
        if (folder.empty())
            return;
        app.settings.bus.system_dir = folder;
        config::saveallini(app.settings, app.folders, 0, app.prompter);
    };
    r.keycode_load = [](App& app) {
        // A settings folder where not even the marker could be made gets the completed table in memory only.
        if (app.shell.settings_marker_failure.empty())
            config::completekeytable(app.db, app.folders.Vemoinidir);
        else
            config::makekeytable(app.db);
    };
    r.setmainmenukey = [](App& app) { shell::setmainmenukey(app); };
    r.readmemoryfile = [](App& app) {
        config::readmemoryfile(
            app.menus.history, app.settings.bus.system_dir, app.settings.chartaction.meigaramemory_number);
    };
    r.clearmemorymenu = [](App& app) { shell::showmemorymenu(app); };
    r.writememoryfile = [](App& app) {
        // A copy that does not own the data leaves the owner's history as the owner writes it.
        if (shell::commandenabled(app.shell, "MDIForm1", shell::kMemoryFile))
            config::writememoryfile(app.menus.history, app.settings.bus.system_dir);
    };
    r.checkindexcodes = [](App& app) { chart::checkindexcodes(app.db, app.settings, app.shell.commandline_code); };
    r.selectchartmeigara
        = [](App& app, std::string& code) { return chart::selectchartmeigara(app.chartcontext(), code); };
    r.selectsecondmeigara
        = [](App& app, std::string& code) { return chart::selectsecondmeigara(app.chartcontext(), code); };
    r.loadpriceseries = [](App& app, int record, double date) {
        store::StoreOptions options = chart::storeoptions(app.settings, app.folders, app.chart_window);
        store::reportseriesload(app.db, app.prompter, store::loadpriceseries(app.db, options, record, date));
    };
    r.loadsecondseries = [](App& app, int record, double date) {
        store::StoreOptions options = chart::storeoptions(app.settings, app.folders, app.chart_window);
        store::reportseriesload(app.db, app.prompter, store::loadsecondseries(app.db, options, record, date));
    };
    r.chartlayout = [](App& app) {
        app.chart_window.move_base = 1;
        auto* registry = dynamic_cast<platform::WindowRegistry*>(&app.windows);
        if (auto* chart = registry ? qobject_cast<chart_Form*>(registry->get("chart_Form")) : nullptr)
            chart->chartlayout();
    };
    r.showchart = [](App& app, std::string& code) { chart::showchart(app.chartcontext(), code); };
    return r;
}

void MDIForm1::buildmenus()
{
    auto* registry = dynamic_cast<platform::WindowRegistry*>(&app_.windows);
    shell::MainMenuRoutines routines;
    shell::addprogramroutines(routines, *this, app_);
    auto* menu = new shell::MainMenu(*this, app_, std::move(routines), mdi_area_->viewport());
    if (!registry)
        return;
    shell::registershellforms(
        *registry, app_, *this, *mdi_area_->viewport(), menu->routines(), [this] { applymenuswitches(); });
    if (!registry->has("version_Form"))
        registry->add("version_Form", [this] { return new version_Form(app_, this); });
    // The start-up loads the ledger hidden, so every main window has it.
    if (!registry->has("torihiki_Form"))
        ledger::registerledgerforms(app_, *registry);
}

QWidget* MDIForm1::registered(const char* form, bool create) const
{
    auto* registry = dynamic_cast<platform::WindowRegistry*>(&app_.windows);
    if (!registry)
        return nullptr;
    return create ? registry->get(form) : registry->existing(form);
}

shell::StartupResult MDIForm1::MDIForm_Load(std::string_view commandline)
{
    loading_ = true;
    shell::StartupResult result = shell::StartupResult::Failed;
    try {
        result = shell::MDIForm_Load(app_, *this, routines_, commandline);
    } catch (...) {
        loading_ = false;
        throw;
    }
    loading_ = false;
    // An end asked while the last step (the command line's stock) let window events run.
    if (result == shell::StartupResult::Ready && app_.shell.end_asked)
        return shell::StartupResult::Ended;
    return result;
}

void MDIForm1::MDIForm_Unload() { shell::MDIForm_Unload(app_, *this, routines_); }

void MDIForm1::terminate()
{
    if (auto* qt = dynamic_cast<platform::QtPrompter*>(&app_.prompter))
        qt->answer_at_once();
    // A dialog that refuses to close while its run works (the update window) stays; the run is stopped below.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible() && dialog->isModal())
            dialog->reject();
    close();
}

void MDIForm1::closeEvent(QCloseEvent* event)
{
    if (loading_) {
        app_.shell.end_asked = true;
        event->ignore();
        return;
    }
    // Closed again from the event loop once the last run has ended, never from inside the run's own call.
    const bool waiting = app_.shell.busy_runs.stopall([window = QPointer<MDIForm1>(this)] {
        if (window)
            QTimer::singleShot(0, window, [window] { window->close(); });
    });
    if (waiting) {
        event->ignore();
        return;
    }
    MDIForm_Unload();
    event->accept();
    QCoreApplication::quit();
}

void MDIForm1::hidestatuspanels()
{
    for (int i = 2; i < 10; ++i)
        panels_[i]->hide();
}

config::Placement MDIForm1::placement() const
{
    config::Placement p;
    p.state = isMaximized() ? 2 : isMinimized() ? 1 : 0;
    QRect g = geometry();
    p.left = static_cast<float>(g.x() * platform::kTwipsPerPixel);
    p.top = static_cast<float>(g.y() * platform::kTwipsPerPixel);
    p.width = static_cast<float>(g.width() * platform::kTwipsPerPixel);
    p.height = static_cast<float>(g.height() * platform::kTwipsPerPixel);
    return p;
}

void MDIForm1::applyplacement(const config::Placement& p)
{
    if (p.state == 0) {
        setWindowState(Qt::WindowNoState);
        // The stored twips become whole pixels cut toward zero.
        auto pixels = [](float twips) { return static_cast<int>(twips / platform::kTwipsPerPixel); };
        setGeometry(pixels(p.left), pixels(p.top), pixels(p.width), pixels(p.height));
    } else {
        setWindowState(Qt::WindowMaximized);
    }
}

void MDIForm1::showlogo()
{
    if (QWidget* logo = registered("logo_Form", true))
        logo->show();
}

void MDIForm1::setlogopicture(const std::string& picture_file)
{
    QPixmap picture;
    logo_ = !picture_file.empty() && picture.load(QString::fromStdString(picture_file)) ? picture : builtinlogo();
    if (QWidget* logo = registered("logo_Form", false))
        if (auto* image = logo->findChild<QLabel*>("Image1"))
            image->setPixmap(logo_);
}

void MDIForm1::showlogon()
{
    logon_Form dialog(app_, this);
    dialog.exec();
}

void MDIForm1::showprogress()
{
    if (!progress_)
        progress_ = new version_Form(app_, this);
    progress_->Form_Load();
    progress_->show();
}

void MDIForm1::progress(std::string_view text)
{
    if (progress_)
        progress_->lblDisclaimer->setText(platform::qtext(text));
}

void MDIForm1::closeprogress()
{
    if (!progress_)
        return;
    progress_->close();
    delete progress_.data();
}

void MDIForm1::setbusy(bool busy)
{
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void MDIForm1::applymenuswitches()
{
    QWidget* chart = registered("chart_Form", false);
    for (const shell::WritingCommand& c : shell::kWritingCommands) {
        if (c.reach != shell::WriterReach::Menu)
            continue;
        const std::string name(c.control);
        setmenuenabled(c.window == "chart_Form" ? chart : this, name.c_str(),
            shell::commandenabled(app_.shell, c.window, c.control));
    }
}

void MDIForm1::showstatusbar(bool shown) { statusBar()->setVisible(shown); }

void MDIForm1::showchartwindow()
{
    QWidget* chart = registered("chart_Form", true);
    platform::showdocument(chart);
    platform::bringdocumenttofront(chart);
}

void MDIForm1::yield() { QCoreApplication::processEvents(); }

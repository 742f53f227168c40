// main(): builds the one App with its services, shows the main window and runs its start-up.
#include <QStringList>
#include <string>

#include "analysis/analysisday_form.h"
#include "analysis/check2_form.h"
#include "analysis/checktextmake_form.h"
#include "analysis/graph_form.h"
#include "analysis/simulation_form.h"
#include "analysis/verify_form.h"
#include "app/app.h"
#include "chart/chart_form.h"
#include "company/account_form.h"
#include "company/note_form.h"
#include "config/folders.h"
#include "lists/calendar_form.h"
#include "lists/input_brand_form.h"
#include "lists/mnu_form.h"
#include "maintenance/maintenance2_form.h"
#include "maintenance/maintenance_form.h"
#include "platform/link_socket.h"
#include "platform/prompter.h"
#include "platform/qt/guarded_application.h"
#include "platform/qt/japanese_dialogs.h"
#include "platform/qt/program_icon.h"
#include "platform/qt/qt_prompter.h"
#include "platform/qt/termination_signals.h"
#include "platform/qt/window_registry.h"
#include "settings/ini_form.h"
#include "shell/mdi_form.h"
#include "update/dailyget_form.h"
#include "update/kabuget_yahoo_form.h"
#include "update/realset_form.h"
#include "update/update_form.h"

int main(int argc, char** argv)
{
    platform::TerminationSignals::hold();
    platform::GuardedApplication application(argc, argv);
    QApplication::setApplicationName("porukana");
    QApplication::setWindowIcon(platform::programicon());
    platform::installjapanesedialogs(application);

    platform::QtPrompter prompter;
    platform::CurlHttp http;
    platform::SystemClock clock;
    platform::RegistryStore registry(platform::RegistryStore::default_path());
    platform::WindowRegistry windows;
    App app(prompter, http, clock, registry, windows);
    app.folders.program_dir = config::defaultprogramdir();
    app.folders.resource_dir = config::asfolder(QApplication::applicationDirPath().toStdString());

    // The arguments as one text, as the start-up reads a command line: "/CODE" or "/CODE/SETTINGSFOLDER/".
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    std::string commandline = arguments.join(' ').toStdString();

    MDIForm1 main_window(app);
    chart::registerchartform(app, windows, main_window.mdiArea());
    // The other running copies' linked scrolling reaches this one over its own socket, named by its process.
    chart::openlinkreceiver(
        app, &main_window, platform::linkfolder(), std::to_string(QCoreApplication::applicationPid()) + ".sock");
    lists::registermnuform(app, windows, main_window.mdiArea());
    lists::registerpickerforms(app, windows);
    analysis::registergraphform(app, windows, main_window.mdiArea());
    lists::registercalendarform(app, windows);
    update::registerupdateform(app, windows);
    maintenance::registermaintenanceform(app, windows);
    update::registerrealsetform(app, windows);
    maintenance::registermaintenance2form(app, windows);
    update::registerdailygetform(app, windows);
    update::registerkabugetyahooform(app, windows);
    analysis::registerchecktextmakeform(app, windows);
    analysis::registeranalysisdayform(app, windows);
    analysis::registercheck2form(app, windows);
    analysis::registersimulationform(app, windows);
    analysis::registerverifyform(app, windows);
    settings::registeriniform(app, windows);
    company::registeraccountform(app, windows);
    company::registernoteform(app, windows);
    prompter.set_parent(&main_window);
    application.set_reporter([&prompter](const std::string& text) {
        prompter.message(text, platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Critical });
    });
    // Ended by the system or the session, from the start-up on (a box of the start-up may be waiting): the same
    // shut-down as closing the main window, with nobody left to answer a box.
    platform::TerminationSignals termination([&main_window] { main_window.terminate(); });
    main_window.show();
    if (main_window.MDIForm_Load(commandline) != shell::StartupResult::Ready) {
        main_window.close();
        return 0;
    }
    return QApplication::exec();
}

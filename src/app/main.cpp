// main(): builds the one App with its services and shows the main window.
#include <QApplication>

#include "app/app.h"
#include "platform/qt/qt_prompter.h"
#include "platform/qt/window_registry.h"
#include "shell/mdi_form.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName("porukana");

    platform::QtPrompter prompter;
    platform::CurlHttp http;
    platform::SystemClock clock;
    platform::RegistryStore registry(platform::RegistryStore::default_path());
    platform::WindowRegistry windows;
    App app(prompter, http, clock, registry, windows);
    app.folders.program_dir = shell::defaultprogramdir();

    MDIForm1 main_window(app);
    prompter.set_parent(&main_window);
    main_window.show();
    return QApplication::exec();
}

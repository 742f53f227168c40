// The program as main() builds it, for window tests: the services, the App and the real main window started with
// the windows a test registers; and the steps those tests share (a modal window's steps run once it is open, a file
// dialog answered, an item of the main window's own menu bar).
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMdiArea>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "app/app.h"
#include "platform/http.h"
#include "platform/qt/window_registry.h"
#include "shell/mdi_form.h"
#include "support/fixed_clock.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace testing_support {

// Runs `steps` on the modal window of type T once it is open (the call that opens it returns when it closes);
// `ran`, when given, is set once the steps start.
template <typename T> void whenopen(std::function<void(T&)> steps, bool* ran = nullptr)
{
    QTimer::singleShot(0, [steps, ran] {
        auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr) << "no modal window of the expected class is open";
        if (ran)
            *ran = true;
        steps(*window);
    });
}

// Answers the next file dialog with a path, or cancels it when the path is empty.
inline void answerfiledialog(const std::filesystem::path& path)
{
    whenopen<QFileDialog>([path](QFileDialog& d) {
        if (path.empty()) {
            d.reject();
            return;
        }
        d.selectFile(QString::fromStdString(path.string()));
        static_cast<QDialog&>(d).accept();
    });
}

// The item of that name on the main window's own menu bar, not a child window's item of the same name; nullptr
// when there is none.
inline QAction* mainitem(const MDIForm1& main, const char* name)
{
    for (QAction* action : main.findChildren<QAction*>(name))
        for (const QObject* o = action->parent(); o; o = o->parent())
            if (o == main.menuWidget())
                return action;
    return nullptr;
}

// One of main()'s register calls: a window (or a family of them), in the MDI area where it lives there.
class WindowRegistration {
public:
    using InArea = void (*)(App&, platform::WindowRegistry&, QMdiArea*);
    using Modal = void (*)(App&, platform::WindowRegistry&);
    WindowRegistration(InArea f)
        : in_area_(f)
    {
    }
    WindowRegistration(Modal f)
        : modal_(f)
    {
    }
    void operator()(App& app, platform::WindowRegistry& windows, QMdiArea* area) const
    {
        if (in_area_)
            in_area_(app, windows, area);
        else
            modal_(app, windows);
    }

private:
    InArea in_area_ = nullptr;
    Modal modal_ = nullptr;
};

// Triggers a menu item that shows a modal window of type T, runs `steps` in it while it is open and closes it with
// `close` unless the steps did; returns once it has closed.
template <typename T> void openmodal(QAction* item, std::function<void(T&)> steps, void (T::*close)())
{
    ASSERT_NE(item, nullptr);
    bool ran = false;
    whenopen<T>(
        [steps, close](T& w) {
            steps(w);
            if (w.isVisible())
                (w.*close)();
        },
        &ran);
    item->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(ran);
}

// The program's HTTP client with a hook that a test sets to make a request fail in a way the client itself never
// does (an exception thrown from the request, as memory running out would).
class HookedHttp final : public platform::Http {
public:
    platform::HttpResult get(std::string_view url, const platform::HttpOptions& options = {}) override
    {
        if (before)
            before(url);
        return curl_.get(url, options);
    }
    // Called with the address before each request; may throw.
    std::function<void(std::string_view)> before;

private:
    platform::CurlHttp curl_;
};

// The services and the App that a window test builds on its own temporary folder.
struct ProgramServices {
    ProgramServices() = default;
    ProgramServices(const ProgramServices&) = delete;
    ProgramServices& operator=(const ProgramServices&) = delete;

    TempDir dir;
    ScriptedPrompter prompter;
    FixedClock clock;
    HookedHttp http;
    platform::RegistryStore registry { dir / "registry.ini" };
    platform::WindowRegistry windows;
    App app { prompter, http, clock, registry, windows };
};

// The services and the main window a test starts. A test's fixture derives from it and writes its data folder
// before it starts the main window.
struct MainWindowProgram : ProgramServices {
    ~MainWindowProgram()
    {
        if (main)
            main->close();
    }

    // Builds the main window, registers the windows in the order given, as main() does, shows it and runs its
    // start-up with the command line; returns the start-up's outcome.
    shell::StartupResult startmain(
        std::initializer_list<WindowRegistration> registrations, const std::string& commandline = "")
    {
        main = std::make_unique<MDIForm1>(app);
        for (const WindowRegistration& reg : registrations)
            reg(app, windows, main->mdiArea());
        main->show();
        return main->MDIForm_Load(commandline);
    }

    // startmain without a command line, which must come up ready; then a main window of a known size with the
    // start-up's messages cleared.
    void start(std::initializer_list<WindowRegistration> registrations)
    {
        ASSERT_EQ(startmain(registrations), shell::StartupResult::Ready) << testing::PrintToString(prompter.texts());
        main->resize(1100, 800);
        QApplication::processEvents();
        prompter.clear();
    }

    QAction* mainitem(const char* name) const { return testing_support::mainitem(*main, name); }

    std::unique_ptr<MDIForm1> main;
};

} // namespace testing_support

// The main window starts headless with the product's title.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>

#include "app/app.h"
#include "shell/mdi_form.h"
#include "support/fixed_clock.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

TEST(MainWindow, OpensWithTheProductTitle)
{
    testing_support::TempDir dir;
    testing_support::ScriptedPrompter prompter;
    testing_support::FixedClock clock;
    platform::CurlHttp http;
    platform::RegistryStore registry(dir / "registry.ini");
    platform::NoWindows windows;
    App app(prompter, http, clock, registry, windows);

    MDIForm1 window(app);
    window.show();
    QApplication::processEvents();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle().toStdString(), "ポルカナ");
    EXPECT_NE(window.mdiArea(), nullptr);
    EXPECT_TRUE(prompter.shown().empty());
}

// The settings dialog opened as the user opens it, for the window tests of its folder.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <functional>

#include "settings/ini_form.h"
#include "support/main_window_fixture.h"

namespace settings_testing {

// Opens the dialog from the main window's menu (環境設定), runs `steps` while it is open and closes it with 終了
// unless they did; returns once it has closed.
inline void visitini(testing_support::MainWindowProgram& program, std::function<void(ini_Form&)> steps)
{
    bool ran = false;
    testing_support::whenopen<ini_Form>(
        [steps](ini_Form& form) {
            steps(form);
            if (form.isVisible())
                form.ini_file_nochange->click();
        },
        &ran);
    QAction* item = program.mainitem("vemo_ini");
    ASSERT_NE(item, nullptr);
    item->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(ran);
}

} // namespace settings_testing

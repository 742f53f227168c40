// The program started headless on a data folder of IBM, KO and the Dow index with IBM on the command line, its
// chart window maximised and active in the real main window.
#pragma once

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <filesystem>
#include <functional>
#include <optional>

#include "app/app.h"
#include "chart/chart_form.h"
#include "chart/pointer/chart2_pointer.h"
#include "config/folders.h"
#include "platform/files.h"
#include "platform/qt/picture_box.h"
#include "platform/qt/window_registry.h"
#include "shell/mdi_form.h"
#include "support/db_builder.h"
#include "support/fixed_clock.h"
#include "support/main_window_fixture.h"
#include "support/mouse_events.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace testing_support {

struct Started : ProgramServices {
    MDIForm1 main { app };
    chart_Form* form = nullptr;

    // `more` registers further windows before the start-up, as the program's main() does; `ibm` gives IBM bars of
    // its own before the data folder is written.
    explicit Started(const std::function<void(App&, platform::WindowRegistry&)>& more = {},
        const std::function<void(StockBuilder&)>& ibm = {})
    {
        std::filesystem::path data = dir.path() / "data";
        DbBuilder b;
        b.days(400);
        StockBuilder& ibm_stock = b.stock("IBM", "IBM CORP");
        if (ibm)
            ibm(ibm_stock);
        b.stock("KO", "COCA COLA");
        b.stock("^DJI", "DOW").market(3);
        b.write(data);
        std::string folder = data.string() + "/";
        platform::write_text_lines(dir.path() / "vemo.ini",
            { "[Bus]", "system_dir=" + folder, "random_dir=" + folder, "daily_random_dir=" + folder });
        app.folders.program_dir = app.folders.Vemoinidir = config::asfolder(dir.path());
        main.resize(1280, 900);
        chart::registerchartform(app, windows, main.mdiArea());
        if (more)
            more(app, windows);
        main.show();
        EXPECT_EQ(main.MDIForm_Load("/IBM"), shell::StartupResult::Ready) << testing::PrintToString(prompter.texts());
        form = static_cast<chart_Form*>(windows.existing("chart_Form"));
        if (!form)
            return;
        form->parentWidget()->showMaximized();
        main.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(form->parentWidget()));
        QApplication::processEvents();
    }
    QAction* item(const char* name) const { return form->findChild<QAction*>(name); }
    void trigger(const char* name) const
    {
        QAction* action = item(name);
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }
    // The daily bar that a pointer at pixel x of Picture2 reads, by chart 2's slots; 0 for none.
    int chart2bar(int x)
    {
        const chart::Context c = app.chartcontext();
        const double at = form->Picture2->canvas().twips_to_x(x * platform::kTwipsPerPixel);
        const chart::SlotGeometry g = chart::chart2slots(c, c.db.chart.daily_count, c.db.daily_pos, chart::kDailyPane);
        const std::optional<chart::PointerBar> hit
            = chart::pointerbar(g, c.db.chart.daily_bars, c.db.chart.daily_count, at);
        return hit ? hit->bar : 0;
    }
    bool checked(const char* name) const
    {
        QAction* action = item(name);
        return action && action->isCheckable() && action->isChecked();
    }
};

} // namespace testing_support

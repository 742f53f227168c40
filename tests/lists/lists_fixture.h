// A test App for the list windows: the sample market loaded, the windows registered in a real window registry,
// a scripted prompter, and helpers that press cells and run a modal window's steps while it is open.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <QApplication>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTimer>

#include "app/app.h"
#include "chart/chart_form.h"
#include "config/folders.h"
#include "lists/input_brand_form.h"
#include "lists/mnu_form.h"
#include "platform/qt/window_registry.h"
#include "sample_market.h"
#include "store/text_helpers.h"
#include "support/fixed_clock.h"
#include "support/main_window_fixture.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace lists_testing {

struct ListsFixture {
    ListsFixture()
        : ListsFixture([](testing_support::DbBuilder&) {})
    {
    }
    // The sample market with what `more` adds to it before it is written.
    explicit ListsFixture(const std::function<void(testing_support::DbBuilder&)>& more)
        : app(prompter, http, clock, registry, windows)
    {
        testing_support::DbBuilder market = samplemarket();
        more(market);
        market.write(dir.path());
        loadmarket(app.db, dir.path());
        app.settings.chartaction.deleteshow_check = 1;
        const std::string folder = config::asfolder(dir.path()).string();
        app.settings.bus.system_dir = folder;
        app.settings.bus.random_dir = folder;
        app.settings.bus.daily_random_dir = folder;
        app.folders.program_dir = folder;
        app.view.chart_kind = 40;
        chart::registerchartform(app, windows, nullptr);
        lists::registermnuform(app, windows, nullptr);
        lists::registerpickerforms(app, windows);
    }

    // The chart stock's code without blanks; empty while none has been shown.
    std::string chartstock() const { return store::removeblanks(app.db.cur_slot.code); }

    mnu_Form* listwindow() { return static_cast<mnu_Form*>(windows.get("mnu_Form")); }
    QWidget* chartwindow() const { return windows.existing("chart_Form"); }

    testing_support::TempDir dir;
    testing_support::ScriptedPrompter prompter;
    testing_support::FixedClock clock;
    platform::CurlHttp http;
    platform::RegistryStore registry { dir.path() / "registry.ini" };
    platform::WindowRegistry windows;
    App app;
};

// A mouse press at the centre of a table cell (grid numbering: row 0 is the header, so row r ≥ 1 is the
// table's row r − 1); 1 left, 2 right, 4 middle.
inline void presscell(QTableWidget* table, int row, int col, int button = 1)
{
    table->scrollToItem(table->item(row - 1, col), QAbstractItemView::PositionAtTop);
    const QRect rect = table->visualRect(table->model()->index(row - 1, col));
    const QPointF at = rect.center();
    const Qt::MouseButton b = button == 1 ? Qt::LeftButton : button == 2 ? Qt::RightButton : Qt::MiddleButton;
    QMouseEvent press(QEvent::MouseButtonPress, at, table->viewport()->mapToGlobal(at), b, b, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &press);
}

using testing_support::whenopen;

} // namespace lists_testing

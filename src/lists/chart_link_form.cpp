// The list windows' links to the other windows and to the chart window.
#include "lists/chart_link_form.h"

#include <QApplication>
#include <QWidget>

#include "app/app.h"
#include "chart/chart_form.h"
#include "chart/show_chart.h"
#include "platform/qt/mdi_documents.h"
#include "platform/qt/window_registry.h"
#include "store/bar.h"
#include "store/lookups.h"
#include "store/text_helpers.h"

namespace lists {

QWidget* registeredwindow(App& app, const char* form, bool create)
{
    // Only a platform::WindowRegistry can hand out windows. Any other kind of app.windows yields
    // nullptr.
    auto* registry = dynamic_cast<platform::WindowRegistry*>(&app.windows);
    if (!registry)
        return nullptr;
    // get may build the window, while existing only returns one that is already built.
    return create ? registry->get(form) : registry->existing(form);
}

void showwindow(QWidget* window) { platform::showdocument(window); }

void hidewindow(QWidget* window) { platform::hidedocument(window); }

void bringtofront(QWidget* window) { platform::bringdocumenttofront(window); }

// The override cursor is stacked, and each BusyCursor removes only the one it pushed, so nested
// ones unwind in order.
BusyCursor::BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

BusyCursor::~BusyCursor() { QApplication::restoreOverrideCursor(); }

FrozenWindow::FrozenWindow(QWidget* inside)
    : window_(inside ? inside->window() : nullptr)
    , was_enabled_(window_ && window_->updatesEnabled())
{
    if (window_)
        window_->setUpdatesEnabled(false);
}

FrozenWindow::~FrozenWindow()
{
    if (window_)
        window_->setUpdatesEnabled(was_enabled_);
}

bool openchart(App& app, const std::string& code)
{
    std::string shown = code;
    // The lookup runs before the chart window is fetched, so an unknown code never builds it.
    if (store::findstockrecord(app.db, shown) == store::kNoValue) {
        // The chart view's lookup says that the master lacks the code, and nothing is loaded or drawn.
        chart::showchart(app.chartcontext(), shown);
        return false;
    }
    QWidget* window = registeredwindow(app, "chart_Form", true);
    // move_base is set to 1 before the layout and the load, which happen before the window is
    // shown and raised.
    app.chart_window.move_base = 1;
    if (auto* chart = qobject_cast<chart_Form*>(window))
        chart->chartlayout();
    chart::showchart(app.chartcontext(), shown);
    showwindow(window);
    bringtofront(window);
    return true;
}

} // namespace lists

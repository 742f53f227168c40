// The list windows' links to the other windows and to the chart window.
#include "lists/chart_link_form.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QWidget>

#include "app/app.h"
#include "platform/qt/window_registry.h"
#include "store/bar.h"
#include "store/lookups.h"
#include "store/text_helpers.h"

namespace lists {

namespace {

QWidget* frame(QWidget* window)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        return sub;
    return window;
}

} // namespace

QWidget* registeredwindow(App& app, const char* form, bool create)
{
    auto* registry = dynamic_cast<platform::WindowRegistry*>(&app.windows);
    if (!registry)
        return nullptr;
    return create ? registry->get(form) : registry->existing(form);
}

void showwindow(QWidget* window)
{
    if (!window)
        return;
    window->show();
    frame(window)->show();
}

void hidewindow(QWidget* window)
{
    if (!window)
        return;
    QWidget* f = frame(window);
    if (f != window)
        f->hide();
    window->hide();
}

void bringtofront(QWidget* window)
{
    if (!window)
        return;
    frame(window)->raise();
    window->activateWindow();
}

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
    if (store::findstockrecord(app.db, code) == store::kNoValue) {
        app.prompter.message("銘柄コード：" + store::removeblanks(code) + "が見つかりません。", "ポルカナ",
            { platform::Buttons::Ok, platform::Icon::Information, 1 });
        return false;
    }
    QWidget* chart = registeredwindow(app, "chart_Form", true);
    showwindow(chart);
    bringtofront(chart);
    return chart != nullptr;
}

} // namespace lists

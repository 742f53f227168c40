// The main window's menus on Qt: the bar built from the menu table, history menus, keyed captions, paging.
#include "shell/main_menu_form.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <vector>

#include "analysis/graph_form.h"
#include "app/app.h"
#include "chart/chart_form.h"
#include "chart/list_stepping.h"
#include "chart/navigation.h"
#include "config/key_table.h"
#include "lists/chart_link_form.h"
#include "lists/chart_stock_menu_form.h"
#include "lists/group_form.h"
#include "lists/personal_form.h"
#include "lists/picker.h"
#include "lists/stock_menu.h"
#include "platform/date.h"
#include "platform/qt/help.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/virtual_keys.h"
#include "platform/qt/window_registry.h"
#include "shell/dirset_form.h"
#include "shell/keycode_form.h"
#include "shell/logo_form.h"
#include "shell/startup.h"

using platform::qtext;

namespace shell {

namespace {

} // namespace

// Walks the table once, top to bottom, keeping the latest menu of levels 0 and 1 as the parent for
// deeper entries; every item's trigger calls click with its entry's control name and index.
void buildmenubar(QMenuBar& bar, std::span<const MenuEntry> entries, QObject* receiver,
    const std::function<void(const std::string& control, int index)>& click)
{
    // The menu that receives entries of each level: [0] the bar's menu, [1] a sub-menu of it.
    QMenu* parents[2] = { nullptr, nullptr };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const MenuEntry& e = entries[i];
        const QString name = QString::fromStdString(menuitemname(e.control, e.index));
        // An entry opens a menu when the next entry is deeper. Example: level-1 "kabuka_check",
        // followed by level-2 entries, becomes a sub-menu, while level-1 "kabuka_update", followed
        // by another level 1, becomes a plain item.
        const bool opens = i + 1 < entries.size() && entries[i + 1].level > e.level;
        // Copied into a std::string so that each trigger lambda owns its own copy of the name.
        const std::string control(e.control);
        const int index = e.index;
        if (e.level == 0 && !opens) {
            // An item of the bar itself.
            QAction* action = bar.addAction(qtext(e.caption));
            action->setObjectName(name);
            action->setVisible(e.visible);
            QObject::connect(action, &QAction::triggered, receiver, [click, control, index] { click(control, index); });
            // A bar item has no children, so level-1 entries after it find no parent and are
            // skipped below.
            parents[0] = nullptr;
            continue;
        }
        if (e.level == 0) {
            parents[0] = bar.addMenu(qtext(e.caption));
            parents[0]->setObjectName(name);
            // The menu's action carries the same name so that searches for QAction children by
            // name, as in captionkeyeditems, reach menus too.
            parents[0]->menuAction()->setObjectName(name);
            parents[0]->menuAction()->setVisible(e.visible);
            continue;
        }
        QMenu* parent = parents[e.level - 1];
        // Entries with no open parent menu are dropped without an item.
        if (!parent)
            continue;
        if (opens) {
            QMenu* sub = parent->addMenu(qtext(e.caption));
            sub->setObjectName(name);
            sub->menuAction()->setObjectName(name);
            sub->menuAction()->setVisible(e.visible);
            parents[1] = sub;
            continue;
        }
        // A "-" caption becomes a separator, which is named and given its visibility like other
        // items but gets no trigger.
        QAction* action = e.caption == "-" ? parent->addSeparator() : parent->addAction(qtext(e.caption));
        action->setObjectName(name);
        action->setVisible(e.visible);
        if (e.caption == "-")
            continue;
        QObject::connect(action, &QAction::triggered, receiver, [click, control, index] { click(control, index); });
    }
}

MainMenu::MainMenu(QMainWindow& window, App& app, MainMenuRoutines routines, QWidget* background)
    : QObject(&window)
    , app_(app)
    , routines_(std::move(routines))
{
    // Parented to the window, so it is deleted with it; each click builds a fresh MenuContext from
    // the App and runs mainmenuclick with the routines held here.
    setObjectName("MainMenu");
    QMenuBar* bar = window.menuBar();
    buildmenubar(*bar, mainmenuentries(), this, [this](const std::string& control, int index) {
        mainmenuclick(app_.menucontext(), routines_, control, index);
    });
    // The history sub-menu is found by its built name; when present, it is refilled on each
    // aboutToShow and filled once now.
    memory_menu_ = bar->findChild<QMenu*>(QString::fromStdString(menuitemname("meigara_mnuselect", kHistoryMenuIndex)));
    if (memory_menu_) {
        connect(memory_menu_, &QMenu::aboutToShow, this, &MainMenu::showmemorymenu);
        showmemorymenu();
    }
    // Mouse presses and releases on the background widget reach eventFilter, which turns them into
    // chart paging.
    if (background)
        background->installEventFilter(this);
    // Keyed captions are set last, after the bar exists, since they find the items by object name.
    captionkeyeditems(window, app_.db, mainkeyeditems());
}

void MainMenu::showmemorymenu()
{
    if (!memory_menu_)
        return;
    // Choosing an entry opens its stored stock through mnu_memory_select_Click with this object's
    // routines.
    fillmemorymenu(*memory_menu_, app_,
        [this](int index) { mnu_memory_select_Click(app_.menus.history, app_.windows, routines_, index); });
}

bool MainMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
        const int button = platform::mousebuttonnumber(static_cast<QMouseEvent*>(event)->button());
        if (event->type() == QEvent::MouseButtonPress)
            MDIForm_MouseDown(routines_, button);
        else
            MDIForm_MouseUp(routines_, button);
        // Buttons 1 and 2 are consumed, so the background never sees those presses and releases;
        // other buttons return false and are delivered as usual.
        return button == 1 || button == 2;
    }
    return QObject::eventFilter(watched, event);
}

void addprogramroutines(MainMenuRoutines& r, QMainWindow& main, App& app)
{
    // Fills only the slots still holding the not-wired default, so routines set earlier are kept.
    // The lambdas hold pointers to the window and the App, which must outlive the table.
    QMainWindow* window = &main;
    App* a = &app;
    if (!platform::wired(r.show))
        r.show = [a](std::string_view form) {
            QWidget* widget = lists::registeredwindow(*a, std::string(form).c_str(), true);
            lists::showwindow(widget);
            lists::bringtofront(widget);
        };
    if (!platform::wired(r.setbusy))
        r.setbusy = [a](std::string_view form, bool busy) {
            // setbusy passes false to registeredwindow and does nothing when no widget comes back.
            QWidget* widget = lists::registeredwindow(*a, std::string(form).c_str(), false);
            if (!widget)
                return;
            if (busy)
                widget->setCursor(Qt::WaitCursor);
            else
                widget->unsetCursor();
        };
    if (!platform::wired(r.lockupdate))
        r.lockupdate = [window](bool locked) { window->setUpdatesEnabled(!locked); };
    if (!platform::wired(r.yield))
        r.yield = [] { QCoreApplication::processEvents(); };
    if (!platform::wired(r.help))
        r.help = [a] { platform::showhelp(a->prompter, a->shell.help_file); };
    // The main menu always opens the first list of a kind.
    if (!platform::wired(r.fillstocklist))
        r.fillstocklist = [a](int index) { lists::fillstocklist(a->db, a->settings, a->lists, index, false); };
    if (!platform::wired(r.meigarasearch))
        r.meigarasearch
            = [a] { return lists::pickmodal(a->windows, "meigaraselect2_Form", a->lists.search_result_code); };
    if (!platform::wired(r.personalselect))
        r.personalselect = [a] { return lists::personalpick(*a); };
    // The pick is shown through the selected-stocks list, which then stands on the picked entry.
    if (!platform::wired(r.steppersonalchosen))
        r.steppersonalchosen = [a] { lists::showpersonalpick(*a); };
    // A chosen group file starts its list in the chart window.
    auto startlist = [a](void (*start)(const chart::Context&, const chart::ListServices&)) {
        // Gets the chart window, creating it when needed, and runs the start routine with the
        // chart context and that window's list services; when the cast gives no chart_Form nothing
        // runs.
        return [a, start] {
            if (auto* chart = qobject_cast<chart_Form*>(lists::registeredwindow(*a, "chart_Form", true)))
                start(a->chartcontext(), chart->listservices());
        };
    };
    if (!platform::wired(r.startserial))
        r.startserial = startlist(&chart::startserial);
    if (!platform::wired(r.startcompare))
        r.startcompare = startlist(&chart::startcompare);
    if (!platform::wired(r.groupselect))
        r.groupselect = [a](int group_list_kind) { return lists::groupselect(*a, group_list_kind); };
    // The chart window's own group items take the same path and then start the chosen list there.
    if (!platform::wired(r.chartserialselect))
        r.chartserialselect = [a] { lists::groupchoice(*a, lists::kGroupSerial); };
    if (!platform::wired(r.chartcompareselect))
        r.chartcompareselect = [a] { lists::groupchoice(*a, lists::kGroupCompare); };
    if (!platform::wired(r.rankselect))
        r.rankselect = [a] { return lists::pickmodal(a->windows, "rankselect_Form", a->lists.rank_code); };
    // showchart loads the whole database up to today, so the "whole" choice needs nothing more here.
    if (!platform::wired(r.showchart))
        r.showchart = [a](std::string& code, bool) { lists::openchart(*a, code); };
    if (!platform::wired(r.chartmeigaraselect))
        r.chartmeigaraselect = [a](int index) { lists::chartmeigaraselect(*a, index); };
    // Paging acts on the chart window that the chart logic draws on; without one there is nothing to page.
    auto paging = [a](void (*move)(const chart::Context&)) {
        return [a, move] {
            if (a->chart_window.surface)
                move(a->chartcontext());
        };
    };
    if (!platform::wired(r.chartpageback))
        r.chartpageback = paging(&chart::chartpageback);
    if (!platform::wired(r.chartpageforward))
        r.chartpageforward = paging(&chart::chartpageforward);
    if (!platform::wired(r.chartstepback))
        r.chartstepback = paging(&chart::chartstepback);
    if (!platform::wired(r.chartstepforward))
        r.chartstepforward = paging(&chart::chartstepforward);
    if (!platform::wired(r.showmarketgraph))
        r.showmarketgraph = [a](int graph_code) {
            // The graph window is created when needed; when the cast gives no graph_Form the call
            // does nothing.
            if (auto* graph = qobject_cast<graph_Form*>(lists::registeredwindow(*a, "graph_Form", true)))
                graph->showmarketgraph(graph_code);
        };
    if (!platform::wired(r.lastbardate))
        r.lastbardate = [a](const std::string& code) {
            // The newest bar is looked up with the store options built from settings and folders,
            // and with today's local date with the time dropped.
            return lastdailydate(
                a->db, config::storeoptions(a->settings, a->folders), code, platform::dateonly(a->clock.now_local()));
        };
}

void registershellforms(platform::WindowRegistry& registry, App& app, QWidget& main, QWidget& area,
    const MainMenuRoutines& routines, std::function<void()> menuswitched)
{
    // Each factory is added only when the name is not registered yet, so an earlier registration
    // wins. The factories capture app and routines by reference, so both must outlive the registry
    // entries.
    QWidget* owner = &main;
    QWidget* behind = &area;
    if (!registry.has("keycode_Form"))
        registry.add("keycode_Form", [&app, owner] { return new keycode_Form(app, owner); });
    if (!registry.has("dirset_Form"))
        registry.add("dirset_Form", [&app, owner] { return new dirset_Form(app, owner); });
    if (!registry.has("logo_Form"))
        registry.add("logo_Form", [&app, &routines, behind, menuswitched] {
            auto* logo = new logo_Form(app, routines, behind);
            // The logo window is a child of the area behind the other windows and is lowered under
            // its siblings when created; menuswitched is copied into it.
            logo->lower();
            logo->menuswitched = menuswitched;
            return logo;
        });
}

void fillmemorymenu(QMenu& menu, const App& app, const std::function<void(int)>& click)
{
    // Clearing deletes the old actions the menu owns, and their trigger connections with them,
    // before the current history is listed.
    menu.clear();
    for (const config::MemoryItem& item : memorymenu(app.menus.history, app.db)) {
        QAction* action = menu.addAction(QString::fromStdString(item.caption));
        action->setObjectName(QString::fromStdString(menuitemname("mnu_memory_select", item.index)));
        action->setEnabled(item.enabled);
        const int index = item.index;
        // The connection's context is the menu, and each action is named "mnu_memory_select_N"
        // after its history index.
        QObject::connect(action, &QAction::triggered, &menu, [click, index] { click(index); });
    }
}

void showmemorymenu(App&)
{
    // Refreshes the history menu from outside: the main window is found by the object name
    // "MDIForm1" and then its MainMenu child; when either is missing nothing happens.
    if (QWidget* main = findform("MDIForm1"))
        if (auto* menu = main->findChild<MainMenu*>())
            menu->showmemorymenu();
}

void captionkeyeditems(QObject& window, const store::Database& db, std::span<const KeyedItem> items)
{
    for (const KeyedItem& item : items) {
        const QString name = QString::fromStdString(menuitemname(item.control, item.index));
        // Every action with the item's name is renamed, so an item that appears in several places
        // gets the same caption; menukeycaption gets the current text and the item's command.
        for (QAction* action : window.findChildren<QAction*>(name)) {
            const std::string caption = config::menukeycaption(db, action->text().toStdString(), item.command);
            action->setText(QString::fromStdString(caption));
        }
    }
}

void setmainmenukey(App& app)
{
    // The three windows share the main keyed items; a window that is not found is skipped.
    for (const char* form : { "MDIForm1", "mnu_Form", "graph_Form" })
        if (QWidget* window = findform(form))
            captionkeyeditems(*window, app.db, mainkeyeditems());
}

void setchartmenukey(App& app)
{
    if (QWidget* window = findform("chart_Form"))
        captionkeyeditems(*window, app.db, chartkeyeditems());
}

QWidget* findform(const char* name)
{
    const QString wanted = QString::fromLatin1(name);
    // Each top-level widget is checked itself first and then searched among its descendants; the
    // first match in top-level order wins, and nullptr means none.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == wanted)
            return top;
        if (QWidget* child = top->findChild<QWidget*>(wanted))
            return child;
    }
    return nullptr;
}

} // namespace shell

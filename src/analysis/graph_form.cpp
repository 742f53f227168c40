// The market graph window: its menus, layout, key commands and the handlers that lead to the chart window.
#include "analysis/graph_form.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>
#include <array>

#include "app/app.h"
#include "config/key_table.h"
#include "lists/chart_stock_menu_form.h"
#include "lists/list_grid_form.h"
#include "platform/qt/help.h"
#include "platform/qt/picture_box.h"
#include "platform/qt/virtual_keys.h"
#include "platform/qt/window_registry.h"
#include "shell/main_menu_form.h"
#include "shell/market_graph_open.h"
#include "shell/stock_select_menu.h"

namespace {

using shell::kNoIndex;
using shell::MenuEntry;

// Widget sizes are in pixels while the analysis layout and drawing work in twips, so sizes are
// multiplied by this before they are handed over.
constexpr double kTwipsPerPixel = platform::kTwipsPerPixel;
constexpr const char* kFormName = "graph_Form";
// Shift and Ctrl pressed alone reach no key command.
constexpr int kVkShift = 16;
constexpr int kVkControl = 17;

// The window's menus after 銘柄選択.
constexpr MenuEntry kGraphMenus[] = {
    { 0, "vemo_marketanalysisselect", kNoIndex, "市場分析(&A)" },
    { 1, "vemo_marketanalysis", 1, "騰落銘柄数(&R)" },
    { 2, "vemo_marketriseandfall", analysis::kByMarket, "上場区分(&M)" },
    { 2, "vemo_marketriseandfall", analysis::kByIndustry, "業種(&I)" },
    { 2, "vemo_marketriseandfall", analysis::kByBand, "価格帯(&P)" },
    { 1, "vemo_marketanalysis", 2, "売買高・売買代金(&N)" },
    { 2, "vemo_marketvolume", analysis::kByMarket, "上場区分(&M)" },
    { 2, "vemo_marketvolume", analysis::kByIndustry, "業種(&I)" },
    { 2, "vemo_marketvolume", analysis::kByBand, "価格帯(&P)" },
    { 0, "graph_help", kNoIndex, "ヘルプ(&H)" },
    { 1, "graph_help_select", kNoIndex, "ヘルプ(&H)" },
};
// The market graph's stock-select menu comes first, then kGraphMenus. The market handlers add the
// index they receive to kRiseFallBase or kVolumeBase.
constexpr auto kGraphMenu
    = shell::joinmenus(shell::stockselectmenu<shell::StockMenuOf::MarketGraph>(), std::to_array(kGraphMenus));

} // namespace

graph_Form::graph_Form(App& app, QWidget* parent)
    : QWidget(parent)
    , menubar(new QMenuBar(this))
    , app_(app)
    , client_(new QWidget(this))
{
    // The same kFormName registers the form with the window registry and names it to the shared
    // select routines.
    setObjectName(kFormName);
    // A layout with no margins and no spacing lets client_ fill everything under the menu bar, so
    // its size is the drawing area.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menubar);
    layout->addWidget(client_);
    client_->setAutoFillBackground(true);
    // client_ is filtered for Resize and Picture1 for KeyPress; eventFilter routes both.
    client_->installEventFilter(this);

    Picture1 = new platform::PictureBox(client_);
    Picture1->setObjectName("Picture1");
    Picture1->setFocusPolicy(Qt::StrongFocus);
    Picture1->installEventFilter(this);
    // The picture receives the keys whenever the window has the focus.
    client_->setFocusProxy(Picture1);
    setFocusProxy(Picture1);
    buildmenus();
}

void graph_Form::attachinnerarea(QWidget* inner) { inner_ = inner; }

void graph_Form::buildmenus()
{
    shell::buildmenubar(
        *menubar, kGraphMenu, this, [this](const std::string& control, int index) { menuclick(control, index); });
    // The history submenu is found by its generated object name; when none exists the pointer is
    // null and no refill is wired.
    mnu_memory_select = menubar->findChild<QMenu*>(
        QString::fromStdString(shell::menuitemname("meigara_mnuselect", lists::kHistoryMenuIndex)));
    auto fill = [this] {
        shell::fillmemorymenu(*mnu_memory_select, app_, [this](int index) { mnu_memory_select_Click(index); });
    };
    if (mnu_memory_select) {
        // Refilled each time it is about to show, so stocks remembered after the window opened
        // appear. The immediate fill gives it entries from the start.
        connect(mnu_memory_select, &QMenu::aboutToShow, this, fill);
        fill();
    }
    shell::captionkeyeditems(*this, app_.db, shell::mainkeyeditems());
}

// Control names not listed here do nothing.
void graph_Form::menuclick(const std::string& control, int index)
{
    if (control == "meigara_mnuselect")
        meigara_mnuselect_Click(index);
    else if (control == "mnu_serial_select")
        mnu_serial_select_Click();
    else if (control == "mnu_compare_select")
        mnu_compare_select_Click();
    else if (control == "vemo_marketriseandfall")
        vemo_marketriseandfall_Click(index);
    else if (control == "vemo_marketvolume")
        vemo_marketvolume_Click(index);
    else if (control == "graph_help_select")
        graph_help_select_Click();
}

const shell::MainMenuRoutines& graph_Form::mainroutines() const
{
    // Outside a main window (a window made on its own) no routine is wired: each one called says so in the log,
    // and no graph opens, no group is chosen.
    static const shell::MainMenuRoutines none;
    // window() is this only when the form is its own top-level window; otherwise the main menu is
    // searched for among that window's children.
    auto* menu = window() != this ? window()->findChild<shell::MainMenu*>() : nullptr;
    return menu ? menu->routines() : none;
}

void graph_Form::graphkeysearch(int& keycode, int& shift)
{
    // The first entry bound to the key gives the command; a key bound to nothing runs none.
    int k = keycode, s = shift;
    // The lookup works on copies, so the caller's keycode and shift change only through
    // graphkeycommand.
    const int command = config::keycommand(app_.db, k, s);
    if (command != 0)
        graphkeycommand(keycode, shift, command);
}

void graph_Form::Form_Activate() { }

void graph_Form::graphkeycommand(int& keycode, int& shift, int command)
{
    // cmd_none returns before the key is cleared, so the key event is passed on rather than
    // stopped.
    if (command == config::cmd_none)
        return;
    // A stock-menu command runs the matching stock-select item. The switch below still runs and
    // handles the two group commands.
    if (const int item = config::stockmenuindex(command); item != 0)
        meigara_mnuselect_Click(item);
    switch (command) {
    case config::cmd_serialgroup:
        mnu_serial_select_Click();
        break;
    case config::cmd_compgroup:
        mnu_compare_select_Click();
        break;
    default:
        break;
    }
    // Zeroed key and shift tell eventFilter the key was used, and it then stops the event.
    keycode = 0;
    shift = 0;
}

void graph_Form::mnu_compare_select_Click()
{
    shell::mnu_compare_select_Click(app_.windows, mainroutines(), kFormName);
}

void graph_Form::Form_Resize()
{
    // Layout comes first so graph_unit and the picture's size are current before
    // state.market_graph_kind is redrawn.
    graphlayout();
    showmarketgraph(state.market_graph_kind);
}

void graph_Form::graph_help_select_Click()
{
    // The help file has no topics here: both kinds of graph open it at its start.
    if (analysis::risefallgraph(state.market_graph_kind) || analysis::volumegraph(state.market_graph_kind))
        platform::showhelp(app_.prompter, app_.shell.help_file);
}

void graph_Form::vemo_marketriseandfall_Click(int index)
{
    // The submenu index picks the grouping: the base plus kByMarket, kByIndustry or kByBand.
    shell::openmarketgraph(app_.menucontext(), mainroutines(), analysis::kRiseFallBase + index);
}

void graph_Form::vemo_marketvolume_Click(int index)
{
    shell::openmarketgraph(app_.menucontext(), mainroutines(), analysis::kVolumeBase + index);
}

void graph_Form::meigara_mnuselect_Click(int index) { lists::chartmeigaraselect(app_, index, kFormName); }

void graph_Form::mnu_memory_select_Click(int index) { lists::chartmemoryselect(app_, index); }

void graph_Form::mnu_serial_select_Click() { shell::mnu_serial_select_Click(app_.windows, mainroutines(), kFormName); }

void graph_Form::Picture1_KeyDown(int& keycode, int& shift)
{
    // With no key entries in the database nothing is looked up; a lone Shift or Ctrl is ignored
    // too.
    if (keycode == kVkShift || keycode == kVkControl || app_.db.key_header.count == 0)
        return;
    // A zero key with no shift has nothing to look up.
    if (keycode == 0 && shift == 0)
        return;
    graphkeysearch(keycode, shift);
}

void graph_Form::graphlayout()
{
    // The client's background and text colours and the canvas's back colour all follow the common
    // chart colours.
    const auto& colors = app_.settings.chartcommoncolor;
    QPalette palette = client_->palette();
    palette.setColor(QPalette::Window, lists::screencolor(colors.chartbase_color));
    palette.setColor(QPalette::WindowText, lists::screencolor(colors.chartchar_color));
    client_->setPalette(palette);
    platform::QtCanvas& canvas = Picture1->canvas();
    canvas.state().back_color = colors.chartbase_color;

    // With an MDI area attached, its viewport gives the size; otherwise client_ does.
    const QWidget* inner = inner_ ? inner_.data() : client_;
    const auto l = analysis::graphlayout(
        inner->width() * kTwipsPerPixel, inner->height() * kTwipsPerPixel, window()->isMinimized());
    // When analysis::graphlayout returns nothing, graph_unit, the picture's geometry and its font
    // size keep their previous values.
    if (!l)
        return;
    state.graph_unit = l->graph_unit;
    Picture1->setGeometry(0, 0, inner->width(), inner->height());
    Picture1->canvas().state().font_size = l->font_size;
}

void graph_Form::showmarketgraph(int kind)
{
    platform::QtCanvas& canvas = Picture1->canvas();
    // The canvas size and client_'s size, both in twips.
    const analysis::GraphFrame frame { canvas.width_twips(), canvas.height_twips(), client_->width() * kTwipsPerPixel,
        client_->height() * kTwipsPerPixel };
    // The window title changes only when a caption comes back.
    if (auto caption = analysis::showmarketgraph(state, kind, app_.db.ana_state, app_.settings, frame, canvas))
        setWindowTitle(QString::fromStdString(*caption));
}

bool graph_Form::event(QEvent* event)
{
    // Inside the main window the MDI area's sub-window activation runs Form_Activate.
    if (event->type() == QEvent::WindowActivate && isWindow())
        Form_Activate();
    return QWidget::event(event);
}

bool graph_Form::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == client_ && event->type() == QEvent::Resize) {
        Form_Resize();
    } else if (watched == Picture1 && event->type() == QEvent::KeyPress) {
        platform::VirtualKey key = platform::virtualkey(*static_cast<QKeyEvent*>(event));
        Picture1_KeyDown(key.keycode, key.shift);
        // The key is swallowed only when Picture1_KeyDown left both values zero; any other key
        // goes on to the base filter.
        if (key.keycode == 0 && key.shift == 0)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

namespace analysis {

void registergraphform(App& app, platform::WindowRegistry& windows, QMdiArea* area)
{
    // The registry runs this factory whenever it makes the window. app is captured by reference,
    // so it must outlive the registry.
    windows.add(kFormName, [&app, area]() -> QWidget* {
        auto* form = new graph_Form(app);
        if (area) {
            form->attachinnerarea(area->viewport());
            platform::adddocument(area, form);
        }
        // Laid out once at creation, before any resize arrives, so graph_unit and the picture
        // already have sizes.
        form->graphlayout();
        return form;
    });
}

} // namespace analysis

// The stock list window: its controls, menus, layout, scrolling, row click and key commands.
#include "lists/mnu_form.h"

#include <algorithm>
#include <cmath>

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/app.h"
#include "config/key_table.h"
#include "lists/chart_link_form.h"
#include "lists/group_form.h"
#include "lists/list_grid_form.h"
#include "lists/personal_form.h"
#include "lists/picker.h"
#include "lists/stock_menu.h"
#include "platform/qt/help.h"
#include "platform/qt/virtual_keys.h"
#include "platform/qt/window_registry.h"
#include "shell/main_menu_form.h"
#include "shell/mdi_form.h"
#include "shell/stock_select_menu.h"
#include "store/industries.h"

namespace {

constexpr double kTwipsPerPixel = platform::kTwipsPerPixel;

// Rounded to the nearest pixel, unlike the row height in mnugridlayout, which is rounded down.
int pixels(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }

// Object names take the form control_index, and buildmenus looks actions and menus up under the
// same names.
QString name(const char* control, int index) { return QStringLiteral("%1_%2").arg(control).arg(index); }

// Rows follow the order of kMarkets. Columns give the captions of the code, industry and name
// menus.
const char* const kMarketCaptions[4][3] = {
    { "証券コード(ＮＹ市場上場(&1))", "業種分類（ＮＹ市場(&1)）", "社名（ＮＹ市場(&1)）" },
    { "証券コード(ＮＡ市場(&2))", "業種分類（ＮＡ市場(&2)）", "社名（ＮＡ市場(&2)）" },
    { "証券コード(他市場(&3))", "業種分類（他市場(&3)）", "社名（他市場(&3)）" },
    { "証券コード(全市場(&9))", "業種分類（全市場(&9)）", "社名（全市場(&9)）" },
};
// These market numbers index the meigaracode_select, gyousyu and syamei arrays directly and go
// into the menu items' indexes.
constexpr int kMarkets[4] = { 1, 2, 3, 9 };

constexpr auto kStockMenu = shell::stockselectmenu<shell::StockMenuOf::StockList>();

// "Ａ(&A)" … "Ｚ(&Z)", "その他(&0)".
QString lettercaption(int k)
{
    // k from 0 to 25 gives a full-width letter with the matching ASCII access key, so k = 2 gives
    // "Ｃ(&C)".
    if (k == 26)
        return QStringLiteral("その他(&0)");
    return QString(QChar(0xFF21 + k)) + QStringLiteral("(&") + QChar('A' + k) + QStringLiteral(")");
}

} // namespace

mnu_Form::mnu_Form(App& app, QWidget* parent)
    : QWidget(parent)
    , menubar(new QMenuBar(this))
    , app_(app)
    , client_(new QWidget(this))
{
    setObjectName("mnu_Form");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menubar);
    layout->addWidget(client_);

    // Picture1 only takes the keyboard: Form_Activate shrinks it to nothing and focuses it, and
    // its key presses are read in eventFilter.
    Picture1 = new QWidget(client_);
    Picture1->setObjectName("Picture1");
    Picture1->setFocusPolicy(Qt::StrongFocus);
    Picture1->installEventFilter(this);
    MSFlexGrid1 = new QTableWidget(client_);
    MSFlexGrid1->setObjectName("MSFlexGrid1");
    lists::preparegrid(MSFlexGrid1);
    // No frame: the rows fill the grid's height exactly.
    MSFlexGrid1->setFrameShape(QFrame::NoFrame);
    MSFlexGrid1->viewport()->installEventFilter(this);
    VScroll1 = new QScrollBar(Qt::Vertical, client_);
    VScroll1->setObjectName("VScroll1");
    // The bar is 1-based; showstockmenu sets the real range. A page step is 29 rows.
    VScroll1->setMinimum(1);
    VScroll1->setMaximum(1);
    VScroll1->setSingleStep(1);
    VScroll1->setPageStep(29);
    connect(VScroll1, &QScrollBar::valueChanged, this, [this] { VScroll1_Change(); });

    // A resize of the client area relays out the grid through Form_Resize.
    client_->installEventFilter(this);
    buildmenus();
    // mnucheckset ignores kinds outside 1 to 3, so all twelve market menus stay visible until a
    // stock menu is shown.
    mnucheckset(0);
    // The list state calls back into this form whenever the stock menu changes. The destructor
    // clears the callback so that it never reaches a destroyed form.
    app_.lists.stock_menu_changed = [this] { showstockmenu(); };
    if (app_.lists.stock_menu.grid.rows() > 0)
        showstockmenu();
}

mnu_Form::~mnu_Form() { app_.lists.stock_menu_changed = nullptr; }

void mnu_Form::attachinnerarea(QWidget* inner) { inner_ = inner; }

void mnu_Form::buildmenus()
{
    // Menu entries from the shared table come back here by control name and index. Only the three
    // names tested here do anything in this window.
    shell::buildmenubar(*menubar, kStockMenu, this, [this](const std::string& control, int index) {
        if (control == "meigara_mnuselect")
            meigara_mnuselect_Click(index);
        else if (control == "mnu_serial_select")
            lists::groupchoice(app_, lists::kGroupSerial);
        else if (control == "mnu_compare_select")
            lists::groupchoice(app_, lists::kGroupCompare);
    });
    meigara_mnu = menubar->findChild<QMenu*>("meigara_mnu");
    for (const shell::MenuEntry& e : kStockMenu)
        if (e.control == "meigara_mnuselect")
            meigara_mnuselect[e.index] = menubar->findChild<QAction*>(name("meigara_mnuselect", e.index));
    mnu_serial_select = menubar->findChild<QAction*>("mnu_serial_select");
    mnu_compare_select = menubar->findChild<QAction*>("mnu_compare_select");
    mnu_memory_select = menubar->findChild<QMenu*>(name("meigara_mnuselect", lists::kHistoryMenuIndex));
    // The history submenu is filled at build time and again each time it is about to open, so it
    // always shows the current history.
    connect(mnu_memory_select, &QMenu::aboutToShow, this, [this] {
        shell::fillmemorymenu(*mnu_memory_select, app_, [this](int index) { mnu_memory_select_Click(index); });
    });
    shell::fillmemorymenu(*mnu_memory_select, app_, [this](int index) { mnu_memory_select_Click(index); });

    for (int i = 0; i < 4; ++i) {
        const int m = kMarkets[i];
        QMenu* code = menubar->addMenu(QString::fromUtf8(kMarketCaptions[i][0]));
        code->setObjectName(name("meigaracode_select", m));
        meigaracode_select[m] = code;
        for (int k = 0; k <= 26; ++k) {
            // Letter items are numbered market × 100 + letter: market 9, letter C gives 902.
            const int index = m * 100 + k;
            QAction* a = code->addAction(lettercaption(k));
            a->setObjectName(name(("meigaramnu" + std::to_string(m)).c_str(), index));
            connect(a, &QAction::triggered, this, [this, index] { meigaramnu_Click(index); });
        }
    }
    for (int i = 0; i < 4; ++i) {
        const int m = kMarkets[i];
        QMenu* industry = menubar->addMenu(QString::fromUtf8(kMarketCaptions[i][1]));
        industry->setObjectName(name("gyousyu", m));
        gyousyu[m] = industry;
        for (std::size_t n = 0; n < store::kIndustries.size(); ++n) {
            // Industry items are numbered market × 1000 + industry code, which keeps them apart
            // from the letter numbers of the same market.
            const int index = m * 1000 + store::kIndustries[n].code;
            // The items' access keys run A, B, C … down the menu.
            QString caption = QString::fromUtf8(store::kIndustries[n].name) + QStringLiteral("(&")
                + QChar(static_cast<char16_t>(u'A' + n)) + QStringLiteral(")");
            QAction* a = industry->addAction(caption);
            a->setObjectName(name(("gyousyuselect" + std::to_string(m)).c_str(), index));
            connect(a, &QAction::triggered, this, [this, index] { gyousyuselect_Click(index); });
        }
    }
    for (int i = 0; i < 4; ++i) {
        const int m = kMarkets[i];
        QMenu* reading = menubar->addMenu(QString::fromUtf8(kMarketCaptions[i][2]));
        reading->setObjectName(name("syamei", m));
        syamei[m] = reading;
        for (int k = 0; k <= 26; ++k) {
            const int index = m * 100 + k;
            QAction* a = reading->addAction(lettercaption(k));
            a->setObjectName(name(("syameiyomi" + std::to_string(m)).c_str(), index));
            connect(a, &QAction::triggered, this, [this, index] { syameiyomi_Click(index); });
        }
    }
    meigara_mnuhelp = menubar->addMenu(QStringLiteral("ヘルプ(&H)"));
    meigara_mnuhelp->setObjectName("meigara_mnuhelp");
    QAction* help = meigara_mnuhelp->addAction(QStringLiteral("ヘルプ(&H)"));
    help->setObjectName("meigara_mnuhelp_select");
    connect(help, &QAction::triggered, this, [this] { meigara_mnuhelp_select_Click(); });
    // Items that have a key bound in the database get that key shown in their captions.
    shell::captionkeyeditems(*this, app_.db, shell::mainkeyeditems());
}

void mnu_Form::mnucheckset(int kind)
{
    // 1 shows the code menus, 2 the industry menus and 3 the name menus of all four markets, and
    // hides the other two groups.
    if (kind < 1 || kind > 3)
        return;
    for (int m : kMarkets) {
        meigaracode_select[m]->menuAction()->setVisible(kind == 1);
        gyousyu[m]->menuAction()->setVisible(kind == 2);
        syamei[m]->menuAction()->setVisible(kind == 3);
    }
}

void mnu_Form::Form_Activate()
{
    // Entering the list window hides the main window's panels 2 to 8; a search pick in
    // meigara_mnuselect_Click shows them again.
    if (auto* main = qobject_cast<MDIForm1*>(window()))
        for (int i = 2; i < 9; ++i)
            main->panel(i)->hide();
    Picture1->resize(0, 0);
    Picture1->setFocus();
}

void mnu_Form::Form_Resize() { mnugridlayout(); }

void mnu_Form::mnugridlayout()
{
    // Sizes are taken in twips from the attached MDI viewport when there is one, else from the
    // client area. The current code-column width and row height are passed so that the layout
    // function can report what needs changing.
    const QWidget* inner = inner_ ? inner_.data() : client_;
    const double inner_width = inner->width() * kTwipsPerPixel;
    const double inner_height = inner->height() * kTwipsPerPixel;
    const bool minimized = window()->isMinimized();
    MSFlexGrid1->setUpdatesEnabled(false);
    const lists::MenuColors colors = lists::menucolors(app_.settings);
    QPalette palette = client_->palette();
    palette.setColor(QPalette::Window, lists::screencolor(colors.base));
    palette.setColor(QPalette::WindowText, lists::screencolor(colors.text));
    client_->setPalette(palette);
    client_->setAutoFillBackground(true);
    lists::colourgrid(MSFlexGrid1, colors);

    QHeaderView* rows = MSFlexGrid1->verticalHeader();
    QHeaderView* columns = MSFlexGrid1->horizontalHeader();
    const double code_now = columns->count() > 0 ? MSFlexGrid1->columnWidth(0) * kTwipsPerPixel : 0;
    const double row_now = rows->defaultSectionSize() * kTwipsPerPixel;
    lists::MenuGridLayout l = lists::mnugridlayout(inner_width, inner_height, minimized, code_now, row_now);
    if (l.set_rows) {
        // Whole pixels rounded down, so that the header and 29 rows of stocks fit the grid's height.
        const int row = std::max(1, static_cast<int>(l.row_height / kTwipsPerPixel));
        rows->setDefaultSectionSize(row);
        columns->setFixedHeight(row);
        for (int r = 0; r < MSFlexGrid1->rowCount(); ++r)
            MSFlexGrid1->setRowHeight(r, row);
    }
    if (l.set_columns) {
        // Columns are added only when missing. The first six headers alternate between code and
        // name, and any further columns get blank headers.
        if (MSFlexGrid1->columnCount() < lists::kMenuColumns) {
            MSFlexGrid1->setColumnCount(lists::kMenuColumns);
            QStringList headers;
            for (int c = 0; c < lists::kMenuColumns; ++c)
                headers << (c >= 6 ? QString() : c % 2 == 0 ? QStringLiteral("ｺｰﾄﾞ") : QStringLiteral("銘　柄　名"));
            MSFlexGrid1->setHorizontalHeaderLabels(headers);
        }
        // Only the first six columns, three code-and-name pairs, are sized.
        for (int c = 0; c < 6; ++c)
            MSFlexGrid1->setColumnWidth(c, std::max(1, pixels(c % 2 == 0 ? l.code_width : l.name_width)));
    }
    if (l.font_size > 0) {
        // The header row takes the same font: a style sheet on the grid stops it from inheriting one.
        QFont font = MSFlexGrid1->font();
        font.setPointSize(l.font_size);
        MSFlexGrid1->setFont(font);
        columns->setFont(font);
    }
    MSFlexGrid1->setGeometry(0, 0, pixels(l.grid_width), pixels(l.grid_height));
    if (l.place_scroll)
        VScroll1->setGeometry(pixels(l.scroll_left), 0, pixels(l.scroll_width), pixels(l.scroll_height));
    MSFlexGrid1->setUpdatesEnabled(true);
}

void mnu_Form::showstockmenu()
{
    const lists::StockMenu& menu = app_.lists.stock_menu;
    setWindowTitle(QString::fromStdString(menu.caption));
    mnucheckset(menu.menu_kind);
    MSFlexGrid1->setUpdatesEnabled(false);
    lists::showgriddata(MSFlexGrid1, menu.grid);
    mnugridlayout();
    // Signals are blocked while the range and value are set, so the row scroll runs once,
    // explicitly, after the grid is filled and laid out. The value is clamped to 1..max, and max
    // is at least 1.
    VScroll1->blockSignals(true);
    VScroll1->setRange(1, std::max(1, menu.scroll_max));
    VScroll1->setValue(std::clamp(menu.scroll_value, 1, std::max(1, menu.scroll_max)));
    VScroll1->blockSignals(false);
    VScroll1_Change();
    MSFlexGrid1->setUpdatesEnabled(true);
}

void mnu_Form::VScroll1_Change()
{
    // Bar value v puts table row v − 1 at the top: value 30 shows row 29 first. Values outside the
    // table are ignored.
    const int top = VScroll1->value() - 1;
    if (top >= 0 && top < MSFlexGrid1->rowCount())
        MSFlexGrid1->verticalScrollBar()->setValue(top);
}

void mnu_Form::MSFlexGrid1_MouseDown(int button, int, int row, int col)
{
    if (button != 1)
        return;
    // The busy cursor covers the early returns below as well.
    lists::BusyCursor busy;
    if (row < 1 || row > MSFlexGrid1->rowCount() || col < 0 || col >= 6)
        return;
    // A press on a name column takes the code from the column to its left: column 3 reads column
    // 2.
    const int code_col = col % 2 == 0 ? col : col - 1;
    QTableWidgetItem* cell = MSFlexGrid1->item(row - 1, code_col);
    const std::string code = cell ? cell->text().toStdString() : std::string();
    if (code.empty())
        return;
    app_.chart_window.mark_date = 0;
    // If the chart doesn't open, the list window stays shown.
    if (!lists::openchart(app_, code))
        return;
    hidelistwindow();
}

void mnu_Form::meigara_mnuselect_Click(int index)
{
    lists::ListsState& state = app_.lists;
    // The list is built first for every index. For search and ranking, the chart is then opened
    // from the pick rather than from the built list.
    bool built = lists::fillstocklist(app_.db, app_.settings, state, index, true);
    std::string picked;
    switch (index) {
    case lists::kSearchIndex:
        picked = lists::pickmodal(app_.windows, "meigaraselect2_Form", state.search_result_code);
        break;
    case lists::kRankingIndex:
        picked = lists::pickmodal(app_.windows, "rankselect_Form", state.rank_code);
        break;
    case lists::kPersonalIndex:
        // With nothing to pick from, the list window only comes back to the front.
        if (lists::personalpick(app_).empty()) {
            bringlisttofront();
            return;
        }
        {
            // The window is frozen only while the personal pick is shown, and then the list window
            // is hidden.
            lists::FrozenWindow frozen(this);
            lists::showpersonalpick(app_);
        }
        hidelistwindow();
        return;
    default:
        break;
    }

    // Frozen from here to the end of the method.
    lists::FrozenWindow frozen(this);
    if (index == lists::kSearchIndex || index == lists::kRankingIndex) {
        if (picked.empty()) {
            bringlisttofront();
            return;
        }
        lists::BusyCursor busy;
        if (!lists::openchart(app_, picked))
            return;
        // Only a search pick shows the main panels again and hides the list; after a ranking pick
        // the list window stays.
        if (index == lists::kSearchIndex) {
            if (auto* main = qobject_cast<MDIForm1*>(window()))
                for (int i = 2; i < 9; ++i)
                    main->panel(i)->show();
            hidelistwindow();
        }
        return;
    }
    // The other indexes show the freshly built list and hide the chart window.
    if (built) {
        showlistwindow();
        lists::hidewindow(lists::registeredwindow(app_, "chart_Form", false));
    }
}

// The index is forwarded as built in buildmenus: market × 100 + letter.
void mnu_Form::meigaramnu_Click(int index) { lists::showcodemenu(app_.db, app_.settings, app_.lists, index); }

// Here the index is market × 1000 + industry code.
void mnu_Form::gyousyuselect_Click(int index) { lists::showgyousyumenu(app_.db, app_.settings, app_.lists, index); }

void mnu_Form::syameiyomi_Click(int index) { lists::showsyameimenu(app_.db, app_.settings, app_.lists, index); }

void mnu_Form::mnu_memory_select_Click(int index)
{
    // A history entry with no code does nothing. Unlike a row click, this leaves the list window
    // as it is and doesn't clear the mark date.
    const std::optional<std::string> code = config::memorycode(app_.menus.history, index);
    if (!code)
        return;
    lists::BusyCursor busy;
    lists::FrozenWindow frozen(this);
    lists::openchart(app_, *code);
}

void mnu_Form::meigara_mnuhelp_select_Click()
{
    const int kind = app_.lists.menu_list_kind;
    // The help file opens only for the code, industry and name lists; other list kinds ignore the
    // command.
    if (kind == lists::kCodeListIndex || kind == lists::kIndustryListIndex || kind == lists::kNameListIndex)
        platform::showhelp(app_.prompter, app_.shell.help_file);
}

void mnu_Form::Picture1_KeyDown(int& keycode, int& shift)
{
    // A key already cleared to 0 with no shift has been handled, so it isn't looked up again.
    if (keycode == 0 && shift == 0)
        return;
    mnukeysearch(keycode, shift);
}

void mnu_Form::mnukeysearch(int& keycode, int& shift)
{
    // The first entry bound to the key gives the command; Shift or Ctrl pressed alone, an empty table and an
    // unbound key give none.
    int k = keycode, s = shift;
    // The lookup gets copies, so only mnukeycommand clears the caller's key.
    const int command = config::keycommand(app_.db, k, s);
    mnukeycommand(keycode, shift, command);
}

void mnu_Form::mnukeycommand(int& keycode, int& shift, int command)
{
    // An unbound key is left untouched, so eventFilter lets it go on to default handling.
    if (command == 0)
        return;
    // A command may both pick a stock-menu item and match a group command below. Each group
    // command triggers its action, which reaches groupchoice through the buildmenus callback.
    if (const int item = config::stockmenuindex(command); item != 0)
        meigara_mnuselect_Click(item);
    switch (command) {
    case config::cmd_serialgroup:
        mnu_serial_select->trigger();
        break;
    case config::cmd_compgroup:
        mnu_compare_select->trigger();
        break;
    default:
        break;
    }
    // Any bound command consumes the key, even one that matched nothing above.
    keycode = 0;
    shift = 0;
}

void mnu_Form::showlistwindow()
{
    lists::showwindow(this);
    lists::bringtofront(this);
}

void mnu_Form::hidelistwindow() { lists::hidewindow(this); }

void mnu_Form::bringlisttofront() { lists::bringtofront(this); }

bool mnu_Form::event(QEvent* event)
{
    // Inside the main window the MDI area's sub-window activation runs Form_Activate; a widget there gets
    // WindowActivate only when the whole main window does.
    if (event->type() == QEvent::WindowActivate && isWindow())
        Form_Activate();
    return QWidget::event(event);
}

bool mnu_Form::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == client_ && event->type() == QEvent::Resize) {
        Form_Resize();
    } else if (watched == Picture1 && event->type() == QEvent::KeyPress) {
        platform::VirtualKey key = platform::virtualkey(*static_cast<QKeyEvent*>(event));
        Picture1_KeyDown(key.keycode, key.shift);
        // The key is consumed only when mnukeycommand has cleared it.
        if (key.keycode == 0 && key.shift == 0)
            return true;
    } else if (auto press = lists::gridpress(MSFlexGrid1, watched, event)) {
        MSFlexGrid1_MouseDown(press->button, 0, press->row, press->col);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void mnu_Form::closeEvent(QCloseEvent* event)
{
    // Closing goes through the same hide as leaving the window after a pick.
    hidelistwindow();
    event->accept();
}

namespace lists {

void registermnuform(App& app, platform::WindowRegistry& windows, QMdiArea* area)
{
    // The form is built when the registry first asks for it. The factory keeps a reference to app,
    // so app must outlive the registry. With an MDI area, the viewport becomes the inner area for
    // layout, and the grid is laid out once straight away.
    windows.add("mnu_Form", [&app, area]() -> QWidget* {
        auto* form = new mnu_Form(app);
        if (area) {
            form->attachinnerarea(area->viewport());
            platform::adddocument(area, form);
            form->mnugridlayout();
        }
        return form;
    });
}

} // namespace lists

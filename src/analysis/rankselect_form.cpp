// The ranking window: its controls, the choice of file, key, direction and market, the paged grid, the pick,
// the header tool-tips and the CSV button.
#include "analysis/rankselect_form.h"

#include <cmath>

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "analysis/ranking_csv.h"
#include "analysis/ranking_grid.h"
#include "app/app.h"
#include "lists/list_grid_form.h"
#include "platform/date.h"
#include "platform/prompter.h"
#include "platform/qt/form_widgets.h"
#include "platform/qt/help.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/virtual_keys.h"
#include "platform/qt/window_registry.h"
#include "store/rank_file.h"
#include "store/sorts.h"

using platform::indexedname;
using platform::makeradiobutton;
using platform::qtext;

namespace {

// This is the grid width that rankcolumnwidths divides among the columns; showselect converts each
// resulting width to pixels.
constexpr int kGridWidthTwips = 9852;
constexpr int kRowHeight = 22; // pixels
constexpr const char* kMarkets[4] = { "全市場", "ＮＹ市場", "ＮＡ市場", "他市場" };

// Refills a combo and keeps its chosen index if that index still exists among the new entries.
// Otherwise it leaves no choice (-1), which listschosen treats as not chosen.
void setentries(QComboBox* combo, const std::vector<std::string>& entries)
{
    const int selected = combo->currentIndex();
    combo->clear();
    for (const std::string& e : entries)
        combo->addItem(qtext(e));
    combo->setCurrentIndex(selected < combo->count() ? selected : -1);
}

} // namespace

// Every widget is created with the dialog as its parent, so Qt deletes them together with it.
// Form_Load runs last, once all widgets exist and are laid out.
rankselect_Form::rankselect_Form(App& app, QWidget* parent)
    : QDialog(parent)
    , Label2(new QLabel(QStringLiteral("ランキングファイル："), this))
    , rankfile_Combo(new QComboBox(this))
    , Label1(new QLabel(QStringLiteral("ランキング分析日："), this))
    , rankday_Label(new QLabel(this))
    , rankselect_Combo(new QComboBox(this))
    , showsijyou_Combo(new QComboBox(this))
    , ranksearch_Frame(new QGroupBox(QStringLiteral("並べ替えキー"), this))
    , Command1(new QPushButton(QStringLiteral("並べ替え"), this))
    , Command3(new QPushButton(QStringLiteral("ヘルプ"), this))
    , Command2(new QPushButton(QStringLiteral("終了"), this))
    , csv_command(new QPushButton(QStringLiteral("ＣＳＶ変換"), this))
    , MSFlexGrid1(new QTableWidget(this))
    , VScroll1(new QScrollBar(Qt::Vertical, this))
    , app_(app)
{
    setObjectName("rankselect_Form");
    setWindowTitle(QStringLiteral("ポルカナ（株価ランキング）"));
    Label2->setObjectName("Label2");
    rankfile_Combo->setObjectName("rankfile_Combo");
    Label1->setObjectName("Label1");
    rankday_Label->setObjectName("rankday_Label");
    const char* key_labels[2] = { "キー項目", "表示市場" };
    for (int i = 0; i < 2; ++i) {
        QLabel* label = new QLabel(QString::fromUtf8(key_labels[i]), this);
        label->setObjectName(QStringLiteral("rankkey_Labe_%1").arg(i));
        rankkey_Labe[static_cast<std::size_t>(i)] = label;
    }
    rankselect_Combo->setObjectName("rankselect_Combo");
    showsijyou_Combo->setObjectName("showsijyou_Combo");
    for (const char* market : kMarkets)
        showsijyou_Combo->addItem(QString::fromUtf8(market));
    ranksearch_Frame->setObjectName("ranksearch_Frame");
    auto* options = new QHBoxLayout(ranksearch_Frame);
    const char* option_captions[2] = { "昇順", "降順" };
    for (int i = 0; i < 2; ++i) {
        auto* b = makeradiobutton(ranksearch_Frame, indexedname("ranksearch_Option", i), option_captions[i]);
        options->addWidget(b);
        ranksearch_Option[static_cast<std::size_t>(i)] = b;
        // Option 0 is ascending and option 1 descending, the same numbers that rank_sort_array
        // stores.
        connect(b, &QRadioButton::clicked, this, [this, i] { ranksearch_Option_Click(i); });
    }
    Command1->setObjectName("Command1");
    Command2->setObjectName("Command2");
    Command3->setObjectName("Command3");
    csv_command->setObjectName("csv_command");
    // With auto-default off, pressing Enter in the dialog does not press whichever button has the
    // focus.
    for (QPushButton* b : { Command1, Command2, Command3, csv_command })
        b->setAutoDefault(false);
    // Qt emits activated only for the user's own choice, so the setCurrentIndex calls in Form_Load
    // and setentries do not run these handlers.
    connect(rankfile_Combo, &QComboBox::activated, this, [this](int entry) { rankfile_Combo_Click(entry); });
    connect(rankselect_Combo, &QComboBox::activated, this, [this](int entry) { rankselect_Combo_Click(entry); });
    connect(showsijyou_Combo, &QComboBox::activated, this, [this](int entry) { showsijyou_Combo_Click(entry); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(csv_command, &QPushButton::clicked, this, [this] { csv_command_Click(); });
    // The market export has no question of its own: it is the CSV button's second choice, on its menu.
    csv_menu = new QMenu(csv_command);
    csv_menu->setObjectName("csv_menu");
    kind_csv_action = csv_menu->addAction(QStringLiteral("銘柄種別を選んで出力（R＋日付_種別.csv）..."));
    kind_csv_action->setObjectName("kind_csv_action");
    market_csv_action = csv_menu->addAction(QStringLiteral("表示中の市場を出力（R・F・S・O＋日付.csv）"));
    market_csv_action->setObjectName("market_csv_action");
    csv_command->setToolTip(QStringLiteral("右クリックで表示中の市場のランキングを出力"));
    // A right-click opens the menu at the pointer, while a left click still goes straight to the
    // kind export.
    csv_command->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(csv_command, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& at) { csv_menu->popup(csv_command->mapToGlobal(at)); });
    // The menu's kind entry and a click on the button both ask for a kind through
    // csv_command_Click.
    connect(kind_csv_action, &QAction::triggered, this, [this] { csv_command_Click(); });
    connect(market_csv_action, &QAction::triggered, this, [this] { setrankselectcsvfile(); });

    MSFlexGrid1->setObjectName("MSFlexGrid1");
    lists::preparegrid(MSFlexGrid1);
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPointSize(9);
    MSFlexGrid1->setFont(font);
    // These filters on the cell viewport, the header viewport and the grid itself feed
    // eventFilter. It turns presses into MSFlexGrid1_MouseDown, and focus-out or leave events into
    // MSFlexGrid1_LostFocus.
    MSFlexGrid1->viewport()->installEventFilter(this);
    MSFlexGrid1->horizontalHeader()->viewport()->installEventFilter(this);
    MSFlexGrid1->installEventFilter(this);
    VScroll1->setObjectName("VScroll1");
    VScroll1->setSingleStep(1);
    VScroll1->setPageStep(analysis::kRankPageRows);
    // The range callback reads the database each time it is called, and the page callback redraws
    // starting from the position it is given.
    paged_ = std::make_unique<lists::PagedGrid>(
        VScroll1, [this] { return analysis::rankrange(app_.db); }, [this](int first) { showrankfile(first); });

    auto* choices = new QGridLayout;
    choices->addWidget(Label2, 0, 0);
    choices->addWidget(rankfile_Combo, 0, 1);
    choices->addWidget(Label1, 0, 2);
    choices->addWidget(rankday_Label, 0, 3);
    choices->addWidget(rankkey_Labe[0], 1, 0);
    choices->addWidget(rankselect_Combo, 1, 1);
    choices->addWidget(rankkey_Labe[1], 1, 2);
    choices->addWidget(showsijyou_Combo, 1, 3);
    choices->addWidget(ranksearch_Frame, 0, 4, 2, 1);
    choices->addWidget(Command1, 0, 5, 2, 1);
    auto* list = new QHBoxLayout;
    list->setSpacing(0);
    list->addWidget(MSFlexGrid1);
    list->addWidget(VScroll1);
    auto* commands = new QHBoxLayout;
    commands->addWidget(csv_command);
    commands->addStretch();
    commands->addWidget(Command3);
    commands->addWidget(Command2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addLayout(list);
    layout->addLayout(commands);

    Form_Load();
}

rankselect_Form::~rankselect_Form() = default;

void rankselect_Form::Form_Load()
{
    store::Database& db = app_.db;
    auto& ranking = app_.settings.stockranking;
    // A ranking is loaded only when none is in memory (stock count 0), so reopening the window
    // keeps whatever ranking app_.db already holds.
    if (db.rank_header.stock_count == 0)
        store::loadrankfile(
            db, app_.folders.Vemoinidir, "vemo.rnk", app_.prompter, ranking.rank_sort_key, ranking.rank_sort_array);
    // The grid's cells exist before the first sort fills them; showselect lays them out afterwards.
    grid_ = analysis::rankgrid(db.rank_header, lists::menucolors(app_.settings));
    lists::showgriddata(MSFlexGrid1, grid_);
    rankday_Label->setText(qtext(platform::formatdate(db.rank_header.date)));
    captionchange();
    setentries(rankfile_Combo, analysis::rankfilelist(db.date_count));
    // A saved index outside the refilled list becomes -1, meaning no choice.
    rankfile_Combo->setCurrentIndex(app_.shell.rank_file_no < rankfile_Combo->count() ? app_.shell.rank_file_no : -1);
    setentries(rankselect_Combo, analysis::rankkeylist(db.rank_header));
    rankselect_Combo->setCurrentIndex(ranking.rank_sort_key < rankselect_Combo->count() ? ranking.rank_sort_key : -1);
    showsijyou_Combo->setCurrentIndex(db.rank_market < showsijyou_Combo->count() ? db.rank_market : -1);
    // This call stores the market and sorts even when the index is -1, in which case the grid
    // shows nothing. The option click after it sorts again only if both lists hold a choice.
    showsijyou_Combo_Click(showsijyou_Combo->currentIndex());
    // Any non-zero stored direction selects descending, option 1.
    const int k = ranking.rank_sort_array == 0 ? 0 : 1;
    ranksearch_Option[static_cast<std::size_t>(k)]->setChecked(true);
    ranksearch_Option_Click(k);
    // showselect runs after the sorts: it rebuilds the grid, sizes it and returns to position 1.
    showselect();
}

bool rankselect_Form::listschosen() const
{
    // A key and a market must both be chosen before the click handlers store them and sort.
    return rankselect_Combo->currentIndex() >= 0 && showsijyou_Combo->currentIndex() >= 0;
}

int rankselect_Form::direction() const { return ranksearch_Option[0]->isChecked() ? 0 : 1; }

void rankselect_Form::showrankfile(int top)
{
    // Updates are held off while the ten data rows are rewritten, so the table repaints only once.
    // The header row is not touched.
    MSFlexGrid1->setUpdatesEnabled(false);
    // Items and colours are read from the settings on every redraw, so changed formulas take
    // effect on the next page shown.
    analysis::showrankfile(
        app_.db, analysis::rankitems(app_.settings.stockranking), lists::menucolors(app_.settings), top, grid_);
    lists::showgridrows(MSFlexGrid1, grid_, 1, analysis::kRankPageRows);
    MSFlexGrid1->setUpdatesEnabled(true);
}

void rankselect_Form::setrankcsvfile(int stockkind)
{
    // The button is disabled while exporting so that a second click cannot start another export.
    // Failures are reported inside the export, so its outcome is not used here.
    csv_command->setEnabled(false);
    analysis::setrankcsvfile(app_.db, analysis::rankitems(app_.settings.stockranking),
        app_.settings.stockranking.rankmaxcsvcount, app_.settings.bus.system_dir, stockkind, app_.prompter);
    csv_command->setEnabled(true);
}

void rankselect_Form::setrankselectcsvfile()
{
    csv_command->setEnabled(false);
    analysis::setrankselectcsvfile(
        app_.db, analysis::rankitems(app_.settings.stockranking), app_.settings.bus.system_dir, app_.prompter);
    csv_command->setEnabled(true);
}

void rankselect_Form::showselect()
{
    const lists::MenuColors colors = lists::menucolors(app_.settings);
    lists::colourgrid(MSFlexGrid1, colors);
    // The grid is rebuilt from the loaded header because another file may bring other item titles.
    grid_ = analysis::rankgrid(app_.db.rank_header, colors);
    lists::showgriddata(MSFlexGrid1, grid_);
    const std::vector<int> widths = analysis::rankcolumnwidths(kGridWidthTwips);
    int width = 0;
    for (int c = 0; c < analysis::kRankColumns; ++c) {
        // Each width in twips becomes whole pixels, and the grid's fixed width is the sum of these
        // plus the two frame edges.
        const int pixels
            = static_cast<int>(std::lround(widths[static_cast<std::size_t>(c)] / platform::kTwipsPerPixel));
        MSFlexGrid1->setColumnWidth(c, pixels);
        width += pixels;
    }
    MSFlexGrid1->horizontalHeader()->setFixedHeight(kRowHeight);
    for (int r = 0; r < MSFlexGrid1->rowCount(); ++r)
        MSFlexGrid1->setRowHeight(r, kRowHeight);
    // Eleven rows of 22 pixels (the header plus ten data rows) make 242, plus 5 and the frame. The
    // scroll bar takes the same height.
    const int height = (analysis::kRankPageRows + 1) * kRowHeight + 5 + 2 * MSFlexGrid1->frameWidth();
    MSFlexGrid1->setFixedSize(width + 2 * MSFlexGrid1->frameWidth(), height);
    VScroll1->setFixedHeight(height);
    paged_->setvalue(1);
    MSFlexGrid1->show();
    VScroll1->show();
}

void rankselect_Form::captionchange()
{
    const auto& ranking = app_.settings.stockranking;
    if (auto caption = analysis::rankcaption(app_.db.rank_header, ranking.rank_sort_key, ranking.rank_sort_array))
        setWindowTitle(qtext(*caption));
}

void rankselect_Form::commontail()
{
    const auto& ranking = app_.settings.stockranking;
    // Only keys 0 to 7 sort. A key of -1 from an empty key list skips the sort but still resets
    // the page and the caption.
    if (ranking.rank_sort_key >= 0 && ranking.rank_sort_key <= store::kRankItems)
        store::sortranktable(app_.db, ranking.rank_sort_key, ranking.rank_sort_array);
    // Returning to position 1 after the sort makes the first page show the new order.
    paged_->setvalue(1);
    captionchange();
}

void rankselect_Form::rankfile_Combo_Click(int entry)
{
    // Nothing happens until a key and a market are chosen, so choosing a file alone loads nothing.
    if (!listschosen() || entry < 0)
        return;
    store::Database& db = app_.db;
    auto& ranking = app_.settings.stockranking;
    // Entry indexes map to the copies and then vemo.rnk, in rankfilelist's order.
    store::loadrankfile(db, app_.folders.Vemoinidir, analysis::rankfileofentry(entry, db.date_count), app_.prompter,
        ranking.rank_sort_key, ranking.rank_sort_array);
    rankday_Label->setText(qtext(platform::formatdate(db.rank_header.date)));
    // The key list is refilled from the new file's titles, keeping the key index where it still
    // exists, before that index is stored.
    setentries(rankselect_Combo, analysis::rankkeylist(db.rank_header));
    ranking.rank_sort_key = rankselect_Combo->currentIndex();
    db.rank_market = showsijyou_Combo->currentIndex();
    app_.shell.rank_file_no = entry;
    ranking.rank_sort_array = direction();
    // showselect rebuilds the grid for the new titles before commontail sorts and redraws.
    showselect();
    commontail();
}

// The chosen entry is not used directly; the combos' current indexes are read instead, together
// with the direction.
void rankselect_Form::rankselect_Combo_Click(int)
{
    if (!listschosen())
        return;
    app_.settings.stockranking.rank_sort_key = rankselect_Combo->currentIndex();
    app_.db.rank_market = showsijyou_Combo->currentIndex();
    app_.settings.stockranking.rank_sort_array = direction();
    commontail();
}

// There is no listschosen check here: the market is stored as given, even -1 from Form_Load, which
// leaves the grid empty.
void rankselect_Form::showsijyou_Combo_Click(int entry)
{
    app_.db.rank_market = entry;
    commontail();
}

void rankselect_Form::ranksearch_Option_Click(int index)
{
    if (!listschosen())
        return;
    app_.settings.stockranking.rank_sort_key = rankselect_Combo->currentIndex();
    app_.db.rank_market = showsijyou_Combo->currentIndex();
    app_.settings.stockranking.rank_sort_array = index;
    commontail();
}

void rankselect_Form::Command1_Click()
{
    // A list without a choice keeps the stored value.
    if (rankselect_Combo->currentIndex() >= 0)
        app_.settings.stockranking.rank_sort_key = rankselect_Combo->currentIndex();
    if (showsijyou_Combo->currentIndex() >= 0)
        app_.db.rank_market = showsijyou_Combo->currentIndex();
    app_.settings.stockranking.rank_sort_array = direction();
    commontail();
}

// reject closes the dialog without a pick.
void rankselect_Form::Command2_Click() { reject(); }

void rankselect_Form::Command3_Click() { platform::showhelp(app_.prompter, app_.shell.help_file); }

void rankselect_Form::csv_command_Click()
{
    // Cancel gives no answer and so no export; any other answer becomes a kind from 0 to 5.
    std::optional<int> kind = analysis::rankcsvkind(
        app_.prompter.input(analysis::kRankCsvPrompt, platform::kProductTitle, analysis::kRankCsvDefault));
    if (kind)
        setrankcsvfile(*kind);
}

void rankselect_Form::MSFlexGrid1_MouseDown(int button, int, int row, int col)
{
    // Every press clears the header tool-tip first, so a tip stays shown only until the next
    // press.
    MSFlexGrid1->setToolTip(QString());
    // Only button number 1, as mousebuttonnumber reports it, picks a row or shows a tip.
    if (button != 1)
        return;
    if (row >= 1 && row <= analysis::kRankPageRows) {
        const std::string& code = grid_.at(row, analysis::kRankCodeColumn).text;
        // A blank row past the table's end has no code and is ignored.
        if (code.empty())
            return;
        // The picked code, already stripped of blanks by showrankfile, is left in
        // app_.lists.rank_code with the chart's mark date cleared before accept closes the dialog.
        app_.chart_window.mark_date = 0;
        app_.lists.rank_code = code;
        accept();
        return;
    }
    // A header click on item columns 3 to 9 shows the matching item's title from the settings:
    // column 3 is item 1.
    if (row == 0 && col >= analysis::kRankFirstItemColumn && col < analysis::kRankColumns) {
        const analysis::RankItems items = analysis::rankitems(app_.settings.stockranking);
        MSFlexGrid1->setToolTip(qtext(items.title[static_cast<std::size_t>(col - analysis::kRankFirstItemColumn + 1)]));
    }
}

void rankselect_Form::MSFlexGrid1_LostFocus() { MSFlexGrid1->setToolTip(QString()); }

bool rankselect_Form::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true consumes the press, so the table does not handle it itself; gridpress
    // supplies the button, row and column.
    if (auto press = lists::gridpress(MSFlexGrid1, watched, event)) {
        MSFlexGrid1_MouseDown(press->button, 0, press->row, press->col);
        return true;
    }
    QHeaderView* header = MSFlexGrid1->horizontalHeader();
    if (watched == header->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const int button = platform::mousebuttonnumber(mouse->button());
        // A header press becomes row 0, with the logical column under the pointer.
        MSFlexGrid1_MouseDown(button, 0, 0, header->logicalIndexAt(mouse->position().toPoint()));
        return true;
    }
    // The grid takes no focus; the pointer leaving it stands for its losing the focus.
    if (watched == MSFlexGrid1 && (event->type() == QEvent::FocusOut || event->type() == QEvent::Leave))
        MSFlexGrid1_LostFocus();
    // All other events go on to the default handling.
    return QDialog::eventFilter(watched, event);
}

namespace analysis {

void registerrankselectform(App& app, platform::WindowRegistry& windows)
{
    // Each request builds a new form, and WA_DeleteOnClose frees it when it closes. The lambda
    // holds app by reference, so app must outlive every form it makes.
    windows.add("rankselect_Form", [&app]() -> QWidget* {
        auto* form = new rankselect_Form(app);
        form->setAttribute(Qt::WA_DeleteOnClose);
        return form;
    });
}

} // namespace analysis

// The selected-stocks window: its controls and modes, the paged list, deleting, re-dating, sorting and the pick.
#include "lists/personal_form.h"

#include <algorithm>
#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/app.h"
#include "chart/chart_form.h"
#include "lists/chart_link_form.h"
#include "lists/list_grid_form.h"
#include "lists/picker.h"
#include "lists/serialmake_form.h"
#include "lists/stock_entry.h"
#include "lists/watch_list.h"
#include "platform/date.h"
#include "platform/mouse_buttons.h"
#include "platform/prompter.h"
#include "platform/qt/file_dialog.h"
#include "platform/qt/form_widgets.h"
#include "platform/qt/help.h"
#include "platform/qt/virtual_keys.h"
#include "platform/qt/window_registry.h"
#include "platform/shift_keys.h"
#include "store/lookups.h"
#include "store/text_helpers.h"

using platform::indexedname;
using platform::makelabel;

namespace {

// With kWidthParts and kColumnParts this fixes the column widths: 500 × 2/25 = 40, 500 × 5/25 =
// 100 and 500 × 9/25 = 180 for each of the last two, 500 pixels in all.
constexpr int kGridWidth = 500; // pixels
constexpr int kRowHeight = 22;
constexpr int kWidthParts = 25; // the columns take 2, 5, 9 and 9 of 25 parts of the grid's width
constexpr std::array<int, lists::kWatchColumns> kColumnParts { 2, 5, 9, 9 };

// One combo label for each entry of kSortChoices, in the same order, because the combo's item
// index is used directly as the index into kSortChoices.
const char* const kSortItems[] = { "銘柄ｺｰﾄﾞ（昇順）", "銘柄ｺｰﾄﾞ（降順）", "登録日（昇順）", "登録日（降順）" };
// A sort key and its direction, handed together to personalsort.
struct SortChoice {
    int key;
    int order;
};
constexpr SortChoice kSortChoices[] = {
    { lists::kSortByCode, lists::kAscending },
    { lists::kSortByCode, lists::kDescending },
    { lists::kSortByDate, lists::kAscending },
    { lists::kSortByDate, lists::kDescending },
};

// The window's task in its caption, by list kind and whether a list is being made.
std::string caption(int kind, int mode)
{
    // Any mode other than kEditMake gets the revising wording, and any kind other than the three
    // named, such as a pick, falls to the default caption.
    const bool make = mode == lists::kEditMake;
    switch (kind) {
    case lists::kWatchSerial:
        return make ? "連続ファイル銘柄の作成" : "連続ファイル銘柄の修正";
    case lists::kWatchCompare:
        return make ? "比較ファイル銘柄の作成" : "比較ファイル銘柄の修正";
    case lists::kWatchSelected:
        return make ? "選択銘柄の作成" : "選択銘柄の修正";
    default:
        return "選択銘柄の修正／検索";
    }
}

} // namespace

// Each control is parented to Frame1 or to the dialog, so Qt destroys them with the window; the
// bin icon is loaded once here and reused on every page.
personal_Form::personal_Form(App& app, QWidget* parent)
    : QDialog(parent)
    , Frame1(new QGroupBox(QStringLiteral("追加候補銘柄"), this))
    , Label1(new QLabel(QStringLiteral("銘柄コード："), Frame1))
    , Text1(new QLineEdit(Frame1))
    , Label2(new QLabel(QStringLiteral("銘柄名："), Frame1))
    , Command1(new QPushButton(QStringLiteral("追加"), Frame1))
    , analysis_Check(new QCheckBox(QStringLiteral("株価分析銘柄を登録"), Frame1))
    , analysis_Text(new QLineEdit(Frame1))
    , analysis_Cmd(new QPushButton(QStringLiteral("検索"), Frame1))
    , Command3(new QPushButton(this))
    , MSFlexGrid1(new QTableWidget(this))
    , VScroll1(new QScrollBar(Qt::Vertical, this))
    , Frame2(new QGroupBox(QStringLiteral("並べ替えキー"), this))
    , Label4(new QLabel(QStringLiteral("キー項目："), Frame2))
    , sortkeyselect_Combo(new QComboBox(Frame2))
    , Command2(new QPushButton(QStringLiteral("終了"), this))
    , Command4(new QPushButton(QStringLiteral("ヘルプ"), this))
    , app_(app)
    , wastebin_(lists::wastebinpicture())
{
    setObjectName("personal_Form");
    Frame1->setObjectName("Frame1");
    Text1->setObjectName("Text1");
    // The input method stays off in the code box, so keys reach it directly and are not held in a
    // composition.
    Text1->setAttribute(Qt::WA_InputMethodEnabled, false);
    // Focus-out and double-click on the code box reach Text1_LostFocus and Text1_DblClick through
    // eventFilter.
    Text1->installEventFilter(this);
    Label1->setObjectName("Label1");
    // Releases on this label reach Label1_MouseUp, the only way to show the hidden analysis
    // controls.
    Label1->installEventFilter(this);
    Label2->setObjectName("Label2");
    Command1->setObjectName("Command1");
    analysis_Check->setObjectName("analysis_Check");
    analysis_Text->setObjectName("analysis_Text");
    analysis_Cmd->setObjectName("analysis_Cmd");
    Command3->setObjectName("Command3");
    auto* names = new QVBoxLayout;
    for (std::size_t i = 0; i < Label3.size(); ++i) {
        Label3[i] = makelabel(Frame1, indexedname("Label3", i));
    }
    names->addWidget(Label3[1]); // the reading sits just above the name
    names->addWidget(Label3[0]);
    auto* entry = new QHBoxLayout;
    entry->addWidget(Label1);
    entry->addWidget(Text1);
    entry->addWidget(Label2);
    entry->addLayout(names);
    entry->addStretch();
    entry->addWidget(Command1);
    auto* analysis = new QHBoxLayout;
    analysis->addWidget(analysis_Check);
    analysis->addWidget(analysis_Text);
    analysis->addWidget(analysis_Cmd);
    auto* panel = new QVBoxLayout(Frame1);
    panel->addLayout(entry);
    panel->addLayout(analysis);
    // The analysis controls stay hidden until Label1_MouseUp sees a right click with Shift and
    // Ctrl held.
    for (QWidget* w : { static_cast<QWidget*>(analysis_Check), static_cast<QWidget*>(analysis_Text),
             static_cast<QWidget*>(analysis_Cmd) })
        w->hide();
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(analysis_Cmd, &QPushButton::clicked, this, [this] { analysis_Cmd_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });

    MSFlexGrid1->setObjectName("MSFlexGrid1");
    lists::preparegrid(MSFlexGrid1);
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPointSize(9);
    MSFlexGrid1->setFont(font);
    MSFlexGrid1->setIconSize(QSize(lists::kPictureSize, lists::kPictureSize));
    // A table delivers mouse events to its viewport, not to itself, so the press and release
    // handlers must watch the viewport.
    MSFlexGrid1->viewport()->installEventFilter(this);
    VScroll1->setObjectName("VScroll1");
    VScroll1->setSingleStep(1);
    // One page step moves by a whole page of rows.
    VScroll1->setPageStep(lists::kWatchPageRows);
    // PagedGrid gets the scroll bar, a function that reads the list's range afresh each time it is
    // called, and fill, which draws the page whose top row holds the given position.
    paged_ = std::make_unique<lists::PagedGrid>(
        VScroll1, [this] { return lists::watchrange(app_.db, app_.lists); }, [this](int first) { fill(first); });

    Frame2->setObjectName("Frame2");
    Label4->setObjectName("Label4");
    sortkeyselect_Combo->setObjectName("sortkeyselect_Combo");
    for (const char* item : kSortItems)
        sortkeyselect_Combo->addItem(QString::fromUtf8(item));
    // The combo starts with no key shown, so it does not claim an order the list may not have.
    sortkeyselect_Combo->setCurrentIndex(-1);
    // activated fires only on a user's choice, so setting the index in code does not sort.
    connect(sortkeyselect_Combo, &QComboBox::activated, this, [this](int item) { sortkeyselect_Combo_Click(item); });
    auto* sort = new QHBoxLayout(Frame2);
    sort->addWidget(Label4);
    sort->addWidget(sortkeyselect_Combo);
    Command2->setObjectName("Command2");
    Command4->setObjectName("Command4");
    // With autoDefault off, Enter in the code box does not press whichever button last had focus.
    for (QPushButton* b : { Command1, analysis_Cmd, Command3, Command2, Command4 })
        b->setAutoDefault(false);
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });

    auto* list = new QHBoxLayout;
    list->setSpacing(0);
    list->addWidget(MSFlexGrid1);
    list->addWidget(VScroll1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Frame2);
    bottom->addStretch();
    bottom->addWidget(Command3);
    bottom->addWidget(Command2);
    bottom->addWidget(Command4);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addLayout(list);
    layout->addLayout(bottom);

    // Loading.
    lists::WatchState& watch = app_.lists.watch;
    // Cleared on each opening; a sort of a pick or selected list sets it again.
    watch.personal_modified = false;
    setWindowTitle(
        QString::fromStdString("ポルカナ（" + caption(watch.personal_list_kind, watch.personal_edit_mode) + "）"));
    // A comparison list keeps its pairs: it is not reordered.
    const bool sortable = watch.personal_list_kind != lists::kWatchCompare;
    for (QWidget* w :
        { static_cast<QWidget*>(Frame2), static_cast<QWidget*>(Label4), static_cast<QWidget*>(sortkeyselect_Combo) })
        w->setEnabled(sortable);
    // Cleared so that the value read after the window closes is set only by a click on a row of a
    // pick list.
    watch.personal_selected_code.clear();
    // A code already chosen before opening is shown in the entry panel, with its name and reading.
    if (!watch.personal_code.empty()) {
        const lists::CodeEntry e = lists::codenames(app_.db, watch.personal_code);
        showentry(e.code, e.name, e.reading);
    }
    // Adding changes the lists, so only the copy that owns the data folder may add.
    Command1->setEnabled(app_.shell.useractfile_owner);
    const bool file_list
        = watch.personal_list_kind == lists::kWatchSerial || watch.personal_list_kind == lists::kWatchCompare;
    Command3->setText(
        watch.personal_edit_mode == lists::kEditRevise ? QStringLiteral("修正...") : QStringLiteral("登録..."));
    // The register/revise button appears only for serial and comparison lists, which are written
    // to a list file.
    Command3->setVisible(file_list);
    // It writes the list file, which only the copy that owns the data folder may do.
    Command3->setEnabled(app_.shell.useractfile_owner);
    // grid_ is the model of cell texts and colours; the table is rebuilt from it whenever a page
    // is shown.
    grid_ = lists::watchgrid(lists::menucolors(app_.settings));
    lists::showgriddata(MSFlexGrid1, grid_);
}

personal_Form::~personal_Form() = default;

// Gathers the inputs the list operations share; today's date is read from the clock afresh at each
// call.
lists::WatchContext personal_Form::context()
{
    return { app_.db, app_.lists, app_.folders.Vemoinidir, app_.prompter, platform::dateonly(app_.clock.now_local()),
        app_.chart_window.list.personal_position };
}

void personal_Form::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show lays out and fills the grid; later shows, such as after a child dialog,
    // leave the page as it is.
    if (activated_)
        return;
    activated_ = true;
    // The grid is hidden while it is resized and filled, so a half-built page is never drawn.
    MSFlexGrid1->hide();
    showselect();
    MSFlexGrid1->show();
}

void personal_Form::showselect()
{
    // Focus can be given only to a visible window; showselect also runs again after sorts and
    // deletes.
    if (isVisible())
        Text1->setFocus();
    lists::colourgrid(MSFlexGrid1, lists::menucolors(app_.settings));
    for (int c = 0; c < lists::kWatchColumns; ++c)
        MSFlexGrid1->setColumnWidth(c,
            static_cast<int>(
                std::lround(kGridWidth * kColumnParts[static_cast<std::size_t>(c)] / double(kWidthParts))));
    MSFlexGrid1->verticalHeader()->setDefaultSectionSize(kRowHeight);
    MSFlexGrid1->horizontalHeader()->setFixedHeight(kRowHeight);
    // The page's rows plus the header row, each kRowHeight tall, plus 5 pixels and the frame on
    // both sides.
    const int height = (lists::kWatchPageRows + 1) * kRowHeight + 5 + 2 * MSFlexGrid1->frameWidth();
    MSFlexGrid1->setFixedSize(kGridWidth + 2 * MSFlexGrid1->frameWidth(), height);
    VScroll1->setFixedHeight(height);
    // Returns to the list's first position, which refills the page through paged_.
    setscrollvalue(1);
    MSFlexGrid1->show();
    VScroll1->show();
}

void personal_Form::fill(int first)
{
    // Painting waits until the texts, colours and icons of the whole page are in place.
    MSFlexGrid1->setUpdatesEnabled(false);
    lists::fillwatchpage(app_.db, lists::menucolors(app_.settings), app_.lists, first, grid_);
    lists::showgridrows(MSFlexGrid1, grid_, 1, lists::kWatchPageRows);
    // The rows now hold other stocks, so the old highlight no longer applies.
    highlight_ = { 0, 0 };
    // Only rows with a code get the bin icon; haspicture treats that icon as the sign that a row
    // can be deleted.
    for (int r = 1; r <= lists::kWatchPageRows; ++r)
        if (QTableWidgetItem* cell = MSFlexGrid1->item(r - 1, lists::kDeleteColumn))
            cell->setIcon(grid_.at(r, lists::kCodeColumn).text.empty() ? QIcon() : wastebin_);
    MSFlexGrid1->setUpdatesEnabled(true);
}

bool personal_Form::haspicture(int row) const
{
    // row is in the grid's numbering, so the table row is one less; a missing cell counts as no
    // icon.
    const QTableWidgetItem* cell = MSFlexGrid1->item(row - 1, lists::kDeleteColumn);
    return cell && !cell->icon().isNull();
}

void personal_Form::setscrollvalue(int value) { paged_->setvalue(value); }

void personal_Form::sortkeyselect_Combo_Click(int item)
{
    // Values outside the four choices, such as -1, are ignored.
    if (item < 0 || item >= static_cast<int>(std::size(kSortChoices)))
        return;
    lists::WatchState& watch = app_.lists.watch;
    const SortChoice choice = kSortChoices[item];
    lists::personalsort(app_.db, app_.lists, choice.key, choice.order);
    showselect();
    // Only pick and selected lists reset the chart's stepping position and are marked as changed.
    if (watch.personal_list_kind == lists::kWatchPick || watch.personal_list_kind == lists::kWatchSelected) {
        app_.chart_window.list.personal_position = 0;
        watch.personal_modified = true;
    }
}

void personal_Form::MSFlexGrid1_MouseDown(int button, int, int row, int col)
{
    // Only a left press on a data row within the page and the four columns counts.
    if (button != 1 || row < 1 || row > lists::kWatchPageRows || col < 0 || col >= lists::kWatchColumns)
        return;
    highlight(0, 0);
    // Another running copy owns the data folder: it may look and pick, but not change the lists.
    const bool owner = app_.shell.useractfile_owner;
    // Only the first word of the code cell's text is used for the prompt.
    const std::string code = store::firstword(grid_.at(row, lists::kCodeColumn).text);
    switch (col) {
    case lists::kDeleteColumn: {
        // A row without the bin icon is empty, and only the owner of the data folder may delete.
        if (!haspicture(row) || !owner)
            return;
        const std::string name = store::firstword(grid_.at(row, lists::kNameColumn).text);
        const platform::Answer answer = app_.prompter.message("銘柄名：" + name + "（" + code + "）を削除しますか？",
            platform::kProductTitle, { platform::Buttons::YesNo, platform::Icon::Exclamation });
        if (answer != platform::Answer::Yes)
            return;
        lists::WatchContext c = context();
        lists::personaldelete(c, grid_.at(row, lists::kCodeColumn).text);
        // The list is redrawn from its first position, and the chart's stepping position is reset
        // to match.
        showselect();
        app_.chart_window.list.personal_position = 0;
        return;
    }
    case lists::kDateColumn: {
        if (grid_.at(row, lists::kDateColumn).text.empty() || !owner)
            return;
        // While the calendar is open, MsFlexGrid1_MouseUp ignores releases, so the release of this
        // same click does not set a highlight.
        calendar_open_ = true;
        const std::string date = lists::pickmodal(app_.windows, "calendar_Form", app_.lists.calendar_date);
        calendar_open_ = false;
        const std::optional<double> picked = platform::parsedate(date);
        // An empty or unreadable answer, as when the calendar is cancelled, leaves the date
        // unchanged.
        if (!picked)
            return;
        lists::WatchContext c = context();
        lists::personalsave(c, grid_.at(row, lists::kCodeColumn).text, *picked);
        showselect();
        return;
    }
    default: {
        lists::WatchState& watch = app_.lists.watch;
        // Only a pick list returns a stock, and only from a non-empty cell.
        if (watch.personal_list_kind != lists::kWatchPick || grid_.at(row, col).text.empty())
            return;
        watch.personal_selected_code = grid_.at(row, lists::kCodeColumn).text;
        // A date that cannot be parsed becomes 0.
        app_.chart_window.mark_date = platform::parsedate(grid_.at(row, lists::kDateColumn).text).value_or(0);
        // Grid row r shows position value + r − 1; one less gives a zero-based position. With
        // value 5 and row 3: 3 + 5 − 2 = 6, the seventh stock.
        watch.personal_last_position = row + VScroll1->value() - 2;
        accept();
        return;
    }
    }
}

void personal_Form::MSFlexGrid1_MouseUp(int, int, int row, int)
{
    // Releases outside the data rows, or during the calendar, draw nothing.
    if (calendar_open_ || row < 1 || row > lists::kWatchPageRows)
        return;
    const int kind = app_.lists.watch.personal_list_kind;
    lists::RowHighlight h;
    // Serial and selected lists highlight the row's own span; a comparison list uses the list's
    // last position and the page's top to find the clicked stock's partner.
    if (kind == lists::kWatchSerial || kind == lists::kWatchSelected)
        h = lists::rowhighlight(grid_, row);
    else if (kind == lists::kWatchCompare)
        h = lists::pairhighlight(grid_, lists::watchrange(app_.db, app_.lists).last, VScroll1->value(), row);
    // When the partner cannot be found, the user is told and no highlight is drawn.
    if (h.partner_missing) {
        app_.prompter.message("比較する銘柄が見つかりません。", platform::kProductTitle,
            { platform::Buttons::Ok, platform::Icon::Exclamation });
        return;
    }
    if (h.first > 0)
        highlight(h.first, h.last);
}

// The grid's cells are not selectable (a click must not select them), so a highlight is drawn in the cells'
// background: the palette's highlight colours over rows first to last, the page's own colours elsewhere.
void personal_Form::highlight(int first, int last)
{
    // Any first below 1 clears the highlight; the pair is kept so a redraw knows which rows are
    // lit.
    highlight_ = first < 1 ? std::make_pair(0, 0) : std::make_pair(first, last);
    const QPalette palette = MSFlexGrid1->palette();
    // The table may hold fewer rows than a page, and item() would return null beyond them.
    for (int r = 1; r <= lists::kWatchPageRows && r - 1 < MSFlexGrid1->rowCount(); ++r) {
        const bool on = r >= highlight_.first && r <= highlight_.second;
        for (int c = 0; c < lists::kWatchColumns; ++c) {
            QTableWidgetItem* cell = MSFlexGrid1->item(r - 1, c);
            if (!cell)
                continue;
            const platform::GridCell& shown = grid_.at(r, c);
            // Rows that are not lit get back the colours of the page model, not the palette's
            // defaults.
            cell->setBackground(on ? palette.color(QPalette::Highlight) : lists::screencolor(shown.back_color));
            cell->setForeground(on ? palette.color(QPalette::HighlightedText) : lists::screencolor(shown.fore_color));
        }
    }
}

void personal_Form::showentry(const std::string& code, const std::string& name, const std::string& reading)
{
    Text1->setText(QString::fromStdString(code));
    // Label3[0] holds the name and Label3[1] the reading, which the layout places above it.
    Label3[0]->setText(QString::fromStdString(name));
    Label3[1]->setText(QString::fromStdString(reading));
}

void personal_Form::Text1_LostFocus()
{
    // The typed text is looked up, and the box is rewritten with the code that codeentry returns,
    // together with its name and reading.
    const lists::CodeEntry e = lists::codeentry(app_.db, Text1->text().toStdString());
    showentry(e.code, e.name, e.reading);
}

void personal_Form::Text1_DblClick()
{
    const std::string code = lists::pickmodal(app_.windows, "meigaraselect2_Form", app_.lists.search_result_code);
    // An empty answer from the picker leaves the entry panel as it was.
    if (code.empty())
        return;
    const lists::CodeEntry e = lists::codenames(app_.db, code);
    showentry(e.code, e.name, e.reading);
}

void personal_Form::Command1_Click()
{
    highlight(0, 0);
    lists::WatchContext c = context();
    if (analysis_Check->isChecked()) {
        // When the analysis box is checked, its file is read instead of adding the single code in
        // the entry panel.
        lists::personalfileread(c, analysis_Text->text().toStdString());
    } else {
        // The box is checked again: a code typed without leaving the box has not been named yet.
        const lists::CodeEntry e = lists::codeentry(app_.db, Text1->text().toStdString());
        if (e.addable())
            lists::personaladd(c, e.code, e.name);
    }
    // The entry panel is cleared and focused for the next code, and the current page is redrawn
    // from the changed list.
    showentry("", "", "");
    Text1->setFocus();
    paged_->refresh();
}

void personal_Form::Label1_MouseUp(int button, int shift)
{
    // Only a right click with exactly Shift and Ctrl held counts; any other combination does
    // nothing.
    if (button != platform::kRightButton || shift != platform::kShiftCtrl)
        return;
    app_.prompter.message("株価分析結果のファイルを指定して下さい。", platform::kProductTitle,
        { platform::Buttons::Ok, platform::Icon::Information });
    for (QWidget* w : { static_cast<QWidget*>(analysis_Check), static_cast<QWidget*>(analysis_Text),
             static_cast<QWidget*>(analysis_Cmd) })
        w->show();
}

void personal_Form::analysis_Cmd_Click()
{
    platform::FileDialogSetup setup;
    setup.filter_name = "株価分析結果ファイル";
    // The file dialog starts in the program folder when no path has been typed, and otherwise at
    // the typed path.
    setup.start
        = analysis_Text->text().isEmpty() ? app_.folders.program_dir.string() : analysis_Text->text().toStdString();
    const std::string chosen = platform::runfiledialog(platform::makefiledialog(this, setup));
    if (!chosen.empty())
        analysis_Text->setText(QString::fromStdString(chosen));
    // Brought forward again, since the file dialog can leave it behind other windows.
    lists::bringtofront(this);
}

void personal_Form::Command3_Click()
{
    lists::WatchState& watch = app_.lists.watch;
    const std::optional<lists::WatchList> list = lists::currentwatch(app_.db, app_.lists);
    // A missing list counts as zero entries, which listfilestep uses to decide between refusing,
    // offering to delete the file, and asking for a title.
    const int count = list ? lists::watchcount(list->header, list->entries) : 0;
    switch (lists::listfilestep(app_.prompter, watch.personal_list_kind, watch.personal_edit_mode, count)) {
    case lists::ListFileStep::Refused:
        return;
    case lists::ListFileStep::OfferDelete: {
        // The file setting is chosen by kind; it is passed by reference so offerlistfiledelete can
        // change it.
        std::string& file = watch.personal_list_kind == lists::kWatchCompare ? app_.settings.bus.comp_file
                                                                             : app_.settings.bus.serial_file;
        const lists::ListFileDelete outcome = lists::offerlistfiledelete(app_.prompter, file);
        // The window closes once the file is gone, whether deleted now or already absent.
        if (outcome == lists::ListFileDelete::Deleted || outcome == lists::ListFileDelete::AlreadyGone)
            accept();
        return;
    }
    case lists::ListFileStep::AskTitle:
        break;
    }
    if (!lists::asklistfiletitle(app_))
        return;
    const lists::ListFileTitle& t = app_.lists.list_file_title;
    if (!lists::confirmlistfile(
            app_.prompter, watch.personal_edit_mode, t.display_title_line, t.display_date_line, t.display_file_path))
        return;
    lists::WatchContext c = context();
    // Drops each line's first two characters; min keeps substr in range, so "Txyz" gives "xyz" and
    // a one-character line gives "".
    const auto after = [](const std::string& line) { return line.substr(std::min<std::size_t>(2, line.size())); };
    // The window closes only when the file is written, and stays open on any other outcome.
    if (lists::serialfileput(c, after(t.display_title_line), after(t.display_date_line), t.display_file_path)
        == lists::SerialPut::Written)
        accept();
}

// Closing without a pick leaves personal_selected_code empty.
void personal_Form::Command2_Click() { reject(); }

void personal_Form::Command4_Click() { platform::showhelp(app_.prompter, app_.shell.help_file); }

bool personal_Form::eventFilter(QObject* watched, QEvent* event)
{
    // Focus-out is not consumed, so the line edit still handles its own focus change.
    if (watched == Text1 && event->type() == QEvent::FocusOut)
        Text1_LostFocus();
    if (watched == Text1 && event->type() == QEvent::MouseButtonDblClick) {
        Text1_DblClick();
        return true;
    }
    if (watched == Label1 && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const Qt::KeyboardModifiers m = mouse->modifiers();
        // The modifiers become the shift code: Shift 1, Ctrl 2, Alt 4, so Shift with Ctrl gives 3.
        const int shift
            = (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
        const int button = platform::mousebuttoncode(mouse->button());
        Label1_MouseUp(button, shift);
        return true;
    }
    if (auto press = lists::gridpress(MSFlexGrid1, watched, event)) {
        MSFlexGrid1_MouseDown(press->button, 0, press->row, press->col);
        return true;
    }
    if (watched == MSFlexGrid1->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex index = MSFlexGrid1->indexAt(mouse->position().toPoint());
        // The table's zero-based row becomes the grid's numbering by adding 1; a release outside
        // any cell is still consumed.
        if (index.isValid())
            MSFlexGrid1_MouseUp(0, 0, index.row() + 1, index.column());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

namespace lists {

void registerpersonalform(App& app, platform::WindowRegistry& windows)
{
    windows.add("personal_Form", [&app]() -> QWidget* {
        auto* form = new personal_Form(app);
        // Deleted on close, so each opening builds a new window whose constructor reads the
        // current list state.
        form->setAttribute(Qt::WA_DeleteOnClose);
        return form;
    });
}

std::string personalpick(App& app)
{
    WatchState& watch = app.lists.watch;
    // A pick is set up before the window is built, because the constructor reads the kind, mode
    // and code.
    app.lists.stocklist_kind = 0;
    watch.personal_list_kind = kWatchPick;
    watch.personal_edit_mode = kEditPick;
    watch.personal_code.clear();
    // The result is whatever the row click stored, and stays empty when the window is closed
    // without a pick.
    return pickmodal(app.windows, "personal_Form", watch.personal_selected_code);
}

void showpersonalpick(App& app)
{
    // With no stock picked, the chart is left alone.
    if (app.lists.watch.personal_selected_code.empty())
        return;
    BusyCursor busy;
    QWidget* window = registeredwindow(app, "chart_Form", true);
    auto* chart = qobject_cast<chart_Form*>(window);
    if (!chart)
        return;
    {
        // The chart is frozen while it is laid out and stepped to the picked position, so it is
        // drawn once at the end.
        FrozenWindow frozen(window);
        app.chart_window.move_base = 1;
        chart->chartlayout();
        chart->steppersonalchosen(app.lists.watch.personal_last_position);
    }
    showwindow(window);
    bringtofront(window);
}

} // namespace lists

// The system-file viewer, the fields and the file choosers on the controls of either maintenance window.
#include "maintenance/maintenance_shared_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/app.h"
#include "company/profiles.h"
#include "config/settings.h"
#include "lists/list_grid_form.h"
#include "lists/picker.h"
#include "maintenance/maintenance2_form.h"
#include "maintenance/maintenance_form.h"
#include "maintenance/web_fetch.h"
#include "platform/canvas.h"
#include "platform/date.h"
#include "platform/prompter.h"
#include "platform/qt/file_dialog.h"
#include "platform/qt/form_widgets.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/termination_signals.h"
#include "platform/qt/virtual_keys.h"
#include "shell/busy_runs.h"
#include "store/text_helpers.h"

using namespace platform::form_widgets;
using platform::qtext;

namespace maintenance {

namespace {

std::string utf8(const QString& text) { return text.toStdString(); }

// The grid's height beyond its ten rows, in pixels.
constexpr int kGridSlack = 5;

} // namespace

// Each name is looked up by object name among all the form's descendants, so it must match the
// name a builder gave the control; a name with no matching control is skipped without a message.
void disablecontrols(QWidget* form, std::span<const std::string_view> names)
{
    for (std::string_view name : names)
        if (auto* w = form->findChild<QWidget*>(qtext(name)))
            w->setEnabled(false);
}

// The stock code, stock name and result labels are made on the tab but not placed here; only
// Frame2's four caption-and-field rows go into the grid. The grid becomes Frame2's layout and is
// returned so the caller can add to it.
template <typename Form> QGridLayout* buildinformationframe(Form& f, QWidget* tab)
{
    f.Label8 = makelabel(tab, "Label8", "銘柄コード：");
    f.Text3 = makelineedit(tab, "Text3");
    f.Label10 = makelabel(tab, "Label10", "銘柄名：");
    f.Label11 = makelabel(tab, "Label11");
    f.Frame2 = makegroupbox(tab, "Frame2", "銘柄情報");
    f.Label12 = makelabel(f.Frame2, "Label12", "社名（読み）：");
    f.Text4 = makelineedit(f.Frame2, "Text4");
    f.Label13 = makelabel(f.Frame2, "Label13", "登記社名：");
    f.Text5 = makelineedit(f.Frame2, "Text5");
    f.Label14 = makelabel(f.Frame2, "Label14", "業種コード：");
    f.gyousyucombo = makecombobox(f.Frame2, "gyousyucombo");
    f.Label15 = makelabel(f.Frame2, "Label15", "上場コード：");
    f.jyoujyoucombo = makecombobox(f.Frame2, "jyoujyoucombo");
    // The lists are filled before any handler is joined, and both start with no entry selected.
    fillinformationlists(f.gyousyucombo, f.jyoujyoucombo);
    auto* grid = new QGridLayout(f.Frame2);
    grid->addWidget(f.Label12, 0, 0);
    grid->addWidget(f.Text4, 0, 1);
    grid->addWidget(f.Label13, 1, 0);
    grid->addWidget(f.Text5, 1, 1);
    grid->addWidget(f.Label14, 2, 0);
    grid->addWidget(f.gyousyucombo, 2, 1);
    grid->addWidget(f.Label15, 3, 0);
    grid->addWidget(f.jyoujyoucombo, 3, 1);
    return grid;
}

// The bar starts with the single position 1 until a file is shown, and the choice list stays
// hidden until a press on a cell that has choices.
template <typename Form> void buildviewercontrols(Form& f, QWidget* tab)
{
    f.Label16 = makelabel(tab, "Label16", "表示ファイル：");
    f.showtext = makelineedit(tab, "showtext");
    f.Command11 = makebutton(tab, "Command11", "検索...");
    f.MSFlexGrid1 = new QTableWidget(tab);
    f.MSFlexGrid1->setObjectName("MSFlexGrid1");
    lists::preparegrid(f.MSFlexGrid1);
    f.VScroll1 = new QScrollBar(Qt::Vertical, tab);
    f.VScroll1->setObjectName("VScroll1");
    f.VScroll1->setRange(1, 1);
    f.deloptioncmb = makecombobox(tab, "deloptioncmb");
    f.deloptioncmb->setVisible(false);
}

// Row first_row holds the five captions, the next row the stored values as labels and the row
// after the editable values, with column 0 for the row captions. For example, first_row 2 puts 始値
// at row 2, column 1 and 出来高 at row 2, column 5, with 修正前 at row 3 and 修正後 at row 4 in column 0.
// The loop runs over kabukaLabel's size, so captions must hold at least as many entries.
template <typename Form> void buildpriceboxes(Form& f, QGridLayout* grid, int first_row)
{
    const std::array<std::string_view, kPriceBoxes> captions { "始値", "高値", "安値", "終値", "出来高" };
    f.Label5 = makelabel(f.Frame1, "Label5", "修正前");
    f.Label6 = makelabel(f.Frame1, "Label6", "修正後");
    grid->addWidget(f.Label5, first_row + 1, 0);
    grid->addWidget(f.Label6, first_row + 2, 0);
    for (std::size_t i = 0; i < f.kabukaLabel.size(); ++i) {
        const int col = static_cast<int>(i) + 1;
        f.kabukaLabel[i] = makelabel(f.Frame1, indexedname("kabukaLabel", static_cast<int>(i)), captions[i]);
        f.kabudata1[i] = makelabel(f.Frame1, indexedname("kabudata1", static_cast<int>(i)));
        f.kabudata2[i] = makelineedit(f.Frame1, indexedname("kabudata2", static_cast<int>(i)));
        grid->addWidget(f.kabukaLabel[i], first_row, col);
        grid->addWidget(f.kabudata1[i], first_row + 1, col);
        grid->addWidget(f.kabudata2[i], first_row + 2, col);
    }
}

// The templates are defined only in this file, so each window class that calls them needs its own
// instantiation here.
template QGridLayout* buildinformationframe(maintenance_Form& f, QWidget* tab);
template QGridLayout* buildinformationframe(maintenance2_Form& f, QWidget* tab);
template void buildviewercontrols(maintenance_Form& f, QWidget* tab);
template void buildviewercontrols(maintenance2_Form& f, QWidget* tab);
template void buildpriceboxes(maintenance_Form& f, QGridLayout* grid, int first_row);
template void buildpriceboxes(maintenance2_Form& f, QGridLayout* grid, int first_row);

// design_width_ is taken from the grid's minimum width when the view is made, so the grid's fixed
// width must already be set by then. The pager asks viewrange for its bounds and calls fillpage
// with the first row of each page it moves to.
SystemFileView::SystemFileView(App& app, std::string_view form, QWidget* owner, QLineEdit* showtext, QTableWidget* grid,
    QScrollBar* bar, QComboBox* deloptioncmb, EditWindow edits)
    : app_(app)
    , form_(form)
    , owner_(owner)
    , showtext_(showtext)
    , grid_view_(grid)
    , bar_(bar)
    , deloptioncmb_(deloptioncmb)
    , paged_(new lists::PagedGrid(
          bar, [this] { return viewrange(); }, [this](int first) { fillpage(first); }, owner))
    , edits_(edits)
    , design_width_(grid->minimumWidth())
{
    // Presses reach the table's viewport, not the table itself, so the filter is installed on
    // both: the viewport for the mouse and the table for its first show.
    grid_view_->viewport()->installEventFilter(this);
    grid_view_->installEventFilter(this);
    // Only the user's pick applies a choice: the list's selection made when it opens applies nothing.
    connect(deloptioncmb_, &QComboBox::activated, this, [this](int index) { deloptioncmb_Click(index); });
}

// The event is never consumed: the table still handles the press and the show after the viewer has
// acted on them.
bool SystemFileView::eventFilter(QObject* watched, QEvent* event)
{
    // The window's room is known once it shows.
    if (watched == grid_view_ && event->type() == QEvent::Show)
        placecolumns();
    // A press outside every cell reaches the handler as row -1 and column -1, and so still closes
    // any open choice list.
    if (watched == grid_view_->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex at = grid_view_->indexAt(mouse->position().toPoint());
        const int button = platform::mousebuttonnumber(mouse->button());
        // The table shows the grid from its second row: the first is the table's header.
        MSFlexGrid1_MouseDown(button, at.isValid() ? at.row() + 1 : -1, at.isValid() ? at.column() : -1);
    }
    return QObject::eventFilter(watched, event);
}

// Each press first closes the choice list and forgets its pending edit. gridpress then decides
// from the view kind, the cell and the button whether the cell offers choices. For a cell with
// none, the list stays closed.
void SystemFileView::MSFlexGrid1_MouseDown(int button, int row, int col)
{
    deloptioncmb_->setVisible(false);
    edit_ = {};
    edit_kind_ = ViewKind::None;
    if (row >= 1 && col >= 0)
        grid_view_->setCurrentCell(row - 1, col);
    const ViewKind kind = viewkind(utf8(showtext_->text()));
    EditList list = gridpress(edits_, kind, app_.db, grid_, row, col, button);
    if (list.cell == EditCell::None)
        return;
    {
        // The blocker keeps the list's change signals quiet while it is refilled and preset. A
        // choice applies only through activated, which the user's pick emits.
        const QSignalBlocker quiet(deloptioncmb_);
        deloptioncmb_->clear();
        for (const std::string& item : list.items)
            deloptioncmb_->addItem(qtext(item));
        deloptioncmb_->setCurrentIndex(list.selected);
    }
    // Over the cell where the grid shows it, whatever the widths its columns were given; the table shows the grid
    // from its second row.
    const QPoint cell(grid_view_->columnViewportPosition(list.column), grid_view_->rowViewportPosition(list.row - 1));
    // The cell's viewport position is mapped into the list's own parent, so the list lands on the
    // cell even when the two widgets have different parents.
    const QPoint at = grid_view_->viewport()->mapTo(deloptioncmb_->parentWidget(), cell);
    deloptioncmb_->setGeometry(
        at.x(), at.y(), grid_view_->columnWidth(list.column), deloptioncmb_->sizeHint().height());
    deloptioncmb_->setVisible(true);
    deloptioncmb_->raise();
    // The view kind is recorded with the edit so that deloptioncmb_Click can refuse a choice once
    // another file is named.
    edit_ = std::move(list);
    edit_kind_ = kind;
}

// The context is rebuilt from the current settings at each choice. A written header rebuilds the
// whole view through showselect, which also closes the list. A written flag refills the current
// page and leaves the list open for further choices. A closed list is hidden and forgotten before
// the page is refilled.
void SystemFileView::deloptioncmb_Click(int index)
{
    // A choice applies to the view the list was opened on; another name in showtext since then applies nothing.
    if (edit_.cell == EditCell::None || viewkind(utf8(showtext_->text())) != edit_kind_)
        return;
    EditContext context { app_.db, config::storeoptions(app_.settings, app_.folders), app_.prompter, app_.clock,
        app_.shell.last_data_date };
    switch (applychoice(context, edits_, edit_, index)) {
    case EditResult::Kept:
        break;
    case EditResult::HeaderWritten:
        showselect();
        break;
    case EditResult::FlagWritten:
        fillpage(paged_->value());
        break;
    case EditResult::ListClosed:
        deloptioncmb_->setVisible(false);
        edit_ = {};
        edit_kind_ = ViewKind::None;
        fillpage(paged_->value());
        break;
    }
}

// Shows the message that names the field's text and refuses it as a system file to view.
void SystemFileView::refuse(std::string_view showtext_value)
{
    app_.prompter.message(notsystemfiletext(showtext_value), platform::kProductTitle,
        { platform::Buttons::Ok, platform::Icon::Exclamation });
}

// The layout is asked for at the width the grid can show, in twips. For example, a viewport 500
// pixels wide with a minimum width of 600 asks at 600 × kTwipsPerPixel. A name with no layout
// brings the message and leaves the grid as it was.
void SystemFileView::showselect()
{
    const std::string path = utf8(showtext_->text());
    const ViewKind kind = viewkind(path);
    const int width = static_cast<int>(
        std::max(grid_view_->viewport()->width(), grid_view_->minimumWidth()) * platform::kTwipsPerPixel);
    std::optional<platform::GridData> layout = viewlayout(kind, width);
    if (!layout) {
        refuse(path);
        return;
    }
    // The choice list and its pending edit are dropped here, because the new layout may not have
    // the cell that the edit refers to.
    deloptioncmb_->setVisible(false);
    edit_ = {};
    edit_kind_ = ViewKind::None;
    grid_ = std::move(*layout);
    if (!grid_fitted_) {
        // The rows fitted once a load: each a tenth of the grid, the grid ten rows and a little.
        const int row = std::max(grid_view_->minimumHeight(), grid_view_->height()) / kViewRows;
        grid_view_->verticalHeader()->setDefaultSectionSize(row);
        grid_view_->horizontalHeader()->setFixedHeight(row);
        grid_view_->setFixedHeight(kViewRows * row + kGridSlack);
        bar_->setFixedHeight(kViewRows * row + kGridSlack);
        grid_fitted_ = true;
    }
    // The headers must hold the new layout before fitcolumns reads their size hints, and the
    // columns must be fitted before the pager returns to position 1.
    lists::showgriddata(grid_view_, grid_);
    fitcolumns(kind);
    paged_->setvalue(1);
    grid_view_->setVisible(true);
    bar_->setVisible(true);
}

// For a known view, the bar's page step is set to the page's row count, so a click in the bar's
// trough moves one page.
lists::PageRange SystemFileView::viewrange()
{
    const ViewKind kind = viewkind(utf8(showtext_->text()));
    if (kind == ViewKind::None) {
        // The bar stays as it is: the fill says why nothing is paged.
        const int rows = std::max(bar_->pageStep(), 1);
        // For example, a bar from 1 to 1 with page step 10 returns {1, 10, 10}, so the pager keeps
        // the bar's own bounds.
        return { bar_->minimum(), bar_->maximum() + rows - 1, rows };
    }
    const lists::PageRange range = pagerange(app_.db, kind);
    bar_->setPageStep(range.rows);
    return range;
}

// A page that the store cannot show brings the same refusal as an unknown name, and the grid is
// not redrawn.
void SystemFileView::fillpage(int first)
{
    const std::string path = utf8(showtext_->text());
    if (!showpage(app_.db, viewkind(path), grid_, first)) {
        refuse(path);
        return;
    }
    showgridcells();
}

// Each column's need starts at its header's size hint, so no column is narrower than its caption.
// Each body text then adds cell_margin; for example, a focus-frame margin of 2 gives 2 × (2 + 1) +
// 1 = 7 pixels.
void SystemFileView::fitcolumns(ViewKind kind)
{
    const int cols = grid_.cols();
    // A cell keeps a margin on either side of its text and gives its last pixel to the grid line.
    const int cell_margin
        = 2 * (grid_view_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid_view_) + 1) + 1;
    const QFontMetrics metrics(grid_view_->font());
    column_needs_.assign(static_cast<std::size_t>(cols), 0);
    for (int c = 0; c < cols; ++c)
        column_needs_[static_cast<std::size_t>(c)] = grid_view_->horizontalHeader()->sectionSizeHint(c);
    auto measure = [&](const platform::GridData& page) {
        // Row 0 is the header, which the size hints already measure.
        for (int r = 1; r < page.rows(); ++r)
            for (int c = 0; c < cols; ++c) {
                int& width = column_needs_[static_cast<std::size_t>(c)];
                width = std::max(width, metrics.horizontalAdvance(qtext(page.at(r, c).text)) + cell_margin);
            }
    };
    // Every page of the table, so that no page holds a text wider than its column and paging moves no column.
    platform::GridData page = grid_;
    const lists::PageRange range = pagerange(app_.db, kind);
    // The last start is clamped to the range's maximum. For example, first 1, ten rows and maximum
    // 25 read the pages at 1, 11, 21 and then 25, and the loop ends because 31 ≥ 25.
    for (int first = range.first;; first += range.rows) {
        showpage(app_.db, kind, page, std::min(first, range.maximum()));
        measure(page);
        if (first >= range.maximum())
            break;
    }
    placecolumns();
}

// Nothing is placed before fitcolumns has measured, or when the table's column count no longer
// matches the measures. The grid's show calls this again once the window's size is known.
void SystemFileView::placecolumns()
{
    const int cols = static_cast<int>(column_needs_.size());
    if (cols == 0 || cols != grid_view_->columnCount())
        return;
    int needed = 0;
    for (int width : column_needs_)
        needed += width;
    // A grid of fixed width (the system-maintenance window's) whose columns need more widens into the room that its
    // window leaves beside the scroll bar, once the window is laid out, and is never narrower than designed; a grid
    // that its layout sizes keeps the width it is given.
    const int frame = 2 * grid_view_->frameWidth();
    if (grid_view_->minimumWidth() == grid_view_->maximumWidth()) {
        int width = design_width_;
        const QWidget* room = grid_view_->parentWidget();
        if (room && room->isVisible()) {
            // For example, a room 800 pixels wide with the grid at x 10 and a bar 16 pixels wide
            // leaves 764. Columns needing 600 with a frame of 2 then make the grid 602 pixels
            // wide, or the designed width if that is larger.
            const int widest = room->width() - 2 * grid_view_->x() - bar_->width();
            width = std::max(design_width_, std::min(needed + frame, widest));
        }
        if (width > 0 && width != grid_view_->minimumWidth())
            grid_view_->setFixedWidth(width);
    }
    // The last column takes what room the others leave.
    const int inner
        = (grid_view_->isVisible() ? grid_view_->width() : std::max(grid_view_->width(), grid_view_->minimumWidth()))
        - frame;
    std::vector<int> widths = column_needs_;
    // For example, an inner width of 700 with needs totalling 600, of which the last column needs
    // 100, gives the other columns 500 and the last column max(100, 200) = 200.
    widths.back() = std::max(widths.back(), inner - (needed - column_needs_.back()));
    for (int c = 0; c < cols; ++c) {
        grid_view_->setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
        // The grid's column widths are kept in twips alongside the table's pixel widths.
        grid_.col_widths[static_cast<std::size_t>(c)]
            = static_cast<int>(widths[static_cast<std::size_t>(c)] * platform::kTwipsPerPixel);
    }
}

// Repainting is held off while every row is rewritten, so the table redraws once rather than once
// for each cell.
void SystemFileView::showgridcells()
{
    grid_view_->setUpdatesEnabled(false);
    // Grid row 0 is the table's header, so rows 1 to rows − 1 fill table rows 0 onward. This is
    // also why the fixed rows below are offset by one.
    lists::showgridrows(grid_view_, grid_, 1, grid_.rows() - 1);
    // The second fixed row is a table row here: its captions stay centred.
    for (int r = 1; r < grid_.fixed_rows; ++r)
        for (int c = 0; c < grid_view_->columnCount(); ++c)
            if (QTableWidgetItem* item = grid_view_->item(r - 1, c))
                item->setTextAlignment(Qt::AlignCenter);
    grid_view_->setUpdatesEnabled(true);
}

// A cancelled dialog leaves the field and the grid as they are, because choosepath calls the
// lambda only for a chosen path.
void SystemFileView::choosefile()
{
    choosepath(app_, form_, owner_, kViewerFilter, utf8(showtext_->text()), [this](const std::string& path) {
        showtext_->setText(qtext(path));
        showselect();
    });
}

// Takes a snapshot of every shared field as UTF-8 text, with the lists as their current indexes.
// Each handler below reads this snapshot, passes it to the field logic and writes the result back
// with writefields.
FieldTexts readfields(const FieldWidgets& c)
{
    FieldTexts f;
    f.Text1 = utf8(c.Text1->text());
    f.Label3_0 = utf8(c.Label3[0]->text());
    f.Label3_1 = utf8(c.Label3[1]->text());
    f.Text2 = utf8(c.Text2->text());
    for (std::size_t i = 0; i < c.kabudata1.size(); ++i) {
        f.kabudata1[i] = utf8(c.kabudata1[i]->text());
        f.kabudata2[i] = utf8(c.kabudata2[i]->text());
    }
    f.Text3 = utf8(c.Text3->text());
    f.Label11 = utf8(c.Label11->text());
    f.Text4 = utf8(c.Text4->text());
    f.Text5 = utf8(c.Text5->text());
    f.gyousyucombo = c.gyousyucombo->currentIndex();
    f.jyoujyoucombo = c.jyoujyoucombo->currentIndex();
    return f;
}

// The entries are taken by their index, so their order must match the codes that the index stands
// for.
void fillinformationlists(QComboBox* gyousyucombo, QComboBox* jyoujyoucombo)
{
    for (const char* item : { "原材料", "複合企業", "消費財", "金融", "ヘルスケア", "産業資材", "サービス",
             "テクノロジー", "公共", "指数", "未登録" })
        gyousyucombo->addItem(qtext(item));
    for (const char* item : { "ＮＹＳＥ銘柄", "ＮａｓｄａｑＮＭ銘柄", "ＮａｓｄａｑＳＣ銘柄", "他取引所銘柄" })
        jyoujyoucombo->addItem(qtext(item));
    gyousyucombo->setCurrentIndex(kNoSelection);
    jyoujyoucombo->setCurrentIndex(kNoSelection);
}

// Only the two lists' signals are blocked, so setting their indexes runs no change handler; the
// line edits still emit their text signals.
void writefields(const FieldWidgets& c, const FieldTexts& f)
{
    const QSignalBlocker blocks[] { QSignalBlocker(c.gyousyucombo), QSignalBlocker(c.jyoujyoucombo) };
    c.Text1->setText(qtext(f.Text1));
    c.Label3[0]->setText(qtext(f.Label3_0));
    c.Label3[1]->setText(qtext(f.Label3_1));
    c.Text2->setText(qtext(f.Text2));
    for (std::size_t i = 0; i < c.kabudata1.size(); ++i) {
        c.kabudata1[i]->setText(qtext(f.kabudata1[i]));
        c.kabudata2[i]->setText(qtext(f.kabudata2[i]));
    }
    c.Text3->setText(qtext(f.Text3));
    c.Label11->setText(qtext(f.Label11));
    c.Text4->setText(qtext(f.Text4));
    c.Text5->setText(qtext(f.Text5));
    c.gyousyucombo->setCurrentIndex(f.gyousyucombo);
    c.jyoujyoucombo->setCurrentIndex(f.jyoujyoucombo);
}

// Text1, Text2, Text3 and each box of kabudata2 are filtered, for leaving the field and for
// double-clicks. keywords_ is passed to the code look-up and to the correction.
FieldControls::FieldControls(App& app, QWidget* form, const FieldWidgets& widgets, bool keywords)
    : QObject(form)
    , app_(app)
    , widgets_(widgets)
    , keywords_(keywords)
{
    for (QWidget* w : std::initializer_list<QWidget*> { widgets_.Text1, widgets_.Text2, widgets_.Text3 })
        w->installEventFilter(this);
    for (QLineEdit* box : widgets_.kabudata2)
        box->installEventFilter(this);
}

// Built at each call, so the field logic sees the settings in force at that moment.
FieldContext FieldControls::context() const
{
    return { app_.db, config::storeoptions(app_.settings, app_.folders), app_.prompter, app_.clock };
}

// state_ keeps the code field's stock between calls, and the date and correction handlers read it.
void FieldControls::Text1_LostFocus()
{
    FieldTexts f = read();
    maintenance::Text1_LostFocus(context(), f, state_, keywords_);
    write(f);
}

// The picker leaves the chosen code in the shared search result. A pick that finds no stock leaves
// the focus where it was and does not run the look-up.
void FieldControls::Text1_DblClick()
{
    const std::string picked = lists::pickmodal(app_.windows, "meigaraselect2_Form", app_.lists.search_result_code);
    FieldTexts f = read();
    const bool found = Text1_Picked(context(), f, state_, picked);
    write(f);
    if (found) {
        QApplication::processEvents();
        // Leaving the field runs its look-up; the window may not be active again yet, so the look-up is called here
        // and the focus then moves on without running it twice.
        Text1_LostFocus();
        movefocus(widgets_.Text2);
    }
}

void FieldControls::Text2_LostFocus()
{
    FieldTexts f = read();
    maintenance::Text2_LostFocus(context(), f, state_);
    write(f);
}

// The date field is emptied and the shared calendar date cleared before the calendar opens. The
// fields are read again after it closes, so that what is written back is what the controls hold at
// that point.
void FieldControls::Text2_DblClick()
{
    FieldTexts f = read();
    Text2_Emptied(f, state_.lastentryrestored);
    write(f);
    app_.lists.calendar_date.clear();
    const std::string picked = lists::pickmodal(app_.windows, "calendar_Form", app_.lists.calendar_date);
    f = read();
    const bool taken = Text2_Picked(f, picked);
    write(f);
    if (taken) {
        Text2_LostFocus();
        movefocus(widgets_.kabudata2[0]);
    }
}

// index is the price box's position, 0 to 4, as the filter finds it.
void FieldControls::kabudata2_LostFocus(int index)
{
    FieldTexts f = read();
    maintenance::kabudata2_LostFocus(f, index);
    write(f);
}

void FieldControls::Text3_LostFocus()
{
    FieldTexts f = read();
    maintenance::Text3_LostFocus(context(), f);
    write(f);
}

// Same order as the date: the stock-information fields are emptied, the stock is picked and looked
// up, and then the focus moves on to the reading field.
void FieldControls::Text3_DblClick()
{
    FieldTexts f = read();
    Text3_Emptied(f);
    write(f);
    const std::string picked = lists::pickmodal(app_.windows, "meigaraselect2_Form", app_.lists.search_result_code);
    f = read();
    const bool found = Text3_Picked(context(), f, picked);
    write(f);
    if (found) {
        Text3_LostFocus();
        movefocus(widgets_.Text4);
    }
}

// Each step of the edit is written straight to Label11 as it happens. A finished edit empties the
// stock-information fields. A failed one gives Label11 back the text held in the snapshot. Any
// other result writes nothing back.
StockEditResult FieldControls::Command9_Click(BuildContext& build, const StockEditRules& rules)
{
    FieldTexts f = read();
    const StockEditContext c { build, app_.folders.program_dir, app_.prompter,
        platform::dateonly(app_.clock.now_local()),
        [this](std::string_view step) { widgets_.Label11->setText(qtext(step)); } };
    const StockEditResult result = stockinfoedit(c, f, rules);
    if (result == StockEditResult::Done) {
        Text3_Emptied(f);
        write(f);
    } else if (result == StockEditResult::Failed) {
        widgets_.Label11->setText(qtext(f.Label11));
    }
    return result;
}

// previous_ keeps the last correction, which Command31_Click can put back into the fields.
void FieldControls::Command1_Click()
{
    FieldTexts f = read();
    correctday(context(), f, state_, previous_, keywords_);
    write(f);
}

// Copies the stored values into the fields from the snapshot alone, without the store.
void FieldControls::Command36_Click()
{
    FieldTexts f = read();
    copystoredvalues(f);
    write(f);
}

void FieldControls::Command31_Click()
{
    FieldTexts f = read();
    restorepreviouscorrection(f, state_, previous_);
    write(f);
}

// Runs with the code field's stock from state_ and the date in the fields.
void FieldControls::Command5_Click()
{
    FieldTexts f = read();
    cleardaysupto(context(), f, state_);
    write(f);
}

// setFocus delivers the focus-out event before it returns, so the flag is still set when
// eventFilter sees that event.
void FieldControls::movefocus(QWidget* next)
{
    moving_focus_ = true;
    next->setFocus(Qt::OtherFocusReason);
    moving_focus_ = false;
}

// A double-click on Text1, Text2 or Text3 is consumed once its handler has run. The price boxes
// have no double-click handler.
bool FieldControls::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::FocusOut && !moving_focus_) {
        // Leaving for another window (a picker, a message box) is not leaving the field.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == widgets_.Text1)
                Text1_LostFocus();
            else if (watched == widgets_.Text2)
                Text2_LostFocus();
            else if (watched == widgets_.Text3)
                Text3_LostFocus();
            for (std::size_t i = 0; i < widgets_.kabudata2.size(); ++i)
                if (watched == widgets_.kabudata2[i])
                    kabudata2_LostFocus(static_cast<int>(i));
        }
    } else if (type == QEvent::MouseButtonDblClick) {
        const std::pair<QObject*, void (FieldControls::*)()> handlers[] {
            { widgets_.Text1, &FieldControls::Text1_DblClick },
            { widgets_.Text2, &FieldControls::Text2_DblClick },
            { widgets_.Text3, &FieldControls::Text3_DblClick },
        };
        for (const auto& [control, handler] : handlers)
            if (watched == control) {
                (this->*handler)();
                return true;
            }
    }
    return QObject::eventFilter(watched, event);
}

// The run holder comes from the shell's busy runs. The window is made modal and titled with its
// idle caption.
WindowRuns::WindowRuns(App& app, QDialog* form, std::string_view name, std::string_view idle_caption, OnClose on_close)
    : form_(form)
    , idle_caption_(idle_caption)
    , on_close_(on_close)
    , run_(app.shell.busy_runs.holder())
{
    form_->setObjectName(qtext(name));
    form_->setWindowTitle(qtext(idle_caption_));
    form_->setModal(true);
}

// Panels are numbered in the order they are added, and toolrun and setrunning index them with
// at(), which throws for a number that was never added. Each panel's 中止 asks the window's run to
// stop.
void WindowRuns::addpanel(Panel panel)
{
    QObject::connect(panel.stop, &QPushButton::clicked, form_, [this] { run_.stop(); });
    panels_.push_back(std::move(panel));
}

// Every run start resets the panel's bar to 0.
void WindowRuns::setrunning(std::size_t panel, bool on)
{
    const Panel& p = panels_.at(panel);
    p.bar->setValue(0);
    p.bar->setVisible(on);
    p.stop->setEnabled(on);
    for (QWidget* w : p.shown)
        w->setVisible(on);
    if (on) {
        // The start controls of every tab are off while a run works; the kept buttons and the 中止 stay.
        held_enabled_.clear();
        for (QPushButton* b : form_->findChildren<QPushButton*>()) {
            const auto is_stop = [b](const Panel& q) { return q.stop == b; };
            if (std::find(kept_.begin(), kept_.end(), b) != kept_.end()
                || std::find_if(panels_.begin(), panels_.end(), is_stop) != panels_.end())
                continue;
            // Each button's enabled state is kept, so ending the run restores the state it had,
            // including buttons that were already off.
            held_enabled_.emplace_back(b, b->isEnabled());
            b->setEnabled(false);
        }
        return;
    }
    for (auto& [w, enabled] : held_enabled_)
        w->setEnabled(enabled);
    held_enabled_.clear();
    // The run itself ends when its runner has gone; only then may an end of the program that waited for it go ahead.
    if (run_.closeasked())
        QTimer::singleShot(0, form_, &QWidget::close);
}

// The progress callback holds the panel's label and bar pointers themselves. yield lets the window
// handle its events, including a press on 中止, and reports whether a stop was asked.
ToolRunner WindowRuns::toolrun(std::size_t panel, std::string_view task)
{
    const Panel& p = panels_.at(panel);
    ToolDisplay display;
    display.caption = [this](std::string_view text) { form_->setWindowTitle(qtext(text)); };
    display.running = [this, panel](bool on) { setrunning(panel, on); };
    display.progress = [code = p.code, bar = p.bar](std::string_view text, int percent) {
        code->setText(qtext(text));
        bar->setValue(percent);
    };
    display.yield = [this] {
        QApplication::processEvents();
        return run_.stopasked();
    };
    // A signal waits for the event loop, which such a run turns only now and then: it is read as a stop here.
    display.stopasked = [this] { return run_.stopasked() || platform::TerminationSignals::pending(); };
    display.idle_caption = idle_caption_;
    return ToolRunner(run_, std::move(display), task);
}

// Records the active window the first time the form shows, unless that window is the form itself;
// closing hands the focus back to it.
void WindowRuns::shown()
{
    if (!opener_ && QApplication::activeWindow() != form_)
        opener_ = QApplication::activeWindow();
}

// Returns false when the close is put off, so callers skip their own close steps.
bool WindowRuns::closing(QCloseEvent* event)
{
    // A close during a tool's run stops the run first; the window closes when it has ended.
    if (run_.deferclose()) {
        event->ignore();
        return false;
    }
    // With no recorded opener, the focus goes back to the form's parent widget, if it has one.
    form_->hide();
    QWidget* main = opener_ ? opener_.data() : form_->parentWidget();
    if (main) {
        if (on_close_ == OnClose::RepaintAndRaise)
            main->update();
        main->raise();
        main->activateWindow();
    }
    return true;
}

// splitfilter gives the dialog's filter name and patterns. The named form is brought to the front
// whether or not a file was chosen.
void choosepath(App& app, std::string_view form, QWidget* parent, std::string_view filter, const std::string& start,
    const std::function<void(const std::string& path)>& take)
{
    const FileFilter parts = splitfilter(filter);
    platform::FileDialogSetup setup;
    setup.filter_name = parts.name;
    setup.pattern = parts.patterns;
    setup.start = start;
    const std::string chosen = platform::runfiledialog(platform::makefiledialog(parent, setup));
    if (!chosen.empty())
        take(chosen);
    store::bringtofront(app.windows, form);
}

namespace {

// A profile-page run of the maintenance windows on `run`: `make` gets the job with the site of the settings and
// the system folder, and gives the run's report; the task names the stop message and `list` the list written.
template <typename Make>
ToolMessage profiletoolrun(App& app, ToolRunner& run, std::string_view task, std::string_view list, Make make)
{
    company::ProfileJob job { app.http,
        config::downloadsite(config::inifilepath(app.folders), config::kCompanyProfileSiteKey) };
    // The share is cut to an int, so 42.7 shows as 42.
    job.progress = [&](std::string_view now, float share) { run.line(now, static_cast<int>(share)); };
    job.yield = [&] { run.again(); };
    const update::ProfileRunReport report = make(job, config::storeoptions(app.settings, app.folders).system_dir);
    // A stopped run reports only the stop, as information. Any other outcome shows the report text
    // for the list, with the exclamation icon.
    if (report.stopped)
        return { std::string(task) + "を中止しました。", platform::Icon::Information };
    return { company::profilereporttext(report, list), platform::Icon::Exclamation };
}

} // namespace

// Rebuilds the trading-unit list with the store and the system folder, using the shared run and
// messages of profiletoolrun.
ToolMessage unitlistrun(App& app, ToolRunner& run)
{
    return profiletoolrun(app, run, "売買単位", company::kUnitListName,
        [&app](company::ProfileJob& job, const std::filesystem::path& system_dir) {
            return company::unitlistmake(app.db, system_dir, job);
        });
}

ToolMessage profilelistrun(App& app, ToolRunner& run)
{
    // The day is fixed once, as the whole-day part of the local date value, so the whole run uses
    // the same day.
    const double today = std::floor(app.clock.now_local());
    return profiletoolrun(app, run, "銘柄情報", company::kProfileListName,
        [&app, today](company::ProfileJob& job, const std::filesystem::path& system_dir) {
            return company::profilelistrun(app.db, system_dir, today, job);
        });
}

} // namespace maintenance

// The group files window: the candidate panel, the paged register grid, deleting and choosing entries.
#include "lists/group_form.h"

#include <cmath>

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/app.h"
#include "chart/chart_form.h"
#include "chart/list_stepping.h"
#include "lists/chart_link_form.h"
#include "lists/list_grid_form.h"
#include "platform/prompter.h"
#include "platform/qt/file_dialog.h"
#include "platform/qt/form_widgets.h"
#include "platform/qt/help.h"
#include "platform/qt/window_registry.h"
#include "store/text_helpers.h"

using platform::indexedname;
using platform::makelabel;

namespace {

constexpr int kGridWidth = 400; // pixels
constexpr int kRowHeight = 22;
// The columns share the 400-pixel width in proportion to these parts; a part of 0 gives a width of
// 0, which hides that column.
constexpr int kWidthParts = 25; // the delete column takes 2 of 25 parts, the title 23, the path none
constexpr std::array<int, lists::kGroupColumns> kColumnParts { 2, 23, 0 };

} // namespace

group_Form::group_Form(App& app, QWidget* parent)
    : QDialog(parent)
    , Frame1(new QGroupBox(QStringLiteral("追加グループ候補"), this))
    , title_Label(new QLabel(Frame1))
    , file_Label(new QLabel(Frame1))
    , search_Command(new QPushButton(QStringLiteral("検索..."), Frame1))
    , add_Command(new QPushButton(QStringLiteral("追加"), Frame1))
    , MSFlexGrid1(new QTableWidget(this))
    , VScroll1(new QScrollBar(Qt::Vertical, this))
    , end_Command(new QPushButton(QStringLiteral("終了"), this))
    , help_Command(new QPushButton(QStringLiteral("ヘルプ"), this))
    , app_(app)
    , wastebin_(lists::wastebinpicture())
{
    setObjectName("group_Form");
    Frame1->setObjectName("Frame1");
    title_Label->setObjectName("title_Label");
    file_Label->setObjectName("file_Label");
    search_Command->setObjectName("search_Command");
    add_Command->setObjectName("add_Command");
    const char* const labels[] = { "タイトル：", "ファイル：" };
    auto* panel = new QGridLayout(Frame1);
    // One caption label per panel row: row 0 "タイトル：" and row 1 "ファイル：", each paired with the value
    // label placed in columns 1 to 3 of the same row.
    for (std::size_t i = 0; i < group_Label.size(); ++i) {
        group_Label[i] = makelabel(Frame1, indexedname("group_Label", i), labels[i]);
        panel->addWidget(group_Label[i], static_cast<int>(i), 0);
    }
    panel->addWidget(title_Label, 0, 1, 1, 3);
    panel->addWidget(file_Label, 1, 1, 1, 3);
    panel->addWidget(search_Command, 2, 2);
    panel->addWidget(add_Command, 2, 3);
    panel->setColumnStretch(1, 1);

    MSFlexGrid1->setObjectName("MSFlexGrid1");
    lists::preparegrid(MSFlexGrid1);
    MSFlexGrid1->setIconSize(QSize(lists::kPictureSize, lists::kPictureSize));
    // Presses on the grid's viewport go to eventFilter, which turns them into
    // MSFlexGrid1_MouseDown calls in the grid's own row numbering.
    MSFlexGrid1->viewport()->installEventFilter(this);
    VScroll1->setObjectName("VScroll1");
    VScroll1->setSingleStep(1);
    VScroll1->setPageStep(lists::kGroupPageRows);
    // The range is asked for through the lambda each time, so it follows the current kind and the
    // register's count after an add or delete; the second lambda refills the page from the entry
    // that becomes the top row.
    paged_ = std::make_unique<lists::PagedGrid>(
        VScroll1, [this] { return lists::grouprange(app_.db, app_.lists.group.group_list_kind); },
        [this](int first) { fill(first); });
    end_Command->setObjectName("end_Command");
    help_Command->setObjectName("help_Command");
    // With auto-default off, the Enter key does not press any of these buttons.
    for (QPushButton* b : { search_Command, add_Command, end_Command, help_Command })
        b->setAutoDefault(false);
    connect(search_Command, &QPushButton::clicked, this, [this] { search_Command_Click(); });
    connect(add_Command, &QPushButton::clicked, this, [this] { add_Command_Click(); });
    connect(end_Command, &QPushButton::clicked, this, [this] { end_Command_Click(); });
    connect(help_Command, &QPushButton::clicked, this, [this] { help_Command_Click(); });

    auto* list = new QHBoxLayout;
    list->setSpacing(0);
    list->addWidget(MSFlexGrid1);
    list->addWidget(VScroll1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(end_Command);
    bottom->addWidget(help_Command);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addLayout(list);
    layout->addLayout(bottom);

    // Loading.
    lists::GroupState& group = app_.lists.group;
    group.group_selected = false;
    group.group_chosen_file.clear();
    // Any kind other than 0 is treated as the comparison group from here on, so the caption and
    // every later register lookup agree on kind 1.
    if (group.group_list_kind != lists::kGroupSerial)
        group.group_list_kind = lists::kGroupCompare;
    setWindowTitle(group.group_list_kind == lists::kGroupSerial
            ? QStringLiteral("ポルカナ（連続グループファイル選択）")
            : QStringLiteral("ポルカナ（比較グループファイル選択）"));
    // Only the running copy that owns the data folder changes the registers.
    add_Command->setEnabled(app_.shell.useractfile_owner);
    // The grid is built and filled by groupshow while hidden, and is shown only afterwards.
    MSFlexGrid1->hide();
    groupshow();
    MSFlexGrid1->show();
}

group_Form::~group_Form() = default;

// Built afresh on each call, so the owner flag and the kind are read as they stand when an add or
// delete runs.
lists::GroupContext group_Form::context()
{
    return { app_.db, app_.folders.Vemoinidir, app_.prompter, app_.shell.useractfile_owner,
        app_.lists.group.group_list_kind };
}

void group_Form::groupshow()
{
    const lists::MenuColors colors = lists::menucolors(app_.settings);
    // The page is rebuilt from empty rows each time; the entries themselves are written only when
    // setscrollvalue(1) below fills the first page.
    grid_ = lists::groupgrid(colors);
    lists::colourgrid(MSFlexGrid1, colors);
    lists::showgriddata(MSFlexGrid1, grid_);
    for (int c = 0; c < lists::kGroupColumns; ++c) {
        // Example: the title column gives lround(400 × 23 / 25.0) = 368 and the delete column 32;
        // the path column gives 0 and is hidden but still holds the path read when an entry is
        // chosen.
        const int width = static_cast<int>(
            std::lround(kGridWidth * kColumnParts[static_cast<std::size_t>(c)] / double(kWidthParts)));
        MSFlexGrid1->setColumnWidth(c, width);
        MSFlexGrid1->setColumnHidden(c, width == 0);
    }
    MSFlexGrid1->verticalHeader()->setDefaultSectionSize(kRowHeight);
    MSFlexGrid1->horizontalHeader()->setFixedHeight(kRowHeight);
    // Eleven rows (the header and ten data rows) of 22 pixels make 242, plus 5 and the frame on
    // both sides; the scroll bar is given the same height.
    const int height = (lists::kGroupPageRows + 1) * kRowHeight + 5 + 2 * MSFlexGrid1->frameWidth();
    MSFlexGrid1->setFixedSize(kGridWidth + 2 * MSFlexGrid1->frameWidth(), height);
    VScroll1->setFixedHeight(height);
    setscrollvalue(1);
}

void group_Form::fill(int first)
{
    MSFlexGrid1->setUpdatesEnabled(false);
    lists::fillgrouppage(app_.db, lists::menucolors(app_.settings), app_.lists.group.group_list_kind, first, grid_);
    lists::showgridrows(MSFlexGrid1, grid_, 1, lists::kGroupPageRows);
    // Only rows with a title get the waste-bin icon; haspicture tests this icon, so a delete can
    // only start on a row that shows an entry.
    for (int r = 1; r <= lists::kGroupPageRows; ++r)
        if (QTableWidgetItem* cell = MSFlexGrid1->item(r - 1, lists::kGroupDeleteColumn))
            cell->setIcon(grid_.at(r, lists::kGroupTitleColumn).text.empty() ? QIcon() : wastebin_);
    MSFlexGrid1->setUpdatesEnabled(true);
}

bool group_Form::haspicture(int row) const
{
    const QTableWidgetItem* cell = MSFlexGrid1->item(row - 1, lists::kGroupDeleteColumn);
    return cell && !cell->icon().isNull();
}

void group_Form::setscrollvalue(int value) { paged_->setvalue(value); }

void group_Form::MSFlexGrid1_MouseDown(int button, int row, int col)
{
    // Clearing the current cell leaves no cell selected after a press.
    MSFlexGrid1->setCurrentCell(-1, -1);
    // Only the left button on data rows 1 to 10 counts; the header row and positions outside the
    // three columns are ignored.
    if (button != 1 || row < 1 || row > lists::kGroupPageRows || col < 0 || col >= lists::kGroupColumns)
        return;
    lists::GroupState& group = app_.lists.group;
    // A press in any column other than delete chooses the entry: its stored path, without trailing
    // blanks, is kept and the dialog accepts, and done then makes it the current file.
    if (col != lists::kGroupDeleteColumn) {
        if (grid_.at(row, col).text.empty())
            return;
        group.group_chosen_file = store::trimtrailblanks(grid_.at(row, lists::kGroupFileColumn).text);
        group.group_selected = true;
        accept();
        return;
    }
    // A delete needs both the data-folder ownership and a row with an entry; the add button's
    // disabled state alone does not stop it.
    if (!app_.shell.useractfile_owner || !haspicture(row))
        return;
    const std::string title = store::trimtrailblanks(grid_.at(row, lists::kGroupTitleColumn).text);
    const platform::Answer answer = app_.prompter.message("タイトル：" + title + "を削除しますか？",
        platform::kProductTitle, { platform::Buttons::YesNo, platform::Icon::Information, 2 });
    if (answer != platform::Answer::Yes)
        return;
    lists::GroupContext c = context();
    // groupdelete removes every entry with this title, not only the pressed row; the grid then
    // starts again from entry 1.
    lists::groupdelete(c, title);
    groupshow();
}

void group_Form::takecandidate(const std::filesystem::path& chosen)
{
    candidate_ = lists::grouptitleread(chosen);
    // An unreadable file is reported, but the labels are still set from what grouptitleread
    // returned.
    if (!candidate_.readable)
        app_.prompter.message("ファイルを読み込めませんでした。\r\n" + chosen.string(), platform::kProductTitle,
            { platform::Buttons::Ok, platform::Icon::Exclamation });
    title_Label->setText(QString::fromStdString(candidate_.title));
    // The label shows the path that would be registered, so a dated screening-result file appears
    // under the kDatedListName name in its folder.
    file_Label->setText(QString::fromStdString(lists::groupcandidatepath(chosen).string()));
}

void group_Form::search_Command_Click()
{
    const bool serial = app_.lists.group.group_list_kind == lists::kGroupSerial;
    platform::FileDialogSetup setup;
    setup.filter_name = serial ? "連続表示ファイル" : "比較表示ファイル";
    // The dialog starts from the current candidate path, or from the program's "patrol" folder
    // when there is no candidate yet.
    setup.start = file_Label->text().isEmpty() ? (app_.folders.program_dir / "patrol").string()
                                               : file_Label->text().toStdString();
    const std::string chosen = platform::runfiledialog(platform::makefiledialog(this, setup));
    if (!chosen.empty())
        takecandidate(chosen);
    lists::bringtofront(this);
}

void group_Form::add_Command_Click()
{
    lists::GroupContext c = context();
    // groupadd runs its own checks and reports any failure; the grid is rebuilt only when an entry
    // was actually added.
    if (lists::groupadd(c, title_Label->text().toStdString(), file_Label->text().toStdString(), candidate_)
        == lists::GroupAdd::Added)
        groupshow();
}

void group_Form::end_Command_Click() { reject(); }

void group_Form::help_Command_Click() { platform::showhelp(app_.prompter, app_.shell.help_file); }

void group_Form::done(int result)
{
    const lists::GroupState& group = app_.lists.group;
    // done runs for accept and reject alike; only a choice made in MSFlexGrid1_MouseDown sets
    // group_selected, so closing with 終了 changes nothing.
    if (group.group_selected) {
        chart::ListState& positions = app_.chart_window.list;
        // The stock position inside the list goes back to 0 so the newly chosen file is read from
        // its start.
        positions.personal_position = 0;
        if (group.group_list_kind == lists::kGroupSerial) {
            positions.serial_position = 0;
            app_.settings.bus.serial_file = group.group_chosen_file;
        } else {
            positions.compare_position = 0;
            app_.settings.bus.comp_file = group.group_chosen_file;
        }
    }
    QDialog::done(result);
}

bool group_Form::eventFilter(QObject* watched, QEvent* event)
{
    // A press that gridpress recognises is handled here and consumed; every other event goes on to
    // QDialog.
    if (auto press = lists::gridpress(MSFlexGrid1, watched, event)) {
        MSFlexGrid1_MouseDown(press->button, press->row, press->col);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

namespace lists {

void registergroupform(App& app, platform::WindowRegistry& windows)
{
    windows.add("group_Form", [&app]() -> QWidget* {
        auto* form = new group_Form(app);
        // The window is deleted on closing, so each show_modal builds a new one and its
        // constructor runs again.
        form->setAttribute(Qt::WA_DeleteOnClose);
        return form;
    });
}

bool groupselect(App& app, int group_list_kind)
{
    // The kind has to be set before the modal window is built, because the constructor reads it
    // for the caption and the register; group_selected is read once the window has closed.
    app.lists.group.group_list_kind = group_list_kind;
    app.lists.group.group_selected = false;
    app.windows.show_modal("group_Form");
    return app.lists.group.group_selected;
}

void groupchoice(App& app, int group_list_kind)
{
    if (!groupselect(app, group_list_kind))
        return;
    auto* chart = qobject_cast<chart_Form*>(registeredwindow(app, "chart_Form", true));
    // When no chart window comes back, the choice stays applied but no list is started.
    if (!chart)
        return;
    if (group_list_kind == kGroupSerial)
        chart::startserial(app.chartcontext(), chart->listservices());
    else
        chart::startcompare(app.chartcontext(), chart->listservices());
    showwindow(chart);
    bringtofront(chart);
}

} // namespace lists

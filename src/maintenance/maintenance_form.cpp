// maintenance_Form: the user-maintenance window; its handlers read the controls and call the maintenance logic.
#include "maintenance/maintenance_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "analysis/stock_workers.h"
#include "app/app.h"
#include "chart/slots.h"
#include "company/company_download.h"
#include "company/indicators.h"
#include "company/statements.h"
#include "lists/list_grid_form.h"
#include "lists/picker.h"
#include "maintenance/list_files.h"
#include "maintenance/margin_convert.h"
#include "maintenance/margin_csv.h"
#include "maintenance/margin_pages.h"
#include "maintenance/margin_update.h"
#include "maintenance/margin_week.h"
#include "maintenance/price_csv.h"
#include "maintenance/ranks.h"
#include "maintenance/split_button.h"
#include "maintenance/stock_info.h"
#include "platform/date.h"
#include "platform/file_error.h"
#include "platform/prompter.h"
#include "platform/qt/form_widgets.h"
#include "platform/qt/help.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/virtual_keys.h"
#include "platform/qt/window_registry.h"
#include "platform/shift_keys.h"
#include "store/file_support.h"
#include "store/layouts.h"
#include "store/lookups.h"
#include "store/text_helpers.h"

using namespace platform::form_widgets;
using platform::qtext;

namespace {

// Qt's toStdString yields UTF-8, so every path and code read from a control reaches the
// maintenance logic as UTF-8 bytes.
std::string utf8(const QString& text) { return text.toStdString(); }

// One name serves as the window-registry key in registermaintenanceform, and as the window name
// given to runs_, to the viewer, to choosepath and to bringtofront.
constexpr std::string_view kFormName = "maintenance_Form";
// An index into kTabs, the システムファイル表示 page; Form_Load opens the window on it.
constexpr int kViewerTab = 3;
// The reveal gesture: the right button released with exactly Shift and Ctrl held.
constexpr int kRightButton = 2;
using platform::kShiftCtrl;
// The click counter of 登記社名： is a 16-bit value: it stops at its largest.
constexpr int kMaxClicks = 32767;
// Filters are written as caption|pattern| pairs and passed unchanged to choosepath.
constexpr std::string_view kMarginUpdateFilter = "信用データ更新ファイル|*.txt|";
constexpr std::string_view kMarginReportFilter = "データ変換ファイル|*.txt|";
// Command9_Click resets the counter after any edit that is not refused, so the three clicks count
// toward one ＯＫ; a refused run keeps them.
constexpr int kNameClicks = 3; // clicks on 登記社名： before ＯＫ that make the edit ask for the stock name
// The split button's gesture: the right button pressed with exactly Ctrl and Alt.
using platform::kCtrlAlt;

// Full-width characters that fill the index's 50-byte name and reading fields.
constexpr int kIndexFieldChars = 25;

// The room of the labels that a code look-up fills: the widest text they can be given (a name or a reading of the
// index, a keyword's caption, the account-file note), and at least a field full of full-width characters. Blanks
// that pad a field take no room.
int lookuproom(const QFontMetrics& metrics, const store::Database& db, std::string_view note)
{
    // The floor: the width of 25 copies of one full-width character. An empty index table or short
    // names never make the labels narrower than a full field.
    int room = metrics.horizontalAdvance(QString(kIndexFieldChars, QChar(0x3042)));
    const auto widen = [&](std::string_view text) {
        room = std::max(room, metrics.horizontalAdvance(qtext(store::trimtrailblanks(text))));
    };
    // Entry 0 of index_table is skipped and index_count is capped at the table's last index. For
    // example, index_count 40 with a 31-entry table reads entries 1..30; a count of 0 or an empty
    // table reads none.
    const int n = std::min(db.index_count, static_cast<int>(db.index_table.size()) - 1);
    for (int i = 1; i <= n; ++i) {
        widen(db.index_table[static_cast<std::size_t>(i)].name);
        widen(db.index_table[static_cast<std::size_t>(i)].reading);
    }
    for (const maintenance::Keyword& k : maintenance::kKeywords)
        widen(k.caption);
    // The note is the text Text6_LostFocus puts in Label3[2] for the account-file keyword, so it
    // must fit as well.
    widen(note);
    return room;
}

// A label that a look-up fills keeps the room it is given whatever it shows, so that filling or emptying it moves
// nothing beside it.
void keeproom(QLabel* label, int room) { label->setFixedWidth(room); }

// The company page buttons by index: the caption, and the page kinds fetched in turn.
struct CompanyPageButton {
    // Shown on the button, and also given to toolrun as the run's task name.
    std::string_view caption;
    // Kinds first_kind..last_kind are fetched inclusively, in order, by nikkei_cmd_Click; 全会社情報
    // (0..3) fetches four kinds, and every other button fetches exactly one.
    int first_kind;
    int last_kind;
};
// buildcompanytab indexes this table for every nikkei_cmd button, so nikkei_cmd must not have more
// entries than this table; nikkei_cmd_Click checks its index against this size.
constexpr std::array<CompanyPageButton, 5> kCompanyPageButtons { {
    { "決算書", 0, 0 },
    { "会社概要", 1, 1 },
    { "業績・財務", 2, 2 },
    { "投資指標", 3, 3 },
    { "全会社情報", 0, 3 },
} };
// Measured by lookuproom as well as shown, so showing the note never changes Label3[2]'s width.
constexpr std::string_view kAccountFileNote = "ファイルに指定された銘柄の情報取得";

// Tab 0 信用残データ: the margin report conversion, and the margin files' updates and download.
void buildmargintab(maintenance_Form& f, QWidget* tab)
{
    // Built first so Frame4 sits above Frame3 in the tab's vertical layout.
    f.Frame4 = makegroupbox(tab, "Frame4", "信用データ作成");
    f.code00_chk = makecheckbox(f.Frame4, "code00_chk", "銘柄コードがないとき”００００”");
    // Hidden from the start. translbl_MouseUp is the only place that shows it, and transcmd_Click
    // ignores the tick while it is hidden.
    f.code00_chk->setVisible(false);
    f.translbl = makelabel(f.Frame4, "translbl", "変換ファイル：");
    f.transtxt = makelineedit(f.Frame4, "transtxt");
    f.transsearchcmd = makebutton(f.Frame4, "transsearchcmd", "検索...");
    f.transcmd = makebutton(f.Frame4, "transcmd", "変換");
    auto* f4 = new QGridLayout(f.Frame4);
    f4->addWidget(f.code00_chk, 0, 0, 1, 3);
    f4->addWidget(f.translbl, 1, 0);
    f4->addWidget(f.transtxt, 1, 1);
    f4->addWidget(f.transsearchcmd, 1, 2);
    f4->addWidget(f.transcmd, 1, 3);
    f.Frame3 = makegroupbox(tab, "Frame3", "信用データ取得／更新");
    f.Label0 = makelabel(f.Frame3, "Label0", "信用データ更新ファイル：");
    f.sinyoumeigaraupdatefile = makelineedit(f.Frame3, "sinyoumeigaraupdatefile");
    f.sinyoumeigarasearchcmd = makebutton(f.Frame3, "sinyoumeigarasearchcmd", "検索...");
    // Slot 0 is unused. This loop and the connections in connectcontrols both start at 1, so the
    // buttons are numbered 1..3 to match the index branches of sinyoumeigaraupdatecmd_Click.
    const std::array<std::string_view, 4> margin_captions { "", "信用ＣＳＶ更新", "信用更新", "信用ＣＳＶ出力" };
    for (std::size_t i = 1; i < f.sinyoumeigaraupdatecmd.size(); ++i) {
        f.sinyoumeigaraupdatecmd[i]
            = makebutton(f.Frame3, indexedname("sinyoumeigaraupdatecmd", static_cast<int>(i)), margin_captions[i]);
    }
    // Form_Load makes this button visible again, so once construction ends it shows.
    f.sinyoumeigaraupdatecmd[3]->setVisible(false);
    f.Command6 = makebutton(f.Frame3, "Command6", "信用残取得");
    f.sinyoumeigaraLabel0 = makelabel(f.Frame3, "sinyoumeigaraLabel0", "銘柄コード：");
    f.sinyoumeigaraLabel = makelabel(f.Frame3, "sinyoumeigaraLabel");
    f.ProgressBar3 = makeprogressbar(f.Frame3, "ProgressBar3");
    auto* f3 = new QGridLayout(f.Frame3);
    f3->addWidget(f.Label0, 0, 0);
    f3->addWidget(f.sinyoumeigaraupdatefile, 0, 1, 1, 3);
    f3->addWidget(f.sinyoumeigarasearchcmd, 0, 4);
    // Buttons 1..3 land in columns 0..2, which leaves column 3 of that row for Command6.
    for (std::size_t i = 1; i < f.sinyoumeigaraupdatecmd.size(); ++i)
        f3->addWidget(f.sinyoumeigaraupdatecmd[i], 1, static_cast<int>(i) - 1);
    f3->addWidget(f.Command6, 1, 3);
    f3->addWidget(f.sinyoumeigaraLabel0, 2, 0);
    f3->addWidget(f.sinyoumeigaraLabel, 2, 1);
    f3->addWidget(f.ProgressBar3, 3, 0, 1, 4);
    // The stop buttons are created by buildtabs before any page builder runs; each builder only
    // places the one for its own panel.
    f3->addWidget(f.stop_cmd[static_cast<std::size_t>(maintenance_Form::Panel::Margin)], 3, 4);
    auto* t0 = new QVBoxLayout(tab);
    t0->addWidget(f.Frame4);
    t0->addWidget(f.Frame3);
}

// Tab 1 会社情報: the company downloads and the code field they read.
void buildcompanytab(maintenance_Form& f, QWidget* tab)
{
    f.Frame5 = makegroupbox(tab, "Frame5", "会社情報ダウンロード");
    f.bunkatsu_cmd = makebutton(f.Frame5, "bunkatsu_cmd", "分割情報", "分割情報の取得");
    f.account_cmd = makebutton(f.Frame5, "account_cmd", "決算情報", "決算情報の取得");
    f.Command37 = makebutton(f.Frame5, "Command37", "売買単位");
    f.zaimu_cmd = makebutton(f.Frame5, "zaimu_cmd", "財務指標", "財務指標の取得");
    f.Command10 = makebutton(f.Frame5, "Command10", "銘柄情報");
    // Each button gets its caption from kCompanyPageButtons at the same index, the index
    // nikkei_cmd_Click later receives.
    for (std::size_t i = 0; i < f.nikkei_cmd.size(); ++i) {
        f.nikkei_cmd[i]
            = makebutton(f.Frame5, indexedname("nikkei_cmd", static_cast<int>(i)), kCompanyPageButtons[i].caption);
    }
    f.Label22 = makelabel(f.Frame5, "Label22", "銘柄コード：");
    f.Label23 = makelabel(f.Frame5, "Label23");
    f.ProgressBar4 = makeprogressbar(f.Frame5, "ProgressBar4");
    auto* f5 = new QGridLayout(f.Frame5);
    f5->addWidget(f.bunkatsu_cmd, 0, 0);
    f5->addWidget(f.account_cmd, 0, 1);
    f5->addWidget(f.zaimu_cmd, 0, 2);
    f5->addWidget(f.Command10, 1, 0);
    f5->addWidget(f.Command37, 1, 1);
    // The five page buttons share one place.
    for (QPushButton* b : f.nikkei_cmd)
        f5->addWidget(b, 1, 2);
    f5->addWidget(f.Label22, 2, 0);
    f5->addWidget(f.Label23, 2, 1, 1, 2);
    f5->addWidget(f.ProgressBar4, 3, 0, 1, 3);
    f5->addWidget(f.stop_cmd[static_cast<std::size_t>(maintenance_Form::Panel::Company)], 3, 3);
    f.Text6 = makelineedit(tab, "Text6");
    // Label3 entries 2 and 3 belong to this tab; entries 0 and 1 are made by buildpricetab.
    for (std::size_t i = 2; i < f.Label3.size(); ++i) {
        f.Label3[i] = makelabel(tab, indexedname("Label3", static_cast<int>(i)));
    }
    auto* t1 = new QGridLayout(tab);
    t1->addWidget(f.Text6, 0, 0);
    // Text6_LostFocus writes the reading into Label3[3] beside the field, and the name into
    // Label3[2] on the row below.
    t1->addWidget(f.Label3[3], 0, 1);
    t1->addWidget(f.Label3[2], 1, 1);
    t1->addWidget(f.Frame5, 2, 0, 1, 2);
}

// Tab 3: the system-file viewer.
void buildviewertab(maintenance_Form& f, QWidget* tab)
{
    // The controls laid out below, and deloptioncmb used in connectcontrols, come from this call.
    maintenance::buildviewercontrols(f, tab);
    f.MSFlexGrid1->setMinimumSize(560, 230);
    auto* t3 = new QGridLayout(tab);
    t3->addWidget(f.Label16, 0, 0);
    t3->addWidget(f.showtext, 0, 1);
    t3->addWidget(f.Command11, 0, 2);
    t3->addWidget(f.MSFlexGrid1, 1, 0, 1, 3);
    t3->addWidget(f.VScroll1, 1, 3);
}

// Tab 4 株価修正／コンバート: the day's correction and the price CSV export.
void buildpricetab(maintenance_Form& f, QWidget* tab)
{
    f.Label1 = makelabel(tab, "Label1", "銘柄コード：");
    f.Text1 = makelineedit(tab, "Text1");
    f.Label2 = makelabel(tab, "Label2", "銘柄名：");
    // Label3[0] and Label3[1] are handed to FieldControls as the name labels of Text1, and
    // Command2_Click clears them through fields_.
    for (std::size_t i = 0; i < 2; ++i) {
        f.Label3[i] = makelabel(tab, indexedname("Label3", static_cast<int>(i)));
    }
    f.Frame1 = makegroupbox(tab, "Frame1", "株価修正データ");
    f.Label4 = makelabel(f.Frame1, "Label4", "修正日：");
    f.Text2 = makelineedit(f.Frame1, "Text2");
    auto* f1 = new QGridLayout(f.Frame1);
    f1->addWidget(f.Label4, 0, 0);
    f1->addWidget(f.Text2, 0, 1, 1, 2);
    // The price boxes start at row 1 of the frame's grid; the buttons go on row 4 after them.
    maintenance::buildpriceboxes(f, f1, 1);
    f.Command36 = makebutton(f.Frame1, "Command36", "修正前データコピー");
    f.kabu_file_change_Command = makebutton(f.Frame1, "kabu_file_change_Command", "ファイルで一括修正");
    f.Command1 = makebutton(f.Frame1, "Command1", "修正", "株価を修正");
    f.Command5 = makebutton(f.Frame1, "Command5", "株価データクリア");
    // Hidden until the Shift+Ctrl right-click on Label1 reveals it; its click is wired to fields_.
    f.Command5->setVisible(false);
    f1->addWidget(f.Command36, 4, 1);
    f1->addWidget(f.kabu_file_change_Command, 4, 2);
    f1->addWidget(f.Command1, 4, 3);
    f1->addWidget(f.Command5, 4, 4);
    f.csv_combo = makecombobox(tab, "csv_combo");
    // The item order must match the periods array in Command2_Click, which maps index 0, 1 and 2
    // to daily, weekly and monthly.
    for (const char* item : { "日足", "週足", "月足" })
        f.csv_combo->addItem(qtext(item));
    f.Command2 = makebutton(tab, "Command2", "コンバート", "ＣＳＶファイルを作成");
    f.Label9 = makelabel(tab, "Label9");
    f.meigaralabel2 = makelabel(tab, "meigaralabel2");
    f.Label17 = makelabel(tab, "Label17", "出力データ");
    f.ProgressBar2 = makeprogressbar(tab, "ProgressBar2");
    auto* t4 = new QGridLayout(tab);
    t4->addWidget(f.Label1, 0, 0);
    t4->addWidget(f.Text1, 0, 1);
    t4->addWidget(f.Label3[1], 0, 2, 1, 2);
    t4->addWidget(f.Label2, 1, 0);
    t4->addWidget(f.Label3[0], 1, 1, 1, 3);
    t4->addWidget(f.Frame1, 2, 0, 1, 4);
    t4->addWidget(f.Label17, 3, 0);
    t4->addWidget(f.csv_combo, 3, 1);
    t4->addWidget(f.Command2, 3, 2);
    t4->addWidget(f.Label9, 4, 0);
    t4->addWidget(f.meigaralabel2, 4, 1);
    t4->addWidget(f.ProgressBar2, 5, 0, 1, 3);
    t4->addWidget(f.stop_cmd[static_cast<std::size_t>(maintenance_Form::Panel::Prices)], 5, 3);
}

// Tab 5 銘柄情報修正: the one-stock edit, the ranks and the stock-information files.
void buildinformationtab(maintenance_Form& f, QWidget* tab)
{
    // The frame builder makes Frame2 and the one-stock controls placed below (Label8, Text3,
    // Label10, Label11), and returns the frame's grid so Command9 can join it.
    QGridLayout* f2 = maintenance::buildinformationframe(f, tab);
    f.Command9 = makebutton(f.Frame2, "Command9", "ＯＫ");
    f2->addWidget(f.Command9, 3, 2);
    f.rankfail_txt = makelineedit(tab, "rankfail_txt");
    // Each entry holds a caption and a tooltip. Their order 0 search, 1 clear, 2 update is the
    // index that rankfail_cmd_Click branches on.
    const std::array<std::array<std::string_view, 2>, 3> rank_buttons { { { "検索...", "銘柄ランクファイルを検索" },
        { "クリア", "銘柄ランクをクリア" }, { "更新", "銘柄ランクを更新" } } };
    for (std::size_t i = 0; i < f.rankfail_cmd.size(); ++i) {
        f.rankfail_cmd[i]
            = makebutton(tab, indexedname("rankfail_cmd", static_cast<int>(i)), rank_buttons[i][0], rank_buttons[i][1]);
    }
    f.sysfiletext = makelineedit(tab, "sysfiletext");
    f.Command4 = makebutton(tab, "Command4", "検索...");
    f.Command8 = makebutton(tab, "Command8", "一括修正", "銘柄ファイルに銘柄情報ファイルを指定");
    f.Command7 = makebutton(tab, "Command7", "情報出力");
    f.Label7 = makelabel(tab, "Label7", "銘柄コード：");
    f.meigaralabel = makelabel(tab, "meigaralabel");
    f.ProgressBar1 = makeprogressbar(tab, "ProgressBar1");
    f.Label7->setVisible(false);
    f.meigaralabel->setVisible(false);
    auto* t5 = new QGridLayout(tab);
    t5->addWidget(f.Label8, 0, 0);
    t5->addWidget(f.Text3, 0, 1);
    t5->addWidget(f.Label10, 1, 0);
    t5->addWidget(f.Label11, 1, 1);
    t5->addWidget(f.Frame2, 2, 0, 1, 5);
    t5->addWidget(makelabel(tab, "rankfail_Label", "ランクファイル："), 3, 0);
    t5->addWidget(f.rankfail_txt, 3, 1);
    for (std::size_t i = 0; i < f.rankfail_cmd.size(); ++i)
        t5->addWidget(f.rankfail_cmd[i], 3, 2 + static_cast<int>(i));
    t5->addWidget(makelabel(tab, "sysfile_Label", "銘柄ファイル："), 4, 0);
    t5->addWidget(f.sysfiletext, 4, 1);
    t5->addWidget(f.Command4, 4, 2);
    t5->addWidget(f.Command8, 4, 3);
    t5->addWidget(f.Command7, 5, 0);
    t5->addWidget(f.Label7, 6, 0);
    t5->addWidget(f.meigaralabel, 6, 1);
    t5->addWidget(f.ProgressBar1, 7, 0, 1, 4);
    t5->addWidget(f.stop_cmd[static_cast<std::size_t>(maintenance_Form::Panel::Information)], 7, 4);
}

// The tabs, each page built by its row; 予備３ stays empty.
struct TabPage {
    std::string_view caption;
    void (*build)(maintenance_Form& f, QWidget* tab);
};
// A null build leaves the page's widget empty; the tab still exists, so later indexes keep their
// numbers.
constexpr TabPage kTabs[] = {
    { "信用残データ", buildmargintab },
    { "会社情報", buildcompanytab },
    { "予備３", nullptr },
    { "システムファイル表示", buildviewertab },
    { "株価修正／コンバート", buildpricetab },
    { "銘柄情報修正", buildinformationtab },
};

// The tab control and the 中止 of each panel, then the tabs' controls in the order of the tabs, which is their tab
// order.
void buildtabs(maintenance_Form& f)
{
    f.SSTab1 = new QTabWidget(&f);
    f.SSTab1->setObjectName("SSTab1");
    std::vector<QWidget*> pages;
    for (const TabPage& t : kTabs) {
        // The pages start without a parent; addTab hands them to the tab widget.
        pages.push_back(new QWidget);
        f.SSTab1->addTab(pages.back(), qtext(t.caption));
    }
    // The stop buttons are created here, disabled and parented to the form, because the page
    // builders lay them out inside their frames.
    for (std::size_t i = 0; i < f.stop_cmd.size(); ++i) {
        f.stop_cmd[i] = makebutton(&f, indexedname("stop_cmd", static_cast<int>(i)), "中止");
        f.stop_cmd[i]->setEnabled(false);
    }
    // Pages are built in kTabs order, which fixes creation order and so the keyboard tab order
    // across the tabs.
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (kTabs[i].build)
            kTabs[i].build(f, pages[i]);
}

// Below the tabs: help and close; then the room of the labels that a look-up fills, from the index names of `db`.
void buildframe(maintenance_Form& f, const store::Database& db)
{
    f.Command3 = makebutton(&f, "Command3", "ヘルプ");
    f.Command12 = makebutton(&f, "Command12", "終了");
    // This needs buildtabs to have run, since Label3 and Label11 are made by the page builders.
    // Label3[0]'s font is used to measure all five labels.
    const int room = lookuproom(f.Label3[0]->fontMetrics(), db, kAccountFileNote);
    // All five labels that a look-up fills get the same width: the price tab's name and code
    // labels, the company tab's name and reading labels, and Label11.
    for (QLabel* filled : { f.Label3[0], f.Label3[1], f.Label3[2], f.Label3[3], f.Label11 })
        keeproom(filled, room);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(f.Command3);
    bottom->addWidget(f.Command12);
    // The top-level layout puts the tab control above the help/close row.
    auto* all = new QVBoxLayout(&f);
    all->addWidget(f.SSTab1);
    all->addLayout(bottom);
}

} // namespace

// The order matters. Controls must exist before layouts measure them, connections need the
// controls and viewer_, and Form_Load sets the starting texts and visibility last, so its changes
// override the builders' ones.
maintenance_Form::maintenance_Form(App& app, QWidget* parent)
    : QDialog(parent)
    , app_(app)
    , runs_(app, this, kFormName, maintenance::kMaintenanceCaption, maintenance::WindowRuns::OnClose::Raise)
{
    buildtabs(*this);
    buildframe(*this, app_.db);
    connectcontrols();
    maintenance::disablecontrols(this, kMaintenanceToolsToCome);
    Form_Load();
}

// Defined here so viewer_'s type is complete where the unique_ptr is destroyed.
maintenance_Form::~maintenance_Form() = default;

void maintenance_Form::connectcontrols()
{
    // viewer_ must exist before Form_Load, which calls its reset and showselect.
    viewer_ = std::make_unique<maintenance::SystemFileView>(
        app_, kFormName, this, showtext, MSFlexGrid1, VScroll1, deloptioncmb, maintenance::EditWindow::User);
    connect(Command11, &QPushButton::clicked, this, &maintenance_Form::Command11_Click);
    connect(sinyoumeigarasearchcmd, &QPushButton::clicked, this, &maintenance_Form::sinyoumeigarasearchcmd_Click);
    // Each lambda captures its own index, so the single handler learns which of buttons 1..3 was
    // pressed.
    for (int i = 1; i < static_cast<int>(sinyoumeigaraupdatecmd.size()); ++i)
        connect(sinyoumeigaraupdatecmd[static_cast<std::size_t>(i)], &QPushButton::clicked, this,
            [this, i] { sinyoumeigaraupdatecmd_Click(i); });
    connect(transsearchcmd, &QPushButton::clicked, this, &maintenance_Form::transsearchcmd_Click);
    connect(transcmd, &QPushButton::clicked, this, &maintenance_Form::transcmd_Click);
    connect(Command6, &QPushButton::clicked, this, &maintenance_Form::Command6_Click);
    connect(account_cmd, &QPushButton::clicked, this, &maintenance_Form::account_cmd_Click);
    connect(bunkatsu_cmd, &QPushButton::clicked, this, &maintenance_Form::bunkatsu_cmd_Click);
    // The filter sees the right-button press for the Ctrl+Alt gesture; QPushButton's clicked only
    // reports the left button.
    bunkatsu_cmd->installEventFilter(this);
    for (std::size_t i = 0; i < nikkei_cmd.size(); ++i)
        connect(nikkei_cmd[i], &QPushButton::clicked, this, [this, i] { nikkei_cmd_Click(static_cast<int>(i)); });
    connect(Command37, &QPushButton::clicked, this, &maintenance_Form::Command37_Click);
    connect(Command10, &QPushButton::clicked, this, &maintenance_Form::Command10_Click);
    connect(zaimu_cmd, &QPushButton::clicked, this, &maintenance_Form::zaimu_cmd_Click);
    Text6->installEventFilter(this);
    // Double-clicks on the two path fields and releases on translbl reach their handlers only
    // through eventFilter.
    for (QWidget* w : std::initializer_list<QWidget*> { sinyoumeigaraupdatefile, transtxt, translbl })
        w->installEventFilter(this);
    connect(Command3, &QPushButton::clicked, this, &maintenance_Form::Command3_Click);
    connect(Command12, &QPushButton::clicked, this, &maintenance_Form::Command12_Click);
    for (std::size_t i = 0; i < rankfail_cmd.size(); ++i)
        connect(rankfail_cmd[i], &QPushButton::clicked, this, [this, i] { rankfail_cmd_Click(static_cast<int>(i)); });
    // fields_ is created before its Command1, Command36 and Command5 slots are connected below;
    // Text1 and the two Label3 labels form one code-and-name group.
    fields_ = new maintenance::FieldControls(app_, this,
        { Text1, { Label3[0], Label3[1] }, Text2, kabudata1, kabudata2, Text3, Label11, Text4, Text5, gyousyucombo,
            jyoujyoucombo },
        true);
    // These widgets also report to eventFilter: double-clicks on the three path fields and
    // releases on Label1 and Label13.
    for (QWidget* w : std::initializer_list<QWidget*> { showtext, rankfail_txt, Label1, Label13, sysfiletext })
        w->installEventFilter(this);
    kabu_file_change_Command->installEventFilter(this);
    connect(Command2, &QPushButton::clicked, this, &maintenance_Form::Command2_Click);
    connect(kabu_file_change_Command, &QPushButton::clicked, this, &maintenance_Form::kabu_file_change_Command_Click);
    connect(Command4, &QPushButton::clicked, this, &maintenance_Form::Command4_Click);
    connect(Command8, &QPushButton::clicked, this, &maintenance_Form::Command8_Click);
    connect(Command9, &QPushButton::clicked, this, &maintenance_Form::Command9_Click);
    connect(Command7, &QPushButton::clicked, this, &maintenance_Form::Command7_Click);
    connect(Command1, &QPushButton::clicked, fields_, &maintenance::FieldControls::Command1_Click);
    connect(Command36, &QPushButton::clicked, fields_, &maintenance::FieldControls::Command36_Click);
    connect(Command5, &QPushButton::clicked, fields_, &maintenance::FieldControls::Command5_Click);
    // In the order of Panel.
    runs_.addpanel({ ProgressBar3, sinyoumeigaraLabel, stop_cmd[0] });
    runs_.addpanel({ ProgressBar4, Label23, stop_cmd[1], { Label23 } });
    runs_.addpanel({ ProgressBar2, meigaralabel2, stop_cmd[2] });
    runs_.addpanel({ ProgressBar1, meigaralabel, stop_cmd[3], { Label7, meigaralabel } });
    runs_.keepon({ Command3, Command12 });
}

void maintenance_Form::Form_Load()
{
    const store::StoreOptions options = config::storeoptions(app_.settings, app_.folders);
    const std::filesystem::path program = app_.folders.program_dir;
    // This overrides the hide in buildmargintab.
    sinyoumeigaraupdatecmd[3]->setVisible(true);
    // The company tab's web tools as the window is designed: the page buttons and 売買単位 hidden, 財務指標 and
    // 銘柄情報 disabled; nothing in the window shows or enables them later.
    for (QPushButton* b : nikkei_cmd)
        b->setVisible(false);
    Command37->setVisible(false);
    zaimu_cmd->setEnabled(false);
    Command10->setEnabled(false);
    // The label and the code label show only while a page download runs; nikkei_cmd_Click toggles
    // Label22 around its run.
    Label22->setVisible(false);
    Label23->setVisible(false);
    showtext->setText(qtext((options.system_dir / store::kSysFileName).string()));
    // The margin files and reports live in the system folder's credit/ folder, as the converters write them.
    sinyoumeigaraupdatefile->setText(qtext((options.system_dir / "credit" / "data" / "").string()));
    transtxt->setText(qtext((options.system_dir / "credit" / "data" / "credit.txt").string()));
    // The rank-file field starts at the program folder.
    rankfail_txt->setText(qtext(program.string()));
    viewer_->reset();
    csv_combo->setCurrentIndex(0);
    // The window opens on the viewer tab, and showselect then fills the viewer for the file named
    // in showtext.
    SSTab1->setCurrentIndex(kViewerTab);
    showselect();
}

// ---- The system-file viewer ----

void maintenance_Form::showselect() { viewer_->showselect(); }

// The button and a double-click on the field both lead to the viewer's file choice.
void maintenance_Form::Command11_Click() { viewer_->choosefile(); }

void maintenance_Form::showtext_DblClick() { viewer_->choosefile(); }

void maintenance_Form::Command3_Click()
{
    // Help opens only when helptopic returns true for the current tab and the viewer's file text.
    if (maintenance::helptopic(SSTab1->currentIndex(), utf8(showtext->text())))
        platform::showhelp(app_.prompter, app_.shell.help_file);
}

// ---- Closing and the gestures ----

void maintenance_Form::Command12_Click() { close(); }

void maintenance_Form::showEvent(QShowEvent* event)
{
    // runs_ is told before the base class shows the window.
    runs_.shown();
    QDialog::showEvent(event);
}

void maintenance_Form::closeEvent(QCloseEvent* event)
{
    // The base handler runs only when runs_.closing lets the window close.
    if (runs_.closing(event))
        QDialog::closeEvent(event);
}

// Escape and other rejects go through close(), so closeEvent and runs_.closing decide as for the
// 終了 button; QDialog's own reject would only hide the window.
void maintenance_Form::reject() { close(); }

void maintenance_Form::Label1_MouseUp(int button_code, int shift)
{
    // The modifiers must be exactly Shift and Ctrl; adding Alt, or using a different button,
    // leaves 株価データクリア hidden.
    if (button_code == kRightButton && shift == kShiftCtrl)
        Command5->setVisible(true);
}

void maintenance_Form::Label13_Click()
{
    // The count saturates at kMaxClicks instead of wrapping.
    if (label13_clicks_ < kMaxClicks)
        ++label13_clicks_;
}

// ---- The margin tab ----

void maintenance_Form::sinyoumeigarasearchcmd_Click()
{
    // The dialog opens at the field's current text and writes the chosen path back into the field.
    maintenance::choosepath(app_, kFormName, this, kMarginUpdateFilter, utf8(sinyoumeigaraupdatefile->text()),
        [this](const std::string& path) { sinyoumeigaraupdatefile->setText(qtext(path)); });
}

void maintenance_Form::sinyoumeigaraupdatefile_DblClick() { sinyoumeigarasearchcmd_Click(); }

// done stays empty when a tool fails, and always for index 3, so only successful runs of 1 and 2
// end with a message. Each runner lives in its own branch block, so the run ends before the
// message box opens.
void maintenance_Form::sinyoumeigaraupdatecmd_Click(int index)
{
    const store::StoreOptions options = config::storeoptions(app_.settings, app_.folders);
    const std::filesystem::path file = utf8(sinyoumeigaraupdatefile->text());
    std::string_view done;
    if (index == 1) {
        maintenance::ToolRunner run = toolrun(Panel::Margin, "信用ＣＳＶデータ更新：日足");
        if (run.refused())
            return;
        if (maintenance::creditcsvupdate(options, app_.prompter, run, file))
            done = maintenance::kMarginCsvDoneText;
    } else if (index == 2) {
        maintenance::ToolRunner run = toolrun(Panel::Margin, "信用残データ更新");
        if (run.refused())
            return;
        const maintenance::MarginUpdateOutcome outcome = maintenance::applymarginupdate(
            app_.db, options, app_.prompter, run, file, maintenance::marginweekoffset(file));
        if (outcome.end == maintenance::MarginUpdateEnd::Updated)
            done = maintenance::kMarginUpdateDoneText;
    } else if (index == 3) {
        maintenance::ToolRunner run = toolrun(Panel::Margin, "信用ＣＳＶ出力");
        if (run.refused())
            return;
        // The export's result is not read here; this form shows no completion message for it.
        maintenance::creditcsvout(app_.db, options, app_.prompter, run, app_.clock,
            analysis::workerthreads(app_.settings.chartaction.worker_threads));
    }
    if (!done.empty())
        app_.prompter.message(done, platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Information, 1 });
}

void maintenance_Form::transsearchcmd_Click()
{
    maintenance::choosepath(app_, kFormName, this, kMarginReportFilter, utf8(transtxt->text()),
        [this](const std::string& path) { transtxt->setText(qtext(path)); });
}

void maintenance_Form::transtxt_DblClick() { transsearchcmd_Click(); }

void maintenance_Form::transcmd_Click()
{
    const store::StoreOptions options = config::storeoptions(app_.settings, app_.folders);
    const update::CreditFolders folders { options.system_dir, app_.folders.program_dir };
    const std::filesystem::path report = utf8(transtxt->text());
    // The conversion runs synchronously; the button stays off until creditconvert returns.
    transcmd->setEnabled(false);
    // The tick decides whether names without a code are written as "0000".
    const update::CreditOutcome outcome = !code00_chk->isHidden() && code00_chk->isChecked()
        ? update::creditconvert(folders, report, app_.clock)
        : update::creditconvert2(folders, report, app_.clock);
    transcmd->setEnabled(true);
    // The prompter reports the outcome after the button is re-enabled.
    maintenance::saycreditoutcome(app_.prompter, outcome, true);
}

void maintenance_Form::translbl_MouseUp(int button_code, int shift)
{
    if (button_code == kRightButton && shift == kShiftCtrl)
        code00_chk->setVisible(true);
}

// Double-clicks are consumed by returning true. Focus-out, press and release events fall through
// to QDialog, so the watched widgets still handle them.
bool maintenance_Form::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonDblClick && watched == showtext) {
        showtext_DblClick();
        return true;
    }
    if (type == QEvent::MouseButtonDblClick && watched == rankfail_txt) {
        rankfail_txt_DblClick();
        return true;
    }
    if (type == QEvent::MouseButtonDblClick && watched == sysfiletext) {
        sysfiletext_DblClick();
        return true;
    }
    if (type == QEvent::MouseButtonDblClick && watched == sinyoumeigaraupdatefile) {
        sinyoumeigaraupdatefile_DblClick();
        return true;
    }
    if (type == QEvent::MouseButtonDblClick && watched == transtxt) {
        transtxt_DblClick();
        return true;
    }
    if (type == QEvent::MouseButtonDblClick && watched == Text6) {
        Text6_DblClick();
        return true;
    }
    if (type == QEvent::FocusOut && watched == Text6) {
        // Leaving for another window (a picker, a message box) is not leaving the field.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Other focus losses, such as Tab or a click into another field, trigger the look-up.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            Text6_LostFocus();
    }
    // The press is passed on afterwards, so a left press still makes the button's click.
    if (type == QEvent::MouseButtonPress && watched == bunkatsu_cmd) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        bunkatsu_cmd_MouseDown(platform::mousebuttonnumber(mouse->button()), platform::shiftmask(mouse->modifiers()));
    }
    if (type == QEvent::MouseButtonPress && watched == kabu_file_change_Command) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        kabu_file_change_Command_MouseDown(
            platform::mousebuttonnumber(mouse->button()), platform::shiftmask(mouse->modifiers()));
    }
    // On Label13 only button 1 counts toward the click counter; Label1 and translbl test for their
    // own gestures.
    if (type == QEvent::MouseButtonRelease && (watched == Label1 || watched == Label13 || watched == translbl)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const int b = platform::mousebuttonnumber(mouse->button());
        if (watched == Label1)
            Label1_MouseUp(b, platform::shiftmask(mouse->modifiers()));
        else if (watched == translbl)
            translbl_MouseUp(b, platform::shiftmask(mouse->modifiers()));
        else if (b == 1)
            Label13_Click();
    }
    return QDialog::eventFilter(watched, event);
}

// ---- The ranks ----

void maintenance_Form::rankfail_cmd_Click(int index)
{
    // Index 0 only chooses a file. Index 1 clears after a confirmation, and index 2 updates from
    // the file in rankfail_txt.
    if (index == 0) {
        rankfail_txt_DblClick();
        return;
    }
    const maintenance::RankContext context { app_.db, config::storeoptions(app_.settings, app_.folders), app_.prompter,
        app_.windows };
    const bool clear = index == 1;
    // A refused confirmation returns before any run starts and before the window is raised.
    if (clear && !maintenance::askrankclear(app_.db, app_.prompter))
        return;
    {
        maintenance::ToolRunner run
            = toolrun(Panel::Information, clear ? maintenance::kRankClearTask : maintenance::kRankChangeTask);
        if (!run.refused()
            && (clear ? maintenance::vemosysrankclear(context, run)
                      : maintenance::vemosysrankchange(context, run, utf8(rankfail_txt->text()))))
            QApplication::beep();
    }
    // Reached after every run attempt, including a refused one.
    store::bringtofront(app_.windows, kFormName);
}

void maintenance_Form::rankfail_txt_DblClick()
{
    maintenance::choosepath(app_, kFormName, this, maintenance::kRankFileFilter, utf8(rankfail_txt->text()),
        [this](const std::string& path) { rankfail_txt->setText(qtext(path)); });
}

void maintenance_Form::Command6_Click()
{
    const store::StoreOptions options = config::storeoptions(app_.settings, app_.folders);
    // The job is built before the run starts. The site comes from the ini file, and the page run
    // writes into the system folder.
    const maintenance::MarginPageJob job { app_.db, options.system_dir, app_.http,
        maintenance::marginpagesite(config::inifilepath(app_.folders)), app_.clock };
    maintenance::MarginPageReport report;
    // The try covers starting the run too; a FileError from either step shows one critical message
    // and skips the report.
    try {
        maintenance::ToolRunner run = toolrun(Panel::Margin, "信用残データ取得");
        if (run.refused())
            return;
        report = maintenance::marginpagerun(job, run);
    } catch (const platform::FileError& e) {
        app_.prompter.message(
            e.what(), platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Critical, 1 });
        return;
    }
    // The report's messages are shown after the run has ended, each with its own icon.
    for (const maintenance::MarginPageMessage& m : maintenance::marginpagemessages(report))
        app_.prompter.message(m.text, platform::kProductTitle,
            { platform::Buttons::Ok, m.critical ? platform::Icon::Critical : platform::Icon::Information, 1 });
}

// ---- The company tab ----

void maintenance_Form::account_cmd_Click()
{
    const store::StoreOptions options = config::storeoptions(app_.settings, app_.folders);
    const company::StatementSites sites = company::statementsites(config::inifilepath(app_.folders));
    std::string text;
    try {
        maintenance::ToolRunner run = toolrun(Panel::Company, "決算情報取得");
        if (run.refused())
            return;
        company::StatementJob job { app_.db, options.system_dir, app_.folders.program_dir, app_.http, sites,
            app_.registry_values.AccountWebSite };
        // The progress callback turns RunStopped into a true return, telling accountrun to stop,
        // instead of letting the exception pass through it.
        job.progress = [&run](std::string_view code, int percent) {
            try {
                run.line(code, percent);
            } catch (const update::RunStopped&) {
                return true;
            }
            return false;
        };
        text = company::statementreporttext(company::accountrun(job));
    } catch (const platform::FileError& e) {
        text = e.what();
    }
    // An empty text means there is nothing to show.
    if (!text.empty())
        app_.prompter.message(text, platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Information, 1 });
}

void maintenance_Form::bunkatsu_cmd_Click()
{
    // Cancelling the choice returns before any run or job is built.
    const std::optional<maintenance::SplitChoice> choice
        = maintenance::asksplitchoice(app_.prompter, app_.windows, app_.lists.calendar_date, app_.clock);
    if (!choice)
        return;
    const maintenance::SplitButtonJob job { app_.db, config::storeoptions(app_.settings, app_.folders), app_.http,
        config::inifilepath(app_.folders), app_.clock, app_.maintenance.split_first };
    maintenance::SplitButtonOutcome outcome;
    try {
        maintenance::ToolRunner run = toolrun(Panel::Company, "分割情報取得");
        if (run.refused())
            return;
        outcome = maintenance::splitbuttonrun(job, *choice, run);
    } catch (const platform::FileError& e) {
        // A file error becomes a critical outcome carrying its text, shown like any other outcome.
        outcome = { e.what(), true };
    }
    if (!outcome.text.empty())
        app_.prompter.message(outcome.text, platform::kProductTitle,
            { platform::Buttons::Ok, outcome.critical ? platform::Icon::Critical : platform::Icon::Exclamation, 1 });
}

void maintenance_Form::bunkatsu_cmd_MouseDown(int button_code, int shift)
{
    // The gesture is ignored while any tool runs. Otherwise the right button with exactly Ctrl+Alt
    // prompts for a start, with 2 as the default, and the value splitstartindex derives from the
    // answer and the stock count becomes the split_first the next 分割情報 job uses.
    if (runs_.running() || button_code != kRightButton || shift != kCtrlAlt)
        return;
    app_.maintenance.split_first = maintenance::splitstartindex(
        app_.prompter.input(maintenance::kSplitStartPrompt, platform::kProductTitle, "2"), app_.db.stock_count);
}

bool maintenance_Form::lookupcompanycode(const std::string& code)
{
    // kNoValue means the code was not found, and company_stock_ is then reset so no earlier stock
    // stays selected.
    const int position = store::findstockrecord(app_.db, code);
    if (position == store::kNoValue) {
        company_stock_ = store::kNoValue;
        // Leaving an empty field is no look-up of a code.
        if (!store::removeblanks(code).empty())
            chart::reportcodenotfound(app_.prompter, code);
        return false;
    }
    // company_stock_ keeps the table entry's data_record, not its position in the table.
    company_stock_ = app_.db.stock_table.at(static_cast<std::size_t>(position)).data_record;
    return true;
}

void maintenance_Form::Text6_DblClick()
{
    // The name and reading labels are cleared before the picker's result is used, and a successful
    // pick leaves them empty.
    const std::string picked = lists::pickmodal(app_.windows, "meigaraselect2_Form", app_.lists.search_result_code);
    Label3[2]->clear();
    Label3[3]->clear();
    if (!picked.empty()) {
        Text6->setText(qtext(picked));
        if (lookupcompanycode(picked)) {
            // A found code keeps the field; a cancelled pick or an unknown code clears it.
            QApplication::processEvents();
            return;
        }
    }
    Text6->clear();
}

void maintenance_Form::Text6_LostFocus()
{
    const std::string code = utf8(Text6->text());
    // The account-file keyword shows the note in place of a stock look-up.
    if (code == company::kAccountFileKeyword) {
        Label3[2]->setText(qtext(kAccountFileNote));
        Label3[3]->clear();
        return;
    }
    // An unknown code clears the field and both labels; lookupcompanycode has already reported it
    // unless the field was blank.
    if (!lookupcompanycode(code)) {
        Text6->clear();
        Label3[2]->clear();
        Label3[3]->clear();
        return;
    }
    // The look-up is given a copy, leaving code as read.
    std::string probe = code;
    std::string name;
    std::string reading;
    store::lookupstockname(app_.db, probe, name, reading);
    Label3[2]->setText(qtext(name));
    Label3[3]->setText(qtext(reading));
}

void maintenance_Form::nikkei_cmd_Click(int index)
{
    // Indexes outside the table are ignored.
    if (index < 0 || index >= static_cast<int>(kCompanyPageButtons.size()))
        return;
    const CompanyPageButton& pressed = kCompanyPageButtons[static_cast<std::size_t>(index)];
    const std::string field = utf8(Text6->text());
    const company::CompanySites sites = company::companysites(config::inifilepath(app_.folders));
    bool refused = false;
    bool stopped = false;
    {
        // The run turns every button off, the pressed one among them, and back on at its end.
        maintenance::ToolRunner run = toolrun(Panel::Company, pressed.caption);
        if (run.refused())
            return;
        Label22->setVisible(true);
        company::CompanyDownloadJob job { { app_.http, sites, app_.folders.program_dir, company::kQuotePageMarker },
            app_.prompter };
        // The share is truncated to a whole percent for the run's line.
        job.progress = [&](std::string_view now, float share) { run.line(now, static_cast<int>(share)); };
        job.page.yield = [&] { run.again(); };
        try {
            // The field's messages come from the first kind's run and end the command.
            for (int kind = pressed.first_kind; kind <= pressed.last_kind && !refused; ++kind)
                refused = company::download(app_.db, field, kind, job).refused;
        } catch (const update::RunStopped&) {
            stopped = true;
        }
        Label22->setVisible(false);
    }
    // Label23, the panel's code label, is cleared once the run's block has ended.
    Label23->clear();
    // On a refusal the field and labels stay, so the code can be corrected.
    if (refused)
        return;
    // A finished or stopped download clears the field and both labels; only a stop is announced.
    Text6->clear();
    Label3[2]->clear();
    Label3[3]->clear();
    if (stopped)
        app_.prompter.message("会社情報の取得を中止しました。", platform::kProductTitle,
            { platform::Buttons::Ok, platform::Icon::Information, 1 });
}

void maintenance_Form::Command37_Click() { profiletool("売買単位", maintenance::unitlistrun); }

void maintenance_Form::Command10_Click() { profiletool("銘柄情報", maintenance::profilelistrun); }

// 売買単位 and 銘柄情報 share this path: a Company-panel run, the tool called with the app and the runner,
// then its message after the run ends.
void maintenance_Form::profiletool(
    std::string_view task, maintenance::ToolMessage (*tool)(App&, maintenance::ToolRunner&))
{
    maintenance::ToolMessage said;
    {
        maintenance::ToolRunner run = toolrun(Panel::Company, task);
        if (run.refused())
            return;
        said = tool(app_, run);
    }
    // The panel's code label is cleared after the run, whether or not the tool says anything.
    Label23->clear();
    if (!said.text.empty())
        app_.prompter.message(said.text, platform::kProductTitle, { platform::Buttons::Ok, said.icon, 1 });
}

void maintenance_Form::zaimu_cmd_Click()
{
    const store::StoreOptions options = config::storeoptions(app_.settings, app_.folders);
    const company::IndicatorSite site = company::indicatorsite(config::inifilepath(app_.folders));
    std::string text;
    try {
        maintenance::ToolRunner run = toolrun(Panel::Company, "財務指標取得");
        if (run.refused())
            return;
        company::IndicatorJob job { app_.db, options.system_dir, app_.folders.program_dir, app_.http, site };
        // The progress callback works as in account_cmd_Click: a stop request becomes a true
        // return.
        job.progress = [&run](std::string_view batch, int percent) {
            try {
                run.line(batch, percent);
            } catch (const update::RunStopped&) {
                return true;
            }
            return false;
        };
        text = company::indicatorreporttext(company::zaimurun(job));
    } catch (const platform::FileError& e) {
        text = e.what();
    }
    // The panel's code label is cleared whichever way the run ended.
    Label23->clear();
    if (!text.empty())
        app_.prompter.message(text, platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Information, 1 });
}

// ---- The price CSV files ----

void maintenance_Form::Command2_Click()
{
    // The combo's index maps to a period. -1, when nothing is selected, or any index outside 0..2
    // falls back to daily.
    const std::array<maintenance::CsvPeriod, 3> periods { maintenance::CsvPeriod::Daily, maintenance::CsvPeriod::Weekly,
        maintenance::CsvPeriod::Monthly };
    const int choice = csv_combo->currentIndex();
    const maintenance::CsvPeriod period
        = choice >= 0 && choice < 3 ? periods[static_cast<std::size_t>(choice)] : maintenance::CsvPeriod::Daily;
    const auto& chart = app_.settings.chartdisplay;
    // The date is today's local date without the time, and the columns follow the chart display
    // settings for the chosen period.
    const maintenance::PriceCsvJob job { app_.db, config::storeoptions(app_.settings, app_.folders), app_.prompter,
        platform::dateonly(app_.clock.now_local()), period, maintenance::csvcolumns(chart, period),
        { std::nullopt, app_.folders.Vemoinidir, { chart.sarafinitial, chart.sarafupcount, chart.sarafmax } },
        analysis::workerthreads(app_.settings.chartaction.worker_threads) };
    bool done = false;
    {
        maintenance::ToolRunner run = toolrun(Panel::Prices, maintenance::kPriceCsvTask);
        if (run.refused())
            return;
        // Label9 labels meigaralabel2, the Prices panel's progress text, only while the export
        // runs.
        Label9->setText(qtext("銘柄コード："));
        // The code in Text1 is passed as typed.
        done = maintenance::exportpricecsv(job, run, utf8(Text1->text()));
        Label9->clear();
    }
    if (!done)
        return;
    // Only after a successful export are Text1 and its name labels cleared; fields_ is read and
    // written back so the other price fields keep their values.
    maintenance::FieldTexts f = fields_->read();
    f.Text1.clear();
    f.Label3_0.clear();
    f.Label3_1.clear();
    fields_->write(f);
}

void maintenance_Form::kabu_file_change_Command_Click()
{
    const maintenance::PriceImportContext context { app_.db, config::storeoptions(app_.settings, app_.folders),
        app_.prompter };
    // Here the runner lives until the end of the function, so the label is cleared while the run
    // is still on.
    maintenance::ToolRunner run = toolrun(Panel::Prices, maintenance::kPriceImportTask);
    if (run.refused())
        return;
    Label9->setText(qtext("銘柄コード："));
    maintenance::importpricecsv(context, run, utf8(Text1->text()));
    Label9->clear();
}

void maintenance_Form::kabu_file_change_Command_MouseDown(int button_code, int shift)
{
    // The gesture is ignored while a tool runs; reservegesture checks the button and modifiers
    // itself.
    if (runs_.running())
        return;
    const maintenance::PriceImportContext context { app_.db, config::storeoptions(app_.settings, app_.folders),
        app_.prompter };
    maintenance::reservegesture(context, button_code, shift);
}

// ---- The stock information ----

void maintenance_Form::Command4_Click() { sysfiletext_DblClick(); }

void maintenance_Form::sysfiletext_DblClick()
{
    maintenance::choosepath(app_, kFormName, this, maintenance::kStockInfoFilter, utf8(sysfiletext->text()),
        [this](const std::string& path) { sysfiletext->setText(qtext(path)); });
}

// missing is filled inside the correction. The beep and the report of missing codes follow only
// when runcorrection reports the job done.
void maintenance_Form::Command8_Click()
{
    std::vector<std::string> missing;
    bool done = false;
    {
        maintenance::ToolRunner run = toolrun(Panel::Information, maintenance::kStockInfoChangeTask);
        if (run.refused())
            return;
        maintenance::BuildContext c { app_.db, config::storeoptions(app_.settings, app_.folders),
            std::filesystem::path(app_.settings.bus.csvday_dir), run };
        const std::filesystem::path file = utf8(sysfiletext->text());
        // The final false is passed to stockinfochange as its last argument.
        done = maintenance::runcorrection(app_.prompter, maintenance::kStockInfoChangeTask,
            [&] { missing = maintenance::stockinfochange(c, file, false); });
    }
    if (!done)
        return;
    QApplication::beep();
    store::reportmissingcodes(app_.prompter, missing);
}

void maintenance_Form::Command9_Click()
{
    maintenance::ToolRunner run = toolrun(Panel::Information, maintenance::kStockInfoChangeTask);
    if (run.refused())
        return;
    maintenance::BuildContext c { app_.db, config::storeoptions(app_.settings, app_.folders),
        std::filesystem::path(app_.settings.bus.csvday_dir), run };
    // ask_name is set once Label13 has been clicked at least three times; any result other than
    // Refused resets the count to 0.
    if (fields_->Command9_Click(c, { .ask_name = label13_clicks_ >= kNameClicks })
        != maintenance::StockEditResult::Refused)
        label13_clicks_ = 0;
}

void maintenance_Form::Command7_Click()
{
    maintenance::ToolRunner run = toolrun(Panel::Information, maintenance::kListFilesTask);
    if (run.refused())
        return;
    maintenance::runcorrection(app_.prompter, maintenance::kListFilesTask, [&] {
        // The list files go to the program folder, dated with today's local date; the runner is
        // passed so the write can report progress.
        maintenance::writelistfiles(
            app_.db, app_.folders.program_dir, platform::dateonly(app_.clock.now_local()), &run);
    });
}

// ---- The tools' runs ----

maintenance::ToolRunner maintenance_Form::toolrun(Panel panel, std::string_view task)
{
    // Panel's value is the index of the panel added in connectcontrols and of its stop_cmd button.
    return runs_.toolrun(static_cast<std::size_t>(panel), task);
}

namespace maintenance {

void registermaintenanceform(App& app, platform::WindowRegistry& windows)
{
    // The factory captures app by reference, so app must outlive every form it creates.
    windows.add(std::string(kFormName), [&app]() -> QWidget* {
        auto* form = new maintenance_Form(app);
        // Closing a form deletes it, so each open through the registry makes a new form.
        form->setAttribute(Qt::WA_DeleteOnClose);
        return form;
    });
}

} // namespace maintenance

// maintenance2_Form: the system-maintenance window; its handlers read the controls and call the maintenance logic.
#include "maintenance/maintenance2_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "app/app.h"
#include "chart/slots.h"
#include "chart/store_options.h"
#include "company/profiles.h"
#include "config/settings.h"
#include "lists/list_grid_form.h"
#include "lists/picker.h"
#include "maintenance/address_lists.h"
#include "maintenance/code_lists.h"
#include "maintenance/conversions.h"
#include "maintenance/csv_sort.h"
#include "maintenance/index_build.h"
#include "maintenance/lending_flags.h"
#include "maintenance/list_texts.h"
#include "maintenance/margin_build.h"
#include "maintenance/margin_convert.h"
#include "maintenance/margin_history.h"
#include "maintenance/master_build.h"
#include "maintenance/newest_day.h"
#include "maintenance/price_build.h"
#include "maintenance/price_repair.h"
#include "maintenance/quote_page.h"
#include "maintenance/ranks.h"
#include "maintenance/side_lists.h"
#include "maintenance/split_pages.h"
#include "maintenance/stock_info.h"
#include "platform/canvas.h"
#include "platform/date.h"
#include "platform/failure_text.h"
#include "platform/prompter.h"
#include "platform/qt/form_widgets.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/window_registry.h"
#include "store/file_support.h"
#include "store/intraday_files.h"
#include "store/layouts.h"
#include "store/lookups.h"
#include "store/series.h"
#include "store/usdate.h"
#include "update/history_access.h"
#include "update/internet_update.h"

using namespace platform::form_widgets;
using platform::qtext;

namespace {

// QString::toStdString encodes as UTF-8, so every path and text that a handler passes on from a
// control arrives as UTF-8 bytes.
std::string utf8(const QString& text) { return text.toStdString(); }

// Shared by the window registry key in registermaintenance2form, the run panels in runs_, the
// viewer and the file chooser, so all of them refer to this window by the same name.
constexpr std::string_view kFormName = "maintenance2_Form";
// Names the intraday build in runbuild: it appears in the stop and failure messages and in the
// caption that taskcaption builds.
constexpr std::string_view kIntradayFileTask = "日中足ファイル作成";
// Index of システムファイル表示 in kTabs. Form_Load opens the window on this tab, so the number must follow
// any reordering of kTabs.
constexpr int kViewerTab = 3;
// TabRows puts tab i at row i / 3 and column i % 3. With the six tabs of kTabs that makes two
// rows; for example, tab 4 ツール sits at row 1, column 1.
constexpr int kTabsPerRow = 3;

// The window's geometry in twips, as the layout gives it.
constexpr int kClientWidth = 7395;
// The window's client height. buildtabs fixes the dialog to this height, and buildframe centres
// the close button in the strip between the tabs' bottom and this edge.
constexpr int kClientHeight = 4380;
// The tab block is placed at absolute coordinates on the form, not by a layout, so these four
// values alone decide where it sits.
constexpr int kTabLeft = 120;
constexpr int kTabTop = 120;
constexpr int kTabWidth = 7212;
constexpr int kTabHeight = 3792;
// The grid's design size. buildviewertab fixes MSFlexGrid1 to it, so the grid neither grows nor
// shrinks with its tab.
constexpr int kGridWidth = 6375;
constexpr int kGridHeight = 2415;
// Rounds to the nearest pixel. Each constant is converted on its own, so a sum such as the tabs'
// bottom edge adds two rounded values rather than rounding the sum.
int pixels(int twips) { return static_cast<int>(std::lround(twips / platform::kTwipsPerPixel)); }
// The lowest a control may be squeezed to, in pixels, so that the tabs' controls fit the window.
constexpr int kControlHeight = 18;

// The chooser filter text: a description, then the patterns between bars. Command3 and the double
// click on either system file field use it.
constexpr std::string_view kSystemFileFilter = "システム作成用のファイル|*.txt;*.csv;*.err|";
// The same as above with *.day added; only the 検索... button of ツール２ (Command24) offers it.
constexpr std::string_view kSystemFileFilter2 = "システム作成用のファイル|*.txt;*.csv;*.err;*.day|";
// The filter for the conversion file field, used by its 検索... button and by a double click on the
// field.
constexpr std::string_view kTransFilter = "データ変換ファイル|*.txt|";

// A tool button: its control name, caption and tooltip (empty for none).
struct ButtonText {
    // The control's object name. connectcontrols finds each table button by this name, so a name
    // here and its entry in the handler tables there must match.
    const char* name;
    std::string_view caption;
    // An empty view means the button gets no tooltip.
    std::string_view tip;
};
// The buttons of the tab システムファイル作成 at their row and column of the tab's button grid.
struct PlacedButton {
    // The buttons of the tables are not kept as members of the form. They are created with the tab
    // as parent and reached later only through findChild.
    ButtonText text;
    // Rows and columns index the tab's button grid. A cell that no entry names, such as row 5
    // column 0, stays empty.
    int row;
    int col;
};
// Each entry becomes one button in buildsystemfilestab, placed at its own row and column below the
// file field.
constexpr PlacedButton kSystemFileButtons[] = {
    { { "Command6", "システムファイル作成", "システム作成用ファイルにaddind.txtを指定" }, 0, 0 },
    { { "Command5", "システムファイル修正", "システム作成用ファイルにシステムファイル修正ファイルを指定" }, 0, 1 },
    { { "Command16", "システム初期ファイル", "システム作成用ファイルに先頭ファイルＮＯを指定する" }, 0, 2 },
    { { "Command7", "Ｖｅｍｏファイル作成", "システム作成用ファイルに6501.csvを指定" }, 1, 0 },
    { { "Command10", "Ｖｅｍｏファイル修正", "修正する銘柄ファイルXXXX.csvを指定" }, 1, 1 },
    { { "Command18", "銘柄ランククリア", "システム作成用ファイルになにも指定しない" }, 2, 0 },
    { { "Command2", "銘柄ランク修正", "システム作成用ファイルに銘柄ランク修正ファイルを指定" }, 2, 1 },
    { { "Command4", "50音順ファイル作成", "システム作成用ファイルにaddind.txtを指定" }, 3, 0 },
    { { "Command8", "50音順ファイル修正", "システム作成用ファイルに50音順ファイル修正ファイルを指定" }, 3, 1 },
    { { "Command17", "50音順テキスト作成", "コードファイルを指定（全銘柄のとき指定しない）" }, 3, 2 },
    { { "Command13", "信用データファイル作成", "信用データ作成用日付ファイル.txtをシステム作成用ファイルにセット" }, 4,
        0 },
    { { "Command19", "KＡBUCODE．ＤＡＴの修正", "システム作成用ファイルにKBXXXX.ERRを指定" }, 4, 1 },
    { { "Command21", "UPDATEFILE..TXT作成", "" }, 4, 2 },
    { { "Command22", "ＣＳＶテキストソート", "システムファイルにソートするＣＳＶファイルを指定する。" }, 5, 1 },
    { { "Command23", "全データ用インデックス", "システムファイルには何も指定しなくてよい" }, 5, 2 },
    { { "Command33", "日中足ファイル作成", "" }, 6, 0 },
    { { "Command41", "東証大証貸借銘柄", "大証の貸借銘柄は現在有効としないため、この機能は無視" }, 7, 0 },
    { { "Command40", "貸借銘柄情報の修正", "東証貸借銘柄ファイルを指定" }, 7, 1 },
    { { "Command39", "全信用残データ再取得", "システムファイルには何も指定しなくてよい" }, 7, 2 },
};
// Laid out left to right in the group box 企業ｕｒｌ作成 (Frame3).
constexpr ButtonText kUrlButtons[] = {
    { "Command26", "投資ﾚｰﾀﾞｰ", "" },
    { "Command27", "東洋経済", "urlなし企業.txtのurlを求める。" },
};
// Laid out left to right in the group box 一時的ツール (Frame4). Where the caption equals the name, the
// button shows its control name.
constexpr ButtonText kTemporaryButtons[] = {
    { "Command29", "二重銘柄", "" },
    { "Command15", "Command15", "" },
    { "Command32", "ヤフー変換", "" },
};
// Placed five to a row from row 3 of the ツール２ grid, in this order. For example, entry 7
// (Command43) lands at row 3 + 7 / 5 = 4, column 7 % 5 = 2.
constexpr ButtonText kTools2Buttons[] = {
    { "Command25", "最後を削除", "ＣＳＶテキストの最後の行を削除" },
    { "Command28", "vemo.add印刷", "vemo.addをテキスト出力" },
    { "Command37", "売買単位", "" },
    { "Command30", "ｈａｈａｈａ＋", "" },
    { "Command38", "今日の日足", "" },
    { "Command42", "中国web取得", "" },
    { "Command43", "米国分割取得", "" },
    { "Command44", "Command44", "" },
    { "Command45", "Command45", "" },
    { "Command35", "Command35", "" },
};
// The option chosen when the window opens, and the four conversions in their order on the window.
constexpr std::size_t kTransOptionAtStart = 1;
// These indexes address transopt, kTransOptions and kTransFolders alike, so all three must keep
// the same order.
constexpr std::size_t kTransMarginOption = 0;
constexpr std::size_t kTransOptionFiles = 1;
constexpr std::size_t kTransMorningPaper = 2;
constexpr std::size_t kTransKabukatu = 3;
// The radio button captions, one for each index above. buildtoolstab reads them by index as it
// creates each button.
constexpr std::string_view kTransOptions[] = {
    "信用残ファイル変換(TXT->CSV)",
    "オプションファイル変換(TXT->CSV)",
    "明日の朝刊ファイル変換(TXT->CSV)",
    "株勝ファイル変換(TXT->CSV)",
};
// The folder each option puts into transtxt (option 0's lies in the system folder).
constexpr const char* kTransFolders[] = { "credit", "option", "cyoukan", "html" };

// A tool button of the tables above.
QPushButton* textbutton(QWidget* parent, const ButtonText& t) { return makebutton(parent, t.name, t.caption, t.tip); }
// The two lines that head the tabs システムファイル作成 and ツール２, by the names of their controls: the run's code
// and bar under 銘柄コード：, and the file field with its 検索..., created in that order.
using RunHead = std::tuple<QLabel*, QLabel*, QProgressBar*, QLabel*, QLineEdit*, QPushButton*>;
// The six names are given in the tuple's order, and the builders unpack the result with std::tie
// into members listed in that same order.
RunHead runhead(QWidget* tab, const std::array<const char*, 6>& names)
{
    return { makelabel(tab, names[0], "銘柄コード："), makelabel(tab, names[1]), makeprogressbar(tab, names[2]),
        makelabel(tab, names[3], "システム作成用ファイル："), makelineedit(tab, names[4]),
        makebutton(tab, names[5], "検索...") };
}
// Shrinks margins and spacing so that the controls fit the fixed-size window. The layout is
// returned so that a new layout can be wrapped inline.
template <typename Layout> Layout* compact(Layout* layout)
{
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    return layout;
}

} // namespace

namespace maintenance {

// A tab strip that wraps its tab buttons into rows. rows_ holds a grid of checkable buttons above
// pages_, which shows one page and takes all the spare height (stretch 1).
TabRows::TabRows(QWidget* parent, int per_row)
    : QWidget(parent)
    , per_row_(per_row)
    , rows_(new QWidget(this))
    , pages_(new QStackedWidget(this))
{
    pages_->setFrameShape(QFrame::StyledPanel);
    auto* rows = new QGridLayout(rows_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(0, 0, 0, 0);
    all->setSpacing(0);
    all->addWidget(rows_);
    all->addWidget(pages_, 1);
}

// The index is the page count before this page is added, so button i and page i always share an
// index.
void TabRows::addTab(QWidget* page, std::string_view caption)
{
    const int index = count();
    auto* tab = new QToolButton(rows_);
    // The name is built from the TabRows object name. buildtabs sets that name before any addTab,
    // which gives names such as SSTab1_tab_0.
    tab->setObjectName(QStringLiteral("%1_tab_%2").arg(objectName()).arg(index));
    tab->setText(qtext(caption));
    tab->setCheckable(true);
    // Auto-exclusive checkable siblings in rows_ behave like radio buttons: checking one tab
    // button unchecks the others.
    tab->setAutoExclusive(true);
    tab->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The index is captured by value, so each button selects its own page however many are added
    // later.
    connect(tab, &QToolButton::clicked, this, [this, index] { setCurrentIndex(index); });
    // rows_ got a QGridLayout in the constructor. The row and column follow from per_row_; with 3
    // per row, index 5 goes to row 1, column 2.
    static_cast<QGridLayout*>(rows_->layout())->addWidget(tab, index / per_row_, index % per_row_);
    tabs_.push_back(tab);
    pages_->addWidget(page);
    // The stack shows its first page on its own, but no button would look selected unless the
    // first one is checked here.
    if (index == 0)
        tab->setChecked(true);
}

int TabRows::count() const { return pages_->count(); }

int TabRows::currentIndex() const { return pages_->currentIndex(); }

// Indexes outside 0..count()-1 are ignored. Checking the button keeps the strip in step when the
// page is switched from code, as Form_Load does.
void TabRows::setCurrentIndex(int index)
{
    if (index < 0 || index >= count())
        return;
    pages_->setCurrentIndex(index);
    // tabs_ and pages_ grow together in addTab, so a valid page index is also a valid button
    // index.
    tabs_[static_cast<std::size_t>(index)]->setChecked(true);
}

QWidget* TabRows::widget(int index) const { return pages_->widget(index); }

} // namespace maintenance

namespace {

// Tab 0 株価修正: the day's correction.
void buildpricetab(maintenance2_Form& f, QWidget* tab)
{
    f.Label1 = makelabel(tab, "Label1", "銘柄コード：");
    f.Text1 = makelineedit(tab, "Text1");
    f.Label2 = makelabel(tab, "Label2", "銘柄名：");
    // One label per element of the Label3 array, each named by indexedname with its index. Columns
    // 1 and 2 below show elements 0 and 1.
    for (std::size_t i = 0; i < f.Label3.size(); ++i)
        f.Label3[i] = makelabel(tab, indexedname("Label3", static_cast<int>(i)));
    f.Label4 = makelabel(tab, "Label4", "修正日：");
    f.Text2 = makelineedit(tab, "Text2");
    f.Frame1 = makegroupbox(tab, "Frame1", "株価修正データ");
    // buildpriceboxes fills Frame1's compacted grid, starting at row 0.
    maintenance::buildpriceboxes(f, compact(new QGridLayout(f.Frame1)), 0);
    f.Command36 = makebutton(tab, "Command36", "修正前データコピー");
    f.Command31 = makebutton(tab, "Command31", "直前データ");
    f.Command1 = makebutton(tab, "Command1", "ＯＫ");
    // A four-column grid. The frame spans all four columns, and the three buttons take columns 1
    // to 3 of the last row.
    auto* t0 = compact(new QGridLayout(tab));
    t0->addWidget(f.Label1, 0, 0);
    t0->addWidget(f.Text1, 0, 1);
    t0->addWidget(f.Label2, 1, 0);
    t0->addWidget(f.Label3[0], 1, 1);
    t0->addWidget(f.Label3[1], 1, 2, 1, 2);
    t0->addWidget(f.Label4, 2, 0);
    t0->addWidget(f.Text2, 2, 1);
    t0->addWidget(f.Frame1, 3, 0, 1, 4);
    t0->addWidget(f.Command36, 4, 1);
    t0->addWidget(f.Command31, 4, 2);
    t0->addWidget(f.Command1, 4, 3);
}

// Tab 1 システムファイル作成: the database builds from the file in sysfiletext.
void buildsystemfilestab(maintenance2_Form& f, QWidget* tab)
{
    // The run head's labels, bar and file field become members here, and Command3 becomes the
    // field's 検索... button.
    std::tie(f.Label7, f.meigaralabel, f.ProgressBar1, f.Label9, f.sysfiletext, f.Command3)
        = runhead(tab, { "Label7", "meigaralabel", "ProgressBar1", "Label9", "sysfiletext", "Command3" });
    auto* t1 = compact(new QGridLayout(tab));
    t1->addWidget(f.Label7, 0, 0);
    t1->addWidget(f.meigaralabel, 0, 1);
    t1->addWidget(f.ProgressBar1, 0, 2);
    // This panel's 中止 is moved into the tab's grid. buildtabs creates the stop buttons before it
    // calls any page builder, so the entry exists here.
    t1->addWidget(f.stop_cmd[static_cast<std::size_t>(maintenance2_Form::Panel::SystemFiles)], 0, 3);
    t1->addWidget(f.Label9, 1, 0);
    t1->addWidget(f.sysfiletext, 1, 1, 1, 2);
    t1->addWidget(f.Command3, 1, 3);
    auto* grid1 = new QGridLayout;
    grid1->setSpacing(2);
    for (const PlacedButton& b : kSystemFileButtons)
        grid1->addWidget(textbutton(tab, b.text), b.row, b.col);
    t1->addLayout(grid1, 2, 0, 1, 4);
}

// Tab 2 銘柄情報修正: the one-stock edit.
void buildinformationtab(maintenance2_Form& f, QWidget* tab)
{
    // After this call the members placed below, Label8 to Frame2, are laid out; only the layout
    // the call returns is compacted here.
    compact(maintenance::buildinformationframe(f, tab));
    f.Command9 = makebutton(tab, "Command9", "ＯＫ");
    auto* t2 = compact(new QGridLayout(tab));
    t2->addWidget(f.Label8, 0, 0);
    t2->addWidget(f.Text3, 0, 1);
    t2->addWidget(f.Label10, 1, 0);
    t2->addWidget(f.Label11, 1, 1);
    t2->addWidget(f.Frame2, 2, 0, 1, 3);
    t2->addWidget(f.Command9, 3, 2);
}

// Tab 3 システムファイル表示: the grid with the scroll bar at its right and of its height.
void buildviewertab(maintenance2_Form& f, QWidget* tab)
{
    // Creates the viewer's controls, which connectcontrols later hands to SystemFileView along
    // with deloptioncmb.
    maintenance::buildviewercontrols(f, tab);
    // The design size, from which the viewer fits the rows at its first display.
    f.MSFlexGrid1->setFixedSize(pixels(kGridWidth), pixels(kGridHeight));
    auto* file3 = new QHBoxLayout;
    file3->setSpacing(2);
    file3->addWidget(f.Label16);
    file3->addWidget(f.showtext, 1);
    file3->addWidget(f.Command11);
    auto* view3 = new QHBoxLayout;
    view3->setSpacing(0);
    // Top alignment keeps the fixed-size grid and its scroll bar side by side at the top; the
    // stretch after them keeps both at the left.
    view3->addWidget(f.MSFlexGrid1, 0, Qt::AlignTop);
    view3->addWidget(f.VScroll1, 0, Qt::AlignTop);
    view3->addStretch();
    auto* t3 = compact(new QVBoxLayout(tab));
    t3->addLayout(file3);
    t3->addLayout(view3);
    t3->addStretch();
}

// Tab 4 ツール: the conversions.
void buildtoolstab(maintenance2_Form& f, QWidget* tab)
{
    f.translbl = makelabel(tab, "translbl", "変換ファイル：");
    f.transtxt = makelineedit(tab, "transtxt");
    f.transsearchcmd = makebutton(tab, "transsearchcmd", "検索...");
    f.transfrm = makegroupbox(tab, "transfrm", "変換オプション");
    auto* options = compact(new QVBoxLayout(f.transfrm));
    // One radio button per transopt element, captioned from kTransOptions by the same index. Radio
    // buttons inside the one group box exclude each other.
    for (std::size_t i = 0; i < f.transopt.size(); ++i) {
        f.transopt[i] = makeradiobutton(f.transfrm, indexedname("transopt", static_cast<int>(i)), kTransOptions[i]);
        options->addWidget(f.transopt[i]);
    }
    f.transcmd = makebutton(tab, "transcmd", "変換");
    auto* t4 = compact(new QGridLayout(tab));
    t4->addWidget(f.translbl, 0, 0);
    t4->addWidget(f.transtxt, 0, 1);
    t4->addWidget(f.transsearchcmd, 0, 2);
    t4->addWidget(f.transfrm, 1, 0, 1, 2);
    // The 変換 button sits beside the group box, at the bottom of its row.
    t4->addWidget(f.transcmd, 1, 2, Qt::AlignBottom);
}

// Tab 5 ツール２: the web list and side list tools.
void buildtools2tab(maintenance2_Form& f, QWidget* tab)
{
    // The same run head as on tab 1, using the second panel's members.
    std::tie(f.Label17, f.meigaralabel2, f.ProgressBar2, f.Label18, f.sysfiletext2, f.Command24)
        = runhead(tab, { "Label17", "meigaralabel2", "ProgressBar2", "Label18", "sysfiletext2", "Command24" });
    f.Frame3 = makegroupbox(tab, "Frame3", "企業ｕｒｌ作成");
    auto* f3 = compact(new QHBoxLayout(f.Frame3));
    for (const ButtonText& b : kUrlButtons)
        f3->addWidget(textbutton(f.Frame3, b));
    f.Frame4 = makegroupbox(tab, "Frame4", "一時的ツール");
    auto* f4 = compact(new QHBoxLayout(f.Frame4));
    for (const ButtonText& b : kTemporaryButtons)
        f4->addWidget(textbutton(f.Frame4, b));
    // The two lines above the buttons are laid out apart from the buttons' five columns: the caption of the file
    // field is wider than a button's column, and in the columns it was cut to fit.
    auto* run5 = new QHBoxLayout;
    run5->setSpacing(2);
    run5->addWidget(f.Label17);
    run5->addWidget(f.meigaralabel2, 1);
    run5->addWidget(f.ProgressBar2, 1);
    run5->addWidget(f.stop_cmd[static_cast<std::size_t>(maintenance2_Form::Panel::Tools2)]);
    auto* file5 = new QHBoxLayout;
    file5->setSpacing(2);
    file5->addWidget(f.Label18);
    file5->addWidget(f.sysfiletext2, 1);
    file5->addWidget(f.Command24);
    auto* t5 = compact(new QGridLayout(tab));
    t5->addLayout(run5, 0, 0, 1, 5);
    t5->addLayout(file5, 1, 0, 1, 5);
    t5->addWidget(f.Frame3, 2, 0, 1, 2);
    t5->addWidget(f.Frame4, 2, 2, 1, 3);
    // place counts the buttons, turning the flat table into rows of five below the group boxes.
    int place = 0;
    for (const ButtonText& b : kTools2Buttons) {
        t5->addWidget(textbutton(tab, b), 3 + place / 5, place % 5);
        ++place;
    }
}

// The tabs, each page built by its row.
struct TabPage {
    std::string_view caption;
    void (*build)(maintenance2_Form& f, QWidget* tab);
};
// Array order is the tab index: kViewerTab, the "Tab n" comments and the build order in buildtabs
// all depend on it.
constexpr TabPage kTabs[] = {
    { "株価修正", buildpricetab },
    { "システムファイル作成", buildsystemfilestab },
    { "銘柄情報修正", buildinformationtab },
    { "システムファイル表示", buildviewertab },
    { "ツール", buildtoolstab },
    { "ツール２", buildtools2tab },
};

// The window's frame, the tabs and the 中止 of each panel, then the tabs' controls in the order of the tabs, which
// is their tab order.
void buildtabs(maintenance2_Form& f)
{
    // The window cannot be resized, so every tab must fit this size; compact and the squeezed
    // heights in buildframe serve that.
    f.setFixedSize(pixels(kClientWidth), pixels(kClientHeight));
    f.SSTab1 = new maintenance::TabRows(&f, kTabsPerRow);
    f.SSTab1->setObjectName("SSTab1");
    // The tab block is placed by absolute geometry. The form has no layout, which is why
    // buildframe also positions the close button by hand.
    f.SSTab1->setGeometry(pixels(kTabLeft), pixels(kTabTop), pixels(kTabWidth), pixels(kTabHeight));
    // Every page is added, and so every tab button exists, before any page builder runs.
    std::vector<QWidget*> pages;
    for (const TabPage& t : kTabs) {
        pages.push_back(new QWidget);
        f.SSTab1->addTab(pages.back(), t.caption);
    }
    for (std::size_t i = 0; i < f.stop_cmd.size(); ++i) {
        // Each stop button is created disabled with the form as parent. The page builders later
        // add it to a tab layout, which moves it onto that tab.
        f.stop_cmd[i] = makebutton(&f, indexedname("stop_cmd", static_cast<int>(i)), "中止");
        f.stop_cmd[i]->setEnabled(false);
    }
    // The pages are built in kTabs order. Their controls are created in that order, which is Qt's
    // default focus order.
    for (std::size_t i = 0; i < pages.size(); ++i)
        kTabs[i].build(f, pages[i]);
}

// Below the tabs: the close button; then every control of the tabs may be squeezed.
void buildframe(maintenance2_Form& f)
{
    // Created after the tabs, so it comes last in the focus order.
    f.Command12 = makebutton(&f, "Command12", "終了");
    const QSize close_size = f.Command12->sizeHint();
    const int tabs_bottom = pixels(kTabTop) + pixels(kTabHeight);
    // Right edge aligned with the tabs' right edge, and centred vertically in the strip below
    // them: y = tabs_bottom + (client height − tabs_bottom − button height) / 2.
    f.Command12->setGeometry(pixels(kTabLeft) + pixels(kTabWidth) - close_size.width(),
        tabs_bottom + (pixels(kClientHeight) - tabs_bottom - close_size.height()) / 2, close_size.width(),
        close_size.height());

    // The tabs hold many controls in a small window: each may be squeezed to a low line.
    for (QWidget* w : f.SSTab1->findChildren<QWidget*>())
        if (qobject_cast<QPushButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)
            || qobject_cast<QProgressBar*>(w))
            w->setMinimumHeight(kControlHeight);
}

} // namespace

// The order matters. buildframe uses SSTab1 from buildtabs; connectcontrols needs every control
// and finds the table buttons by name; Form_Load needs viewer_, which connectcontrols creates.
maintenance2_Form::maintenance2_Form(App& app, QWidget* parent)
    : QDialog(parent)
    , app_(app)
    , runs_(app, this, kFormName, kSystemMaintenanceCaption, maintenance::WindowRuns::OnClose::RepaintAndRaise)
{
    buildtabs(*this);
    buildframe(*this);
    connectcontrols();
    // Buttons whose names are in kSystemMaintenanceToolsToCome are disabled after they are
    // connected.
    maintenance::disablecontrols(this, kSystemMaintenanceToolsToCome);
    Form_Load();
}

maintenance2_Form::~maintenance2_Form() = default;

void maintenance2_Form::connectcontrols()
{
    // Created first, since Form_Load and showselect call into the viewer.
    viewer_ = std::make_unique<maintenance::SystemFileView>(
        app_, kFormName, this, showtext, MSFlexGrid1, VScroll1, deloptioncmb, maintenance::EditWindow::System);
    connect(Command11, &QPushButton::clicked, this, &maintenance2_Form::Command11_Click);
    connect(Command3, &QPushButton::clicked, this, &maintenance2_Form::Command3_Click);
    connect(Command24, &QPushButton::clicked, this, &maintenance2_Form::Command24_Click);
    connect(transsearchcmd, &QPushButton::clicked, this, &maintenance2_Form::transsearchcmd_Click);
    for (int i = 0; i < static_cast<int>(transopt.size()); ++i)
        connect(transopt[static_cast<std::size_t>(i)], &QRadioButton::clicked, this, [this, i] { transopt_Click(i); });
    connect(transcmd, &QPushButton::clicked, this, &maintenance2_Form::transcmd_Click);
    connect(Command12, &QPushButton::clicked, this, &maintenance2_Form::Command12_Click);
    // Each pair is a button's object name from the tables at the top and the handler to connect to
    // its click.
    const std::pair<const char*, void (maintenance2_Form::*)()> builds[] {
        { "Command6", &maintenance2_Form::Command6_Click },
        { "Command4", &maintenance2_Form::Command4_Click },
        { "Command8", &maintenance2_Form::Command8_Click },
        { "Command7", &maintenance2_Form::Command7_Click },
        { "Command5", &maintenance2_Form::Command5_Click },
        { "Command10", &maintenance2_Form::Command10_Click },
        { "Command13", &maintenance2_Form::Command13_Click },
        { "Command33", &maintenance2_Form::Command33_Click },
        { "Command25", &maintenance2_Form::Command25_Click },
        { "Command38", &maintenance2_Form::Command38_Click },
        { "Command39", &maintenance2_Form::Command39_Click },
    };
    // findChild looks the button up among the form's descendants by its object name.
    for (const auto& [name, handler] : builds)
        connect(findChild<QPushButton*>(name), &QPushButton::clicked, this, handler);
    const std::pair<const char*, void (maintenance2_Form::*)()> rank_tools[] {
        { "Command2", &maintenance2_Form::Command2_Click },
        { "Command18", &maintenance2_Form::Command18_Click },
        { "Command16", &maintenance2_Form::Command16_Click },
    };
    for (const auto& [name, handler] : rank_tools)
        connect(findChild<QPushButton*>(name), &QPushButton::clicked, this, handler);
    const std::pair<const char*, void (maintenance2_Form::*)()> web_tools[] {
        { "Command26", &maintenance2_Form::Command26_Click },
        { "Command27", &maintenance2_Form::Command27_Click },
        { "Command45", &maintenance2_Form::Command45_Click },
        { "Command43", &maintenance2_Form::Command43_Click },
        { "Command44", &maintenance2_Form::Command44_Click },
        { "Command35", &maintenance2_Form::Command35_Click },
        { "Command32", &maintenance2_Form::Command32_Click },
        { "Command42", &maintenance2_Form::Command42_Click },
        { "Command37", &maintenance2_Form::Command37_Click },
    };
    for (const auto& [name, handler] : web_tools)
        connect(findChild<QPushButton*>(name), &QPushButton::clicked, this, handler);
    const std::pair<const char*, void (maintenance2_Form::*)()> list_tools[] {
        { "Command21", &maintenance2_Form::Command21_Click },
        { "Command19", &maintenance2_Form::Command19_Click },
        { "Command28", &maintenance2_Form::Command28_Click },
        { "Command29", &maintenance2_Form::Command29_Click },
        { "Command30", &maintenance2_Form::Command30_Click },
        { "Command15", &maintenance2_Form::Command15_Click },
    };
    for (const auto& [name, handler] : list_tools)
        connect(findChild<QPushButton*>(name), &QPushButton::clicked, this, handler);
    const std::pair<const char*, void (maintenance2_Form::*)()> lending_tools[] {
        { "Command40", &maintenance2_Form::Command40_Click },
        { "Command41", &maintenance2_Form::Command41_Click },
        { "Command17", &maintenance2_Form::Command17_Click },
        { "Command22", &maintenance2_Form::Command22_Click },
        { "Command23", &maintenance2_Form::Command23_Click },
    };
    for (const auto& [name, handler] : lending_tools)
        connect(findChild<QPushButton*>(name), &QPushButton::clicked, this, handler);
    // Every text of this window's code field is a code: it has no keywords.
    fields_ = new maintenance::FieldControls(app_, this,
        { Text1, Label3, Text2, kabudata1, kabudata2, Text3, Label11, Text4, Text5, gyousyucombo, jyoujyoucombo },
        false);
    // QLineEdit has no double-click signal, so eventFilter catches these four fields' double
    // clicks instead.
    for (QWidget* w : std::initializer_list<QWidget*> { showtext, sysfiletext, sysfiletext2, transtxt })
        w->installEventFilter(this);
    // The price tab's three buttons go straight to the field controller; Command9 goes through the
    // form, which first takes a run panel.
    connect(Command1, &QPushButton::clicked, fields_, &maintenance::FieldControls::Command1_Click);
    connect(Command36, &QPushButton::clicked, fields_, &maintenance::FieldControls::Command36_Click);
    connect(Command31, &QPushButton::clicked, fields_, &maintenance::FieldControls::Command31_Click);
    connect(Command9, &QPushButton::clicked, this, &maintenance2_Form::Command9_Click);
    // In the order of Panel.
    runs_.addpanel({ ProgressBar1, meigaralabel, stop_cmd[0] });
    runs_.addpanel({ ProgressBar2, meigaralabel2, stop_cmd[1] });
    runs_.keepon({ Command12 });
}

void maintenance2_Form::Form_Load()
{
    // The starting paths all lie under the program folder. Appending "" gives a trailing
    // separator, so the fields show folders ready for a file name.
    const std::filesystem::path program = app_.folders.program_dir;
    showtext->setText(qtext((program / store::kSysFileName).string()));
    transtxt->setText(qtext((program / "option" / "").string()));
    // setChecked does not emit clicked, so transopt_Click does not run. The program/option/ path
    // set above is what that option would give.
    transopt[kTransOptionAtStart]->setChecked(true);
    sysfiletext->setText(qtext((program / "sysdata" / "").string()));
    viewer_->reset();
    // The window opens on the viewer, and showselect fills it from showtext's file.
    SSTab1->setCurrentIndex(kViewerTab);
    showselect();
}

// ---- The viewer and the choosers ----

void maintenance2_Form::showselect() { viewer_->showselect(); }

void maintenance2_Form::Command11_Click() { viewer_->choosefile(); }

void maintenance2_Form::showtext_DblClick() { viewer_->choosefile(); }

// The chooser starts from source's current text, and the chosen path is written into target. The
// two may differ: sysfiletext2's chooser starts from sysfiletext.
void maintenance2_Form::choose(QLineEdit* source, QLineEdit* target, std::string_view filter)
{
    maintenance::choosepath(app_, kFormName, this, filter, utf8(source->text()),
        [target](const std::string& path) { target->setText(qtext(path)); });
}

void maintenance2_Form::Command3_Click() { choose(sysfiletext, sysfiletext, kSystemFileFilter); }

void maintenance2_Form::sysfiletext_DblClick() { choose(sysfiletext, sysfiletext, kSystemFileFilter); }

void maintenance2_Form::sysfiletext2_DblClick() { choose(sysfiletext, sysfiletext2, kSystemFileFilter); }

void maintenance2_Form::Command24_Click() { choose(sysfiletext, sysfiletext2, kSystemFileFilter2); }

void maintenance2_Form::transsearchcmd_Click() { choose(transtxt, transtxt, kTransFilter); }

void maintenance2_Form::transtxt_DblClick() { choose(transtxt, transtxt, kTransFilter); }

// Indexes beyond transopt are ignored. For index 2 the field becomes program folder/cyoukan/.
void maintenance2_Form::transopt_Click(int index)
{
    const std::size_t i = static_cast<std::size_t>(index);
    if (i >= transopt.size())
        return;
    // The margin reports sit in the system folder's credit/ folder; the other converters' files in the program
    // folder.
    const std::filesystem::path folder = i == kTransMarginOption
        ? config::storeoptions(app_.settings, app_.folders).system_dir / "credit"
        : app_.folders.program_dir / kTransFolders[i];
    transtxt->setText(qtext((folder / "").string()));
}

// The margin option runs its own converter and reports through saycreditoutcome. The other three
// share one catch, and the button stays disabled during each conversion so it cannot be started
// twice.
void maintenance2_Form::transcmd_Click()
{
    if (transopt[kTransMarginOption]->isChecked()) {
        const store::StoreOptions options = config::storeoptions(app_.settings, app_.folders);
        transcmd->setEnabled(false);
        const update::CreditOutcome outcome = update::creditconvert2(
            { options.system_dir, app_.folders.program_dir }, utf8(transtxt->text()), app_.clock);
        transcmd->setEnabled(true);
        maintenance::saycreditoutcome(app_.prompter, outcome, false);
        return;
    }
    const std::filesystem::path path = utf8(transtxt->text());
    std::string said;
    platform::Icon icon = platform::Icon::Exclamation;
    maintenance::PassedOver skipped;
    std::vector<std::string> missing;
    transcmd->setEnabled(false);
    try {
        // Only the option-files branch changes the caption; it is set back unconditionally further
        // down, whether the conversion ends normally or by exception.
        if (transopt[kTransOptionFiles]->isChecked()) {
            setWindowTitle(qtext(maintenance::kOptionConvertCaption));
            maintenance::optionconvert(path);
        } else if (transopt[kTransMorningPaper]->isChecked()) {
            skipped = maintenance::cyoukantrans(path);
        } else if (transopt[kTransKabukatu]->isChecked()) {
            missing = maintenance::kabukatutrans(app_.db, config::storeoptions(app_.settings, app_.folders), path);
        }
    } catch (const maintenance::BuildRefused& e) {
        said = e.what();
    } catch (const std::exception& e) {
        said = std::string("変換を中止しました。\r\n") + platform::failuretext(e);
        icon = platform::Icon::Critical;
    }
    setWindowTitle(qtext(kSystemMaintenanceCaption));
    transcmd->setEnabled(true);
    // A failure message replaces the normal report. BuildRefused keeps the exclamation icon; other
    // exceptions turn it critical.
    if (!said.empty()) {
        app_.prompter.message(said, platform::kProductTitle, { platform::Buttons::Ok, icon });
        return;
    }
    // Only the chosen branch fills its result, so at most one of these two reports has content.
    maintenance::saypassedover(app_.prompter, platform::kProductTitle, skipped);
    store::reportmissingcodes(app_.prompter, missing);
}

// ---- Closing ----

void maintenance2_Form::Command12_Click() { close(); }

void maintenance2_Form::showEvent(QShowEvent* event)
{
    runs_.shown();
    QDialog::showEvent(event);
}

void maintenance2_Form::closeEvent(QCloseEvent* event)
{
    // Only when runs_.closing returns true is the close passed on to QDialog; otherwise the event
    // goes no further here.
    if (runs_.closing(event))
        QDialog::closeEvent(event);
}

// Esc calls reject, which is routed through close() so that closeEvent's check in runs_ also
// applies to it.
void maintenance2_Form::reject() { close(); }

// Double clicks on the four watched fields open their choosers. Returning true consumes the event,
// so the field does not also select a word.
bool maintenance2_Form::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        const std::pair<QObject*, void (maintenance2_Form::*)()> handlers[] {
            { showtext, &maintenance2_Form::showtext_DblClick },
            { sysfiletext, &maintenance2_Form::sysfiletext_DblClick },
            { sysfiletext2, &maintenance2_Form::sysfiletext2_DblClick },
            { transtxt, &maintenance2_Form::transtxt_DblClick },
        };
        for (const auto& [control, handler] : handlers)
            if (watched == control) {
                (this->*handler)();
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- The master's ranks and first price file ----

maintenance::RankContext maintenance2_Form::rankcontext()
{
    // Settings are read at call time, so each rank run sees the current store options.
    return { app_.db, config::storeoptions(app_.settings, app_.folders), app_.prompter, app_.windows };
}

void maintenance2_Form::Command2_Click()
{
    // A refused run, meaning its panel is busy, does nothing. The beep follows only a change that
    // vemosysrankchange reports as done.
    maintenance::ToolRunner run = toolrun(Panel::SystemFiles, maintenance::kRankChangeTask);
    if (!run.refused() && maintenance::vemosysrankchange(rankcontext(), run, utf8(sysfiletext->text())))
        QApplication::beep();
}

void maintenance2_Form::Command18_Click()
{
    // The question comes before the panel is taken, so answering No starts and occupies nothing.
    if (!maintenance::askrankclear(app_.db, app_.prompter))
        return;
    maintenance::ToolRunner run = toolrun(Panel::SystemFiles, maintenance::kRankClearTask);
    if (!run.refused() && maintenance::vemosysrankclear(rankcontext(), run))
        QApplication::beep();
}

void maintenance2_Form::Command16_Click()
{
    // Runs directly, with no panel and no run display, from the typed text in sysfiletext.
    maintenance::setfirstfiletyped(app_.db, config::storeoptions(app_.settings, app_.folders).system_dir, app_.prompter,
        utf8(sysfiletext->text()));
}

// ---- The tools' runs ----

maintenance::ToolRunner maintenance2_Form::toolrun(Panel panel, std::string_view task)
{
    // The enum's value is the panel position from the order of the addpanel calls.
    return runs_.toolrun(static_cast<std::size_t>(panel), task);
}

// ---- The database builds ----

bool maintenance2_Form::runbuild(
    std::string_view task, const std::function<void(maintenance::BuildContext&)>& build, Panel panel)
{
    // The context is built inside the run, so the options come from the settings at run time; the
    // CSV day folder comes from the bus settings.
    return runtool(panel, task, [&](update::RunDisplay& run) {
        maintenance::BuildContext c { app_.db, config::storeoptions(app_.settings, app_.folders),
            std::filesystem::path(app_.settings.bus.csvday_dir), run };
        build(c);
    });
}

// Returns true only when the tool returned normally. A refused run returns false at once, with no
// message and the label left as it is.
bool maintenance2_Form::runtool(
    Panel panel, std::string_view task, const std::function<void(update::RunDisplay&)>& tool)
{
    std::string said;
    platform::Icon icon = platform::Icon::Exclamation;
    bool done = false;
    {
        // The inner block ends the ToolRunner before the code label is cleared and the message is
        // shown.
        maintenance::ToolRunner run = toolrun(panel, task);
        if (run.refused())
            return false;
        try {
            tool(run);
            done = true;
        } catch (const update::RunStopped&) {
            // A stop the user asked for is reported as information, and a BuildRefused with its
            // own text; any other exception gets the critical icon.
            said = std::string(task) + "を中止しました。ファイルは変更していません。";
            icon = platform::Icon::Information;
        } catch (const maintenance::BuildRefused& e) {
            said = e.what();
        } catch (const std::exception& e) {
            // The run's top-level trap: every file went back with its transaction.
            said = std::string(task) + "を中止しました。ファイルは変更していません。\r\n" + platform::failuretext(e);
            icon = platform::Icon::Critical;
        }
    }
    (panel == Panel::SystemFiles ? meigaralabel : meigaralabel2)->clear();
    if (!said.empty())
        app_.prompter.message(said, maintenance::taskcaption(task), { platform::Buttons::Ok, icon });
    return done;
}

// Fetches the whole margin history in one run. Its callback switches Label7 between 更新日付： and
// 銘柄コード： as the job moves between fetching and applying.
void maintenance2_Form::Command39_Click()
{
    const store::StoreOptions options = config::storeoptions(app_.settings, app_.folders);
    maintenance::MarginHistoryReport report;
    std::string failure;
    {
        maintenance::ToolRunner run = toolrun(Panel::SystemFiles, "全信用残データ再取得");
        if (run.refused())
            return;
        const maintenance::MarginHistoryJob job { app_.db, options, app_.folders.program_dir, app_.http,
            maintenance::marginhistorysite(config::inifilepath(app_.folders)), app_.clock,
            [this](bool applying) { Label7->setText(qtext(applying ? "更新日付：" : "銘柄コード：")); } };
        try {
            report = maintenance::marginhistoryrun(job, run);
        } catch (const std::exception& e) {
            failure = std::string("全信用残データ再取得を中止しました。\r\n") + platform::failuretext(e);
        }
    }
    // The caption is restored after the run whether it finished, stopped or threw.
    Label7->setText(qtext("銘柄コード："));
    meigaralabel->clear();
    // A caught failure is shown as critical in place of the report's own message; an empty text
    // shows nothing.
    const maintenance::MarginHistoryMessage said = failure.empty()
        ? maintenance::marginhistorymessage(report)
        : maintenance::MarginHistoryMessage { failure, true };
    if (!said.text.empty())
        app_.prompter.message(said.text, platform::kProductTitle,
            { platform::Buttons::Ok, said.critical ? platform::Icon::Critical : platform::Icon::Information, 1 });
}

void maintenance2_Form::Command6_Click()
{
    const std::filesystem::path source = utf8(sysfiletext->text());
    const std::filesystem::path daily_random_dir(app_.settings.bus.daily_random_dir);
    // Everything the build removes is named first; No (the default) leaves every file as it is.
    const maintenance::SystemFileLosses losses
        = maintenance::systemfilelosses(app_.db, config::storeoptions(app_.settings, app_.folders), daily_random_dir);
    // The question lists what the build removes, and its default is button 2 (No). Any answer
    // other than Yes returns before a run starts.
    if (app_.prompter.message(maintenance::systemfilequestion(losses), platform::kProductTitle,
            { platform::Buttons::YesNo, platform::Icon::Question, 2 })
        != platform::Answer::Yes)
        return;
    if (runbuild(maintenance::kSystemFileTask, [&source, &daily_random_dir](maintenance::BuildContext& c) {
            maintenance::systemfilemake(c, source, daily_random_dir);
        }))
        QApplication::beep();
}

// The missing codes are reported only when the build ran to its end; a stop or failure has already
// been reported by runtool.
void maintenance2_Form::runindexbuild(
    std::string_view task, const std::function<std::vector<std::string>(maintenance::BuildContext&)>& build)
{
    std::vector<std::string> missing;
    if (!runbuild(task, [&](maintenance::BuildContext& c) { missing = build(c); }))
        return;
    QApplication::beep();
    store::reportmissingcodes(app_.prompter, missing);
}

void maintenance2_Form::Command4_Click()
{
    const std::filesystem::path source = utf8(sysfiletext->text());
    runindexbuild(maintenance::kIndexMakeTask,
        [&source](maintenance::BuildContext& c) { return maintenance::indexfilemake(c, source); });
}

// The list file is read from the system file field at click time.
void maintenance2_Form::Command8_Click() { vemoindchange(utf8(sysfiletext->text())); }

void maintenance2_Form::vemoindchange(const std::filesystem::path& source)
{
    runindexbuild(maintenance::kIndexChangeTask,
        [&source](maintenance::BuildContext& c) { return maintenance::vemoindchange(c, source); });
}

void maintenance2_Form::Command5_Click() { vemosyschange(utf8(sysfiletext->text())); }

void maintenance2_Form::vemosyschange(const std::filesystem::path& source)
{
    if (runbuild(maintenance::kSysChangeTask,
            [&source](maintenance::BuildContext& c) { maintenance::vemosyschange(c, source); }))
        QApplication::beep();
}

// Holds the SystemFiles panel and uses its run as the context's display. The edit drops blanks
// from the name and writes a log line.
void maintenance2_Form::Command9_Click()
{
    maintenance::ToolRunner run = toolrun(Panel::SystemFiles, maintenance::kSysChangeTask);
    if (run.refused())
        return;
    maintenance::BuildContext c { app_.db, config::storeoptions(app_.settings, app_.folders),
        std::filesystem::path(app_.settings.bus.csvday_dir), run };
    fields_->Command9_Click(c, { .remove_name_blanks = true, .log_line = true });
}

void maintenance2_Form::Command40_Click()
{
    const std::filesystem::path list = utf8(sysfiletext->text());
    // Today's date without the time, taken once before the run.
    const double today = platform::dateonly(app_.clock.now_local());
    std::vector<std::string> passed_over;
    if (!runbuild(maintenance::kLendingTask, [&](maintenance::BuildContext& c) {
            passed_over = maintenance::lendingflags(c, app_.folders.program_dir, list, today);
        }))
        return;
    // Codes the flag update passed over are listed only after a finished run.
    if (!passed_over.empty())
        app_.prompter.message(maintenance::lendingpassedovertext(passed_over),
            maintenance::taskcaption(maintenance::kLendingTask),
            { platform::Buttons::Ok, platform::Icon::Exclamation });
}

void maintenance2_Form::Command41_Click()
{
    // The folder is derived from the system file field before the run starts.
    const std::filesystem::path folder = maintenance::lendingfolder(utf8(sysfiletext->text()));
    runbuild(maintenance::kLendingMergeTask,
        [&folder](maintenance::BuildContext& c) { maintenance::lendingmerge(c.db, folder); });
}

// Three yes/no questions choose the mode. The all-stocks question defaults to No (button 2), which
// leads to code-file mode. The order and kind questions default to Yes.
void maintenance2_Form::Command17_Click()
{
    using platform::Answer;
    const auto ask = [this](std::string_view text, int default_button) {
        return app_.prompter.message(
            text, platform::kProductTitle, { platform::Buttons::YesNo, platform::Icon::Information, default_button });
    };
    const double today = platform::dateonly(app_.clock.now_local());
    // Yes writes the nine list texts, in code order or 50-sound order, and ignores the file field.
    if (ask(maintenance::kListTextModePrompt, 2) == Answer::Yes) {
        const bool code_order = ask(maintenance::kListTextOrderPrompt, 1) == Answer::Yes;
        runbuild(maintenance::kListTextTask, [&](maintenance::BuildContext& c) {
            maintenance::writelisttexts(c.db, c.options.system_dir, today, code_order, c.display);
        });
        return;
    }
    // The code-file mode writes one list: Yes chooses NASDAQ, No New York. The code file is read
    // from the system file field.
    const bool nasdaq = ask(maintenance::kListTextKindPrompt, 1) == Answer::Yes;
    const std::filesystem::path code_file = utf8(sysfiletext->text());
    runbuild(maintenance::kListTextTask, [&](maintenance::BuildContext& c) {
        maintenance::writecodelisttext(c.db, c.options.system_dir, today, code_file, nasdaq, c.display);
    });
}

void maintenance2_Form::Command22_Click()
{
    const std::filesystem::path input = utf8(sysfiletext->text());
    // The default is button 2 (No), which sorts by kFiftySoundSort; only Yes selects
    // kStockdatSort.
    const bool stockdat = app_.prompter.message(maintenance::kCsvSortPrompt, platform::kProductTitle,
                              { platform::Buttons::YesNo, platform::Icon::Exclamation, 2 })
        == platform::Answer::Yes;
    runbuild(maintenance::kCsvSortTask, [&](maintenance::BuildContext& c) {
        maintenance::csvtextsort(c.db, app_.folders.program_dir, input,
            stockdat ? maintenance::kStockdatSort : maintenance::kFiftySoundSort, c.display);
    });
}

void maintenance2_Form::Command23_Click()
{
    // Builds the full-data index in the program folder; the system file field is not read.
    runbuild(maintenance::kFullIndexTask,
        [this](maintenance::BuildContext& c) { maintenance::fulldataindex(app_.folders.program_dir, c.display); });
}

// The losses are measured in a run of their own under words.task, so they can be stopped. Returns
// true only if that run finished and the answer to the question, which defaults to No, is Yes.
bool maintenance2_Form::askbuild(const maintenance::BuildWords& words,
    const std::function<maintenance::BuildLosses(maintenance::BuildContext&)>& losses)
{
    maintenance::BuildLosses lost;
    if (!runbuild(words.task, [&](maintenance::BuildContext& c) { lost = losses(c); }))
        return false;
    return app_.prompter.message(maintenance::buildquestion(words, lost), platform::kProductTitle,
               { platform::Buttons::YesNo, platform::Icon::Question, 2 })
        == platform::Answer::Yes;
}

// Two separate runs. The panel is free again between the loss count and the build while the
// question is on screen.
void maintenance2_Form::Command7_Click()
{
    const std::filesystem::path calendar = utf8(sysfiletext->text());
    if (!askbuild(maintenance::kPriceBuildWords,
            [&](maintenance::BuildContext& c) { return maintenance::pricebuildlosses(c, calendar); }))
        return;
    maintenance::PriceBuildReport report;
    if (!runbuild(maintenance::kPriceFileTask,
            [&](maintenance::BuildContext& c) { report = maintenance::pricefilemake(c, calendar); }))
        return;
    // An empty report message means nothing is shown after the build.
    const std::string said = report.message();
    if (!said.empty())
        app_.prompter.message(said, maintenance::taskcaption(maintenance::kPriceFileTask),
            { platform::Buttons::Ok, platform::Icon::Information });
}

// ---- The web list tools ----

namespace {
// The window's requests time out after 60 seconds, the client's default.
const platform::HttpOptions kWebToolHttp {};
} // namespace

// Every web tool runs on the ツール２ panel. title, when given, replaces the window caption after the
// run. report.missing is reported in every case, and it stays empty when the work threw.
void maintenance2_Form::runwebtool(std::string_view task, std::string_view file, std::string_view site,
    const std::function<maintenance::WebFetchReport(maintenance::ToolRunner&)>& work, std::string_view title)
{
    std::string said;
    platform::Icon icon = platform::Icon::Exclamation;
    maintenance::WebFetchReport report;
    {
        maintenance::ToolRunner run = toolrun(Panel::Tools2, task);
        if (run.refused())
            return;
        try {
            report = work(run);
            said = maintenance::webfetchmessage(report, task, file, site);
            // A stop reported by the job keeps its message but shows it as information rather than
            // as a warning.
            if (report.stopped)
                icon = platform::Icon::Information;
        } catch (const maintenance::BuildRefused& e) {
            said = e.what();
        } catch (const std::exception& e) {
            // The run's top-level trap: the lists are written whole, so none is half-written.
            said = std::string(task) + "を中止しました。\r\n" + platform::failuretext(e);
            icon = platform::Icon::Critical;
        }
    }
    meigaralabel2->clear();
    if (!title.empty())
        setWindowTitle(qtext(title));
    if (!said.empty())
        app_.prompter.message(said, maintenance::taskcaption(task), { platform::Buttons::Ok, icon });
    store::reportmissingcodes(app_.prompter, report.missing);
}

void maintenance2_Form::Command26_Click()
{
    // The command does its own prompting and writes its own lists. The empty report means
    // webfetchmessage gets no counts from it.
    runwebtool(
        maintenance::kUrlRebuildTask, maintenance::kUrlListFile, {},
        [this](maintenance::ToolRunner&) {
            const store::StoreOptions options = config::storeoptions(app_.settings, app_.folders);
            maintenance::urllistcommand(app_.db, options.system_dir, app_.folders.program_dir, app_.prompter);
            return maintenance::WebFetchReport {};
        },
        "ポルカナ（企業ＵＲＬ）");
}

void maintenance2_Form::Command27_Click()
{
    // The site is read from the ini file before the run.
    const std::string site = config::downloadsite(config::inifilepath(app_.folders), config::kCompanyDataSiteKey);
    runwebtool(
        maintenance::kCompanyUrlTask, "html/企業url.txt", site,
        [&](maintenance::ToolRunner& run) {
            // Checked inside the run, so a missing site key is reported as BuildRefused through
            // runwebtool, with the exclamation icon.
            if (site.empty())
                throw maintenance::BuildRefused(
                    maintenance::websitemissingtext(maintenance::kCompanyUrlTask, config::kCompanyDataSiteKey));
            maintenance::CompanyUrlJob job { app_.db, config::storeoptions(app_.settings, app_.folders).system_dir,
                app_.folders.program_dir, app_.http, site, kWebToolHttp, run };
            return maintenance::companyurlfetch(job);
        },
        "ポルカナ（東洋経済から企業のｕｒｌを求める）");
}

void maintenance2_Form::Command45_Click()
{
    // An empty default is used if the ini file lacks the key.
    const std::string placeholder = config::getinistring(
        config::kDownloadSection, config::kProfilePlaceholderKey, "", config::inifilepath(app_.folders));
    std::vector<int> skipped;
    // The conversion appends the line numbers it skipped to skipped; these are reported after the
    // run.
    runwebtool("Command45", maintenance::kProfileIndexFile, {}, [&](maintenance::ToolRunner&) {
        maintenance::profileconvert(app_.folders.program_dir, placeholder, skipped);
        return maintenance::WebFetchReport {};
    });
    if (skipped.empty())
        return;
    // Joined with 、; for example, skipped lines {3, 7} give "3、7" in the message.
    std::string numbers;
    for (int n : skipped)
        numbers += (numbers.empty() ? "" : "、") + std::to_string(n);
    app_.prompter.message(std::string(maintenance::kProfileFile) + "の" + numbers + "行目は項目が"
            + std::to_string(maintenance::kProfileFields) + "個に満たないため飛ばしました。",
        platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation });
}

void maintenance2_Form::Command43_Click()
{
    // Only the second of the history sources is used: it is both the site named in the message and
    // the one the job fetches from.
    const update::HistorySources sources = update::historysources(config::inifilepath(app_.folders));
    runwebtool(maintenance::kSplitPagesTask, "yahoo/株式分割.txt", sources.second, [&](maintenance::ToolRunner& run) {
        maintenance::SplitPagesJob job { app_.db, config::storeoptions(app_.settings, app_.folders), app_.http,
            sources.second, kWebToolHttp, std::floor(app_.clock.now_local()), run };
        return maintenance::splitpagesdownload(job);
    });
}

// Reads a date text and discards the answer: the button changes nothing.
void maintenance2_Form::Command44_Click() { static_cast<void>(platform::parsedate("1/19/2007")); }

// Computes the US Eastern date and time and discards them: the button changes nothing.
void maintenance2_Form::Command35_Click()
{
    static_cast<void>(store::ustoday(app_.clock));
    static_cast<void>(store::usnowtime(app_.clock));
}

void maintenance2_Form::Command32_Click()
{
    // The page to convert comes from the ツール２ file field, not from the system file field.
    const std::filesystem::path page = utf8(sysfiletext2->text());
    runwebtool("ヤフー変換", maintenance::kQuotePageOutput, {}, [&](maintenance::ToolRunner&) {
        maintenance::quotepageconvert(page, app_.folders.program_dir);
        return maintenance::WebFetchReport {};
    });
}

void maintenance2_Form::Command42_Click()
{
    const std::string site = config::downloadsite(config::inifilepath(app_.folders), config::kForeignInfoSiteKey);
    runwebtool(maintenance::kForeignTask, maintenance::kForeignListFile, site, [&](maintenance::ToolRunner& run) {
        if (site.empty())
            throw maintenance::BuildRefused(
                maintenance::websitemissingtext(maintenance::kForeignTask, config::kForeignInfoSiteKey));
        maintenance::ForeignPagesJob job { app_.db, app_.folders.program_dir, app_.http, site, kWebToolHttp,
            std::floor(app_.clock.now_local()), run };
        return maintenance::chinawebget(job);
    });
}

void maintenance2_Form::Command37_Click()
{
    // Yes (rebuild from the web), No (rebuild from the table) or Cancel; the default is button 2,
    // No. Any other answer returns at once.
    const platform::Answer answer = app_.prompter.message("売買単位情報をインターネットにアクセスして作り直しますか",
        platform::kProductTitle, { platform::Buttons::YesNoCancel, platform::Icon::Information, 2 });
    if (answer != platform::Answer::Yes && answer != platform::Answer::No)
        return;
    const std::filesystem::path system_dir = config::storeoptions(app_.settings, app_.folders).system_dir;
    std::string said;
    platform::Icon icon = platform::Icon::Exclamation;
    if (answer == platform::Answer::No) {
        try {
            // No takes no run panel. A false return means the table was empty, which is reported
            // with kUnitTableEmptyText.
            if (!company::unitlistfromtable(app_.db, system_dir))
                said = company::kUnitTableEmptyText;
        } catch (const std::exception& e) {
            said = platform::failuretext(e);
        }
    } else {
        maintenance::ToolRunner run = toolrun(Panel::Tools2, "売買単位");
        if (run.refused())
            return;
        // The Yes path runs under the ツール２ panel and takes the message and icon from the run's
        // result.
        const maintenance::ToolMessage said_after = maintenance::unitlistrun(app_, run);
        said = said_after.text;
        icon = said_after.icon;
    }
    meigaralabel2->clear();
    if (!said.empty())
        app_.prompter.message(said, platform::kProductTitle, { platform::Buttons::Ok, icon });
}

// Shows the report only when it has text, as information under the task's caption.
void maintenance2_Form::reportpassedover(std::string_view task, const std::string& said)
{
    if (!said.empty())
        app_.prompter.message(
            said, maintenance::taskcaption(task), { platform::Buttons::Ok, platform::Icon::Information });
}

void maintenance2_Form::Command10_Click()
{
    const std::filesystem::path csv = utf8(sysfiletext->text());
    maintenance::PriceRepairReport report;
    if (!runbuild(maintenance::kPriceRepairTask,
            [&](maintenance::BuildContext& c) { report = maintenance::pricefilerepair(c, csv); }))
        return;
    // A record of 0 means the CSV's code was not found in the master, so nothing was repaired.
    if (report.record == 0) {
        chart::reportcodenotfound(app_.prompter, report.code);
        return;
    }
    // The chart and the second stock stay where they are; the one repaired shows its new prices.
    store::Database& db = app_.db;
    // Only a position of 2 or more that matches the chart's current or second slot is reloaded, so
    // other charts stay as they are.
    const int position = store::findstockrecord(db, report.code, store::CodeMatch::Exact);
    const store::StoreOptions options = chart::storeoptions(app_.settings, app_.folders, app_.chart_window);
    const double today = chart::localtoday(app_.clock);
    if (position >= 2 && db.cur_slot.index == position)
        store::reportseriesload(db, app_.prompter, store::loadpriceseries(db, options, report.record, today));
    if (position >= 2 && db.second_slot.index == position)
        store::reportseriesload(db, app_.prompter, store::loadsecondseries(db, options, report.record, today));
    reportpassedover(maintenance::kPriceRepairTask, report.message());
}

void maintenance2_Form::Command13_Click()
{
    const std::filesystem::path dates = utf8(sysfiletext->text());
    // The losses are counted and confirmed first, just as in Command7, before the margin files are
    // built.
    if (!askbuild(maintenance::kMarginBuildWords,
            [&](maintenance::BuildContext& c) { return maintenance::marginbuildlosses(c, dates); }))
        return;
    maintenance::MarginBuildReport report;
    if (runbuild(maintenance::kMarginBuildTask,
            [&](maintenance::BuildContext& c) { report = maintenance::marginfilemake(c, dates); }))
        reportpassedover(maintenance::kMarginBuildTask, report.message());
}

void maintenance2_Form::Command33_Click()
{
    runbuild(kIntradayFileTask, [this](maintenance::BuildContext& c) {
        // Sets the bar to 0 at the start and 100 at the end; the file build itself reports no
        // progress between them.
        c.display.line("", 0);
        // The largest double is passed as the bound on the stored days that are fetched.
        const std::vector<double> days = update::storeddays(c.db, c.options, std::numeric_limits<double>::max());
        store::makerealtimefiles(c.db, app_.registry_values.DaytimeFilecount, days, c.options.random_dir,
            app_.settings.bus.daily_random_dir, c.db.stock_count);
        c.display.line("", 100);
    });
}

void maintenance2_Form::Command25_Click()
{
    const std::filesystem::path list = utf8(sysfiletext2->text());
    maintenance::LastLineReport report;
    // The caption is set only inside the build, so it is put back only when the build actually
    // started.
    bool started = false; // a run refused while another works leaves that one's caption
    const bool done = runbuild(
        maintenance::kMarginLastLineTask,
        [&](maintenance::BuildContext& c) {
            started = true;
            setWindowTitle(qtext(maintenance::kMarginLastLineCaption));
            report = maintenance::marginlastlinecut(c.options.system_dir, list, c.display);
        },
        Panel::Tools2);
    // The caption goes back to the product title, not to the maintenance caption set elsewhere.
    if (started)
        setWindowTitle(qtext(platform::kProductTitle));
    if (done)
        reportpassedover(maintenance::kMarginLastLineTask, report.message());
}

void maintenance2_Form::Command38_Click()
{
    runbuild(
        maintenance::kNewestDayTask,
        [this](maintenance::BuildContext& c) {
            // Resets the bar before the export, which shows no further progress here.
            c.display.line("", 0);
            maintenance::newestdayexport(c.db, c.options, app_.folders.program_dir);
        },
        Panel::Tools2);
}

// ---- The update-file list, the code list repair and the side lists ----

void maintenance2_Form::Command21_Click()
{
    const std::filesystem::path dates = utf8(sysfiletext->text());
    maintenance::PassedOver skipped;
    // The dates file comes from the system file field. Passed-over entries are reported only after
    // a finished run.
    if (runtool(Panel::SystemFiles, maintenance::kUpdateListTask, [&](update::RunDisplay& run) {
            skipped
                = maintenance::updatefilelist(config::storeoptions(app_.settings, app_.folders).system_dir, dates, run);
        }))
        maintenance::saypassedover(app_.prompter, maintenance::taskcaption(maintenance::kUpdateListTask), skipped);
}

void maintenance2_Form::Command19_Click()
{
    const std::filesystem::path errors = utf8(sysfiletext->text());
    // The error file from the system file field drives the repair of the code list in the system
    // folder.
    runtool(Panel::SystemFiles, maintenance::kCodeRepairTask, [&](update::RunDisplay& run) {
        maintenance::kabucoderepair(config::storeoptions(app_.settings, app_.folders).system_dir, errors, run);
    });
}

void maintenance2_Form::Command28_Click()
{
    // The run display is not used; the text is written from the database into the program folder.
    runtool(Panel::Tools2, maintenance::kAddedTextTask,
        [this](update::RunDisplay&) { maintenance::addedstockstext(app_.db, app_.folders.program_dir); });
}

void maintenance2_Form::Command29_Click()
{
    maintenance::PassedOver skipped;
    if (runtool(Panel::Tools2, maintenance::kDoubleListedTask,
            [&](update::RunDisplay& run) { skipped = maintenance::doublelisted(app_.folders.program_dir, run); }))
        maintenance::saypassedover(app_.prompter, maintenance::taskcaption(maintenance::kDoubleListedTask), skipped);
}

// The input comes from the ツール２ file field.
void maintenance2_Form::Command30_Click()
{
    const std::filesystem::path input = utf8(sysfiletext2->text());
    runtool(Panel::Tools2, maintenance::kNonListedTask,
        [&](update::RunDisplay& run) { maintenance::nonlisted(app_.folders.program_dir, input, run); });
}

void maintenance2_Form::Command15_Click()
{
    maintenance::StockListOutcome outcome;
    if (!runtool(Panel::Tools2, maintenance::kStockListTask,
            [&](update::RunDisplay& run) { outcome = maintenance::stocklistconvert(app_.folders.program_dir, run); }))
        return;
    // A bad format is reported as critical, and the passed-over entries are still reported after
    // it.
    if (!outcome.format_ok)
        app_.prompter.message(maintenance::kStockListFormatText, platform::kProductTitle,
            { platform::Buttons::Ok, platform::Icon::Critical });
    maintenance::saypassedover(app_.prompter, maintenance::taskcaption(maintenance::kStockListTask), outcome.skipped);
}

namespace maintenance {

// The registry's factory makes a new parentless form on each call. WA_DeleteOnClose frees it when
// it closes, and app is captured by reference.
void registermaintenance2form(App& app, platform::WindowRegistry& windows)
{
    windows.add(std::string(kFormName), [&app]() -> QWidget* {
        auto* form = new maintenance2_Form(app);
        form->setAttribute(Qt::WA_DeleteOnClose);
        return form;
    });
}

} // namespace maintenance

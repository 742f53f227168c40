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
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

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
#include "platform/date.h"
#include "platform/failure_text.h"
#include "platform/prompter.h"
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

using platform::qtext;

namespace {

std::string utf8(const QString& text) { return text.toStdString(); }

constexpr std::string_view kFormName = "maintenance2_Form";
constexpr std::string_view kIntradayFileTask = "日中足ファイル作成";
constexpr int kViewerTab = 3;
constexpr int kTabsPerRow = 3;

// The window's geometry in twips, as the layout gives it.
constexpr int kClientWidth = 7395;
constexpr int kClientHeight = 4380;
constexpr int kTabLeft = 120;
constexpr int kTabTop = 120;
constexpr int kTabWidth = 7212;
constexpr int kTabHeight = 3792;
constexpr int kGridWidth = 6375;
constexpr int kGridHeight = 2415;
constexpr double kTwipsPerPixel = 15;
int pixels(int twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }
// The lowest a control may be squeezed to, in pixels, so that the tabs' controls fit the window.
constexpr int kControlHeight = 18;

constexpr std::string_view kSystemFileFilter = "システム作成用のファイル|*.txt;*.csv;*.err|";
constexpr std::string_view kSystemFileFilter2 = "システム作成用のファイル|*.txt;*.csv;*.err;*.day|";
constexpr std::string_view kTransFilter = "データ変換ファイル|*.txt|";

// A tool button: its control name, caption and tooltip (empty for none).
struct ButtonText {
    const char* name;
    std::string_view caption;
    std::string_view tip;
};
// The buttons of the tab システムファイル作成 at their row and column of the tab's button grid.
struct PlacedButton {
    ButtonText text;
    int row;
    int col;
};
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
constexpr ButtonText kUrlButtons[] = {
    { "Command26", "投資ﾚｰﾀﾞｰ", "" },
    { "Command27", "東洋経済", "urlなし企業.txtのurlを求める。" },
};
constexpr ButtonText kTemporaryButtons[] = {
    { "Command29", "二重銘柄", "" },
    { "Command15", "Command15", "" },
    { "Command32", "ヤフー変換", "" },
};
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
// The option chosen when the window opens, and the one option whose conversion is built (the margin report).
constexpr std::size_t kTransOptionAtStart = 1;
constexpr std::size_t kTransMarginOption = 0;
constexpr std::size_t kTransOptionFiles = 1;
constexpr std::size_t kTransMorningPaper = 2;
constexpr std::size_t kTransKabukatu = 3;
constexpr std::string_view kTransOptions[] = {
    "信用残ファイル変換(TXT->CSV)",
    "オプションファイル変換(TXT->CSV)",
    "明日の朝刊ファイル変換(TXT->CSV)",
    "株勝ファイル変換(TXT->CSV)",
};
// The folder each option puts into transtxt (option 0's lies in the system folder).
constexpr const char* kTransFolders[] = { "credit", "option", "cyoukan", "html" };

QLabel* label(QWidget* parent, const QString& name, std::string_view caption = {})
{
    auto* l = new QLabel(qtext(caption), parent);
    l->setObjectName(name);
    return l;
}
QPushButton* button(QWidget* parent, const QString& name, std::string_view caption, std::string_view tip = {})
{
    auto* b = new QPushButton(qtext(caption), parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    if (!tip.empty())
        b->setToolTip(qtext(tip));
    return b;
}
QPushButton* button(QWidget* parent, const ButtonText& t) { return button(parent, t.name, t.caption, t.tip); }
QLineEdit* field(QWidget* parent, const QString& name)
{
    auto* f = new QLineEdit(parent);
    f->setObjectName(name);
    return f;
}
QProgressBar* progress(QWidget* parent, const char* name)
{
    auto* p = new QProgressBar(parent);
    p->setObjectName(name);
    p->setRange(0, 100);
    p->setVisible(false);
    return p;
}
QString indexed(const char* name, int i) { return QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i); }
template <typename Layout> Layout* compact(Layout* layout)
{
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    return layout;
}

} // namespace

namespace maintenance {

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

void TabRows::addTab(QWidget* page, std::string_view caption)
{
    const int index = count();
    auto* tab = new QToolButton(rows_);
    tab->setObjectName(QStringLiteral("%1_tab_%2").arg(objectName()).arg(index));
    tab->setText(qtext(caption));
    tab->setCheckable(true);
    tab->setAutoExclusive(true);
    tab->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(tab, &QToolButton::clicked, this, [this, index] { setCurrentIndex(index); });
    static_cast<QGridLayout*>(rows_->layout())->addWidget(tab, index / per_row_, index % per_row_);
    tabs_.push_back(tab);
    pages_->addWidget(page);
    if (index == 0)
        tab->setChecked(true);
}

int TabRows::count() const { return pages_->count(); }

int TabRows::currentIndex() const { return pages_->currentIndex(); }

void TabRows::setCurrentIndex(int index)
{
    if (index < 0 || index >= count())
        return;
    pages_->setCurrentIndex(index);
    tabs_[static_cast<std::size_t>(index)]->setChecked(true);
}

QWidget* TabRows::widget(int index) const { return pages_->widget(index); }

} // namespace maintenance

maintenance2_Form::maintenance2_Form(App& app, QWidget* parent)
    : QDialog(parent)
    , app_(app)
{
    setObjectName(qtext(kFormName));
    setWindowTitle(qtext(kSystemMaintenanceCaption));
    setModal(true);
    buildcontrols();
    for (std::string_view name : kSystemMaintenanceToolsToCome)
        if (auto* w = findChild<QWidget*>(qtext(name)))
            w->setEnabled(false);
    Form_Load();
}

maintenance2_Form::~maintenance2_Form() = default;

void maintenance2_Form::buildcontrols()
{
    setFixedSize(pixels(kClientWidth), pixels(kClientHeight));
    SSTab1 = new maintenance::TabRows(this, kTabsPerRow);
    SSTab1->setObjectName("SSTab1");
    SSTab1->setGeometry(pixels(kTabLeft), pixels(kTabTop), pixels(kTabWidth), pixels(kTabHeight));
    std::array<QWidget*, 6> tab {};
    const std::array<std::string_view, 6> captions { "株価修正", "システムファイル作成", "銘柄情報修正",
        "システムファイル表示", "ツール", "ツール２" };
    for (std::size_t i = 0; i < tab.size(); ++i) {
        tab[i] = new QWidget;
        SSTab1->addTab(tab[i], captions[i]);
    }
    for (std::size_t i = 0; i < stop_cmd.size(); ++i) {
        stop_cmd[i] = button(this, indexed("stop_cmd", static_cast<int>(i)), "中止");
        stop_cmd[i]->setEnabled(false);
        connect(stop_cmd[i], &QPushButton::clicked, this, [this] { long_run_.stop(); });
    }

    // Tab 0 株価修正.
    Label1 = label(tab[0], "Label1", "銘柄コード：");
    Text1 = field(tab[0], "Text1");
    Label2 = label(tab[0], "Label2", "銘柄名：");
    for (std::size_t i = 0; i < Label3.size(); ++i)
        Label3[i] = label(tab[0], indexed("Label3", static_cast<int>(i)));
    Label4 = label(tab[0], "Label4", "修正日：");
    Text2 = field(tab[0], "Text2");
    Frame1 = new QGroupBox(qtext("株価修正データ"), tab[0]);
    Frame1->setObjectName("Frame1");
    const std::array<std::string_view, 5> price_captions { "始値", "高値", "安値", "終値", "出来高" };
    Label5 = label(Frame1, "Label5", "修正前");
    Label6 = label(Frame1, "Label6", "修正後");
    auto* f1 = compact(new QGridLayout(Frame1));
    f1->addWidget(Label5, 1, 0);
    f1->addWidget(Label6, 2, 0);
    for (std::size_t i = 0; i < kabukaLabel.size(); ++i) {
        const int col = static_cast<int>(i) + 1;
        kabukaLabel[i] = label(Frame1, indexed("kabukaLabel", static_cast<int>(i)), price_captions[i]);
        kabudata1[i] = label(Frame1, indexed("kabudata1", static_cast<int>(i)));
        kabudata2[i] = field(Frame1, indexed("kabudata2", static_cast<int>(i)));
        f1->addWidget(kabukaLabel[i], 0, col);
        f1->addWidget(kabudata1[i], 1, col);
        f1->addWidget(kabudata2[i], 2, col);
    }
    Command36 = button(tab[0], "Command36", "修正前データコピー");
    Command31 = button(tab[0], "Command31", "直前データ");
    Command1 = button(tab[0], "Command1", "ＯＫ");
    auto* t0 = compact(new QGridLayout(tab[0]));
    t0->addWidget(Label1, 0, 0);
    t0->addWidget(Text1, 0, 1);
    t0->addWidget(Label2, 1, 0);
    t0->addWidget(Label3[0], 1, 1);
    t0->addWidget(Label3[1], 1, 2, 1, 2);
    t0->addWidget(Label4, 2, 0);
    t0->addWidget(Text2, 2, 1);
    t0->addWidget(Frame1, 3, 0, 1, 4);
    t0->addWidget(Command36, 4, 1);
    t0->addWidget(Command31, 4, 2);
    t0->addWidget(Command1, 4, 3);

    // Tab 1 システムファイル作成.
    Label7 = label(tab[1], "Label7", "銘柄コード：");
    meigaralabel = label(tab[1], "meigaralabel");
    ProgressBar1 = progress(tab[1], "ProgressBar1");
    Label9 = label(tab[1], "Label9", "システム作成用ファイル：");
    sysfiletext = field(tab[1], "sysfiletext");
    Command3 = button(tab[1], "Command3", "検索...");
    auto* t1 = compact(new QGridLayout(tab[1]));
    t1->addWidget(Label7, 0, 0);
    t1->addWidget(meigaralabel, 0, 1);
    t1->addWidget(ProgressBar1, 0, 2);
    t1->addWidget(stop_cmd[static_cast<std::size_t>(Panel::SystemFiles)], 0, 3);
    t1->addWidget(Label9, 1, 0);
    t1->addWidget(sysfiletext, 1, 1, 1, 2);
    t1->addWidget(Command3, 1, 3);
    auto* grid1 = new QGridLayout;
    grid1->setSpacing(2);
    for (const PlacedButton& b : kSystemFileButtons)
        grid1->addWidget(button(tab[1], b.text), b.row, b.col);
    t1->addLayout(grid1, 2, 0, 1, 4);

    // Tab 2 銘柄情報修正.
    Label8 = label(tab[2], "Label8", "銘柄コード：");
    Text3 = field(tab[2], "Text3");
    Label10 = label(tab[2], "Label10", "銘柄名：");
    Label11 = label(tab[2], "Label11");
    Frame2 = new QGroupBox(qtext("銘柄情報"), tab[2]);
    Frame2->setObjectName("Frame2");
    Label12 = label(Frame2, "Label12", "社名（読み）：");
    Text4 = field(Frame2, "Text4");
    Label13 = label(Frame2, "Label13", "登記社名：");
    Text5 = field(Frame2, "Text5");
    Label14 = label(Frame2, "Label14", "業種コード：");
    gyousyucombo = new QComboBox(Frame2);
    gyousyucombo->setObjectName("gyousyucombo");
    Label15 = label(Frame2, "Label15", "上場コード：");
    jyoujyoucombo = new QComboBox(Frame2);
    jyoujyoucombo->setObjectName("jyoujyoucombo");
    maintenance::fillinformationlists(gyousyucombo, jyoujyoucombo);
    auto* f2 = compact(new QGridLayout(Frame2));
    f2->addWidget(Label12, 0, 0);
    f2->addWidget(Text4, 0, 1);
    f2->addWidget(Label13, 1, 0);
    f2->addWidget(Text5, 1, 1);
    f2->addWidget(Label14, 2, 0);
    f2->addWidget(gyousyucombo, 2, 1);
    f2->addWidget(Label15, 3, 0);
    f2->addWidget(jyoujyoucombo, 3, 1);
    Command9 = button(tab[2], "Command9", "ＯＫ");
    auto* t2 = compact(new QGridLayout(tab[2]));
    t2->addWidget(Label8, 0, 0);
    t2->addWidget(Text3, 0, 1);
    t2->addWidget(Label10, 1, 0);
    t2->addWidget(Label11, 1, 1);
    t2->addWidget(Frame2, 2, 0, 1, 3);
    t2->addWidget(Command9, 3, 2);

    // Tab 3 システムファイル表示: the grid with the scroll bar at its right and of its height.
    Label16 = label(tab[3], "Label16", "表示ファイル：");
    showtext = field(tab[3], "showtext");
    Command11 = button(tab[3], "Command11", "検索...");
    MSFlexGrid1 = new QTableWidget(tab[3]);
    MSFlexGrid1->setObjectName("MSFlexGrid1");
    lists::preparegrid(MSFlexGrid1);
    // The design size, from which the viewer fits the rows at its first display.
    MSFlexGrid1->setFixedSize(pixels(kGridWidth), pixels(kGridHeight));
    VScroll1 = new QScrollBar(Qt::Vertical, tab[3]);
    VScroll1->setObjectName("VScroll1");
    VScroll1->setRange(1, 1);
    deloptioncmb = new QComboBox(tab[3]);
    deloptioncmb->setObjectName("deloptioncmb");
    deloptioncmb->setVisible(false);
    auto* file3 = new QHBoxLayout;
    file3->setSpacing(2);
    file3->addWidget(Label16);
    file3->addWidget(showtext, 1);
    file3->addWidget(Command11);
    auto* view3 = new QHBoxLayout;
    view3->setSpacing(0);
    view3->addWidget(MSFlexGrid1, 0, Qt::AlignTop);
    view3->addWidget(VScroll1, 0, Qt::AlignTop);
    view3->addStretch();
    auto* t3 = compact(new QVBoxLayout(tab[3]));
    t3->addLayout(file3);
    t3->addLayout(view3);
    t3->addStretch();
    viewer_ = std::make_unique<maintenance::SystemFileView>(
        app_, kFormName, this, showtext, MSFlexGrid1, VScroll1, deloptioncmb, maintenance::EditWindow::System);

    // Tab 4 ツール.
    translbl = label(tab[4], "translbl", "変換ファイル：");
    transtxt = field(tab[4], "transtxt");
    transsearchcmd = button(tab[4], "transsearchcmd", "検索...");
    transfrm = new QGroupBox(qtext("変換オプション"), tab[4]);
    transfrm->setObjectName("transfrm");
    auto* options = compact(new QVBoxLayout(transfrm));
    for (std::size_t i = 0; i < transopt.size(); ++i) {
        transopt[i] = new QRadioButton(qtext(kTransOptions[i]), transfrm);
        transopt[i]->setObjectName(indexed("transopt", static_cast<int>(i)));
        options->addWidget(transopt[i]);
    }
    transcmd = button(tab[4], "transcmd", "変換");
    auto* t4 = compact(new QGridLayout(tab[4]));
    t4->addWidget(translbl, 0, 0);
    t4->addWidget(transtxt, 0, 1);
    t4->addWidget(transsearchcmd, 0, 2);
    t4->addWidget(transfrm, 1, 0, 1, 2);
    t4->addWidget(transcmd, 1, 2, Qt::AlignBottom);

    // Tab 5 ツール２.
    Label17 = label(tab[5], "Label17", "銘柄コード：");
    meigaralabel2 = label(tab[5], "meigaralabel2");
    ProgressBar2 = progress(tab[5], "ProgressBar2");
    Label18 = label(tab[5], "Label18", "システム作成用ファイル：");
    sysfiletext2 = field(tab[5], "sysfiletext2");
    Command24 = button(tab[5], "Command24", "検索...");
    Frame3 = new QGroupBox(qtext("企業ｕｒｌ作成"), tab[5]);
    Frame3->setObjectName("Frame3");
    auto* f3 = compact(new QHBoxLayout(Frame3));
    for (const ButtonText& b : kUrlButtons)
        f3->addWidget(button(Frame3, b));
    Frame4 = new QGroupBox(qtext("一時的ツール"), tab[5]);
    Frame4->setObjectName("Frame4");
    auto* f4 = compact(new QHBoxLayout(Frame4));
    for (const ButtonText& b : kTemporaryButtons)
        f4->addWidget(button(Frame4, b));
    // The two lines above the buttons are laid out apart from the buttons' five columns: the caption of the file
    // field is wider than a button's column, and in the columns it was cut to fit.
    auto* run5 = new QHBoxLayout;
    run5->setSpacing(2);
    run5->addWidget(Label17);
    run5->addWidget(meigaralabel2, 1);
    run5->addWidget(ProgressBar2, 1);
    run5->addWidget(stop_cmd[static_cast<std::size_t>(Panel::Tools2)]);
    auto* file5 = new QHBoxLayout;
    file5->setSpacing(2);
    file5->addWidget(Label18);
    file5->addWidget(sysfiletext2, 1);
    file5->addWidget(Command24);
    auto* t5 = compact(new QGridLayout(tab[5]));
    t5->addLayout(run5, 0, 0, 1, 5);
    t5->addLayout(file5, 1, 0, 1, 5);
    t5->addWidget(Frame3, 2, 0, 1, 2);
    t5->addWidget(Frame4, 2, 2, 1, 3);
    int place = 0;
    for (const ButtonText& b : kTools2Buttons) {
        t5->addWidget(button(tab[5], b), 3 + place / 5, place % 5);
        ++place;
    }

    Command12 = button(this, "Command12", "終了");
    const QSize close_size = Command12->sizeHint();
    const int tabs_bottom = pixels(kTabTop) + pixels(kTabHeight);
    Command12->setGeometry(pixels(kTabLeft) + pixels(kTabWidth) - close_size.width(),
        tabs_bottom + (pixels(kClientHeight) - tabs_bottom - close_size.height()) / 2, close_size.width(),
        close_size.height());

    // The tabs hold many controls in a small window: each may be squeezed to a low line.
    for (QWidget* w : SSTab1->findChildren<QWidget*>())
        if (qobject_cast<QPushButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)
            || qobject_cast<QProgressBar*>(w))
            w->setMinimumHeight(kControlHeight);

    connect(Command11, &QPushButton::clicked, this, &maintenance2_Form::Command11_Click);
    connect(Command3, &QPushButton::clicked, this, &maintenance2_Form::Command3_Click);
    connect(Command24, &QPushButton::clicked, this, &maintenance2_Form::Command24_Click);
    connect(transsearchcmd, &QPushButton::clicked, this, &maintenance2_Form::transsearchcmd_Click);
    for (int i = 0; i < static_cast<int>(transopt.size()); ++i)
        connect(transopt[static_cast<std::size_t>(i)], &QRadioButton::clicked, this, [this, i] { transopt_Click(i); });
    connect(transcmd, &QPushButton::clicked, this, &maintenance2_Form::transcmd_Click);
    connect(Command12, &QPushButton::clicked, this, &maintenance2_Form::Command12_Click);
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
    for (QWidget* w : std::initializer_list<QWidget*> { showtext, sysfiletext, sysfiletext2, transtxt })
        w->installEventFilter(this);
    connect(Command1, &QPushButton::clicked, fields_, &maintenance::FieldControls::Command1_Click);
    connect(Command36, &QPushButton::clicked, fields_, &maintenance::FieldControls::Command36_Click);
    connect(Command31, &QPushButton::clicked, fields_, &maintenance::FieldControls::Command31_Click);
    connect(Command9, &QPushButton::clicked, this, &maintenance2_Form::Command9_Click);
}

void maintenance2_Form::Form_Load()
{
    const std::filesystem::path program = app_.folders.program_dir;
    showtext->setText(qtext((program / store::kSysFileName).string()));
    transtxt->setText(qtext((program / "option" / "").string()));
    transopt[kTransOptionAtStart]->setChecked(true);
    sysfiletext->setText(qtext((program / "sysdata" / "").string()));
    viewer_->reset();
    SSTab1->setCurrentIndex(kViewerTab);
    showselect();
}

// ---- The viewer and the choosers ----

void maintenance2_Form::showselect() { viewer_->showselect(); }

void maintenance2_Form::Command11_Click() { viewer_->choosefile(); }

void maintenance2_Form::showtext_DblClick() { viewer_->choosefile(); }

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
    if (!said.empty()) {
        app_.prompter.message(said, platform::kProductTitle, { platform::Buttons::Ok, icon });
        return;
    }
    maintenance::saypassedover(app_.prompter, platform::kProductTitle, skipped);
    store::reportmissingcodes(app_.prompter, missing);
}

// ---- Closing ----

void maintenance2_Form::Command12_Click() { close(); }

void maintenance2_Form::showEvent(QShowEvent* event)
{
    if (!opener_ && QApplication::activeWindow() != this)
        opener_ = QApplication::activeWindow();
    QDialog::showEvent(event);
}

void maintenance2_Form::closeEvent(QCloseEvent* event)
{
    // A close during a tool's run stops the run first; the window closes when it has ended.
    if (long_run_.deferclose()) {
        event->ignore();
        return;
    }
    hide();
    QWidget* main = opener_ ? opener_.data() : parentWidget();
    if (main) {
        main->update();
        main->raise();
        main->activateWindow();
    }
    QDialog::closeEvent(event);
}

void maintenance2_Form::reject() { close(); }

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
    return { app_.db, config::storeoptions(app_.settings, app_.folders), app_.prompter, app_.windows };
}

void maintenance2_Form::Command2_Click()
{
    maintenance::ToolRunner run = toolrun(Panel::SystemFiles, maintenance::kRankChangeTask);
    if (!run.refused() && maintenance::vemosysrankchange(rankcontext(), run, utf8(sysfiletext->text())))
        QApplication::beep();
}

void maintenance2_Form::Command18_Click()
{
    maintenance::ToolRunner run = toolrun(Panel::SystemFiles, maintenance::kRankClearTask);
    if (!run.refused() && maintenance::vemosysrankclear(rankcontext(), run))
        QApplication::beep();
}

void maintenance2_Form::Command16_Click()
{
    maintenance::setfirstfiletyped(app_.db, config::storeoptions(app_.settings, app_.folders).system_dir, app_.prompter,
        utf8(sysfiletext->text()));
}

// ---- The tools' runs ----

void maintenance2_Form::setrunning(Panel panel, bool on)
{
    const std::size_t p = static_cast<std::size_t>(panel);
    const std::array<QProgressBar*, 2> bars { ProgressBar1, ProgressBar2 };
    bars[p]->setValue(0);
    bars[p]->setVisible(on);
    stop_cmd[p]->setEnabled(on);
    if (on) {
        long_run_.begin();
        busy_run_ = app_.shell.busy_runs.begin([this] { long_run_.stop(); });
        // The start controls of every tab are off while a run works; the close button stays.
        held_enabled_.clear();
        for (QPushButton* b : findChildren<QPushButton*>()) {
            if (b == Command12 || std::find(stop_cmd.begin(), stop_cmd.end(), b) != stop_cmd.end())
                continue;
            held_enabled_.emplace_back(b, b->isEnabled());
            b->setEnabled(false);
        }
        return;
    }
    for (auto& [w, enabled] : held_enabled_)
        w->setEnabled(enabled);
    held_enabled_.clear();
    if (long_run_.end())
        QTimer::singleShot(0, this, &QWidget::close);
    // Last: an end of the program that waited for this run goes ahead now.
    busy_run_.end();
}

maintenance::ToolRunner maintenance2_Form::toolrun(Panel panel, std::string_view task)
{
    const std::size_t p = static_cast<std::size_t>(panel);
    const std::array<QLabel*, 2> codes { meigaralabel, meigaralabel2 };
    const std::array<QProgressBar*, 2> bars { ProgressBar1, ProgressBar2 };
    maintenance::ToolDisplay display;
    display.caption = [this](std::string_view text) { setWindowTitle(qtext(text)); };
    display.running = [this, panel](bool on) { setrunning(panel, on); };
    display.progress = [code = codes[p], bar = bars[p]](std::string_view text, int percent) {
        code->setText(qtext(text));
        bar->setValue(percent);
    };
    display.yield = [this] {
        QApplication::processEvents();
        return long_run_.stopasked();
    };
    display.idle_caption = std::string(kSystemMaintenanceCaption);
    return maintenance::ToolRunner(running_, std::move(display), task);
}

// ---- The database builds ----

bool maintenance2_Form::runbuild(
    std::string_view task, const std::function<void(maintenance::BuildContext&)>& build, Panel panel)
{
    return runtool(panel, task, [&](update::RunDisplay& run) {
        maintenance::BuildContext c { app_.db, config::storeoptions(app_.settings, app_.folders),
            std::filesystem::path(app_.settings.bus.csvday_dir), run };
        build(c);
    });
}

bool maintenance2_Form::runtool(
    Panel panel, std::string_view task, const std::function<void(update::RunDisplay&)>& tool)
{
    std::string said;
    platform::Icon icon = platform::Icon::Exclamation;
    bool done = false;
    {
        maintenance::ToolRunner run = toolrun(panel, task);
        if (run.refused())
            return false;
        try {
            tool(run);
            done = true;
        } catch (const update::RunStopped&) {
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
    Label7->setText(qtext("銘柄コード："));
    meigaralabel->clear();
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
    if (app_.prompter.message(maintenance::systemfilequestion(losses), platform::kProductTitle,
            { platform::Buttons::YesNo, platform::Icon::Question, 2 })
        != platform::Answer::Yes)
        return;
    if (runbuild(maintenance::kSystemFileTask, [&source, &daily_random_dir](maintenance::BuildContext& c) {
            maintenance::systemfilemake(c, source, daily_random_dir);
        }))
        QApplication::beep();
}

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
    const double today = platform::dateonly(app_.clock.now_local());
    std::vector<std::string> passed_over;
    if (!runbuild(maintenance::kLendingTask, [&](maintenance::BuildContext& c) {
            passed_over = maintenance::lendingflags(c, app_.folders.program_dir, list, today);
        }))
        return;
    if (!passed_over.empty())
        app_.prompter.message(maintenance::lendingpassedovertext(passed_over),
            maintenance::taskcaption(maintenance::kLendingTask),
            { platform::Buttons::Ok, platform::Icon::Exclamation });
}

void maintenance2_Form::Command41_Click()
{
    const std::filesystem::path folder = maintenance::lendingfolder(utf8(sysfiletext->text()));
    runbuild(maintenance::kLendingMergeTask,
        [&folder](maintenance::BuildContext& c) { maintenance::lendingmerge(c.db, folder); });
}

void maintenance2_Form::Command17_Click()
{
    using platform::Answer;
    const auto ask = [this](std::string_view text, int default_button) {
        return app_.prompter.message(
            text, platform::kProductTitle, { platform::Buttons::YesNo, platform::Icon::Information, default_button });
    };
    const double today = platform::dateonly(app_.clock.now_local());
    if (ask(maintenance::kListTextModePrompt, 2) == Answer::Yes) {
        const bool code_order = ask(maintenance::kListTextOrderPrompt, 1) == Answer::Yes;
        runbuild(maintenance::kListTextTask, [&](maintenance::BuildContext& c) {
            maintenance::writelisttexts(c.db, c.options.system_dir, today, code_order, c.display);
        });
        return;
    }
    const bool nasdaq = ask(maintenance::kListTextKindPrompt, 1) == Answer::Yes;
    const std::filesystem::path code_file = utf8(sysfiletext->text());
    runbuild(maintenance::kListTextTask, [&](maintenance::BuildContext& c) {
        maintenance::writecodelisttext(c.db, c.options.system_dir, today, code_file, nasdaq, c.display);
    });
}

void maintenance2_Form::Command22_Click()
{
    const std::filesystem::path input = utf8(sysfiletext->text());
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
    runbuild(maintenance::kFullIndexTask,
        [this](maintenance::BuildContext& c) { maintenance::fulldataindex(app_.folders.program_dir, c.display); });
}

void maintenance2_Form::Command7_Click()
{
    const std::filesystem::path calendar = utf8(sysfiletext->text());
    maintenance::PriceBuildReport report;
    if (!runbuild(maintenance::kPriceFileTask,
            [&](maintenance::BuildContext& c) { report = maintenance::pricefilemake(c, calendar); }))
        return;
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
    const std::string site = config::downloadsite(config::inifilepath(app_.folders), config::kCompanyDataSiteKey);
    runwebtool(
        maintenance::kCompanyUrlTask, "html/企業url.txt", site,
        [&](maintenance::ToolRunner& run) {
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
    const std::string placeholder = config::getinistring(
        config::kDownloadSection, config::kProfilePlaceholderKey, "", config::inifilepath(app_.folders));
    std::vector<int> skipped;
    runwebtool("Command45", maintenance::kProfileIndexFile, {}, [&](maintenance::ToolRunner&) {
        maintenance::profileconvert(app_.folders.program_dir, placeholder, skipped);
        return maintenance::WebFetchReport {};
    });
    if (skipped.empty())
        return;
    std::string numbers;
    for (int n : skipped)
        numbers += (numbers.empty() ? "" : "、") + std::to_string(n);
    app_.prompter.message(std::string(maintenance::kProfileFile) + "の" + numbers + "行目は項目が"
            + std::to_string(maintenance::kProfileFields) + "個に満たないため飛ばしました。",
        platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation });
}

void maintenance2_Form::Command43_Click()
{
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
    const platform::Answer answer = app_.prompter.message("売買単位情報をインターネットにアクセスして作り直しますか",
        platform::kProductTitle, { platform::Buttons::YesNoCancel, platform::Icon::Information, 2 });
    if (answer != platform::Answer::Yes && answer != platform::Answer::No)
        return;
    const std::filesystem::path system_dir = config::storeoptions(app_.settings, app_.folders).system_dir;
    std::string said;
    platform::Icon icon = platform::Icon::Exclamation;
    if (answer == platform::Answer::No) {
        try {
            if (!company::unitlistfromtable(app_.db, system_dir))
                said = company::kUnitTableEmptyText;
        } catch (const std::exception& e) {
            said = platform::failuretext(e);
        }
    } else {
        maintenance::ToolRunner run = toolrun(Panel::Tools2, "売買単位");
        if (run.refused())
            return;
        const maintenance::ToolMessage said_after = maintenance::unitlistrun(app_, run);
        said = said_after.text;
        icon = said_after.icon;
    }
    meigaralabel2->clear();
    if (!said.empty())
        app_.prompter.message(said, platform::kProductTitle, { platform::Buttons::Ok, icon });
}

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
    if (report.record == 0) {
        chart::reportcodenotfound(app_.prompter, report.code);
        return;
    }
    // The chart and the second stock stay where they are; the one repaired shows its new prices.
    store::Database& db = app_.db;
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
    maintenance::MarginBuildReport report;
    if (runbuild(maintenance::kMarginBuildTask,
            [&](maintenance::BuildContext& c) { report = maintenance::marginfilemake(c, dates); }))
        reportpassedover(maintenance::kMarginBuildTask, report.message());
}

void maintenance2_Form::Command33_Click()
{
    runbuild(kIntradayFileTask, [this](maintenance::BuildContext& c) {
        c.display.line("", 0);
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
    if (runbuild(
            maintenance::kMarginLastLineTask,
            [&](maintenance::BuildContext& c) {
                report = maintenance::marginlastlinecut(c.options.system_dir, list, c.display);
            },
            Panel::Tools2))
        reportpassedover(maintenance::kMarginLastLineTask, report.message());
}

void maintenance2_Form::Command38_Click()
{
    runbuild(
        maintenance::kNewestDayTask,
        [this](maintenance::BuildContext& c) {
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
    if (runtool(Panel::SystemFiles, maintenance::kUpdateListTask, [&](update::RunDisplay& run) {
            skipped
                = maintenance::updatefilelist(config::storeoptions(app_.settings, app_.folders).system_dir, dates, run);
        }))
        maintenance::saypassedover(app_.prompter, maintenance::taskcaption(maintenance::kUpdateListTask), skipped);
}

void maintenance2_Form::Command19_Click()
{
    const std::filesystem::path errors = utf8(sysfiletext->text());
    runtool(Panel::SystemFiles, maintenance::kCodeRepairTask, [&](update::RunDisplay& run) {
        maintenance::kabucoderepair(config::storeoptions(app_.settings, app_.folders).system_dir, errors, run);
    });
}

void maintenance2_Form::Command28_Click()
{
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
    if (!outcome.format_ok)
        app_.prompter.message(maintenance::kStockListFormatText, platform::kProductTitle,
            { platform::Buttons::Ok, platform::Icon::Critical });
    maintenance::saypassedover(app_.prompter, maintenance::taskcaption(maintenance::kStockListTask), outcome.skipped);
}

namespace maintenance {

void registermaintenance2form(App& app, platform::WindowRegistry& windows)
{
    windows.add(std::string(kFormName), [&app]() -> QWidget* {
        auto* form = new maintenance2_Form(app);
        form->setAttribute(Qt::WA_DeleteOnClose);
        return form;
    });
}

} // namespace maintenance

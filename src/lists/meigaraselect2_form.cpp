// The stock search window: its controls, the three modes, the paged list, the searches and the pick.
#include "lists/meigaraselect2_form.h"

#include <cmath>

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/app.h"
#include "lists/list_grid_form.h"
#include "lists/stock_search.h"
#include "platform/qt/form_widgets.h"
#include "platform/qt/help.h"
#include "store/industries.h"
#include "store/text_helpers.h"

using platform::indexedname;
using platform::makeradiobutton;

namespace {

// The width is split 1:2:2 across the code and two text columns in showselect: 112, 224 and 224
// pixels.
constexpr int kGridWidth = 560; // pixels
constexpr int kRowHeight = 22;
// Given in twips and turned into pixels when Text1's width is fixed.
constexpr int kSearchFieldWidth = 2172; // twips

// Indexed by the SearchMode value. mode() casts the index of the checked button to SearchMode, so
// the order here must match that enum.
const char* const kModeButtons[3] = { "証券コード", "業種", "社名（ＡＢＣ順）" };
const char* const kModeLabels[3] = { "銘柄コード：", "業種：", "社名：" };

} // namespace

meigaraselect2_Form::meigaraselect2_Form(App& app, QWidget* parent)
    : QDialog(parent)
    , Frame1(new QGroupBox(QStringLiteral("検索条件"), this))
    , Label1(new QLabel(this))
    , Text1(new QLineEdit(this))
    , gyousyucombo(new QComboBox(this))
    , Command1(new QPushButton(QStringLiteral("検索"), this))
    , MSFlexGrid1(new QTableWidget(this))
    , VScroll1(new QScrollBar(Qt::Vertical, this))
    , Command4(new QPushButton(QStringLiteral("表示"), this))
    , Command2(new QPushButton(QStringLiteral("終了"), this))
    , Command3(new QPushButton(QStringLiteral("ヘルプ"), this))
    , app_(app)
{
    setObjectName("meigaraselect2_Form");
    setWindowTitle(QStringLiteral("ポルカナ（銘柄検索）"));
    Frame1->setObjectName("Frame1");
    auto* buttons = new QHBoxLayout(Frame1);
    for (int i = 0; i < 3; ++i) {
        auto* b = makeradiobutton(Frame1, indexedname("meigaraselect", i), kModeButtons[i]);
        buttons->addWidget(b);
        meigaraselect[static_cast<std::size_t>(i)] = b;
        // Every mode button rebuilds the window through showselect.
        connect(b, &QRadioButton::clicked, this, [this] { meigaraselect_Click(); });
    }
    Label1->setObjectName("Label1");
    Text1->setObjectName("Text1");
    Text1->setAttribute(Qt::WA_InputMethodEnabled, false);
    Text1->setFixedWidth(static_cast<int>(std::lround(kSearchFieldWidth / platform::kTwipsPerPixel)));
    gyousyucombo->setObjectName("gyousyucombo");
    // The combo and the text field share one place in the row, and showselect shows only one of
    // them at a time, so they get the same width.
    gyousyucombo->setFixedWidth(Text1->width());
    for (const store::Industry& industry : store::kIndustries)
        gyousyucombo->addItem(QString::fromUtf8(industry.name));
    // activated is emitted only on a user choice, not on setCurrentIndex, so the index set in
    // showselect and gyousyucombo_Click doesn't call this again.
    connect(gyousyucombo, &QComboBox::activated, this, [this](int entry) { gyousyucombo_Click(entry); });
    Command1->setObjectName("Command1");
    // Enter in the text field runs the search. The other buttons lose auto-default so that they
    // can't take Enter.
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    for (QPushButton* b : { Command2, Command3, Command4 })
        b->setAutoDefault(false);
    Command4->setObjectName("Command4");
    Command2->setObjectName("Command2");
    Command3->setObjectName("Command3");
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });

    MSFlexGrid1->setObjectName("MSFlexGrid1");
    lists::preparegrid(MSFlexGrid1);
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPointSize(9);
    MSFlexGrid1->setFont(font);
    // Presses on the cells reach eventFilter through the viewport, not the table.
    MSFlexGrid1->viewport()->installEventFilter(this);
    VScroll1->setObjectName("VScroll1");
    VScroll1->setSingleStep(1);
    VScroll1->setPageStep(lists::kSearchPageRows);
    // The range callback calls mode() each time it runs, so a change of mode takes effect at the
    // next setvalue.
    paged_ = std::make_unique<lists::PagedGrid>(
        VScroll1, [this] { return lists::searchrange(app_.db, app_.lists, mode()); },
        [this](int first) { fill(first); });

    auto* search = new QHBoxLayout;
    search->addWidget(Label1);
    search->addWidget(Text1);
    search->addWidget(gyousyucombo);
    search->addWidget(Command1);
    search->addStretch();
    auto* list = new QHBoxLayout;
    list->setSpacing(0);
    list->addWidget(MSFlexGrid1);
    list->addWidget(VScroll1);
    auto* commands = new QHBoxLayout;
    commands->addStretch();
    commands->addWidget(Command4);
    commands->addWidget(Command2);
    commands->addWidget(Command3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addLayout(search);
    layout->addLayout(list);
    layout->addLayout(commands);

    // Loading.
    app_.lists.search_result_code.clear();
    picker_layout_done_ = false;
    const int selected = static_cast<int>(app_.lists.picker_mode);
    // A stored mode outside 0..2 falls back to the code button. setChecked doesn't emit clicked,
    // so the window is laid out only at the first show.
    meigaraselect[static_cast<std::size_t>(selected >= 0 && selected < 3 ? selected : 0)]->setChecked(true);
    grid_ = lists::searchgrid(lists::menucolors(app_.settings));
    lists::showgriddata(MSFlexGrid1, grid_);
}

meigaraselect2_Form::~meigaraselect2_Form() = default;

lists::SearchMode meigaraselect2_Form::mode() const
{
    for (int i = 0; i < 3; ++i)
        if (meigaraselect[static_cast<std::size_t>(i)]->isChecked())
            return static_cast<lists::SearchMode>(i);
    // With no button checked, the search mode is by code.
    return lists::SearchMode::Code;
}

void meigaraselect2_Form::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Layout and filling run only at the first show. The grid is hidden meanwhile so that its
    // half-built states aren't painted.
    if (activated_)
        return;
    activated_ = true;
    MSFlexGrid1->hide();
    showselect();
    MSFlexGrid1->show();
}

void meigaraselect2_Form::showselect()
{
    const lists::MenuColors colors = lists::menucolors(app_.settings);
    lists::colourgrid(MSFlexGrid1, colors);
    const lists::SearchMode m = mode();
    lists::ListsState& state = app_.lists;
    const bool industry = m == lists::SearchMode::Industry;
    // Records the mode in the shared list state, which the search range and page fills read, and
    // remembers it for the next opening.
    state.stocklist_kind = m == lists::SearchMode::Code ? 0 : industry ? 4 : 2;
    state.picker_mode = m;
    Label1->setText(QString::fromUtf8(kModeLabels[static_cast<int>(m)]));
    Text1->setVisible(!industry);
    Command1->setVisible(!industry);
    gyousyucombo->setVisible(industry);
    // The search text is cleared on every mode change. Focus moves only when the window is shown;
    // showEvent calls this after QDialog::showEvent, so the first layout also gets the focus.
    Text1->clear();
    if (isVisible())
        (industry ? static_cast<QWidget*>(gyousyucombo) : Text1)->setFocus();

    const int width = kGridWidth;
    MSFlexGrid1->setColumnWidth(0, width / 5);
    MSFlexGrid1->setColumnWidth(1, 2 * width / 5);
    MSFlexGrid1->setColumnWidth(2, 2 * width / 5);
    // Row heights and the fixed size are set once per window. The height is ten rows plus 5 pixels
    // plus both frames: with a frame width of 1, 10 × 22 + 5 + 2 = 227 pixels, and the scroll bar
    // is given the same height.
    if (!picker_layout_done_) {
        MSFlexGrid1->verticalHeader()->setDefaultSectionSize(kRowHeight);
        MSFlexGrid1->horizontalHeader()->setFixedHeight(kRowHeight);
        for (int r = 0; r < MSFlexGrid1->rowCount(); ++r)
            MSFlexGrid1->setRowHeight(r, kRowHeight);
        const int height = 10 * kRowHeight + 5 + 2 * MSFlexGrid1->frameWidth();
        MSFlexGrid1->setFixedSize(width + 2 * MSFlexGrid1->frameWidth(), height);
        VScroll1->setFixedHeight(height);
        picker_layout_done_ = true;
    }

    if (industry) {
        // 0 means no industry chosen yet, and it becomes 10, the first entry. The code is stored
        // as (entry + 1) × 10, so 30 gives entry 2. The last entry is built as kNoIndustry instead
        // of its stored code.
        if (state.picker_industry_code == 0)
            state.picker_industry_code = 10;
        const int entry = state.picker_industry_code / 10 - 1;
        const int code = entry == lists::kIndustryEntries - 1 ? lists::kNoIndustry : state.picker_industry_code;
        lists::makegyousyu(app_.db, state, code);
        gyousyucombo->setCurrentIndex(lists::entryofindustry(code));
    }
    // A new mode always starts from list position 1.
    setscrollvalue(1);
    MSFlexGrid1->show();
    VScroll1->show();
}

void meigaraselect2_Form::meigaraselect_Click() { showselect(); }

void meigaraselect2_Form::gyousyucombo_Click(int entry)
{
    if (entry < 0 || entry >= lists::kIndustryEntries)
        return;
    lists::ListsState& state = app_.lists;
    // The remembered code keeps the (entry + 1) × 10 form that showselect reads back, while the
    // list itself is built from industryofentry(entry).
    state.picker_industry_code = (entry + 1) * 10;
    lists::makegyousyu(app_.db, state, lists::industryofentry(entry));
    gyousyucombo->setCurrentIndex(entry);
    setscrollvalue(1);
}

void meigaraselect2_Form::Command1_Click()
{
    // searchvalue gets the typed text and the bar's current value, and returns the position to
    // jump to.
    const int value = lists::searchvalue(app_.db, app_.lists, mode(), Text1->text().toStdString(), VScroll1->value());
    setscrollvalue(value);
}

void meigaraselect2_Form::Command2_Click() { reject(); }

void meigaraselect2_Form::Command3_Click() { platform::showhelp(app_.prompter, app_.shell.help_file); }

// 表示 acts as a left click on the top row's code.
void meigaraselect2_Form::Command4_Click() { MSFlexGrid1_MouseDown(1, 0, 1, 0); }

void meigaraselect2_Form::MSFlexGrid1_MouseDown(int button, int, int row, int col)
{
    // Only left presses on the page's body rows and the search columns count.
    if (button != 1 || row < 1 || row > lists::kSearchPageRows || col < 0 || col >= lists::kSearchColumns)
        return;
    // Blank cells, such as the rows below the end of a short list, pick nothing.
    if (grid_.at(row, col).text.empty())
        return;
    // Only the mark date of the selection being made is cleared: the second one when
    // selecting_second is set, else the first.
    if (app_.lists.selecting_second)
        app_.chart_window.second_mark_date = 0;
    else
        app_.chart_window.mark_date = 0;
    // The code always comes from column 0 of the pressed row, whichever column was pressed.
    app_.lists.search_result_code = store::removeblanks(grid_.at(row, 0).text);
    accept();
}

void meigaraselect2_Form::setscrollvalue(int value) { paged_->setvalue(value); }

void meigaraselect2_Form::fill(int first)
{
    MSFlexGrid1->setUpdatesEnabled(false);
    // Only the body rows are rewritten, and the header is left as it is. Updates are off, so the
    // page is painted once.
    lists::fillsearchpage(app_.db, lists::menucolors(app_.settings), app_.lists, mode(), first, grid_);
    lists::showgridrows(MSFlexGrid1, grid_, 1, lists::kSearchPageRows);
    MSFlexGrid1->setUpdatesEnabled(true);
}

bool meigaraselect2_Form::eventFilter(QObject* watched, QEvent* event)
{
    // A press on a cell is consumed, so the table itself never handles it.
    if (auto press = lists::gridpress(MSFlexGrid1, watched, event)) {
        MSFlexGrid1_MouseDown(press->button, 0, press->row, press->col);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

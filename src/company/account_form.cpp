// account_Form: the financial results window.
#include "company/account_form.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "app/app.h"
#include "company/statement_grid.h"
#include "lists/list_grid_form.h"
#include "platform/qt/form_widgets.h"
#include "platform/qt/help.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/window_registry.h"
#include "store/text_helpers.h"

using namespace platform::form_widgets;
using platform::qtext;

namespace {

// Caption i labels row i of the indicator tab, beside Zaimu_Text[i], which showfin fills from
// indicatortexts by the same index.
constexpr auto kIndicatorCaptions
    = std::to_array<std::string_view>({ "時価総額：", "発行済株式数：", "配当利回り：", "一株配当：",
        "株価収益率（ＰＥＲ）：", "一株利益（ＥＰＳ）：", "純資産倍率（ＰＢＲ）：", "一株株主資本（ＢＰＳ）：",
        "株主資本比率：", "株主資本利益率（ＲＯＥ）：", "総資産利益率（ＲＯＡ）：", "決算月：", "単元株数：" });

struct FormulaCaption {
    int row;
    std::string_view text;
};
// Each formula goes in column 2 at its row, beside the indicator it defines: rows 0, 2, 4 and 6
// are market value, dividend yield, PER and PBR.
constexpr auto kFormulaCaptions = std::to_array<FormulaCaption>({
    { 0, "時価総額　＝　発行済株式数　／　１００００００　＊　株価" },
    { 2, "配当利回り　＝　一株配当　／　株価　＊　１００" },
    { 4, "株価収益率（ＰＥＲ）　＝　株価　／　一株利益（ＥＰＳ）" },
    { 6, "純資産倍率（ＰＢＲ）　＝　株価　／　一株株主資本（ＢＰＳ）" },
});

} // namespace

account_Form::account_Form(App& app, QWidget* parent)
    : QDialog(parent)
    , app_(app)
{
    setObjectName("account_Form");
    setWindowTitle(qtext("ポルカナ（決算・財務情報）"));
    auto* layout = new QVBoxLayout(this);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName("SSTab1");
    layout->addWidget(SSTab1);

    auto* statements = new QWidget;
    auto* statements_layout = new QVBoxLayout(statements);
    auto* choice = new QHBoxLayout;
    choice->addWidget(new QLabel(qtext("決算："), statements));
    Combo1 = makecombobox(statements, "Combo1");
    Combo1->addItem(qtext("単独決算"));
    Combo1->addItem(qtext("連結決算"));
    choice->addWidget(Combo1);
    choice->addStretch();
    statements_layout->addLayout(choice);
    MSFlexGrid1 = new QTableWidget(statements);
    MSFlexGrid1->setObjectName("MSFlexGrid1");
    lists::preparegrid(MSFlexGrid1);
    MSFlexGrid1->setFont(QFont(qtext("ＭＳ Ｐゴシック"), 9));
    // Resizes of the grid's viewport reach eventFilter, which spreads the columns and rows again
    // to fit the new size.
    MSFlexGrid1->viewport()->installEventFilter(this);
    statements_layout->addWidget(MSFlexGrid1);
    SSTab1->addTab(statements, qtext("決算情報"));

    auto* indicators = new QWidget;
    auto* grid = new QGridLayout(indicators);
    for (std::size_t i = 0; i < kIndicatorCaptions.size(); ++i) {
        Zaimu_Label[i] = new QLabel(qtext(kIndicatorCaptions[i]), indicators);
        Zaimu_Text[i] = makelabel(indicators, indexedname("Zaimu_Text", i));
        Zaimu_Text[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(Zaimu_Label[i], static_cast<int>(i), 0);
        grid->addWidget(Zaimu_Text[i], static_cast<int>(i), 1);
    }
    for (std::size_t i = 0; i < kFormulaCaptions.size(); ++i) {
        help_Label[i] = new QLabel(qtext(kFormulaCaptions[i].text), indicators);
        grid->addWidget(help_Label[i], kFormulaCaptions[i].row, 2);
    }
    SSTab1->addTab(indicators, qtext("財務情報"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Command2 = makedialogbutton(this, "Command2", "終了");
    Command3 = makedialogbutton(this, "Command3", "ヘルプ");
    buttons->addWidget(Command2);
    buttons->addWidget(Command3);
    layout->addLayout(buttons);
    resize(760, 560);

    // Loading: the caption and the statements' entry of the stock that move_base names.
    const bool chart_stock = app_.chart_window.move_base == 1;
    // With move_base 1 the chart stock's slot and code are used. With any other value the second
    // slot is used, with its code taken from the registry's SearchMeigaraCode2Default.
    const store::StockSlot& slot = chart_stock ? app_.db.cur_slot : app_.db.second_slot;
    const std::string code
        = store::removeblanks(chart_stock ? app_.db.cur_slot.code : app_.registry_values.SearchMeigaraCode2Default);
    setWindowTitle(qtext("ポルカナ（決算・財務情報：" + slot.name + "[" + code + "]）"));
    // The slot's acc index chooses the statement entry that showaccount reads.
    accindex = slot.acc;
    // The index is set before the combo's signal is connected, so no Combo1_Click fires here;
    // showselect loads the grid directly.
    Combo1->setCurrentIndex(0);
    showselect();
    showfin();
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this](int) { Combo1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
}

void account_Form::showselect()
{
    showaccount();
    MSFlexGrid1->setVisible(true);
}

void account_Form::showaccount()
{
    // Combo index 1 shows consolidated statements, and any other index shows single statements.
    const auto statements
        = Combo1->currentIndex() == 1 ? company::Statements::Consolidated : company::Statements::Single;
    const auto& menucolor = app_.settings.menucolor;
    // Repainting is held off while the grid is refilled and resized, then turned back on.
    MSFlexGrid1->setUpdatesEnabled(false);
    lists::showgriddata(MSFlexGrid1,
        company::statementgrid(company::statemententry(app_.db, accindex), statements, menucolor.mnufixbase_color,
            menucolor.mnufixchar_color));
    spreadgrid();
    MSFlexGrid1->setUpdatesEnabled(true);
}

void account_Form::spreadgrid()
{
    // Each column needs the room of its widest text, heading included, with the margins the table keeps beside it;
    // the grid's width is shared among them as evenly as that allows.
    QTableWidget* grid = MSFlexGrid1;
    const int cols = grid->columnCount();
    // An empty grid is left alone, so spreadwidths is never asked to share width among zero
    // columns.
    if (cols == 0)
        return;
    // The margin is two focus-frame margins plus one on each side, plus one; a style margin of 2
    // gives 2 × 3 + 1 = 7 pixels.
    const int cell_margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 1;
    const int header_margin = 2 * grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid) + 1;
    const QFontMetrics cells(grid->font());
    const QFontMetrics headings(grid->horizontalHeader()->font());
    std::vector<int> need(static_cast<std::size_t>(cols), 0);
    for (int c = 0; c < cols; ++c) {
        int& n = need[static_cast<std::size_t>(c)];
        // A column without a heading item starts its need at 0 and takes only its cells into
        // account.
        if (const QTableWidgetItem* heading = grid->horizontalHeaderItem(c))
            n = headings.horizontalAdvance(heading->text()) + header_margin;
        for (int r = 0; r < grid->rowCount(); ++r)
            if (const QTableWidgetItem* item = grid->item(r, c))
                n = std::max(n, cells.horizontalAdvance(item->text()) + cell_margin);
    }
    // spreadwidths receives each column's need and the viewport width, and returns one width per
    // column.
    const std::vector<int> widths = company::spreadwidths(need, grid->viewport()->width());
    for (int c = 0; c < cols; ++c)
        grid->setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
    // The rows share the grid's height in the same way; each keeps a line of text, and the grid is never made too
    // low to show them all.
    const int rows = grid->rowCount();
    if (rows == 0)
        return;
    // A row needs one line of the cell font plus 2 pixels.
    const int line = cells.height() + 2;
    // The minimum height is the heading, plus every row at its line height, plus both frames. With
    // a heading of 24, 12 rows of 16 and a frame of 1, that is 24 + 192 + 2 = 218.
    grid->setMinimumHeight(grid->horizontalHeader()->sizeHint().height() + rows * line + 2 * grid->frameWidth());
    // The viewport height is divided evenly, never below one line: a 300-pixel viewport and 12
    // rows give rows of 25.
    const int row = std::max(grid->viewport()->height() / rows, line);
    for (int r = 0; r < rows; ++r)
        grid->setRowHeight(r, row);
}

bool account_Form::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == MSFlexGrid1->viewport() && event->type() == QEvent::Resize)
        spreadgrid();
    // The event is always passed on, so the grid still handles its own resize.
    return QDialog::eventFilter(watched, event);
}

void account_Form::showfin()
{
    // The stock is chosen by the same move_base rule as the constructor, and the price comes from
    // the matching series, chart or second.
    const bool chart_stock = app_.chart_window.move_base == 1;
    const store::StockSlot& slot = chart_stock ? app_.db.cur_slot : app_.db.second_slot;
    const auto texts
        = company::indicatortexts(slot.fin, company::indicatorprice(chart_stock ? app_.db.chart : app_.db.second));
    for (std::size_t i = 0; i < texts.size(); ++i)
        Zaimu_Text[i]->setText(qtext(texts[i]));
}

void account_Form::Combo1_Click() { showaccount(); }

void account_Form::Command2_Click() { close(); }

void account_Form::Command3_Click() { platform::showhelp(app_.prompter, app_.shell.help_file); }

namespace company {

// Each request builds a new form that deletes itself once closed, so Command2's close also frees
// it.
void registeraccountform(App& app, platform::WindowRegistry& windows)
{
    windows.add("account_Form", [&app]() -> QWidget* {
        auto* form = new account_Form(app);
        form->setAttribute(Qt::WA_DeleteOnClose);
        return form;
    });
}

} // namespace company

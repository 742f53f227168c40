// The ledger window: its controls, the application of a display, the moves, the cash box, the dialog buttons and
// the write at closing.
#include "ledger/torihiki_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <stdexcept>

#include "app/app.h"
#include "chart/slots.h"
#include "config/settings.h"
#include "ledger/fee_form.h"
#include "ledger/tax_form.h"
#include "ledger/trade_edit.h"
#include "ledger/trade_table.h"
#include "lists/picker.h"
#include "platform/date.h"
#include "platform/prompter.h"
#include "platform/qt/form_widgets.h"
#include "platform/qt/help.h"
#include "platform/qt/window_registry.h"
#include "shell/windows_to_come.h"
#include "store/text_helpers.h"
#include "store/trade_file.h"

using namespace platform::form_widgets;

namespace {

// Maps a box colour to a fixed RGB value. Window falls through to the window's own Base palette
// colour, so an editable box matches the current style rather than a fixed white.
QColor boxcolour(ledger::BoxColour colour, const QWidget& window)
{
    switch (colour) {
    case ledger::BoxColour::Cyan:
        return QColor(0, 255, 255);
    case ledger::BoxColour::Magenta:
        return QColor(255, 0, 255);
    case ledger::BoxColour::Green:
        return QColor(0, 255, 0);
    case ledger::BoxColour::Window:
        break;
    }
    return window.palette().color(QPalette::Base);
}

// A box that a command found empty.
const QColor kMissingColour(255, 255, 192);

// Changes only the Base colour. Unlike setbox, it leaves the read-only state and the focus policy
// alone. It is used to mark a box that failed a command's check and to clear that mark once the
// box passes.
void paintbox(QLineEdit& box, const QColor& colour)
{
    QPalette palette = box.palette();
    palette.setColor(QPalette::Base, colour);
    box.setPalette(palette);
}

const platform::MessageStyle kWarning { platform::Buttons::Ok, platform::Icon::Exclamation, 1 };
const platform::MessageStyle kQuestion { platform::Buttons::YesNo, platform::Icon::Exclamation, 1 };

// Locks or unlocks a box: a locked box is out of the tab order and takes no focus.
void setbox(QLineEdit& box, bool editable, ledger::BoxColour colour, const QWidget& window)
{
    // Read-only state and focus policy are set together. With NoFocus, a locked box is also
    // skipped by Tab and by clicks.
    box.setReadOnly(!editable);
    box.setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
    QPalette palette = box.palette();
    palette.setColor(QPalette::Base, boxcolour(colour, window));
    box.setPalette(palette);
}

// Every statement and total box starts locked. apply later unlocks the boxes that a view marks
// editable.
QLineEdit* lockedbox(QWidget* parent, const QString& name, ledger::BoxColour colour)
{
    auto* box = makelineedit(parent, name);
    setbox(*box, false, colour, *parent);
    return box;
}

// The captions of the detail frames' and the new-trade frame's labels, by Index.
constexpr std::string_view kBuyLabels[]
    = { "売買日：", "銘柄名：", "銘柄コード：", "株価：", "株数：", "手数料：", "消費税：", "精算額：" };
// Thirteen captions, matching the sell frame's boxes. Indexes 10 to 12 are the total boxes that
// buildstatement paints green.
constexpr std::string_view kSellLabels[] = { "売買日：", "銘柄名：", "銘柄コード：", "株価：", "株数：", "手数料：",
    "消費税：", "取引税：", "譲渡税：", "評価額：", "評価損益：", "銘柄損益：", "損益率：" };
constexpr std::string_view kNewTradeLabels[]
    = { " 売買日：", "銘柄コード：", "株価：", "株数：", "銘柄名：", "取引種別：" };
constexpr std::string_view kSides[] = { "買い", "売り" };

// A row of buttons side by side.
QHBoxLayout* buttonrow(std::initializer_list<QPushButton*> buttons)
{
    // The layout is created without a parent. It becomes owned when it is added to a grid or box
    // layout.
    auto* layout = new QHBoxLayout;
    for (QPushButton* b : buttons)
        layout->addWidget(b);
    return layout;
}

// A detail frame: label and box of each Index in four columns, as the statement reads.
void placeboxes(QGridLayout& grid, std::span<QLabel* const> labels, std::span<QLineEdit* const> boxes,
    std::initializer_list<std::initializer_list<std::size_t>> columns)
{
    // Each inner list fills one column pair: the label goes in column c and the box in column c+1,
    // one row per index. For example, {{0,1,2},{3,4},{5,6},{7}} puts box 3 at row 0, column 3 and
    // box 7 at row 0, column 7, so columns 0 to 7 are used.
    int column = 0;
    for (const auto& indexes : columns) {
        int row = 0;
        for (std::size_t i : indexes) {
            grid.addWidget(labels[i], row, column);
            grid.addWidget(boxes[i], row, column + 1);
            ++row;
        }
        column += 2;
    }
}

} // namespace

// Frame1 and Frame2 take Frame3 as their parent, and their controls take the frames as parent.
// Each group must therefore exist before the widgets placed in it. The indexed box arrays are made
// later by the build functions.
torihiki_Form::torihiki_Form(App& app, QWidget* parent)
    : QDialog(parent)
    , Frame3(makegroupbox(this, "Frame3", "取引明細書"))
    , Frame1(makegroupbox(Frame3, "Frame1", "取引明細（買い）"))
    , Frame2(makegroupbox(Frame3, "Frame2", "取引明細（売り）"))
    , optzeilbl(makelabel(Frame1, "optzeilbl", "取引税："))
    , optzeitxt(lockedbox(Frame1, "optzeitxt", ledger::BoxColour::Cyan))
    , kaibmeisaicmd(makebutton(Frame1, "kaibmeisaicmd", "＜"))
    , kaiameisaicmd(makebutton(Frame1, "kaiameisaicmd", "＞"))
    , kaiupdatecmd(makebutton(Frame1, "kaiupdatecmd", "確定"))
    , uribmeisaicmd(makebutton(Frame2, "uribmeisaicmd", "＜"))
    , uriameisaicmd(makebutton(Frame2, "uriameisaicmd", "＞"))
    , uriupdatecmd(makebutton(Frame2, "uriupdatecmd", "確定"))
    , bmeigaracmd(makebutton(Frame3, "bmeigaracmd", "前銘柄"))
    , ameigaracmd(makebutton(Frame3, "ameigaracmd", "次銘柄"))
    , Image1(makelabel(Frame3, "Image1"))
    , Label1(makelabel(Frame3, "Label1", "取引明細書の削除"))
    , torihikifra(makegroupbox(this, "torihikifra", "新規取引"))
    , meigaralbl(makelabel(torihikifra, "meigaralbl"))
    , torihikiCombo(makecombobox(torihikifra, "torihikiCombo"))
    , tax_chk(makecheckbox(torihikifra, "tax_chk", "売買時の課税、手数料で計算"))
    , fee_cmd(makebutton(torihikifra, "fee_cmd", "手数料..."))
    , tax_cmd(makebutton(torihikifra, "tax_cmd", "税率..."))
    , moneytxt(lockedbox(this, "moneytxt", ledger::BoxColour::Green))
    , zeikintxt(lockedbox(this, "zeikintxt", ledger::BoxColour::Green))
    , tesuuryoutxt(lockedbox(this, "tesuuryoutxt", ledger::BoxColour::Green))
    , printcmd(makebutton(this, "printcmd", "印刷"))
    , cancelcmd(makebutton(this, "cancelcmd", "終了"))
    , helpcmd(makebutton(this, "helpcmd", "ヘルプ"))
    , app_(app)
{
    setObjectName("torihiki_Form");
    setWindowTitle(QStringLiteral("ポルカナ（取引明細）"));
    // The groups are built in this order, which is also the order their controls take the focus in.
    auto* top = new QVBoxLayout(this);
    top->addWidget(buildstatement());
    auto* lower = new QHBoxLayout;
    lower->addWidget(buildnewtrade());
    lower->addStretch();
    lower->addLayout(buildtotals());
    top->addLayout(lower);
    connectcontrols();
    // screen() can be null before the window is placed. The size is then left to the layout.
    // Otherwise the size hint is clipped to the available area.
    if (const QScreen* shown_on = screen())
        fitscreen(shown_on->availableGeometry().size());
    // The load runs last because it reads the check box and enables or disables buttons, which
    // must already be built and connected.
    Form_Load();
}

// The result is clipped per dimension. For example, a hint of 1200x900 on an available area of
// 1024x768 gives 1024x768, and 800x600 stays 800x600.
void torihiki_Form::fitscreen(const QSize& available) { resize(sizeHint().boundedTo(available)); }

QGroupBox* torihiki_Form::buildstatement()
{
    // Indexing kBuyLabels by i relies on kaitxt holding as many boxes as there are buy captions
    // (eight). The sell loop below relies on the same for the thirteen sell captions.
    for (std::size_t i = 0; i < kaitxt.size(); ++i) {
        kailbl[i] = makelabel(Frame1, indexedname("kailbl", static_cast<int>(i)), kBuyLabels[i]);
        kaitxt[i] = lockedbox(Frame1, indexedname("kaitxt", static_cast<int>(i)), ledger::BoxColour::Cyan);
    }
    for (std::size_t i = 0; i < uritxt.size(); ++i) {
        urilbl[i] = makelabel(Frame2, indexedname("urilbl", static_cast<int>(i)), kSellLabels[i]);
        // The valuation's profit, the trade's profit and its rate are totals.
        uritxt[i] = lockedbox(Frame2, indexedname("uritxt", static_cast<int>(i)),
            i >= 10 ? ledger::BoxColour::Green : ledger::BoxColour::Cyan);
    }
    // 譲渡税 shows once a sale was shown; the buy frame's 取引税 never does.
    urilbl[8]->hide();
    uritxt[8]->hide();
    optzeilbl->hide();
    optzeitxt->hide();

    // The 取引税 pair goes in row 2 of columns 4 and 5. That cell is free because the third column
    // pair holds only boxes 5 and 6 in rows 0 and 1.
    auto* buygrid = new QGridLayout(Frame1);
    placeboxes(*buygrid, kailbl, kaitxt, { { 0, 1, 2 }, { 3, 4 }, { 5, 6 }, { 7 } });
    buygrid->addWidget(optzeilbl, 2, 4);
    buygrid->addWidget(optzeitxt, 2, 5);
    // The frame buttons sit in column 8, just past the four column pairs. In the sell frame they
    // span four rows instead of three because its longest columns hold four boxes.
    buygrid->addLayout(buttonrow({ kaibmeisaicmd, kaiameisaicmd, kaiupdatecmd }), 0, 8, 3, 1);

    auto* sellgrid = new QGridLayout(Frame2);
    placeboxes(*sellgrid, urilbl, uritxt, { { 0, 1, 2 }, { 3, 4 }, { 5, 6, 7, 8 }, { 9, 10, 11, 12 } });
    sellgrid->addLayout(buttonrow({ uribmeisaicmd, uriameisaicmd, uriupdatecmd }), 0, 8, 4, 1);

    // The icon acts as the delete control. Its mouse release reaches eventFilter, which calls
    // Image1_Click.
    Image1->setPixmap(style()->standardIcon(QStyle::SP_TrashIcon).pixmap(32, 32));
    Image1->setFixedSize(32, 32);
    Image1->installEventFilter(this);
    auto* trades = buttonrow({ bmeigaracmd, ameigaracmd });
    trades->addStretch();
    trades->addWidget(Image1);
    trades->addWidget(Label1);

    auto* statement = new QVBoxLayout(Frame3);
    statement->addWidget(Frame1);
    statement->addWidget(Frame2);
    statement->addLayout(trades);
    return Frame3;
}

QGroupBox* torihiki_Form::buildnewtrade()
{
    for (std::size_t i = 0; i < torihikilbl.size(); ++i)
        torihikilbl[i] = makelabel(torihikifra, indexedname("torihikilbl", static_cast<int>(i)), kNewTradeLabels[i]);
    for (std::size_t i = 0; i < torihikitxt.size(); ++i) {
        // Each entry box is filtered so that leaving it, pressing Enter in it, or double-clicking
        // it runs the checks in eventFilter.
        torihikitxt[i] = makelineedit(torihikifra, indexedname("torihikitxt", static_cast<int>(i)));
        torihikitxt[i]->installEventFilter(this);
    }
    torihikiCombo->addItem(QStringLiteral("買い（現物）"));
    // No trade kind starts selected. torihikicmd_Click treats index -1 as missing input and moves
    // the focus to the combo.
    torihikiCombo->setCurrentIndex(-1);
    torihikicmd[0] = makebutton(torihikifra, "torihikicmd_0", "キャンセル");
    torihikicmd[1] = makebutton(torihikifra, "torihikicmd_1", "ＯＫ");
    for (std::size_t i = 0; i < torihikiopt.size(); ++i) {
        torihikiopt[i] = makeradiobutton(torihikifra, indexedname("torihikiopt", static_cast<int>(i)), kSides[i]);
        torihikiopt[i]->hide();
    }
    // The side buttons stay hidden. Only the first one is checked.
    torihikiopt[0]->setChecked(true);
    // Form_Load copies this initial check into tax_chk_flag.
    tax_chk->setChecked(true);

    auto* entry = new QGridLayout;
    // Each row holds two label/control pairs. A pair whose left entry is null leaves its cells
    // empty. In row 3, the OK and Cancel buttons take the place of a label and control.
    const std::pair<QWidget*, QWidget*> cells[][2] = {
        { { torihikilbl[0], torihikitxt[0] }, { torihikilbl[5], torihikiCombo } },
        { { torihikilbl[1], torihikitxt[1] }, { torihikilbl[4], meigaralbl } },
        { { torihikilbl[2], torihikitxt[2] }, { nullptr, nullptr } },
        { { torihikilbl[3], torihikitxt[3] }, { torihikicmd[1], torihikicmd[0] } },
    };
    for (int r = 0; r < 4; ++r)
        for (int pair = 0; pair < 2; ++pair)
            if (const auto& [left, right] = cells[r][pair]; left) {
                entry->addWidget(left, r, 2 * pair);
                entry->addWidget(right, r, 2 * pair + 1);
            }
    // Tab goes through the four entry boxes, then OK, then Cancel, then the trade-kind combo.
    setTabOrder(torihikitxt[0], torihikitxt[1]);
    setTabOrder(torihikitxt[1], torihikitxt[2]);
    setTabOrder(torihikitxt[2], torihikitxt[3]);
    setTabOrder(torihikitxt[3], torihikicmd[1]);
    setTabOrder(torihikicmd[1], torihikicmd[0]);
    setTabOrder(torihikicmd[0], torihikiCombo);

    auto* newtrade = new QVBoxLayout(torihikifra);
    newtrade->addLayout(entry);
    newtrade->addWidget(tax_chk);
    newtrade->addLayout(buttonrow({ fee_cmd, tax_cmd }));
    return torihikifra;
}

QGridLayout* torihiki_Form::buildtotals()
{
    hyoukatxt[0] = lockedbox(this, "hyoukatxt_0", ledger::BoxColour::Green);
    hyoukatxt[1] = lockedbox(this, "hyoukatxt_1", ledger::BoxColour::Green);
    // The cash box takes the focus only when a double click opens it.
    moneytxt->installEventFilter(this);
    struct Total {
        const char* name;
        std::string_view caption;
        QLineEdit* box;
    };
    // Each total gets a label in column 0 and its box in column 1. The button row goes after the
    // last total, at row 5.
    const Total rows[] = { { "tesuuryoulbl", "全手数料：", tesuuryoutxt }, { "zeikinlbl", "全税金：", zeikintxt },
        { "hyoukalbl_0", "全評価額：", hyoukatxt[0] }, { "hyoukalbl_1", "全評価損益：", hyoukatxt[1] },
        { "moneylbl", "全現金：", moneytxt } };
    auto* totals = new QGridLayout;
    int r = 0;
    for (const Total& total : rows) {
        totals->addWidget(makelabel(this, total.name, total.caption), r, 0);
        totals->addWidget(total.box, r, 1);
        ++r;
    }
    totals->addLayout(buttonrow({ printcmd, cancelcmd, helpcmd }), r, 0, 1, 2);
    return totals;
}

void torihiki_Form::connectcontrols()
{
    // Each connection uses the form as its context, so it is dropped when the form is destroyed.
    connect(ameigaracmd, &QPushButton::clicked, this, [this] { ameigaracmd_Click(); });
    connect(bmeigaracmd, &QPushButton::clicked, this, [this] { bmeigaracmd_Click(); });
    connect(kaiameisaicmd, &QPushButton::clicked, this, [this] { kaiameisaicmd_Click(); });
    connect(kaibmeisaicmd, &QPushButton::clicked, this, [this] { kaibmeisaicmd_Click(); });
    connect(uriameisaicmd, &QPushButton::clicked, this, [this] { uriameisaicmd_Click(); });
    connect(uribmeisaicmd, &QPushButton::clicked, this, [this] { uribmeisaicmd_Click(); });
    connect(kaiupdatecmd, &QPushButton::clicked, this, [this] { kaiupdatecmd_Click(); });
    connect(uriupdatecmd, &QPushButton::clicked, this, [this] { uriupdatecmd_Click(); });
    for (QLineEdit* box : kaitxt)
        box->installEventFilter(this);
    for (QLineEdit* box : uritxt)
        box->installEventFilter(this);
    connect(torihikicmd[0], &QPushButton::clicked, this, [this] { torihikicmd_Click(0); });
    connect(torihikicmd[1], &QPushButton::clicked, this, [this] { torihikicmd_Click(1); });
    connect(tax_chk, &QCheckBox::clicked, this, [this] { tax_chk_Click(); });
    connect(fee_cmd, &QPushButton::clicked, this, [this] { fee_cmd_Click(); });
    connect(tax_cmd, &QPushButton::clicked, this, [this] { tax_cmd_Click(); });
    connect(printcmd, &QPushButton::clicked, this, [this] { printcmd_Click(); });
    // close() on a visible QDialog goes through reject(), which writes the ledger before the
    // dialog closes.
    connect(cancelcmd, &QPushButton::clicked, this, [this] { close(); });
    connect(helpcmd, &QPushButton::clicked, this, [this] { helpcmd_Click(); });
}

ledger::Terms torihiki_Form::terms() const
{
    // The terms are rebuilt on each call. A display that follows the fee or tax dialog therefore
    // uses the fees and rates just set there.
    return { app_.db.fee_header, app_.db.fee_table, app_.settings.tax, app_.ledger.tax_chk_flag };
}

void torihiki_Form::Form_Load()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        // The destructor restores the cursor on every way out of the load, including the early
        // return and exceptions.
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    app_.ledger.tax_chk_flag = tax_chk->isChecked() ? 1 : 0;
    // A ledger that holds trades was read whole (at the start or by the price update since).
    app_.ledger.file_unusable = app_.db.trade_header.count == 0 && !ledger::loadledger(app_.db, files());
    // A file that could not be read is left as it is: nothing that would be written over it can be done.
    torihikicmd[1]->setEnabled(!app_.ledger.file_unusable);
    // With no trades even after the load, every move and confirm button is disabled and no entry
    // is displayed.
    if (app_.db.trade_header.count == 0) {
        for (QPushButton* b : { kaibmeisaicmd, kaiameisaicmd, kaiupdatecmd, uribmeisaicmd, uriameisaicmd, uriupdatecmd,
                 ameigaracmd, bmeigaracmd })
            b->setEnabled(false);
        return;
    }
    display([this] { return ledger::firsttrade(terms(), app_.db, app_.ledger); });
}

// An overflow while computing shows a message and changes nothing. An empty result also changes
// nothing. Otherwise each view is applied, and only then are the shown position and sub-position
// stored.
void torihiki_Form::display(const std::function<std::optional<ledger::Redisplay>()>& compute)
{
    std::optional<ledger::Redisplay> shown;
    try {
        shown = compute();
    } catch (const std::overflow_error&) {
        app_.prompter.message(ledger::kAmountOverflowText, platform::kProductTitle,
            { platform::Buttons::Ok, platform::Icon::Exclamation });
        return;
    }
    if (!shown)
        return;
    for (const ledger::EntryView& view : shown->views)
        apply(view);
    app_.ledger.torihiki_pos = shown->torihiki_pos;
    app_.ledger.torihiki_sub = shown->torihiki_sub;
}

// The cash box is filled first. The view then fills either the sell or the buy boxes, according to
// sell_frame. It sets the text and lock state of as many boxes as it carries, so it must not carry
// more than that frame holds (8 buy, 13 sell).
void torihiki_Form::apply(const ledger::EntryView& view)
{
    moneytxt->setText(QString::fromStdString(view.cash));
    std::span<QLineEdit* const> boxes = view.sell_frame ? std::span<QLineEdit* const>(uritxt) : kaitxt;
    for (std::size_t i = 0; i < view.boxes.size(); ++i) {
        const ledger::BoxView& b = view.boxes[i];
        boxes[i]->setText(QString::fromStdString(b.text));
        setbox(*boxes[i], b.editable, b.colour, *this);
    }
    QPushButton* previous = view.sell_frame ? uribmeisaicmd : kaibmeisaicmd;
    QPushButton* next = view.sell_frame ? uriameisaicmd : kaiameisaicmd;
    QPushButton* confirm = view.sell_frame ? uriupdatecmd : kaiupdatecmd;
    previous->setEnabled(view.previous_sale);
    next->setEnabled(view.next_sale);
    confirm->setEnabled(view.confirm);
    // Showing a sale reveals the 譲渡税 pair. Showing a buy hides the buy frame's 取引税 pair and resets
    // its text to "0".
    if (view.sell_frame) {
        urilbl[8]->show();
        uritxt[8]->show();
    } else {
        optzeilbl->hide();
        optzeitxt->hide();
        optzeitxt->setText(QStringLiteral("0"));
    }
    bmeigaracmd->setEnabled(view.previous_trade);
    ameigaracmd->setEnabled(view.next_trade);
    // Without totals, the total boxes keep what they showed before. The trade profit and return
    // rate are also kept when the totals omit them.
    if (!view.totals)
        return;
    const ledger::TotalsView& t = *view.totals;
    uritxt[10]->setText(QString::fromStdString(t.valuation_profit));
    if (t.trade_profit)
        uritxt[11]->setText(QString::fromStdString(*t.trade_profit));
    if (t.return_rate)
        uritxt[12]->setText(QString::fromStdString(*t.return_rate));
    hyoukatxt[0]->setText(QString::fromStdString(t.holdings));
    hyoukatxt[1]->setText(QString::fromStdString(t.holdings_profit));
    tesuuryoutxt->setText(QString::fromStdString(t.fees));
    zeikintxt->setText(QString::fromStdString(t.taxes));
}

void torihiki_Form::ameigaracmd_Click()
{
    // +1 moves to the next trade and -1 to the previous one. Positions are taken from the ledger
    // state, not from the window.
    display([this] { return ledger::steptrade(terms(), app_.db, app_.ledger, 1); });
}

void torihiki_Form::bmeigaracmd_Click()
{
    display([this] { return ledger::steptrade(terms(), app_.db, app_.ledger, -1); });
}

void torihiki_Form::kaiameisaicmd_Click()
{
    display([this] { return ledger::stepsale(terms(), app_.db, app_.ledger, 1); });
}

void torihiki_Form::kaibmeisaicmd_Click()
{
    display([this] { return ledger::stepsale(terms(), app_.db, app_.ledger, -1); });
}

// The sell frame's arrows step the same sale sequence as the buy frame's, so they reuse those
// handlers.
void torihiki_Form::uriameisaicmd_Click() { kaiameisaicmd_Click(); }

void torihiki_Form::uribmeisaicmd_Click() { kaibmeisaicmd_Click(); }

void torihiki_Form::paintcashbox()
{
    // An open cash box is editable in the window colour. A closed one is locked in green.
    setbox(*moneytxt, money_.open, money_.open ? ledger::BoxColour::Window : ledger::BoxColour::Green, *this);
    // Open, it takes the focus by a click; locked, it is out of reach until the next double click.
    moneytxt->setFocusPolicy(money_.open ? Qt::ClickFocus : Qt::NoFocus);
}

void torihiki_Form::moneytxt_DblClick()
{
    // While the ledger file is unusable, the cash box cannot be opened, so no cash change can be
    // written.
    if (app_.ledger.file_unusable)
        return;
    ledger::opencashbox(money_, moneytxt->text().toStdString());
    paintcashbox();
    // The focus is given at once so that leaving the box later raises the FocusOut that closes the
    // edit through moneytxt_LostFocus.
    moneytxt->setFocus(Qt::MouseFocusReason);
}

void torihiki_Form::moneytxt_LostFocus()
{
    // leavecashbox decides the text the box keeps and updates the open state. The box is repainted
    // from that state.
    const std::string text
        = ledger::leavecashbox(money_, moneytxt->text().toStdString(), app_.db.trade_header, app_.prompter);
    moneytxt->setText(QString::fromStdString(text));
    paintcashbox();
}

// The flag is stored as 1 or 0. The next display reads it through terms().
void torihiki_Form::tax_chk_Click() { app_.ledger.tax_chk_flag = tax_chk->isChecked() ? 1 : 0; }

void torihiki_Form::fee_cmd_Click()
{
    // show_modal returns after the fee dialog closes. Only then is the current entry recomputed
    // with the new fees.
    app_.windows.show_modal("fee_Form");
    display([this] { return ledger::redisplay(terms(), app_.db, app_.ledger); });
}

void torihiki_Form::tax_cmd_Click()
{
    app_.windows.show_modal("tax_Form");
    display([this] { return ledger::redisplay(terms(), app_.db, app_.ledger); });
}

void torihiki_Form::printcmd_Click() { ledger::torihikiprint(app_.prompter); }

void torihiki_Form::helpcmd_Click() { platform::showhelp(app_.prompter, app_.shell.help_file); }

void torihiki_Form::Form_QueryUnload()
{
    // The write is skipped when the file could not be read, so that file is not overwritten.
    if (!app_.ledger.file_unusable)
        ledger::saveledger(app_.db, app_.settings.bus.meisai_file, app_.prompter);
}

namespace {

// Both the main Return key and the keypad Enter key count.
bool enterkey(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Linear search over the array. It returns -1 when the object is none of its boxes.
template <std::size_t N> int boxindex(const std::array<QLineEdit*, N>& boxes, QObject* watched)
{
    for (std::size_t i = 0; i < N; ++i)
        if (boxes[i] == watched)
            return static_cast<int>(i);
    return -1;
}

} // namespace

bool torihiki_Form::eventFilter(QObject* watched, QEvent* event)
{
    // Cash box events always go on to the base filter, so the box still receives its clicks and
    // focus changes.
    if (watched == moneytxt) {
        if (event->type() == QEvent::MouseButtonDblClick)
            moneytxt_DblClick();
        else if (event->type() == QEvent::FocusOut)
            moneytxt_LostFocus();
        return QDialog::eventFilter(watched, event);
    }
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease) {
        Image1_Click();
        return true;
    }
    const bool leave = event->type() == QEvent::FocusOut;
    const bool enter = enterkey(event);
    const bool twice = event->type() == QEvent::MouseButtonDblClick;
    if (!leave && !enter && !twice)
        return QDialog::eventFilter(watched, event);
    // Leaving a box and pressing Enter both run the leave check. Enter and a double click are
    // consumed so that Enter does not also reach the dialog and press a default button. A focus
    // loss is passed on so the focus still moves.
    if (const int i = boxindex(torihikitxt, watched); i >= 0) {
        if (twice)
            torihikitxt_DblClick(i);
        else
            torihikitxt_LostFocus(i);
        return enter || twice;
    }
    // Buy boxes are searched first, then sell boxes. An object found in neither array goes to the
    // base filter.
    for (const bool sell : { false, true }) {
        const int i = sell ? boxindex(uritxt, watched) : boxindex(kaitxt, watched);
        if (i < 0)
            continue;
        if (twice)
            sell ? uritxt_DblClick(i) : kaitxt_DblClick(i);
        else
            sell ? uritxt_LostFocus(i) : kaitxt_LostFocus(i);
        return enter || twice;
    }
    return QDialog::eventFilter(watched, event);
}

ledger::LedgerFiles torihiki_Form::files()
{
    // The store options are recomputed from the settings and folders on every call. The date
    // passed is today's local date without the time.
    options_ = config::storeoptions(app_.settings, app_.folders);
    return { options_, app_.settings.bus.meisai_file, platform::dateonly(app_.clock.now_local()), app_.prompter };
}

void torihiki_Form::clearnewtrade()
{
    // Each box is returned to the window's Base colour, which removes any missing-input mark. The
    // combo goes back to no selection and the name label is cleared.
    for (QLineEdit* box : torihikitxt) {
        box->clear();
        paintbox(*box, palette().color(QPalette::Base));
    }
    torihikiCombo->setCurrentIndex(-1);
    meigaralbl->clear();
}

void torihiki_Form::torihikitxt_LostFocus(int index)
{
    // A message shown during a check takes the focus and would raise another FocusOut. This flag
    // stops that nested check. The Done guard clears the flag on every exit.
    if (checking_)
        return;
    // A box without a rule is not checked on leaving.
    const std::optional<ledger::BoxRule> rule = ledger::boxrule(ledger::kNewTradeBoxes, index);
    if (!rule)
        return;
    checking_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done { checking_ };
    QLineEdit* box = torihikitxt[static_cast<std::size_t>(index)];
    // A price is checked against the shares typed, and the shares against the price.
    const std::size_t other = index == 2 ? 3 : 2;
    // The name is cleared before the check, so a code that fails leaves no name from an earlier
    // code.
    if (*rule == ledger::BoxRule::Code)
        meigaralbl->clear();
    const ledger::BoxCheck check = ledger::checkbox(app_.db, *rule, box->text().toStdString(),
        *rule == ledger::BoxRule::Price || *rule == ledger::BoxRule::Shares ? torihikitxt[other]->text().toStdString()
                                                                            : std::string());
    if (check.not_found)
        chart::reportcodenotfound(app_.prompter, box->text().toStdString());
    // The box takes the checked text. Only a box that passed gets its colour reset, so a failing
    // box keeps a missing-input mark.
    box->setText(QString::fromStdString(check.text));
    if (check.passed)
        paintbox(*box, palette().color(QPalette::Base));
    if (*rule == ledger::BoxRule::Code && check.passed)
        meigaralbl->setText(QString::fromStdString(check.name));
}

void torihiki_Form::torihikitxt_DblClick(int index)
{
    QLineEdit* box = torihikitxt[static_cast<std::size_t>(index)];
    // A double click on box 0 opens the calendar and box 1 opens the code picker. Other boxes
    // ignore it.
    if (index == 0) {
        const std::string date = lists::pickmodal(app_.windows, "calendar_Form", app_.lists.calendar_date);
        const ledger::BoxCheck check = ledger::checkbox(app_.db, ledger::BoxRule::Date, date);
        box->setText(QString::fromStdString(check.text));
        if (check.passed)
            paintbox(*box, palette().color(QPalette::Base));
    } else if (index == 1) {
        const std::string code = lists::pickmodal(app_.windows, "meigaraselect2_Form", app_.lists.search_result_code);
        meigaralbl->clear();
        box->clear();
        // Cancelling the picker leaves the code box and the name empty.
        if (code.empty())
            return;
        const ledger::BoxCheck check = ledger::checkbox(app_.db, ledger::BoxRule::Code, code);
        if (check.not_found)
            chart::reportcodenotfound(app_.prompter, code);
        if (!check.passed)
            return;
        box->setText(QString::fromStdString(check.text));
        meigaralbl->setText(QString::fromStdString(check.name));
        paintbox(*box, palette().color(QPalette::Base));
    }
}

void torihiki_Form::torihikicmd_Click(int index)
{
    if (index != 1) {
        clearnewtrade();
        return;
    }
    // When the file is unusable, OK does nothing, and the disabled button already blocks it.
    if (app_.ledger.file_unusable)
        return;
    std::array<ledger::BoxCheck, 4> checks;
    // All four boxes are checked again at this point, whatever their earlier leave checks found.
    for (std::size_t i = 0; i < torihikitxt.size(); ++i) {
        const std::size_t other = i == 2 ? 3 : 2;
        checks[i] = ledger::checkbox(app_.db, ledger::kNewTradeBoxes[i].rule, torihikitxt[i]->text().toStdString(),
            torihikitxt[other]->text().toStdString());
    }
    const int kind = torihikiCombo->currentIndex();
    // The input is complete only when a trade kind is chosen and all four checks pass. Each
    // failing box is painted in the missing colour.
    bool complete = kind >= 0;
    for (std::size_t i = 0; i < torihikitxt.size(); ++i)
        complete = complete && checks[i].passed;
    if (!complete) {
        app_.prompter.message("取引データが入力されていません。", platform::kProductTitle, kWarning);
        for (std::size_t i = 0; i < torihikitxt.size(); ++i)
            if (!checks[i].passed)
                paintbox(*torihikitxt[i], kMissingColour);
        if (kind < 0)
            torihikiCombo->setFocus(Qt::OtherFocusReason);
        return;
    }
    const std::string code = torihikitxt[1]->text().toStdString();
    const std::string question = "取引明細書（" + code + "：" + checks[1].name + " ）を追加しますか？";
    // Any answer other than Yes discards the entry.
    if (app_.prompter.message(question, platform::kProductTitle, kQuestion) != platform::Answer::Yes) {
        clearnewtrade();
        return;
    }
    ledger::NewTrade trade;
    // These dereferences rely on the texts that passed their date and amount checks parsing again.
    trade.date = *ledger::boxdate(checks[0].text);
    trade.code = store::removeblanks(code);
    trade.price = *ledger::boxamount(checks[2].text);
    trade.shares = *ledger::boxamount(checks[3].text);
    trade.kind_item = kind;
    bool added = false;
    // added is set inside the computation. If it throws an overflow, added stays false and the
    // entry is kept for another try.
    display([&] {
        std::optional<ledger::Redisplay> shown
            = ledger::torihikiadd(terms(), app_.db, trade, app_.settings.tax.capitalgain_tax, files());
        added = shown.has_value();
        return shown;
    });
    if (added)
        clearnewtrade();
}

void torihiki_Form::checkdetail(bool sell_frame, int index)
{
    const std::optional<ledger::BoxRule> rule = ledger::boxrule(ledger::kDetailBoxes, index);
    QLineEdit* box = sell_frame ? uritxt[static_cast<std::size_t>(index)] : kaitxt[static_cast<std::size_t>(index)];
    // Boxes without a rule and boxes the current view locked are not checked.
    if (!rule || box->isReadOnly())
        return;
    // A price is checked against the shares shown, and the shares against the price.
    const std::size_t partner = index == 3 ? 4 : 3;
    const std::string other = *rule == ledger::BoxRule::Date
        ? std::string()
        : (sell_frame ? uritxt[partner] : kaitxt[partner])->text().toStdString();
    const ledger::BoxCheck check = ledger::checkbox(app_.db, *rule, box->text().toStdString(), other);
    box->setText(QString::fromStdString(check.text));
    if (check.passed)
        paintbox(*box, palette().color(QPalette::Base));
}

void torihiki_Form::pickdetaildate(bool sell_frame, int index)
{
    QLineEdit* box = sell_frame ? uritxt[static_cast<std::size_t>(index)] : kaitxt[static_cast<std::size_t>(index)];
    // Only the date box (index 0) opens the calendar, and only while the view leaves it editable.
    if (index != 0 || box->isReadOnly())
        return;
    const std::string date = lists::pickmodal(app_.windows, "calendar_Form", app_.lists.calendar_date);
    const ledger::BoxCheck check = ledger::checkbox(app_.db, ledger::BoxRule::Date, date);
    box->setText(QString::fromStdString(check.text));
    if (check.passed)
        paintbox(*box, palette().color(QPalette::Base));
}

void torihiki_Form::kaitxt_LostFocus(int index) { checkdetail(false, index); }

void torihiki_Form::uritxt_LostFocus(int index) { checkdetail(true, index); }

void torihiki_Form::kaitxt_DblClick(int index) { pickdetaildate(false, index); }

void torihiki_Form::uritxt_DblClick(int index) { pickdetaildate(true, index); }

// The buy frame's 確定 confirms with buy_frame true. The sell frame's confirms with false.
void torihiki_Form::kaiupdatecmd_Click() { confirm(true); }

void torihiki_Form::uriupdatecmd_Click() { confirm(false); }

void torihiki_Form::confirm(bool buy_frame)
{
    const auto box = [&](std::size_t i) { return buy_frame ? kaitxt[i] : uritxt[i]; };
    const ledger::BoxCheck date = ledger::checkbox(app_.db, ledger::BoxRule::Date, box(0)->text().toStdString());
    const ledger::BoxCheck price
        = ledger::checkbox(app_.db, ledger::BoxRule::Price, box(3)->text().toStdString(), box(4)->text().toStdString());
    const ledger::BoxCheck shares = ledger::checkbox(
        app_.db, ledger::BoxRule::Shares, box(4)->text().toStdString(), box(3)->text().toStdString());
    // If any of date, price or shares fails, a warning is shown and the failing boxes are painted
    // in the missing colour.
    if (!date.passed || !price.passed || !shares.passed) {
        app_.prompter.message("データが入力されていません。", platform::kProductTitle, kWarning);
        const std::pair<std::size_t, bool> checked[]
            = { { 0, date.passed }, { 3, price.passed }, { 4, shares.passed } };
        for (const auto& [i, passed] : checked)
            if (!passed)
                paintbox(*box(i), kMissingColour);
        return;
    }
    // The shown entry is the position plus the sub-position, counted from 1. For example, position
    // 3 and sub-position 2 give trade 5. An index outside 1 to tradecount does nothing.
    const int k = app_.ledger.torihiki_pos + app_.ledger.torihiki_sub;
    if (k < 1 || k > ledger::tradecount(app_.db))
        return;
    const std::string code = app_.db.trade_table[static_cast<std::size_t>(k)].code;
    bool found = false;
    const std::string name = ledger::entryquestionname(app_.db, k, found);
    if (!found)
        chart::reportcodenotfound(app_.prompter, code);
    const std::string question = "取引明細書（" + store::removeblanks(code) + "：" + name + " ）を確定しますか？";
    if (app_.prompter.message(question, platform::kProductTitle, kQuestion) != platform::Answer::Yes)
        return;
    // Both answers go ahead. Yes selects the withheld mode and any other answer selects the
    // declared mode.
    const platform::Answer withheld = app_.prompter.message(
        "キャピタルゲイン課税は、源泉分離課税を選択しますか？\nはい　：源泉分離課税\nいいえ：申告分離課税",
        platform::kProductTitle, kQuestion);
    ledger::ConfirmValues values;
    values.date = *ledger::boxdate(date.text);
    values.price = *ledger::boxamount(price.text);
    values.shares = *ledger::boxamount(shares.text);
    values.mode = withheld == platform::Answer::Yes ? ledger::kWithheldMode : ledger::kDeclaredMode;
    ledger::ConfirmResult result = ledger::ConfirmResult::Refused;
    // The display is updated only when the confirm succeeds. Any other result leaves the window as
    // it was.
    display([&]() -> std::optional<ledger::Redisplay> {
        ledger::Redisplay shown;
        result = ledger::confirmentry(terms(), app_.db, app_.ledger, buy_frame, values, files(), shown);
        if (result != ledger::ConfirmResult::Done)
            return std::nullopt;
        return shown;
    });
    // With too many shares, the shares box is cleared and marked for a new entry.
    if (result == ledger::ConfirmResult::TooManyShares) {
        paintbox(*box(4), kMissingColour);
        box(4)->clear();
    }
}

void torihiki_Form::Image1_Click()
{
    // With no trades, the delete icon does nothing.
    if (ledger::tradecount(app_.db) == 0)
        return;
    const int k = app_.ledger.torihiki_pos + app_.ledger.torihiki_sub;
    if (k < 1 || k > ledger::tradecount(app_.db))
        return;
    store::TradeRec& shown = app_.db.trade_table[static_cast<std::size_t>(k)];
    bool found = false;
    const std::string name = ledger::entryquestionname(app_.db, k, found);
    if (!found)
        chart::reportcodenotfound(app_.prompter, shown.code);
    // The code is stored back without blanks before the question is asked, so the record keeps
    // that form whatever the answer.
    shown.code = store::removeblanks(shown.code);
    const std::string question = "取引明細書（" + shown.code + "：" + name + " ）を削除しますか？";
    if (app_.prompter.message(question, platform::kProductTitle, kQuestion) != platform::Answer::Yes)
        return;
    // The state taken before the delete is handed to saveandreload, which restores it when the
    // write fails.
    const ledger::LedgerBefore before = ledger::ledgerbefore(app_.db);
    ledger::torihikidelete(app_.db, k);
    // A file that cannot be written keeps the trade, in memory as in the file.
    if (!ledger::saveandreload(app_.db, files(), before))
        return;
    // After the last trade is deleted, the ledger state is reset and the window closes, since
    // there is no entry left to display.
    if (ledger::tradecount(app_.db) == 0) {
        app_.prompter.message("すべての取引明細を削除しました。", platform::kProductTitle, kWarning);
        ledger::afterdelete(terms(), app_.db, app_.ledger);
        close();
        return;
    }
    display([this] { return ledger::afterdelete(terms(), app_.db, app_.ledger); });
}

void torihiki_Form::reject()
{
    // Escape, the close button and the 終了 button all come here, so the ledger is written before
    // every close.
    Form_QueryUnload();
    QDialog::reject();
}

namespace ledger {

void registerledgerforms(App& app, platform::WindowRegistry& windows)
{
    // Each showing builds a new form that deletes itself on close. The factory keeps a reference
    // to app, so app must outlive the registry's use of it.
    windows.add("torihiki_Form", [&app]() -> QWidget* {
        auto* form = new torihiki_Form(app);
        form->setAttribute(Qt::WA_DeleteOnClose);
        return form;
    });
    registertaxform(app, windows);
    registerfeeform(app, windows);
}

} // namespace ledger

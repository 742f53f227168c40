// The ledger window: its controls, the application of a display, the moves, the cash box, the dialog buttons and
// the write at closing.
#include "ledger/torihiki_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "app/app.h"
#include "config/settings.h"
#include "ledger/tax_form.h"
#include "platform/date.h"
#include "platform/qt/help.h"
#include "platform/qt/window_registry.h"
#include "shell/windows_to_come.h"
#include "store/trade_file.h"

namespace {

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

// Locks or unlocks a box: a locked box is out of the tab order and takes no focus.
void setbox(QLineEdit& box, bool editable, ledger::BoxColour colour, const QWidget& window)
{
    box.setReadOnly(!editable);
    box.setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
    QPalette palette = box.palette();
    palette.setColor(QPalette::Base, boxcolour(colour, window));
    box.setPalette(palette);
}

QLineEdit* lockedbox(QWidget* parent, const QString& name, ledger::BoxColour colour)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    setbox(*box, false, colour, *parent);
    return box;
}

QPushButton* button(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// A detail frame: label and box of each Index in four columns, as the statement reads.
void placeboxes(QGridLayout& grid, std::span<QLabel* const> labels, std::span<QLineEdit* const> boxes,
    std::initializer_list<std::initializer_list<std::size_t>> columns)
{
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

torihiki_Form::torihiki_Form(App& app, QWidget* parent)
    : QDialog(parent)
    , Frame3(new QGroupBox(QStringLiteral("取引明細書"), this))
    , Frame1(new QGroupBox(QStringLiteral("取引明細（買い）"), Frame3))
    , Frame2(new QGroupBox(QStringLiteral("取引明細（売り）"), Frame3))
    , optzeilbl(new QLabel(QStringLiteral("取引税："), Frame1))
    , optzeitxt(lockedbox(Frame1, "optzeitxt", ledger::BoxColour::Cyan))
    , kaibmeisaicmd(button(Frame1, "kaibmeisaicmd", "＜"))
    , kaiameisaicmd(button(Frame1, "kaiameisaicmd", "＞"))
    , kaiupdatecmd(button(Frame1, "kaiupdatecmd", "確定"))
    , uribmeisaicmd(button(Frame2, "uribmeisaicmd", "＜"))
    , uriameisaicmd(button(Frame2, "uriameisaicmd", "＞"))
    , uriupdatecmd(button(Frame2, "uriupdatecmd", "確定"))
    , bmeigaracmd(button(Frame3, "bmeigaracmd", "前銘柄"))
    , ameigaracmd(button(Frame3, "ameigaracmd", "次銘柄"))
    , torihikifra(new QGroupBox(QStringLiteral("新規取引"), this))
    , tax_chk(new QCheckBox(QStringLiteral("売買時の課税、手数料で計算"), torihikifra))
    , fee_cmd(button(torihikifra, "fee_cmd", "手数料..."))
    , tax_cmd(button(torihikifra, "tax_cmd", "税率..."))
    , moneytxt(lockedbox(this, "moneytxt", ledger::BoxColour::Green))
    , zeikintxt(lockedbox(this, "zeikintxt", ledger::BoxColour::Green))
    , tesuuryoutxt(lockedbox(this, "tesuuryoutxt", ledger::BoxColour::Green))
    , printcmd(button(this, "printcmd", "印刷"))
    , cancelcmd(button(this, "cancelcmd", "終了"))
    , helpcmd(button(this, "helpcmd", "ヘルプ"))
    , app_(app)
{
    setObjectName("torihiki_Form");
    setWindowTitle(QStringLiteral("ポルカナ（取引明細）"));
    Frame3->setObjectName("Frame3");
    Frame1->setObjectName("Frame1");
    Frame2->setObjectName("Frame2");
    torihikifra->setObjectName("torihikifra");
    tax_chk->setObjectName("tax_chk");
    optzeilbl->setObjectName("optzeilbl");

    const char* const buylabels[]
        = { "売買日：", "銘柄名：", "銘柄コード：", "株価：", "株数：", "手数料：", "消費税：", "精算額：" };
    const char* const selllabels[] = { "売買日：", "銘柄名：", "銘柄コード：", "株価：", "株数：", "手数料：",
        "消費税：", "取引税：", "譲渡税：", "評価額：", "評価損益：", "銘柄損益：", "損益率：" };
    for (std::size_t i = 0; i < kaitxt.size(); ++i) {
        kailbl[i] = new QLabel(QString::fromUtf8(buylabels[i]), Frame1);
        kailbl[i]->setObjectName(QStringLiteral("kailbl_%1").arg(i));
        kaitxt[i] = lockedbox(Frame1, QStringLiteral("kaitxt_%1").arg(i), ledger::BoxColour::Cyan);
    }
    for (std::size_t i = 0; i < uritxt.size(); ++i) {
        urilbl[i] = new QLabel(QString::fromUtf8(selllabels[i]), Frame2);
        urilbl[i]->setObjectName(QStringLiteral("urilbl_%1").arg(i));
        // The valuation's profit, the trade's profit and its rate are totals.
        uritxt[i] = lockedbox(
            Frame2, QStringLiteral("uritxt_%1").arg(i), i >= 10 ? ledger::BoxColour::Green : ledger::BoxColour::Cyan);
    }
    // 譲渡税 shows once a sale was shown; the buy frame's 取引税 never does.
    urilbl[8]->hide();
    uritxt[8]->hide();
    optzeilbl->hide();
    optzeitxt->hide();

    auto* buygrid = new QGridLayout(Frame1);
    placeboxes(*buygrid, kailbl, kaitxt, { { 0, 1, 2 }, { 3, 4 }, { 5, 6 }, { 7 } });
    buygrid->addWidget(optzeilbl, 2, 4);
    buygrid->addWidget(optzeitxt, 2, 5);
    auto* buybuttons = new QHBoxLayout;
    for (QPushButton* b : { kaibmeisaicmd, kaiameisaicmd, kaiupdatecmd })
        buybuttons->addWidget(b);
    buygrid->addLayout(buybuttons, 0, 8, 3, 1);

    auto* sellgrid = new QGridLayout(Frame2);
    placeboxes(*sellgrid, urilbl, uritxt, { { 0, 1, 2 }, { 3, 4 }, { 5, 6, 7, 8 }, { 9, 10, 11, 12 } });
    auto* sellbuttons = new QHBoxLayout;
    for (QPushButton* b : { uribmeisaicmd, uriameisaicmd, uriupdatecmd })
        sellbuttons->addWidget(b);
    sellgrid->addLayout(sellbuttons, 0, 8, 4, 1);

    auto* statement = new QVBoxLayout(Frame3);
    statement->addWidget(Frame1);
    statement->addWidget(Frame2);
    auto* trades = new QHBoxLayout;
    trades->addWidget(bmeigaracmd);
    trades->addWidget(ameigaracmd);
    trades->addStretch();
    statement->addLayout(trades);

    tax_chk->setChecked(true);
    auto* newtrade = new QVBoxLayout(torihikifra);
    newtrade->addWidget(tax_chk);
    auto* dialogs = new QHBoxLayout;
    dialogs->addWidget(fee_cmd);
    dialogs->addWidget(tax_cmd);
    newtrade->addLayout(dialogs);

    hyoukatxt[0] = lockedbox(this, "hyoukatxt_0", ledger::BoxColour::Green);
    hyoukatxt[1] = lockedbox(this, "hyoukatxt_1", ledger::BoxColour::Green);
    // The cash box takes the focus only when a double click opens it.
    moneytxt->installEventFilter(this);
    auto* totals = new QGridLayout;
    const std::pair<const char*, QLineEdit*> rows[] = { { "全手数料：", tesuuryoutxt }, { "全税金：", zeikintxt },
        { "全評価額：", hyoukatxt[0] }, { "全評価損益：", hyoukatxt[1] }, { "全現金：", moneytxt } };
    const char* const names[] = { "tesuuryoulbl", "zeikinlbl", "hyoukalbl_0", "hyoukalbl_1", "moneylbl" };
    for (int r = 0; r < 5; ++r) {
        auto* label = new QLabel(QString::fromUtf8(rows[r].first), this);
        label->setObjectName(names[r]);
        totals->addWidget(label, r, 0);
        totals->addWidget(rows[r].second, r, 1);
    }
    auto* closing = new QHBoxLayout;
    for (QPushButton* b : { printcmd, cancelcmd, helpcmd })
        closing->addWidget(b);
    totals->addLayout(closing, 5, 0, 1, 2);
    auto* lower = new QHBoxLayout;
    lower->addWidget(torihikifra);
    lower->addStretch();
    lower->addLayout(totals);
    auto* top = new QVBoxLayout(this);
    top->addWidget(Frame3);
    top->addLayout(lower);

    connect(ameigaracmd, &QPushButton::clicked, this, [this] { ameigaracmd_Click(); });
    connect(bmeigaracmd, &QPushButton::clicked, this, [this] { bmeigaracmd_Click(); });
    connect(kaiameisaicmd, &QPushButton::clicked, this, [this] { kaiameisaicmd_Click(); });
    connect(kaibmeisaicmd, &QPushButton::clicked, this, [this] { kaibmeisaicmd_Click(); });
    connect(uriameisaicmd, &QPushButton::clicked, this, [this] { uriameisaicmd_Click(); });
    connect(uribmeisaicmd, &QPushButton::clicked, this, [this] { uribmeisaicmd_Click(); });
    // Confirming a buy or a sale is not built yet: the buttons say so rather than doing nothing.
    for (QPushButton* confirm : { kaiupdatecmd, uriupdatecmd })
        connect(confirm, &QPushButton::clicked, this,
            [this] { app_.prompter.message(shell::kWindowToComeMessage, "ポルカナ", { platform::Buttons::Ok }); });
    connect(tax_chk, &QCheckBox::clicked, this, [this] { tax_chk_Click(); });
    connect(fee_cmd, &QPushButton::clicked, this, [this] { fee_cmd_Click(); });
    connect(tax_cmd, &QPushButton::clicked, this, [this] { tax_cmd_Click(); });
    connect(printcmd, &QPushButton::clicked, this, [this] { printcmd_Click(); });
    connect(cancelcmd, &QPushButton::clicked, this, [this] { close(); });
    connect(helpcmd, &QPushButton::clicked, this, [this] { helpcmd_Click(); });

    Form_Load();
}

ledger::Terms torihiki_Form::terms() const
{
    return { app_.db.fee_header, app_.db.fee_table, app_.settings.tax, app_.ledger.tax_chk_flag };
}

void torihiki_Form::Form_Load()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    app_.ledger.tax_chk_flag = tax_chk->isChecked() ? 1 : 0;
    if (app_.db.trade_header.count == 0)
        store::loadtradefile(app_.db, config::storeoptions(app_.settings, app_.folders), app_.settings.bus.meisai_file,
            platform::dateonly(app_.clock.now_local()), app_.prompter);
    if (app_.db.trade_header.count == 0) {
        for (QPushButton* b : { kaibmeisaicmd, kaiameisaicmd, kaiupdatecmd, uribmeisaicmd, uriameisaicmd, uriupdatecmd,
                 ameigaracmd, bmeigaracmd })
            b->setEnabled(false);
        return;
    }
    display([this] { return ledger::firsttrade(terms(), app_.db, app_.ledger); });
}

void torihiki_Form::display(const std::function<std::optional<ledger::Redisplay>()>& compute)
{
    std::optional<ledger::Redisplay> shown;
    try {
        shown = compute();
    } catch (const std::overflow_error&) {
        app_.prompter.message(
            ledger::kAmountOverflowText, "ポルカナ", { platform::Buttons::Ok, platform::Icon::Exclamation });
        return;
    }
    if (!shown)
        return;
    for (const ledger::EntryView& view : shown->views)
        apply(view);
    app_.ledger.torihiki_pos = shown->torihiki_pos;
    app_.ledger.torihiki_sub = shown->torihiki_sub;
}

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

void torihiki_Form::uriameisaicmd_Click() { kaiameisaicmd_Click(); }

void torihiki_Form::uribmeisaicmd_Click() { kaibmeisaicmd_Click(); }

void torihiki_Form::paintcashbox()
{
    setbox(*moneytxt, money_.open, money_.open ? ledger::BoxColour::Window : ledger::BoxColour::Green, *this);
    // Open, it takes the focus by a click; locked, it is out of reach until the next double click.
    moneytxt->setFocusPolicy(money_.open ? Qt::ClickFocus : Qt::NoFocus);
}

void torihiki_Form::moneytxt_DblClick()
{
    ledger::opencashbox(money_, moneytxt->text().toStdString());
    paintcashbox();
    moneytxt->setFocus(Qt::MouseFocusReason);
}

void torihiki_Form::moneytxt_LostFocus()
{
    const std::string text
        = ledger::leavecashbox(money_, moneytxt->text().toStdString(), app_.db.trade_header, app_.prompter);
    moneytxt->setText(QString::fromStdString(text));
    paintcashbox();
}

void torihiki_Form::tax_chk_Click() { app_.ledger.tax_chk_flag = tax_chk->isChecked() ? 1 : 0; }

void torihiki_Form::fee_cmd_Click()
{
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

void torihiki_Form::Form_QueryUnload() { ledger::saveledger(app_.db, app_.settings.bus.meisai_file, app_.prompter); }

bool torihiki_Form::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == moneytxt) {
        if (event->type() == QEvent::MouseButtonDblClick)
            moneytxt_DblClick();
        else if (event->type() == QEvent::FocusOut)
            moneytxt_LostFocus();
    }
    return QDialog::eventFilter(watched, event);
}

void torihiki_Form::reject()
{
    Form_QueryUnload();
    QDialog::reject();
}

namespace ledger {

void registerledgerforms(App& app, platform::WindowRegistry& windows)
{
    windows.add("torihiki_Form", [&app]() -> QWidget* {
        auto* form = new torihiki_Form(app);
        form->setAttribute(Qt::WA_DeleteOnClose);
        return form;
    });
    registertaxform(app, windows);
}

} // namespace ledger

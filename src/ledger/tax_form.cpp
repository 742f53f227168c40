// The tax dialog: the rate boxes and the capital-gain options, applied at once; ＯＫ writes [Tax].
#include "ledger/tax_form.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/app.h"
#include "config/settings.h"
#include "ledger/tax_rates.h"
#include "platform/qt/form_widgets.h"
#include "platform/qt/help.h"
#include "platform/qt/window_registry.h"

using namespace platform::form_widgets;

tax_Form::tax_Form(App& app, QWidget* parent)
    : QDialog(parent)
    , Command1(new QPushButton(QStringLiteral("ＯＫ"), this))
    , Command2(new QPushButton(QStringLiteral("キャンセル"), this))
    , Command3(new QPushButton(QStringLiteral("ヘルプ"), this))
    , app_(app)
{
    setObjectName("tax_Form");
    setWindowTitle(QStringLiteral("ポルカナ（税率設定）"));
    struct Frame {
        const char* name;
        const char* caption;
        std::size_t first, last; // the boxes it holds
    };
    const Frame frames[] = { { "kabutax_frame", "株式税率", 0, 1 }, { "optiontax_frame", "オプション税率", 2, 2 },
        { "othertax_frame", "その他税率", 3, 5 } };
    const char* const labels[]
        = { "有価証券取引税率：", "譲渡税率：", "有価証券取引税率：", "消費税率：", "所得税率：", "住民税率：" };
    auto* top = new QVBoxLayout(this);
    for (const Frame& f : frames) {
        auto* frame = makegroupbox(this, f.name, f.caption);
        auto* grid = new QGridLayout(frame);
        for (std::size_t i = f.first; i <= f.last; ++i) {
            const int row = static_cast<int>(i - f.first);
            zei_Label[i] = makelabel(frame, indexedname("zei_Label", i), labels[i]);
            zei_Text[i] = makelineedit(frame, indexedname("zei_Text", i));
            zei_Text[i]->setText(QString::fromStdString(ledger::taxratetext(app_.settings.tax, static_cast<int>(i))));
            zei_Text[i]->installEventFilter(this);
            Label[i] = makelabel(frame, indexedname("Label", i), "％");
            grid->addWidget(zei_Label[i], row, 0);
            grid->addWidget(zei_Text[i], row, 1);
            grid->addWidget(Label[i], row, 2);
        }
        top->addWidget(frame);
    }
    auto* capital = makegroupbox(this, "capital_frame", "キャピタル・ゲイン課税");
    auto* options = new QVBoxLayout(capital);
    const char* const modes[] = { "源泉分離課税", "申告分離課税" };
    for (std::size_t i = 0; i < cap_opt.size(); ++i) {
        const int n = static_cast<int>(i);
        cap_opt[i] = makeradiobutton(capital, indexedname("cap_opt", n), modes[i]);
        connect(cap_opt[i], &QRadioButton::clicked, this, [this, n] { cap_opt_Click(n); });
        options->addWidget(cap_opt[i]);
    }
    top->addWidget(capital);
    // The loaded setting is 0 or 1: anything else was replaced by its default as the file was read.
    cap_opt[app_.settings.tax.capitalgain_tax == 0 ? 0 : 1]->setChecked(true);

    Command1->setObjectName("Command1");
    Command2->setObjectName("Command2");
    Command3->setObjectName("Command3");
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : { Command1, Command2, Command3 })
        buttons->addWidget(b);
    top->addLayout(buttons);
}

void tax_Form::zei_Text_LostFocus(int index)
{
    QLineEdit* box = zei_Text[static_cast<std::size_t>(index)];
    box->setText(QString::fromStdString(
        ledger::leavetaxrate(app_.settings.tax, index, box->text().toStdString(), app_.prompter)));
}

void tax_Form::cap_opt_Click(int index) { app_.settings.tax.capitalgain_tax = index; }

void tax_Form::Command1_Click()
{
    // Enter in a box presses ＯＫ while the box still has the focus, before it was read: every box is read first (a
    // box already left reads as the rate it holds), so that the file gets the rates the program computes with.
    for (std::size_t i = 0; i < zei_Text.size(); ++i)
        zei_Text_LostFocus(static_cast<int>(i));
    config::savetaxini(app_.settings, app_.folders, app_.prompter);
    accept();
}

void tax_Form::Command2_Click() { reject(); }

void tax_Form::Command3_Click() { platform::showhelp(app_.prompter, app_.shell.help_file); }

bool tax_Form::eventFilter(QObject* watched, QEvent* event)
{
    // Focus that goes to another window (a message box of this dialog) has not left the box.
    if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
        for (std::size_t i = 0; i < zei_Text.size(); ++i)
            if (watched == zei_Text[i])
                zei_Text_LostFocus(static_cast<int>(i));
    return QDialog::eventFilter(watched, event);
}

namespace ledger {

void registertaxform(App& app, platform::WindowRegistry& windows)
{
    windows.add("tax_Form", [&app]() -> QWidget* {
        auto* form = new tax_Form(app);
        form->setAttribute(Qt::WA_DeleteOnClose);
        return form;
    });
}

} // namespace ledger

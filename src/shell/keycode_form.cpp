// The key-assignment window: choosing a key shows its command; choosing a command binds it to the key.
#include "shell/keycode_form.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include "app/app.h"
#include "config/key_table.h"
#include "platform/qt/help.h"
#include "platform/qt/qt_text.h"
#include "shell/main_menu_form.h"
#include "store/key_file.h"

using platform::qtext;

namespace {

} // namespace

// Each List1 row r is the key at position r of config::keynames(). Each List2 row carries its
// command's code under Qt::UserRole. The handlers below treat these row numbers as the key and
// command indices passed to config, and read the key's record at key_table[r + 1].
keycode_Form::keycode_Form(App& app, QWidget* parent)
    : QDialog(parent)
    , Label1(new QLabel(QStringLiteral("キーコード："), this))
    , List1(new QListWidget(this))
    , Label2(new QLabel(QStringLiteral("コマンド："), this))
    , List2(new QListWidget(this))
    , Text1(new QLineEdit(this))
    , Command1(new QPushButton(QStringLiteral("OK"), this))
    , Command2(new QPushButton(QStringLiteral("キャンセル"), this))
    , Command3(new QPushButton(QStringLiteral("初期に戻す"), this))
    , Command4(new QPushButton(QStringLiteral("ヘルプ"), this))
    , app_(app)
{
    setObjectName("keycode_Form");
    setWindowTitle(QStringLiteral("ポルカナ（キー割り当て）"));
    Label1->setObjectName("Label1");
    List1->setObjectName("List1");
    Label2->setObjectName("Label2");
    List2->setObjectName("List2");
    Text1->setObjectName("Text1");
    Text1->setReadOnly(true);
    Command1->setObjectName("Command1");
    Command2->setObjectName("Command2");
    Command3->setObjectName("Command3");
    Command4->setObjectName("Command4");
    Command1->setDefault(true);

    for (const std::string& name : config::keynames())
        List1->addItem(QString::fromStdString(name));
    for (const config::KeyCommand& command : config::keycommands()) {
        auto* item = new QListWidgetItem(qtext(command.caption), List2);
        item->setData(Qt::UserRole, command.code);
    }

    auto* binding = new QGroupBox(QStringLiteral("キー割り当て"), this);
    auto* binding_layout = new QHBoxLayout(binding);
    binding_layout->addWidget(Text1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : { Command1, Command2, Command3, Command4 })
        buttons->addWidget(b);
    auto* layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(Label2, 0, 1);
    layout->addWidget(List1, 1, 0);
    layout->addWidget(List2, 1, 1);
    layout->addWidget(binding, 2, 0, 1, 2);
    layout->addLayout(buttons, 3, 0, 1, 2);
    layout->setColumnStretch(1, 2);
    resize(560, 420);

    // Changing rows fires these handlers too, which is why the code that sets rows itself blocks
    // these signals and then calls the handlers directly.
    connect(List1, &QListWidget::currentRowChanged, this, [this] { List1_Click(); });
    connect(List2, &QListWidget::currentRowChanged, this, [this] { List2_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
}

void keycode_Form::Form_Load()
{
    // The table is completed before any key is shown, so List1_Click reads bindings from the
    // completed table.
    config::completekeytable(app_.db, app_.folders.Vemoinidir);
    // The blocker keeps setCurrentRow from firing List1_Click, and the direct call that follows
    // refreshes the view even when row 0 was already current (for example after Command3 resets
    // the table).
    const QSignalBlocker block(List1);
    List1->setCurrentRow(0);
    List1_Click();
}

void keycode_Form::showEvent(QShowEvent* event)
{
    // Form_Load runs before the base class shows the window, so every showing starts from the
    // table as loaded and completed.
    Form_Load();
    QDialog::showEvent(event);
}

void keycode_Form::List1_Click()
{
    const int keyrow = List1->currentRow();
    if (keyrow < 0 || keyrow >= config::kKeyCount)
        return;
    // Row 0 reads key_table[1], so record 0 is never a key's binding here.
    const int code = app_.db.key_table[static_cast<std::size_t>(keyrow) + 1].command_code;
    const int cmdrow = config::commandrow(code);
    {
        // Blocked so List2_Click does not run from the signal: for a known code it runs once,
        // below, and for an unknown code (row -1) not at all.
        const QSignalBlocker block(List2);
        List2->setCurrentRow(cmdrow);
    }
    if (cmdrow < 0) {
        // A code written by some other program: shown, and kept until the user chooses a command.
        Text1->setText(QString::fromStdString(config::bindingtext(keyrow, code)));
        return;
    }
    // This assigns the command the key already has and then shows its binding text, so Text1
    // always reflects the stored code.
    List2_Click();
}

void keycode_Form::List2_Click()
{
    const int keyrow = List1->currentRow();
    const int cmdrow = List2->currentRow();
    if (keyrow < 0 || cmdrow < 0)
        return;
    // Only the in-memory table changes here; the file is written by Command1_Click alone.
    config::assigncommand(app_.db, keyrow, cmdrow);
    Text1->setText(QString::fromStdString(
        config::bindingtext(keyrow, app_.db.key_table[static_cast<std::size_t>(keyrow) + 1].command_code)));
}

void keycode_Form::Command1_Click()
{
    // The saved header records one entry per listed key.
    app_.db.key_header.count = static_cast<std::int16_t>(List1->count());
    store::savekeyfile(app_.db, app_.folders.Vemoinidir);
    accept();
}

void keycode_Form::Command2_Click() { reject(); }

void keycode_Form::Command3_Click()
{
    // The header's count is cleared before Form_Load, so completekeytable works from a header that
    // records no keys.
    app_.db.key_header.count = 0;
    Form_Load();
}

// The help file has no topics here, so it opens at its start.
void keycode_Form::Command4_Click() { platform::showhelp(app_.prompter, app_.shell.help_file); }

void keycode_Form::done(int result)
{
    // The table is reloaded after every close, so after OK it matches what was just saved and
    // after Cancel the edits are discarded.
    store::loadkeyfile(app_.db, app_.folders.Vemoinidir, app_.prompter);
    // Menu captions show key bindings, so both menus are recaptioned from the reloaded table.
    shell::setchartmenukey(app_);
    shell::setmainmenukey(app_);
    QDialog::done(result);
}

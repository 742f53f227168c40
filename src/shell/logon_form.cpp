// The login dialog: its controls, and OK, Cancel, Help and the label clicks.
#include "shell/logon_form.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include "app/app.h"
#include "platform/qt/help.h"

logon_Form::logon_Form(App& app, QWidget* parent)
    : QDialog(parent)
    , app_(app)
{
    setObjectName("logon_Form");
    setWindowTitle(QStringLiteral("ポルカナ（ユーザチェック）"));
    // Modal, so the rest of the program takes no input while the user check is open.
    setModal(true);
    // The "&U" and "&P" mnemonics, with the buddies set below, move the focus to the matching line
    // edit on Alt+U or Alt+P.
    lblLabels[0] = new QLabel(QStringLiteral("ﾕｰｻﾞｰ名(&U):"), this);
    lblLabels[1] = new QLabel(QStringLiteral("ﾊﾟｽﾜｰﾄﾞ(&P):"), this);
    txtUserName = new QLineEdit(this);
    txtPassword = new QLineEdit(this);
    txtPassword->setEchoMode(QLineEdit::Password);
    chkhide = new QCheckBox(QStringLiteral("表示しない"), this);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cmdHelp = new QPushButton(QStringLiteral("ﾍﾙﾌﾟ"), this);
    txtUserName->setObjectName("txtUserName");
    txtPassword->setObjectName("txtPassword");
    chkhide->setObjectName("chkhide");
    cmdOK->setObjectName("cmdOK");
    cmdCancel->setObjectName("cmdCancel");
    cmdHelp->setObjectName("cmdHelp");
    for (int i = 0; i < 2; ++i) {
        lblLabels[i]->setObjectName(QStringLiteral("lblLabels_%1").arg(i));
        // Labels emit no click signal, so the dialog filters their events and eventFilter turns a
        // mouse release into lblLabels_Click.
        lblLabels[i]->installEventFilter(this);
    }
    lblLabels[0]->setBuddy(txtUserName);
    lblLabels[1]->setBuddy(txtPassword);
    // As the default button, OK also runs when Enter is pressed in either line edit.
    cmdOK->setDefault(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(lblLabels[0], 0, 0);
    grid->addWidget(txtUserName, 0, 1);
    grid->addWidget(lblLabels[1], 1, 0);
    grid->addWidget(txtPassword, 1, 1);
    grid->addWidget(chkhide, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdHelp);
    // The button row spans both grid columns under the check box; addLayout reparents the row
    // layout to the grid.
    grid->addLayout(buttons, 3, 0, 1, 2);

    connect(cmdOK, &QPushButton::clicked, this, &logon_Form::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &logon_Form::cmdCancel_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &logon_Form::cmdHelp_Click);
    // Closing with the close box is a cancel: logon_ok is true only after a successful OK.
    connect(this, &QDialog::rejected, this, [this] { app_.shell.logon_ok = false; });
}

bool logon_Form::eventFilter(QObject* watched, QEvent* event)
{
    // Only releases count as clicks, and the event is not consumed here: the result comes from
    // QDialog::eventFilter.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == lblLabels[0])
            lblLabels_Click(0);
        else if (watched == lblLabels[1])
            lblLabels_Click(1);
    }
    return QDialog::eventFilter(watched, event);
}

void logon_Form::lblLabels_Click(int index)
{
    // The flags only record that a label was clicked; cmdOK_Click hands them to
    // shell::logonattempt through labels_.
    if (index == 0)
        labels_.user_clicked = true;
    else
        labels_.password_clicked = true;
}

void logon_Form::cmdOK_Click()
{
    // The name, the password, the check box state and the label-click flags all go to
    // shell::logonattempt, which decides the outcome.
    auto outcome = shell::logonattempt(app_.registryaccess(), app_.shell, labels_, txtUserName->text().toStdString(),
        txtPassword->text().toStdString(), chkhide->isChecked());
    switch (outcome) {
    case shell::LogonOutcome::Passed:
        accept();
        break;
    // Retry keeps the dialog open with both fields emptied and the focus back on the user name.
    case shell::LogonOutcome::Retry:
        txtUserName->clear();
        txtPassword->clear();
        txtUserName->setFocus();
        break;
    // reject() emits rejected, so the handler set in the constructor clears logon_ok here too.
    case shell::LogonOutcome::Quit:
        reject();
        break;
    }
}

void logon_Form::cmdCancel_Click()
{
    // Cleared here and again by the rejected handler that reject() triggers.
    app_.shell.logon_ok = false;
    reject();
}

void logon_Form::cmdHelp_Click() { platform::showhelp(app_.prompter, app_.shell.help_file); }

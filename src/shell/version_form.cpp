// The about box and start-up progress window.
#include "shell/version_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/app.h"

namespace {

// The three parts of the version that versiontitle joins with dots after the product name.
constexpr int kMajor = 2;
constexpr int kMinor = 8;
constexpr int kRevision = 4;

} // namespace

QString versiontitle()
{
    // Each arg fills the lowest-numbered placeholder still open, so the three parts land in order
    // as 2.8.4; the blanks between the words are full-width spaces.
    return QStringLiteral("ポルカナ　For　Windows　Version　%1.%2.%3").arg(kMajor).arg(kMinor).arg(kRevision);
}

version_Form::version_Form(App& app, QWidget* parent)
    : QDialog(parent)
    , app_(app)
{
    setObjectName("version_Form");
    picIcon = new QLabel(this);
    // The icon is the current style's standard computer icon, scaled to 32 by 32 pixels.
    picIcon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    lblTitle = new QLabel(this);
    lblDisclaimer = new QLabel(this);
    // The disclaimer wraps within at least 360 pixels of width instead of widening the dialog to
    // fit one line.
    lblDisclaimer->setWordWrap(true);
    lblDisclaimer->setMinimumWidth(360);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdSysInfo = new QPushButton(QStringLiteral("ｼｽﾃﾑ情報(&S)..."), this);
    homepage_cmd = new QPushButton(QStringLiteral("ﾎｰﾑﾍﾟｰｼﾞ(&H)"), this);
    picIcon->setObjectName("picIcon");
    lblTitle->setObjectName("lblTitle");
    lblDisclaimer->setObjectName("lblDisclaimer");
    cmdOK->setObjectName("cmdOK");
    cmdSysInfo->setObjectName("cmdSysInfo");
    homepage_cmd->setObjectName("homepage_cmd");
    // The platform's system-information tool has no counterpart here, and the product has no home page
    // to open: both buttons are shown, but cannot be pressed.
    cmdSysInfo->setEnabled(false);
    homepage_cmd->setEnabled(false);

    // The icon and title share a row in which the title takes the spare width, the disclaimer
    // stretches below them, and the stretch pushes the buttons to the right.
    auto* top = new QHBoxLayout;
    top->addWidget(picIcon);
    top->addWidget(lblTitle, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);
    buttons->addWidget(homepage_cmd);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lblDisclaimer, 1);
    layout->addLayout(buttons);

    // OK closes the dialog, which runs closeEvent below.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::close);
    // Form_Load sets text and visibility on the widgets, so it runs only after all of them exist.
    Form_Load();
}

void version_Form::Form_Load()
{
    setWindowTitle(QStringLiteral("ポルカナのバージョン情報"));
    lblTitle->setText(versiontitle());
    // During start-up the same dialog is the progress window: it gets another title and no
    // buttons. The else branch shows the buttons again when Form_Load runs after start-up.
    if (app_.shell.startup_running) {
        setWindowTitle(QStringLiteral("ポルカナの初期化"));
        cmdOK->hide();
        cmdSysInfo->hide();
        homepage_cmd->hide();
    } else {
        cmdOK->show();
        cmdSysInfo->show();
        homepage_cmd->show();
    }
}

void version_Form::closeEvent(QCloseEvent* event)
{
    // Closing gives the focus back to the main window, which comes to the front.
    hide();
    // A dialog made without a parent has nothing to raise.
    if (QWidget* main = parentWidget()) {
        main->raise();
        main->activateWindow();
    }
    QDialog::closeEvent(event);
}

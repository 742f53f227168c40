// The login dialog and the about box in both of its roles, headless.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include "shell/logon_form.h"
#include "shell/version_form.h"
#include "shell_fixture.h"

namespace startup_form_test {

using shell_testing::ShellFixture;

namespace {

// Sends a left-button release at the widget's local point (1,1), with its global position mapped
// from that point. No press comes first, so only a handler that acts on the release alone sees
// this click.
void click(QWidget* label)
{
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), label->mapToGlobal(QPointF(1, 1)), Qt::LeftButton,
        Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers the event at once, so whatever the label does has happened by the time
    // click returns.
    QCoreApplication::sendEvent(label, &release);
}

} // namespace

TEST(LogonForm, OkCancelAndTheLabelClicksThatMakeANewUser)
{
    ShellFixture f;
    // The accepted user's settings folder is expected to end up under this userid folder, as
    // userid/user1/.
    std::filesystem::create_directories(f.program() / "userid");
    logon_Form form(f.app);
    form.show();
    EXPECT_EQ(form.windowTitle().toStdString(), "ポルカナ（ユーザチェック）");
    EXPECT_EQ(form.lblLabels[0]->text().toStdString(), "ﾕｰｻﾞｰ名(&U):");
    EXPECT_EQ(form.txtPassword->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(form.chkhide->isChecked());

    form.txtUserName->setText("user1");
    form.txtPassword->setText("pw");
    // The first try has no label clicks before it. The expectations below show it is refused: the
    // dialog stays shown and both fields are emptied for another try.
    form.cmdOK->click();
    EXPECT_TRUE(form.isVisible()) << "refused: the dialog stays for another try";
    EXPECT_TRUE(form.txtUserName->text().isEmpty());
    EXPECT_TRUE(form.txtPassword->text().isEmpty());

    // Both labels are clicked, in this order, before the second try with the same name and
    // password.
    click(form.lblLabels[0]);
    click(form.lblLabels[1]);
    form.txtUserName->setText("user1");
    form.txtPassword->setText("pw");
    form.chkhide->setChecked(true);
    // The queued Yes answers the next question the dialog puts through the scripted prompter.
    f.prompter.answer(platform::Answer::Yes);
    form.cmdOK->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(f.app.shell.logon_ok);
    EXPECT_TRUE(f.app.registry_values.vemoinidirnocheck);
    // Appending an empty path adds a trailing separator, so the expected value has the folder form
    // with its closing slash.
    EXPECT_EQ(f.app.folders.Vemoinidir, f.program() / "userid" / "user1" / "");

    // A second dialog on the same app: its Cancel must both reject and clear the logon_ok that the
    // first dialog set.
    logon_Form again(f.app);
    again.show();
    again.cmdCancel->click();
    EXPECT_EQ(again.result(), QDialog::Rejected);
    EXPECT_FALSE(f.app.shell.logon_ok);
}

TEST(VersionForm, AboutBoxAndProgressWindow)
{
    struct Case {
        bool startup_running;
        const char* title;
        bool buttons_shown;
    };
    // With startup_running false the form is the about box, with its buttons shown. With it true
    // the form is the progress window, with the buttons hidden.
    const Case cases[] = { { false, "ポルカナのバージョン情報", true }, { true, "ポルカナの初期化", false } };
    for (const Case& c : cases) {
        // A fresh fixture for each case, so one role's shell state never leaks into the next.
        ShellFixture f;
        f.app.shell.startup_running = c.startup_running;
        version_Form form(f.app);
        form.show();
        EXPECT_EQ(form.windowTitle().toStdString(), c.title);
        EXPECT_EQ(form.lblTitle->text().toStdString(), "ポルカナ　For　Windows　Version　2.8.4");
        // isVisible is only meaningful because the form was shown above; a hidden parent would
        // make every button report false.
        for (QPushButton* b : { form.cmdOK, form.cmdSysInfo, form.homepage_cmd })
            EXPECT_EQ(b->isVisible(), c.buttons_shown) << c.title << " " << b->objectName().toStdString();
        EXPECT_FALSE(form.cmdSysInfo->isEnabled()) << "no system-information tool is run";
    }
}

} // namespace startup_form_test

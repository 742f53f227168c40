// logon_Form: the login dialog that asks for a user name and password and chooses the settings folder.
#pragma once

#include <QDialog>

#include "shell/login.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct App;

class logon_Form : public QDialog {
    Q_OBJECT
public:
    explicit logon_Form(App& app, QWidget* parent = nullptr);

    QLineEdit* txtUserName;
    QLineEdit* txtPassword;
    QLabel* lblLabels[2];
    QCheckBox* chkhide;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QPushButton* cmdHelp;

    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdHelp_Click();
    // Index 0 the user-name label, any other the password label.
    void lblLabels_Click(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    App& app_;
    shell::LogonLabels labels_;
};

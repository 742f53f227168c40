// version_Form: the about box, which also serves as the progress window while the program starts.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
struct App;

class version_Form : public QDialog {
    Q_OBJECT
public:
    // The role follows `startup_running` when the window loads: the progress window hides its buttons.
    explicit version_Form(App& app, QWidget* parent = nullptr);

    QLabel* picIcon;
    QLabel* lblTitle;
    QLabel* lblDisclaimer;
    QPushButton* cmdOK;
    QPushButton* cmdSysInfo;
    QPushButton* homepage_cmd;

    void Form_Load();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    App& app_;
};

// The title line: "ポルカナ　For　Windows　Version　2.8.4".
QString versiontitle();

// serial_Form: the consecutive-display dialog. It names the list file that the chart window steps through and
// starts the display by hand or automatically; its Timer1 drives the automatic display of every list.
#pragma once

#include <QDialog>

#include "chart/serial_dialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
struct App;

namespace platform {
class WindowRegistry;
}

class serial_Form : public QDialog {
    Q_OBJECT
public:
    explicit serial_Form(App& app, QWidget* parent = nullptr);
    ~serial_Form() override;

    // Each showing fills the controls from the settings and the list mode (comp_mode, personal_edit_mode).
    void Form_Activate();
    // The timer value box left: the whole seconds kept become adminimovetimer.
    void Text2_LostFocus();
    // 検索... and a double-click on the path: the file chooser; a chosen file is stored at once.
    void Command3_Click();
    void Text1_DblClick();
    // A click into the path box does nothing: the path is read when the dialog is confirmed.
    void Text1_Click();
    // 手動表示, 自動表示 and 選択 confirm the dialog (serial_dialog_ok) with the path shown; 終了 and the title bar
    // close it without confirming; ヘルプ opens the help file.
    void Command1_Click();
    void Command4_Click();
    void Command6_Click();
    void Command2_Click();
    void Command5_Click();

    // The automatic display: started at adminimovetimer's interval, backwards when Shift alone was held at the
    // last toolbar press; stopped by the chart window's commands and whenever the dialog closes.
    void mnu_autodisplaystart_Click();
    void mnu_autodisplaystop_Click();
    // One automatic step of the current list; nothing while a modal box is up or an earlier step still runs.
    void Timer1_Timer();

    QLabel* Label1;
    QLineEdit* Text1;
    QPushButton* Command3;
    QLabel* Label2;
    QLineEdit* Text2;
    QLabel* Label3;
    QPushButton* Command1;
    QPushButton* Command4;
    QPushButton* Command6;
    QPushButton* Command2;
    QPushButton* Command5;
    QTimer* Timer1;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Confirms the dialog: the path becomes the list's file and that list starts again from its top.
    void confirm();
    void choosefile(const char* pattern);
    // The dialog goes away unconfirmed; its timer, and with it the automatic display, stops.
    void unload();

    App& app_;
    chart::TimerGuard guard_;
};

namespace chart {
// Registers serial_Form: the start-up loads it hidden, so that its timer exists, and it stays loaded.
void registerserialform(App& app, platform::WindowRegistry& windows);
}

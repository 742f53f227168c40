// dailyget_Form: the modeless window ポルカナ（日中足データ取得）, which polls the quotes of a list of US stocks during
// the US trading hours into the intraday files and today's bar, the chart stock's charts following.
#pragma once

#include <QDialog>

#include "platform/window_run.h"
#include "update/intraday_polling.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
struct App;

namespace platform {
class WindowRegistry;
}

class dailyget_Form : public QDialog {
    Q_OBJECT
public:
    explicit dailyget_Form(App& app, QWidget* parent = nullptr);

    QLabel* meigaralbl; // 銘柄コード：
    QLabel* meigaracodelbl; // the code or the batch being asked
    QProgressBar* ProgressBar1;
    QLabel* Label1; // 取得銘柄の種類：
    QComboBox* getcmb; // the nine stock kinds
    QLabel* Label2; // 日中足データ取得銘柄ファイル
    QLineEdit* Text1; // the code file
    QPushButton* Command3; // 検索...
    QPushButton* run_cmd; // 実行
    QPushButton* end_cmd; // 終了
    QPushButton* help_cmd; // ヘルプ
    QTimer* Timer1; // the polling; stopped while it ticks and while a question or a failure of the window is up

    // Loading: the code file of registry group 12, the file kind chosen, the one-by-one or 200-codes question.
    void Form_Load();
    // The file dialog; a file chosen replaces the code file's path.
    void Command3_Click();
    void Text1_DblClick();
    // 実行: the code list, then the run's checks; polling starts minimised.
    void run_cmd_Click();
    // One polling step, applied: the next interval, a redraw of the chart stock, or the end of the polling.
    void Timer1_Timer();
    // The redisplay request: today's trading day added, unless today's confirmed prices are stored.
    void meigaralbl_DblClick();
    void end_cmd_Click();
    void help_cmd_Click();

    const update::PollingState& polling() const { return state_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Every close runs the closing steps once; a close asked for during a tick's request waits for its end.
    void done(int result) override;

private:
    void Form_QueryUnload();
    void idle();
    // The chart stock (and the second stock) reloaded up to today's US date and drawn again; with the intraday
    // bars too while polling.
    void reloadchart(bool intraday);
    void tell(std::string_view text, bool critical);

    App& app_;
    update::PollingState state_;
    bool loaded_ = false;
    // A tick's request under way: a close of the window, or the end of the program, waits for its end and closes
    // the window after it.
    platform::WindowRun tick_;
    bool unloaded_ = false;
};

namespace update {

// Registers dailyget_Form: each opening builds it afresh and closing it deletes it.
void registerdailygetform(App& app, platform::WindowRegistry& windows);

} // namespace update

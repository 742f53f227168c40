// kabuget_yahoo_Form: the modal window ポルカナ（ヤフーから株価を取得）, which runs the daily price download at once
// or at the reserved time of day while it stays open.
#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>

#include "platform/window_run.h"
#include "update/download_run.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
struct App;

namespace platform {
class WindowRegistry;
}

class kabuget_yahoo_Form : public QDialog {
    Q_OBJECT
public:
    explicit kabuget_yahoo_Form(App& app, QWidget* parent = nullptr);

    QTimer* Timer1; // the reservation clock, every 60 s while a reservation is armed
    QCheckBox* update_Check; // 同時に株価更新
    QPushButton* run_cmd; // 実行
    QPushButton* end_cmd; // 終了
    QPushButton* help_cmd; // ヘルプ
    QLabel* Label3; // the run's status line
    QLabel* meigaracodelbl; // counts and day after a run
    QLabel* Label1; // 銘柄コード：
    QProgressBar* ProgressBar1;

    // Loading: registry group 18 into update_Check and the reserved time, then the suffix-letter list.
    void Form_Load();
    // The run.
    void run_cmd_Click();
    // A press of `button` (1 left, 2 right) with the modifier mask `shift` (1 Shift, 2 Ctrl, 4 Alt): the run, or
    // with Shift+Ctrl and the right button the reservation.
    void run_cmd_MouseDown(int button, int shift);
    // One tick of the reservation clock.
    void Timer1_Timer();
    // Shift+Ctrl with the right button: the monthly suppression question.
    void Label1_MouseDown(int button, int shift);
    void end_cmd_Click();
    void help_cmd_Click();

    bool running() const { return run_.running(); }
    const update::ReserveClock& reserveclock() const { return clock_; }
    const update::DownloadState& downloadstate() const { return state_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Every close runs the closing steps once; a close asked for during a run asks it to stop and closes the window
    // when it has ended.
    void done(int result) override;

private:
    void Form_QueryUnload();
    // Widens the window so that the status line shows each of its texts whole.
    void fitstatusline();
    void showreserved();
    // Runs `box` (a question or message of the window) with the reservation clock stopped.
    void withclockpaused(const std::function<void()>& box);

    App& app_;
    update::DownloadState state_;
    update::ReserveClock clock_;
    bool loaded_ = false;
    // A close asked during the run stops it and closes the window when it has ended; the end of the program only
    // stops it.
    platform::WindowRun run_;
    bool unloaded_ = false;
    // The window active when this one opened.
    QPointer<QWidget> opener_;
};

namespace update {

// Registers kabuget_yahoo_Form: each opening builds it afresh and closing it deletes it.
void registerkabugetyahooform(App& app, platform::WindowRegistry& windows);

} // namespace update

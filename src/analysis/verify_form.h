// verify_Form: the verification window. It holds the target-profit and loss-cut rates, lets the user pick a result
// file or a date list, and runs the verification; while a run is under way its start button stops it.
#pragma once

#include <array>

#include <QDialog>

#include "analysis/verify_run.h"
#include "platform/window_run.h"

class QLabel;
class QLineEdit;
class QPushButton;
struct App;

namespace platform {
class WindowRegistry;
}

class verify_Form : public QDialog {
    Q_OBJECT
public:
    explicit verify_Form(App& app, QWidget* parent = nullptr);

    // The controls, under their names.
    QLabel* Label3;
    QLineEdit* verifyfiletxt;
    QPushButton* searchcmd;
    QLabel* Label1;
    std::array<QLineEdit*, 2> verifytxt {}; // 0 the target-profit rate, 1 the loss-cut rate, in percent
    QLabel* Label4;
    QLabel* Label6;
    QLabel* Label7; // the code of the stock being verified
    QLabel* Label2;
    QLabel* Label5;
    QPushButton* Command1; // 株価検証, 中止 while a run is under way
    QPushButton* Command2; // 終了
    QPushButton* Command3; // ヘルプ

    // Handlers.
    void Command1_Click(); // starts a run, or asks the one under way to stop
    void Command2_Click();
    void Command3_Click();
    void searchcmd_Click();
    void verifyfiletxt_DblClick();
    void verifytxt_LostFocus(int index);

    bool running() const { return run_.running(); }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setrunning(bool on);
    // Widens the captions to their texts in the fonts of this system, moving what stands after them.
    void fitlabels();
    void showresult(const analysis::VerifyRunResult& result);

    App& app_;
    analysis::VerifyState state_;
    platform::WindowRun run_;
};

namespace analysis {

// Registers verify_Form: one instance, whose fields start from their design values at every opening.
void registerverifyform(App& app, platform::WindowRegistry& windows);

} // namespace analysis

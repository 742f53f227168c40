// check2_Form: the screening window. It holds an analysis group of seven slots, runs the chosen ones as a batch
// (each on its file's own date or, in date-list mode, on every date of the list beside it), edits the slots,
// switches group files, sets the first price file of analyses and hands the analysis date dialog's list out.
#pragma once

#include <array>

#include <QDialog>

#include "analysis/analysis_cache.h"
#include "analysis/screening_batch.h"
#include "analysis/screening_run.h"
#include "platform/window_run.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
struct App;

namespace platform {
class WindowRegistry;
}

class check2_Form : public QDialog {
    Q_OBJECT
public:
    explicit check2_Form(App& app, QWidget* parent = nullptr);

    static constexpr std::size_t kSlots = analysis::kAnalysisSlots;

    QGroupBox* Frame1 = nullptr; // 株価分析
    std::array<QCheckBox*, kSlots> Kabucheck {};
    std::array<QLineEdit*, kSlots> Kabucheckfile {};
    std::array<QPushButton*, kSlots> Kabuchecksearch {};
    std::array<QPushButton*, kSlots> Kabucheckchange {};
    QLabel* Label4 = nullptr; // 分析グループ：
    QLineEdit* analysisgroup_file = nullptr;
    QPushButton* Kabugroupsearch = nullptr;
    QLabel* Label5 = nullptr; // 先頭ファイル：
    QComboBox* firstfileCombo = nullptr;
    QLabel* Label2 = nullptr; // 銘柄コード：
    QLabel* Label1 = nullptr; // the stock being examined
    QLabel* Label3 = nullptr; // the analysis date; shown once date lists were made
    QCheckBox* Check1 = nullptr; // date-list mode; shown once date lists were made
    QPushButton* Command1 = nullptr; // 株価チェック, 中止 while a batch runs
    QPushButton* Command2 = nullptr; // 終了
    QPushButton* Command3 = nullptr; // ヘルプ
    QProgressBar* ProgressBar1 = nullptr;

    // Handlers; slot numbers are 1..7.
    void Form_Load();
    void Form_QueryUnload();
    // Runs the batch, or asks the running one to stop.
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void firstfileCombo_Click(int index);
    void Kabucheckchange_Click(int slot);
    void Kabuchecksearch_Click(int slot);
    void Kabucheckfile_LostFocus(int slot);
    void Kabugroupsearch_Click();
    void Label2_MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

    bool batchrunning() const { return run_.running(); }

    // Closing by any way: during a batch the batch is stopped first and the window closes when it has ended.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void checkslotsload();
    void checkslotssave();
    analysis::BatchSlots slotsshown() const;
    void showslot(int slot);
    void setbatchcontrols(bool running);
    void loadgroup();
    bool progress(const analysis::ScreeningProgress& p);

    App& app_;
    analysis::AnalysisCache cache_;
    analysis::ScreeningState state_;
    platform::WindowRun run_;
};

namespace analysis {
void registercheck2form(App& app, platform::WindowRegistry& windows);
}

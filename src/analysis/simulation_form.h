// simulation_Form: the trade simulator's modal window. It shows the simulation settings, lets the conditions be
// edited in the condition editor, checks its fields, and runs the simulation with its report; while a run is
// under way its start button stops it.
#pragma once

#include <array>

#include <QDialog>

#include "analysis/simulation_fields.h"
#include "analysis/simulation_run.h"
#include "platform/window_run.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
struct App;

namespace platform {
class ElidedLabel;
class WindowRegistry;
}

class simulation_Form : public QDialog {
    Q_OBJECT
public:
    explicit simulation_Form(App& app, QWidget* parent = nullptr);

    // The controls, under their names.
    QGroupBox* Frame1;
    std::array<QRadioButton*, 2> sim_Option {}; // 0 buy first, 1 sell first
    std::array<QLineEdit*, analysis::kConditionTexts> sim_Text {};
    std::array<QPushButton*, analysis::kConditionTexts> select_Command {};
    std::array<QLabel*, 4> Label2 {}; // 第二分析, 第三分析 of each side
    std::array<QLabel*, 5> Label1 {}; // 0 start, 1 end, 4 second stock (2 and 3 unused)
    std::array<QLineEdit*, 2> simdate_Text {};
    QLineEdit* meigaracode2_Text;
    QGroupBox* Frame2;
    std::array<QRadioButton*, 2> analysis_Option {}; // 0 a market group, 1 one stock or a code beginning
    QComboBox* jyoujyoucombo;
    QLineEdit* meigaracode_Text;
    platform::ElidedLabel* Label3; // the status line
    QPushButton* Command3; // 売買検証, 中止 while a run is under way
    QPushButton* Command2; // 終了
    QPushButton* Command1; // ヘルプ

    // The execution options: kept for the program's run, never saved.
    bool sim_sameday_open = false;
    bool sim_close_exit = false;

    // Loading: the settings of "vemosim.ini" into the controls (at every opening).
    void Form_Load();
    void simulationcaptions();
    void simulationconditions();
    bool simulationcheck();

    // Handlers.
    void Command3_Click(); // starts a run, or asks the one under way to stop
    void Command2_Click();
    void Command1_Click();
    void select_Command_Click(int index);
    void simdate_Text_DblClick(int index);
    void simdate_Text_LostFocus(int index);
    void meigaracode_Text_DblClick();
    void meigaracode2_Text_DblClick();
    void meigaracode_Text_LostFocus();
    void meigaracode2_Text_LostFocus();
    // button: 1 left, 2 right, 4 middle; shift: 1 Shift, 2 Ctrl, 4 Alt.
    void Frame1_MouseDown(int button, int shift);
    // A choice between the market group (0) and one stock (1) does nothing at once: the run reads it
    // (simulationconditions).
    void analysis_Option_Click(int index);

    bool running() const { return run_.running(); }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    analysis::SimulationControls controls() const;
    void showcontrols(const analysis::SimulationControls& c);
    void setrunning(bool on);
    // The status line's text, whole in its tooltip.
    void showstatus(const QString& text);
    void pickcode(QLineEdit* field, bool second_stock);
    void leavecode(QLineEdit* field, bool second_stock);

    App& app_;
    analysis::SimulationState state_;
    platform::WindowRun run_;
};

namespace analysis {

// Registers simulation_Form: one instance for the program's run, so its execution options last as long.
void registersimulationform(App& app, platform::WindowRegistry& windows);

} // namespace analysis

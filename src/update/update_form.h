// update_Form: the modal update window — applies update files, starts the ranking, shows the run's progress.
#pragma once

#include <QDialog>
#include <QPointer>

#include "platform/window_run.h"
#include "update/update_window.h"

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

class update_Form : public QDialog {
    Q_OBJECT
public:
    // Loading: Text1 from update_file, the analysis date today, the check boxes from registry group 2.
    explicit update_Form(App& app, QWidget* parent = nullptr);

    // The controls, under their names.
    QCheckBox* different_rankfile_Check; // hidden
    QLineEdit* analysis_day_Text; // hidden
    QCheckBox* different_file_Check; // hidden
    QPushButton* Command5; // 分析
    QGroupBox* Frame3; // ランキング分析
    QCheckBox* Ranking_Check;
    QGroupBox* Frame2; // 株価更新ファイルの退避
    QCheckBox* stockchange;
    QPushButton* Command4; // ヘルプ
    QComboBox* InputFormat_cmb;
    QPushButton* Command3; // 検索...
    QPushButton* Command2; // 終了
    QPushButton* Command1; // 株価更新
    QLineEdit* Text1;
    QGroupBox* Frame1; // 株価データフォーマット
    QCheckBox* Check2; // ランダム形式株価データ
    QCheckBox* Check1; // ＣＳＶ形式株価データ
    QLabel* analysis_day_Label; // hidden
    QLabel* update_day_Label; // hidden
    QLabel* Label4;
    QLabel* Label3;
    QLabel* Label2;
    QLabel* Label1;
    QProgressBar* ProgressBar1;
    // Our addition: stops the run or the ranking at its next stock; enabled only while one is under way.
    QPushButton* stop_cmd; // 中止

    void Form_Activate();
    void Command1_Click();
    // A press of `button` (1 left, 2 right, 4 middle) with the modifier mask `shift` (1 Shift, 2 Ctrl, 4 Alt).
    void Command1_MouseDown(int button, int shift);
    void Command2_Click();
    // The internet download: the 株価補充 answer and the activation in update_mode 10.
    void internetupdate();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command5_MouseUp(int button, int shift);
    void Frame3_MouseUp(int button, int shift);
    void Label2_MouseUp(int button, int shift);
    void analysis_day_Text_DblClick();
    void analysis_day_Text_LostFocus();
    void Text1_Change();
    // A click into the update file's box does nothing: the path is read when the run starts.
    void Text1_Click();

    // True while a run or a ranking is under way: the start buttons are refused, and so is the close box unless the
    // window runs the job of its mode (update_mode 10 or 1, for the download window), which it then stops, closing
    // after it.
    bool running() const { return run_.running(); }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Escape: refused during a run, otherwise the same closing as 終了.
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The start buttons off and 中止 on while a run or a ranking works, and back.
    void setbusy(bool busy);
    update::UpdateChoices choices() const;
    update::UpdatePaths paths() const;
    void showprogress(const update::Progress& p);
    void Form_QueryUnload();

    App& app_;
    // A run or a ranking: the end of the program stops it first; a close is refused while it works, but in the job
    // of the mode, which the close stops.
    platform::WindowRun run_;
    bool activated_ = false;
    // The window runs the job of its mode, shown by the download window: it closes when the job has ended.
    bool mode_job_ = false;
    // The window active when this one opened: the main window from its menu, the download window in its modes.
    QPointer<QWidget> opener_;
};

namespace update {
// Registers update_Form: each opening builds it afresh and closing it deletes it.
void registerupdateform(App& app, platform::WindowRegistry& windows);
}

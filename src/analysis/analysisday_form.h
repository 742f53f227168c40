// analysisday_Form: the modal analysis date dialog. ＯＫ writes the index's trading days from the start date
// through the end date into the work file "analysis_day" in the program folder; any other close leaves none.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
struct App;

namespace platform {
class WindowRegistry;
}

class analysisday_Form : public QDialog {
    Q_OBJECT
public:
    // Loading: the index's days are read on the side (the shared bar arrays stay); both fields get its last day.
    explicit analysisday_Form(App& app, QWidget* parent = nullptr);

    std::array<QLabel*, 2> analysisday_Label;
    std::array<QLineEdit*, 2> analysisday_Text; // 0 start, 1 end
    QPushButton* Command2; // ＯＫ
    QPushButton* Command1; // キャンセル

    void analysisday_Text_DblClick(int index);
    void analysisday_Text_LostFocus(int index);
    void Command2_Click();
    void Command1_Click();

    // Closing by any way: without ＯＫ no work file remains.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    App& app_;
    std::optional<std::vector<double>> dates_; // the index's days; empty when the master lacks the index
    bool date_list_written = false;
    bool refused_shown_ = false;
};

namespace analysis {
void registeranalysisdayform(App& app, platform::WindowRegistry& windows);
}

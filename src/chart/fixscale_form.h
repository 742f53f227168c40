// fixscale_Form: the modal dialog ポルカナ（チャート表示株価目盛りの設定）, which chooses the variable or fixed
// price scale of the candle charts, its maximum and minimum, and which four panes follow it.
#pragma once

#include <array>

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
struct App;

namespace platform {
class WindowRegistry;
}

class fixscale_Form : public QDialog {
    Q_OBJECT
public:
    // Form_Load: the controls filled from the stored values; the value controls greyed out for the variable scale.
    explicit fixscale_Form(App& app, QWidget* parent = nullptr);

    std::array<QRadioButton*, 2> fixkabukascale_Option {}; // 0 variable, 1 fixed
    std::array<QLabel*, 2> Label1 {};
    std::array<QLineEdit*, 2> fixkabuka_Text {}; // 0 the maximum, 1 the minimum
    QGroupBox* Frame2;
    std::array<QCheckBox*, 4> fix_chart_Check {};
    QPushButton* ok_Command;
    QPushButton* end_Command;
    QPushButton* help_Command;

    void fixkabukascale_Option_Click(int index);
    // Leaving a price box: an unusable entry becomes "0".
    void fixkabuka_Text_LostFocus(int index);
    // ＯＫ: checked and stored, both charts drawn again, the dialog closed; a refused range leaves it open.
    void ok_Command_Click();
    void end_Command_Click();
    void help_Command_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    App& app_;
};

namespace chart {

// Registers fixscale_Form: each opening builds it afresh from the stored values and closing it deletes it.
void registerfixscaleform(App& app, platform::WindowRegistry& windows);

} // namespace chart

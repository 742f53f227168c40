// tax_Form: the modal dialog ポルカナ（税率設定）: the six tax rates and the capital-gain mode.
#pragma once

#include <array>

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
struct App;

namespace platform {
class WindowRegistry;
}

class tax_Form : public QDialog {
    Q_OBJECT
public:
    // Form_Load: the boxes filled from the [Tax] settings, the option of capitalgain_tax selected.
    explicit tax_Form(App& app, QWidget* parent = nullptr);

    std::array<QLabel*, 6> zei_Label {};
    std::array<QLineEdit*, 6> zei_Text {};
    std::array<QLabel*, 6> Label {}; // "％"
    std::array<QRadioButton*, 2> cap_opt {}; // by the mode each selects: 0 源泉分離課税, 1 申告分離課税
    QPushButton* Command1; // ＯＫ
    QPushButton* Command2; // キャンセル
    QPushButton* Command3; // ヘルプ

    // Leaving a rate box: a number takes effect at once; anything else empties the box and keeps the rate.
    void zei_Text_LostFocus(int index);
    void cap_opt_Click(int index);
    // ＯＫ: every box read as leaving it does, then the [Tax] section written with the rates in effect (a file that
    // cannot be written is said in a message), then the dialog closes.
    void Command1_Click();
    // キャンセル: closes without writing; what was applied stays in effect.
    void Command2_Click();
    void Command3_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    App& app_;
};

namespace ledger {

// Registers tax_Form: each showing builds it afresh and closing deletes it.
void registertaxform(App& app, platform::WindowRegistry& windows);

} // namespace ledger

// fee_Form: the modal commission-plan dialog ポルカナ（手数料設定）: pick a plan, edit its name and fields, 登録.
#pragma once

#include <array>

#include <QDialog>

#include "ledger/fee_plans.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct App;

namespace platform {
class WindowRegistry;
}

class fee_Form : public QDialog {
    Q_OBJECT
public:
    // Builds the dialog and runs its load step (feecombofill).
    explicit fee_Form(App& app, QWidget* parent = nullptr);

    QLabel* syoukenkaisya;
    QComboBox* Combo1; // the plan list; its text may be typed into
    QGroupBox* fee_frame;
    QGroupBox* Frame1; // 追加料金
    std::array<QLabel*, 21> Label1 {};
    // Element 0 of each array is unused, as in a plan's fields.
    std::array<QLineEdit*, 7> daikin_text {};
    std::array<QLineEdit*, 7> feeritu_text {};
    std::array<QLineEdit*, 7> addryoukin_text {};
    std::array<QLineEdit*, 3> minmaxfee_text {};
    std::array<QLineEdit*, 4> addryoukin2_text {};
    QPushButton* Command1; // 登録
    QPushButton* Command2; // 終了
    QPushButton* Command3; // ヘルプ

    int fee_list_index = 0; // the list index of the plan last chosen

    // The list refilled from the plans, plan fee_default_plan chosen and shown.
    void feecombofill();
    // The boxes show plan fee_list_index + 1.
    void showfee();
    // The boxes stored into the plan chosen, which becomes the default.
    void feeset();
    void Combo1_Click();
    // Leaving a box (a surcharge box: each typed change): a text that is no number becomes "0".
    void feebox_LostFocus(QLineEdit* box);
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    // The list index as the dialog reads it: -1 once the combo's text was typed into.
    int listindex() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The 23 boxes in the order of ledger::kFeeBoxFamilies, and their texts.
    std::array<QLineEdit*, ledger::kFeeBoxCount> boxes() const;
    ledger::FeeBoxTexts boxtexts() const;
    // Tells the user, and gives the name box the focus, when the plan's name holds a character vemo.fee cannot hold.
    bool namerefused();

    App& app_;
    bool typed_ = false;
};

namespace ledger {

// Registers fee_Form, built on each showing.
void registerfeeform(App& app, platform::WindowRegistry& windows);

} // namespace ledger

// torihiki_Form: the modal ledger window ポルカナ（取引明細）, one trade at a time with its buy and sell frames,
// the totals and the cash box.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <span>

#include <QDialog>

#include "ledger/cash_box.h"
#include "ledger/ledger_view.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct App;

namespace platform {
class WindowRegistry;
}

class torihiki_Form : public QDialog {
    Q_OBJECT
public:
    // Builds the window and runs its load step (Form_Load).
    explicit torihiki_Form(App& app, QWidget* parent = nullptr);

    QGroupBox* Frame3; // 取引明細書
    QGroupBox* Frame1; // the buy side
    QGroupBox* Frame2; // the sell side
    std::array<QLabel*, 8> kailbl {};
    std::array<QLineEdit*, 8> kaitxt {};
    QLabel* optzeilbl;
    QLineEdit* optzeitxt;
    QPushButton* kaibmeisaicmd;
    QPushButton* kaiameisaicmd;
    QPushButton* kaiupdatecmd;
    std::array<QLabel*, 13> urilbl {};
    std::array<QLineEdit*, 13> uritxt {};
    QPushButton* uribmeisaicmd;
    QPushButton* uriameisaicmd;
    QPushButton* uriupdatecmd;
    QPushButton* bmeigaracmd;
    QPushButton* ameigaracmd;
    QGroupBox* torihikifra; // 新規取引
    QCheckBox* tax_chk;
    QPushButton* fee_cmd;
    QPushButton* tax_cmd;
    QLineEdit* moneytxt;
    QLineEdit* zeikintxt;
    QLineEdit* tesuuryoutxt;
    std::array<QLineEdit*, 2> hyoukatxt {};
    QPushButton* printcmd;
    QPushButton* cancelcmd;
    QPushButton* helpcmd;

    // The load step: the check box copied into tax_chk_flag, the trade file read while the ledger is empty, and
    // the first trade shown, or every move and confirm button disabled for an empty ledger.
    void Form_Load();
    void ameigaracmd_Click();
    void bmeigaracmd_Click();
    void kaiameisaicmd_Click();
    void kaibmeisaicmd_Click();
    void uriameisaicmd_Click();
    void uribmeisaicmd_Click();
    void moneytxt_DblClick();
    void moneytxt_LostFocus();
    void tax_chk_Click();
    void fee_cmd_Click();
    void tax_cmd_Click();
    void printcmd_Click();
    void helpcmd_Click();
    // Closing (終了, the close box, Esc): the trade file is written; closing is never refused.
    void Form_QueryUnload();

    // Applies a display of showtorihiki to the window.
    void apply(const ledger::EntryView& view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    ledger::Terms terms() const;
    // Computes a redisplay and applies it; an amount past the Currency range says so once and changes nothing.
    void display(const std::function<std::optional<ledger::Redisplay>()>& compute);
    void paintcashbox();

    App& app_;
    ledger::CashBox money_; // moneybefore and whether the box is open for editing
};

namespace ledger {

// Registers torihiki_Form (deleted when it closes, so the next showing builds it afresh and loads again) and
// tax_Form (built on each showing).
void registerledgerforms(App& app, platform::WindowRegistry& windows);

} // namespace ledger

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
#include "ledger/new_trade.h"

class QCheckBox;
class QComboBox;
class QRadioButton;
class QGridLayout;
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
    QLabel* Image1; // the delete icon: a click removes the trade shown
    QLabel* Label1; // 取引明細書の削除
    QGroupBox* torihikifra; // 新規取引
    std::array<QLabel*, 6> torihikilbl {};
    std::array<QLineEdit*, 4> torihikitxt {}; // 売買日, 銘柄コード, 株価, 株数
    QLabel* meigaralbl;
    QComboBox* torihikiCombo;
    std::array<QPushButton*, 2> torihikicmd {}; // キャンセル, ＯＫ
    std::array<QRadioButton*, 2> torihikiopt {}; // hidden: the kind comes from the list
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
    // The new-trade frame: Index 1 ＯＫ adds the trade after a question, any other Index empties the frame.
    void torihikicmd_Click(int index);
    // Leaving a box of the frame, or Enter in it, checks it; a double click opens the calendar or the stock search.
    void torihikitxt_LostFocus(int index);
    void torihikitxt_DblClick(int index);
    // The detail frames' date, price and shares boxes: checked on leaving and on Enter, the calendar on a double
    // click on the date; a locked box does nothing.
    void kaitxt_LostFocus(int index);
    void uritxt_LostFocus(int index);
    void kaitxt_DblClick(int index);
    void uritxt_DblClick(int index);
    // 確定 of the buy and of the sell frame.
    void kaiupdatecmd_Click();
    void uriupdatecmd_Click();
    // The delete icon: the trade shown goes after a question; the last trade gone closes the window.
    void Image1_Click();
    void helpcmd_Click();
    // Closing (終了, the close box, Esc): the trade file is written; closing is never refused.
    void Form_QueryUnload();

    // Applies a display of showtorihiki to the window.
    void apply(const ledger::EntryView& view);
    // Sizes the window to what its layout asks, within `available` (the screen's work area): left to itself, a
    // window takes at most two thirds of the screen, and the boxes would then cut their dates and names.
    void fitscreen(const QSize& available);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    // The window's groups, built in the order their controls take the focus: the statement frame with the buy and
    // sell details, the new-trade frame, and the totals with the closing buttons.
    QGroupBox* buildstatement();
    QGroupBox* buildnewtrade();
    QGridLayout* buildtotals();
    void connectcontrols();
    ledger::Terms terms() const;
    // Computes a redisplay and applies it; an amount past the Currency range says so once and changes nothing.
    void display(const std::function<std::optional<ledger::Redisplay>()>& compute);
    void paintcashbox();
    void clearnewtrade();
    void checkdetail(bool sell_frame, int index);
    void pickdetaildate(bool sell_frame, int index);
    void confirm(bool buy_frame);
    ledger::LedgerFiles files();

    App& app_;
    ledger::CashBox money_; // moneybefore and whether the box is open for editing
    store::StoreOptions options_; // what files() names, kept while a command runs
    bool checking_ = false; // a check's own message box takes the focus: its box is not checked again
};

namespace ledger {

// Registers torihiki_Form (deleted when it closes, so the next showing builds it afresh and loads again) and
// tax_Form (built on each showing).
void registerledgerforms(App& app, platform::WindowRegistry& windows);

} // namespace ledger

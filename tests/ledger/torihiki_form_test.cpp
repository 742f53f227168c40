// The ledger window and the tax dialog headless, inside the real main window: the start-up's hidden load, the
// menu's modal showing, the moves, the cash box, the dialogs' redisplay, the write at closing and the fresh window
// of the next showing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "app/app.h"
#include "chart/chart_form.h"
#include "config/folders.h"
#include "ledger/fee_form.h"
#include "ledger/fee_plans.h"
#include "ledger/ledger_view.h"
#include "ledger/rounding.h"
#include "ledger/tax_form.h"
#include "ledger/tax_rates.h"
#include "ledger/torihiki_form.h"
#include "lists/mnu_form.h"
#include "platform/date.h"
#include "platform/files.h"
#include "platform/profile_file.h"
#include "platform/qt/window_registry.h"
#include "platform/text.h"
#include "store/fee_file.h"
#include "store/trade_file.h"
#include "support/currency_values.h"
#include "support/db_builder.h"
#include "support/main_window_fixture.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"
#include "support/text_shown.h"

namespace torihiki_form_test {

namespace {

using testing_support::cy;

const QColor kCyan(0, 255, 255);
const QColor kGreen(0, 255, 0);

std::string text(const QLineEdit* box) { return box->text().toStdString(); }
QColor colour(const QLineEdit* box) { return box->palette().color(QPalette::Base); }

store::TradeRec entry(int number, int local, int kind, const char* code, double date, double price, double shares)
{
    store::TradeRec e;
    e.trade_number = static_cast<std::int16_t>(number);
    e.local_number = static_cast<std::int16_t>(local);
    e.kind = static_cast<std::int16_t>(kind);
    e.trade_date = date;
    e.code = code;
    e.price = cy(price);
    e.shares = cy(shares);
    e.tax_mode = 1;
    e.fee_plan = 1;
    return e;
}

// The program as main() builds it on IBM (every close 12) and KO (every close 21) over 40 weekdays from Monday
// 2005/01/03, with a ledger of two trades not yet sold (1000 IBM bought at 10 and 100 KO at 20), or an empty one.
struct LedgerProgram : testing_support::MainWindowProgram {
    explicit LedgerProgram(bool trades = true, const char* second = "KO")
    {
        clock.set_utc(2005, 6, 1, 3);
        app.folders.program_dir = config::asfolder(dir.path());
        data.days(40, platform::makedate(2005, 1, 3));
        data.stock("^DJI", "DOW").market(3);
        data.stock("IBM", "IBM Inc.").closes(1, std::vector<double>(40, 12));
        data.stock("KO", "COCA COLA").closes(1, std::vector<double>(40, 21));
        data.write(dir.path());
        store::Database ledger;
        ledger.trade_table = { store::TradeRec {}, entry(1, 1, 1, "IBM", platform::makedate(2005, 1, 10), 10, 1000),
            entry(2, 1, 101, "IBM", 0, 0, 1000), entry(3, 1, 1, second, platform::makedate(2005, 1, 11), 20, 100),
            entry(4, 1, 101, second, 0, 0, 100) };
        ledger.trade_header.count = trades ? 4 : 0;
        ledger.trade_header.last_trade_number = trades ? 4 : 0;
        ledger.trade_header.cash = 500;
        store::savetradefile(ledger, tradefile());
        EXPECT_EQ(startmain({ chart::registerchartform, lists::registermnuform }), shell::StartupResult::Ready);
        main->resize(1100, 800);
        QApplication::processEvents();
        startup_texts = prompter.texts();
        prompter.clear();
    }

    std::filesystem::path tradefile() const { return dir / "vemo.trn"; }

    // Opens the ledger from the main menu and runs `steps` while it is open; closes it with 終了 unless they did.
    void open(std::function<void(torihiki_Form&)> steps)
    {
        bool ran = false;
        testing_support::whenopen<torihiki_Form>(
            [steps](torihiki_Form& w) {
                steps(w);
                if (w.isVisible())
                    w.cancelcmd->click();
            },
            &ran);
        QAction* item = mainitem("vemo_trans");
        ASSERT_NE(item, nullptr);
        item->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(ran);
    }

    // Shows the tax dialog as 税率... does, running `steps` while it is open; cancels it unless they closed it.
    void taxdialog(std::function<void(tax_Form&)> steps)
    {
        bool ran = false;
        testing_support::whenopen<tax_Form>(
            [steps](tax_Form& w) {
                steps(w);
                if (w.isVisible())
                    w.Command2_Click();
            },
            &ran);
        EXPECT_TRUE(app.windows.show_modal("tax_Form"));
        QApplication::processEvents();
        EXPECT_TRUE(ran);
    }

    testing_support::DbBuilder data;
    std::vector<std::string> startup_texts; // the boxes of the start-up
};

void leave(QLineEdit* box)
{
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(box, &out);
}

void doubleclick(QLineEdit* box)
{
    const QPointF at(2, 2);
    QMouseEvent press(
        QEvent::MouseButtonDblClick, at, box->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &press);
}

} // namespace

// The main road: the start-up loaded the ledger hidden; 取引明細 shows it on trade 1, 次銘柄 moves to trade 2, 税率...
// changes the consumption tax and the trade is shown again with it, 終了 writes the file; the next showing is a
// fresh window, its check box ticked again, on trade 1.
TEST(LedgerWindow, ShowStepTaxDialogCloseAndReopen)
{
    LedgerProgram p;
    EXPECT_TRUE(p.startup_texts.empty()) << testing::PrintToString(p.startup_texts);
    ASSERT_EQ(p.app.settings.bus.meisai_file, p.tradefile().string());
    EXPECT_NE(p.windows.existing("torihiki_Form"), nullptr) << "the start-up builds the ledger hidden";
    p.open([&](torihiki_Form& w) {
        EXPECT_EQ(w.windowTitle().toStdString(), "ポルカナ（取引明細）");
        EXPECT_EQ(text(w.kaitxt[0]), "2005/01/10");
        EXPECT_EQ(text(w.kaitxt[2]), "IBM");
        EXPECT_EQ(text(w.kaitxt[3]), "10");
        EXPECT_EQ(colour(w.kaitxt[0]), kCyan);
        EXPECT_TRUE(w.kaitxt[3]->isReadOnly());
        // The open sale: the latest close and its date, editable in the window's colour.
        EXPECT_EQ(text(w.uritxt[0]), "2005/02/25");
        EXPECT_EQ(text(w.uritxt[3]), "12");
        EXPECT_FALSE(w.uritxt[3]->isReadOnly());
        EXPECT_EQ(colour(w.uritxt[3]), w.palette().color(QPalette::Base));
        EXPECT_EQ(text(w.uritxt[9]), "11945.4");
        EXPECT_EQ(text(w.uritxt[11]), "1892");
        EXPECT_EQ(text(w.uritxt[12]), "18.8");
        EXPECT_EQ(text(w.moneytxt), "500");
        EXPECT_EQ(colour(w.moneytxt), kGreen);
        EXPECT_TRUE(w.uriupdatecmd->isEnabled());
        EXPECT_FALSE(w.uribmeisaicmd->isEnabled());
        EXPECT_FALSE(w.bmeigaracmd->isEnabled());
        EXPECT_TRUE(w.ameigaracmd->isEnabled());
        EXPECT_EQ(p.app.ledger.torihiki_pos, 1);

        w.ameigaracmd->click();
        EXPECT_EQ(text(w.kaitxt[2]), "KO");
        EXPECT_EQ(text(w.uritxt[3]), "21");
        EXPECT_EQ(text(w.uritxt[6]), "2.6"); // 52 × 5 %
        EXPECT_TRUE(w.bmeigaracmd->isEnabled());
        EXPECT_FALSE(w.ameigaracmd->isEnabled());
        EXPECT_EQ(p.app.ledger.torihiki_pos, 3);

        bool taxran = false;
        testing_support::whenopen<tax_Form>(
            [](tax_Form& t) {
                t.zei_Text[3]->setText("8");
                t.zei_Text_LostFocus(3);
                t.Command1_Click();
            },
            &taxran);
        w.tax_cmd->click();
        EXPECT_TRUE(taxran);
        EXPECT_EQ(text(w.uritxt[6]), "4.16") << "shown again with 8 %";
        EXPECT_EQ(text(w.kaitxt[6]), "4.16") << "the buy frame is shown again too";

        w.tax_chk->click();
        EXPECT_EQ(p.app.ledger.tax_chk_flag, 0);
        w.cancelcmd->click();
    });
    EXPECT_EQ(p.windows.existing("torihiki_Form"), nullptr) << "closing deletes the window";
    EXPECT_TRUE(p.prompter.texts().empty()) << testing::PrintToString(p.prompter.texts());
    const platform::ProfileFile ini(p.app.folders.Vemoinidir / "vemo.ini");
    EXPECT_EQ(ini.get("Tax", "syouhi_zeiritu", ""), "8");

    p.open([&](torihiki_Form& w) {
        EXPECT_TRUE(w.tax_chk->isChecked());
        EXPECT_EQ(p.app.ledger.tax_chk_flag, 1);
        EXPECT_EQ(text(w.kaitxt[2]), "IBM");
        EXPECT_EQ(text(w.uritxt[6]), "4.16");
    });
}

// On a 1280×800 screen the ledger opens as wide as its boxes need, each date and the stock's name shown whole, the
// name without the blanks that fill its field; on a 1024×768 screen it stays within the screen. The stored name
// keeps its 16-character field.
TEST(LedgerWindow, OpensAtItsLayoutsSizeWithEveryBoxShownWhole)
{
    LedgerProgram p;
    p.open([&](torihiki_Form& w) {
        w.fitscreen(QSize(1280, 800));
        QApplication::processEvents();
        EXPECT_LE(w.width(), 1280);
        EXPECT_LE(w.height(), 800);
        EXPECT_EQ(text(w.kaitxt[1]), "IBM");
        EXPECT_EQ(text(w.uritxt[1]), "IBM");
        int checked = 0;
        for (const QLineEdit* box : w.findChildren<QLineEdit*>()) {
            if (!box->isVisible() || box->text().isEmpty())
                continue;
            ++checked;
            EXPECT_TRUE(testing_support::lineeditshownwhole(box));
        }
        EXPECT_GE(checked, 20);
        w.fitscreen(QSize(1024, 768));
        QApplication::processEvents();
        EXPECT_LE(w.width(), 1024);
        EXPECT_LE(w.height(), 768);
    });
    EXPECT_EQ(p.app.db.trade_table[1].name, "IBM");
    const std::string file = testing_support::read_bytes(p.tradefile());
    EXPECT_NE(file.find("IBM" + std::string(13, ' ')), std::string::npos) << "the name is written in its whole field";
}

// 終了 writes the ledger as it stands in memory, byte for byte; a file that cannot be written is named in one
// message, the window closes and the ledger stays in memory.
TEST(LedgerWindow, ClosingWritesTheTradeFileOrSaysItCannot)
{
    LedgerProgram p;
    p.app.db.trade_header.cash = 777;
    p.open([](torihiki_Form&) {});
    std::string expected = store::encodetradeheader(p.app.db.trade_header).bytes();
    for (int k = 1; k <= 4; ++k)
        expected += store::encodetraderec(p.app.db.trade_table[static_cast<std::size_t>(k)]).bytes();
    EXPECT_EQ(platform::read_file_bytes(p.tradefile()), expected);

    const std::filesystem::path unwritable = p.dir / "gone" / "vemo.trn";
    p.app.settings.bus.meisai_file = unwritable.string();
    p.app.db.trade_header.cash = 888;
    p.open([](torihiki_Form& w) { w.close(); });
    ASSERT_EQ(p.prompter.texts().size(), 1u);
    EXPECT_NE(p.prompter.texts()[0].find(unwritable.string()), std::string::npos);
    EXPECT_EQ(p.windows.existing("torihiki_Form"), nullptr);
    EXPECT_EQ(p.app.db.trade_header.cash, 888);
    EXPECT_EQ(p.app.db.trade_header.count, 4);
}

// The cash box through its events: a double click opens it, leaving it asks, Yes stores; it ends locked and green.
TEST(LedgerWindow, CashBoxOpensOnDoubleClickAndAsksOnLeaving)
{
    LedgerProgram p;
    p.open([&](torihiki_Form& w) {
        EXPECT_TRUE(w.moneytxt->isReadOnly());
        doubleclick(w.moneytxt);
        EXPECT_FALSE(w.moneytxt->isReadOnly());
        EXPECT_EQ(colour(w.moneytxt), w.palette().color(QPalette::Base));
        w.moneytxt->setText("600");
        p.prompter.answer(platform::Answer::Yes);
        leave(w.moneytxt);
        EXPECT_EQ(p.app.db.trade_header.cash, 600);
        EXPECT_TRUE(w.moneytxt->isReadOnly());
        EXPECT_EQ(colour(w.moneytxt), kGreen);

        doubleclick(w.moneytxt);
        w.moneytxt->setText("abc");
        leave(w.moneytxt);
        EXPECT_EQ(text(w.moneytxt), "600");
        EXPECT_EQ(colour(w.moneytxt), kGreen);
    });
    EXPECT_EQ(p.prompter.texts().size(), 1u) << testing::PrintToString(p.prompter.texts());
    EXPECT_FALSE(p.prompter.answers_left());
}

// An amount past the Currency range ends the redisplay with one message; the boxes keep what they showed. The
// print button says printing is discontinued.
TEST(LedgerWindow, OverflowKeepsTheBoxesAndPrintSaysItIsDiscontinued)
{
    LedgerProgram p;
    p.open([&](torihiki_Form& w) {
        p.app.db.trade_table[4].close = platform::Currency::from_raw(std::numeric_limits<std::int64_t>::max() / 2);
        w.ameigaracmd->click();
        EXPECT_EQ(text(w.kaitxt[2]), "IBM");
        EXPECT_EQ(text(w.uritxt[3]), "12");
        EXPECT_EQ(p.app.ledger.torihiki_pos, 1);
        w.printcmd->click();
    });
    EXPECT_EQ(
        p.prompter.texts(), (std::vector<std::string> { ledger::kAmountOverflowText, "印刷機能は、中止しました。" }));
}

// An empty ledger: empty boxes and cash, every move and confirm button off; 税率... redisplays nothing.
TEST(LedgerWindow, EmptyLedgerOpensWithEverythingOff)
{
    LedgerProgram p(false);
    p.open([&](torihiki_Form& w) {
        EXPECT_TRUE(w.moneytxt->text().isEmpty());
        EXPECT_TRUE(w.kaitxt[0]->text().isEmpty());
        EXPECT_TRUE(w.uritxt[0]->text().isEmpty());
        for (QPushButton* b : { w.kaibmeisaicmd, w.kaiameisaicmd, w.kaiupdatecmd, w.uribmeisaicmd, w.uriameisaicmd,
                 w.uriupdatecmd, w.ameigaracmd, w.bmeigaracmd })
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        testing_support::whenopen<tax_Form>([](tax_Form& t) { t.Command2_Click(); });
        w.tax_cmd->click();
        EXPECT_TRUE(w.uritxt[0]->text().isEmpty());
    });
    EXPECT_TRUE(p.prompter.texts().empty()) << testing::PrintToString(p.prompter.texts());
}

// A code not in the master is named when the start-up reads the ledger; the menu's showing reads nothing more,
// and the entry keeps what the file holds.
TEST(LedgerWindow, UnknownCodeIsNamedWhenTheFileIsRead)
{
    LedgerProgram p(true, "ZZZ");
    ASSERT_EQ(p.startup_texts.size(), 1u) << testing::PrintToString(p.startup_texts);
    EXPECT_NE(p.startup_texts[0].find("ZZZ"), std::string::npos) << p.startup_texts[0];
    p.open([](torihiki_Form& w) {
        w.ameigaracmd->click();
        EXPECT_EQ(text(w.kaitxt[2]), "ZZZ");
        EXPECT_EQ(text(w.uritxt[3]), "0") << "no latest close for an unknown code";
    });
    EXPECT_TRUE(p.prompter.texts().empty()) << testing::PrintToString(p.prompter.texts());
}

// The tax dialog: the defaults, a rate applied when its box is left, ＯＫ writing [Tax], キャンセル keeping what was
// applied but not writing it, refused text emptied, the option applied at once, an unwritable vemo.ini said.
TEST(TaxWindow, RatesApplyAtOnceAndOkWritesThem)
{
    LedgerProgram p;
    const std::filesystem::path ini = p.app.folders.Vemoinidir / "vemo.ini";
    p.taxdialog([&](tax_Form& w) {
        EXPECT_EQ(w.windowTitle().toStdString(), "ポルカナ（税率設定）");
        std::string shown;
        for (QLineEdit* box : w.zei_Text)
            shown += text(box) + " ";
        EXPECT_EQ(shown, "0 0 0 5 0 0 ");
        EXPECT_TRUE(w.cap_opt[1]->isChecked());
        EXPECT_FALSE(w.cap_opt[0]->isChecked());
        w.zei_Text[3]->setText("8");
        leave(w.zei_Text[3]);
        EXPECT_EQ(p.app.settings.tax.syouhi_zeiritu, cy(8));
        w.Command1->click();
    });
    EXPECT_EQ(platform::ProfileFile(ini).get("Tax", "syouhi_zeiritu", ""), "8");

    const auto before = platform::read_file_bytes(ini);
    p.taxdialog([&](tax_Form& w) {
        EXPECT_EQ(text(w.zei_Text[3]), "8");
        w.zei_Text[0]->setText("0.3");
        leave(w.zei_Text[0]);
        for (const char* refused : { "abc", "1e20" }) {
            w.zei_Text[1]->setText(refused);
            leave(w.zei_Text[1]);
            EXPECT_TRUE(w.zei_Text[1]->text().isEmpty()) << refused;
        }
        w.cap_opt[0]->click();
        EXPECT_EQ(p.app.settings.tax.capitalgain_tax, 0);
        w.Command2->click();
    });
    EXPECT_EQ(p.app.settings.tax.torihiki_zeiritu, cy(0.3)) << "キャンセル does not undo";
    EXPECT_EQ(p.app.settings.tax.jyouto_zeiritu, cy(0));
    EXPECT_EQ(p.app.settings.tax.capitalgain_tax, 0);
    EXPECT_EQ(platform::read_file_bytes(ini), before);

    p.app.folders.Vemoinidir = config::asfolder(p.dir / "gone");
    p.taxdialog([](tax_Form& w) { w.Command1_Click(); });
    EXPECT_EQ(p.prompter.texts(),
        (std::vector<std::string> {
            "設定ファイルに書き込めませんでした。\r\n" + (p.dir / "gone" / "vemo.ini").string() }));
    EXPECT_EQ(p.windows.existing("tax_Form"), nullptr);
}

namespace {

const QColor kYellow(255, 255, 192);

void type(QLineEdit* box, const char* text)
{
    box->setText(QString::fromUtf8(text));
    leave(box);
}

void pressenter(QLineEdit* box)
{
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(box, &enter);
}

void clickicon(QLabel* icon)
{
    const QPointF at(4, 4);
    QMouseEvent release(
        QEvent::MouseButtonRelease, at, icon->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(icon, &release);
}

} // namespace

// The new-trade frame's checks on leaving and on Enter: dates written out, codes upper-cased and named, numbers
// kept; anything else emptied, a ticker the master lacks named first.
TEST(LedgerWindow, NewTradeBoxesAreCheckedOnLeavingAndOnEnter)
{
    LedgerProgram p;
    p.open([&](torihiki_Form& w) {
        struct Case {
            int box;
            const char* typed;
            const char* after;
            const char* name;
            bool enter;
        };
        const Case cases[] = {
            { 0, "2023/5/1", "2023/05/01", "", false },
            { 0, "abc", "", "", false },
            { 1, "ibm", "IBM", "IBM", false },
            { 1, "ko", "KO", "COCA", true },
            { 1, "7203", "", "", false },
            { 2, "12.5", "12.5", "", false },
            { 2, "abc", "", "", true },
            { 3, "0", "", "", false },
            { 3, "-5", "", "", false },
            { 3, "1e20", "", "", false },
        };
        for (const Case& c : cases) {
            QLineEdit* box = w.torihikitxt[static_cast<std::size_t>(c.box)];
            box->setText(QString::fromUtf8(c.typed));
            if (c.enter)
                pressenter(box);
            else
                leave(box);
            EXPECT_EQ(text(box), c.after) << c.typed;
            if (c.box == 1) {
                EXPECT_EQ(w.meigaralbl->text().toStdString(), c.name) << c.typed;
            }
        }
        EXPECT_TRUE(p.prompter.texts().empty()) << "no message for a box emptied";
        // A price of 1e8 and shares of 1e8: their product is past the range, so the shares box is emptied.
        type(w.torihikitxt[2], "1e8");
        type(w.torihikitxt[3], "1e8");
        EXPECT_EQ(text(w.torihikitxt[3]), "");
        type(w.torihikitxt[1], "ZZZZ");
        EXPECT_EQ(text(w.torihikitxt[1]), "");
        EXPECT_EQ(p.prompter.texts(), std::vector<std::string> { "銘柄コード：ZZZZが見つかりません。" });
    });
}

// ＯＫ with boxes missing: one message, the empty boxes yellow; without a kind no box turns yellow and the focus
// goes to the kind list; No to the question empties the frame and adds nothing.
TEST(LedgerWindow, NewTradeIncompleteOrAnsweredNoAddsNothing)
{
    LedgerProgram p;
    p.open([&](torihiki_Form& w) {
        type(w.torihikitxt[1], "IBM");
        type(w.torihikitxt[3], "100");
        w.torihikiCombo->setCurrentIndex(0);
        w.torihikicmd[1]->click();
        EXPECT_EQ(p.prompter.texts(), std::vector<std::string> { "取引データが入力されていません。" });
        EXPECT_EQ(colour(w.torihikitxt[0]), kYellow);
        EXPECT_EQ(colour(w.torihikitxt[2]), kYellow);
        EXPECT_NE(colour(w.torihikitxt[1]), kYellow);
        EXPECT_NE(colour(w.torihikitxt[3]), kYellow);
        type(w.torihikitxt[0], "2005/2/1");
        EXPECT_NE(colour(w.torihikitxt[0]), kYellow) << "a check that passes gives the colour back";
        type(w.torihikitxt[2], "10");
        w.torihikiCombo->setCurrentIndex(-1);
        p.prompter.clear();
        w.torihikicmd[1]->click();
        EXPECT_EQ(p.prompter.texts(), std::vector<std::string> { "取引データが入力されていません。" });
        EXPECT_NE(colour(w.torihikitxt[0]), kYellow);
        EXPECT_EQ(w.focusWidget(), w.torihikiCombo);

        w.torihikiCombo->setCurrentIndex(0);
        p.prompter.clear();
        p.prompter.answer(platform::Answer::No);
        w.torihikicmd[1]->click();
        EXPECT_EQ(p.prompter.texts(), std::vector<std::string> { "取引明細書（IBM：IBM ）を追加しますか？" });
        for (QLineEdit* box : w.torihikitxt)
            EXPECT_EQ(text(box), "");
        EXPECT_EQ(w.torihikiCombo->currentIndex(), -1);
        EXPECT_EQ(p.app.db.trade_header.count, 4);
    });
}

// The main road through the real main window: a trade added to an empty ledger (the cash lowered by the
// settlement amount shown, the chart stock left alone), a partial sale confirmed, a plan registered in the
// commission dialog, then the trade deleted, which closes the window; the next showing redisplays nothing.
TEST(LedgerWindow, AddConfirmRegisterAndDelete)
{
    LedgerProgram p(false);
    const int chart_stock = p.app.db.cur_slot.index;
    p.open([&](torihiki_Form& w) {
        type(w.torihikitxt[0], "2005/2/1");
        type(w.torihikitxt[1], "ibm");
        type(w.torihikitxt[2], "10");
        type(w.torihikitxt[3], "1000");
        w.torihikiCombo->setCurrentIndex(0);
        p.prompter.answer(platform::Answer::Yes);
        w.torihikicmd[1]->click();
        EXPECT_EQ(p.prompter.texts(), std::vector<std::string> { "取引明細書（IBM：IBM ）を追加しますか？" });
        EXPECT_EQ(p.app.db.trade_header.count, 2);
        EXPECT_EQ(p.app.ledger.torihiki_pos, 1);
        EXPECT_EQ(text(w.kaitxt[2]), "IBM");
        EXPECT_EQ(text(w.kaitxt[0]), "2005/02/01");
        platform::Currency shown;
        ASSERT_TRUE(platform::Currency::parse(text(w.kaitxt[7]), shown)) << text(w.kaitxt[7]);
        const std::int64_t settlement = ledger::roundtoeven(shown); // the 精算額 shown, rounded as it is booked
        EXPECT_EQ(p.app.db.trade_header.cash, 500 - settlement);
        EXPECT_EQ(text(w.moneytxt), std::to_string(500 - settlement));
        EXPECT_EQ(p.app.db.cur_slot.index, chart_stock) << "the chart stock stays";
        EXPECT_TRUE(w.uriupdatecmd->isEnabled());
        EXPECT_EQ(text(w.torihikitxt[1]), "") << "the frame is emptied";

        // 400 of 1000 sold: the sell frame then shows the open rest.
        p.prompter.clear();
        const std::int32_t cash = p.app.db.trade_header.cash;
        type(w.uritxt[0], "2005/3/1");
        type(w.uritxt[3], "12");
        type(w.uritxt[4], "400");
        p.prompter.answer(platform::Answer::Yes).answer(platform::Answer::No);
        w.uriupdatecmd->click();
        ASSERT_EQ(p.prompter.texts().size(), 2u);
        EXPECT_EQ(p.prompter.texts()[0], "取引明細書（IBM：IBM ）を確定しますか？");
        EXPECT_EQ(p.app.db.trade_header.count, 3);
        EXPECT_EQ(text(w.uritxt[4]), "600");
        EXPECT_EQ(p.app.ledger.torihiki_sub, 2);
        EXPECT_GT(p.app.db.trade_header.cash, cash) << "the proceeds are booked";
        EXPECT_EQ(p.app.db.trade_table[2].tax_mode, ledger::kDeclaredMode);

        // A plan registered: the default stays on it, the template appended.
        bool feeran = false;
        testing_support::whenopen<fee_Form>(
            [&](fee_Form& f) {
                EXPECT_EQ(f.windowTitle().toStdString(), "ポルカナ（手数料設定）");
                EXPECT_EQ(f.feeritu_text[1]->text().toStdString(), "0.38");
                f.feeritu_text[1]->setText("abc");
                leave(f.feeritu_text[1]);
                EXPECT_EQ(f.feeritu_text[1]->text().toStdString(), "0");
                f.feeritu_text[1]->setText("0.5");
                leave(f.feeritu_text[1]);
                f.Command1->click();
                EXPECT_EQ(f.Combo1->count(), 2);
                EXPECT_EQ(f.feeritu_text[1]->text().toStdString(), "0.5");
                f.Command2->click();
            },
            &feeran);
        w.fee_cmd->click();
        EXPECT_TRUE(feeran);
        EXPECT_EQ(p.app.db.fee_header.plan_count, 2);
        EXPECT_EQ(p.app.db.fee_header.fee_default_plan, 1);

        // The only trade deleted: the message, the file written with no entry, the window closed.
        p.prompter.clear();
        p.prompter.answer(platform::Answer::Yes);
        clickicon(w.Image1);
        EXPECT_EQ(p.prompter.texts(),
            (std::vector<std::string> {
                "取引明細書（IBM：IBM ）を削除しますか？", "すべての取引明細を削除しました。" }));
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(p.app.db.trade_header.count, 0);
    EXPECT_EQ(p.app.ledger.torihiki_pos, 0);
    EXPECT_EQ(p.app.ledger.torihiki_sub, 0);
    store::Database file;
    store::loadtradefile(file, store::StoreOptions {}, p.tradefile(), 0, p.prompter);
    EXPECT_EQ(file.trade_header.count, 0);
    p.prompter.clear();
    p.open([&](torihiki_Form& w) {
        testing_support::whenopen<tax_Form>([](tax_Form& t) { t.Command2_Click(); });
        w.tax_cmd->click();
        EXPECT_TRUE(w.uritxt[0]->text().isEmpty()) << "no deleted trade is shown again";
    });
}

// 確定 with the boxes emptied: one message and three yellow boxes; more shares than are open: the message after
// both questions, the shares box emptied, nothing stored.
TEST(LedgerWindow, ConfirmRefusesEmptyBoxesAndTooManyShares)
{
    LedgerProgram p;
    p.open([&](torihiki_Form& w) {
        for (std::size_t i : { 0u, 3u, 4u })
            w.uritxt[i]->clear();
        w.uriupdatecmd->click();
        EXPECT_EQ(p.prompter.texts(), std::vector<std::string> { "データが入力されていません。" });
        for (std::size_t i : { 0u, 3u, 4u })
            EXPECT_EQ(colour(w.uritxt[i]), kYellow) << i;
        type(w.uritxt[0], "2003/1/5");
        EXPECT_EQ(text(w.uritxt[0]), "2003/01/05");
        type(w.uritxt[3], "12");
        type(w.uritxt[4], "-100");
        EXPECT_EQ(text(w.uritxt[4]), "");
        type(w.uritxt[4], "1200");
        p.prompter.clear();
        p.prompter.answer(platform::Answer::Yes).answer(platform::Answer::Yes);
        const std::string before = platform::read_file_bytes(p.tradefile()).value_or("");
        w.uriupdatecmd->click();
        EXPECT_EQ(p.prompter.texts().back(), "株数が多すぎます。");
        EXPECT_EQ(text(w.uritxt[4]), "");
        EXPECT_EQ(colour(w.uritxt[4]), kYellow);
        EXPECT_EQ(p.app.db.trade_table[2].trade_date, 0);
        EXPECT_EQ(platform::read_file_bytes(p.tradefile()).value_or(""), before);
        p.prompter.clear();
        p.prompter.answer(platform::Answer::No);
        type(w.uritxt[4], "1000");
        w.uriupdatecmd->click();
        EXPECT_EQ(p.prompter.texts().size(), 1u) << "No asks nothing more";
        EXPECT_EQ(p.app.db.trade_table[2].trade_date, 0);
    });
}

// No to the deletion question: every entry and number stays, the file is not written.
TEST(LedgerWindow, DeleteAnsweredNoKeepsTheLedger)
{
    LedgerProgram p;
    const std::string before = platform::read_file_bytes(p.tradefile()).value_or("");
    p.open([&](torihiki_Form& w) {
        w.ameigaracmd->click();
        p.prompter.answer(platform::Answer::No);
        clickicon(w.Image1);
        EXPECT_EQ(p.prompter.texts(), std::vector<std::string> { "取引明細書（KO：COCA ）を削除しますか？" });
        EXPECT_EQ(p.app.db.trade_header.count, 4);
        EXPECT_EQ(p.app.db.trade_header.last_trade_number, 4);
        EXPECT_EQ(platform::read_file_bytes(p.tradefile()).value_or(""), before);
        EXPECT_TRUE(w.isVisible());
    });
}

} // namespace torihiki_form_test

namespace torihiki_form_test {

// A new trade is written whole at once: before the ledger closes, its two entries in the file carry the stock's name
// and latest close, as a read would give them.
TEST(LedgerWindow, ANewTradeIsWrittenWithItsNameAndLatestClose)
{
    LedgerProgram p;
    p.open([&](torihiki_Form& w) {
        type(w.torihikitxt[0], "2005/2/1");
        type(w.torihikitxt[1], "ko");
        type(w.torihikitxt[2], "20");
        type(w.torihikitxt[3], "50");
        w.torihikiCombo->setCurrentIndex(0);
        p.prompter.answer(platform::Answer::Yes);
        w.torihikicmd[1]->click();
        ASSERT_EQ(p.app.db.trade_header.count, 6);
        const std::string bytes = platform::read_file_bytes(p.tradefile()).value_or("");
        ASSERT_EQ(bytes.size(), 7 * store::kTradeRecordLength);
        for (int record : { 6, 7 }) {
            platform::Record r(store::kTradeRecordLength);
            r.bytes() = bytes.substr(
                static_cast<std::size_t>(record - 1) * store::kTradeRecordLength, store::kTradeRecordLength);
            const store::TradeRec e = store::decodetraderec(r);
            EXPECT_EQ(e.name, "COCA") << "record " << record;
            EXPECT_EQ(e.close, cy(21)) << "record " << record;
            EXPECT_EQ(e.close_date, platform::makedate(2005, 2, 25)) << "record " << record;
        }
    });
}

// A trade file that cannot be written (its folder went while the program ran): a new trade, a 確定 and a deletion
// each say so once and leave the ledger in memory as the file last written holds it.
TEST(LedgerWindow, ChangesThatCannotBeWrittenLeaveTheLedgerAsTheFile)
{
    LedgerProgram p;
    const store::TradeHeader header = p.app.db.trade_header;
    const std::vector<store::TradeRec> table = p.app.db.trade_table;
    const std::filesystem::path gone = p.dir / "gone" / "vemo.trn";
    p.app.settings.bus.meisai_file = gone.string();
    const std::string said = std::string(ledger::kUnwritableTradeFileText) + "\r\n" + gone.string();
    p.open([&](torihiki_Form& w) {
        type(w.torihikitxt[0], "2005/2/1");
        type(w.torihikitxt[1], "ko");
        type(w.torihikitxt[2], "20");
        type(w.torihikitxt[3], "50");
        w.torihikiCombo->setCurrentIndex(0);
        p.prompter.answer(platform::Answer::Yes);
        w.torihikicmd[1]->click();
        EXPECT_EQ(p.prompter.texts().back(), said) << "a new trade";
        EXPECT_EQ(p.app.db.trade_header, header);
        EXPECT_EQ(p.app.db.trade_table, table);

        p.prompter.clear();
        type(w.uritxt[0], "2005/3/1");
        type(w.uritxt[3], "12");
        type(w.uritxt[4], "400");
        p.prompter.answer(platform::Answer::Yes).answer(platform::Answer::No);
        w.uriupdatecmd->click();
        EXPECT_EQ(p.prompter.texts().back(), said) << "a sale confirmed";
        EXPECT_EQ(p.app.db.trade_header, header);
        EXPECT_EQ(p.app.db.trade_table, table);

        p.prompter.clear();
        p.prompter.answer(platform::Answer::Yes);
        clickicon(w.Image1);
        EXPECT_EQ(p.prompter.texts().back(), said) << "a trade deleted";
        EXPECT_EQ(p.app.db.trade_header, header);
        EXPECT_EQ(p.app.db.trade_table, table);
        EXPECT_TRUE(w.isVisible());
        p.prompter.clear();
    });
    EXPECT_FALSE(std::filesystem::exists(gone.parent_path()));
}

// After 手数料... both frames show the trade with the plans as they now stand: the buy frame's commission too.
TEST(LedgerWindow, BothFramesAreShownAgainAfterTheCommissionDialog)
{
    LedgerProgram p;
    p.open([&](torihiki_Form& w) {
        const std::string buy_fee = text(w.kaitxt[5]);
        const std::string sell_fee = text(w.uritxt[5]);
        testing_support::whenopen<fee_Form>([](fee_Form& f) {
            for (std::size_t r = 1; r <= 6; ++r)
                f.feeritu_text[r]->setText("2");
            f.Command1->click();
            f.Combo1->setCurrentIndex(0);
            f.Combo1_Click();
            f.Command2->click();
        });
        w.fee_cmd->click();
        EXPECT_EQ(p.app.db.fee_table[1].feeritu[1], cy(2));
        EXPECT_NE(text(w.kaitxt[5]), buy_fee) << "the buy frame's commission follows the plan";
        EXPECT_NE(text(w.uritxt[5]), sell_fee);
    });
}

// 手数料... from the ledger opened through the main menu: every caption of the commission dialog, its column headings
// among them, shows its whole text where the dialog paints it.
TEST(FeeWindow, EveryCaptionShowsWhole)
{
    LedgerProgram p;
    bool seen = false;
    p.open([&](torihiki_Form& w) {
        testing_support::whenopen<fee_Form>([&](fee_Form& f) {
            const QList<QLabel*> labels = f.findChildren<QLabel*>();
            EXPECT_EQ(labels.size(), 22);
            for (const QLabel* label : labels) {
                ASSERT_TRUE(label->isVisible()) << label->objectName().toStdString();
                EXPECT_TRUE(testing_support::labelshownwhole(label));
                EXPECT_LE(label->fontMetrics().height(), label->contentsRect().height())
                    << label->objectName().toStdString();
            }
            // The heading over the rate and add-on columns ends before the surcharge frame and the minimum's caption.
            const QRect heading = f.Label1[1]->geometry();
            EXPECT_LE(heading.right(), f.Frame1->geometry().left()) << "the surcharge frame";
            EXPECT_LE(heading.right(), f.Label1[10]->geometry().left());
            // Every control of a frame, its column headings first, stands below the frame's caption and line, and
            // within the frame; the buttons stand below the frame.
            for (const QGroupBox* frame : { f.fee_frame, f.Frame1 }) {
                const QRect inside = frame->contentsRect();
                for (const QWidget* control : frame->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                    const std::string name = control->objectName().toStdString();
                    EXPECT_GE(control->y(), inside.top()) << name << " in " << frame->objectName().toStdString();
                    EXPECT_LE(control->geometry().bottom(), inside.bottom()) << name;
                }
            }
            EXPECT_GT(f.Command1->y(), f.fee_frame->geometry().bottom());
            EXPECT_LE(f.Command1->geometry().bottom(), f.height());
            seen = true;
            f.Command2->click();
        });
        w.fee_cmd->click();
    });
    EXPECT_TRUE(seen);
}

// A "vemo.fee" that cannot be written or read (its folder gone, a folder in its place): 登録 and 終了 each say so in
// Japanese, nothing escapes, 終了 closes the dialog, and the plans in memory stay as they were.
TEST(FeeWindow, AFileThatCannotBeWrittenIsSaidAndMemoryStaysAsTheFile)
{
    struct Case {
        const char* name;
        bool folder_in_place; // vemo.fee is a folder in the system folder; otherwise the system folder is gone
    };
    for (const Case& c :
        { Case { "a system folder that is gone", false }, Case { "a folder in the file's place", true } }) {
        SCOPED_TRACE(c.name);
        LedgerProgram p;
        const store::FeeHeader header = p.app.db.fee_header;
        const std::vector<store::FeeRec> table = p.app.db.fee_table;
        std::filesystem::path folder = p.dir / "gone";
        if (c.folder_in_place) {
            folder = p.dir / "system";
            std::filesystem::create_directories(folder / store::kFeeFileName / "x");
        }
        p.app.settings.bus.system_dir = folder.string() + "/";
        const std::string said
            = std::string(ledger::kFeeFileUnwritableText) + "\r\n" + (folder / store::kFeeFileName).string();
        bool ran = false;
        bool closed = false;
        testing_support::whenopen<fee_Form>(
            [&](fee_Form& f) {
                f.feeritu_text[1]->setText("0.9");
                f.Command1->click();
                EXPECT_TRUE(f.isVisible()) << "the dialog stays open for another try";
                EXPECT_EQ(f.feeritu_text[1]->text().toStdString(), "0.9") << "the boxes keep what was typed";
                f.Command2->click();
                closed = !f.isVisible();
            },
            &ran);
        EXPECT_TRUE(p.app.windows.show_modal("fee_Form"));
        QApplication::processEvents();
        EXPECT_TRUE(ran);
        EXPECT_TRUE(closed) << "終了 closes the dialog";
        EXPECT_EQ(p.prompter.texts(), (std::vector<std::string> { said, said }));
        EXPECT_EQ(p.app.db.fee_header, header);
        EXPECT_EQ(p.app.db.fee_table, table);
        EXPECT_EQ(std::filesystem::exists(p.dir / "gone"), false);
        EXPECT_EQ(std::filesystem::is_directory(p.dir / "system" / store::kFeeFileName), c.folder_in_place);
    }
}

// Enter in a rate box presses ＯＫ before the box was left: the rate typed is the one written and the one in effect.
// A negative rate or plan value is refused.
TEST(TaxWindow, EnterWritesTheRateTypedAndNegativeValuesAreRefused)
{
    LedgerProgram p;
    const std::filesystem::path ini = p.app.folders.Vemoinidir / "vemo.ini";
    bool closed = false;
    p.taxdialog([&](tax_Form& w) {
        w.zei_Text[3]->setFocus();
        w.zei_Text[3]->setText("8");
        pressenter(w.zei_Text[3]);
        closed = !w.isVisible();
    });
    EXPECT_TRUE(closed) << "Enter presses ＯＫ";
    EXPECT_EQ(p.app.settings.tax.syouhi_zeiritu, cy(8));
    EXPECT_EQ(platform::ProfileFile(ini).get("Tax", "syouhi_zeiritu", ""), "8");

    p.taxdialog([&](tax_Form& w) {
        w.zei_Text[4]->setText("-3");
        leave(w.zei_Text[4]);
        EXPECT_TRUE(w.zei_Text[4]->text().isEmpty());
        w.Command1->click();
    });
    EXPECT_EQ(p.prompter.texts(), std::vector<std::string> { ledger::kNegativeTaxRateText });
    EXPECT_EQ(p.app.settings.tax.syotoku_zeiritu, cy(0));
    EXPECT_EQ(platform::ProfileFile(ini).get("Tax", "syotoku_zeiritu", ""), "0");

    testing_support::whenopen<fee_Form>([](fee_Form& f) {
        f.minmaxfee_text[1]->setText("-100");
        leave(f.minmaxfee_text[1]);
        EXPECT_EQ(f.minmaxfee_text[1]->text().toStdString(), "0");
        f.addryoukin2_text[1]->setText("-5");
        f.feebox_LostFocus(f.addryoukin2_text[1]);
        EXPECT_EQ(f.addryoukin2_text[1]->text().toStdString(), "0");
        f.Command2->click();
    });
    EXPECT_TRUE(p.app.windows.show_modal("fee_Form"));
}

} // namespace torihiki_form_test

// The display of a ledger entry (boxes, locks, colours, buttons, totals), the moves between trades and closing
// entries, the write at closing and the print button.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ledger/ledger_view.h"
#include "ledger/trade_table.h"
#include "ledger_fixture.h"
#include "platform/files.h"
#include "store/trade_file.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace ledger_view_test {

using namespace ledger;
using namespace ledger_testing;

namespace {

constexpr double kBought = 45000; // 2023/03/15
constexpr double kCloseDay = 45010; // 2023/03/25, the latest close's date

// Appends an entry whose latest close is dated kCloseDay.
int addentry(LedgerFixture& f, int number, int local, int kind, double date, double price, double shares, double close,
    int mode = kDeclaredMode, int plan = 1)
{
    const int k = f.add(number, local, kind, date, price, shares, close, mode, plan);
    f.db.trade_table[static_cast<std::size_t>(k)].close_date = kCloseDay;
    f.db.trade_table[static_cast<std::size_t>(k)].name = "AAA CORP";
    return k;
}

// 1000 bought at 10, not sold yet, latest close 12: BB's worked trade.
void freshtrade(LedgerFixture& f, int number = 1, double sale_date = 0)
{
    addentry(f, number, 1, kCashBuy, kBought, 10, 1000, 12);
    addentry(f, number + 1, 1, kCashSale, sale_date, 0, 1000, 12);
}

std::vector<std::string> texts(const EntryView& v)
{
    std::vector<std::string> out;
    for (const BoxView& b : v.boxes)
        out.push_back(b.text);
    return out;
}

// The locks and colours of boxes 0, 3 and 4 must be `editable` and `colour`; every other box locked and cyan.
void expectlocks(const EntryView& v, bool editable, BoxColour colour, const std::string& what)
{
    for (std::size_t i = 0; i < v.boxes.size(); ++i) {
        const bool entered = i == 0 || i == 3 || i == 4;
        EXPECT_EQ(v.boxes[i].editable, entered && editable) << what << " box " << i;
        EXPECT_EQ(v.boxes[i].colour, entered ? colour : BoxColour::Cyan) << what << " box " << i;
    }
}

struct Buttons {
    bool previous_sale, next_sale, confirm, previous_trade, next_trade;
};

void expectbuttons(const EntryView& v, Buttons b, const std::string& what)
{
    EXPECT_EQ(v.previous_sale, b.previous_sale) << what << " ＜";
    EXPECT_EQ(v.next_sale, b.next_sale) << what << " ＞";
    EXPECT_EQ(v.confirm, b.confirm) << what << " 確定";
    EXPECT_EQ(v.previous_trade, b.previous_trade) << what << " 前銘柄";
    EXPECT_EQ(v.next_trade, b.next_trade) << what << " 次銘柄";
}

Redisplay first(LedgerFixture& f, const LedgerState& state = {})
{
    const auto r = firsttrade(f.terms(state.tax_chk_flag), f.db, state);
    if (!r)
        throw std::logic_error("the ledger shows no first trade");
    return *r;
}

LedgerState after(const Redisplay& r, int tax_chk_flag = 1) { return { r.torihiki_pos, r.torihiki_sub, tax_chk_flag }; }

} // namespace

TEST(LedgerView, EmptyLedgerShowsNothing)
{
    LedgerFixture f;
    const LedgerState state;
    EXPECT_FALSE(firsttrade(f.terms(), f.db, state));
    EXPECT_FALSE(redisplay(f.terms(), f.db, state)); // no trade shown yet: pos + sub is 0
    for (int step : { 1, -1 }) {
        EXPECT_FALSE(steptrade(f.terms(), f.db, state, step)) << step;
        EXPECT_FALSE(stepsale(f.terms(), f.db, state, step)) << step;
    }
}

// A fresh 1/101 trade: the buy locked and cyan, the open sale editable in the window's colour with the latest close
// and its date, 確定 on; BB's worked figures in the boxes and the totals.
TEST(LedgerView, FreshTradeShowsItsBuyAndItsOpenSale)
{
    LedgerFixture f;
    freshtrade(f);
    f.db.trade_header.cash = 500;
    const Redisplay r = first(f);
    ASSERT_EQ(r.views.size(), 2u);
    EXPECT_EQ(r.torihiki_pos, 1);
    EXPECT_EQ(r.torihiki_sub, 1);

    const EntryView& buy = r.views[0];
    EXPECT_FALSE(buy.sell_frame);
    EXPECT_EQ(buy.cash, "500");
    // The name shows without the blanks that fill its 16-character field; 2.6 of consumption tax shows its fraction.
    EXPECT_EQ(texts(buy),
        (std::vector<std::string> { "2023/03/15", "AAA CORP", "AAA", "10", "1000", "52", "2.6", "10054.6" }));
    expectlocks(buy, false, BoxColour::Cyan, "buy");
    expectbuttons(buy, { false, false, false, false, false }, "buy");
    EXPECT_FALSE(buy.totals);

    const EntryView& sale = r.views[1];
    EXPECT_TRUE(sale.sell_frame);
    EXPECT_EQ(texts(sale),
        (std::vector<std::string> { "2023/03/25", "AAA CORP", "AAA", "12", "1000", "52", "2.6", "0", "0", "11945.4" }));
    expectlocks(sale, true, BoxColour::Window, "sale");
    expectbuttons(sale, { false, false, true, false, false }, "sale");
    ASSERT_TRUE(sale.totals);
    const TotalsView& t = *sale.totals;
    EXPECT_EQ(t.valuation_profit, "1892");
    EXPECT_EQ(t.trade_profit, "1892");
    EXPECT_EQ(t.return_rate, "18.8");
    EXPECT_EQ(t.holdings, "11946");
    EXPECT_EQ(t.holdings_profit, "1892");
    EXPECT_EQ(t.fees, "104");
    EXPECT_EQ(t.taxes, "4");
}

// Sale dates that mark the entry open or done: −1 (a file from elsewhere) is open and magenta; a real date locks the
// boxes cyan and shows the entry's own date and price.
TEST(LedgerView, SaleDateDecidesLocksColoursAndConfirm)
{
    struct Case {
        const char* what;
        double sale_date, sale_price;
        bool editable;
        BoxColour colour;
        const char *date, *price;
    } cases[] = {
        { "open, dated 0", 0, 0, true, BoxColour::Window, "2023/03/25", "12" },
        { "open, dated -1", -1, 0, true, BoxColour::Magenta, "2023/03/25", "12" },
        { "done", 45005, 11.5, false, BoxColour::Cyan, "2023/03/20", "11.5" },
    };
    for (const Case& c : cases) {
        LedgerFixture f;
        addentry(f, 1, 1, kCashBuy, kBought, 10, 1000, 12);
        addentry(f, 2, 1, kCashSale, c.sale_date, c.sale_price, 1000, 12);
        const EntryView sale = first(f).views[1];
        expectlocks(sale, c.editable, c.colour, c.what);
        EXPECT_EQ(sale.confirm, c.editable) << c.what;
        EXPECT_EQ(sale.boxes[0].text, c.date) << c.what;
        EXPECT_EQ(sale.boxes[3].text, c.price) << c.what;
    }
}

// A trade sold in three parts opens on its third sale; ＜ steps to the second and the first, where ＜ is off and ＞
// on; ＞ steps back. The opening entry's local number is the count of its sales.
TEST(LedgerView, SalesOfOneTradeAreSteppedThrough)
{
    LedgerFixture f;
    addentry(f, 1, 3, kCashBuy, kBought, 10, 3000, 12);
    addentry(f, 2, 1, kCashSale, 45003, 11, 1000, 12);
    addentry(f, 2, 2, kCashSale, 45004, 11.5, 1000, 12);
    addentry(f, 2, 3, kCashSale, 0, 0, 1000, 12);
    Redisplay r = first(f);
    EXPECT_EQ(r.torihiki_sub, 3);
    expectbuttons(r.views[1], { true, false, true, false, false }, "third");
    struct Step {
        int step;
        int sub;
        const char* price;
        Buttons buttons;
    } steps[] = {
        { -1, 2, "11.5", { true, true, false, false, false } },
        { -1, 1, "11", { false, true, false, false, false } },
        { +1, 2, "11.5", { true, true, false, false, false } },
    };
    for (const Step& s : steps) {
        const auto next = stepsale(f.terms(), f.db, after(r), s.step);
        ASSERT_TRUE(next) << s.sub;
        r = *next;
        ASSERT_EQ(r.views.size(), 1u);
        EXPECT_EQ(r.torihiki_pos, 1);
        EXPECT_EQ(r.torihiki_sub, s.sub);
        EXPECT_EQ(r.views[0].boxes[3].text, s.price) << s.sub;
        expectbuttons(r.views[0], s.buttons, "sale " + std::to_string(s.sub));
    }
    // Past the first sale is the buy entry, which is not a sale of this trade: ＜ is off there, and the buy shown
    // keeps torihiki_sub.
    r.torihiki_sub = 1;
    const auto buy = stepsale(f.terms(), f.db, after(r), -1);
    ASSERT_TRUE(buy);
    EXPECT_EQ(buy->torihiki_sub, 1);
    EXPECT_FALSE(buy->views[0].sell_frame);
}

// 次銘柄 and 前銘柄 over two trades: off on the first and the last trade, a step beyond the ends shows nothing.
TEST(LedgerView, TradesAreSteppedThrough)
{
    LedgerFixture f;
    freshtrade(f, 1);
    addentry(f, 3, 1, kCashBuy, kBought, 20, 100, 21);
    addentry(f, 4, 1, kCashSale, 0, 0, 100, 21);
    const Redisplay one = first(f);
    for (const EntryView& v : one.views)
        EXPECT_TRUE(!v.previous_trade && v.next_trade);
    const auto two = steptrade(f.terms(), f.db, after(one), 1);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->torihiki_pos, 3);
    ASSERT_EQ(two->views.size(), 2u);
    EXPECT_EQ(two->views[0].boxes[3].text, "20");
    EXPECT_EQ(two->views[1].boxes[3].text, "21");
    for (const EntryView& v : two->views)
        EXPECT_TRUE(v.previous_trade && !v.next_trade);
    EXPECT_FALSE(steptrade(f.terms(), f.db, after(*two), 1));
    const auto back = steptrade(f.terms(), f.db, after(*two), -1);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->torihiki_pos, 1);

    LedgerFixture single;
    freshtrade(single);
    for (const EntryView& v : first(single).views)
        EXPECT_TRUE(!v.previous_trade && !v.next_trade);
}

// A damaged table: a trade without its sale, or a sale count that points past the table, shows nothing, so the
// window keeps what it showed.
TEST(LedgerView, MissingSideOfADamagedTableShowsNothing)
{
    LedgerFixture lone;
    addentry(lone, 1, 1, kCashBuy, kBought, 10, 1000, 12);
    EXPECT_FALSE(firsttrade(lone.terms(), lone.db, {}));

    LedgerFixture past;
    addentry(past, 1, 5, kCashBuy, kBought, 10, 1000, 12); // claims five sales, the table holds one
    addentry(past, 2, 1, kCashSale, 0, 0, 1000, 12);
    EXPECT_FALSE(firsttrade(past.terms(), past.db, {}));

    LedgerFixture gap;
    freshtrade(gap, 1);
    addentry(gap, 3, 1, kCashBuy, kBought, 10, 1000, 12); // its sale is missing
    const Redisplay r = first(gap);
    EXPECT_FALSE(steptrade(gap.terms(), gap.db, after(r), 1));
    EXPECT_FALSE(stepsale(gap.terms(), gap.db, { 1, 3, 1 }, 1)); // entry 5 does not exist
}

// Capital-gain mode 0 withholds the transfer tax on the sale amount, shown with its fraction; with tax_chk off the
// settings' plan and mode replace the entry's.
TEST(LedgerView, ModeAndPlanFollowTheCheckBox)
{
    struct Case {
        const char* what;
        int entry_mode, entry_plan, tax_chk_flag, setting_mode, default_plan;
        const char *fee, *transfer;
    } cases[] = {
        { "mode 0 of the entry", kWithheldMode, 1, 1, kDeclaredMode, 1, "52", "12.6" },
        { "mode 1 of the entry", kDeclaredMode, 1, 1, kWithheldMode, 2, "52", "0" },
        { "tax_chk off: settings' mode 0, plan 2", kDeclaredMode, 1, 0, kWithheldMode, 2, "1000", "12.6" },
        { "tax_chk off: settings' mode 1", kWithheldMode, 2, 0, kDeclaredMode, 1, "52", "0" },
    };
    for (const Case& c : cases) {
        LedgerFixture f;
        f.settings.tax.jyouto_zeiritu = cy(1.05);
        f.settings.tax.capitalgain_tax = c.setting_mode;
        f.db.fee_header.fee_default_plan = static_cast<std::int16_t>(c.default_plan);
        addentry(f, 1, 1, kCashBuy, kBought, 10, 100, 12, c.entry_mode, c.entry_plan);
        addentry(f, 2, 1, kCashSale, 0, 0, 100, 12, c.entry_mode, c.entry_plan);
        const EntryView sale = first(f, { 0, 0, c.tax_chk_flag }).views[1];
        EXPECT_EQ(sale.boxes[5].text, c.fee) << c.what; // 1200 traded
        EXPECT_EQ(sale.boxes[8].text, c.transfer) << c.what; // 1200 × 1.05 %
    }
}

// The dialogs' redisplay shows both frames again with the rates as they now stand: the trade's opening entry,
// then the entry on screen, whose closing-entry number is kept.
TEST(LedgerView, RedisplayShowsBothFramesWithTheRatesNow)
{
    LedgerFixture f;
    freshtrade(f);
    const Redisplay r = first(f);
    f.settings.tax.syouhi_zeiritu = cy(8);
    const auto again = redisplay(f.terms(), f.db, after(r));
    ASSERT_TRUE(again);
    ASSERT_EQ(again->views.size(), 2u);
    EXPECT_FALSE(again->views[0].sell_frame);
    EXPECT_TRUE(again->views[1].sell_frame);
    for (const EntryView& v : again->views)
        EXPECT_EQ(v.boxes[6].text, "4.16") << "sell frame " << v.sell_frame; // 52 × 8 %
    EXPECT_EQ(again->torihiki_pos, r.torihiki_pos);
    EXPECT_EQ(again->torihiki_sub, r.torihiki_sub);
}

// A short sale: sold first (the sell frame), bought back by its closing entry (the buy frame), whose totals value
// the sell frame's entry.
TEST(LedgerView, ShortSaleShowsItsBuyBackInTheBuyFrame)
{
    LedgerFixture f;
    addentry(f, 1, 1, kShortSale, kBought, 12, 1000, 10);
    addentry(f, 2, 1, kBuyBack, 0, 0, 1000, 10);
    const Redisplay r = first(f);
    EXPECT_TRUE(r.views[0].sell_frame);
    EXPECT_FALSE(r.views[1].sell_frame);
    EXPECT_TRUE(r.views[1].confirm);
    EXPECT_TRUE(r.views[1].totals);
    expectlocks(r.views[1], true, BoxColour::Window, "buy-back");
}

TEST(LedgerView, AmountBeyondTheCurrencyRangeThrows)
{
    LedgerFixture f;
    addentry(f, 1, 1, kCashBuy, kBought, 10, 1000, 12);
    addentry(f, 2, 1, kCashSale, 0, 0, 1000, 12);
    f.db.trade_table[2].close = Currency::from_raw(std::numeric_limits<std::int64_t>::max() / 2);
    EXPECT_THROW(firsttrade(f.terms(), f.db, {}), std::overflow_error);
}

// Closing writes the trade file whole, byte for byte as the store encodes it; a file that cannot be written is named
// in one message and the ledger stays in memory.
TEST(LedgerView, ClosingWritesTheTradeFileOrSaysItCannot)
{
    LedgerFixture f;
    freshtrade(f);
    f.db.trade_header.cash = 123456;
    testing_support::TempDir dir;
    testing_support::ScriptedPrompter prompter;
    const std::filesystem::path file = dir / "vemo.trn";
    EXPECT_TRUE(saveledger(f.db, file, prompter));
    std::string expected = store::encodetradeheader(f.db.trade_header).bytes();
    for (int k = 1; k <= 2; ++k)
        expected += store::encodetraderec(f.db.trade_table[static_cast<std::size_t>(k)]).bytes();
    EXPECT_EQ(platform::read_file_bytes(file), expected);
    EXPECT_TRUE(prompter.texts().empty());

    const std::filesystem::path unwritable = dir / "missing" / "vemo.trn";
    const store::TradeHeader before = f.db.trade_header;
    EXPECT_FALSE(saveledger(f.db, unwritable, prompter));
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_NE(prompter.shown()[0].text.find(unwritable.string()), std::string::npos);
    EXPECT_EQ(prompter.shown()[0].title, "ポルカナ");
    EXPECT_EQ(f.db.trade_header, before);
    EXPECT_EQ(f.db.trade_table.size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(unwritable));
}

TEST(LedgerView, PrintSaysItIsDiscontinued)
{
    testing_support::ScriptedPrompter prompter;
    torihikiprint(prompter);
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].text, "印刷機能は、中止しました。");
    EXPECT_EQ(prompter.shown()[0].title, "ポルカナ");
    EXPECT_EQ(prompter.shown()[0].style.buttons, platform::Buttons::Ok);
    EXPECT_EQ(prompter.shown()[0].style.icon, platform::Icon::Exclamation);
}

} // namespace ledger_view_test

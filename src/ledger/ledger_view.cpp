// The display of a ledger entry, the moves between trades and closing entries, and the write at closing.
#include "ledger/ledger_view.h"

#include "ledger/ledger_totals.h"
#include "ledger/rounding.h"
#include "ledger/trade_table.h"
#include "platform/date.h"
#include "platform/file_error.h"
#include "platform/prompter.h"
#include "platform/text.h"
#include "store/text_helpers.h"
#include "store/trade_file.h"

namespace ledger {

namespace {

constexpr std::size_t kNameWidth = 16; // the name field of a trade record, shown as stored less its trailing blanks
constexpr int kUnsetDate = -1; // an open entry from a file written elsewhere
constexpr std::size_t kBuyBoxes = 8;
constexpr std::size_t kSellBoxes = 10;

store::TradeRec& entry(store::Database& db, int k) { return db.trade_table[static_cast<std::size_t>(k)]; }

bool isentry(const store::Database& db, int k) { return k >= 1 && k <= tradecount(db); }

std::string decimal(Currency x) { return numbertext(x.to_double()); }

TotalsView totalstexts(const LedgerTotals& t)
{
    TotalsView v;
    v.valuation_profit = std::to_string(t.valuation_profit);
    if (t.trade_profit)
        v.trade_profit = std::to_string(*t.trade_profit);
    if (t.return_rate)
        v.return_rate = numbertext(*t.return_rate);
    v.holdings = std::to_string(t.holdings);
    v.holdings_profit = std::to_string(t.holdings_profit);
    v.fees = std::to_string(t.fees);
    v.taxes = std::to_string(t.taxes);
    return v;
}

// The valuation 評価額 that the sell frame shows once entry k is on screen: k's own when it is a sale, else that
// of its trade's other side, which the sell frame shows beside a closing buy.
Currency shownvaluation(const Terms& terms, store::Database& db, int k, const EntryAmounts& amounts)
{
    if (amounts.sell_frame)
        return amounts.valuation;
    const int other = torihikipair(db, k);
    if (other == 0 || buyside(entry(db, other).kind))
        return Currency();
    return entryamounts(terms, db, other).valuation;
}

// The trade whose opening entry is p: p's display, then its last closing entry's (the first closing entry q plus
// p's local number less 1). Nothing when p or that entry is missing.
std::optional<Redisplay> showtrade(const Terms& terms, store::Database& db, const LedgerState& state, int p, int q)
{
    if (!isentry(db, p) || q == 0)
        return std::nullopt;
    const int last = q + entry(db, p).local_number - 1;
    if (!isentry(db, last))
        return std::nullopt;
    Redisplay r;
    r.views.push_back(showtorihiki(terms, db, state.torihiki_sub, p));
    r.views.push_back(showtorihiki(terms, db, r.views.back().torihiki_sub, last));
    r.torihiki_pos = p;
    r.torihiki_sub = r.views.back().torihiki_sub;
    return r;
}

std::optional<Redisplay> showentry(const Terms& terms, store::Database& db, const LedgerState& state, int k)
{
    if (!isentry(db, k))
        return std::nullopt;
    Redisplay r;
    r.views.push_back(showtorihiki(terms, db, state.torihiki_sub, k));
    r.torihiki_pos = state.torihiki_pos;
    r.torihiki_sub = r.views.back().torihiki_sub;
    return r;
}

} // namespace

EntryView showtorihiki(const Terms& terms, store::Database& db, int torihiki_sub, int k)
{
    const EntryAmounts a = entryamounts(terms, db, k);
    const store::TradeRec& e = entry(db, k);
    EntryView v;
    v.cash = std::to_string(db.trade_header.cash);
    v.sell_frame = a.sell_frame;
    v.boxes.resize(a.sell_frame ? kSellBoxes : kBuyBoxes);
    v.torihiki_sub = torihiki_sub;
    const bool closing = e.trade_number % 2 == 0;
    v.boxes[0].text = platform::formatdate(a.open ? e.close_date : e.trade_date);
    // The box shows the name only: the blanks that fill the field would scroll a name in a narrow box out of sight.
    v.boxes[1].text = platform::from_field(platform::to_field(e.name, kNameWidth));
    v.boxes[2].text = store::removeblanks(e.code);
    if (closing) {
        v.torihiki_sub = e.local_number;
        v.previous_sale = e.local_number != 1;
        const int opening = torihikipair(db, k);
        v.next_sale = opening != 0 && e.local_number != entry(db, opening).local_number;
        v.confirm = a.open;
    }
    if (a.open) {
        const BoxColour colour = e.trade_date == kUnsetDate ? BoxColour::Magenta : BoxColour::Window;
        for (const std::size_t i : { 0u, 3u, 4u })
            v.boxes[i] = { v.boxes[i].text, true, colour };
    }
    v.boxes[3].text = decimal(a.price);
    v.boxes[4].text = decimal(a.shares);
    v.boxes[5].text = std::to_string(a.fee);
    v.boxes[6].text = numbertext(a.consumption);
    if (a.sell_frame) {
        v.boxes[7].text = numbertext(a.transaction);
        v.boxes[8].text = numbertext(a.transfer);
        v.boxes[9].text = decimal(a.valuation);
    } else {
        v.boxes[7].text = decimal(a.settlement);
    }
    v.previous_trade = e.trade_number - 1 > 1;
    v.next_trade = e.trade_number + 1 < db.trade_header.last_trade_number;
    if (const auto totals = torihikitotal(terms, db, k, shownvaluation(terms, db, k, a)))
        v.totals = totalstexts(*totals);
    return v;
}

std::optional<Redisplay> firsttrade(const Terms& terms, store::Database& db, const LedgerState& state)
{
    return showtrade(terms, db, state, 1, torihikipair(db, 1));
}

std::optional<Redisplay> steptrade(const Terms& terms, store::Database& db, const LedgerState& state, int step)
{
    const int p = torihikistep(db, state.torihiki_pos, step);
    const int q = torihikistep(db, torihikipair(db, state.torihiki_pos), step);
    if (p == 0)
        return std::nullopt;
    return showtrade(terms, db, state, p, q);
}

std::optional<Redisplay> stepsale(const Terms& terms, store::Database& db, const LedgerState& state, int step)
{
    return showentry(terms, db, state, state.torihiki_pos + state.torihiki_sub + step);
}

std::optional<Redisplay> redisplay(const Terms& terms, store::Database& db, const LedgerState& state)
{
    const int shown = state.torihiki_pos + state.torihiki_sub;
    if (!isentry(db, shown))
        return std::nullopt;
    // Both frames: the trade's opening entry as well, whose commission and settlement follow the plans too.
    Redisplay r;
    if (state.torihiki_sub != 0 && isentry(db, state.torihiki_pos))
        r.views.push_back(showtorihiki(terms, db, state.torihiki_sub, state.torihiki_pos));
    r.views.push_back(showtorihiki(terms, db, state.torihiki_sub, shown));
    r.torihiki_pos = state.torihiki_pos;
    r.torihiki_sub = r.views.back().torihiki_sub;
    return r;
}

bool saveledger(const store::Database& db, const std::filesystem::path& meisai_file, platform::Prompter& prompter)
{
    try {
        store::savetradefile(db, meisai_file);
        return true;
    } catch (const platform::FileError&) {
        prompter.message("取引明細ファイルに書き込めませんでした。取引明細は次に書き込むまで保持されます。\r\n"
                + meisai_file.string(),
            platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation });
        return false;
    }
}

void torihikiprint(platform::Prompter& prompter)
{
    prompter.message(
        "印刷機能は、中止しました。", platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation });
}

} // namespace ledger

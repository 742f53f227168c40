// What the ledger window shows for an entry: the frame's boxes, their locks and colours, the buttons and totals.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ledger/ledger_state.h"
#include "ledger/trade_math.h"
#include "platform/prompter.h"
#include "store/database.h"

namespace ledger {

// The colours of the ledger's boxes: cyan for what cannot be edited, magenta for an open entry dated −1, the
// window background for one dated 0 (and for the cash box while it is edited), green for the totals.
enum class BoxColour { Cyan, Magenta, Window, Green };

struct BoxView {
    std::string text;
    bool editable = false; // unlocked and in the tab order
    BoxColour colour = BoxColour::Cyan;
};

// The boxes of the totals; a missing trade profit or rate leaves its box as it was.
struct TotalsView {
    std::string valuation_profit; // 評価損益 (sell frame, Index 10)
    std::optional<std::string> trade_profit; // 銘柄損益 (Index 11)
    std::optional<std::string> return_rate; // 損益率 (Index 12)
    std::string holdings; // 全評価額
    std::string holdings_profit; // 全評価損益
    std::string fees; // 全手数料
    std::string taxes; // 全税金
};

// The display of one entry. The frame not chosen, and the totals when there are none, keep what they show.
struct EntryView {
    std::string cash; // 全現金, a whole decimal number
    bool sell_frame = false; // the sell frame (uritxt) or the buy frame (kaitxt)
    // Index 0 .. 7 of the buy frame or 0 .. 9 of the sell frame. In the buy frame the hidden 取引税 box holds "0".
    std::vector<BoxView> boxes;
    bool previous_sale = false; // ＜ of the chosen frame
    bool next_sale = false; // ＞
    bool confirm = false; // 確定
    bool previous_trade = false; // 前銘柄
    bool next_trade = false; // 次銘柄
    std::optional<TotalsView> totals; // none for an opening entry
    int torihiki_sub = 0; // the state after the display
};

// Entry k as the window shows it, with the plan and mode that terms choose. Amounts come from entryamounts and
// torihikitotal; a closing entry sets torihiki_sub to its local number, an opening one keeps `torihiki_sub`.
// Throws std::out_of_range when k is not an entry and std::overflow_error when an amount leaves the Currency
// range; nothing is changed but a plan of 0 becoming 1, as entryamounts does.
EntryView showtorihiki(const Terms& terms, store::Database& db, int torihiki_sub, int k);

// Displays to apply in order, and the window state after them.
struct Redisplay {
    std::vector<EntryView> views;
    int torihiki_pos = 0;
    int torihiki_sub = 0;
};

// The load step's display: the first trade (its opening entry, then its last closing entry), torihiki_pos 1.
// Nothing for an empty ledger, or when the first trade has no closing entry (only a damaged file lacks one).
std::optional<Redisplay> firsttrade(const Terms& terms, store::Database& db, const LedgerState& state);
// 次銘柄 (step +1) and 前銘柄 (step −1): the next or previous trade. Nothing when the table has no such trade or
// lacks one of its sides.
std::optional<Redisplay> steptrade(const Terms& terms, store::Database& db, const LedgerState& state, int step);
// ＞ (step +1) and ＜ (step −1): the neighbouring closing entry of the trade on screen; nothing when that is not an
// entry.
std::optional<Redisplay> stepsale(const Terms& terms, store::Database& db, const LedgerState& state, int step);
// The entry torihiki_pos + torihiki_sub shown again (after a dialog changed plans or rates), after the trade's
// opening entry torihiki_pos, so that both frames follow; nothing when that is not an entry, as before any trade
// was shown.
std::optional<Redisplay> redisplay(const Terms& terms, store::Database& db, const LedgerState& state);

// The text shown when an amount of a redisplay leaves the Currency range; the boxes keep what they showed.
inline constexpr const char* kAmountOverflowText = "金額が扱える範囲を超えたため、取引明細を表示できません。";

// Writes the trade file as the window closes. A file that cannot be written is named in one message and false is
// returned; the ledger stays in memory for the next write.
bool saveledger(const store::Database& db, const std::filesystem::path& meisai_file, platform::Prompter& prompter);

// "印刷": printing the statement is discontinued, and the button says so.
void torihikiprint(platform::Prompter& prompter);

} // namespace ledger

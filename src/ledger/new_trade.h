// Entering trades in the ledger window: the checks of its edited boxes and the addition of a new trade.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/ledger_view.h"
#include "platform/currency.h"
#include "platform/prompter.h"
#include "store/database.h"
#include "store/store_options.h"

namespace ledger {

// What a box of the ledger window holds, and so how leaving it (or Enter in it) checks it.
enum class BoxRule { Date, Code, Price, Shares };

struct BoxRuleRow {
    int index; // the control array's Index
    BoxRule rule;
};

// The new-trade frame (torihikitxt) and the two detail frames (kaitxt, uritxt: only these three are edited).
inline constexpr std::array<BoxRuleRow, 4> kNewTradeBoxes
    = { { { 0, BoxRule::Date }, { 1, BoxRule::Code }, { 2, BoxRule::Price }, { 3, BoxRule::Shares } } };
inline constexpr std::array<BoxRuleRow, 3> kDetailBoxes
    = { { { 0, BoxRule::Date }, { 3, BoxRule::Price }, { 4, BoxRule::Shares } } };

// The rule of box `index` in a table; nothing for a box that is not checked.
template <std::size_t N> std::optional<BoxRule> boxrule(const std::array<BoxRuleRow, N>& table, int index)
{
    for (const BoxRuleRow& row : table)
        if (row.index == index)
            return row.rule;
    return std::nullopt;
}

// The outcome of checking a box.
struct BoxCheck {
    std::string text; // the box's text afterwards ("" when refused)
    bool passed = false; // the box gets the window-background colour back
    std::string name; // a code found: the stock's name as the chart slot shows it (up to its first blank)
    bool not_found = false; // a ticker code the master lacks: the caller names it, then the box is empty
};

// Checks `text` by the rule. Dates are written back "yyyy/mm/dd"; a code must be a ticker code (letters, "^",
// "."), is upper-cased with any typed blanks kept, and is looked up in the master without moving the chart
// stock; a price must be a number not below 0 and shares a number above 0, each within the Currency range, and
// with a number in `other` (the price box for shares, the shares box for a price) their product must be within
// it too. Anything else empties the box without a message.
BoxCheck checkbox(const store::Database& db, BoxRule rule, std::string_view text, std::string_view other = {});

// The values of a checked box, or nothing for a box that holds none.
std::optional<double> boxdate(std::string_view text);
std::optional<platform::Currency> boxamount(std::string_view text);

// The entries 1 .. 32,767 and trade numbers that the file's 16-bit fields can hold.
inline constexpr int kMaxEntries = 32767;

// What the ledger writes and reads back after each command that changes it.
struct LedgerFiles {
    const store::StoreOptions& options;
    std::filesystem::path meisai_file;
    double today = 0;
    platform::Prompter& prompter;
};

// What a command that changes the ledger may have to put back.
struct LedgerBefore {
    store::TradeHeader header;
    std::vector<store::TradeRec> table;
    std::int16_t fee_default_plan = 0;
};
LedgerBefore ledgerbefore(const store::Database& db);

// Writes the trade file and reads it back, refreshing names and latest closes. When the file cannot be written, the
// ledger goes back to `before`, so that memory matches the file, the file is named in one message and false is
// returned.
bool saveandreload(store::Database& db, const LedgerFiles& files, const LedgerBefore& before);
inline constexpr const char* kUnwritableTradeFileText
    = "取引明細ファイルに書き込めませんでした。取引明細は変更していません。";

// The load step's read of the trade file. A file that cannot be used (a folder that is gone, a header counting more
// entries than the file holds, a file or folder that cannot be read, a missing file that cannot be made) is named in
// one message, the ledger is left empty and false returned: the window then keeps its changing commands off and
// never writes over the file.
bool loadledger(store::Database& db, const LedgerFiles& files);
inline constexpr const char* kUnusableTradeFileText
    = "取引明細ファイルを読み込めませんでした。取引明細は空で開き、このファイルは変更しません。";

// The purchase typed into the new-trade frame, its boxes already checked.
struct NewTrade {
    double date = 0;
    std::string code;
    platform::Currency price;
    platform::Currency shares;
    int kind_item = 0; // position in the kind list: 0 is 買い（現物）
};

// The two entries of a new trade: the opening buy and its open closing entry, trade numbers n + 1 and n + 2
// where n is the header's last trade number, local number 1, with the current capital-gain mode and default plan.
std::array<store::TradeRec, 2> newtradeentries(const store::Database& db, const NewTrade& trade, int capitalgain_tax);

// Adds the new trade: entries past the header's count are dropped, the two entries appended, the cash lowered by
// the purchase's settlement amount (rounded, halves to even) and the file written once and read back. Refused,
// changing nothing, with a message, when the count or a trade number would pass 32,767, when the settlement amount
// leaves the Currency range, when the cash after it leaves 32 bits, or when the file cannot be written. Returns the
// display of the new trade (its buy entry, then its closing entry) and the state after it; nothing when refused.
std::optional<Redisplay> torihikiadd(
    const Terms& terms, store::Database& db, const NewTrade& trade, int capitalgain_tax, const LedgerFiles& files);

inline constexpr const char* kTooManyEntriesText = "取引明細の件数が上限（32767件）を超えるため、追加できません。";

} // namespace ledger

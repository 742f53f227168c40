// The cash box 全現金 of the ledger window: opened for editing by a double click, checked as it is left.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/prompter.h"
#include "store/file_records.h"

namespace ledger {

// The box's state: locked and green at rest, open (unlocked, window background) after a double click until the
// focus leaves it. `moneybefore` is the amount the box held when it was opened; 0 for a new window.
struct CashBox {
    std::int32_t moneybefore = 0;
    bool open = false;
};

// The whole amount a cash text stands for: a number of the box (blanks around it, a sign, decimals, an exponent)
// brought to the nearest whole number, halves to the even one; nothing when it is not a number or the whole
// amount leaves the 32-bit range.
std::optional<std::int32_t> cashamount(std::string_view text);

// A double click: remembers the amount shown (0 for an empty box) and opens the box. A text that is no amount
// (typed while the box was already open) keeps the amount remembered before.
void opencashbox(CashBox& box, std::string_view text);

// Leaving the box: nothing happens unless it is open. A text other than `moneybefore` written out asks whether
// the cash should change (No preselected); Yes stores the amount in the header. No, or a text that is no 32-bit
// amount (an empty box included, and no question then), puts `moneybefore` back. The box ends locked either way.
// Returns the text the box shows afterwards.
std::string leavecashbox(CashBox& box, std::string_view text, store::TradeHeader& header, platform::Prompter& prompter);

} // namespace ledger

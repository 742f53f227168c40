// The cash box's double click and its check on leaving.
#include "ledger/cash_box.h"

#include <limits>

#include "ledger/rounding.h"
#include "ledger/trade_table.h"
#include "platform/currency.h"
#include "platform/prompter.h"

namespace ledger {

// Parses first and rounds after, so the 32-bit range is checked on the 64-bit whole; a text
// standing for 3e9 gives nothing rather than a wrapped amount.
std::optional<std::int32_t> cashamount(std::string_view text)
{
    platform::Currency value;
    if (!platform::Currency::parse(text, value))
        return std::nullopt;
    const std::int64_t whole = roundtoeven(value);
    if (whole < std::numeric_limits<std::int32_t>::min() || whole > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(whole);
}

void opencashbox(CashBox& box, std::string_view text)
{
    // The empty case is tested before any parse, so an empty box remembers 0.
    if (text.empty())
        box.moneybefore = 0;
    else if (const auto amount = cashamount(text))
        box.moneybefore = *amount;
    box.open = true;
}

std::string leavecashbox(CashBox& box, std::string_view text, store::TradeHeader& header, platform::Prompter& prompter)
{
    if (!box.open)
        return std::string(text);
    // The box is locked before any return, so it ends locked whether the text matches, is refused,
    // or is answered No.
    box.open = false;
    const std::string before = std::to_string(box.moneybefore);
    // A plain text comparison: "100.0" differs from "100" and goes on to the question even though
    // the amount is the same.
    if (text == before)
        return before;
    const auto amount = cashamount(text);
    if (!amount)
        return before;
    const platform::Answer answer = prompter.message("現金の金額が変更されています。\r\n変更しますか？",
        platform::kProductTitle, { platform::Buttons::YesNo, platform::Icon::Information, 2 });
    // A false from setcash puts the remembered amount back.
    if (answer == platform::Answer::Yes && setcash(header, *amount, prompter))
        return std::string(text);
    return before;
}

} // namespace ledger

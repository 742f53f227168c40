// Fuzz target: a page of the margin history re-fetch as it comes from the quote-history site: its rows of a date
// and two balances, each balance then written in thousands as the week files hold it. A row holds a calendar day
// and two plain numbers. Input: a page (any bytes).
#include <string>

#include "fuzz_support.h"
#include "maintenance/margin_history.h"
#include "platform/date.h"

namespace {

bool plainnumber(const std::string& text)
{
    return !text.empty() && text.find(',') == std::string::npos && text.find(' ') == std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view page(reinterpret_cast<const char*>(data), size);
    for (const maintenance::MarginHistoryRow& row : maintenance::marginhistoryrows(page)) {
        fuzzing::require(plainnumber(row.sell) && plainnumber(row.buy), "a balance kept a blank or a comma");
        fuzzing::require(
            platform::parsedate(platform::formatdate(row.date)) == row.date, "a row's date is no calendar day");
        fuzzing::require(
            !maintenance::marginthousands(row.sell).empty() && !maintenance::marginthousands(row.buy).empty(),
            "a balance gave no text in thousands");
    }
    return 0;
}

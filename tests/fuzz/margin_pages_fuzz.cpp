// Fuzz target: the margin balance pages as they come from the web: the first row of two balances.
// Input: a page (any bytes).
#include <string>

#include "fuzz_support.h"
#include "maintenance/margin_pages.h"

namespace {

bool plainnumber(const std::string& text)
{
    return text.find(',') == std::string::npos && text.find(' ') == std::string::npos && text != "--";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view page(reinterpret_cast<const char*>(data), size);
    if (const std::optional<maintenance::MarginPageRow> row = maintenance::marginpagerow(page))
        fuzzing::require(plainnumber(row->sell) && plainnumber(row->buy), "a balance kept a blank, a comma or --");
    return 0;
}

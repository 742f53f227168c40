// The item text builder's rows and the term of a row.
#include "analysis/item_builder.h"

#include <algorithm>

namespace analysis {

// Every catalogue entry is a row: all build their term alike from the entry's function name and box count, so a
// row needs no more than its item, and an item text outside the catalogue has none.
const CatalogueEntry* builderrow(std::string_view item) { return findcatalogueentry(item); }

std::string buildertext(const CatalogueEntry& row, const std::array<std::string_view, kBoxCount>& boxes)
{
    std::string term(row.function);
    const int n = std::clamp(row.parmcount, 0, kBoxCount);
    if (n == 0)
        return term.append(" ");
    term.append("(");
    for (int k = 0; k < n; ++k) {
        if (k > 0)
            term.append(",");
        term.append(boxes[static_cast<std::size_t>(k)]);
    }
    return term.append(") ");
}

} // namespace analysis

// The item text builder's rows: which analysis items 項目確定 builds a formula term for, and the term it builds.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "analysis/item_catalogue.h"

namespace analysis {

// The catalogue entry of the builder's row for the item, found by exact comparison (width and case count);
// nullptr for a text outside the catalogue.
const CatalogueEntry* builderrow(std::string_view item);

// The term of a row with box count n = row.parmcount: the function name, then one blank when n is 0, else "(",
// the texts of boxes 1 to n joined by "," and ") ". The texts are copied unchanged; boxes after n are not read.
std::string buildertext(const CatalogueEntry& row, const std::array<std::string_view, kBoxCount>& boxes);

} // namespace analysis

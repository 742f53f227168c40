// Finding a row of one of the settings dialog's constant tables by the name it is keyed on.
#pragma once

#include <span>
#include <string_view>

namespace settings {

// The first row whose `key` member equals `name`, or nullptr.
template <class Row> const Row* rownamed(std::span<const Row> rows, std::string_view Row::*key, std::string_view name)
{
    for (const Row& row : rows)
        if (row.*key == name)
            return &row;
    return nullptr;
}

} // namespace settings

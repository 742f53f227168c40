// The status panels' texts as the readout tests expect them: blanks, and a label with its value right-aligned.
#pragma once

#include <algorithm>
#include <string>

namespace testing_support {

inline std::string blanks(int n) { return std::string(static_cast<std::size_t>(std::max(0, n)), ' '); }
// A panel's text: the label and the value right-aligned in ten characters, a longer value whole.
inline std::string field(const std::string& label, const std::string& value)
{
    return label + blanks(10 - static_cast<int>(value.size())) + value;
}

} // namespace testing_support

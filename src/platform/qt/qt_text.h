// The program keeps its texts as UTF-8 std::string; every window hands them to Qt through this one conversion.
#pragma once

#include <QString>

#include <string_view>

namespace platform {

inline QString qtext(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace platform

// The number and date patterns that the company windows show values with.
#include "company/display_formats.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/date.h"

namespace company {

namespace {

// The value rounded to `decimals` decimals, halves away from zero, as digits with a "." and a sign. The rounding
// is made once, on the shortest decimal that reads back as the value: 12.345, stored as 12.3449999…, rounds up as
// it reads, and 0.4999999 stays below the half.
std::string roundeddigits(double value, int decimals)
{
    const bool negative = value < 0;
    char buffer[400];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed);
    const std::string text(buffer, written.ec == std::errc() ? written.ptr : buffer);
    const std::size_t point = text.find('.');
    std::string whole = text.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
    fraction.resize(std::max(fraction.size(), static_cast<std::size_t>(decimals) + 1), '0');
    const bool up = fraction[static_cast<std::size_t>(decimals)] >= '5';
    std::string digits = whole + fraction.substr(0, static_cast<std::size_t>(decimals));
    if (up) {
        int i = static_cast<int>(digits.size()) - 1;
        for (; i >= 0; --i) {
            if (digits[static_cast<std::size_t>(i)] == '9') {
                digits[static_cast<std::size_t>(i)] = '0';
            } else {
                ++digits[static_cast<std::size_t>(i)];
                break;
            }
        }
        if (i < 0)
            digits.insert(digits.begin(), '1');
    }
    whole = digits.substr(0, digits.size() - static_cast<std::size_t>(decimals));
    fraction = digits.substr(digits.size() - static_cast<std::size_t>(decimals));
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    std::string out = (negative && !zero) ? "-" : "";
    out += whole;
    if (decimals > 0)
        out += "." + fraction;
    return out;
}

std::string grouped(const std::string& plain)
{
    const std::size_t start = plain.starts_with('-') ? 1 : 0;
    std::size_t end = plain.find('.');
    if (end == std::string::npos)
        end = plain.size();
    std::string out = plain;
    for (std::size_t at = end; at > start + 3; at -= 3)
        out.insert(at - 3, ",");
    return out;
}

} // namespace

std::string formatpattern(double value, Pattern pattern)
{
    switch (pattern) {
    case Pattern::Grouped0:
        return grouped(roundeddigits(value, 0));
    case Pattern::Grouped2:
        return grouped(roundeddigits(value, 2));
    case Pattern::Plain1:
        return roundeddigits(value, 1);
    case Pattern::Plain2:
        return roundeddigits(value, 2);
    case Pattern::Month: {
        const std::string whole = roundeddigits(value, 0);
        return (whole == "0" ? std::string() : whole) + "月";
    }
    case Pattern::FiscalDate: {
        const platform::YMD d = platform::dateparts(value);
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%04d年%02d月期　", d.year, d.month);
        return buffer;
    }
    }
    return {};
}

} // namespace company

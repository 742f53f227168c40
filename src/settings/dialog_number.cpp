// The settings dialog's numeric test and conversions.
#include "settings/dialog_number.h"

#include <charconv>
#include <string>

#include "store/text_helpers.h"

namespace settings {

namespace {

constexpr std::size_t kMaxWholeDigits = 15;

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

} // namespace

bool isdialognumber(std::string_view text)
{
    // numericor gives back its fallback for any text that is not a number; a control character can stand in
    // for "not a number" since the rule never accepts one.
    return store::numericor(text, "\x01") != "\x01";
}

std::optional<double> dialogvalue(std::string_view text)
{
    if (!isdialognumber(text))
        return std::nullopt;
    std::string_view t = trimmed(text);
    bool negative = false;
    if (t.front() == '+' || t.front() == '-') {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    // from_chars reads "C" digits whatever locale the toolkit has set; a bare ".5" or "5." is read as such.
    std::string plain(t);
    if (plain.front() == '.')
        plain.insert(plain.begin(), '0');
    double value = 0;
    auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (error != std::errc())
        return std::nullopt;
    (void)end;
    return negative ? -value : value;
}

std::optional<std::int64_t> dialogwhole(std::string_view text)
{
    if (!isdialognumber(text))
        return std::nullopt;
    std::string_view t = trimmed(text);
    bool negative = false;
    if (t.front() == '+' || t.front() == '-') {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    const std::size_t point = t.find('.');
    std::string_view whole = t.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? std::string_view() : t.substr(point + 1);
    while (whole.size() > 1 && whole.front() == '0')
        whole.remove_prefix(1);
    if (whole.size() > kMaxWholeDigits)
        return std::nullopt;
    std::int64_t magnitude = 0;
    for (char c : whole)
        magnitude = magnitude * 10 + (c - '0');
    if (!fraction.empty()) {
        const bool rest_zero = fraction.find_first_not_of('0', 1) == std::string_view::npos;
        if (fraction[0] > '5' || (fraction[0] == '5' && !rest_zero) || (fraction[0] == '5' && magnitude % 2 != 0))
            ++magnitude;
    }
    return negative ? -magnitude : magnitude;
}

} // namespace settings

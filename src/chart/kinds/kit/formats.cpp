// The label formats of the charts.
#include "chart/kinds/kit/formats.h"

#include <cstdio>

#include "platform/date.h"
#include "platform/text.h"

namespace chart {

namespace {

// Measures with platform::char_count rather than bytes, so a label with multibyte characters pads
// by the characters shown; a negative width counts as 0, and a text already at or past the width
// gets no blanks, so nothing is ever cut.
std::string padding(const std::string& text, int width)
{
    std::size_t len = platform::char_count(text);
    std::size_t w = width < 0 ? 0 : static_cast<std::size_t>(width);
    return len >= w ? std::string() : std::string(w - len, ' ');
}

} // namespace

std::string formatright(const std::string& text, int width) { return padding(text, width) + text; }

std::string formatleft(const std::string& text, int width) { return text + padding(text, width); }

std::string formatyymm(double date)
{
    // The serial date is split into calendar parts by platform::dateparts; only the last two
    // digits of the year are kept, so 2024 and 1924 both print 24.
    platform::YMD d = platform::dateparts(date);
    char text[16];
    std::snprintf(text, sizeof text, "%02d%02d", d.year % 100, d.month);
    return text;
}

std::string formatyyyy(double date)
{
    platform::YMD d = platform::dateparts(date);
    char text[16];
    std::snprintf(text, sizeof text, "%04d", d.year);
    return text;
}

std::string formatmmdd(double date)
{
    platform::YMD d = platform::dateparts(date);
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d", d.month, d.day);
    return text;
}

std::string formathhmm(double date)
{
    // Only the time of day of the serial value is read, and the seconds are dropped: 09:30:59
    // prints as 09:30.
    platform::HMS t = platform::timeparts(date);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", t.hour, t.minute);
    return text;
}

} // namespace chart

// The printed chart 2's window of daily bars, its lines' values, its month lines and its date range.
#include "chart/kinds/kit/print_window.h"

#include <algorithm>

#include "chart/kinds/kit/formats.h"
#include "chart/kinds/kit/print_page.h"
#include "indicators/series.h"
#include "platform/date.h"

namespace chart {

using platform::Canvas;
using platform::Currency;
using platform::DrawStyle;

// Clamps the request to the series before copying. `last` is the newest usable index: the series
// count, capped at the vector's last index. `shown_` becomes 1 … last, or at least 1 for a series
// without bars. `position_` is kept at or above `min(shown_, last)`, so the first copied index
// `position_ − shown_ + 1` is never below 1. Example: last 100, shown 150, position 30 gives
// shown_ 100 and position_ 100, and slots 1 … 100 hold bars 1 … 100.
PrintWindow::PrintWindow(const store::Database& db, int position, int shown, indicators::Series series)
    : daily_count_(db.chart.daily_count)
{
    const std::vector<store::Bar>& source = indicators::seriesbars(db, series);
    const int last = std::max(0, std::min(indicators::seriescount(db, series), static_cast<int>(source.size()) - 1));
    shown_ = last >= 1 ? std::clamp(shown, 1, last) : std::max(shown, 1);
    position_ = std::clamp(position, std::min(shown_, last), last);
    // Every slot, including the unused element 0, starts as this filler bar with volume −1; only a
    // series with bars overwrites slots 1 … shown_.
    store::Bar none;
    none.volume = Currency(-1);
    bars_.assign(static_cast<std::size_t>(shown_) + 1, none);
    // With last = 0, position_ is 0 and no index would be valid, so the copy is skipped entirely.
    if (last >= 1)
        for (int j = 1; j <= shown_; ++j)
            bars_[static_cast<std::size_t>(j)] = source[static_cast<std::size_t>(position_ - shown_ + j)];
}

// Slots whose bar index would fall at or below 0 keep −999. Example: shown_ 10 and position_ 4
// give first_slot 7, so slots 7 … 10 receive bars 1 … 4.
std::vector<Currency> PrintWindow::values(const SeriesPath& path, const Member& member) const
{
    std::vector<Currency> out(static_cast<std::size_t>(shown_) + 1, store::kNoValueCurrency);
    const int first_slot = std::max(1, shown_ - position_ + 1);
    // An empty series (position_ 0) or a window with no bar left returns all −999.
    if (position_ < 1 || first_slot > shown_)
        return out;
    // The span covers slots first_slot … shown_ of `out`, so the path writes straight into the
    // result.
    std::span<Currency> part(out.data() + first_slot, static_cast<std::size_t>(shown_ - first_slot + 1));
    try {
        // The path gets the bar indices of the first filled slot and of the newest slot; a normal
        // return ends the call with its values.
        path(position_ - shown_ + first_slot, position_, part);
        return out;
    } catch (const indicators::IndicatorError&) {
    }
    // Every slot from first_slot on is rewritten here, so anything a failed path wrote before
    // throwing does not survive.
    for (int j = first_slot; j <= shown_; ++j) {
        try {
            out[static_cast<std::size_t>(j)] = member(offset(j));
        } catch (const indicators::IndicatorError&) {
            out[static_cast<std::size_t>(j)] = store::kNoValueCurrency;
        }
    }
    return out;
}

// The line uses the canvas's current draw style. The label test reads `current_y` back from the
// canvas state rather than using `y + unit / 2` directly.
void printguide(Canvas& printer, const PrintPaneBox& box, double y, const std::string& label, bool line)
{
    if (line)
        printer.line(0, y, box.width, y, box.line_color);
    printer.state().current_x = -kPrintLabelStrip * box.unit;
    printer.state().current_y = y + box.unit / 2;
    const double at = printer.state().current_y;
    if (at > kPrintLabelClearBottom * box.unit && at < box.height - kPrintLabelClearTop * box.unit) {
        printer.state().fore_color = box.text_color;
        printer.print(label);
    }
}

// Unlike printguide, it draws no line and prints with no clearance test.
void printrangelabel(Canvas& printer, const PrintPaneBox& box, double y, const std::string& label)
{
    printer.state().current_x = -kPrintLabelStrip * box.unit;
    printer.state().current_y = y;
    printer.state().fore_color = box.text_color;
    printer.print(label);
}

// Leaves the canvas in the solid style. The bottom axis runs along y = 0 and the left axis along x
// = 0.
void printaxes(Canvas& printer, const PrintPaneBox& box)
{
    printer.state().draw_style = DrawStyle::Solid;
    printer.line(0, 0, box.width, 0, box.line_color);
    printer.line(0, box.height, 0, 0, box.line_color);
}

// Slot j + 1 is read, so j must be below shown().
void printmonthline(Canvas& printer, const PrintPaneBox& box, const PrintWindow& window, Currency bar_width, int j,
    DateAxisLabels& labels)
{
    if (platform::samemonth(window.bar(j).date, window.bar(j + 1).date))
        return;
    // The line sits at the right edge of slot j. Example: width 5 and j 3 give x 15.
    const double x = single((bar_width * j).to_double());
    printer.state().draw_style = DrawStyle::Dot;
    printer.line(x, box.height, x, 0, box.line_color);
    printer.state().draw_style = DrawStyle::Solid;
    printer.state().current_x = x;
    printer.state().current_y = 0;
    const std::string text = formatyymm(window.bar(j + 1).date);
    // The edge test runs first, so `labels.keep` is consulted only for a label that clears the
    // right edge.
    if (printer.state().current_x < box.width - kPrintPeriodLabelClear * box.unit && labels.keep(printer, x, text)) {
        printer.state().fore_color = box.text_color;
        printer.print(text);
    }
}

// The range runs from slot j's date to the newest slot's date; the caller chooses j.
void printdaterange(Canvas& printer, const PrintPaneBox& box, const PrintWindow& window, int j, double title_y)
{
    printer.state().current_x = box.width - kPrintDateRangeFromRight * box.unit;
    printer.state().current_y = title_y;
    printer.state().fore_color = box.text_color;
    printer.print(platform::formatdateshort(window.bar(j).date) + "-"
        + platform::formatdateshort(window.bar(window.shown()).date));
}

} // namespace chart

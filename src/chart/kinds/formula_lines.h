// The formula-line chart engine: lines whose values the user defines with formulas, over the shown bars of one
// period, with their value ranges by scale mode, the grid rule and the legend values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "config/settings.h"
#include "formula/context.h"
#include "platform/canvas.h"
#include "platform/currency.h"
#include "store/bar.h"

namespace store {
struct Database;
}

namespace chart {

// Scale modes of a formula line (the *maxminid keys): the lines' own range, joined with the candles' range when
// the candles are drawn, fixed 0..100, fixed −100..100. Any other value leaves the ranges as they are.
inline constexpr int kScaleOwn = 0;
inline constexpr int kScaleJoined = 1;
inline constexpr int kScalePercent = 2;
inline constexpr int kScaleSigned = 3;

// The start of every maximum is −kRangeSentinel and of every minimum +kRangeSentinel.
inline constexpr platform::Currency kRangeSentinel
    = platform::Currency::from_raw(std::int64_t { 99999999999 } * platform::Currency::kScale);

// The bars a formula line chart reads: the chart stock's daily, weekly or monthly series.
enum class FormulaPeriod { daily, weekly, monthly };

// The chart stock's bars of a period and their count, held to the bars the vector really has.
const std::vector<store::Bar>& seriesof(const store::Database& db, FormulaPeriod period, int& count);

// One line's settings, as the settings file holds them.
struct FormulaLineSetting {
    int check = 0; // 1: the line is shown
    std::string koumoku; // its name in the captions and the legend
    std::string analysis; // its formula; "" none
    platform::Color color = 0;
    int maxminid = kScaleOwn; // a scale mode, for charts whose lines each have their own range

    // Switched on and given a formula: the line is evaluated and drawn.
    bool inuse() const { return check == 1 && !analysis.empty(); }
};

// One chart of formula lines: its lines in drawing order and the settings that hold for all of them.
struct FormulaChartSetting {
    int kind = 0; // the code stored in chart_kind
    FormulaPeriod period = FormulaPeriod::daily;
    std::vector<FormulaLineSetting> lines;
    int maxminid = kScaleOwn; // the scale mode of a chart whose lines share one range
    int candles = 0; // 1: the chart's candles are drawn with its lines
    std::string title; // the title setting
    std::string default_title; // the caption when the title setting is ""
};

// The user-formula chart of kind 810, 820 or 830 (two, two and three lines); an empty table for any other code.
FormulaChartSetting originalchart(const config::Settings& settings, int kind);
// The six composite lines of a period, each with its own scale mode.
std::vector<FormulaLineSetting> compositelines(const config::Settings& settings, FormulaPeriod period);

// "【" + the title setting's first word + "】", or the chart's default caption when the setting is "".
std::string formulacharttitle(const FormulaChartSetting& chart);

// A value range: maximum above minimum once fixed up.
struct ValueRange {
    platform::Currency maximum = platform::Currency::from_raw(-kRangeSentinel.raw());
    platform::Currency minimum = kRangeSentinel;
};

// The value and status of each line at each shown bar. Slot j (0 … shown − 1) is bar position − shown + 1 + j
// of the period's series; a line not in use has value 0 and no status at every slot, as has every bar where its
// formula fails.
struct FormulaLines {
    FormulaPeriod period = FormulaPeriod::daily;
    int position = 0; // the rightmost shown bar
    int shown = 0; // 0: nothing to show
    std::vector<store::Bar> bars;
    struct Line {
        bool inuse = false;
        std::vector<platform::Currency> value;
        std::vector<std::uint8_t> ok; // 1 where the formula gave a value
    };
    std::vector<Line> lines;
};

// Evaluates each line in use at every shown bar, `position` the rightmost and `shown` the fitted bar count
// (position is held to the series' count, and shown to position, so only bars that exist are shown). Each
// formula is prepared once; its values come from the stock's term cache over the daily bars that the shown bars
// reach. A bar is evaluated at the daily bar that closes it, its own day for a daily bar and its period's last day
// for a weekly or monthly one: the value equals formula::formulavalue at that day's offset from the newest daily
// bar (the formula on the series cut there, so a weekly or monthly term reads that bar's period whole and nothing
// after it). ctx.db holds the stock.
FormulaLines formulalines(
    formula::Context& ctx, const std::vector<FormulaLineSetting>& lines, FormulaPeriod period, int position, int shown);

// The candles' range: the highest high and the lowest positive low of the shown bars; −100 … 100 when the
// candles are not drawn. A bar without data counts only with its high of 0.
ValueRange candlerange(const FormulaLines& values, bool candles);
// The range of one line's valid values, or of every line in use (sentinels where there are none).
ValueRange linerange(const FormulaLines& values, std::size_t line);
ValueRange sharedlinerange(const FormulaLines& values);

// Applies a scale mode: mode 1 with candles joins both ranges into one; modes 2 and 3 fix the line range. Only
// when some line is in use.
void settlescale(int mode, bool candles, bool anyline, ValueRange& line, ValueRange& candle);
// A range as the drawing can use it: one value v becomes v ± |v| / 10; a range with no value, with a sentinel
// left at one end, 0 … 0, still empty after the widening (a value below 0.0005 in magnitude), or `nolines`,
// becomes −100 … 100.
ValueRange fixrange(ValueRange range, bool nolines = false);

// The value grid of a range, in units of 0.0001 and in double precision so that no range overflows it: a step
// of 2, 5 or 10 times a power of ten, 2 to 5 steps in the range, the first grid value the first multiple of the
// step strictly above the minimum.
struct GridRule {
    double step_units = 0;
    double first_units = 0;
};
GridRule gridrule(const ValueRange& range);
// The grid values from the first up to the maximum, the maximum itself included when `withtop`.
std::vector<platform::Currency> gridvalues(const ValueRange& range, const GridRule& grid, bool withtop);

// The line's value at the rightmost shown bar rounded half away from zero to two decimals, as the captions show
// it: 0 where the line has no value there.
platform::Currency captionvalue(const FormulaLines& values, std::size_t line);
// The same for the legend store: store::kNoValue where the line is not in use or has no value there.
platform::Currency legendvalue(const FormulaLines& values, std::size_t line);
// "name:value" of a line at the rightmost shown bar.
std::string linecaption(const FormulaLineSetting& setting, const FormulaLines& values, std::size_t line);

// Everything a renderer of a formula line chart draws from: values, the line and candle ranges settled and
// fixed up, and the grid. With `perline`, each line has its own range from its own scale mode and the grid
// follows the lead line's; otherwise the lines share one range under the chart's scale mode.
struct FormulaChart {
    FormulaLines values;
    ValueRange lines; // the shared range, or the lead line's
    std::vector<ValueRange> line_ranges; // one per line: the shared range again when the lines share it
    ValueRange candles;
    GridRule grid;
};
FormulaChart formulachart(formula::Context& ctx, const FormulaChartSetting& chart, int position, int shown,
    bool perline = false, std::size_t lead = 0);

// Plot heights of a value on a range drawn over `height` (minimum at 0, maximum at height), in double precision.
double plotheight(platform::Currency v, const ValueRange& range, double height);

} // namespace chart

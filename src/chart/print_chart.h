// Chart 1 on paper: the page set-up, the header, the price range with its scale and grid, and the print command.
#pragma once

#include <array>
#include <vector>

#include "chart/chart2_print.h"
#include "chart/daily_chart.h"
#include "chart/kinds/kit/grid.h"
#include "chart/kinds/kit/print_page.h"
#include "platform/canvas.h"
#include "platform/currency.h"
#include "store/bar.h"

namespace chart {

struct Context;
struct WindowState;

// A simulator signal on a printed bar: its date (0 when the bar's date has none) and its kind (0 when none).
struct PrintSignal {
    double date = 0;
    platform::Currency kind;
};

// One print of chart 1 as its steps share it. Lives for the print only: nothing of it reaches the screen.
struct DailyPrint {
    explicit DailyPrint(const PrintJob& print_job)
        : job(print_job)
    {
    }
    PrintJob job;
    bool flip = false; // the upside-down form: the price axis runs downward
    int shown = 1; // bars on the page: veawday fitted to the series (fittedbars), never written to veawday
    int position = 0; // the newest bar, moved so that the window lies inside the series
    platform::Currency bar_width; // w: Wd / shown, to four decimals
    platform::Currency body_gap; // w × chartgappercent / 100 for a setting of 1 to 30, else 0

    // The print window, indexes 1 … shown (0 unused): bar j is daily_bars(position − shown + j). Every bar is
    // copied, one without data too. Lines hold −999 where they have no value, 0 where they are switched off.
    std::vector<store::Bar> bars;
    std::array<std::vector<platform::Currency>, 3> ma;
    std::vector<platform::Currency> envelope_upper;
    std::vector<platform::Currency> envelope_lower;
    std::vector<PrintSignal> signal_marks;

    // The price range: high at the pane's top edge (its bottom upside down), low never below 0.
    PriceScale scale;
    bool fixed_scale = false; // the fixed price scale is in force: later steps clip to the fixed bounds
    platform::Currency fixed_high;
    platform::Currency fixed_low;
    // False when the range is empty or inverted (a fixed scale 0–0, or no bar with data and no line): the
    // page then shows its header and an empty frame, with no grid, labels or bars.
    bool drawable = false;
    GridStep grid;

    // The page y of a price (printpricetoy): low on y = 0 and high on y = H, upside down the other way round.
    // Only for a drawable range.
    double y(platform::Currency price) const;
};

// Page set-up: fits nothing itself (`shown` is the fitted count), computes the bar slots, moves the window
// inside the series, empties the window and the range and gives the printer chart 1's coordinate system.
DailyPrint printdailypage(const DailyChartInput& in, const PrintJob& job, int position, int shown, bool flip);
// The header line at y = H + G: the market, the title 4 points larger and the stock's name and code.
void printdailyheader(const DailyChartInput& in, const DailyPrint& p);
// Fills the print window and decides the price range: the shown highs, lows and lines (or the fixed scale),
// an empty range widened by a tenth, the daymargin, and the grid step.
void printdailyscale(const DailyChartInput& in, DailyPrint& p);
// The dotted price grid across the pane, each line with its price at the page's left edge where there is room.
void printpricegrid(const DailyChartInput& in, const DailyPrint& p);

// Prints chart 1 at `position` (a copy: the caller's variable never changes) with `shown` bars, in the
// upside-down form when `flip` is set: page, header, range and grid, the bars, the trend lines and the finish.
// Reads the window's marks and extended view and writes nothing that the screen reads; may throw, and the print
// command then abandons the job.
void printdailychart(
    const DailyChartInput& in, const WindowState& window, const PrintJob& job, int position, int shown, bool flip);
// Its two forms, which print the same steps: the normal one (the price axis upward) and the upside-down one.
void printdailychartnormal(
    const DailyChartInput& in, const WindowState& window, const PrintJob& job, int position, int shown);
void printdailychartflip(
    const DailyChartInput& in, const WindowState& window, const PrintJob& job, int position, int shown);

// The window layer's part of a print: the printer dialog, the repaint and the end of the document.
class PrintHost {
public:
    virtual ~PrintHost() = default;
    enum class Opened { Cancelled, Failed, Ready };
    // Shows the printer dialog (printer or PDF file, copies, orientation; no selection, page range or
    // print-to-file box) and, unless the user cancels, opens the job on the chosen printer.
    virtual Opened open() = 0;
    // The open job's printer.
    virtual platform::Canvas& printer() = 0;
    // The chosen printer prints in colour (its colour mode 2); otherwise it is taken as monochrome.
    virtual bool colour() const = 0;
    // Repaints the chart window at once, where the dialogs covered it.
    virtual void repaint() = 0;
    // Ends the document, sending the page to the printer or finishing the file; false when that failed.
    virtual bool finish() = 0;
    // Abandons the job: nothing of it reaches the printer, and no file is left behind.
    virtual void abandon() = 0;
};

// The colour question, by the printer's colour mode.
inline constexpr const char* kPrintColourQuestion = "カラー印刷指定ですがカラー印刷しますか？";
inline constexpr const char* kPrintGradationQuestion = "白黒印刷指定ですがグラデーション印刷しますか？";
// Shown when a print fails after the dialog; the job is abandoned.
inline constexpr const char* kPrintFailed = "印刷中にエラーが発生したため、印刷を中止しました。";

// The print command (menu 印刷, command 8000, toolbar button 2): the dialog, the colour question into
// print_color, chart 1 unless Chart1Hiritu is 0, chart 2 through `twins` unless it is 1, all on one page of
// one document. A cancelled dialog changes nothing. Any failure after the dialog abandons the job and says so;
// the printer's font size comes back to its whole-point value in every case.
void mnu_print_select_Click(const Context& c, PrintHost& host, platform::Currency chart_gap_ratio,
    const Chart2PrintTable& twins = chart2printers());

} // namespace chart

// Chart 2's intraday chart (kind 860): the five-minute slots of one kept day, or of every kept day side by side, with
// their price and volume scales and their time marks as one geometry that the screen, the paper and the pointer's
// readout share; the one-day and all-days panes on screen and the one-day chart on paper.
#pragma once

#include <string>
#include <vector>

#include "chart/kinds/kit/pane_frame.h"
#include "chart/kinds/kit/print_page.h"
#include "platform/currency.h"
#include "store/bar.h"
#include "store/database.h"

namespace chart {

class ChartSurface;
struct Context;

// The days of five-minute slots that intraday_bars holds, 80 slots a day; 0 when none are loaded.
int intradaydaycount(const store::Database& db);

// The slots of kept day `day` (1 = the oldest), element 0 unused: slot k is the day's k-th five-minute slot. A day
// outside the kept ones gives 80 slots without data and without a date.
std::vector<store::Bar> intradaydayslots(const store::Database& db, int day);
// Every kept day's slots side by side, the oldest day first: slot (d − 1) × 80 + k is slot k of day d. Without a
// kept day, one day of slots without data or date.
std::vector<store::Bar> intradayallslots(const store::Database& db);

// Whether a slot carries a date, and with it a time: the files' time grid dates every slot; a day whose file is
// missing (or was made before any daily bar could date it) has slots of day 0, which carry neither.
bool intradaydated(const store::Bar& slot);
// Whether a slot gets a candle and a volume bar: it has data (volume other than −1) and a high above 0. A slot with
// data whose high is 0 or below is damaged (a record cut short reads as zeros) and stays out of the scales too.
bool intradaydrawn(const store::Bar& slot);

// The scales of one drawing.
struct IntradayScale {
    // Whether the chart has a price scale. Without one (no slot with a high, and no daily bar with a high at the
    // slots' date or before it) the chart is drawn empty: no price grid, no price labels, no candle.
    bool priced = false;
    PaneRange price; // min on the border between the price and the volume areas, max on the top
    platform::Currency volume_max { 0 }; // the largest volume of a drawn slot; 0: no volume area
};
// The price range runs from the lowest low above 0 to the highest high of the drawn slots. When no slot has a high,
// the daily bar dated as the newest dated slot stands in, or the nearest bar before it with a high. A flat range is
// widened by a tenth each way, and one still flat (a price of 0.0005 or less) takes the kit's flat-range rule.
IntradayScale intradayscale(const store::Database& db, const std::vector<store::Bar>& slots);

// What a time mark stands for: the first slot's label (no line), a full hour, the first slot of a day, or noon.
enum class IntradayMarkKind { first, hour, day, noon };

// A time mark at the left edge of `slot`, with its label (empty: the dotted line stands alone).
struct IntradayMark {
    int slot = 1;
    IntradayMarkKind kind = IntradayMarkKind::first;
    std::string label;
    bool line() const { return kind != IntradayMarkKind::first; }
};

// The slots of a drawing across a chart `width` wide: the pitch is width / slots to four decimals, slot k spans
// (k − 1) × pitch to k × pitch. The marks are taken from each slot's own date and time; a slot without a date
// carries none. Marks other than the first stand only at slots from the third on.
class IntradayGeometry {
public:
    // One day: the first slot's time ("hh:mm"), and an hour mark with its time at each slot that starts a full hour.
    static IntradayGeometry oneday(const std::vector<store::Bar>& slots, double width);
    // All `days` kept days: the first slot's date ("mm/dd ", followed by its time with fewer than 8 days); a day mark
    // labelled the same way at each slot whose date differs from the slot before; a noon mark at each slot that
    // starts 12:00, labelled with its time only with fewer than 4 days.
    static IntradayGeometry alldays(const std::vector<store::Bar>& slots, double width, int days);

    int count() const { return count_; }
    platform::Currency pitch() const { return pitch_; }
    platform::Currency left(int k) const { return pitch_ * (k - 1); }
    platform::Currency centre(int k) const { return left(k) + pitch_ / 2; }
    // The slot under x: Int(x / pitch) + 1 held to 1 … count (1 without a slot).
    int slotat(double x) const;
    // The volume bar fills the middle half of its slot.
    platform::Currency volumeleft(int k) const;
    platform::Currency volumeright(int k) const;
    // In slot order.
    const std::vector<IntradayMark>& marks() const { return marks_; }

private:
    IntradayGeometry(int count, double width);
    int count_ = 0;
    platform::Currency pitch_;
    std::vector<IntradayMark> marks_;
};

// Kind 860 for kept day `position` (intraday_pos): candles over a dotted price grid in the upper 70 %, volume bars
// over a dotted volume grid below, the hour marks, the day's date in Label10. `shown` is not used.
void drawintraday(const Context& c, ChartSurface& surface, int position, int shown);
// Kind 860 over every kept day while the title is held: shared scales, day and noon marks, the first and the last
// date in Label10. intraday_pos is neither read nor changed; `position` and `shown` are not used.
void drawintradaydays(const Context& c, ChartSurface& surface, int position, int shown);
// Kind 860 on paper below chart 1 for kept day `position`: the screen's slots, scales and marks in the print's
// colours and units, the title and the day's date on the caption line. Writes nothing that the screen reads.
void printintraday(const Context& c, const PrintJob& job, int position, int shown);

} // namespace chart

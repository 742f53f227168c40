// The chart window's view menu (bars per screen, enlarged pane, pane ratio, split factor) and the scroll bar of
// chart 2's price tables.
#pragma once

#include <optional>
#include <string>

#include "config/settings.h"
#include "platform/currency.h"

namespace chart {

class ChartSurface;
struct Context;

// What the view menus change beyond the chart state: the [ChartAction] settings (veawday, moveday,
// bunkatsu_auto_check), which the settings store saves later, and the pane share that the toolbar's enlarge
// buttons restore. Both are the program's own, the same objects the Context reads.
struct ViewSettings {
    config::Settings::ChartAction& chartaction;
    platform::Currency& saved_chart1hiritu;
};

// Item k of the days-shown menu stands for unit × k bars; its caption is that number in full-width digits
// with "日(&k)" ("１２０日(&2)" for unit 60, k 2).
std::string viewdaycaption(int unit, int k);
// The bars per screen and per page of item `index`: unit × index, and (move_number + 1) × that / 2 rounded
// half to even (unit 25, item 1, move_number 0: 25 and 12).
struct DaysShown {
    int veawday;
    int moveday;
};
DaysShown daysshown(int unit, int index, int move_number);
// The check of the days-shown item that a loaded window shows for veawday: 60 … 300 their items, any other
// count item 4.
int viewdayitem(int veawday);

// The view settings applied to a window as it loads: the enlarged pane or the pane ratio of Chart1Hiritu (a
// share other than 0, 1, 0.5, 0.6 and 0.7 becomes the 60 % ratio) and the days-shown item of veawday. The
// caller lays the window out.
void loadviewchecks(const Context& c, ChartSurface& surface, const ViewSettings& v);

// Sets the bars per screen and per page of item `index` and shows the chart stock again.
void view_day_Click(const Context& c, const ViewSettings& v, int index, int unit);

// Chart 1 (1, and any other index) or chart 2 (2) over the whole chart area. A price table shown in chart 2 is
// refreshed with the 28 rows of an enlarged chart 2: its position at least row 27, or the table's last row
// when it holds fewer. The caller lays the window out again.
void view_full_Click(const Context& c, ChartSurface& surface, int index);
// Chart 1's share 50 %, 60 % (also any other index) or 70 %, remembered for the enlarge buttons. The caller
// lays the window out again.
void view_ratio_Click(const Context& c, const ViewSettings& v, int index);

// The split factor that an answer to the factor box gives: a number from 1 to 1000 (four decimals, halves to
// even); anything else, an empty answer and a cancelled box give 1.
platform::Currency splitanswer(const std::optional<std::string>& answer);
// Shows the chart stock again with a split factor for this one load: 2, 5 or 10 by index, 20 asks for it,
// 30 automatic and 40 manual adjustment (both factor 1). With manual adjustment and no stored preference the
// user chooses the price level. The factor is 1 again afterwards, also when the load fails.
void view_revision_Click(const Context& c, const ViewSettings& v, int index);

// The price table's scroll bar moved to `value` by the user (kinds 10 and 940 only; any other kind changes
// nothing). The table's row stays within its series and at least one screen of rows in (rows − 1: 27 with
// chart 2 enlarged, else 9, or the table's last row when it holds fewer); chart 1 follows: to the row for a
// daily table, to the day of the row's week or month for the others (at least one fitted screen in, moved
// past days without data unless the newest bar has none). Both are drawn; the scroll bar is set to the row.
void VScroll1_Change(const Context& c, ChartSurface& surface, int value);

} // namespace chart

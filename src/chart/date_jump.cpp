// The date jump of chart 1's date caption.
#include "chart/date_jump.h"

#include <optional>

#include "chart/context.h"
#include "chart/navigation.h"
#include "chart/view.h"
#include "platform/date.h"
#include "platform/mouse_buttons.h"
#include "store/date_lookups.h"

namespace chart {

namespace {

using platform::kLeftButton;
using platform::kRightButton;

} // namespace

// Only the left and right buttons go on to the calendar; any other press returns before `pickdate`
// is called.
void Label5_MouseDown(const Context& c, int button, const std::function<std::string()>& pickdate)
{
    if (button != kLeftButton && button != kRightButton)
        return;
    std::optional<double> date = platform::parsedate(pickdate());
    if (!date)
        return;
    store::Database& db = c.db;
    // The screen width in bars is fitted to veawday and the stock's daily count, and dayshowpos
    // uses it to keep the position at least one screen in.
    int screen = fittedbars(c.settings.chartaction.veawday, db.chart.daily_count, kDailyPane);
    int pos = store::dayshowpos(db, *date, screen);
    if (pos == store::kNoValue || !db.chart.daily_bars[static_cast<std::size_t>(pos)].hasdata())
        return;
    // The right button moves the end one screen − 1 later, capped at the newest bar: pos 200 with
    // screen 50 gives 249 when daily_count is 300, but 230 when daily_count is 230.
    if (button == kRightButton)
        pos = pos + screen - 1 >= db.chart.daily_count ? db.chart.daily_count : pos + screen - 1;
    jumpdaily(c, pos);
}

} // namespace chart

// The その他 menu's windows.
#include "chart/other_menu.h"

#include "chart/window_state.h"

namespace chart {

const OtherWindow* otherwindow(std::string_view control)
{
    for (const OtherWindow& item : kOtherWindows)
        if (item.control == control)
            return &item;
    return nullptr;
}

void prepareotherwindow(WindowState& w, const OtherWindow& item)
{
    // Items for other windows leave move_base untouched, so a 1 set by an earlier chart-stock item
    // stays when the next window opens.
    if (item.chart_stock)
        w.move_base = 1;
}

} // namespace chart

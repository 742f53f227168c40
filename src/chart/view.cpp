// The pane scale pairs of the view and the fitting of bars per screen to a short series.
#include "chart/view.h"

namespace chart {

std::optional<PriceScale> panescale(const View& view, int pane)
{
    switch (pane) {
    case kDailyPane:
        return PriceScale { view.daily_scale_high, view.daily_scale_low };
    case kWeeklyPane:
        return PriceScale { view.weekly_scale_high, view.weekly_scale_low };
    case kMonthlyPane:
        return PriceScale { view.monthly_scale_high, view.monthly_scale_low };
    case kSecondPane:
        return PriceScale { view.second_scale_high, view.second_scale_low };
    default:
        return std::nullopt;
    }
}

void setpanescale(View& view, int pane, const PriceScale& scale)
{
    switch (pane) {
    case kDailyPane:
        view.daily_scale_high = scale.high;
        view.daily_scale_low = scale.low;
        break;
    case kWeeklyPane:
        view.weekly_scale_high = scale.high;
        view.weekly_scale_low = scale.low;
        break;
    case kMonthlyPane:
        view.monthly_scale_high = scale.high;
        view.monthly_scale_low = scale.low;
        break;
    case kSecondPane:
        view.second_scale_high = scale.high;
        view.second_scale_low = scale.low;
        break;
    default:
        break;
    }
}

int fittedbars(int veawday, int count, int pane)
{
    int n = veawday;
    while (count < n)
        n -= 60;
    // Lowering left nothing: a daily series shorter than the first step shows every bar it has.
    if (n <= 0)
        n = pane == kWeeklyPane || pane == kMonthlyPane ? 30 : count;
    return n < 1 ? 1 : n;
}

} // namespace chart

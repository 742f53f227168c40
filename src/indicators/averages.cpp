// Moving averages: one operation on any series and on either the close or the volume.
#include "indicators/averages.h"

#include "indicators/rules.h"

namespace indicators {

using namespace rules;

namespace {

Currency window_mean(const SeriesView& s, int n, int k, int def, Currency Bar::*field)
{
    require_period(n);
    require_offset(k);
    Currency result(def);
    if (s.count() < i16(n - k))
        return result;
    int last = i16(s.count() + k);
    int first = last - n + 1;
    if (!s.hasdata(first))
        return result;
    Currency sum;
    for (int i = first; i <= last; ++i)
        sum += s.bar(i).*field;
    return roundcy(cy(dbl(sum) / n), 4);
}

} // namespace

Currency ma(const store::Database& db, Series series, int n, int k, int def)
{
    return guarded([&] { return window_mean(SeriesView(db, series), n, k, def, &Bar::close); });
}

Currency volumemadaily(const store::Database& db, int n, int k, int def)
{
    return guarded([&] { return window_mean(SeriesView(db, Series::daily), n, k, def, &Bar::volume); });
}

} // namespace indicators

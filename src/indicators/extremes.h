// Window extremes: highest and lowest prices and volumes, largest and smallest volume sums, bars since the
// extreme, the two stocks' spread extremes, and the scan for the first close that leaves a price band.
#pragma once

#include <cstdint>
#include <span>

#include "indicators/series.h"
#include "indicators/state.h"

namespace indicators {

// A window that runs before bar 1 is shortened to the bars that exist (bars 1 to count + k); it is not a
// failure. The scan looks at every bar of the window that has data and passes over the bars without data,
// wherever they lie. The default comes back when every bar lacks data or the window is empty or of negative
// length. Ties go to the later bar. Results are the bar's own values, never rounded. k > 0 throws
// IndicatorError.

// Highest high and lowest low; they record the extreme bar in the State (the daily members its date and
// volume, the others its volume). The second stock's weekly and monthly series have no side outputs.
Currency highmax(const store::Database& db, State& state, Series series, int n, int k, int def);
Currency lowmin(const store::Database& db, State& state, Series series, int n, int k, int def);
// Highest and lowest close, largest and smallest volume.
Currency closemax(const store::Database& db, Series series, int n, int k, int def);
Currency closemin(const store::Database& db, Series series, int n, int k, int def);
Currency volumemax(const store::Database& db, Series series, int n, int k, int def);
Currency volumemin(const store::Database& db, Series series, int n, int k, int def);
// Bars from the highest high (lowest low) to bar count + k: 0 when the extreme is on that bar itself.
Currency highelapsed(const store::Database& db, Series series, int n, int k, int def);
Currency lowelapsed(const store::Database& db, Series series, int n, int k, int def);
// The largest and smallest of the M N-bar volume sums ending at count + k, k − 1, …; sums whose window does
// not fit are left out. The default when M < 1, every bar of the M-window lacks data, or no sum fits.
Currency volumesummax(const store::Database& db, Series series, int n, int m, int k, int def);
Currency volumesummin(const store::Database& db, Series series, int n, int m, int k, int def);

inline Currency highmaxdaily(const store::Database& db, State& st, int n, int k, int def)
{
    return highmax(db, st, Series::daily, n, k, def);
}
inline Currency highmaxweekly(const store::Database& db, State& st, int n, int k, int def)
{
    return highmax(db, st, Series::weekly, n, k, def);
}
inline Currency highmaxmonthly(const store::Database& db, State& st, int n, int k, int def)
{
    return highmax(db, st, Series::monthly, n, k, def);
}
inline Currency highmaxsecond(const store::Database& db, State& st, int n, int k, int def)
{
    return highmax(db, st, Series::second, n, k, def);
}

inline Currency lowmindaily(const store::Database& db, State& st, int n, int k, int def)
{
    return lowmin(db, st, Series::daily, n, k, def);
}
inline Currency lowminweekly(const store::Database& db, State& st, int n, int k, int def)
{
    return lowmin(db, st, Series::weekly, n, k, def);
}
inline Currency lowminmonthly(const store::Database& db, State& st, int n, int k, int def)
{
    return lowmin(db, st, Series::monthly, n, k, def);
}
inline Currency lowminsecond(const store::Database& db, State& st, int n, int k, int def)
{
    return lowmin(db, st, Series::second, n, k, def);
}

inline Currency closemaxdaily(const store::Database& db, int n, int k, int def)
{
    return closemax(db, Series::daily, n, k, def);
}
inline Currency closemaxweekly(const store::Database& db, int n, int k, int def)
{
    return closemax(db, Series::weekly, n, k, def);
}
inline Currency closemaxmonthly(const store::Database& db, int n, int k, int def)
{
    return closemax(db, Series::monthly, n, k, def);
}
inline Currency closemaxsecond(const store::Database& db, int n, int k, int def)
{
    return closemax(db, Series::second, n, k, def);
}

inline Currency closemindaily(const store::Database& db, int n, int k, int def)
{
    return closemin(db, Series::daily, n, k, def);
}
inline Currency closeminweekly(const store::Database& db, int n, int k, int def)
{
    return closemin(db, Series::weekly, n, k, def);
}
inline Currency closeminmonthly(const store::Database& db, int n, int k, int def)
{
    return closemin(db, Series::monthly, n, k, def);
}
inline Currency closeminsecond(const store::Database& db, int n, int k, int def)
{
    return closemin(db, Series::second, n, k, def);
}

inline Currency volumemaxdaily(const store::Database& db, int n, int k, int def)
{
    return volumemax(db, Series::daily, n, k, def);
}
inline Currency volumemaxweekly(const store::Database& db, int n, int k, int def)
{
    return volumemax(db, Series::weekly, n, k, def);
}
inline Currency volumemaxmonthly(const store::Database& db, int n, int k, int def)
{
    return volumemax(db, Series::monthly, n, k, def);
}
inline Currency volumemaxsecond(const store::Database& db, int n, int k, int def)
{
    return volumemax(db, Series::second, n, k, def);
}

inline Currency volumemindaily(const store::Database& db, int n, int k, int def)
{
    return volumemin(db, Series::daily, n, k, def);
}
inline Currency volumeminweekly(const store::Database& db, int n, int k, int def)
{
    return volumemin(db, Series::weekly, n, k, def);
}
inline Currency volumeminmonthly(const store::Database& db, int n, int k, int def)
{
    return volumemin(db, Series::monthly, n, k, def);
}
inline Currency volumeminsecond(const store::Database& db, int n, int k, int def)
{
    return volumemin(db, Series::second, n, k, def);
}

inline Currency volumesummaxdaily(const store::Database& db, int n, int m, int k, int def)
{
    return volumesummax(db, Series::daily, n, m, k, def);
}
inline Currency volumesummaxweekly(const store::Database& db, int n, int m, int k, int def)
{
    return volumesummax(db, Series::weekly, n, m, k, def);
}
inline Currency volumesummaxmonthly(const store::Database& db, int n, int m, int k, int def)
{
    return volumesummax(db, Series::monthly, n, m, k, def);
}
inline Currency volumesummaxsecond(const store::Database& db, int n, int m, int k, int def)
{
    return volumesummax(db, Series::second, n, m, k, def);
}

inline Currency volumesummindaily(const store::Database& db, int n, int m, int k, int def)
{
    return volumesummin(db, Series::daily, n, m, k, def);
}
inline Currency volumesumminweekly(const store::Database& db, int n, int m, int k, int def)
{
    return volumesummin(db, Series::weekly, n, m, k, def);
}
inline Currency volumesumminmonthly(const store::Database& db, int n, int m, int k, int def)
{
    return volumesummin(db, Series::monthly, n, m, k, def);
}
inline Currency volumesumminsecond(const store::Database& db, int n, int m, int k, int def)
{
    return volumesummin(db, Series::second, n, m, k, def);
}

inline Currency highelapseddaily(const store::Database& db, int n, int k, int def)
{
    return highelapsed(db, Series::daily, n, k, def);
}
inline Currency highelapsedweekly(const store::Database& db, int n, int k, int def)
{
    return highelapsed(db, Series::weekly, n, k, def);
}
inline Currency highelapsedmonthly(const store::Database& db, int n, int k, int def)
{
    return highelapsed(db, Series::monthly, n, k, def);
}
inline Currency highelapsedsecond(const store::Database& db, int n, int k, int def)
{
    return highelapsed(db, Series::second, n, k, def);
}

inline Currency lowelapseddaily(const store::Database& db, int n, int k, int def)
{
    return lowelapsed(db, Series::daily, n, k, def);
}
inline Currency lowelapsedweekly(const store::Database& db, int n, int k, int def)
{
    return lowelapsed(db, Series::weekly, n, k, def);
}
inline Currency lowelapsedmonthly(const store::Database& db, int n, int k, int def)
{
    return lowelapsed(db, Series::monthly, n, k, def);
}
inline Currency lowelapsedsecond(const store::Database& db, int n, int k, int def)
{
    return lowelapsed(db, Series::second, n, k, def);
}

// The chart stock's daily close minus the second stock's on the same day: the largest (smallest) over the
// days on which both have data. status becomes true when a day qualified; with false the result means
// nothing and the formula term fails (0 when every day lacks data or the window is empty).
Currency spreadmaxdaily(const store::Database& db, int n, int k, bool& status);
Currency spreadmindaily(const store::Database& db, int n, int k, bool& status);

// Scans the bars with data among the N bars ending at count + k, oldest first, for the first close above
// upper or below lower (strictly) and leaves that close and its bar's date in exit_close and exit_date.
// exit_close is the default when no bar left the band, N < 1 or the window does not fit (it is not
// shortened); exit_date is then left as it was.
void verifyexitpricedaily(const store::Database& db, Currency upper, Currency lower, double& exit_date,
    Currency& exit_close, int n, int k, int def);

// Whole-series paths (rules in series_paths.h): the member's value at every bar first..last into out.
// highmaxseries and lowminseries also give, per bar, the date and volume of the bar that held the extreme when
// dates and volumes are not empty (each then as long as out); an entry is left as it was where the member
// records nothing. They fill both for every series: the member itself keeps only some of them in the State
// (the daily date and volume, the weekly, monthly and second volume, nothing for the second weekly and
// monthly series).
void highmaxseries(const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out,
    int def, std::span<double> dates = {}, std::span<Currency> volumes = {});
void lowminseries(const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out,
    int def, std::span<double> dates = {}, std::span<Currency> volumes = {});
void closemaxseries(
    const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def);
void closeminseries(
    const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def);
void volumemaxseries(
    const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def);
void volumeminseries(
    const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def);
void highelapsedseries(
    const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def);
void lowelapsedseries(
    const store::Database& db, Series series, int n, int first, int last, std::span<Currency> out, int def);
void volumesummaxseries(
    const store::Database& db, Series series, int n, int m, int first, int last, std::span<Currency> out, int def);
void volumesumminseries(
    const store::Database& db, Series series, int n, int m, int first, int last, std::span<Currency> out, int def);
// status[i − first] is 1 where the member sets its status true, else 0.
void spreadmaxdailyseries(
    const store::Database& db, int n, int first, int last, std::span<Currency> out, std::span<std::uint8_t> status);
void spreadmindailyseries(
    const store::Database& db, int n, int first, int last, std::span<Currency> out, std::span<std::uint8_t> status);

} // namespace indicators

// The table of term families with a fill over a range of bars: the bar reads directly, the indicators through
// their whole-series paths, each giving what the family's handler gives at each bar.
#include "formula/series_terms.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "formula/builtins.h"
#include "formula/no_value.h"
#include "indicators/bollinger_series.h"
#include "indicators/indicators.h"
#include "store/bar.h"

namespace formula {

namespace {

using indicators::Series;
using store::Bar;
using store::Database;
using store::kNoValue;
using store::kNoValueCurrency;

std::size_t span_of(int from, int to) { return static_cast<std::size_t>(to - from + 1); }

// f(i) at every bar, a failure of what it reads giving no value.
template <class F> void eachbar(int from, int to, Currency* values, std::uint8_t* ok, F f)
{
    for (int i = from; i <= to; ++i) {
        const Outcome o = novalueon([&]() -> Outcome { return f(i); }, [] { return Outcome::novalue(); });
        values[i - from] = o.value;
        ok[i - from] = o.status ? 1 : 0;
    }
}

// The statuses of values built as Outcome(value) builds them: a value holds unless it is -999.
void statusof(const Currency* values, std::size_t n, std::uint8_t* ok)
{
    for (std::size_t j = 0; j < n; ++j)
        ok[j] = values[j] != kNoValueCurrency;
}

// Bar i of the series as the price handlers read it: a bar outside the loaded array cannot be read.
const Bar& seriesbar(const Database& db, Series s, int i) { return barat(indicators::seriesbars(db, s), i); }

// A path that fills Currency values with the default -999; each becomes the outcome the handler builds from the
// member's value. Where the path refuses, the handler is asked at each bar.
template <class Path>
void currencypath(Context& c, Series s, const Handler& h, const Term& t, int from, int to, Currency* values,
    std::uint8_t* ok, Path path)
{
    const std::size_t n = span_of(from, to);
    if (!novalueon([&] { return path(std::span<Currency>(values, n)), true; }, [] { return false; }))
        return perbarfill(c, s, h, t, from, to, values, ok);
    statusof(values, n, ok);
}

// The same for the single-precision members, whose handlers convert to Currency at four decimals, halves to even.
template <class Path>
void singlepath(Context& c, Series s, const Handler& h, const Term& t, int from, int to, Currency* values,
    std::uint8_t* ok, Path path)
{
    std::vector<float> v(span_of(from, to));
    if (!novalueon([&] { return path(std::span<float>(v)), true; }, [] { return false; }))
        return perbarfill(c, s, h, t, from, to, values, ok);
    eachbar(from, to, values, ok, [&](int i) {
        return Outcome(Currency::from_double(static_cast<double>(v[static_cast<std::size_t>(i - from)])));
    });
}

using PathN = void (*)(const Database&, Series, int, int, int, std::span<Currency>, int);
using PathNM = void (*)(const Database&, Series, int, int, int, int, std::span<Currency>, int);

// (N, k) and (N, M, k) families: the whole numbers before the offset go to the path in their order.
template <PathN P>
void pathn(Context& c, Series s, const Handler& h, Term t, int from, int to, Currency* values, std::uint8_t* ok)
{
    currencypath(c, s, h, t, from, to, values, ok,
        [&](std::span<Currency> v) { P(c.db, s, t.integer(0), from, to, v, kNoValue); });
}

template <PathNM P>
void pathnm(Context& c, Series s, const Handler& h, Term t, int from, int to, Currency* values, std::uint8_t* ok)
{
    currencypath(c, s, h, t, from, to, values, ok,
        [&](std::span<Currency> v) { P(c.db, s, t.integer(0), t.integer(1), from, to, v, kNoValue); });
}

template <indicators::EnergyKind K>
void energy(Context& c, Series s, const Handler& h, Term t, int from, int to, Currency* values, std::uint8_t* ok)
{
    singlepath(c, s, h, t, from, to, values, ok,
        [&](std::span<float> v) { indicators::energyseries(c.db, K, s, t.integer(0), from, to, v, kNoValue); });
}

void macd(Context& c, Series s, const Handler& h, Term t, int from, int to, Currency* values, std::uint8_t* ok)
{
    singlepath(c, s, h, t, from, to, values, ok, [&](std::span<float> v) {
        indicators::macdseries(c.db, s, t.integer(0), t.integer(1), from, to, v, kNoValue);
    });
}

void sar(Context& c, Series s, const Handler& h, Term t, int from, int to, Currency* values, std::uint8_t* ok)
{
    currencypath(c, s, h, t, from, to, values, ok, [&](std::span<Currency> v) {
        indicators::sarseries(c.db, c.indicator_state, c.sar_settings, s, from, to, v, kNoValue);
    });
}

using ExtremeWithSides = void (*)(
    const Database&, Series, int, int, int, std::span<Currency>, int, std::span<double>, std::span<Currency>);

// 最高値出来高 and 最安値出来高: the volume of the bar that held the extreme, where there is an extreme.
template <ExtremeWithSides P>
void extremevolume(Context& c, Series s, const Handler& h, Term t, int from, int to, Currency* values, std::uint8_t* ok)
{
    const std::size_t n = span_of(from, to);
    std::vector<Currency> volumes(n);
    if (!novalueon(
            [&] {
                return P(c.db, s, t.integer(0), from, to, std::span<Currency>(values, n), kNoValue, {}, volumes), true;
            },
            [] { return false; }))
        return perbarfill(c, s, h, t, from, to, values, ok);
    for (std::size_t j = 0; j < n; ++j) {
        ok[j] = values[j] != kNoValueCurrency;
        values[j] = ok[j] ? volumes[j] : kNoValueCurrency;
    }
}

using Spread = void (*)(const Database&, int, int, int, std::span<Currency>, std::span<std::uint8_t>);

// さや最大値 and さや最小値: no value where no day of the window has data for both stocks.
template <Spread P>
void spreadextreme(Context& c, Series s, const Handler& h, Term t, int from, int to, Currency* values, std::uint8_t* ok)
{
    const std::size_t n = span_of(from, to);
    if (s != Series::daily
        || !novalueon(
            [&] { return P(c.db, t.integer(0), from, to, std::span<Currency>(values, n), std::span(ok, n)), true; },
            [] { return false; }))
        return perbarfill(c, s, h, t, from, to, values, ok);
    for (std::size_t j = 0; j < n; ++j)
        ok[j] = ok[j] != 0;
}

// The highest high and lowest low alone, their side outputs left out.
void highmaxvalues(const Database& db, Series s, int n, int first, int last, std::span<Currency> out, int def)
{
    indicators::highmaxseries(db, s, n, first, last, out, def);
}

void lowminvalues(const Database& db, Series s, int n, int first, int last, std::span<Currency> out, int def)
{
    indicators::lowminseries(db, s, n, first, last, out, def);
}

template <Currency Bar::*Field>
void barfield(Context& c, Series s, const Handler&, Term, int from, int to, Currency* values, std::uint8_t* ok)
{
    // Bars inside the loaded array are read straight from it, as Outcome(value) takes them.
    const std::vector<Bar>& bars = indicators::seriesbars(c.db, s);
    if (from >= 1 && from <= to && static_cast<std::size_t>(to) < bars.size()) {
        const Bar* bar = bars.data() + from;
        const std::size_t n = span_of(from, to);
        for (std::size_t j = 0; j < n; ++j)
            values[j] = bar[j].*Field;
        statusof(values, n, ok);
        return;
    }
    eachbar(from, to, values, ok, [&](int i) { return Outcome(seriesbar(c.db, s, i).*Field); });
}

void change(Context& c, Series s, const Handler&, Term, int from, int to, Currency* values, std::uint8_t* ok)
{
    eachbar(from, to, values, ok, [&](int i) { return Outcome(closechange(indicators::seriesbars(c.db, s), i)); });
}

// The daily volume of a bar without data (-1) counts as a value; the other series' does not.
void volume(Context& c, Series s, const Handler&, Term, int from, int to, Currency* values, std::uint8_t* ok)
{
    eachbar(from, to, values, ok, [&](int i) {
        const Currency v = seriesbar(c.db, s, i).volume;
        return s == Series::daily ? Outcome(v) : Outcome(v, v != kNoValueCurrency && v != Currency(-1));
    });
}

// 日付 and さや read the daily bars whatever series they are asked for.
void date(Context& c, Series, const Handler&, Term, int from, int to, Currency* values, std::uint8_t* ok)
{
    eachbar(from, to, values, ok,
        [&](int i) { return Outcome(Currency::from_double(barat(c.db.chart.daily_bars, i).date)); });
}

void spread(Context& c, Series, const Handler&, Term, int from, int to, Currency* values, std::uint8_t* ok)
{
    eachbar(from, to, values, ok, [&](int i) {
        return Outcome(barat(c.db.chart.daily_bars, i).close - barat(c.db.second.daily_bars, i).close, true);
    });
}

} // namespace

void stochkfill(Context& c, Series s, const Handler& h, Term t, int from, int to, Currency* values, std::uint8_t* ok)
{
    pathn<indicators::stochkseries>(c, s, h, t, from, to, values, ok);
}

void stochdfill(Context& c, Series s, const Handler& h, Term t, int from, int to, Currency* values, std::uint8_t* ok)
{
    pathnm<indicators::stochdseries>(c, s, h, t, from, to, values, ok);
}

void stochkdfill(Context& c, Series s, const StochFill& k, const StochFill& d, int from, int to)
{
    const std::size_t n = span_of(from, to);
    const int period = k.term->integer(0);
    const bool paired = period == d.term->integer(0)
        && novalueon(
            [&] {
                indicators::stochkdseries(c.db, s, period, d.term->integer(1), from, to,
                    std::span<Currency>(k.values, n), std::span<Currency>(d.values, n), kNoValue);
                return true;
            },
            [] { return false; });
    if (!paired) {
        stochkfill(c, s, *k.handler, *k.term, from, to, k.values, k.ok);
        stochdfill(c, s, *d.handler, *d.term, from, to, d.values, d.ok);
        return;
    }
    statusof(k.values, n, k.ok);
    statusof(d.values, n, d.ok);
}

namespace {

struct FamilyFill {
    std::string_view name; // the daily name
    SeriesFill fill;
};

namespace ind = indicators;
using enum indicators::EnergyKind;

constexpr std::array<FamilyFill, 59> kFamilies = { {
    { "始値", barfield<&Bar::open> },
    { "高値", barfield<&Bar::high> },
    { "安値", barfield<&Bar::low> },
    { "終値", barfield<&Bar::close> },
    { "前日比", change },
    { "出来高", volume },
    { "始値合計", energy<opensum> },
    { "高値合計", energy<highsum> },
    { "安値合計", energy<lowsum> },
    { "終値合計", energy<closesum> },
    { "出来高合計", pathn<ind::volumesumseries> },
    { "移動平均", pathn<ind::maseries> },
    { "移動平均乖離率", pathn<ind::madeviationseries> },
    { "最高値", pathn<highmaxvalues> },
    { "最高値出来高", extremevolume<ind::highmaxseries> },
    { "最安値", pathn<lowminvalues> },
    { "最安値出来高", extremevolume<ind::lowminseries> },
    { "終値最高値", pathn<ind::closemaxseries> },
    { "終値最安値", pathn<ind::closeminseries> },
    { "出来高最大値", pathn<ind::volumemaxseries> },
    { "出来高最小値", pathn<ind::volumeminseries> },
    { "出来高合計最大値", pathnm<ind::volumesummaxseries> },
    { "出来高合計最小値", pathnm<ind::volumesumminseries> },
    { "ＲＣＩ", pathn<ind::rciseries> },
    { "ＲＳＩ", pathn<ind::rsiseries> },
    { "ＶＲ", pathn<ind::vrseries> },
    { "％Ｋ", stochkfill },
    { "％Ｄ", stochdfill },
    { "基準値", pathn<ind::midpriceseries> },
    { "転換値", pathn<ind::midpriceseries> },
    { "出来高比率", pathn<ind::volumeratioseries> },
    { "出来高比率合計", pathnm<ind::volumeratiosumseries> },
    { "株価上昇日出来高合計", pathn<ind::upvolumeseries> },
    { "株価下降日出来高合計", pathn<ind::downvolumeseries> },
    { "株価上昇日上昇幅合計", pathn<ind::risesumseries> },
    { "株価下降日下降幅合計", pathn<ind::fallsumseries> },
    { "株価上昇日数", pathn<ind::updaysseries> },
    { "株価下降日数", pathn<ind::downdaysseries> },
    { "ボリンジャーバンド", pathnm<ind::bollingerseries> },
    { "最高値経過日数", pathn<ind::highelapsedseries> },
    { "最安値経過日数", pathn<ind::lowelapsedseries> },
    { "ＭＡＣＤ", macd },
    { "ＰＤＩ", pathn<ind::pdiseries> },
    { "ＭＤＩ", pathn<ind::mdiseries> },
    { "ＡＤＸ", pathnm<ind::adxseries> },
    { "ＳＡＲ", sar },
    { "α値", pathnm<ind::alphaseries> },
    { "β値", pathnm<ind::betaseries> },
    { "γ値", pathnm<ind::gammaseries> },
    { "強エネルギー", energy<strongenergy> },
    { "弱エネルギー", energy<weakenergy> },
    { "強人気", energy<strongpopularity> },
    { "弱人気", energy<weakpopularity> },
    { "プラスエネルギー", energy<plusenergy> },
    { "マイナスエネルギー", energy<minusenergy> },
    { "日付", date },
    { "さや", spread },
    { "さや最大値", spreadextreme<ind::spreadmaxdailyseries> },
    { "さや最小値", spreadextreme<ind::spreadmindailyseries> },
} };

} // namespace

void perbarfill(Context& ctx, Series series, const Handler& handler, Term term, int from, int to, Currency* values,
    std::uint8_t* ok)
{
    const int count = indicators::seriescount(ctx.db, series);
    const std::size_t last = static_cast<std::size_t>(term.count - 1);
    for (int i = from; i <= to; ++i) {
        term.k = i - count;
        term.number[last] = term.k;
        const Outcome o = novalueon([&] { return handler(ctx, term); }, [] { return Outcome::novalue(); });
        values[i - from] = o.value;
        ok[i - from] = o.status ? 1 : 0;
    }
}

SeriesFill findseriesfill(std::string_view name, Series& series)
{
    // Any form of a price family, or a daily name of the other families.
    std::string_view daily = name;
    series = Series::daily;
    if (PriceForm form; findpriceform(name, form)) {
        daily = form.daily_name;
        series = form.series;
    }
    if (daily.empty())
        return nullptr;
    for (const FamilyFill& f : kFamilies)
        if (f.name == daily)
            return f.fill;
    return nullptr;
}

} // namespace formula

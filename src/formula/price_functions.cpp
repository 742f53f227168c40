// The price-series names: one row per family, naming its daily, weekly, monthly and second-stock forms, the
// arguments it takes and the bar read or indicator service that gives its value.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "formula/builtins.h"
#include "formula/no_value.h"
#include "indicators/indicators.h"

namespace formula {

namespace {

using indicators::Series;
using store::Bar;
using store::Database;
using store::kNoValue;

// The value of one form of a family; the series says which bars it reads.
using Compute = Outcome (*)(Context&, Series, const Term&);

// The arguments of a family: whole numbers before the bar offset k, 16-bit except the kagi window N.
enum class Shape {
    k, // (k)
    nk, // (N, k)
    nmk, // (N, M, k): any two numbers before k
    nmsk, // (N1, N2, s, k)
    kagiturns, // (N, P, k), N a 32-bit whole number
    kagivalue, // (N, P, j, k), N a 32-bit whole number
};

ArgPattern pattern(Shape shape)
{
    using enum ArgKind;
    switch (shape) {
    case Shape::k:
        return { Offset };
    case Shape::nk:
        return { Integer, Offset };
    case Shape::nmk:
        return { Integer, Integer, Offset };
    case Shape::nmsk:
        return { Integer, Integer, Integer, Offset };
    case Shape::kagiturns:
        return { Long, Integer, Offset };
    case Shape::kagivalue:
        return { Long, Integer, Integer, Offset };
    }
    return { Offset };
}

// What a family reads besides the bars of its form's series.
enum class Also : std::uint8_t {
    nothing,
    margins, // the margin balances of the form's weeks or months
    second_stock, // the second stock's series of the same period
};

// One family: its names for the daily, weekly, monthly and second-stock forms (nullptr where the family has
// no such form), its arguments and its value, and what else it reads.
struct Family {
    std::array<const char*, 4> names;
    Shape shape;
    Compute compute;
    Also also = Also::nothing;
};

constexpr std::array<Series, 4> kForms = { Series::daily, Series::weekly, Series::monthly, Series::second };

const Bar& termbar(const Context& c, Series s, const Term& t)
{
    return barat(indicators::seriesbars(c.db, s), barindex(indicators::seriescount(c.db, s), t.k));
}

// A field of bar (count + k) as stored: a bar without data gives the prices it holds.
template <Currency Bar::*Field> Outcome barfield(Context& c, Series s, const Term& t)
{
    return termbar(c, s, t).*Field;
}

// The close minus the close of the latest bar with data before it, in the same series; both the bar and the one
// before it must be loaded.
Outcome change(Context& c, Series s, const Term& t)
{
    return closechange(indicators::seriesbars(c.db, s), barindex(indicators::seriescount(c.db, s), t.k));
}

// The daily volume of a bar without data is -1 and counts as a value; the weekly, monthly and second-stock
// volumes of such a bar do not.
Outcome volume(Context& c, Series s, const Term& t)
{
    Currency v = termbar(c, s, t).volume;
    if (s == Series::daily)
        return v;
    return { v, v != store::kNoValueCurrency && v != Currency(-1) };
}

// The services, by the shape of their arguments; each gets the default -999.
template <Currency (*F)(const Database&, Series, int, int, int)> Outcome nk(Context& c, Series s, const Term& t)
{
    return F(c.db, s, t.integer(0), t.k, kNoValue);
}

template <Currency (*F)(const Database&, Series, int, int, int, int)> Outcome nmk(Context& c, Series s, const Term& t)
{
    return F(c.db, s, t.integer(0), t.integer(1), t.k, kNoValue);
}

template <Currency (*F)(const Database&, indicators::State&, Series, int, int, int)>
Outcome statenk(Context& c, Series s, const Term& t)
{
    return F(c.db, c.indicator_state, s, t.integer(0), t.k, kNoValue);
}

template <Currency (*F)(const Database&, indicators::State&, Series, int, int, int, int)>
Outcome statenmk(Context& c, Series s, const Term& t)
{
    return F(c.db, c.indicator_state, s, t.integer(0), t.integer(1), t.k, kNoValue);
}

template <Currency (*F)(const Database&, indicators::State&, Series, int, int, int, int, int)>
Outcome statenmsk(Context& c, Series s, const Term& t)
{
    return F(c.db, c.indicator_state, s, t.integer(0), t.integer(1), t.integer(2), t.k, kNoValue);
}

// Single-precision results become Currency at four decimals, halves to even; the default -999 stays -999.
Outcome single(float v) { return Currency::from_double(static_cast<double>(v)); }

template <float (*F)(const Database&, Series, int, int, int)> Outcome singlenk(Context& c, Series s, const Term& t)
{
    return single(F(c.db, s, t.integer(0), t.k, kNoValue));
}

template <float (*F)(const Database&, Series, int, int, int, int)>
Outcome singlenmk(Context& c, Series s, const Term& t)
{
    return single(F(c.db, s, t.integer(0), t.integer(1), t.k, kNoValue));
}

// The volume of the bar that held the extreme, which the service leaves in its series' side output.
Currency& highvolume(indicators::State& st, Series s)
{
    switch (s) {
    case Series::weekly:
        return st.weekly_highmax_volume;
    case Series::monthly:
        return st.monthly_highmax_volume;
    case Series::second:
        return st.second_highmax_volume;
    default:
        return st.highmax_volume;
    }
}

Currency& lowvolume(indicators::State& st, Series s)
{
    switch (s) {
    case Series::weekly:
        return st.weekly_lowmin_volume;
    case Series::monthly:
        return st.monthly_lowmin_volume;
    case Series::second:
        return st.second_lowmin_volume;
    default:
        return st.lowmin_volume;
    }
}

template <Currency (*F)(const Database&, indicators::State&, Series, int, int, int),
    Currency& (*Side)(indicators::State&, Series)>
Outcome extremevolume(Context& c, Series s, const Term& t)
{
    if (F(c.db, c.indicator_state, s, t.integer(0), t.k, kNoValue) == store::kNoValueCurrency)
        return Outcome::novalue();
    return { Side(c.indicator_state, s), true };
}

// The margin balances belong to the weekly and monthly bars, index for index.
template <Currency store::MarginBar::*Field> Outcome margin(Context& c, Series s, const Term& t)
{
    const std::vector<store::MarginBar>& m = s == Series::weekly ? c.db.chart.weekly_margin : c.db.chart.monthly_margin;
    int i = barindex(indicators::seriescount(c.db, s), t.k);
    if (i < 1 || static_cast<std::size_t>(i) >= m.size())
        throw TermError("margin bar outside the loaded series");
    return m[static_cast<std::size_t>(i)].*Field;
}

Outcome inneraverage(Context& c, Series s, const Term& t) { return indicators::inneraverage(c.db, s, t.k, kNoValue); }

Outcome sar(Context& c, Series s, const Term& t)
{
    return indicators::sar(c.db, c.indicator_state, c.sar_settings, s, t.k, kNoValue);
}

// The kagi work array holds N levels, N at least 1. A window of more bars than 16-bit bar indices can span
// (65,536) has no value either, as its window arithmetic would overflow; it is refused before the array is
// made, so that a mistyped N cannot ask for gigabytes.
constexpr int kWidestKagiWindow = 65536;

bool kagiwindowfits(int n) { return n >= 1 && n <= kWidestKagiWindow; }

Outcome kagiturns(Context& c, Series s, const Term& t)
{
    if (!kagiwindowfits(t.integer(0)))
        return Outcome::novalue();
    std::vector<Currency> lines;
    return Currency(indicators::kagiturns(c.db, s, t.integer(0), t.integer(1), t.k, lines, kNoValue));
}

Outcome kagivalue(Context& c, Series s, const Term& t)
{
    if (!kagiwindowfits(t.integer(0)))
        return Outcome::novalue();
    std::vector<Currency> lines;
    return indicators::kagivalue(c.db, s, t.integer(0), t.integer(1), t.integer(2), t.k, lines, kNoValue);
}

namespace ind = indicators;

// Every price family, one row each.
constexpr Family kFamilies[] = {
    { { "始値", "週間始値", "月間始値", "第二銘柄始値" }, Shape::k, barfield<&Bar::open> },
    { { "高値", "週間高値", "月間高値", "第二銘柄高値" }, Shape::k, barfield<&Bar::high> },
    { { "安値", "週間安値", "月間安値", "第二銘柄安値" }, Shape::k, barfield<&Bar::low> },
    { { "終値", "週間終値", "月間終値", "第二銘柄終値" }, Shape::k, barfield<&Bar::close> },
    { { "前日比", "前週比", "前月比", "第二銘柄前日比" }, Shape::k, change },
    { { "出来高", "週間出来高", "月間出来高", "第二銘柄出来高" }, Shape::k, volume },
    { { "始値合計", "週間始値合計", "月間始値合計", "第二銘柄始値合計" }, Shape::nk, singlenk<ind::opensum> },
    { { "高値合計", "週間高値合計", "月間高値合計", "第二銘柄高値合計" }, Shape::nk, singlenk<ind::highsum> },
    { { "安値合計", "週間安値合計", "月間安値合計", "第二銘柄安値合計" }, Shape::nk, singlenk<ind::lowsum> },
    { { "終値合計", "週間終値合計", "月間終値合計", "第二銘柄終値合計" }, Shape::nk, singlenk<ind::closesum> },
    { { "出来高合計", "週間出来高合計", "月間出来高合計", "第二銘柄出来高合計" }, Shape::nk, nk<ind::volumesum> },
    { { "移動平均", "週間移動平均", "月間移動平均", "第二銘柄移動平均" }, Shape::nk, nk<ind::ma> },
    { { "移動平均乖離率", "週間移動平均乖離率", "月間移動平均乖離率", "第二銘柄移動平均乖離率" }, Shape::nk,
        nk<ind::madeviation> },
    { { "最高値", "週間最高値", "月間最高値", "第二銘柄最高値" }, Shape::nk, statenk<ind::highmax> },
    { { "最高値出来高", "週間最高値出来高", "月間最高値出来高", "第二銘柄最高値出来高" }, Shape::nk,
        extremevolume<ind::highmax, highvolume> },
    { { "最安値", "週間最安値", "月間最安値", "第二銘柄最安値" }, Shape::nk, statenk<ind::lowmin> },
    { { "最安値出来高", "週間最安値出来高", "月間最安値出来高", "第二銘柄最安値出来高" }, Shape::nk,
        extremevolume<ind::lowmin, lowvolume> },
    { { "終値最高値", "週間終値最高値", "月間終値最高値", "第二銘柄終値最高値" }, Shape::nk, nk<ind::closemax> },
    { { "終値最安値", "週間終値最安値", "月間終値最安値", "第二銘柄終値最安値" }, Shape::nk, nk<ind::closemin> },
    { { "出来高最大値", "週間出来高最大値", "月間出来高最大値", "第二銘柄出来高最大値" }, Shape::nk,
        nk<ind::volumemax> },
    { { "出来高最小値", "週間出来高最小値", "月間出来高最小値", "第二銘柄出来高最小値" }, Shape::nk,
        nk<ind::volumemin> },
    { { "出来高合計最大値", "週間出来高合計最大値", "月間出来高合計最大値", "第二銘柄出来高合計最大値" }, Shape::nmk,
        nmk<ind::volumesummax> },
    { { "出来高合計最小値", "週間出来高合計最小値", "月間出来高合計最小値", "第二銘柄出来高合計最小値" }, Shape::nmk,
        nmk<ind::volumesummin> },
    { { "ＲＣＩ", "週間ＲＣＩ", "月間ＲＣＩ", "第二銘柄ＲＣＩ" }, Shape::nk, nk<ind::rci> },
    { { "ＲＳＩ", "週間ＲＳＩ", "月間ＲＳＩ", "第二銘柄ＲＳＩ" }, Shape::nk, nk<ind::rsi> },
    { { "ＶＲ", "週間ＶＲ", "月間ＶＲ", "第二銘柄ＶＲ" }, Shape::nk, nk<ind::vr> },
    { { "％Ｋ", "週間％Ｋ", "月間％Ｋ", "第二銘柄％Ｋ" }, Shape::nk, statenk<ind::stochk> },
    { { "％Ｄ", "週間％Ｄ", "月間％Ｄ", "第二銘柄％Ｄ" }, Shape::nmk, statenmk<ind::stochd> },
    { { "かぎ足値", "週間かぎ足値", "月間かぎ足値", "第二銘柄かぎ足値" }, Shape::kagivalue, kagivalue },
    { { "かぎ足転換数", "週間かぎ足転換数", "月間かぎ足転換数", "第二銘柄かぎ足転換数" }, Shape::kagiturns, kagiturns },
    // Two names of one function, told apart only by the period the user gives.
    { { "基準値", "週間基準値", "月間基準値", "第二銘柄基準値" }, Shape::nk, statenk<ind::midprice> },
    { { "転換値", "週間転換値", "月間転換値", "第二銘柄転換値" }, Shape::nk, statenk<ind::midprice> },
    { { "先行スパン１", "週間先行スパン１", "月間先行スパン１", "第二銘柄先行スパン１" }, Shape::nmsk,
        statenmsk<ind::leadspan1> },
    { { "先行スパン２", "週間先行スパン２", "月間先行スパン２", "第二銘柄先行スパン２" }, Shape::nmk,
        statenmk<ind::leadspan2> },
    { { "遅行スパン", "週間遅行スパン", "月間遅行スパン", "第二銘柄遅行スパン" }, Shape::nk, nk<ind::lagspan> },
    { { "出来高比率", "週間出来高比率", "月間出来高比率", "第二銘柄出来高比率" }, Shape::nk, nk<ind::volumeratio> },
    { { "出来高比率合計", "週間出来高比率合計", "月間出来高比率合計", "第二銘柄出来高比率合計" }, Shape::nmk,
        nmk<ind::volumeratiosum> },
    { { "株価上昇日出来高合計", "週間株価上昇週出来高合計", "月間株価上昇月出来高合計",
          "第二銘柄株価上昇日出来高合計" },
        Shape::nk, nk<ind::upvolume> },
    { { "株価下降日出来高合計", "週間株価下降週出来高合計", "月間株価下降月出来高合計",
          "第二銘柄株価下降日出来高合計" },
        Shape::nk, nk<ind::downvolume> },
    { { "株価上昇日上昇幅合計", "週間株価上昇週上昇幅合計", "月間株価上昇月上昇幅合計",
          "第二銘柄株価上昇日上昇幅合計" },
        Shape::nk, nk<ind::risesum> },
    { { "株価下降日下降幅合計", "週間株価下降週下降幅合計", "月間株価下降月下降幅合計",
          "第二銘柄株価下降日下降幅合計" },
        Shape::nk, nk<ind::fallsum> },
    { { "株価上昇日数", "週間株価上昇週数", "月間株価上昇月数", "第二銘柄株価上昇日数" }, Shape::nk, nk<ind::updays> },
    { { "株価下降日数", "週間株価下降週数", "月間株価下降月数", "第二銘柄株価下降日数" }, Shape::nk,
        nk<ind::downdays> },
    { { "ボリンジャーバンド", "週間ボリンジャーバンド", "月間ボリンジャーバンド", "第二銘柄ボリンジャーバンド" },
        Shape::nmk, nmk<ind::bollinger> },
    { { "最高値経過日数", "週間最高値経過週数", "月間最高値経過月数", "第二銘柄最高値経過日数" }, Shape::nk,
        nk<ind::highelapsed> },
    { { "最安値経過日数", "週間最安値経過週数", "月間最安値経過月数", "第二銘柄最安値経過日数" }, Shape::nk,
        nk<ind::lowelapsed> },
    { { "ＭＡＣＤ", "週間ＭＡＣＤ", "月間ＭＡＣＤ", "第二銘柄ＭＡＣＤ" }, Shape::nmk, singlenmk<ind::macd> },
    { { "ＰＤＩ", "週間ＰＤＩ", "月間ＰＤＩ", "第二銘柄ＰＤＩ" }, Shape::nk, nk<ind::pdi> },
    { { "ＭＤＩ", "週間ＭＤＩ", "月間ＭＤＩ", "第二銘柄ＭＤＩ" }, Shape::nk, nk<ind::mdi> },
    { { "ＡＤＸ", "週間ＡＤＸ", "月間ＡＤＸ", "第二銘柄ＡＤＸ" }, Shape::nmk, nmk<ind::adx> },
    { { "ＳＡＲ", "週間ＳＡＲ", "月間ＳＡＲ", "第二銘柄ＳＡＲ" }, Shape::k, sar },
    // The regression relates the chart stock to the second stock: no second-stock form.
    { { "α値", "週間α値", "月間α値", nullptr }, Shape::nmk, statenmk<ind::alpha>, Also::second_stock },
    { { "β値", "週間β値", "月間β値", nullptr }, Shape::nmk, statenmk<ind::beta>, Also::second_stock },
    { { "γ値", "週間γ値", "月間γ値", nullptr }, Shape::nmk, statenmk<ind::gamma>, Also::second_stock },
    { { "強エネルギー", "週間強エネルギー", "月間強エネルギー", "第二銘柄強エネルギー" }, Shape::nk,
        singlenk<ind::strongenergy> },
    { { "弱エネルギー", "週間弱エネルギー", "月間弱エネルギー", "第二銘柄弱エネルギー" }, Shape::nk,
        singlenk<ind::weakenergy> },
    { { "強人気", "週間強人気", "月間強人気", "第二銘柄強人気" }, Shape::nk, singlenk<ind::strongpopularity> },
    { { "弱人気", "週間弱人気", "月間弱人気", "第二銘柄弱人気" }, Shape::nk, singlenk<ind::weakpopularity> },
    { { "プラスエネルギー", "週間プラスエネルギー", "月間プラスエネルギー", "第二銘柄プラスエネルギー" }, Shape::nk,
        singlenk<ind::plusenergy> },
    { { "マイナスエネルギー", "週間マイナスエネルギー", "月間マイナスエネルギー", "第二銘柄マイナスエネルギー" },
        Shape::nk, singlenk<ind::minusenergy> },
    { { nullptr, "週間売り残", "月間売り残", nullptr }, Shape::k, margin<&store::MarginBar::sell>, Also::margins },
    { { nullptr, "週間買い残", "月間買い残", nullptr }, Shape::k, margin<&store::MarginBar::buy>, Also::margins },
    { { nullptr, "週中平均株価", "月中平均株価", nullptr }, Shape::k, inneraverage },
};

} // namespace

bool findpriceform(std::string_view name, PriceForm& form)
{
    for (const Family& f : kFamilies)
        for (std::size_t i = 0; i < kForms.size(); ++i)
            if (f.names[i] != nullptr && name == f.names[i]) {
                form.daily_name = f.names[0] != nullptr ? std::string_view(f.names[0]) : std::string_view();
                form.series = kForms[i];
                form.margins = f.also == Also::margins;
                form.second_stock = f.also == Also::second_stock;
                return true;
            }
    return false;
}

void registerpricefunctions(FunctionTable& table)
{
    for (const Family& f : kFamilies) {
        for (std::size_t form = 0; form < kForms.size(); ++form) {
            if (f.names[form] == nullptr)
                continue;
            table.add(f.names[form], pattern(f.shape),
                [compute = f.compute, series = kForms[form]](
                    Context& c, const Term& t) { return compute(c, series, t); });
        }
    }
}

} // namespace formula

// Grid steps and grid prices of a pane's scale.
#include "chart/kinds/kit/grid.h"

#include <cmath>
#include <cstdint>

namespace chart {

using platform::Currency;

namespace {

// No pane holds more grid lines than this; a scale that asks for more draws the first ones only.
constexpr std::size_t kMostGridLines = 1000;

// The smallest multiple of `step` (raw units, above 0) strictly above `floor`, also for a floor below 0.
Currency firstabove(Currency floor, std::int64_t step)
{
    std::int64_t f = floor.raw();
    std::int64_t multiples = f >= 0 ? f / step : -((-f + step - 1) / step);
    return Currency::from_raw(step * (multiples + 1));
}

// e: the smallest power index from 1 up with span < 5 × 10^e; q: span / 5 × 10^(e−1), rounded down.
struct Decade {
    int e = 1;
    double q = 0;
};
Decade decade(double span)
{
    Decade d;
    // A finite span of Currency values stays below 10^20, so the walk ends within twenty steps.
    while (std::floor(span / (5 * std::pow(10.0, d.e))) > 0)
        ++d.e;
    d.q = std::floor(span / (5 * std::pow(10.0, d.e - 1)));
    return d;
}

} // namespace

GridStep gridstep(const PriceScale& scale)
{
    Decade d = decade(static_cast<double>(scale.high.raw()) - static_cast<double>(scale.low.raw()));
    double unit = std::pow(10.0, d.e - 1);
    double ticks = d.q == 1 ? 2 * unit : (d.q < 2 || d.q > 4) ? 10 * unit : 5 * unit;
    auto step = static_cast<std::int64_t>(ticks);
    return GridStep { Currency::from_raw(step), firstabove(scale.low, step) };
}

GridStep volumegridstep(const PriceScale& scale)
{
    Decade d = decade((scale.high - scale.low).to_double());
    double unit = std::pow(10.0, d.e - 1);
    double step;
    if (d.q == 1)
        step = 2 * unit;
    else if (d.q >= 2 && d.q <= 4)
        step = 5 * unit;
    else if (scale.high < Currency::from_raw(100))
        step = 0.001;
    else if (scale.high < Currency::from_raw(1000))
        step = 0.01;
    else if (scale.high < Currency(1))
        step = 0.1;
    else
        step = std::pow(10.0, d.e);
    Currency s = Currency::from_double(step);
    return GridStep { s, firstabove(scale.low, s.raw()) };
}

GridStep wholegridstep(const PriceScale& scale)
{
    Decade d = decade((scale.high - scale.low).to_double());
    double unit = std::pow(10.0, d.e - 1);
    double step = d.q == 1 ? 2 * unit : (d.q < 2 || d.q > 4) ? 10 * unit : 5 * unit;
    Currency s = Currency::from_double(step);
    return GridStep { s, firstabove(scale.low, s.raw()) };
}

std::vector<Currency> gridprices(const PriceScale& scale, const GridStep& step, GridTop top)
{
    std::vector<Currency> prices;
    if (step.grid_step <= Currency(0))
        return prices;
    for (Currency g = step.first_grid_price; prices.size() < kMostGridLines; g += step.grid_step) {
        if (top == GridTop::Below ? !(g < scale.high) : !(g <= scale.high))
            break;
        prices.push_back(g);
    }
    return prices;
}

} // namespace chart

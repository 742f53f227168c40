// Regression of the chart stock's deviation rate on the second stock's: α, β, γ and the work arrays.
#include <gtest/gtest.h>

#include "indicators/deviation.h"
#include "indicators/regression.h"
#include "support/bar_table.h"
#include "support/currency_values.h"

namespace regression_test {

using indicators::IndicatorError;
using indicators::Series;
using indicators::State;
using platform::Currency;
using testing_support::put_bars;

namespace {

using testing_support::cy;

// Index 0 holds a default Currency, so point i sits at index i, the layout the tests compare
// regression_x and regression_y against.
std::vector<Currency> values(std::initializer_list<const char*> texts)
{
    std::vector<Currency> out(1);
    for (const char* t : texts)
        out.push_back(cy(t));
    return out;
}

// Bars whose two-bar deviation rates at offsets 0, −1, … are the given points (point 1 the newest): two
// bars of 1000, then closes with c = c_before × (100 + r) / (100 − r), oldest point first.
std::vector<store::Bar> bars_with_rates(const std::vector<Currency>& points)
{
    // Element 0 stays default so bar i is at index i; bars 1 and 2 are the two 1000 closes, then
    // one bar per point.
    std::vector<store::Bar> bars(1);
    double close = 1000;
    auto add = [&](double c) {
        store::Bar bar;
        bar.date = 45000 + static_cast<double>(bars.size());
        bar.close = bar.open = bar.high = bar.low = Currency::from_double(c);
        bar.volume = Currency(100);
        bars.push_back(bar);
    };
    add(close);
    add(close);
    // Walks from the oldest point down to point 1, and does not run when there are no points.
    // Example r = 2: close 1000 × 102 / 98 ≈ 1020.41, the two-bar average is ≈ 1010.20, and the
    // excess ≈ 10.20 is 2 % of it.
    for (std::size_t i = points.size() - 1; i >= 1; --i) {
        double r = points[i].to_double();
        close = close * (100 + r) / (100 - r);
        add(close);
    }
    return bars;
}

// Puts x on every second-stock series and y on every chart series, so each period form sees the
// same points. It checks point i through the period-2 deviation at offset 1 − i, so a fixture
// whose rounding misses a point is reported apart from the regression results.
store::Database pairs(const std::vector<Currency>& x, const std::vector<Currency>& y)
{
    store::Database db;
    put_bars(db.second.daily_bars, db.second.daily_count, bars_with_rates(x));
    put_bars(db.chart.daily_bars, db.chart.daily_count, bars_with_rates(y));
    put_bars(db.second.weekly_bars, db.second.weekly_count, bars_with_rates(x));
    put_bars(db.chart.weekly_bars, db.chart.weekly_count, bars_with_rates(y));
    put_bars(db.second.monthly_bars, db.second.monthly_count, bars_with_rates(x));
    put_bars(db.chart.monthly_bars, db.chart.monthly_count, bars_with_rates(y));
    for (std::size_t i = 1; i < x.size(); ++i) {
        int k = 1 - static_cast<int>(i);
        EXPECT_EQ(indicators::madeviationsecond(db, 2, k, -999), x[i]) << "fixture x point " << i;
        EXPECT_EQ(indicators::madeviationdaily(db, 2, k, -999), y[i]) << "fixture y point " << i;
    }
    return db;
}

} // namespace

TEST(Regression, InterceptSlopeAndCorrelation)
{
    struct Case {
        const char* name;
        std::vector<Currency> x, y;
        const char* alpha;
        const char* beta;
        const char* gamma;
    } cases[] = {
        { "an exact line", values({ "1", "2", "3" }), values({ "3", "5", "7" }), "1", "2", "1" },
        { "means rounded before use", values({ "0.1", "0.2", "0.4" }), values({ "1", "0.5", "0.3" }), "1.0996",
            "-2.1413", "-0.9091" },
        { "two points", values({ "0.3", "0.7" }), values({ "1", "2" }), "0.25", "2.5", "1" },
        { "the product of the spreads rounded before its root", values({ "0.1", "0.6" }), values({ "0", "0.3" }),
            "-0.06", "0.6", "1.0022" },
        { "flat y: no correlation", values({ "1", "2", "3" }), values({ "5", "5", "5" }), "5", "0", "-999" },
        { "equal x: no line", values({ "2", "2", "2" }), values({ "1", "2", "3" }), "-999", "-999", "-999" },
        { "one point", values({ "2" }), values({ "1" }), "-999", "-999", "-999" },
    };
    for (const auto& c : cases) {
        auto db = pairs(c.x, c.y);
        // The number of points, leaving out index 0.
        int n = static_cast<int>(c.x.size()) - 1;
        State st;
        // The three members run on three different period series holding the same points, so the
        // expected α, β and γ do not depend on the series. Two points, for example: β = (2 − 1) /
        // (0.7 − 0.3) = 2.5 and α = 1 − 2.5 × 0.3 = 0.25.
        EXPECT_EQ(indicators::alphadaily(db, st, 2, n, 0, -999), cy(c.alpha)) << c.name;
        EXPECT_EQ(indicators::betaweekly(db, st, 2, n, 0, -999), cy(c.beta)) << c.name;
        EXPECT_EQ(indicators::gammamonthly(db, st, 2, n, 0, -999), cy(c.gamma)) << c.name;
        // Checked after the last call, so this is what gammamonthly left in the shared work
        // arrays.
        EXPECT_EQ(st.regression_x, c.x) << c.name;
        EXPECT_EQ(st.regression_y, c.y) << c.name;
    }
}

TEST(Regression, WindowTestAsksOneBarMore)
{
    auto db = pairs(values({ "1", "2", "3" }), values({ "3", "5", "7" }));
    State st;
    // M + N − k = 2 + 3 + 0 = 5 bars exactly are there; one point further back needs 6.
    EXPECT_EQ(indicators::alphadaily(db, st, 2, 3, 0, -999), Currency(1));
    // At k = −1 the window needs 6 bars, but the store holds two 1000 bars plus one bar per point,
    // 5 in all.
    EXPECT_EQ(indicators::alphadaily(db, st, 2, 3, -1, -999), Currency(-999));
    // Four entries: index 0 plus N = 3 zeros.
    EXPECT_EQ(st.regression_x, values({ "0", "0", "0" })) << "a failed window test leaves N zeros";
    // N = 4 also needs 6 bars.
    EXPECT_EQ(indicators::alphadaily(db, st, 2, 4, 0, -999), Currency(-999));
    EXPECT_EQ(st.regression_y, values({ "0", "0", "0", "0" }));
}

TEST(Regression, MissingRateStopsAfterStoringItsPoint)
{
    auto db = pairs(values({ "1", "2", "3" }), values({ "3", "5", "7" }));
    // A negative volume marks the bar as having no data, so that average has no value.
    db.second.daily_bars[2].volume = Currency(-1); // first bar of the oldest point's second-stock average
    State st;
    EXPECT_EQ(indicators::gammadaily(db, st, 2, 3, 0, -999), Currency(-999));
    // The oldest x point holds the default −999 in the array, while y still holds all three
    // points.
    EXPECT_EQ(st.regression_x, values({ "1", "2", "-999" }));
    EXPECT_EQ(st.regression_y, values({ "3", "5", "7" }));
}

TEST(Regression, ArgumentsOutsideTheContractThrow)
{
    auto db = pairs(values({ "1", "2", "3" }), values({ "3", "5", "7" }));
    State st;
    // A window of N = 0 points is refused.
    EXPECT_THROW(indicators::alphadaily(db, st, 2, 0, 0, -999), IndicatorError);
    // An average period M of 0 is refused.
    EXPECT_THROW(indicators::betadaily(db, st, 0, 2, 0, -999), IndicatorError);
    // A positive offset k is refused.
    EXPECT_THROW(indicators::gammadaily(db, st, 2, 2, 1, -999), IndicatorError);
    // The general form, which takes the series as an argument, refuses periods of 20000.
    EXPECT_THROW(indicators::alpha(db, st, Series::daily, 20000, 20000, 0, -999), IndicatorError) << "16 bits";
}

// Each period series holds its own points, so a member reading the wrong series, or leftovers from
// an earlier call in the shared State, gives a value that differs from the one expected.
TEST(Regression, EachMemberPairsItsOwnSeries)
{
    store::Database db;
    put_bars(db.second.daily_bars, db.second.daily_count, bars_with_rates(values({ "1", "2", "3" })));
    put_bars(db.chart.daily_bars, db.chart.daily_count, bars_with_rates(values({ "3", "5", "7" })));
    put_bars(db.second.weekly_bars, db.second.weekly_count, bars_with_rates(values({ "0.3", "0.7" })));
    put_bars(db.chart.weekly_bars, db.chart.weekly_count, bars_with_rates(values({ "1", "2" })));
    put_bars(db.second.monthly_bars, db.second.monthly_count, bars_with_rates(values({ "0.1", "0.6" })));
    put_bars(db.chart.monthly_bars, db.chart.monthly_count, bars_with_rates(values({ "0", "0.3" })));
    State st;
    EXPECT_EQ(indicators::betadaily(db, st, 2, 3, 0, -999), Currency(2));
    EXPECT_EQ(indicators::alphaweekly(db, st, 2, 2, 0, -999), cy("0.25"));
    EXPECT_EQ(indicators::gammaweekly(db, st, 2, 2, 0, -999), Currency(1));
    EXPECT_EQ(indicators::alphamonthly(db, st, 2, 2, 0, -999), cy("-0.06"));
    EXPECT_EQ(indicators::betamonthly(db, st, 2, 2, 0, -999), cy("0.6"));
    // Runs last, after the other calls have filled the shared State, and still gives the daily
    // series' exact γ of 1.
    EXPECT_EQ(indicators::gammadaily(db, st, 2, 3, 0, -999), Currency(1));
}

} // namespace regression_test

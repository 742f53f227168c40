// Bar dates, prices and pane positions converted both ways, and trend lines cut to the shown bars.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/conversions.h"
#include "support/currency_values.h"

namespace conversions_test {

using chart::PriceScale;
using chart::View;
using platform::Currency;

namespace {

constexpr double kDay0 = 45000; // bar i is dated kDay0 + i

using testing_support::cy;

// Every price of a made bar is 150, so a flat trend line at 150 sits inside the daily scale;
// sample passes a volume of -1 for the bars it describes as without data.
store::Bar bar(double date, int volume = 1000)
{
    store::Bar b;
    b.date = date;
    b.open = b.high = b.low = b.close = Currency(150);
    b.volume = Currency(volume);
    return b;
}

// 100 daily bars (bar 95 without data), the second stock's bars on the same days, and 20 weekly bars that
// each carry the date of the first day of five.
store::Database sample()
{
    store::Database db;
    // Each series gets one default bar at index 0 before the loop pushes, so bar i lands at index
    // i and has date kDay0 + i, matching the 1-based indices the tests look up and the lookup
    // lambdas return.
    db.chart.daily_bars.resize(1);
    db.second.daily_bars.resize(1);
    db.chart.weekly_bars.resize(1);
    for (int i = 1; i <= 100; ++i) {
        db.chart.daily_bars.push_back(bar(kDay0 + i, i == 95 ? -1 : 1000));
        db.second.daily_bars.push_back(bar(kDay0 + i, i == 30 ? -1 : 1000));
    }
    // Weekly bar k is dated kDay0 + 5k - 4, so bar 1 is at kDay0 + 1 and bar 20 at kDay0 + 96, the
    // first day of each run of five daily bars.
    for (int k = 1; k <= 20; ++k)
        db.chart.weekly_bars.push_back(bar(kDay0 + 5 * (k - 1) + 1));
    // Setting each stored position to the newest bar makes every pane's stored window end at daily
    // bar 100 or weekly bar 20.
    db.chart.daily_count = db.daily_pos = 100;
    db.chart.weekly_count = db.weekly_pos = 20;
    return db;
}

// Each scale is given as ceiling then floor: daily 100 to 200, weekly 10 to 50, monthly 0 to 1000
// and the second stock 2.5 to 12.5, which the price tests below rely on.
View scaled_view()
{
    View v;
    chart::setpanescale(v, chart::kDailyPane, { Currency(200), Currency(100) });
    chart::setpanescale(v, chart::kWeeklyPane, { Currency(50), Currency(10) });
    chart::setpanescale(v, chart::kMonthlyPane, { Currency(1000), Currency(0) });
    chart::setpanescale(v, chart::kSecondPane, { cy(12.5), cy(2.5) });
    return v;
}

} // namespace

// Each row asks for veawday slots over a series of count bars. The expectations halve a request
// that exceeds the series (120 over 100 gives 60, 240 over 150 gives 120), show a daily or
// second-stock series under 60 bars whole, keep weekly and monthly at 30 even over 45 or 10 bars,
// and give one slot to an empty series.
TEST(ChartView, BarsPerScreenFitTheSeries)
{
    struct Case {
        const char* name;
        int veawday, count, pane, expected;
    };
    const Case cases[] = {
        { "enough daily bars", 300, 1000, chart::kDailyPane, 300 },
        { "daily 120 over 100 bars", 120, 100, chart::kDailyPane, 60 },
        { "weekly 60 over 45 bars", 60, 45, chart::kWeeklyPane, 30 },
        { "weekly 120 over 100 bars", 120, 100, chart::kWeeklyPane, 60 },
        { "monthly 60 over 10 bars", 60, 10, chart::kMonthlyPane, 30 },
        { "a daily series shorter than 60 bars shows them all", 240, 59, chart::kDailyPane, 59 },
        { "daily 60 over 30 bars shows the 30", 60, 30, chart::kDailyPane, 30 },
        { "second stock 60 over 45 bars shows the 45", 60, 45, chart::kSecondPane, 45 },
        { "an empty daily series still shows one slot", 60, 0, chart::kDailyPane, 1 },
        { "second stock 240 over 150 bars", 240, 150, chart::kSecondPane, 120 },
    };
    for (const auto& k : cases)
        EXPECT_EQ(chart::fittedbars(k.veawday, k.count, k.pane), k.expected) << k.name;
}

// With the window ending at the stored position, the newest bar takes the last slot and x is the
// slot's centre, (slot - 1) * w + w / 2. For example, 600 wide over 60 slots gives w = 10, so bar
// 100 is at 595 and bar 41 at 5. At 700 wide the expectations use w = 11.6667 and a half of
// 5.8334, the half of the rounded width.
TEST(Conversions, BarDatesAndPositionsRoundTrip)
{
    const store::Database db = sample();
    struct Case {
        const char* name;
        int pane, width, shown, index;
        double expected_x;
    };
    // Second stock: w = 10 over 120 slots ending at bar 100, so bar 50 is slot 70. Weekly: 20 bars
    // in 30 slots sit at the right, bar 1 in slot 11 at x = 105.
    const Case cases[] = {
        { "daily newest slot", chart::kDailyPane, 600, 60, 100, 595 },
        { "daily oldest slot", chart::kDailyPane, 600, 60, 41, 5 },
        { "uneven slot width halves on its own", chart::kDailyPane, 700, 60, 41, 5.8334 },
        { "uneven slot width, slot 3", chart::kDailyPane, 700, 60, 43, 2 * 11.6667 + 5.8334 },
        { "second stock", chart::kSecondPane, 1200, 120, 50, 69 * 10 + 5 },
        { "weekly, fewer bars than slots", chart::kWeeklyPane, 300, 30, 1, 10 * 10 + 5 },
        { "weekly newest", chart::kWeeklyPane, 300, 30, 20, 29 * 10 + 5 },
    };
    // Pick the bar vector belonging to the pane so the date fed in is a real bar's date.
    for (const auto& k : cases) {
        const auto& bars = k.pane == chart::kWeeklyPane ? db.chart.weekly_bars
            : k.pane == chart::kSecondPane              ? db.second.daily_bars
                                                        : db.chart.daily_bars;
        double date = bars[static_cast<std::size_t>(k.index)].date;
        Currency x = chart::bardatetox(db, date, k.pane, k.width, k.shown, -999);
        EXPECT_EQ(x, cy(k.expected_x)) << k.name;
        // The print form must give the same x as the screen form for every case.
        EXPECT_EQ(chart::bardatetoxprint(db, date, k.pane, k.width, k.shown, -999), x) << k.name;
        // Feeding the centre back must give the bar's own date, closing the round trip.
        EXPECT_EQ(chart::xtobardate(db, x.to_double(), k.pane, k.width, k.shown, -999), date) << k.name;
        // A point just right of the slot's left edge must still map to that slot, so each slot
        // covers its left edge up to, but not including, the next slot's.
        double w = static_cast<double>(k.width) / k.shown;
        double left = x.to_double() - w / 2 + 1e-6;
        EXPECT_EQ(chart::xtobardate(db, left, k.pane, k.width, k.shown, -999), date) << k.name << " left edge";
    }
}

// Daily slots here are 10 wide and hold bars 41 to 100. The right edge (600) belongs to no slot. x
// = 541 falls in slot 55, which is bar 95 without data. Weekly x = 55 is slot 6, five slots before
// bar 1 in slot 11. Zero slots, zero width, pane code 4 and the empty monthly series all give the
// default.
TEST(Conversions, PositionsWithoutAShownBarGiveTheDefault)
{
    const store::Database db = sample();
    struct Case {
        const char* name;
        double x;
        int pane, width, shown;
        double expected;
    };
    const Case cases[] = {
        { "x = 0 is slot 1", 0, chart::kDailyPane, 600, 60, kDay0 + 41 },
        { "x = w is slot 2", 10, chart::kDailyPane, 600, 60, kDay0 + 42 },
        { "left of slot 1 (the label margin)", -0.5, chart::kDailyPane, 600, 60, -999 },
        { "at the right edge", 600, chart::kDailyPane, 600, 60, -999 },
        { "a bar without data", 54 * 10 + 1, chart::kDailyPane, 600, 60, -999 },
        { "a slot before the first weekly bar", 55, chart::kWeeklyPane, 300, 30, -999 },
        { "no slots", 5, chart::kDailyPane, 600, 0, -999 },
        { "no width", 5, chart::kDailyPane, 0, 60, -999 },
        { "pane code 4", 5, 4, 600, 60, -999 },
        { "monthly pane without bars", 5, chart::kMonthlyPane, 600, 30, -999 },
    };
    for (const auto& k : cases)
        EXPECT_EQ(chart::xtobardate(db, k.x, k.pane, k.width, k.shown, -999), k.expected) << k.name;

    // The reverse direction gives the default for bar 95 without data, for bar 40 one slot left of
    // the window, and for a bad pane code or zero slots.
    EXPECT_EQ(chart::bardatetox(db, kDay0 + 95, chart::kDailyPane, 600, 60, -999), Currency(-999))
        << "a shown bar without data";
    EXPECT_EQ(chart::bardatetox(db, kDay0 + 40, chart::kDailyPane, 600, 60, -999), Currency(-999))
        << "a bar left of the screen";
    EXPECT_EQ(chart::bardatetox(db, kDay0 + 41, 4, 600, 60, -999), Currency(-999)) << "pane code 4";
    EXPECT_EQ(chart::bardatetox(db, kDay0 + 41, chart::kDailyPane, 600, 0, -999), Currency(-999)) << "no slots";
}

// The window forms place a date in the window a drawing walks (here ending at bar 70 of 100), not in the pane's
// stored one; the printed form is the same routine.
TEST(Conversions, VisibleRangePlacesADateInTheWindowItIsGiven)
{
    const store::Database db = sample();
    const chart::PaneSeries none;
    struct Case {
        const char* name;
        const std::vector<store::Bar>* bars;
        int position, width, shown;
        double date;
        double expected;
    };
    const Case cases[] = {
        { "the window's newest slot", &db.chart.daily_bars, 70, 300, 30, kDay0 + 70, 295 },
        { "the window's oldest slot", &db.chart.daily_bars, 70, 300, 30, kDay0 + 41, 5 },
        { "a bar right of the window, shown at the stored position", &db.chart.daily_bars, 70, 300, 30, kDay0 + 71,
            -999 },
        { "a bar left of the window", &db.chart.daily_bars, 70, 300, 30, kDay0 + 40, -999 },
        { "a bar without data", &db.chart.daily_bars, 100, 300, 30, kDay0 + 95, -999 },
        { "a window reaching before bar 1", &db.chart.daily_bars, 10, 300, 30, kDay0 + 1, 205 },
        { "the second stock's bar without data", &db.second.daily_bars, 40, 300, 30, kDay0 + 30, -999 },
        { "the second stock's bar beside it", &db.second.daily_bars, 40, 300, 30, kDay0 + 31, 205 },
        { "no width", &db.chart.daily_bars, 70, 0, 30, kDay0 + 70, -999 },
        { "no slot", &db.chart.daily_bars, 70, 300, 0, kDay0 + 70, -999 },
        { "no series", nullptr, 70, 300, 30, kDay0 + 70, -999 },
    };
    for (const auto& k : cases) {
        // A window is the bar vector, its count and the newest bar it shows. With 300 wide over 30
        // slots and position 70 it shows bars 41 to 70. At position 10 it starts at bar -19, so
        // bar 1 falls in slot 21 at 205. A null vector is given a count of zero.
        const chart::PaneSeries window { k.bars, k.bars ? db.chart.daily_count : 0, k.position };
        const Currency x = chart::visiblerange(window, k.date, k.width, k.shown, -999);
        EXPECT_EQ(x, cy(k.expected)) << k.name;
        EXPECT_EQ(chart::visiblerangeprint(window, k.date, k.width, k.shown, -999), x) << k.name;
    }
    // A default-constructed series gives back whatever default the caller passes, here -7.
    EXPECT_EQ(chart::visiblerange(none, kDay0 + 70, 300, 30, -7), Currency(-7)) << "the caller's default";
    // At the pane's stored position the pane-code form gives the same x.
    for (int i : { 71, 99, 100 })
        EXPECT_EQ(chart::bardatetox(db, kDay0 + i, chart::kDailyPane, 300, 30, -999),
            chart::visiblerange(*chart::paneseries(db, chart::kDailyPane), kDay0 + i, 300, 30, -999))
            << "bar " << i;
}

// A trend line is cut to the window it is drawn in: the same flat line ends at the window's newest bar, while
// the pane's stored position would carry it on to bar 100.
TEST(Conversions, TrendLinesAreCutToTheWindowTheyAreDrawnIn)
{
    // The lookup turns a date straight into its bar index, since bar i is dated kDay0 + i.
    const store::Database db = sample();
    const PriceScale scale { Currency(200), Currency(100) };
    const chart::IndexLookup daily = [](double date) { return static_cast<int>(date - kDay0); };
    // With 30 slots ending at bar 70, the line from bar 30 to bar 100 is cut to bars 41 to 70 and
    // keeps its price of 150.
    const chart::PaneSeries window { &db.chart.daily_bars, db.chart.daily_count, 70 };
    const chart::TrendClip clip
        = chart::visiblerangema(window, scale, kDay0 + 30, Currency(150), kDay0 + 100, Currency(150), 30, daily);
    EXPECT_TRUE(clip.drawn);
    EXPECT_EQ(clip.trend_clip_start_date, kDay0 + 41);
    EXPECT_EQ(clip.trend_clip_end_date, kDay0 + 70);
    EXPECT_EQ(clip.trend_clip_end_price, Currency(150));
    // The pane-code form uses the stored position 100, so the same 30 slots are bars 71 to 100.
    const chart::TrendClip stored
        = chart::cliptrendline(db, scale, kDay0 + 30, Currency(150), kDay0 + 100, Currency(150), 0, 30, daily);
    EXPECT_EQ(stored.trend_clip_start_date, kDay0 + 71);
    EXPECT_EQ(stored.trend_clip_end_date, kDay0 + 100);
    // A window of bars -9 to 20 ends before the line's first bar 30, so nothing is drawn.
    const chart::PaneSeries before { &db.chart.daily_bars, db.chart.daily_count, 20 };
    EXPECT_FALSE(
        chart::visiblerangema(before, scale, kDay0 + 30, Currency(150), kDay0 + 100, Currency(150), 30, daily).drawn)
        << "a line that starts after the window";
}

// y is (price - floor) / (ceiling - floor) * height, for example (150.25 - 100) / 100 * 1000 =
// 502.5, and for the second stock (5 - 2.5) / 10 * 800 = 200. pricetoy gives the same y with or
// without the flip. ytoprice undoes the flip only for the daily pane, so the weekly row reads back
// from the unflipped y.
TEST(Conversions, PricesAndPositionsRoundTripOnEveryPaneAndUpsideDown)
{
    struct Case {
        const char* name;
        int pane;
        bool flip;
        int height;
        double price, expected_y;
    };
    const Case cases[] = {
        { "daily floor", chart::kDailyPane, false, 1000, 100, 0 },
        { "daily ceiling", chart::kDailyPane, false, 1000, 200, 1000 },
        { "daily middle", chart::kDailyPane, false, 1000, 150.25, 502.5 },
        { "weekly", chart::kWeeklyPane, false, 400, 30, 200 },
        { "monthly", chart::kMonthlyPane, false, 500, 123.4, 61.7 },
        { "second stock", chart::kSecondPane, false, 800, 5, 200 },
        { "upside down, floor at the top", chart::kDailyPane, true, 1000, 100, 0 },
        { "upside down, middle", chart::kDailyPane, true, 1000, 175, 750 },
        { "the flip is chart 1's alone", chart::kWeeklyPane, true, 400, 20, 100 },
    };
    for (const auto& k : cases) {
        View v = scaled_view();
        v.chart_flip = k.flip;
        Currency y = chart::pricetoy(v, cy(k.price), k.pane, k.height, -999);
        EXPECT_EQ(y, cy(k.expected_y)) << k.name;
        // Chart 1 upside down draws a price at the height minus its y, and the pointer reads it back there.
        double pointer = k.flip && k.pane == chart::kDailyPane ? k.height - y.to_double() : y.to_double();
        EXPECT_EQ(chart::ytoprice(v, pointer, k.pane, k.height, -999), cy(k.price)) << k.name;
        // panescale returns an optional, so the assert stops the case before dereferencing an
        // empty one.
        auto scale = chart::panescale(v, k.pane);
        ASSERT_TRUE(scale.has_value());
        // The no-margin form with the pane's own scale must equal pricetoy, which shows that
        // pricetoy adds no margin.
        EXPECT_EQ(chart::pricetoynomargin(cy(k.price), *scale, k.height, -999), y) << k.name;
    }
}

TEST(Conversions, TrendLinesCandlesAndThePointerShareOnePriceMapping)
{
    View v = scaled_view();
    // The candle mapping returns a double, so it is wrapped in Currency before it is compared with
    // pricetoy's result, including at both scale ends.
    for (double price : { 100.0, 117.3, 150.0, 199.99, 200.0 }) {
        double candle = chart::price_y(cy(price), { Currency(200), Currency(100) }, 1000);
        EXPECT_EQ(chart::pricetoy(v, cy(price), chart::kDailyPane, 1000, -999), cy(candle)) << price;
    }
}

TEST(Conversions, PricesOffTheScaleOrWithoutARangeGiveTheDefault)
{
    View v = scaled_view();
    View flat = v;
    chart::setpanescale(flat, chart::kDailyPane, { Currency(150), Currency(150) });
    struct Case {
        const char* name;
        const View* view;
        double y;
        int pane, height;
        double expected;
    };
    // ytoprice accepts y from 0 to the height inclusive. Anything outside, a scale whose ceiling
    // equals its floor, a zero height or an unknown pane gives the default.
    const Case cases[] = {
        { "below the floor", &v, -0.5, chart::kDailyPane, 1000, -999 },
        { "above the ceiling", &v, 1000.5, chart::kDailyPane, 1000, -999 },
        { "the floor itself", &v, 0, chart::kDailyPane, 1000, 100 },
        { "the ceiling itself", &v, 1000, chart::kDailyPane, 1000, 200 },
        { "a scale without range", &flat, 10, chart::kDailyPane, 1000, -999 },
        { "a pane without height", &v, 0, chart::kDailyPane, 0, -999 },
        { "pane code 4", &v, 10, 4, 1000, -999 },
    };
    for (const auto& k : cases)
        EXPECT_EQ(chart::ytoprice(*k.view, k.y, k.pane, k.height, -999), cy(k.expected)) << k.name;

    EXPECT_EQ(chart::pricetoy(flat, Currency(150), chart::kDailyPane, 1000, -999), Currency(-999));
    EXPECT_EQ(chart::pricetoynomargin(Currency(150), { Currency(0), Currency(0) }, 1000, -999), Currency(-999));
    EXPECT_EQ(chart::pricetoy(v, Currency(150), 4, 1000, -999), Currency(-999));
    // Toward y the price is not range-checked: 300 on a 100 to 200 scale extrapolates to (300 -
    // 100) / 100 * 1000 = 2000.
    EXPECT_EQ(chart::pricetoy(v, Currency(300), chart::kDailyPane, 1000, -999), Currency(2000))
        << "no range test on the way to y";
}

TEST(Conversions, TrendLinesAreCutToTheShownBarsInsideTheScale)
{
    const store::Database db = sample();
    const PriceScale scale { Currency(200), Currency(100) };
    int lookups = 0;
    // The lookup searches the daily bars in order, counts each call and returns kNoValue for a
    // date no bar has, such as d(70.5).
    chart::IndexLookup daily = [&](double date) {
        ++lookups;
        for (int i = 1; i <= db.chart.daily_count; ++i)
            if (db.chart.daily_bars[static_cast<std::size_t>(i)].date == date)
                return i;
        return store::kNoValue;
    };
    // Weekly bar k holds days 5k - 4 to 5k.
    chart::IndexLookup weekly = [&](double date) {
        ++lookups;
        // Integer division groups five days per week: d(96) gives 95 / 5 + 1 = 20, and d(11) and
        // d(13) both give week 3.
        return static_cast<int>(date - kDay0 - 1) / 5 + 1;
    };
    auto d = [](double i) { return kDay0 + i; };
    struct Case {
        const char* name;
        int pane;
        double date1, price1, date2, price2;
        bool drawn;
        double start_date, start_price, end_date, end_price;
        int lookups;
    };
    // A line is kept only on bars strictly inside the scale. For 41@90 to 61@290 (10 per bar), bar
    // 42 is on the floor at 100 and bar 52 on the ceiling at 200, so the line is cut to 43@110 to
    // 51@190. A single qualifying bar sets only the start and is not drawn. Equal dates, both ends
    // left of the screen and pane 4 are rejected with no lookup.
    const Case cases[] = {
        { "flat line across the whole screen", 0, d(30), 150, d(100), 150, true, d(41), 150, d(100), 150, 2 },
        { "steep line cut at floor and ceiling", 0, d(41), 90, d(61), 290, true, d(43), 110, d(51), 190, 2 },
        { "ends given newest first", 0, d(61), 290, d(41), 90, true, d(43), 110, d(51), 190, 2 },
        { "ends on the floor and ceiling do not qualify", 0, d(60), 100, d(70), 200, true, d(61), 110, d(69), 190, 2 },
        { "one qualifying bar sets the start only", 0, d(41), 95, d(43), 105, false, d(43), 105, -999, -999, 2 },
        { "a bar without data ends the line before it", 0, d(90), 150, d(95), 150, true, d(90), 150, d(94), 150, 2 },
        { "equal dates", 0, d(60), 120, d(60), 180, false, -999, -999, -999, -999, 0 },
        { "both ends before the screen", 0, d(10), 150, d(20), 150, false, -999, -999, -999, -999, 0 },
        { "an end that is no bar's date", 0, d(60), 150, d(70.5), 150, false, -999, -999, -999, -999, 2 },
        { "pane code 4", 4, d(60), 150, d(70), 150, false, -999, -999, -999, -999, 0 },
        { "weekly line from below the floor", 1, d(1), 5, d(96), 43, true, d(16), 11, d(96), 43, 2 },
        { "both ends in one week", 1, d(11), 20, d(13), 40, false, -999, -999, -999, -999, 2 },
    };
    for (const auto& k : cases) {
        // Reset the counter so each case's lookup count is its own.
        lookups = 0;
        const PriceScale& s = k.pane == 1 ? PriceScale { Currency(50), Currency(10) } : scale;
        // Daily cases use 60 slots (bars 41 to 100), weekly cases 30 slots over the 20 weekly
        // bars.
        int shown = k.pane == 1 ? 30 : 60;
        auto clip = chart::cliptrendline(
            db, s, k.date1, cy(k.price1), k.date2, cy(k.price2), k.pane, shown, k.pane == 1 ? weekly : daily);
        EXPECT_EQ(clip.drawn, k.drawn) << k.name;
        EXPECT_EQ(clip.trend_clip_start_date, k.start_date) << k.name;
        EXPECT_EQ(clip.trend_clip_start_price, cy(k.start_price)) << k.name;
        EXPECT_EQ(clip.trend_clip_end_date, k.end_date) << k.name;
        EXPECT_EQ(clip.trend_clip_end_price, cy(k.end_price)) << k.name;
        EXPECT_EQ(lookups, k.lookups) << k.name;
    }
}

} // namespace conversions_test

// The price-band computation that every price-band pane shares: the range, the bands, the largest one, the boxes.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "chart/kinds/kit/price_bands.h"
#include "support/bar_table.h"
#include "support/currency_values.h"

namespace price_bands_test {

using platform::Currency;

namespace {

using testing_support::cy;

struct Case {
    const char* name;
    const char* rows; // "date open high low close volume"
    std::optional<int> daymargin; // none: the second-stock, weekly and monthly panes
    bool drawn;
    double high, low, band_height;
    int largest;
    std::map<int, double> volumes; // the bands holding volume; every other band holds none
};

chart::PriceBands bandsof(const Case& c)
{
    const std::vector<store::Bar> rows = testing_support::bar_rows(c.rows);
    const std::vector<store::Bar> bars(rows.begin() + 1, rows.end());
    chart::PriceBandRange range;
    for (const store::Bar& b : bars)
        range.addbar(b);
    return chart::pricebands(range, bars, c.daymargin);
}

} // namespace

TEST(PriceBands, ComputationsAsATable)
{
    const Case cases[] = {
        { "every price 30, margin 0: the flat range widened by a tenth", R"(
2024/01/04 30 30 30 30 100
2024/01/05 30 30 30 30 200
)",
            0, true, 33, 27, 0.2, 16, { { 16, 300 } } },
        { "daymargin 10 on 90-110 (the daily panes)", R"(
2024/01/04 95 110 95 100 100
2024/01/05 95 100 90 95 50
)",
            10, true, 121, 81, 1.3333, 15, { { 11, 50 }, { 15, 100 } } },
        { "the same window without a margin (second stock, weekly, monthly)", R"(
2024/01/04 95 110 95 100 100
2024/01/05 95 100 90 95 50
)",
            std::nullopt, true, 110, 90, 0.6667, 15, { { 8, 50 }, { 15, 100 } } },
        { "a daymargin above 100 keeps the low at 0", R"(
2024/01/04 10 20 10 15 100
)",
            150, true, 50, 0, 1.6667, 9, { { 9, 100 } } },
        { "two equal largest bands: the lower one; a close on the high counts in band 30", R"(
2024/01/04 10 40 10 10 100
2024/01/05 40 40 40 40 100
2024/01/08 20 25 20 25.5 30
)",
            0, true, 40, 10, 1, 1, { { 1, 100 }, { 16, 30 }, { 30, 100 } } },
        { "a close below the low (a bar whose low is 0) counts in band 1", R"(
2024/01/04 10 40 10 40 100
2024/01/05 5 5 0 5 70
)",
            0, true, 40, 10, 1, 30, { { 1, 70 }, { 30, 100 } } },
        { "a bar without data counts nowhere; its prices of 0 change nothing", R"(
2024/01/04 10 40 10 40 100
2024/01/05 0 0 0 0 -
)",
            0, true, 40, 10, 1, 30, { { 30, 100 } } },
        { "a band height that rounds to 0 draws nothing", R"(
2024/01/04 0.001 0.001 0.001 0.001 100
)",
            0, false, 0.0011, 0.0009, 0, 1, {} },
        { "no price above 0 draws nothing", R"(
2024/01/04 0 0 0 0 100
)",
            0, false, 0, 0, 0, 1, {} },
        { "no volume in the window draws nothing", R"(
2024/01/04 10 40 10 20 0
2024/01/05 0 0 0 0 -
)",
            0, false, 40, 10, 1, 1, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const chart::PriceBands b = bandsof(c);
        EXPECT_EQ(b.drawn, c.drawn);
        if (c.high == 0) // no range was found: nothing else to check
            continue;
        EXPECT_EQ(b.high, cy(c.high));
        EXPECT_EQ(b.low, cy(c.low));
        EXPECT_EQ(b.band_height, cy(c.band_height));
        EXPECT_EQ(b.largest, c.largest);
        for (int band = 1; band <= chart::kPriceBands; ++band) {
            auto it = c.volumes.find(band);
            EXPECT_EQ(b.volume[static_cast<std::size_t>(band)], cy(it == c.volumes.end() ? 0 : it->second))
                << "band " << band;
        }
    }
}

// Line values widen the range both ways, a value of −999 never; a bar's low of 0 never lowers it.
TEST(PriceBands, RangeTakesLinesAndSkipsNoValue)
{
    chart::PriceBandRange r;
    r.addbar({ 0, cy(20), cy(30), cy(0), cy(25), cy(100) });
    EXPECT_EQ(r.high, cy(30));
    EXPECT_EQ(r.low, chart::kPriceBandLowStart);
    r.addline(store::kNoValueCurrency);
    EXPECT_EQ(r.low, chart::kPriceBandLowStart);
    r.addline(cy(12.5));
    r.addline(cy(31));
    EXPECT_EQ(r.high, cy(31));
    EXPECT_EQ(r.low, cy(12.5));
}

// A window of a series: its bars oldest first, slots before bar 1 left out, and the envelope at the newest bar.
TEST(PriceBands, WindowOfASeriesEndsAtThePosition)
{
    store::Database db;
    testing_support::put_bars(
        db.chart.weekly_bars, db.chart.weekly_count, testing_support::bar_closes("10 11 12 13 14 15"));
    chart::PriceBandLines lines;
    lines.checks = { 1, 0, 0 };
    lines.periods = { 2, 0, 0 };
    lines.envelope_check = 1;
    lines.envelope_rate = 10;
    const chart::PriceBandWindow w = chart::pricebandwindow(db, indicators::Series::weekly, 5, 4, lines);
    ASSERT_EQ(w.bars.size(), 4u);
    EXPECT_EQ(w.bars.front().close, cy(11));
    EXPECT_EQ(w.bars.back().close, cy(14));
    // The average of 13 and 14 is 13.5, its envelope 14.85 and 12.15; the lowest is the envelope of bar 2's 10.5.
    EXPECT_EQ(w.envelope_up, cy(14.85));
    EXPECT_EQ(w.envelope_down, cy(12.15));
    EXPECT_EQ(w.range.high, cy(14.85));
    EXPECT_EQ(w.range.low, cy(9.45));

    const chart::PriceBandWindow early = chart::pricebandwindow(db, indicators::Series::weekly, 2, 4, {});
    ASSERT_EQ(early.bars.size(), 2u) << "slots before bar 1 hold nothing";
    EXPECT_EQ(early.envelope_up, store::kNoValueCurrency);
}

// Band b's box hangs from b × H / 30 down by H / 59 (to the nearest unit) and is as long as its volume against
// the largest band's.
TEST(PriceBands, BoxesHangFromTheirBandsUpperPrice)
{
    chart::PriceBands b;
    b.volume[1] = cy(50);
    b.volume[30] = cy(200);
    b.largest = 30;
    struct Geometry {
        double height;
        int thickness;
        int band;
        double y1, y2, x2;
    };
    const Geometry cases[] = { { 590, 10, 1, 19.6667, 9.6667, 250 }, { 590, 10, 30, 590, 580, 1000 },
        { 3000, 51, 1, 100, 49, 250 }, { 3000, 51, 30, 3000, 2949, 1000 } };
    for (const Geometry& g : cases) {
        SCOPED_TRACE("height " + std::to_string(g.height) + " band " + std::to_string(g.band));
        EXPECT_EQ(chart::bandthickness(g.height), g.thickness);
        const chart::BandBox box = chart::bandbox(b, g.band, 1000, g.height, g.thickness);
        EXPECT_EQ(box.x1, 0);
        EXPECT_NEAR(box.x2, g.x2, 1e-9);
        EXPECT_NEAR(box.y1, g.y1, 1e-4);
        EXPECT_NEAR(box.y2, g.y2, 1e-4);
    }
}

} // namespace price_bands_test

// The market graphs on the recording canvas: layout, captions, pies, bars and the values printed at their ends.
#include <gtest/gtest.h>

#include <numbers>
#include <span>

#include "analysis/market_graph.h"
#include "platform/date.h"
#include "support/recording_canvas.h"

namespace market_graph_test {

using analysis::GraphFrame;
using analysis::MarketGraphState;
using platform::Currency;
using testing_support::DrawCall;
using testing_support::RecordingCanvas;

namespace {

constexpr double kPi = std::numbers::pi;
// Each colour setting gets its own number, so the colour of a recorded call shows which setting it
// was drawn from.
constexpr int kUp = 11, kDown = 12, kLine = 13, kChar = 14, kNy = 15, kNa = 16, kOther = 17;

// Only the colour fields that the graphs read are set; every other setting keeps its default.
config::Settings colours()
{
    config::Settings s;
    s.chartcommoncolor.chartup_color = kUp;
    s.chartcommoncolor.chartdown_color = kDown;
    s.chartcommoncolor.chartline_color = kLine;
    s.chartcommoncolor.chartchar_color = kChar;
    s.menucolor.mnunyse_color = kNy;
    s.menucolor.mnunasdaq_color = kNa;
    s.menucolor.mnunasdaq_nm_color = kOther;
    return s;
}

// A picture and graph window of 9000 × 6000 twips with a unit of 100 and a normal font of 9 points: the bars'
// graphs are w = 4100 wide and h = 5600 high, the turnover axis at 4u + w = 4500.
struct Drawing {
    RecordingCanvas canvas { 9000, 6000 };
    // The state starts with no graph kind and a graph unit of 100, which every worked number in
    // these tests uses.
    MarketGraphState state { analysis::kNoGraph, 100 };
    // The picture and the graph window are both 9000 × 6000 twips, the sizes that the struct
    // comment's w and h are worked from.
    GraphFrame frame { 9000, 6000, 9000, 6000 };
    config::Settings settings = colours();
    store::AnaRec ana;

    // Every caption begins with this date, written as 2005/01/14.
    Drawing() { ana.ana_date = platform::makedate(2005, 1, 14); }
    // Returns the caption when the kind is drawn and nullopt for any kind that is not, as the
    // tests below show.
    std::optional<std::string> draw(int kind)
    {
        return analysis::showmarketgraph(state, kind, ana, settings, frame, canvas);
    }
    std::vector<DrawCall> of(DrawCall::Op op) const { return canvas.calls_of(op); }
    // The first text call of that text (in that colour, when given); fails the test when there is none.
    DrawCall text(const std::string& wanted, int color = -1) const
    {
        for (const DrawCall& c : of(DrawCall::Op::Text))
            if (c.text == wanted && (color < 0 || c.color == color))
                return c;
        // ADD_FAILURE does not stop the test, so a default DrawCall is returned and the caller's
        // later checks fail against its empty fields as well.
        ADD_FAILURE() << "no text " << wanted;
        return {};
    }
};

// graphlayout takes the main window's inner width and height and gives the graph unit, the font
// size and a picture of the same size; a true third argument returns nothing.
TEST(MarketGraphLayout, UnitAndFontFollowTheMainWindowsInnerSize)
{
    struct Case {
        const char* name;
        double width, height;
        int unit, font;
    } cases[] = {
        { "a client area of 14600 × 7300", 14600, 7300, 200, 10 },
        { "narrow: the width's size is the smaller", 3000, 7300, 200, 2 },
        { "under 18.25 high: the unit is 1", 3000, 18, 1, 2 },
        { "no height at all", 0, 0, 1, 2 },
    };
    // The narrow case keeps the unit of 200 but drops the font from 10 to 2, so width and height
    // do not limit the same value.
    for (const Case& c : cases) {
        const auto l = analysis::graphlayout(c.width, c.height, false);
        ASSERT_TRUE(l) << c.name;
        EXPECT_EQ(l->graph_unit, c.unit) << c.name;
        EXPECT_EQ(l->font_size, c.font) << c.name;
        EXPECT_EQ(l->picture_width, c.width) << c.name;
        EXPECT_EQ(l->picture_height, c.height) << c.name;
    }
    // When minimised, graphlayout returns no layout, so the caller's previous one stays in force.
    EXPECT_FALSE(analysis::graphlayout(14600, 7300, true)) << "a minimised main window keeps the layout";
}

// Period 0 gives a plain caption, 1 a weekly one (週間) and 2 a monthly one (月間); period 7 is
// captioned like 2. Kinds 11 to 13 are the rise and fall counts and 21 to 23 the volume and
// turnover, each by listing, industry and price band.
TEST(MarketGraph, CaptionCarriesTheDateThePeriodAndTheTitle)
{
    struct Case {
        int period, kind;
        const char* caption;
    } cases[] = {
        { 1, 12, "2005/01/14の週間市場分析（騰落銘柄数：業種）" },
        { 0, 12, "2005/01/14の市場分析（騰落銘柄数：業種）" },
        { 2, 11, "2005/01/14の月間市場分析（騰落銘柄数：上場区分）" },
        { 7, 13, "2005/01/14の月間市場分析（騰落銘柄数：価格帯）" },
        { 0, 21, "2005/01/14の市場分析（売買高・売買代金：上場区分）" },
        { 1, 22, "2005/01/14の週間市場分析（売買高・売買代金：業種）" },
        { 0, 23, "2005/01/14の市場分析（売買高・売買代金：価格帯）" },
    };
    for (const Case& c : cases) {
        Drawing d;
        // ana_period is stored as an 8-bit value, so the case's int is narrowed before drawing.
        d.ana.ana_period = static_cast<std::uint8_t>(c.period);
        EXPECT_EQ(d.draw(c.kind), std::optional<std::string>(c.caption)) << c.kind;
        // The state keeps the kind just drawn, whatever its caption.
        EXPECT_EQ(d.state.market_graph_kind, c.kind);
        ASSERT_FALSE(d.canvas.calls().empty());
        EXPECT_EQ(d.canvas.calls().front().op, DrawCall::Op::Cls) << c.kind << ": the picture is cleared first";
    }
}

// Kinds outside 11 to 13 and 21 to 23 give no caption and draw nothing, yet still store the kind
// and set the picture's scale.
TEST(MarketGraph, AnyOtherKindSetsOnlyTheKindAndTheScale)
{
    for (int kind : { 0, 10, 14, 20, 24, 99 }) {
        Drawing d;
        EXPECT_FALSE(d.draw(kind)) << kind;
        EXPECT_TRUE(d.canvas.calls().empty()) << kind;
        EXPECT_EQ(d.state.market_graph_kind, kind);
        // With u = 100 the scale runs from −4u = −400 across 9000 + 4u = 9400, and from the top
        // 6000 down by −(6000 + u) = −6100, so y grows upwards and the origin sits u above the
        // bottom.
        EXPECT_EQ(d.canvas.state().scale_left, -400);
        EXPECT_EQ(d.canvas.state().scale_top, 6000);
        EXPECT_EQ(d.canvas.state().scale_width, 9400);
        EXPECT_EQ(d.canvas.state().scale_height, -6100);
    }
}

// Sectors start at 12 o'clock (π/2). The falls' sector ends at π/2 + 2π × falls / (rises + falls),
// and the rises fill the rest of the disc.
TEST(MarketGraph, PieSectorsSplitTheDiscAtTwelveOClock)
{
    struct Sector {
        int color;
        double start, end; // radians as passed to the canvas: negative, so that both radius edges are drawn
    };
    struct Case {
        const char* name;
        int rise, fall;
        std::vector<Sector> sectors;
    } cases[] = {
        { "30 up, 10 down: three quarters clockwise to 9 o'clock, a quarter back to 12", 30, 10,
            { { kUp, -kPi, -kPi / 2 }, { kDown, -kPi / 2, -kPi } } },
        { "falls only: the whole disc down", 0, 5, { { kDown, -kPi / 2, -kPi / 2 } } },
        { "rises only: the whole disc up", 5, 0, { { kUp, -kPi / 2, -kPi / 2 } } },
        { "falls above three quarters: the end angle past 360 degrees is reduced", 1, 7,
            { { kUp, -(kPi / 2 + 7 * kPi / 4 - 2 * kPi), -kPi / 2 },
                { kDown, -kPi / 2, -(kPi / 2 + 7 * kPi / 4 - 2 * kPi) } } },
        { "neither: no pie", 0, 0, {} },
    };
    // For 1 up and 7 down, the falls sweep 2π × 7/8 = 7π/4, so the end is π/2 + 7π/4 = 9π/4,
    // reduced by 2π to π/4.
    for (const Case& c : cases) {
        Drawing d;
        // Index 1 is drawn as the first pie, whose centre the comment below works out.
        d.ana.rise_by_market[1] = static_cast<std::int16_t>(c.rise);
        d.ana.fall_by_market[1] = static_cast<std::int16_t>(c.fall);
        d.draw(analysis::kRiseFallByMarket);
        // Each pie sector is recorded as one Ellipse call, so a pie in a single colour makes one
        // call and an empty pie makes none.
        const auto pies = d.of(DrawCall::Op::Ellipse);
        ASSERT_EQ(pies.size(), c.sectors.size()) << c.name;
        for (std::size_t i = 0; i < pies.size(); ++i) {
            // r = nearest((9000 − 400) / 8) = 1075; the first market's centre is (r, 6000 div 2).
            EXPECT_EQ(pies[i].x1, 1075) << c.name;
            EXPECT_EQ(pies[i].y1, 3000) << c.name;
            // x2 carries the radius, the same 1075 as the centre's x, so the disc reaches the
            // picture's left edge at 0.
            EXPECT_EQ(pies[i].x2, 1075) << c.name;
            EXPECT_EQ(pies[i].color, c.sectors[i].color) << c.name;
            EXPECT_EQ(pies[i].fill_color, c.sectors[i].color) << c.name;
            EXPECT_EQ(pies[i].fill_style, platform::FillStyle::Solid) << c.name;
            EXPECT_NEAR(pies[i].start, c.sectors[i].start, 1e-12) << c.name;
            EXPECT_NEAR(pies[i].end, c.sectors[i].end, 1e-12) << c.name;
        }
        // The texts are written whether or not there is a pie, at twice the normal size.
        const DrawCall rises = d.text("値上がり数：" + std::to_string(c.rise));
        EXPECT_EQ(rises.color, kUp) << c.name;
        // 18 is twice the normal font of 9 points.
        EXPECT_EQ(rises.font_size, 18) << c.name;
        // The rise count is written at 3000 − 2 × 1075 + 100 = 950 and the fall count a unit
        // lower, at 750.
        EXPECT_EQ(rises.y1, 3000 - 2 * 1075 + 100) << c.name;
        EXPECT_EQ(d.text("値下がり数：" + std::to_string(c.fall)).y1, 3000 - 2 * 1075 - 100) << c.name;
        // The market names take the colours from the menu settings, not the chart colours.
        EXPECT_EQ(d.text("ＮＹ市場").color, kNy) << c.name;
        EXPECT_EQ(d.text("他市場").color, kOther) << c.name;
        EXPECT_EQ(d.canvas.state().font_size, 9) << c.name << ": the font size is restored";
    }
}

// The industry graph has 10 cells and the band graph 21; each cell's pie radius and row height
// come from the picture's inner size, as the comments in the cases show.
TEST(MarketGraph, IndustryAndBandPiesFillTheirGrids)
{
    struct Case {
        int kind;
        std::size_t cells;
        int r, h;
        const char* first_label;
        const char* last_label;
        double last_x, last_y;
    } cases[] = {
        // r = nearest(8600 / 26) = 331, h = nearest(5900 / 16) = 369; industry 10 is row 2, column 1.
        { analysis::kRiseFallByIndustry, 10, 331, 369, "原材料", "指数", 331, 10 * 369 },
        // r = nearest(8600 / 20) = 430, h = nearest(5900 / 12) = 492; band 21 is row 3, column 7.
        { analysis::kRiseFallByBand, 21, 430, 492, "０．１未満", "１万以上", 19 * 430, 2 * 492 },
    };
    for (const Case& c : cases) {
        Drawing d;
        // A rise of 1 everywhere and no falls gives every cell a single whole disc in the up
        // colour; both arrays are filled so that one set-up serves both kinds.
        d.ana.rise_by_industry.fill(1);
        d.ana.rise_by_band.fill(1);
        d.draw(c.kind);
        const auto pies = d.of(DrawCall::Op::Ellipse);
        ASSERT_EQ(pies.size(), c.cells) << c.kind;
        EXPECT_EQ(pies.front().x1, c.r) << c.kind;
        // The first row's centre is 14h = 5166 for the industries and 10h = 4920 for the bands;
        // with y growing upwards this is the top row.
        EXPECT_EQ(pies.front().y1, (c.kind == analysis::kRiseFallByIndustry ? 14 : 10) * c.h) << c.kind;
        EXPECT_EQ(pies.back().x1, c.last_x) << c.kind;
        EXPECT_EQ(pies.back().y1, c.last_y) << c.kind;
        const DrawCall first = d.text(c.first_label);
        EXPECT_EQ(first.color, kChar) << c.kind;
        EXPECT_EQ(first.font_size, 9) << c.kind;
        // Each label sits 1.75r above its pie's centre, so over the disc: for the first industry
        // 5166 + 579.25.
        EXPECT_EQ(first.y1, pies.front().y1 + 1.75 * c.r) << c.kind;
        EXPECT_EQ(d.text(c.last_label).y1, c.last_y + 1.75 * c.r) << c.kind;
        // Counts in the grids are written at two thirds of the normal 9 points, which is 6.
        EXPECT_EQ(d.text("値上がり数：1").font_size, 6) << c.kind << ": counts at two thirds";
    }
}

// With every count zero the caption is still returned and no sector is drawn, while each of the 10
// cells still writes both of its counts.
TEST(MarketGraph, NoRisesOrFallsAnywhereDrawsNoPieButEveryText)
{
    Drawing d;
    d.ana.ana_period = 1;
    EXPECT_EQ(d.draw(analysis::kRiseFallByIndustry), "2005/01/14の週間市場分析（騰落銘柄数：業種）");
    EXPECT_TRUE(d.of(DrawCall::Op::Ellipse).empty());
    std::size_t zeros = 0;
    for (const DrawCall& c : d.of(DrawCall::Op::Text))
        zeros += c.text == "値上がり数：0" || c.text == "値下がり数：0";
    EXPECT_EQ(zeros, 20u);
}

// Each row draws two filled boxes, volume first in the down colour from x = 0 and then turnover in
// the up colour from the second axis at 4500.
TEST(MarketGraph, ZeroTotalsGiveZeroLengthBarsAtTheAxes)
{
    for (int kind : { analysis::kVolumeByMarket, analysis::kVolumeByIndustry, analysis::kVolumeByBand }) {
        Drawing d;
        d.draw(kind);
        const auto boxes = d.of(DrawCall::Op::FilledBox);
        // Three markets, ten industries or twenty-one bands make the rows.
        const std::size_t rows = kind == analysis::kVolumeByMarket ? 3 : kind == analysis::kVolumeByIndustry ? 10 : 21;
        ASSERT_EQ(boxes.size(), 2 * rows) << kind;
        for (std::size_t i = 0; i < boxes.size(); i += 2) {
            EXPECT_EQ(boxes[i].x1, 0) << kind;
            // The largest total is used as the divisor; a largest of 0 is treated as 1, so 0 / 1 ×
            // 4100 gives a bar of no length instead of a division by zero.
            EXPECT_EQ(boxes[i].x2, 0) << kind << ": the maximum of 0 became 1";
            EXPECT_EQ(boxes[i].color, kDown) << kind;
            EXPECT_EQ(boxes[i + 1].x1, 4500) << kind;
            EXPECT_EQ(boxes[i + 1].x2, 4500) << kind;
            EXPECT_EQ(boxes[i + 1].color, kUp) << kind;
        }
        std::size_t zeros = 0;
        for (const DrawCall& c : d.of(DrawCall::Op::Text))
            if (c.text == " 0 ") {
                ++zeros;
                EXPECT_TRUE(c.x1 == 0 || c.x1 == 4500) << kind;
            }
        EXPECT_EQ(zeros, 2 * rows) << kind;
        const auto axes = d.of(DrawCall::Op::Line);
        // Two axes per graph: the volume axes end at w = 4100 across and h = 5600 up, and the
        // turnover axis ends at 4500 + 4100 = 8600.
        ASSERT_EQ(axes.size(), 4u) << kind;
        for (const DrawCall& a : axes)
            EXPECT_EQ(a.color, kLine) << kind;
        EXPECT_EQ(axes[0].x2, 4100) << kind;
        EXPECT_EQ(axes[1].y1, 5600) << kind;
        EXPECT_EQ(axes[2].x2, 8600) << kind;
        // Titles at twice the size, centred over each graph, their tops 3 units above the graphs.
        const DrawCall volume = d.text("売買高（千株）");
        EXPECT_EQ(volume.font_size, 18) << kind;
        EXPECT_EQ(volume.color, kDown) << kind;
        // 5900 is h plus 3 units: 5600 + 300.
        EXPECT_EQ(volume.y1, 5900) << kind;
        // Centred over a 4100-wide graph, the title starts left of the centre at 2050.
        EXPECT_LT(volume.x1, 2050) << kind;
        EXPECT_EQ(d.text("売買代金（百万）").color, kUp) << kind;
    }
}

// Only the ten industries that have rows set the largest bar, so industry 15's much larger values
// are left out of the scale.
TEST(MarketGraph, BarRowsOfTheIndustryGraph)
{
    Drawing d;
    // Industry 4 has the largest total of the ten rows; industry 15, which has no row, is larger still.
    d.ana.volume_by_industry[4] = Currency(8000);
    d.ana.volume_by_industry[1] = Currency(2000);
    d.ana.volume_by_industry[15] = Currency(90000);
    d.ana.turnover_by_industry[4] = Currency(3000000);
    d.ana.turnover_by_industry[15] = Currency(90000000);
    d.draw(analysis::kVolumeByIndustry);
    const auto boxes = d.of(DrawCall::Op::FilledBox);
    ASSERT_EQ(boxes.size(), 20u);
    // Row i at (11 − i) p with p = nearest(5600 / 25) = 224, t = nearest(224 × 2 / 3) = 149.
    EXPECT_EQ(boxes[6].y1, 7 * 224);
    EXPECT_EQ(boxes[6].y2, 7 * 224 - 149);
    EXPECT_EQ(boxes[6].x2, 4100) << "the largest of the rows drawn reaches the full width";
    // The turnover of 3000000 is the largest among the rows, so its bar ends at 4500 + 4100.
    EXPECT_EQ(boxes[7].x2, 4500 + 4100);
    // Industry 1's volume of 2000 against the largest 8000 gives 2000 / 8000 × 4100 = 1025.
    EXPECT_FLOAT_EQ(boxes[0].x2, 1025);
    const DrawCall name = d.text("金融");
    // Row names start at −4u, the scale's left edge, level with their row, in the volume colour at
    // two thirds size.
    EXPECT_EQ(name.x1, -400);
    EXPECT_EQ(name.y1, 7 * 224);
    EXPECT_EQ(name.color, kDown);
    EXPECT_EQ(name.font_size, 6);
    EXPECT_EQ(d.canvas.state().font_size, 9);
}

// Volumes are printed in thousands and turnover in millions, cut down to whole numbers, except
// that bands 10 and up keep the volume's decimals, as in 12500.7 / 1000 = 12.5007.
TEST(MarketGraph, BarValuesAreInTheTitlesUnits)
{
    struct Case {
        const char* name;
        int kind;
        std::size_t index;
        Currency volume, turnover;
        const char* volume_text;
        const char* turnover_text;
    } cases[] = {
        { "market: thousands of shares and millions", analysis::kVolumeByMarket, 1, Currency(12345678),
            Currency::from_units(2500000000), " 12345 ", " 2500 " },
        { "a million less a little is 0 millions", analysis::kVolumeByMarket, 1, Currency(999), Currency(999999), " 0 ",
            " 0 " },
        { "industry: whole parts", analysis::kVolumeByIndustry, 3, Currency::from_double(12500.7), Currency(1999999),
            " 12 ", " 1 " },
        { "cheap band: whole thousands", analysis::kVolumeByBand, 9, Currency::from_double(12500.7), Currency(5000000),
            " 12 ", " 5 " },
        { "band 10 up: thousands with their decimals", analysis::kVolumeByBand, 10, Currency::from_double(12500.7),
            Currency(5000000), " 12.5007 ", " 5 " },
        { "band 21: a fraction of a thousand", analysis::kVolumeByBand, 21, Currency::from_double(12.5), Currency(0),
            " 0.0125 ", " 0 " },
    };
    for (const Case& c : cases) {
        Drawing d;
        // The span picks the volume and turnover arrays that belong to the case's kind, so one
        // case table covers all three graphs.
        auto volume = c.kind == analysis::kVolumeByMarket ? std::span<Currency>(d.ana.volume_by_market)
            : c.kind == analysis::kVolumeByIndustry       ? std::span<Currency>(d.ana.volume_by_industry)
                                                          : std::span<Currency>(d.ana.volume_by_band);
        auto turnover = c.kind == analysis::kVolumeByMarket ? std::span<Currency>(d.ana.turnover_by_market)
            : c.kind == analysis::kVolumeByIndustry         ? std::span<Currency>(d.ana.turnover_by_industry)
                                                            : std::span<Currency>(d.ana.turnover_by_band);
        volume[c.index] = c.volume;
        turnover[c.index] = c.turnover;
        d.draw(c.kind);
        // The colour is given because the same text, such as " 0 ", can be written by both graphs.
        const DrawCall v = d.text(c.volume_text, kDown);
        EXPECT_EQ(v.color, kDown) << c.name;
        // The only non-zero volume is also the largest, so its bar takes the full width and its
        // value is printed at x = 4100.
        EXPECT_EQ(v.x1, 4100) << c.name << ": printed at the end of the longest bar";
        const DrawCall t = d.text(c.turnover_text, kUp);
        EXPECT_EQ(t.color, kUp) << c.name;
        // A zero turnover leaves its bar at the axis, and its value is printed there, at 4500.
        EXPECT_EQ(t.x1, c.turnover == Currency() ? 4500 : 8600) << c.name;
    }
}

TEST(MarketGraph, AWindowTooSmallForTheGraphsDrawsNothing)
{
    // A unit of 100 leaves no room in a picture of 800 × 400 twips: w = 0, h = 0, the radii 0 or less.
    for (int kind : { 11, 12, 13, 21, 22, 23 }) {
        Drawing d;
        // A picture of 800 × 400 with a unit of 100 leaves no space for the graphs once the
        // margins are taken.
        d.frame = { 800, 400, 300, 90 };
        d.ana.rise_by_market.fill(3);
        d.ana.rise_by_industry.fill(3);
        d.ana.rise_by_band.fill(3);
        d.ana.volume_by_market.fill(Currency(5));
        // The caption is returned even though no graph fits.
        EXPECT_TRUE(d.draw(kind)) << kind << ": the caption is still set";
        // The clearing of the picture is the only call recorded.
        ASSERT_EQ(d.canvas.calls().size(), 1u) << kind;
        EXPECT_EQ(d.canvas.calls().front().op, DrawCall::Op::Cls) << kind;
    }
}

} // namespace

} // namespace market_graph_test

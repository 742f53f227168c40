// The market graph window's layout, and the advance/decline pies and volume and turnover bars it shows.
#include "analysis/market_graph.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <span>
#include <string_view>

#include "platform/currency.h"
#include "platform/date.h"
#include "store/industries.h"

namespace analysis {

namespace {

using platform::Canvas;
using platform::Color;
using platform::Currency;

// Rounds to the nearest whole number, a half going to the even neighbour, held in 32 bits.
int nearest(double x)
{
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    if (!std::isfinite(x))
        return 0;
    return static_cast<int>(std::clamp(std::nearbyint(x), lo, hi));
}

// A font size from a computed value: carried to four decimals first, then to whole points, halves to even.
int points(double x) { return nearest(static_cast<double>(nearest(x * 10000)) / 10000); }

// By kind: the pies' three, then the bars' three.
constexpr std::array<std::string_view, 6> kTitles = {
    "市場分析（騰落銘柄数：上場区分）",
    "市場分析（騰落銘柄数：業種）",
    "市場分析（騰落銘柄数：価格帯）",
    "市場分析（売買高・売買代金：上場区分）",
    "市場分析（売買高・売買代金：業種）",
    "市場分析（売買高・売買代金：価格帯）",
};

constexpr int kMarkets = 3;
constexpr int kIndustriesShown = 10;
constexpr int kBands = 21;

constexpr std::array<std::string_view, kMarkets> kMarketNames = { "ＮＹ市場", "ＮＡ市場", "他市場" };

// The bands' names on the pies (full-width) and on the bars (half-width, padded on the left).
constexpr std::array<std::string_view, kBands> kPieBandNames = {
    "０．１未満",
    "０．２未満",
    "０．５未満",
    "１未満",
    "１．５未満",
    "２未満",
    "３未満",
    "５未満",
    "１０未満",
    "３０未満",
    "５０未満",
    "１００未満",
    "２００未満",
    "５００未満",
    "１０００未満",
    "１５００未満",
    "２０００未満",
    "３０００未満",
    "５０００未満",
    "１万未満",
    "１万以上",
};
constexpr std::array<std::string_view, kBands> kBarBandNames = {
    "   0.1未満",
    "   0.2未満",
    "   0.5未満",
    "  1未満",
    "  1.5未満",
    "  2未満",
    "  3未満",
    "  5未満",
    "   10未満",
    "   30未満",
    "   50未満",
    "  100未満",
    "  200未満",
    "  500未満",
    " 1000未満",
    " 1500未満",
    " 2000未満",
    " 3000未満",
    " 5000未満",
    "1万未満",
    "1万以上",
};

Color marketcolor(const config::Settings& s, int market)
{
    const auto& m = s.menucolor;
    return market == 1 ? m.mnunyse_color : market == 2 ? m.mnunasdaq_color : m.mnunasdaq_nm_color;
}

std::string_view industryname(int index) { return store::kIndustries[static_cast<std::size_t>(index - 1)].name; }

std::string_view periodword(int period) { return period == 0 ? "" : period == 1 ? "週間" : "月間"; }

// Writes a text centred on x with its top at y: the drawing position is x less half the text's rounded width.
void centred(Canvas& c, std::string_view text, int x, double y)
{
    c.state().current_x = x - nearest(c.textwidth(text)) / 2;
    c.state().current_y = y;
    c.print(text);
}

void printat(Canvas& c, std::string_view text, double x, double y, Color color)
{
    c.state().fore_color = color;
    c.state().current_x = x;
    c.state().current_y = y;
    c.print(text);
}

double radians(double degrees) { return degrees * std::numbers::pi / 180; }

// One filled sector between two angles in degrees counter-clockwise from 3 o'clock; equal angles give the disc.
void sector(Canvas& c, int x, double y, int r, double from, double to, Color color)
{
    auto reduced = [](double a) { return a > 360 ? a - 360 : a; };
    c.state().fill_color = color;
    c.circle(x, y, r, color, -radians(reduced(from)), -radians(reduced(to)));
}

// The rising share clockwise from 12 o'clock, the falling share counter-clockwise from it.
void pie(Canvas& c, const config::Settings& s, int rise, int fall, int x, double y, int r)
{
    const int total = rise + fall;
    if (total == 0)
        return;
    const double theta = 360.0 * fall / total;
    const platform::FillStyle kept = c.state().fill_style;
    c.state().fill_style = platform::FillStyle::Solid;
    if (rise > 0)
        sector(c, x, y, r, 90 + theta, 90, s.chartcommoncolor.chartup_color);
    if (fall > 0)
        sector(c, x, y, r, 90, 90 + theta, s.chartcommoncolor.chartdown_color);
    c.state().fill_style = kept;
}

std::string risetext(int rise) { return "値上がり数：" + std::to_string(rise); }
std::string falltext(int fall) { return "値下がり数：" + std::to_string(fall); }

void marketpies(Canvas& c, const store::AnaRec& ana, const config::Settings& s, const GraphFrame& f, int u)
{
    const int r = nearest((f.inner_width - 4.0 * u) / 8);
    const int y0 = nearest(f.inner_height) / 2;
    if (r <= 0)
        return;
    const auto& colors = s.chartcommoncolor;
    for (int i = 1; i <= kMarkets; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const int x = (3 * i - 2) * r;
        pie(c, s, ana.rise_by_market[k], ana.fall_by_market[k], x, y0, r);
        const double kept = c.state().font_size;
        c.state().font_size = kept * 2;
        c.state().fore_color = marketcolor(s, i);
        centred(c, kMarketNames[k - 1], x, y0 + 2.0 * r);
        c.state().fore_color = colors.chartup_color;
        centred(c, risetext(ana.rise_by_market[k]), x, y0 - 2.0 * r + u);
        c.state().fore_color = colors.chartdown_color;
        centred(c, falltext(ana.fall_by_market[k]), x, y0 - 2.0 * r - u);
        c.state().font_size = kept;
    }
}

// The pies of a grid: cell k at column and row of `columns` a row, centred at ((3 column − 2) r, (top − 4 row) h).
void gridpies(Canvas& c, const config::Settings& s, std::span<const std::int16_t> rises,
    std::span<const std::int16_t> falls, int cells, int columns, int top, int r, int h, int u,
    const std::function<std::string_view(int)>& label)
{
    const auto& colors = s.chartcommoncolor;
    for (int k = 1; k <= cells; ++k) {
        const int row = (k - 1) / columns + 1;
        const int column = (k - 1) % columns + 1;
        const int x = (3 * column - 2) * r;
        const int y = (top - 4 * row) * h;
        const auto i = static_cast<std::size_t>(k);
        pie(c, s, rises[i], falls[i], x, y, r);
        const double kept = c.state().font_size;
        c.state().fore_color = colors.chartchar_color;
        centred(c, label(k), x, y + 1.75 * r);
        c.state().font_size = kept * 2 / 3;
        c.state().fore_color = colors.chartup_color;
        centred(c, risetext(rises[i]), x, y - 2.0 * r + u);
        c.state().fore_color = colors.chartdown_color;
        centred(c, falltext(falls[i]), x, y - 2.0 * r);
        c.state().font_size = kept;
    }
}

// What differs between the three bar graphs.
struct BarRows {
    std::span<const Currency> volume;
    std::span<const Currency> turnover;
    int rows; // drawn, 1 to rows; the maxima are taken over the same rows
    int pitch_divisor; // p = nearest(h / this)
};

// The units of the titles: volume in thousands of shares, turnover in millions.
constexpr std::int64_t kVolumeUnit = 1000;
constexpr std::int64_t kTurnoverUnit = 1000000;

// The whole part of a non-negative total in a unit, as the bars print it.
std::string wholeunits(Currency total, std::int64_t unit)
{
    return std::to_string(total.raw() / (Currency::kScale * unit));
}

// A number as a picture prints it: a blank in place of the sign of a non-negative one, and one blank after.
std::string printed(std::string text) { return (text.starts_with('-') ? "" : " ") + text + " "; }

void bars(Canvas& c, int kind, const store::AnaRec& ana, const config::Settings& s, const GraphFrame& f, int u)
{
    const int w = nearest((f.picture_width - 8.0 * u) / 2);
    const int h = nearest(f.picture_height - 4.0 * u);
    if (w <= 0 || h <= 0)
        return;
    const int by = kind - kVolumeBase;
    BarRows rows;
    if (by == kByMarket)
        rows = { ana.volume_by_market, ana.turnover_by_market, kMarkets, 4 };
    else if (by == kByIndustry)
        rows = { ana.volume_by_industry, ana.turnover_by_industry, kIndustriesShown, 25 };
    else
        rows = { ana.volume_by_band, ana.turnover_by_band, kBands, kBands };
    const int p = nearest(static_cast<double>(h) / rows.pitch_divisor);
    const int t = by == kByMarket ? nearest(h / 20.0) : nearest(p * 2.0 / 3);
    const auto& colors = s.chartcommoncolor;
    const int right = 4 * u + w; // the turnover graph's axis

    c.line(0, 0, w, 0, colors.chartline_color);
    c.line(0, h, 0, 0, colors.chartline_color);
    c.line(right, 0, right + w, 0, colors.chartline_color);
    c.line(right, h, right, 0, colors.chartline_color);

    const double normal = c.state().font_size;
    c.state().font_size = normal * 2;
    c.state().fore_color = colors.chartdown_color;
    centred(c, "売買高（千株）", w / 2, h + 3.0 * u);
    c.state().fore_color = colors.chartup_color;
    centred(c, "売買代金（百万）", right + w / 2, h + 3.0 * u);
    c.state().font_size = normal;

    Currency vmax, tmax;
    for (int i = 1; i <= rows.rows; ++i) {
        const auto k = static_cast<std::size_t>(i);
        vmax = std::max(vmax, rows.volume[k]);
        tmax = std::max(tmax, rows.turnover[k]);
    }
    if (vmax == Currency())
        vmax = Currency(1);
    if (tmax == Currency())
        tmax = Currency(1);

    for (int i = 1; i <= rows.rows; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const int y = by == kByMarket ? (4 - i) * p : by == kByIndustry ? (11 - i) * p : i * p;
        const auto xv = static_cast<float>(rows.volume[k].to_double() * w / vmax.to_double());
        c.line(0, y, xv, y - t, colors.chartdown_color, platform::LineKind::FilledBox);
        // Cheap bands carry fractions of a share that the whole part would hide from band 10 up.
        const bool decimals = by == kByBand && i >= 10;
        const std::string volume = decimals ? (rows.volume[k] / static_cast<int>(kVolumeUnit)).to_string()
                                            : wholeunits(rows.volume[k], kVolumeUnit);
        printat(c, printed(volume), xv, y, colors.chartdown_color);

        const auto xt = static_cast<float>(right + rows.turnover[k].to_double() * w / tmax.to_double());
        c.line(right, y, xt, y - t, colors.chartup_color, platform::LineKind::FilledBox);
        printat(c, printed(wholeunits(rows.turnover[k], kTurnoverUnit)), xt, y, colors.chartup_color);

        if (by == kByMarket) {
            printat(c, kMarketNames[k - 1], -4 * u, y, marketcolor(s, i));
        } else {
            c.state().font_size = normal * 2 / 3;
            printat(c, by == kByIndustry ? industryname(i) : kBarBandNames[k - 1], -4 * u, y, colors.chartdown_color);
            c.state().font_size = normal;
        }
    }
}

} // namespace

std::optional<GraphLayout> graphlayout(double inner_width, double inner_height, bool minimized)
{
    if (minimized)
        return std::nullopt;
    GraphLayout l;
    l.graph_unit = std::max(1, nearest(inner_height / 36.5));
    const int w = nearest(inner_width - 4.0 * l.graph_unit);
    l.picture_width = inner_width;
    l.picture_height = inner_height;
    const int a = points(std::max(l.graph_unit / 21.0, 2.0));
    const int b = points(std::max(w / 56.0 / 21.0, 2.0));
    l.font_size = std::min(a, b);
    return l;
}

std::string graphcaption(const store::AnaRec& ana, int kind)
{
    std::string caption = platform::formatdate(ana.ana_date) + "の";
    caption += periodword(ana.ana_period);
    if (risefallgraph(kind))
        caption += kTitles[static_cast<std::size_t>(kind - kRiseFallByMarket)];
    else if (volumegraph(kind))
        caption += kTitles[static_cast<std::size_t>(kind - kVolumeByMarket + 3)];
    return caption;
}

std::optional<std::string> showmarketgraph(MarketGraphState& state, int kind, const store::AnaRec& ana,
    const config::Settings& settings, const GraphFrame& frame, platform::Canvas& canvas)
{
    state.market_graph_kind = kind;
    const int u = state.graph_unit;
    canvas.scale(-4.0 * u, frame.picture_height, frame.picture_width, -u);
    if (!risefallgraph(kind) && !volumegraph(kind))
        return std::nullopt;
    std::string caption = graphcaption(ana, kind);
    canvas.cls();
    switch (kind) {
    case kRiseFallByMarket:
        marketpies(canvas, ana, settings, frame, u);
        break;
    case kRiseFallByIndustry: {
        const int r = nearest((frame.inner_width - 4.0 * u) / 26);
        const int h = nearest((frame.inner_height - u) / 16);
        if (r > 0 && h > 0)
            gridpies(canvas, settings, ana.rise_by_industry, ana.fall_by_industry, kIndustriesShown, 9, 18, r, h, u,
                industryname);
        break;
    }
    case kRiseFallByBand: {
        const int r = nearest((frame.inner_width - 4.0 * u) / 20);
        const int h = nearest((frame.inner_height - u) / 12);
        if (r > 0 && h > 0)
            gridpies(canvas, settings, ana.rise_by_band, ana.fall_by_band, kBands, 7, 14, r, h, u,
                [](int b) { return kPieBandNames[static_cast<std::size_t>(b - 1)]; });
        break;
    }
    default:
        bars(canvas, kind, ana, settings, frame, u);
        break;
    }
    return caption;
}

} // namespace analysis

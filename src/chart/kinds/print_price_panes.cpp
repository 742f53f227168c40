// The printed Ichimoku, Bollinger and parabolic charts on the printed overlay frame.
#include "chart/kinds/print_price_panes.h"

#include <array>
#include <vector>

#include "chart/context.h"
#include "chart/kinds/kit/segment.h"
#include "chart/kinds/price_lines.h"
#include "chart/kinds/print_overlay.h"
#include "store/usdate.h"

namespace chart {

using platform::Currency;

namespace {

using Values = std::vector<Currency>;
const Currency kNone = store::kNoValueCurrency;

Currency at(const Values& v, int j)
{
    // Any slot outside 1 … size − 1 reads as kNone, so both at(line, j + 1) past the end and every
    // slot of a line left empty because it is switched off give no value, which segment skips.
    return j >= 1 && j < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(j)] : kNone;
}

Values values(const OverlayPrint& f, const LineSource& source) { return f.values(source.path, source.member); }

// The SAR texts round to two decimals.
constexpr int kSarDecimals = 2;
// "SARB:" starts this many text units left of the page's middle, "SARS:" at the middle.
constexpr int kSarBuyFromMiddle = 10;

} // namespace

void printichimoku(const Context& c, const PrintJob& job, int position, int shown)
{
    OverlayPrint f(c, job, position, shown, "【一目均衡表チャート】");
    const auto& d = c.settings.chartdisplay;
    const bool on = d.ichimoku_check == 1;
    enum { base, conversion, span1, span2, lagging, count };
    std::array<Values, count> lines;
    if (on) {
        // The scratch state is local to this print, so computing the sources changes no state held
        // elsewhere.
        indicators::State scratch;
        const IchimokuSources src = ichimokusources(c.db, d, scratch);
        lines[base] = values(f, src.base);
        lines[conversion] = values(f, src.conversion);
        lines[span1] = values(f, src.span1);
        lines[span2] = values(f, src.span2);
        lines[lagging] = values(f, src.lagging);
    }
    const std::array<platform::Color, count> colours { d.ichimokukijyun_color, d.ichimokutenkan_color,
        d.ichimokusenkou1_color, d.ichimokusenkou2_color, d.ichimokuchikou_color };

    PriceRange range = f.barrange();
    // Lines that are switched off stay empty and add nothing to the range.
    for (const Values& line : lines)
        for (int j = 1; j <= f.shown() && !line.empty(); ++j)
            range.value(at(line, j));
    // The range is fixed only after all five lines are folded in, before the walk plots against
    // it.
    f.setrange(range);

    f.walk([&](int j) {
        if (!on)
            return;
        for (int n : { base, conversion, span1, span2 })
            f.segment(j, at(lines[n], j), at(lines[n], j + 1), colours[n]);
        // The cloud mark on the boundary after slot j joins the two spans' segments where they cross it, in the
        // colour of the span on top at slot j (span 1 when they are equal).
        const Currency a1 = at(lines[span1], j), b1 = at(lines[span1], j + 1);
        const Currency a2 = at(lines[span2], j), b2 = at(lines[span2], j + 1);
        const PrintHeights& h = f.heights();
        if (h.plottable() && segmentdrawn(a1, b1) && segmentdrawn(a2, b2)) {
            // The mark stands on the boundary right(j), between the midpoints of the two spans'
            // segments: span 1 at 100 and 110 and span 2 at 90 and 96 give a line from 105 down to
            // 93, in span 1's colour since 100 ≥ 90.
            const double x = f.right(j);
            f.printer().line(x, h.y((a1 + b1).to_double() / 2), x, h.y((a2 + b2).to_double() / 2),
                f.pen(a1 >= a2 ? colours[span1] : colours[span2]));
        }
        // The lagging line prints after the cloud mark, over it.
        f.segment(j, at(lines[lagging], j), at(lines[lagging], j + 1), colours[lagging]);
    });
    f.finish();
}

void printbollinger(const Context& c, const PrintJob& job, int position, int shown)
{
    OverlayPrint f(c, job, position, shown, "【ボリンジャーバンド】");
    const auto& d = c.settings.chartdisplay;
    std::array<Values, kBollingerRows.size()> lines;
    // Only rows that are switched on get values; the others stay empty and read as kNone.
    for (std::size_t n = 0; n < kBollingerRows.size(); ++n)
        if (d.*kBollingerRows[n].check == 1)
            lines[n] = values(f, bollingersource(c.db, d.bollinger_number, kBollingerRows[n].multiple));

    PriceRange range = f.barrange();
    std::size_t upper = 0, lower = 0;
    // bollingerrangerows picks the outermost rows that are switched on into upper and lower; when
    // it returns false, the bars alone fit the range.
    if (bollingerrangerows(d, upper, lower))
        for (int j = 1; j <= f.shown(); ++j) {
            range.upper(at(lines[upper], j));
            range.lower(at(lines[lower], j));
        }
    f.setrange(range);

    f.walk([&](int j) {
        for (std::size_t n = 0; n < kBollingerRows.size(); ++n)
            if (d.*kBollingerRows[n].check == 1)
                f.segment(j, at(lines[n], j), at(lines[n], j + 1), d.*kBollingerRows[n].color);
    });
    f.finish();
}

void printparabolic(const Context& c, const PrintJob& job, int position, int shown)
{
    OverlayPrint f(c, job, position, shown, "【パラボリック】");
    const auto& d = c.settings.chartdisplay;
    const auto& colors = c.settings.chartcommoncolor;
    const indicators::SarSettings settings { d.sarafinitial, d.sarafupcount, d.sarafmax };
    indicators::State scratch;
    const Values sar = values(f, sarsource(c.db, settings, scratch));

    PriceRange range = f.barrange();
    for (int j = 1; j <= f.shown(); ++j)
        range.value(at(sar, j));

    // The phase of every segment, and the SAR at the right end of the newest one of each phase: the values that
    // this page prints, whatever the screen last drew.
    std::vector<SarPhase> phases(static_cast<std::size_t>(f.shown()) + 1, SarPhase::none);
    // Both texts start as kNone, which is what prints when a phase never occurs on the page.
    Currency buy = kNone, sell = kNone;
    // Segment j runs to slot j + 1, so the last slot starts no segment; a later segment of the
    // same phase overwrites the value, so buy segments at j = 1 and 3 leave buy as the SAR at slot
    // 4.
    for (int j = 1; j < f.shown(); ++j) {
        const SarPhase ph = sarphase(f.bar(j), at(sar, j), f.bar(j + 1), at(sar, j + 1));
        phases[static_cast<std::size_t>(j)] = ph;
        if (ph == SarPhase::buy)
            buy = at(sar, j + 1);
        else if (ph == SarPhase::sell)
            sell = at(sar, j + 1);
    }
    // The texts print on the title's line before the range and grid: "SARB:" ten text units left
    // of the middle, "SARS:" at the middle.
    if (c.settings.chartaction.current_check == 1) {
        platform::Canvas& printer = f.printer();
        const double y = f.height() + f.gap();
        const Currency middle = Currency::from_double(f.width() / 2);
        const Currency unit = Currency::from_double(f.unit());
        printtitle(printer, static_cast<float>((middle - unit * kSarBuyFromMiddle).to_double()), y,
            f.pen(colors.chartup_color), "SARB:" + platform::roundcy(buy, kSarDecimals).to_string());
        printtitle(printer, static_cast<float>(f.width() / 2), y, f.pen(colors.chartdown_color),
            "SARS:" + platform::roundcy(sell, kSarDecimals).to_string());
    }
    f.setrange(range);

    f.walk([&](int j) {
        const SarPhase ph = phases[static_cast<std::size_t>(j)];
        // A segment without a phase prints nothing, so the SAR line shows only where sarphase gave
        // it a side.
        if (ph != SarPhase::none)
            f.segment(
                j, at(sar, j), at(sar, j + 1), ph == SarPhase::buy ? colors.chartup_color : colors.chartdown_color);
    });
    f.finish();
}

} // namespace chart

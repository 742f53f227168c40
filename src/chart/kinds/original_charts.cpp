// The user-formula charts on screen: the formula-line engine's values drawn through the chart-2 pane frame.
#include "chart/kinds/original_charts.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

#include "chart/context.h"
#include "chart/daily_chart.h"
#include "chart/kinds.h"
#include "chart/kinds/formula_lines.h"
#include "chart/kinds/kit/axis_labels.h"
#include "chart/kinds/kit/formats.h"
#include "chart/kinds/kit/pane_frame.h"
#include "chart/kinds/kit/plot_clip.h"
#include "chart/kinds/kit/print_candle.h"
#include "chart/kinds/kit/print_page.h"
#include "chart/original_keys.h"
#include "formula/builtins.h"
#include "platform/date.h"
#include "store/layouts.h"

namespace chart {

using platform::Currency;
using platform::DrawStyle;

namespace {

// Value labels are right-aligned in eight characters, the printed range labels in seven.
constexpr int kScreenLabelWidth = 8;
constexpr int kPrintLabelWidth = 7;

// The engine's line as the frame draws it: slot j (1 … N) holds bar position − N + j, −999 where it has no value.
PaneLine paneline(
    const PaneFrame& frame, const FormulaLines& values, std::size_t line, platform::Color color, int position)
{
    // Maps frame slot j to the engine's slot index, counted from the engine's first shown bar.
    // Example: position 500, frame shown 100, engine position 500 and shown 80 put the engine's
    // first bar at 421. Then j 1 (bar 401) gives slot −20 and stays −999, and j 21 gives slot 0.
    // Only values whose ok flag is set are copied.
    PaneLine l;
    const FormulaLines::Line& v = values.lines[line];
    l.shown = v.inuse;
    l.color = color;
    l.values.assign(static_cast<std::size_t>(frame.shown()) + 1, store::kNoValueCurrency);
    for (int j = 1; j <= frame.shown(); ++j) {
        const int bar = position - frame.shown() + j;
        const int slot = bar - (values.position - values.shown + 1);
        if (slot >= 0 && slot < values.shown && v.ok[static_cast<std::size_t>(slot)])
            l.values[static_cast<std::size_t>(j)] = v.value[static_cast<std::size_t>(slot)];
    }
    return l;
}

// Steps in order: view kind, frame, engine evaluation, legend values, captions, range, grid, lines
// and candles, closing labels.
void draworiginal(const Context& c, ChartSurface& surface, int position, int shown, int kind)
{
    const FormulaChartSetting chart = originalchart(c.settings, kind);
    c.view.chart_kind = kind;
    // The unit is at least 1; half of it is the frame's top margin.
    const double unit = c.view.pane_unit < 1 ? 1 : c.view.pane_unit;
    PaneFrame frame(c, surface, position, shown, formulacharttitle(chart), unit / 2);

    formula::Context ctx(c.db, formula::builtintable());
    setupchartformula(ctx, c);
    // The engine is evaluated over `frame.shown()`, the count the frame actually fitted, rather
    // than the raw `shown`.
    const FormulaChart f = formulachart(ctx, chart, position, frame.shown());

    // Only kinds that have keys store legend values, and at most `keys->count` lines, each through
    // its member pointer.
    if (const OriginalKeys* keys = originalkeysof(kind))
        for (std::size_t l = 0; l < chart.lines.size() && l < keys->count; ++l)
            c.chart_window.*keys->lines[l].value = legendvalue(f.values, l);

    // Lines 1 and 2 have captions; a third line has none on screen.
    const bool current = c.settings.chartaction.current_check == 1;
    const std::array<int, 2> labels { 8, 11 };
    for (std::size_t l = 0; l < labels.size() && l < chart.lines.size(); ++l) {
        surface.setlabelcolor(labels[l], chart.lines[l].color);
        surface.setlabel(
            labels[l], chart.lines[l].check == 1 && current ? linecaption(chart.lines[l], f.values, l) : std::string());
    }
    surface.setlabelalignment(8, 0);

    frame.setrange({ f.lines.minimum, f.lines.maximum });
    platform::Canvas& canvas = frame.canvas();
    const platform::Color line_color = c.settings.chartcommoncolor.chartline_color;
    canvas.state().draw_style = DrawStyle::Dot;
    for (Currency v : gridvalues(f.lines, f.grid, true)) {
        const double at = frame.y(v);
        canvas.line(0, at, frame.width(), at, line_color);
        // The label's y is half a unit above the grid line; it is printed only when it is more
        // than 1.5 units above the bottom and more than one unit below the top.
        const double text_y = at + unit / 2;
        canvas.state().current_x = -4 * unit;
        canvas.state().current_y = text_y;
        if (1.5 * unit < text_y && text_y < frame.height() - unit)
            canvas.print(formatright(v.to_string(), kScreenLabelWidth));
    }
    canvas.state().draw_style = DrawStyle::Solid;

    // The lines are all built before any pointer to them is taken, because a push_back that
    // reallocates would invalidate pointers already collected.
    std::vector<PaneLine> lines;
    for (std::size_t l = 0; l < chart.lines.size(); ++l)
        lines.push_back(paneline(frame, f.values, l, chart.lines[l].color, position));
    std::vector<const PaneLine*> drawn;
    for (const PaneLine& l : lines)
        drawn.push_back(&l);

    // The gap insets each candle from both edges of its slot.
    const Currency gap = printcandlegap(frame.barwidth(), c.settings.chartaction.chartgappercent);
    const auto& colors = c.settings.chartcommoncolor;
    const bool candles = chart.candles == 1;
    // Candles use the engine's candle scale `f.candles`, separate from the line scale set on the
    // frame. Slots without data, or charts with candles off, draw nothing.
    auto candle = [&](PaneFrame& p, int j) {
        const store::Bar& b = p.bar(j);
        if (!candles || !b.hasdata())
            return;
        auto yc = [&](Currency price) { return static_cast<float>(plotheight(price, f.candles, p.height())); };
        candlestick(p.canvas(), PaneFrame::x(p.slotleft(j) + gap), PaneFrame::x(p.slotleft(j) + p.barwidth() - gap),
            PaneFrame::x(p.centre(j)), yc, b, colors.chartup_color, colors.chartdown_color);
    };
    frame.walk(drawn, candle);
    // The range labels show the line scale's maximum at the top and its minimum at the bottom.
    frame.finish(formatright(f.lines.maximum.to_string(), kScreenLabelWidth),
        formatright(f.lines.minimum.to_string(), kScreenLabelWidth));
}

// The print twin of a user-formula chart on the job's page below chart 1, step by step: the title, the line
// captions, the dotted grid, the bars from left to right and the closing labels and axes. It stores no legend
// value; lines, candles and wicks are cut at the plot's edges.
class OriginalPrint {
public:
    // Members are initialised in declaration order: `bw_` uses width_ and n_, and `gap_` uses
    // `bw_`, all declared earlier. `n_` is at least 1, so the slot width never divides by zero.
    // The text colour is saved before anything is printed, and `close` puts it back.
    OriginalPrint(const Context& c, const PrintJob& job, int position, int shown, int kind)
        : c_(c)
        , job_(job)
        , p_(job.printer)
        , font_(job.printer)
        , saved_colour_(job.printer.state().fore_color)
        , chart_(originalchart(c.settings, kind))
        , colors_(c.settings.chartcommoncolor)
        , u_(printtextunit(job.printer))
        , width_(job.page.width)
        , height_(job.page.chart2_height)
        , caption_y_(job.page.gap + height_)
        , position_(position)
        , n_(std::max(1, shown))
        , bw_(Currency::from_double(width_ / n_))
        , gap_(printcandlegap(bw_, c.settings.chartaction.chartgappercent))
        , plot_ { width_, height_ }
    {
    }

    // The title sets the chart-2 scale before anything is drawn. `evaluate` must precede
    // everything that reads `f_`, and `close` comes last so the saved colour is restored after all
    // text.
    void run()
    {
        title();
        evaluate();
        captions();
        grid();
        for (int k = 1; k <= n_; ++k)
            bar(k);
        close();
    }

private:
    // Every colour passes through the job's print-colour rule.
    platform::Color pen(platform::Color colour) const { return printpencolor(job_.print_color, colour); }
    // yl places values on the engine's line scale and yc on its candle scale, both narrowed to
    // float.
    double yl(Currency v) const { return static_cast<float>(plotheight(v, f_.lines, height_)); }
    double yc(Currency v) const { return static_cast<float>(plotheight(v, f_.candles, height_)); }
    // Slot k (1 … n) holds bar position − n + k; the engine's slots begin at its first shown bar.
    int slot(int k) const { return position_ - n_ + k - (f_.values.position - f_.values.shown + 1); }
    // A slot is usable only inside the engine's window; print slots outside it draw nothing.
    bool has(int k) const { return slot(k) >= 0 && slot(k) < f_.values.shown; }
    const store::Bar& slotbar(int k) const { return f_.values.bars[static_cast<std::size_t>(slot(k))]; }
    // The centre of slot k is `bw × (k − 1) + bw / 2`. Example: bw 5 and k 3 give 12.5.
    double xc(int k) const { return PaneFrame::x(bw_ * (k - 1) + bw_ / 2); }

    void text(double x, double y, const std::string& s)
    {
        p_.state().current_x = x;
        p_.state().current_y = y;
        p_.state().fore_color = pen(colors_.chartchar_color);
        p_.print(s);
    }

    void title()
    {
        setchart2scale(p_, job_.page);
        printtitle(p_, u_, caption_y_, pen(colors_.chartchar_color), formulacharttitle(chart_));
    }

    void evaluate()
    {
        formula::Context ctx(c_.db, formula::builtintable());
        setupchartformula(ctx, c_);
        // Unlike the screen, which evaluates over the frame's fitted count, the print evaluates
        // over `n_`.
        f_ = formulachart(ctx, chart_, position_, n_);
    }

    // Lines 1 and 2 have captions on the title's line; a third line has none.
    void captions()
    {
        const bool current = c_.settings.chartaction.current_check == 1;
        const std::array<double, 2> caption_x { width_ / 2 - 10 * u_, width_ / 2 };
        for (std::size_t l = 0; l < caption_x.size() && l < chart_.lines.size(); ++l)
            if (chart_.lines[l].check == 1 && current)
                printtitle(p_, caption_x[l], caption_y_, pen(chart_.lines[l].color),
                    linecaption(chart_.lines[l], f_.values, l));
    }

    // The grid stops below the maximum, whose label the close prints.
    void grid()
    {
        // Grid labels use eight characters, while the closing range labels use seven.
        p_.state().draw_style = DrawStyle::Dot;
        for (Currency v : gridvalues(f_.lines, f_.grid, false)) {
            const double at = yl(v);
            plot_.line(p_, 0, at, width_, at, pen(colors_.chartline_color));
            const double text_y = at + u_ / 2;
            if (kPrintLabelClearBottom * u_ < text_y && text_y < height_ - kPrintLabelClearTop * u_)
                text(-kPrintLabelStrip * u_, text_y, formatright(v.to_string(), kScreenLabelWidth));
        }
        p_.state().draw_style = DrawStyle::Solid;
    }

    // Towards the next bar the month boundary and the line segments; then the bar's candle and, at the first bar
    // with data, the date range.
    void bar(int k)
    {
        // Month lines and segments need both slot k and k + 1 inside the engine's window, so the
        // last slot never draws them. The candle and date range also need a bar with data.
        if (k < n_ && has(k) && has(k + 1)) {
            monthboundary(k);
            segments(k);
        }
        if (!has(k) || !slotbar(k).hasdata())
            return;
        candle(k);
        daterange(k);
    }

    void monthboundary(int k)
    {
        if (platform::samemonth(slotbar(k).date, slotbar(k + 1).date))
            return;
        // The boundary lies at the right edge of slot k. Unlike printmonthline, the edge test uses
        // the computed x, not the position read back.
        const double at = PaneFrame::x(bw_ * k);
        p_.state().draw_style = DrawStyle::Dot;
        plot_.line(p_, at, height_, at, 0, pen(colors_.chartline_color));
        p_.state().draw_style = DrawStyle::Solid;
        const std::string label = formatyymm(slotbar(k + 1).date);
        if (at < width_ - kPrintPeriodLabelClear * u_ && month_labels_.keep(p_, at, label))
            text(at, 0, label);
    }

    void segments(int k)
    {
        // Index a + 1 is valid because has(k + 1) held in bar. A segment needs the line in use and
        // both ends marked ok.
        const auto a = static_cast<std::size_t>(slot(k));
        for (std::size_t l = 0; l < f_.values.lines.size(); ++l) {
            const FormulaLines::Line& line = f_.values.lines[l];
            if (line.inuse && line.ok[a] && line.ok[a + 1])
                plot_.line(p_, xc(k), yl(line.value[a]), xc(k + 1), yl(line.value[a + 1]), pen(chart_.lines[l].color));
        }
    }

    void candle(int k)
    {
        if (chart_.candles != 1)
            return;
        // CandleCut with the plot clips the body and wicks at the plot's edges.
        candlestick(
            p_, PaneFrame::x(bw_ * (k - 1) + gap_), PaneFrame::x(bw_ * k - gap_), xc(k),
            [this](Currency v) { return yc(v); }, slotbar(k), pen(colors_.chartup_color), pen(colors_.chartdown_color),
            CandleCut { .plot = &plot_ });
    }

    void daterange(int k)
    {
        // `dated_` makes the first slot with data the only one that prints the range; the range
        // ends at the engine's newest bar.
        if (dated_)
            return;
        text(width_ - kPrintDateRangeFromRight * u_, caption_y_,
            platform::formatdateshort(slotbar(k).date) + "-" + platform::formatdateshort(f_.values.bars.back().date));
        dated_ = true;
    }

    // The range labels at the plot's top and bottom, its bottom and left edges, and the text colour put back.
    void close()
    {
        // The maximum sits half a unit above the plot's top and the minimum half a unit above its
        // bottom. The axes are drawn directly on the printer, not through the clip.
        text(-kPrintLabelStrip * u_, height_ + u_ / 2, formatright(f_.lines.maximum.to_string(), kPrintLabelWidth));
        text(-kPrintLabelStrip * u_, u_ / 2, formatright(f_.lines.minimum.to_string(), kPrintLabelWidth));
        p_.line(0, 0, width_, 0, pen(colors_.chartline_color));
        p_.line(0, height_, 0, 0, pen(colors_.chartline_color));
        // The draw style is already solid here, since grid and monthboundary reset it; only the
        // text colour needs restoring.
        p_.state().fore_color = saved_colour_;
    }

    const Context& c_;
    const PrintJob& job_;
    platform::Canvas& p_;
    const FontSizeGuard font_;
    const platform::Color saved_colour_;
    const FormulaChartSetting chart_;
    const config::Settings::ChartCommonColor& colors_;
    const double u_;
    const double width_;
    const double height_;
    const double caption_y_;
    const int position_;
    const int n_;
    const Currency bw_;
    const Currency gap_;
    const PlotClip plot_;
    FormulaChart f_;
    DateAxisLabels month_labels_;
    bool dated_ = false;
};

// The temporary lives until the end of this statement, which covers the whole run.
void printoriginal(const Context& c, const PrintJob& job, int position, int shown, int kind)
{
    OriginalPrint(c, job, position, shown, kind).run();
}

} // namespace

// stored_days is clamped into the int range, so a negative or oversized day count cannot wrap.
void setupchartformula(formula::Context& ctx, const Context& c)
{
    const auto& d = c.settings.chartdisplay;
    ctx.sar_settings = { d.sarafinitial, d.sarafupcount, d.sarafmax };
    ctx.Vemoinidir = c.folders.Vemoinidir;
    ctx.stored_days = static_cast<int>(
        std::clamp<long long>(store::daysinstore(c.db.sys_header), 0, std::numeric_limits<int>::max()));
}

// Each of the three screen entry points only selects its kind.
void draworiginal1(const Context& c, ChartSurface& surface, int position, int shown)
{
    draworiginal(c, surface, position, shown, kind_original1);
}

void draworiginal2(const Context& c, ChartSurface& surface, int position, int shown)
{
    draworiginal(c, surface, position, shown, kind_original2);
}

void draworiginal3(const Context& c, ChartSurface& surface, int position, int shown)
{
    draworiginal(c, surface, position, shown, kind_original3);
}

// The print entry points select the kind the same way.
void printoriginal1(const Context& c, const PrintJob& job, int position, int shown)
{
    printoriginal(c, job, position, shown, kind_original1);
}

void printoriginal2(const Context& c, const PrintJob& job, int position, int shown)
{
    printoriginal(c, job, position, shown, kind_original2);
}

void printoriginal3(const Context& c, const PrintJob& job, int position, int shown)
{
    printoriginal(c, job, position, shown, kind_original3);
}

} // namespace chart

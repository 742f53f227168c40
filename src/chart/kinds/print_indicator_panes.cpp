// The printed indicator panes: one printed pane frame, filled by each kind's lines, range, guides and marks.
#include "chart/kinds/print_indicator_panes.h"

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "chart/context.h"
#include "chart/kinds/indicator_lines.h"
#include "chart/kinds/kit/formats.h"
#include "chart/kinds/kit/grid.h"
#include "chart/kinds/kit/pane_frame.h"
#include "chart/kinds/kit/pane_steps.h"
#include "chart/kinds/kit/print_page.h"
#include "chart/kinds/kit/print_window.h"
#include "chart/kinds/kit/segment.h"
#include "chart/reference.h"
#include "config/index_codes.h"

namespace chart {

using platform::Canvas;
using platform::Color;
using platform::Currency;
using platform::DrawStyle;

namespace {

// Value labels are right-aligned in seven characters ("@@@@@@@").
constexpr int kLabelWidth = 7;
// Line 1's legend starts this many text units left of the page's middle, line 2's at the middle.
constexpr double kLegendFromMiddle = 10;

// How a value's height is formed, in double precision: the oscillators and the deviation panes take
// (v − min) × P / span, the volume pane v × P / span − min × P / span.
enum class Heights { difference, products };

using Drawn = std::span<const PaneLine* const>;

// One printed indicator pane below chart 1: the window of bars, the page's geometry in chart 2's coordinate
// system (the pane from (0, 0) to (W, P), the caption band above it with its texts at P + G), and the steps
// that every indicator kind runs in order: title, legends, guides, the slot walk, the range labels and the
// axes. Lives for one print and writes nothing that the screen reads.
class PanePrint {
public:
    // Sets chart 2's coordinate system and prints the title. `shown` is the fitted bar count.
    PanePrint(const Context& c, const PrintJob& job, int position, int shown, std::string_view title)
        : c_(c)
        , job_(job)
        , window_(c.db, position, shown)
        , bar_width_(Currency::from_double(job.page.width / window_.shown()))
    {
        Canvas& printer = job.printer;
        setchart2scale(printer, job.page);
        const auto& colors = c.settings.chartcommoncolor;
        box_ = PrintPaneBox { job.page.width, static_cast<double>(job.page.chart2_height), printtextunit(printer),
            pen(colors.chartline_color), pen(colors.chartchar_color) };
        printtitle(printer, box_.unit, titley(), box_.text_color, std::string(title));
    }

    const PrintWindow& window() const { return window_; }
    int shown() const { return window_.shown(); }
    double height() const { return box_.height; }
    double unit() const { return box_.unit; }
    Color pen(Color colour) const { return printpencolor(job_.print_color, colour); }

    // A line of the pane: its values at the slots are computed only when `check` is 1.
    PaneLine line(int check, Color color, std::string word, int period, const LineSource& source) const
    {
        PaneLine l = switchedline(check, color, std::move(word), period);
        if (l.shown)
            l.values = window_.values(source.path, source.member);
        return l;
    }

    // The legends on the title's line, 4 points larger and in their lines' colours, line 1 ten units left of the
    // middle and line 2 at it. The text prints only for a line switched on with current_check 1, but the colour,
    // the position and the size are set for both; the size goes back to the saved one after each.
    void legends(const PaneLine& one, const PaneLine& two)
    {
        Canvas& printer = job_.printer;
        const bool current = c_.settings.chartaction.current_check == 1;
        const double middle = box_.width / 2;
        const std::array<std::pair<const PaneLine*, double>, 2> at { { { &one, middle - kLegendFromMiddle * box_.unit },
            { &two, middle } } };
        for (const auto& [l, x] : at) {
            FontSizeGuard guard(printer);
            printer.state().fore_color = pen(l->color);
            printer.state().current_x = single(x);
            printer.state().current_y = titley();
            printer.state().font_size = guard.saved() + kTitleRaise;
            if (l->shown && current)
                printer.print(legendtext(*l, shown()));
        }
    }

    // The value range, and how heights are formed in it. A range that is flat or inverted (no value at all, or
    // every value the same after the kind's rules) plots nothing: no guide, segment or bar, only the frame.
    void setrange(const PaneRange& range, Heights heights)
    {
        range_ = range;
        heights_ = heights;
    }
    bool plottable() const { return range_.max > range_.min; }
    // The height of a value in single precision, as the printer takes it; only for a plottable range.
    double y(Currency v) const
    {
        const double span = (range_.max - range_.min).to_double();
        const double p = box_.height;
        if (heights_ == Heights::products)
            return single(v.to_double() * p / span - range_.min.to_double() * p / span);
        return single((v.to_double() - range_.min.to_double()) * p / span);
    }

    // The dotted guide lines across the pane, each with its value at the page's left edge where the label clears
    // the bottom line by 1.5 text units and the top by one (checked on the position read back).
    void guides(const PaneGuides& g)
    {
        Canvas& printer = job_.printer;
        printer.state().draw_style = DrawStyle::Dot;
        if (plottable())
            for (Currency level : gridprices(PriceScale { range_.max, range_.min }, GridStep { g.step, g.first },
                     g.include_max ? GridTop::Included : GridTop::Below))
                printguide(printer, box_, y(level), formatright(level.to_string(), g.label_width));
        printer.state().draw_style = DrawStyle::Solid;
    }

    // The slots from left to right: the month line and the segments of `drawn` (not after the last slot), the
    // kind's marks of the slot, and the date range from the first slot with data.
    using Marks = std::function<void(int j)>;
    void walk(Drawn drawn, const Marks& marks = {})
    {
        Canvas& printer = job_.printer;
        bool dated = false;
        DateAxisLabels month_labels;
        for (int j = 1; j <= shown(); ++j) {
            if (j < shown()) {
                printmonthline(printer, box_, window_, bar_width_, j, month_labels);
                for (const PaneLine* l : drawn)
                    segment(j, *l);
            }
            if (marks)
                marks(j);
            if (!dated && window_.bar(j).hasdata()) {
                printdaterange(printer, box_, window_, j, titley());
                dated = true;
            }
        }
    }

    // The volume bar of slot j: a filled box from the base line up to its volume over the middle half of the
    // slot, for a bar with data in a plottable range.
    void volumebar(int j, Color colour) const
    {
        const store::Bar& b = window_.bar(j);
        if (!b.hasdata() || !plottable())
            return;
        const Currency left = bar_width_ * (j - 1);
        job_.printer.line(single((left + bar_width_ / 4).to_double()), y(b.volume),
            single((left + bar_width_ * 3 / 4).to_double()), 0, pen(colour), platform::LineKind::FilledBox);
    }

    // The range labels at the left edge, the top one at `top_y` and the bottom one half a unit up, and the
    // bottom and left axes.
    void finish(const std::string& top, double top_y, const std::string& bottom)
    {
        Canvas& printer = job_.printer;
        printrangelabel(printer, box_, top_y, formatright(top, kLabelWidth));
        printrangelabel(printer, box_, box_.unit / 2, formatright(bottom, kLabelWidth));
        printaxes(printer, box_);
    }

private:
    double titley() const { return box_.height + job_.page.gap; }

    void segment(int j, const PaneLine& l) const
    {
        const Currency a = l.at(j), b = l.at(j + 1);
        if (!l.shown || !plottable() || !segmentdrawn(a, b))
            return;
        job_.printer.line(centre(j), y(a), centre(j + 1), y(b), pen(l.color));
    }
    double centre(int j) const { return single((bar_width_ * (j - 1) + bar_width_ / 2).to_double()); }

    const Context c_; // a copy: it holds only references
    const PrintJob& job_;
    PrintWindow window_;
    Currency bar_width_;
    PrintPaneBox box_;
    PaneRange range_;
    Heights heights_ = Heights::difference;
};

// An oscillator on its fixed scale: guides every 25 from `first` up to the top, which has no label of its own,
// and the range labels max at P + L/2 and min.
void printoscillator(PanePrint& f, const PaneLine& one, const PaneLine& two, const PaneRange& range, int first)
{
    f.setrange(range, Heights::difference);
    f.legends(one, two);
    f.guides({ Currency(kOscillatorGuideStep), Currency(first), true, false });
    const std::array<const PaneLine*, 2> drawn { &one, &two };
    f.walk(drawn);
    f.finish(range.max.to_string(), f.height() + f.unit() / 2, range.min.to_string());
}

const PaneRange kOscillatorRange { Currency(0), Currency(kOscillatorTop) };

enum class Against { own_average, dow };

void printdeviation(const Context& c, const PrintJob& job, int position, int shown, Against against)
{
    const auto& d = c.settings.chartdisplay;
    store::Database& db = c.db;
    const bool dow = against == Against::dow;
    const ReferenceSeries* index = nullptr;
    if (dow) {
        index = referenceseries(c, config::kDowCode);
        if (!index)
            return;
    }
    PanePrint f(c, job, position, shown, dow ? "【ダウ指数乖離チャート】" : "【移動平均乖離チャート】");
    std::unique_ptr<ReferenceAsSecond> lent;
    if (index)
        lent = std::make_unique<ReferenceAsSecond>(db, *index);
    auto deviation = [&](int check, Color color, int n) {
        return f.line(check, color, "乖離", n, dow ? dowdeviationsource(db, n) : deviationsource(db, n));
    };
    const PaneLine one = deviation(d.kairi1_check, d.kairi1_color, d.kairi1_number);
    const PaneLine two = deviation(d.kairi2_check, d.kairi2_color, d.kairi2_number);
    lent.reset();

    const bool own_dow = dow && dowownchart(db);
    const PaneRange r = deviationrange(one, two, own_dow);
    f.setrange(r, Heights::difference);
    f.legends(one, two);
    f.guides(deviationguides(r));
    const std::array<const PaneLine*, 2> drawn { &one, &two };
    f.walk(Drawn(drawn.data(), own_dow ? 0 : drawn.size()));
    f.finish(wholepart(r.max).to_string(), f.height(), wholepart(r.min).to_string());
}

} // namespace

void printvolume(const Context& c, const PrintJob& job, int position, int shown)
{
    const auto& d = c.settings.chartdisplay;
    const store::Database& db = c.db;
    PanePrint f(c, job, position, shown, "【出来高チャート】");
    const PaneLine one = f.line(d.dekidakaidou1_check, d.dekidakaidou1_color, "V", d.dekidakaidou1_number,
        volumeaveragesource(db, d.dekidakaidou1_number));
    const PaneLine two = f.line(d.dekidakaidou2_check, d.dekidakaidou2_color, "V", d.dekidakaidou2_number,
        volumeaveragesource(db, d.dekidakaidou2_number));
    VolumeRange range;
    for (int j = 1; j <= f.shown(); ++j) {
        range.volume(f.window().bar(j).volume);
        for (const PaneLine* l : { &one, &two })
            if (l->shown)
                range.value(l->at(j));
    }
    const PaneRange r = range.fitted(c.settings.chartaction.dekidaka_zero_base_check == 1);
    f.setrange(r, Heights::products);
    f.legends(one, two);
    f.guides(volumeguides(r));
    const std::array<const PaneLine*, 2> drawn { &one, &two };
    f.walk(drawn, [&f, colour = d.dekidakachart_color](int j) { f.volumebar(j, colour); });
    f.finish(volumerangelabel(r.max), f.height(), wholepart(r.min).to_string());
}

void printrci(const Context& c, const PrintJob& job, int position, int shown)
{
    const auto& d = c.settings.chartdisplay;
    const store::Database& db = c.db;
    PanePrint f(c, job, position, shown, "【ＲＣＩチャート】");
    // A period below 2 has no rank correlation: the member refuses it and the line has no value anywhere.
    const PaneLine one = f.line(d.rci1_check, d.rci1_color, "RCI", d.rci1_number, rcisource(db, d.rci1_number));
    const PaneLine two = f.line(d.rci2_check, d.rci2_color, "RCI", d.rci2_number, rcisource(db, d.rci2_number));
    printoscillator(f, one, two, { Currency(-kRciBound), Currency(kRciBound) }, kRciFirstGuide);
}

void printrsi(const Context& c, const PrintJob& job, int position, int shown)
{
    const auto& d = c.settings.chartdisplay;
    const store::Database& db = c.db;
    PanePrint f(c, job, position, shown, "【ＲＳＩチャート】");
    const PaneLine one = f.line(d.rsi1_check, d.rsi1_color, "RSI", d.rsi1_number, rsisource(db, d.rsi1_number));
    const PaneLine two = f.line(d.rsi2_check, d.rsi2_color, "RSI", d.rsi2_number, rsisource(db, d.rsi2_number));
    printoscillator(f, one, two, kOscillatorRange, kOscillatorGuideStep);
}

void printstochastics(const Context& c, const PrintJob& job, int position, int shown)
{
    const auto& d = c.settings.chartdisplay;
    const store::Database& db = c.db;
    PanePrint f(c, job, position, shown, "【ストキャスティクス】");
    const int n = d.stochasticsk_number;
    const int m = d.stochasticsd_number;
    indicators::State scratch;
    const StochasticsSources lines(db, n, m, scratch);
    const PaneLine k = f.line(d.stochastics_check, d.stochasticsk_color, "%K", n, lines.k());
    const PaneLine dline = f.line(d.stochastics_check, d.stochasticsd_color, "%D", m, lines.d());
    printoscillator(f, k, dline, kOscillatorRange, kOscillatorGuideStep);
}

void printvr(const Context& c, const PrintJob& job, int position, int shown)
{
    const auto& d = c.settings.chartdisplay;
    const store::Database& db = c.db;
    PanePrint f(c, job, position, shown, "【ボリュームレシオ】");
    const PaneLine one = f.line(
        d.dekidakavr1_check, d.dekidakavr1_color, "VR", d.dekidakavr1_number, vrsource(db, d.dekidakavr1_number));
    const PaneLine two = f.line(
        d.dekidakavr2_check, d.dekidakavr2_color, "VR", d.dekidakavr2_number, vrsource(db, d.dekidakavr2_number));
    printoscillator(f, one, two, kOscillatorRange, kOscillatorGuideStep);
}

void printkairi(const Context& c, const PrintJob& job, int position, int shown)
{
    printdeviation(c, job, position, shown, Against::own_average);
}

void printdowkairi(const Context& c, const PrintJob& job, int position, int shown)
{
    printdeviation(c, job, position, shown, Against::dow);
}

} // namespace chart

// The printed tables: one ruled layout on chart 2's page frame, filled from the screen tables' row model.
#include "chart/kinds/print_tables.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "chart/context.h"
#include "chart/kinds/kit/print_page.h"
#include "chart/kinds/kit/stock_captions.h"
#include "chart/kinds/original_charts.h"
#include "chart/kinds/price_tables.h"
#include "formula/builtins.h"
#include "platform/text.h"

namespace chart {

using platform::Canvas;
using platform::Color;

namespace {

// The rules divide the page's width into 10.2 columns, ten of them ruled; the cells' anchors divide it by 10.1.
constexpr double kRuleDivisor = 10.2;
constexpr double kCellDivisor = 10.1;
constexpr int kRuledColumns = 10;
// A cell's text ends about this many widths of "あ" right of its anchor: each character counts half a width.
constexpr int kCellChars = 10;
// The date starts this far right of the left rule, in widths of "あ".
constexpr double kDateIndent = 0.3;
// The rules lie 1.2 heights of "あ" apart, the top one two heights below the title; texts start a tenth of a
// height below their upper rule.
constexpr int kTopRuleHeights = 2;
constexpr double kRowGap = 0.2;
constexpr double kHeadingDrop = 0.1;
// On a portrait page the headings and rows print at the title's size divided by this, and a row advances by
// four heights of "あ" of that size (one line plus 0.2 of them is about 1.2 title heights).
constexpr double kPortraitReduction = 1.5;
constexpr float kPortraitStepHeights = 4;
// The spread table's names beside its title start this many font sizes left of the page's middle.
constexpr double kNamesFromMiddle = 168;
// Headings centre this many widths of "あ" right of their column's left rule; the spread table's stock names,
// over two ruled columns, further.
constexpr double kHeadingCentre = 3;
constexpr double kNameHeadingCentre = 9;

// The page's left edge, where the spread table prints the second stock's market, lies this many text units left
// of the table's left rule (chart 2's coordinate system).
constexpr double kLeftEdgeUnits = 4;

constexpr const char* kMeasure = "あ";

// A printer's single-precision extent taken to a whole number, halves to even.
int measured(float extent) { return static_cast<int>(std::nearbyint(extent)); }

// Keeps the printer's text colour and puts it back when it goes, whatever happens in between.
class ForeColorGuard {
public:
    explicit ForeColorGuard(Canvas& printer)
        : printer_(printer)
        , saved_(printer.state().fore_color)
    {
    }
    ~ForeColorGuard() { printer_.state().fore_color = saved_; }
    ForeColorGuard(const ForeColorGuard&) = delete;
    ForeColorGuard& operator=(const ForeColorGuard&) = delete;

private:
    Canvas& printer_;
    Color saved_;
};

// A heading is centred on `centre` widths of "あ" right of the rule `left` (in ruled columns), each character
// counted one width.
struct Heading {
    double left;
    double centre;
};

// The spread table's header line: the second stock's market at the page's left edge before the title, both
// stocks' names after it.
struct SpreadHeader {
    MarketCaption market;
    Color names;
};

// What differs between the tables; everything else is the one layout.
struct TableLayout {
    std::string title;
    std::vector<double> rules; // the vertical rules, in ruled columns
    std::vector<Heading> headings; // one per column
    std::vector<int> anchors; // each cell after the date ends near anchor × W / 10.1 + 5 widths of "あ"
    std::optional<SpreadHeader> spread;
};

TableLayout pricelayout(const std::string& title)
{
    TableLayout t;
    t.title = title;
    for (int k = 0; k <= kRuledColumns; ++k)
        t.rules.push_back(k);
    for (int k = 0; k < kRuledColumns; ++k)
        t.headings.push_back({ static_cast<double>(k), kHeadingCentre });
    for (int k = 1; k < kRuledColumns; ++k)
        t.anchors.push_back(k);
    return t;
}

// The stock columns are two ruled columns wide, with no rule inside them.
TableLayout spreadlayout(const SpreadHeader& header)
{
    TableLayout t;
    t.title = "【さや株価データ】";
    t.rules = { 0, 1, 3, 5, 6, 7, 8, 9, 10 };
    t.headings = { { 0, kHeadingCentre }, { 1, kNameHeadingCentre }, { 3, kNameHeadingCentre }, { 5, kHeadingCentre } };
    for (double left : { 6, 7, 8, 9 })
        t.headings.push_back({ left, kHeadingCentre });
    t.anchors = { 2, 4, 5, 6, 7, 8, 9 };
    t.spread = header;
    return t;
}

void printat(Canvas& p, double x, double y, Color colour, const std::string& text)
{
    p.state().fore_color = colour;
    p.state().current_x = single(x);
    p.state().current_y = single(y);
    p.print(text);
}

void printtable(
    const config::Settings& settings, const PrintJob& job, const TableLayout& layout, const TableRows& table)
{
    Canvas& p = job.printer;
    const PrintPage& page = job.page;
    const auto& colors = settings.chartcommoncolor;
    auto pen = [&](Color c) { return printpencolor(job.print_color, c); };
    FontSizeGuard size(p);
    ForeColorGuard colour(p);
    const double unit = printtextunit(p);
    const int rows = static_cast<int>(table.rows.size()) + 1;
    const int top = page.gap + page.chart2_height; // the title's line
    const double ruled = page.width / kRuleDivisor;
    const double cell = page.width / kCellDivisor;

    setchart2scale(p, page);
    if (layout.spread)
        printat(
            p, -kLeftEdgeUnits * unit, top, pen(layout.spread->market.color), std::string(layout.spread->market.text));
    p.state().font_size = size.saved() + kTitleRaise;
    int w = measured(static_cast<float>(p.textwidth(kMeasure)));
    const int h = measured(static_cast<float>(p.textheight(kMeasure))); // negative: y grows upwards
    printat(p, unit, top, pen(colors.chartchar_color), layout.title);
    if (layout.spread) {
        const Color names = pen(layout.spread->names);
        printat(p, page.width / 2 - kNamesFromMiddle * p.state().font_size, top, names, table.headings[1]);
        printat(p, page.width / 2, top, names, "　　" + table.headings[2]);
    }

    auto rule = [&](int i) { return single(top + kTopRuleHeights * h + i * h + kRowGap * (i * h)); };
    const Color line = pen(colors.chartline_color);
    for (int i = 0; i <= rows; ++i)
        p.line(0, rule(i), single(kRuledColumns * ruled), rule(i), line);
    for (double x : layout.rules)
        p.line(single(x * ruled), rule(0), single(x * ruled), rule(rows), line);

    const bool portrait = page.height > page.width;
    if (portrait) {
        p.state().font_size /= kPortraitReduction;
        w = measured(static_cast<float>(p.textwidth(kMeasure)));
    }
    const Color heading = pen(colors.chartfixchar_color);
    const double heading_y = top + kTopRuleHeights * h + kHeadingDrop * h;
    for (std::size_t k = 0; k < layout.headings.size() && k < table.headings.size(); ++k) {
        const std::string& text = table.headings[k];
        const double n = static_cast<double>(platform::char_count(text));
        printat(p, layout.headings[k].left * ruled + (layout.headings[k].centre - n / 2) * w, heading_y, heading, text);
    }

    const int step = portrait ? measured(kPortraitStepHeights * static_cast<float>(p.textheight(kMeasure))) : h;
    const Color text = pen(colors.chartchar_color);
    for (const TableRows::Row& row : table.rows) {
        p.state().fore_color = text;
        p.state().current_y = single(p.state().current_y + kRowGap * step);
        p.state().current_x = single(kDateIndent * w);
        p.print(row.cells.empty() ? std::string() : row.cells[0], false);
        for (std::size_t k = 0; k < layout.anchors.size(); ++k) {
            const std::string cell_text = k + 1 < row.cells.size() ? row.cells[k + 1] : std::string();
            const double n = static_cast<double>(platform::char_count(cell_text));
            p.state().current_x = single(layout.anchors[k] * cell + (kCellChars - n) * w * 0.5);
            p.print(cell_text, k + 1 == layout.anchors.size());
        }
    }
}

void printpricetable(const Context& c, const PrintJob& job, int position, FormulaPeriod period)
{
    const PriceTableSetting setting = pricetablesetting(c.settings, period);
    formula::Context ctx(c.db, formula::builtintable());
    setupchartformula(ctx, c);
    const TableRows table = pricetablerows(ctx, setting, position, tablerows(job.page.ratio));
    printtable(c.settings, job, pricelayout(setting.title), table);
}

} // namespace

void printdailydata(const Context& c, const PrintJob& job, int position, int)
{
    printpricetable(c, job, position, FormulaPeriod::daily);
}

void printweeklydata(const Context& c, const PrintJob& job, int position, int)
{
    printpricetable(c, job, position, FormulaPeriod::weekly);
}

void printmonthlydata(const Context& c, const PrintJob& job, int position, int)
{
    printpricetable(c, job, position, FormulaPeriod::monthly);
}

void printspreaddata(const Context& c, const PrintJob& job, int position, int)
{
    const config::Settings::MenuColor& menu = c.settings.menucolor;
    const SpreadStocks stocks = spreadstocks(c.db);
    formula::Context ctx(c.db, formula::builtintable());
    setupchartformula(ctx, c);
    const TableRows table
        = spreadtablerows(ctx, spreadcolumns(c.settings), stocks, position, tablerows(job.page.ratio));
    printtable(c.settings, job,
        spreadlayout({ marketcaption(c.db.second_slot.market, menu), kindcolor(stocks.kind, menu) }), table);
}

} // namespace chart

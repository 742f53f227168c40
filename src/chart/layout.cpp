// The chart window layout: shares of the two charts, the caption rows' labels and fonts, the data table, the list pane.
#include "chart/layout.h"

#include <algorithm>
#include <cmath>

#include "chart/list_stepping.h"

namespace chart {

namespace {

constexpr int kSmallestFont = 2;

// A font-size candidate: taken to four decimals, raised to the smallest size, then to a whole size.
int font_candidate(double size)
{
    Currency c = Currency::from_double(size);
    if (c < Currency(kSmallestFont))
        c = Currency(kSmallestFont);
    return nearest(c.to_double());
}

int font_rule(double a, double b) { return std::min(font_candidate(a), font_candidate(b)); }

Currency maxcy(Currency a, Currency b) { return b > a ? b : a; }

struct LabelSpec {
    int row; // 1 or 2
    double left_twentieths; // left = X + this × W / 20; negative: at L
    double width_share; // of W
    double font_factor;
};

// The room the window's parts are placed in, in twips.
struct Frame {
    double t; // the toolbar's height, 0 when hidden
    double a; // the height below the toolbar
    double wm; // the inner width
    int u; // the pane unit
    int l; // the list pane's width, 0 without it
    int w; // the charts' width W
    double caption_h; // a caption row's height
};

void placestatusbar(ChartLayout& out, const LayoutInput& in, double wm)
{
    out.status_font_size = (in.status_width > 0 ? in.status_width : wm) / 1500;
    const std::string blanks15(15, ' ');
    const std::string blanks11(11, ' ');
    out.status_panels = { blanks15, blanks15, "日付" + blanks11, "始値" + blanks11, "高値" + blanks11,
        "安値" + blanks11, "終値" + blanks11, "前日比" + blanks11, "出来高" + blanks11 };
}

// Label0 to Label12; row 2 starts at chart 2's share r2 from the bottom.
void placelabels(ChartLayout& out, const Frame& f, Currency r2)
{
    const double row1_top = f.t;
    const double row2_top = f.t + f.a - r2.to_double() * f.a;
    const double x = f.l + 4.0 * f.u;

    // Label0 to Label12: row, left (in twentieths of W after X; -1 = at L), width share, font factor.
    static constexpr std::array<LabelSpec, 13> specs { {
        { 1, -2, 0, 1 }, // Label0: placed below
        { 1, -1, 0.25, 0.5 },
        { 1, 0, 0.3, 0.8 },
        { 1, 6, 0.4, 0.8 },
        { 1, 14, 0.2, 0.6 },
        { 1, 16, 0.2, 0.6 },
        { 2, -1, 0.25, 0.5 },
        { 2, 0, 0.3, 0.8 },
        { 2, 6, 0.4, 0.8 },
        { 2, 14, 0.1, 0.6 },
        { 2, 16, 0.2, 0.6 },
        { 2, 10, 0.22, 0.8 },
        { 2, 6, 0.5, 0.8 },
    } };
    for (std::size_t i = 0; i < specs.size(); ++i) {
        const LabelSpec& s = specs[i];
        Rect r;
        r.top = s.row == 1 ? row1_top : row2_top;
        r.height = f.caption_h;
        if (i == 0) {
            r.left = 0;
            r.width = f.l;
            r.height = f.caption_h / 2;
        } else {
            r.left = s.left_twentieths < 0 ? f.l : x + s.left_twentieths * f.w / 20;
            r.width = s.width_share * f.w;
        }
        out.labels[i].rect = r;
        out.labels[i].font_size = font_rule(r.height * s.font_factor / 21, f.w / 28.5 / 21 * s.font_factor);
    }
}

// Picture1 to Picture4, chart 2's data table and its scroll bar; s1 and s2 are the charts' shares, c chart 1's
// share with its caption row.
void placecharts(ChartLayout& out, const Frame& f, Currency c, Currency s1, Currency s2)
{
    const Currency zero(0);
    const double t = f.t;
    const double a = f.a;
    const double wm = f.wm;
    const int u = f.u;
    const int l = f.l;
    const int w = f.w;
    const double s1a = s1.to_double() * a;
    const double s2a = s2.to_double() * a;
    const double panel_width = (wm - l - 4.0 * u) / 5;
    const double chart1_top = t + f.caption_h;
    const double chart2_top = t + a - s2a;
    out.pictures[0] = { static_cast<double>(l), chart1_top, wm - l, s1a };
    out.pictures[1] = { static_cast<double>(l), chart2_top, wm - l, s2a };
    out.pictures[2] = { l + 3.6 * u, chart1_top, panel_width, s1 != zero ? std::max(0.0, s1a - u) : 0 };
    out.pictures[3] = { l + 3.6 * u, chart2_top, panel_width, s2 != zero ? std::max(0.0, s2a - u) : 0 };
    out.pane_font_size = font_rule(u / 21.0, w / 56.0 / 21);

    out.grid1_rows = c != zero ? 10 : 28;
    const double m = maxcy(Currency::from_double(w / 56.0), Currency(u)).to_double();
    double grid_h = 0;
    if (s2a - m >= 0) {
        grid_h = s2a - m;
        out.grid1_row_height = nearest(grid_h / out.grid1_rows);
    }
    const int h0 = out.grid1_row_height;
    const double fitted = h0 * out.grid1_rows + h0 / 5.0;
    out.grid1 = { l + 4.0 * u, chart2_top, wm - l - 4.0 * u - 2.0 * u + u / 10.0, fitted };
    out.grid1_font_size = out.pane_font_size;
    out.vscroll1 = { wm - 2.0 * u + u / 5.0, chart2_top, static_cast<double>(u), fitted };
}

// The list the pane shows: its position (1-based, 0 or below: none), its entries and whether it shows pairs.
struct ShownList {
    int position = 0;
    int entries = 0;
    bool pairs = false;
};

ShownList shownlist(const ListState& ls)
{
    if (ls.personal_mode == -1)
        return { ls.personal_position, ls.per_count, false };
    if (ls.comp_mode == 0)
        return { ls.serial_position, ls.serial_count, false };
    return { ls.compare_position, ls.compare_count, true };
}

// The rows highlighted for the list's position: -1 for both when nothing is.
void markselection(ChartLayout& out, const ShownList& shown)
{
    const int position = shown.position;
    const bool pairs = shown.pairs;
    if (shown.entries <= 0) {
        // An empty list has no entry to mark: nothing is highlighted.
        out.selection_first_row = out.selection_last_row = -1;
    } else if (position <= 0) {
        out.selection_first_row = 0;
        out.selection_last_row = pairs ? 1 : 0;
    } else if (pairs) {
        out.selection_first_row = 2 * position - 2;
        out.selection_last_row = 2 * position - 1;
    } else {
        out.selection_first_row = out.selection_last_row = position - 1;
    }
}

void placelist(ChartLayout& out, const LayoutInput& in, const Frame& f)
{
    const int u = f.u;
    const int l = f.l;
    const double list_top = f.t + f.caption_h / 2;
    const double list_h = f.a - f.caption_h / 2;
    out.list_grid = { 0, list_top, l / 7.0 * 6, list_h };
    out.list_scroll = { l / 7.0 * 6, list_top, l / 7.0, list_h };
    out.list_font_size = font_rule(u / 21.0 * 0.85, f.w / 56.0 / 21 * 0.85);
    const ShownList shown = shownlist(in.list);
    out.list_rows = listpanerows(shown.entries, shown.pairs);
    out.list_col_widths = { nearest(2.0 * l / 7), nearest(4.0 * l / 7), 0 };
    // A setting below 1 row would leave no row to show; one row fills the pane then.
    out.list_row_height = nearest(list_h / std::max(1, in.meigaralistshow_number));
    markselection(out, shown);
}

} // namespace

int nearest(double x) { return static_cast<int>(std::nearbyint(x)); }

ChartLayout chartlayout(const LayoutInput& in)
{
    ChartLayout out;
    const Currency one(1);
    const Currency zero(0);
    const Currency c = in.chart1_hiritu;
    const Currency g = in.chart_gap_ratio;
    const Currency s1 = maxcy(c - g, zero);
    const Currency r2 = maxcy(one - c, zero);
    const Currency s2 = maxcy(one - c - g, zero);

    out.row1_visible = c != zero;
    out.row2_visible = c != one;
    out.picture1_visible = c != zero;
    out.picture2_visible = c != one;

    out.toolbar_visible = in.toolbar_check == 1;
    const double t = out.toolbar_visible ? nearest(in.toolbar_height) : 0;
    out.toolbar_height = t;
    const double h = in.inner_height;
    if (in.minimized || h - t <= 0)
        return out;
    out.placed = true;

    const double a = h - t;
    const double wm = in.inner_width;
    int u = nearest(a / 32);
    if (u == 0)
        u = 1;
    const int l = in.chart_list ? nearest(u * 10.5) : 0;
    // Sizes stay 32-bit, so windows wider than 32,767 twips lay out as any other.
    const int w = nearest(wm - l - 4.0 * u);
    out.pane_unit = u;
    out.list_pane_width = l;
    out.chart_width = w;
    const Frame f { t, a, wm, u, l, w, g.to_double() * a };

    placestatusbar(out, in, wm);
    placelabels(out, f, r2);
    placecharts(out, f, c, s1, s2);
    out.list_visible = l != 0;
    if (out.list_visible)
        placelist(out, in, f);
    return out;
}

} // namespace chart

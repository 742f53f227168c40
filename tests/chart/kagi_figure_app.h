// The Kagi and point-and-figure charts' test fixtures: a chart stock made of closes, chart 2 on a recording
// surface, and a printer's page that the print command's dispatch prints on.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "chart/chart2.h"
#include "chart/chart2_print.h"
#include "chart/test_app.h"
#include "config/folders.h"
#include "config/settings.h"
#include "support/bar_table.h"
#include "support/recording_canvas.h"

namespace testing_support {

// A close below 0 marks a day without data.
constexpr double kNoData = -1;

// Colours that no default shares, so each item's calls can be told apart.
constexpr platform::Color kKeyColour = 0x000011, kUpColour = 0x000012, kDownColour = 0x000013, kBaseColour = 0x000014,
                          kLineColour = 0x000015, kTextColour = 0x000016;

// `count` equal closes, and two runs of closes one after the other.
inline std::vector<double> repeat(int count, double close)
{
    return std::vector<double>(static_cast<std::size_t>(count), close);
}
inline std::vector<double> operator+(std::vector<double> a, const std::vector<double>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One bar a weekday from Monday 2024/01/01 (January holds 23 of them), open = high = low = close.
inline std::vector<store::Bar> closebars(const std::vector<double>& closes)
{
    std::string text;
    for (double c : closes)
        text += (c < 0 ? std::string("-") : platform::Currency::from_double(c).to_string()) + " ";
    return bar_closes(text);
}

// The App with the settings file's defaults, the chart stock IBM shown at its newest bar, 60 bars a screen, the
// legends on, and the colours above.
struct KagiFigureApp {
    TestApp t;

    explicit KagiFigureApp(const std::vector<store::Bar>& daily)
    {
        t.app.folders.Vemoinidir = config::asfolder(t.dir.path());
        config::loadallini(t.app.settings, t.app.folders, t.prompter);
        t.prompter.clear();
        t.master({ { "IBM", "IBM CORP" } });
        store::Database& db = t.app.db;
        put_bars(db.chart.daily_bars, db.chart.daily_count, daily);
        db.daily_pos = db.chart.daily_count;
        db.cur_slot.index = 2;
        db.cur_slot.code = "IBM";
        db.cur_slot.name = "IBM CORP";
        auto& a = t.app.settings.chartaction;
        a.veawday = 60;
        a.current_check = 1;
        auto& d = t.app.settings.chartdisplay;
        d.key_check = 1;
        d.key_teiritu = 7;
        d.key_color = kKeyColour;
        d.pointandfigure_check = 1;
        d.pointandfigure_teiritu = 1;
        d.pointandfigure_reversecount = 3;
        auto& colors = t.app.settings.chartcommoncolor;
        colors.chartup_color = kUpColour;
        colors.chartdown_color = kDownColour;
        colors.chartbase_color = kBaseColour;
        colors.chartline_color = kLineColour;
        colors.chartchar_color = kTextColour;
    }
    chart::Context context() { return t.app.chartcontext(); }
    store::Database& db() { return t.app.db; }
    config::Settings::ChartDisplay& display() { return t.app.settings.chartdisplay; }
    config::Settings::ChartAction& action() { return t.app.settings.chartaction; }
    chart::WindowState& window() { return t.app.chart_window; }
};

// The calls of one canvas, sorted out.
struct Calls {
    const RecordingCanvas& canvas;

    std::vector<DrawCall> of(DrawCall::Op op) const { return canvas.calls_of(op); }
    std::vector<DrawCall> lines(platform::DrawStyle style, platform::Color color) const
    {
        return canvas.lines_of(style, color);
    }
    std::vector<DrawCall> solid(platform::Color color) const { return lines(platform::DrawStyle::Solid, color); }
    // Dotted horizontal lines in the grid's colour, by height.
    std::vector<double> gridys() const
    {
        std::vector<double> out;
        for (const DrawCall& c : lines(platform::DrawStyle::Dot, kLineColour))
            if (c.y1 == c.y2)
                out.push_back(c.y1);
        return out;
    }
    // Dotted vertical lines in the grid's colour (the month lines), by x.
    std::vector<double> monthxs() const
    {
        std::vector<double> out;
        for (const DrawCall& c : lines(platform::DrawStyle::Dot, kLineColour))
            if (c.x1 == c.x2)
                out.push_back(c.x1);
        return out;
    }
    // Dotted vertical lines in the grid's colour, by x: the grid of a chart whose x axis holds values.
    std::vector<double> gridxs() const { return monthxs(); }
    // The text calls of exactly `text`.
    std::vector<DrawCall> texts(const std::string& text) const
    {
        std::vector<DrawCall> out;
        for (const DrawCall& c : canvas.calls_of(DrawCall::Op::Text))
            if (c.text == text)
                out.push_back(c);
        return out;
    }
    const DrawCall* textat(double x, double y) const { return canvas.textat(x, y); }
    std::string text(double x, double y) const
    {
        const DrawCall* c = textat(x, y);
        return c ? c->text : "(none)";
    }
    // A text call that holds `part`, or none.
    bool printed(const std::string& part) const
    {
        for (const DrawCall& c : canvas.calls_of(DrawCall::Op::Text))
            if (c.text.find(part) != std::string::npos)
                return true;
        return false;
    }
    // The first call whose points are not numbers or lie outside x0 … x1, y0 … y1 (an ellipse by its centre), as
    // text; empty when there is none.
    std::string outside(double x0, double x1, double y0, double y1) const
    {
        for (const DrawCall& c : canvas.calls()) {
            if (c.op == DrawCall::Op::Cls)
                continue;
            const bool ellipse = c.op == DrawCall::Op::Ellipse;
            const bool text = c.op == DrawCall::Op::Text;
            const bool in = std::isfinite(c.x1) && std::isfinite(c.y1) && c.x1 >= x0 && c.x1 <= x1 && c.y1 >= y0
                && c.y1 <= y1
                && (ellipse || text
                    || (std::isfinite(c.x2) && std::isfinite(c.y2) && c.x2 >= x0 && c.x2 <= x1 && c.y2 >= y0
                        && c.y2 <= y1));
            if (!in)
                return std::to_string(static_cast<int>(c.op)) + " at " + std::to_string(c.x1) + ","
                    + std::to_string(c.y1) + " " + std::to_string(c.x2) + "," + std::to_string(c.y2) + " " + c.text;
        }
        return "";
    }
};

// Chart 2 on a recording surface of W × H twips with a pane unit u.
struct ScreenPane : KagiFigureApp {
    FakeSurface surface;

    explicit ScreenPane(const std::vector<store::Bar>& daily, double width = 6000, double height = 3000, int unit = 100)
        : KagiFigureApp(daily)
        , surface(width, height)
    {
        t.app.view.pane_unit = unit;
    }
    void draw(chart::Chart2 view) { chart::drawchart2(context(), surface, view, db().daily_pos); }
    RecordingCanvas& canvas() { return surface.recorded(2); }
    Calls calls() { return Calls { canvas() }; }
};

// A letter sheet on its side (15840 × 12240 twips) with the printer font at 10 points, so the text unit L is 210;
// Chart1Hiritu 0.5 and chart_gap_ratio 0.05 give a gap of 612 and chart 2's pane 5508 high.
constexpr double kSheetWidth = 15840, kSheetHeight = 12240, kTextUnit = 210, kSheetGap = 612, kSheetPane = 5508;

struct PrintedPane : KagiFigureApp {
    RecordingCanvas printer { kSheetWidth, kSheetHeight };
    chart::PrintJob job { printer, chart::PrintPage {}, true };

    explicit PrintedPane(const std::vector<store::Bar>& daily)
        : KagiFigureApp(daily)
    {
        printer.state().font_size = 10;
        job.page
            = chart::printpage(printer, platform::Currency::from_double(0.5), platform::Currency::from_double(0.05));
    }
    // Prints chart 2 of `kind` through the print command's dispatch; false when it printed nothing.
    bool print(int kind)
    {
        t.app.view.chart_kind = kind;
        return chart::printchart2(context(), job, chart::chart2printers());
    }
    Calls calls() const { return Calls { printer }; }
    // Nothing lies outside the page's coordinate system.
    std::string outside() const
    {
        return calls().outside(-4 * kTextUnit, kSheetWidth, -kSheetGap - kTextUnit, kSheetPane + 3 * kSheetGap);
    }
};

} // namespace testing_support

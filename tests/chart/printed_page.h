// The printer's page of the printed chart-2 tests: a test App with the settings file's defaults and a chart stock's
// daily bars, a recording printer on a letter sheet on its side, the print through the command's dispatch, and
// what the printer was asked to draw.
#pragma once

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "chart/chart2_print.h"
#include "chart/test_app.h"
#include "config/folders.h"
#include "config/settings.h"
#include "support/bar_table.h"
#include "support/recording_canvas.h"

namespace testing_support::printed {

// A letter sheet on its side (15840 × 12240 twips) with the printer font at 10 points, so L = 210; Chart1Hiritu
// 0.5 and chart_gap_ratio 0.05 give a gap of 612 and a pane 5508 high, 5508 below chart 1's share. 60 bars a page
// put a slot 264 wide.
constexpr double kW = 15840, kH = 12240, kL = 210, kGap = 612, kPane = 5508, kSlot = 264;

struct PrintedPage {
    TestApp t;
    RecordingCanvas printer { kW, kH };
    chart::PrintJob job { printer, chart::PrintPage {}, true };

    // The master's stocks, the chart stock the one at `index` (2 for the first) under `code`, its bars shown up
    // to the newest, 60 bars a page.
    PrintedPage(const std::vector<store::Bar>& daily, const std::vector<std::pair<std::string, std::string>>& master,
        int index, const std::string& code)
    {
        t.app.folders.Vemoinidir = config::asfolder(t.dir.path());
        config::loadallini(t.app.settings, t.app.folders, t.prompter);
        t.prompter.clear();
        t.master(master);
        store::Database& db = t.app.db;
        put_bars(db.chart.daily_bars, db.chart.daily_count, daily);
        db.daily_pos = db.chart.daily_count;
        db.cur_slot.index = index;
        db.cur_slot.code = code;
        t.app.settings.chartaction.veawday = 60;
        printer.state().font_size = 10;
        job.page
            = chart::printpage(printer, platform::Currency::from_double(0.5), platform::Currency::from_double(0.05));
    }
    chart::Context context() { return t.app.chartcontext(); }
    store::Database& db() { return t.app.db; }
    config::Settings::ChartDisplay& display() { return t.app.settings.chartdisplay; }
    config::Settings::ChartAction& action() { return t.app.settings.chartaction; }
    chart::WindowState& window() { return t.app.chart_window; }

    // Prints chart 2 of `kind` through the print command's dispatch; false when it printed nothing.
    bool print(int kind)
    {
        t.app.view.chart_kind = kind;
        return chart::printchart2(context(), job, chart::chart2printers());
    }

    std::vector<DrawCall> lines(platform::DrawStyle style, platform::Color color) const
    {
        return printer.lines_of(style, color);
    }
    std::vector<DrawCall> solid(platform::Color color) const { return lines(platform::DrawStyle::Solid, color); }
    const DrawCall* textat(double x, double y) const { return printer.textat(x, y); }
    // The text printed at (x, y), or "(none)".
    std::string text(double x, double y) const
    {
        const DrawCall* c = textat(x, y);
        return c ? c->text : "(none)";
    }
    // Every call is a number and lies inside chart 2's part of the page; else the first one that does not.
    std::string outside() const
    {
        for (const DrawCall& c : printer.calls())
            if (!(std::isfinite(c.x1) && std::isfinite(c.y1) && std::isfinite(c.x2) && std::isfinite(c.y2)
                    && c.x1 >= -4 * kL && c.x2 <= kW && c.y1 >= -kGap - kL && c.y1 <= kPane + 3 * kGap
                    && c.y2 >= -kGap - kL && c.y2 <= kPane + 3 * kGap))
                return std::to_string(static_cast<int>(c.op)) + " " + std::to_string(c.x1) + "," + std::to_string(c.y1)
                    + " " + c.text;
        return "";
    }
};

} // namespace testing_support::printed

// A chart test App with a second stock beside the chart stock: day-by-day bars of both made in memory, distinct
// colours for every element that the second-stock charts draw, and chart 2 as a small recording pane.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "chart/chart2.h"
#include "chart/chart2_print.h"
#include "chart/kinds/kit/print_page.h"
#include "chart/test_app.h"
#include "config/folders.h"
#include "config/settings.h"
#include "platform/date.h"
#include "support/bar_table.h"
#include "support/currency_values.h"
#include "support/recording_canvas.h"

namespace testing_support {

using testing_support::cy;

// Colours no default shares, so each element's calls can be told apart.
namespace colours {
inline constexpr platform::Color kUp = 0x000006, kDown = 0x000007, kGrid = 0x000008, kTrend = 0x000009, kMa1 = 0x00000a,
                                 kText = 0x00000b, kMark = 0x00000c, kMove = 0x00000d, kMa2 = 0x00000e, kNy = 0x000011,
                                 kNa = 0x000012, kOther = 0x000013, kChar = 0x000020, kKind1 = 0x000021,
                                 kKind2 = 0x000022, kKind3 = 0x000023, kKind4 = 0x000024;
}
using namespace colours;

// One day's bar; a negative volume is a day without data (prices 0).
struct Ohlc {
    double open = 100, high = 102, low = 99, close = 101, volume = 1000;
};
constexpr Ohlc kNoDataOhlc { 0, 0, 0, 0, -1 };

// Day i (1-based) is 2024/01/01 + i − 1.
inline double day(int i) { return platform::makedate(2024, 1, 1) + i - 1; }

inline std::vector<store::Bar> series(int count, const std::function<Ohlc(int)>& row)
{
    std::vector<store::Bar> out(1);
    for (int i = 1; i <= count; ++i) {
        const Ohlc o = row(i);
        store::Bar b;
        b.date = day(i);
        if (o.volume < 0) {
            b.volume = platform::Currency(-1);
        } else {
            b.open = cy(o.open);
            b.high = cy(o.high);
            b.low = cy(o.low);
            b.close = cy(o.close);
            b.volume = cy(o.volume);
        }
        out.push_back(b);
    }
    return out;
}

// The chart stock IBM (flat at 50) and the second stock DOW (^DJI, NY market, kind 1) over `days` days, shown at
// the newest day, 60 a screen; chart 2 is 720 × 240 twips with a pane unit of 8, so a slot is 12 wide.
struct SecondStockApp {
    TestApp t;
    FakeSurface surface { 720, 240 };

    explicit SecondStockApp(
        int days = 200, const std::function<Ohlc(int)>& second_rows = [](int) { return Ohlc {}; })
    {
        t.app.folders.Vemoinidir = config::asfolder(t.dir.path());
        config::loadallini(t.app.settings, t.app.folders, t.prompter);
        t.prompter.clear();
        t.master({ { "IBM", "IBM CORP" }, { "^DJI", "DOW" } });
        store::Database& db = t.app.db;
        db.cur_slot.index = 2;
        db.cur_slot.code = "IBM";
        db.cur_slot.name = "IBM CORP";
        db.second_slot.index = 3;
        db.second_slot.code = "^DJI";
        db.second_slot.name = "DOW";
        db.second_slot.market = 1;
        t.app.registry_values.SearchMeigaraCode2Default = "^DJI    ";
        t.app.registry_values.FixKabukaScale = false;
        t.app.registry_values.ShowTrendline = false;
        t.app.view.pane_unit = 8;
        auto& act = t.app.settings.chartaction;
        act.veawday = 60;
        act.chartgappercent = 0;
        act.entryday_check = 1;
        auto& colors = t.app.settings.chartcommoncolor;
        colors.chartup_color = kUp;
        colors.chartdown_color = kDown;
        colors.chartline_color = kGrid;
        colors.chartchar_color = kText;
        colors.charttrendline_color = kTrend;
        colors.chartmoveline_color = kMove;
        auto& d = t.app.settings.chartdisplay;
        d.dayidou1_check = d.dayidou2_check = d.dayidou3_check = d.daykairi_check = 0;
        d.dayidou1_color = kMa1;
        d.dayidou2_color = kMa2;
        d.dekidakachart_color = kMark;
        auto& m = t.app.settings.menucolor;
        m.mnunyse_color = kNy;
        m.mnunasdaq_color = kNa;
        m.mnunasdaq_nm_color = kOther;
        m.mnuchar_color = kChar;
        m.mnunyse_other_color = kKind1;
        m.mnunew_york_color = kKind2;
        m.mnu_nasdaq_sc_color = kKind3;
        m.mnunew_york_other_color = kKind4;
        put_bars(db.chart.daily_bars, db.chart.daily_count, series(days, [](int) {
            return Ohlc { 50, 50, 50, 50, 500 };
        }));
        put_bars(db.second.daily_bars, db.second.daily_count, series(days, second_rows));
        db.daily_pos = db.chart.daily_count;
    }
    store::Database& db() { return t.app.db; }
    chart::Context context() { return t.app.chartcontext(); }
    // The chart stock's bars replaced, as many days as before.
    void chartbars(const std::function<Ohlc(int)>& rows)
    {
        put_bars(db().chart.daily_bars, db().chart.daily_count, series(db().chart.daily_count, rows));
    }
    void draw(chart::Chart2 view = chart::Chart2::drawseconddaily)
    {
        chart::drawchart2(context(), surface, view, db().daily_pos);
    }
    const RecordingCanvas& canvas() const { return surface.pictures[1]; }
    std::vector<DrawCall> lines(platform::DrawStyle style, platform::Color color) const
    {
        return canvas().lines_of(style, color);
    }
};

// The same App with chart 2 of `kind` printed below chart 1 on a recording sheet of 40000 × 12240 twips with the
// printer font at 10 points (text unit 210), Chart1Hiritu 0.5 and a gap ratio of 0.05: a gap of 612 and a pane
// 5508 high, x running from −840 to 40000.
struct SecondStockPrint : SecondStockApp {
    static constexpr double kWidth = 40000, kHeight = 12240, kPane = 5508, kGap = 612;
    RecordingCanvas printer { kWidth, kHeight };
    chart::PrintJob job { printer, chart::PrintPage {}, true };

    SecondStockPrint(
        int kind, int days = 200, const std::function<Ohlc(int)>& second_rows = [](int) { return Ohlc {}; })
        : SecondStockApp(days, second_rows)
    {
        printer.state().font_size = 10;
        job.page = chart::printpage(printer, cy(0.5), cy(0.05));
        t.app.view.chart_kind = kind;
    }
    bool print() { return chart::printchart2(context(), job, chart::chart2printers()); }
    std::vector<DrawCall> printed(platform::DrawStyle style, platform::Color color) const
    {
        std::vector<DrawCall> out;
        for (const DrawCall& c : printer.calls_of(DrawCall::Op::Line))
            if (c.style == style && c.color == color)
                out.push_back(c);
        return out;
    }
    // The call that printed `text`; throws when none did.
    const DrawCall& printedtext(const std::string& text) const
    {
        for (const DrawCall& c : printer.calls())
            if (c.op == DrawCall::Op::Text && c.text == text)
                return c;
        throw std::runtime_error("not printed: " + text);
    }
    // Each text on the caption line (above the pane by the gap) at its x, font size and colour.
    struct CaptionText {
        std::string text;
        double x;
        double size;
        platform::Color colour;
    };
    void expectcaptionline(const std::vector<CaptionText>& texts) const
    {
        for (const CaptionText& e : texts) {
            SCOPED_TRACE(e.text);
            const DrawCall& c = printedtext(e.text);
            EXPECT_DOUBLE_EQ(c.x1, e.x);
            EXPECT_DOUBLE_EQ(c.y1, kPane + kGap);
            EXPECT_DOUBLE_EQ(c.font_size, e.size);
            EXPECT_EQ(c.color, e.colour);
        }
    }
};

inline bool anytext(const RecordingCanvas& canvas, const std::string& needle)
{
    for (const std::string& s : canvas.texts())
        if (s.find(needle) != std::string::npos)
            return true;
    return false;
}

inline std::size_t bodies(const RecordingCanvas& canvas)
{
    return canvas.calls_of(DrawCall::Op::Box).size() + canvas.calls_of(DrawCall::Op::FilledBox).size();
}

} // namespace testing_support

// One tick of continuous paging: a one-bar step of chart 1 and the redraw of both panes at 300 bars per screen on
// the image canvas, against the floor of one pass over the shown bars. A tick well under 10 ms keeps a
// daymovetimer of 0 (a tick every 10 ms) usable. Arg 0: the volume pane in a window 1280 pixels wide. Arg 1: the
// stochastics pane in a 1600 × 1000 window, with the copy of the four panes to a screen-sized image, as the window
// shows them; under 5 ms is the aim, beside the clearing and copying of the panes alone.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <array>
#include <cstdlib>

#include "chart/context.h"
#include "chart/kinds.h"
#include "chart/navigation.h"
#include "chart/surface.h"
#include "chart/view.h"
#include "chart/window_state.h"
#include "config/folders.h"
#include "config/history.h"
#include "config/registry_groups.h"
#include "config/settings.h"
#include "generated_series.h"
#include "platform/clock.h"
#include "platform/prompter.h"
#include "platform/qt/qt_canvas.h"
#include "timing.h"

namespace {

constexpr int kShownBars = 300;

// The chart window's four panes as images, the two charts `width` pixels wide, and nothing else.
class ImageSurface final : public chart::ChartSurface {
public:
    ImageSurface(int width, int top, int bottom)
        : pictures_ { platform::QtCanvas(width, top), platform::QtCanvas(width, bottom), platform::QtCanvas(80, top),
            platform::QtCanvas(80, bottom) }
    {
    }
    const QImage& image(int n) const { return pictures_.at(static_cast<std::size_t>(n - 1)).image(); }
    platform::Canvas& picture(int n) override { return pictures_.at(static_cast<std::size_t>(n - 1)); }
    void setpicturevisible(int, bool) override { }
    double laidoutheight(int n) override { return picture(n).height_twips(); }
    void setpictureheight(int, double) override { }
    void setcaption(const std::string&) override { }
    void setlabel(int, const std::string&) override { }
    void setlabelcolor(int, platform::Color) override { }
    void setlabelalignment(int, int) override { }
    void setstatuspanel(int, const std::string&) override { }
    void setstatuspanelvisible(int, bool) override { }
    void setbusy(bool) override { }
    void setgridvisible(bool) override { }
    void setvscroll1(int, int) override { }
    void setvscroll1range(int, int) override { }
    double gridwidth() override { return 0; }
    double gridheight() override { return 0; }
    void setgrid(const platform::GridData&) override { }
    void showwindow() override { }

private:
    std::array<platform::QtCanvas, 4> pictures_;
};

struct Chart {
    store::Database db = benchdata::make_series(benchdata::Gaps::none);
    config::Settings settings;
    config::Folders folders;
    config::RegistryValues registry_values;
    chart::View view;
    chart::WindowState window;
    config::History history;
    platform::SilentPrompter prompter;
    platform::SystemClock clock;
    ImageSurface surface;

    Chart(int kind, int width, int top, int bottom)
        : surface(width, top, bottom)
    {
        settings.chartaction.veawday = kShownBars;
        settings.chartaction.moveday = kShownBars;
        view.chart_kind = kind;
        db.cur_slot.code = "IBM";
        window.surface = [this]() -> chart::ChartSurface& { return surface; };
    }
    chart::Context context()
    {
        return { db, settings, folders, registry_values, view, window, history, prompter, clock };
    }
};

void ContinuousPagingTick(benchmark::State& state)
{
    const bool large = state.range(0) != 0;
    // A 1600 × 1000 main window leaves the chart window about 1580 × 900, its scales 80 pixels of that.
    Chart chart(large ? chart::kind_stochastics : chart::kind_volume, large ? 1500 : 1200, large ? 560 : 420,
        large ? 340 : 280);
    const chart::Context c = chart.context();
    chart::drawdailychart(c, chart.surface);
    QImage screen(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    const auto copytoscreen = [&] {
        QPainter painter(&screen);
        const int top = chart.surface.image(1).height();
        painter.drawImage(0, 0, chart.surface.image(1));
        painter.drawImage(0, top, chart.surface.image(2));
        painter.drawImage(chart.surface.image(1).width(), 0, chart.surface.image(3));
        painter.drawImage(chart.surface.image(1).width(), top, chart.surface.image(4));
    };
    // Paging back from the newest bar; put back before the series runs out, untimed.
    const benchdata::Runs ticks = benchdata::timed(
        state,
        [&] {
            if (chart.db.daily_pos <= kShownBars + 1)
                chart.db.daily_pos = chart.db.chart.daily_count;
        },
        [&] {
            chart::chartstepback(c);
            if (large)
                copytoscreen();
        });

    // The floor: one pass over the shown bars, reading each bar's prices once; each of its runs the mean of a
    // thousand passes, as one pass is too short to time alone.
    const store::Database& db = chart.db;
    constexpr int kPasses = 1000;
    benchdata::Runs floor;
    for (const double seconds : benchdata::timedpasses(benchdata::kRuns, [&] {
             platform::Currency sum;
             for (int pass = 0; pass < kPasses; ++pass)
                 for (int i = db.daily_pos - kShownBars + 1; i <= db.daily_pos; ++i) {
                     const store::Bar& b = db.chart.daily_bars[static_cast<std::size_t>(i)];
                     sum = sum + b.high - b.low + b.close;
                     benchmark::DoNotOptimize(sum);
                 }
         }).seconds)
        floor.add(seconds / kPasses);
    benchdata::reportagainstfloor(state, ticks, floor);
    state.counters["tick_median_ms"] = ticks.median() * 1e3;
    // The part of a tick that no drawing can take away: the four panes cleared to their back colour and copied
    // to the screen, the median of as many runs as the ticks.
    if (large) {
        const benchdata::Runs copies = benchdata::timedpasses(static_cast<int>(ticks.seconds.size()), [&] {
            for (int n = 1; n <= 4; ++n)
                chart.surface.picture(n).cls();
            copytoscreen();
        });
        state.counters["clear_and_copy_median_ms"] = copies.median() * 1e3;
    }
}
BENCHMARK(ContinuousPagingTick)->Arg(0)->Arg(1)->Iterations(200);

} // namespace

// The image canvas draws text, which needs the toolkit's application object; no screen is used.
int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// A maintenance tool's run in the window beside the same run without it, on the generated market of 8,000 stocks ×
// 2,500 days: the margin CSV export of every stock, once through a window's run (the panel's code label and bar set
// and the stop read at every stock, the window's events let run at most every 50 ms) and once with a display that
// shows nothing, which is the floor. Both are timed in turn in the same process, five runs each, the window's first:
// the window's first run and median beside the bare run's first run and median (aim: within 1.2×). The same run shown
// and yielding at every stock, as the window once did, is timed after them (every_item_*).
//
// Offscreen unless QT_QPA_PLATFORM says otherwise; the files go to a temporary folder of their own, removed afterwards.
#include <benchmark/benchmark.h>

// Before the toolkit's headers: the sample writer names a variable as the toolkit's "slots" keyword.
#include "generated_market.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "analysis/stock_workers.h"
#include "app/app.h"
#include "config/settings.h"
#include "maintenance/maintenance_shared_form.h"
#include "maintenance/margin_csv.h"
#include "maintenance/tool_run.h"
#include "platform/clock.h"
#include "platform/http.h"
#include "platform/qt/window_registry.h"
#include "platform/registry_store.h"
#include "platform/window_run.h"
#include "quiet_services.h"
#include "timing.h"

namespace {

namespace fs = std::filesystem;

// A window with one tool panel, as the maintenance windows lay theirs out.
struct ToolWindow {
    benchdata::NoPrompter prompter;
    platform::CurlHttp http;
    benchdata::FarClock clock;
    platform::RegistryStore registry;
    platform::WindowRegistry windows;
    App app;
    QDialog form;
    QProgressBar* bar = new QProgressBar(&form);
    QLabel* code = new QLabel(&form);
    QPushButton* stop = new QPushButton(QStringLiteral("中止"), &form);
    maintenance::WindowRuns runs;

    explicit ToolWindow(const fs::path& folder)
        : registry(folder / "registry.ini")
        , app(prompter, http, clock, registry, windows)
        , runs(app, &form, "maintenance_bench_Form", maintenance::kMaintenanceCaption,
              maintenance::WindowRuns::OnClose::Raise)
    {
        auto* layout = new QVBoxLayout(&form);
        layout->addWidget(code);
        layout->addWidget(bar);
        layout->addWidget(stop);
        runs.addpanel({ bar, code, stop });
        form.resize(800, 600);
        form.show();
        QApplication::processEvents();
    }
};

void BM_ToolRunInTheWindow(benchmark::State& state)
{
    benchdata::GeneratedMarket& m = *new benchdata::GeneratedMarket; // lives to the end of the process
    store::StoreOptions options = m.options;
    const fs::path work = fs::temp_directory_path() / "porukana-bench-tool-window";
    fs::remove_all(work);
    fs::create_directories(work);
    options.system_dir = work / "data";
    ToolWindow window(work);
    benchdata::NoPrompter prompter;
    benchdata::FarClock clock;
    const int threads = analysis::workerthreads(config::Settings {}.chartaction.worker_threads);
    state.counters["threads"] = threads;
    state.counters["stocks"] = m.db.stock_count - 1;

    const auto bare = [&] {
        benchdata::QuietDisplay quiet;
        return maintenance::creditcsvout(m.db, options, prompter, quiet, clock, threads);
    };
    const auto windowed = [&] {
        maintenance::ToolRunner run = window.runs.toolrun(0, "信用ＣＳＶ出力");
        return maintenance::creditcsvout(m.db, options, prompter, run, clock, threads);
    };
    // The window's display as it was: every stock shown and the events let run.
    const auto every_item = [&] {
        maintenance::ToolDisplay display;
        display.caption = [&](std::string_view text) { window.form.setWindowTitle(QString::fromUtf8(text)); };
        display.running = [](bool) {};
        display.progress = [&](std::string_view text, int percent) {
            window.code->setText(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
            window.bar->setValue(percent);
        };
        display.yield = [] {
            QApplication::processEvents();
            return false;
        };
        platform::WindowRun running;
        maintenance::ToolRunner run(running, std::move(display), "信用ＣＳＶ出力");
        return maintenance::creditcsvout(m.db, options, prompter, run, clock, threads);
    };

    // The window's run first in each round, so that its first run meets the cold caches the floor's first run would.
    benchdata::Runs runs;
    benchdata::Runs floor;
    benchdata::Runs every;
    int files = 0;
    for (auto _ : state) {
        runs.add(benchdata::timedpasses(1, [&] { files = windowed(); }).first());
        state.PauseTiming();
        floor.add(benchdata::timedpasses(1, bare).first());
        every.add(benchdata::timedpasses(1, every_item).first());
        state.ResumeTiming();
    }
    fs::remove_all(work);
    state.counters["files"] = files;
    state.counters["every_item_first_s"] = every.first();
    state.counters["every_item_median_s"] = every.median();
    benchdata::reportagainstfloor(state, runs, floor);
}
BENCHMARK(BM_ToolRunInTheWindow)->Unit(benchmark::kMillisecond)->Iterations(benchdata::kRuns)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The whole start-up to the first chart on the generated market of 8,000 stocks: the program started as a process
// of its own (this benchmark again, with --start-once), which builds the main window as main() builds it and runs
// its start-up with a stock on the command line until the chart window has shown its panes. Each benchmark reports
// its first start, the median and the spread of all its starts, beside the floor timed in the same run: one read of
// the files the start-up must read (the deleted list, the master, its index, the additions, the URL and split lists
// whole, and the chart stock's and the index's records of every price and margin file). The same start-up in this
// process, after the toolkit and its fonts are up, is timed beside it.
//
// Offscreen unless QT_QPA_PLATFORM says otherwise. The program folder (settings, registry, intraday files) is the
// benchmark's own, made once per run of the program, with a data folder of links to the generated market's files:
// what the start-up writes (its running marker, the files it makes when they are missing, the history) lands there,
// never in the shared market. The first start makes the intraday files, as a first start after installing does.
#include <benchmark/benchmark.h>

// Before the toolkit's headers: the sample writer names a variable as the toolkit's "slots" keyword.
#include "generated_market.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "analysis/analysisday_form.h"
#include "analysis/check2_form.h"
#include "analysis/checktextmake_form.h"
#include "analysis/graph_form.h"
#include "analysis/simulation_form.h"
#include "analysis/verify_form.h"
#include "app/app.h"
#include "chart/chart_form.h"
#include "child_run.h"
#include "config/folders.h"
#include "lists/calendar_form.h"
#include "lists/input_brand_form.h"
#include "lists/mnu_form.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/prompter.h"
#include "platform/qt/window_registry.h"
#include "shell/mdi_form.h"
#include "store/layouts.h"
#include "store/lookups.h"
#include "timing.h"
#include "update/update_form.h"

namespace {

namespace fs = std::filesystem;

constexpr int kStarts = 9;

struct Bench {
    benchdata::GeneratedMarket market;
    fs::path program = fs::temp_directory_path() / ("porukana-bench-startup-" + std::to_string(::getpid()));
    std::string code; // the command line's stock: one trading on every day of the market

    Bench()
    {
        const store::Database& db = market.db;
        code = db.stock_table[static_cast<std::size_t>(db.stock_count / 2)].code;
        fs::remove_all(program);
        fs::create_directories(program / "intraday");
        fs::create_directories(program / "data");
        for (const fs::directory_entry& file : fs::directory_iterator(market.options.system_dir))
            if (file.is_regular_file())
                fs::create_symlink(file.path(), program / "data" / file.path().filename());
        const std::string data = config::asfolder(program / "data").string();
        platform::write_text_lines(program / "vemo.ini",
            { "[Bus]", "system_dir=" + data, "random_dir=" + data,
                "daily_random_dir=" + config::asfolder(program / "intraday").string() });
    }
    ~Bench()
    {
        std::error_code ec;
        fs::remove_all(program, ec);
    }
};

Bench& bench()
{
    static Bench b;
    return b;
}

// One start of the program as main() makes it, shut down again after the clock stopped.
struct Start {
    platform::SilentPrompter prompter;
    platform::CurlHttp http;
    platform::SystemClock clock;
    platform::RegistryStore registry;
    platform::WindowRegistry windows;
    App app;
    std::unique_ptr<MDIForm1> main;

    explicit Start(const fs::path& program)
        : registry(program / "registry.ini")
        , app(prompter, http, clock, registry, windows)
    {
        app.folders.program_dir = app.folders.Vemoinidir = config::asfolder(program);
    }
    ~Start()
    {
        if (main)
            main->close();
        QApplication::processEvents();
    }

    // The main window up to its first chart painted; false when the start-up did not come up ready.
    bool run(const std::string& code)
    {
        main = std::make_unique<MDIForm1>(app);
        chart::registerchartform(app, windows, main->mdiArea());
        lists::registermnuform(app, windows, main->mdiArea());
        lists::registerpickerforms(app, windows);
        analysis::registergraphform(app, windows, main->mdiArea());
        lists::registercalendarform(app, windows);
        update::registerupdateform(app, windows);
        analysis::registerchecktextmakeform(app, windows);
        analysis::registeranalysisdayform(app, windows);
        analysis::registercheck2form(app, windows);
        analysis::registersimulationform(app, windows);
        analysis::registerverifyform(app, windows);
        main->show();
        const bool ready = main->MDIForm_Load("/" + code) == shell::StartupResult::Ready;
        QApplication::processEvents();
        return ready && windows.existing("chart_Form") && windows.existing("chart_Form")->isVisible();
    }
};

std::string g_program_file; // this benchmark's own executable, started again for each start

// One start as a process of its own, in seconds: from its launch until it says its chart is shown, and the two
// parts it timed itself (the toolkit made, the main window built and started); `seconds` is negative when it could
// not start or came up without a chart. The process is ended untimed after that.
struct ProcessStart {
    double seconds = -1;
    double toolkit = 0;
    double window = 0;
};
ProcessStart startprocess(const Bench& b)
{
    ProcessStart result;
    const benchdata::ChildRun run = benchdata::runchild(g_program_file, { "--start-once", b.program.string(), b.code });
    int shown = 0;
    if (run.ended_well && std::sscanf(run.line.c_str(), "%d %lf %lf", &shown, &result.toolkit, &result.window) == 3
        && shown == 1)
        result.seconds = run.seconds;
    return result;
}

std::size_t readwhole(const fs::path& path, std::string& buffer)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    buffer.resize(static_cast<std::size_t>(fs::file_size(path)));
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    ::close(fd);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

std::size_t readrecord(const fs::path& path, std::size_t length, int record, std::string& buffer)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    buffer.resize(length);
    const ssize_t n = ::pread(fd, buffer.data(), length, static_cast<off_t>(record - 1) * static_cast<off_t>(length));
    ::close(fd);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

// One read of what the start-up must read; the bytes read.
std::size_t readfloor(const Bench& b, std::string& buffer)
{
    const store::Database& db = b.market.db;
    const fs::path& folder = b.market.options.system_dir;
    const store::SysHeader& h = db.sys_header;
    std::size_t bytes = 0;
    for (const char* name : { "vemo.del", "vemo.sys", "vemo.ind", "vemo.add", "企業url.txt", "株式分割.txt" })
        bytes += readwhole(folder / name, buffer);
    for (const std::string& code : { std::string("^DJI"), b.code }) {
        const int at = store::findstockrecord(db, code);
        if (at == store::kNoValue)
            continue;
        const int record = db.stock_table[static_cast<std::size_t>(at)].data_record;
        for (int n = h.first_price_file; n <= h.last_price_file; ++n)
            bytes += readrecord(folder / store::pricefilename(n), store::kPriceRecordLength, record, buffer);
        for (int n = h.first_margin_file; n <= h.last_margin_file; ++n)
            bytes += readrecord(folder / store::marginfilename(n), store::kMarginRecordLength, record, buffer);
    }
    return bytes;
}

// The floor's passes, as many as the starts they stand beside.
benchdata::Runs floorruns(const Bench& b, int passes)
{
    std::string buffer;
    return benchdata::timedpasses(passes, [&] { benchmark::DoNotOptimize(readfloor(b, buffer)); });
}

// A median of `values` (seconds) as a counter in milliseconds.
void reportmedianms(benchmark::State& state, const char* name, const benchdata::Runs& values)
{
    state.counters[name] = values.median() * 1e3;
}

void BM_StartupFloor(benchmark::State& state)
{
    Bench& b = bench();
    for (const std::string& code : { std::string("^DJI"), b.code })
        if (store::findstockrecord(b.market.db, code) == store::kNoValue)
            state.SkipWithError("the index or the chart stock is not in the master");
    std::string buffer;
    std::size_t bytes = 0;
    const benchdata::Runs runs = benchdata::timed(state, [&] { bytes = readfloor(b, buffer); });
    state.counters["bytes"] = static_cast<double>(bytes);
    benchdata::reportruns(state, runs);
}
BENCHMARK(BM_StartupFloor)->Unit(benchmark::kMillisecond)->Iterations(kStarts);

// The first start (the one that makes the intraday files) and every later one, each as a process of its own.
void BM_StartupToFirstChart(benchmark::State& state)
{
    Bench& b = bench();
    benchdata::Runs runs, toolkit, window;
    const auto record = [&](const ProcessStart& start) {
        if (start.seconds < 0)
            state.SkipWithError("the start-up did not come up with a chart");
        runs.add(start.seconds);
        toolkit.add(start.toolkit);
        window.add(start.window);
    };
    record(startprocess(b));
    for (auto _ : state)
        record(startprocess(b));
    const benchdata::Runs floor = floorruns(b, static_cast<int>(runs.seconds.size()));
    reportmedianms(state, "toolkit_median_ms", toolkit);
    reportmedianms(state, "window_median_ms", window);
    benchdata::reportagainstfloor(state, runs, floor);
}
BENCHMARK(BM_StartupToFirstChart)->Unit(benchmark::kMillisecond)->Iterations(kStarts)->UseRealTime();

// The first start in this process (the toolkit's fonts and caches still cold) and every later one.
void BM_StartupInProcess(benchmark::State& state)
{
    Bench& b = bench();
    benchdata::Runs runs;
    const auto once = [&] {
        auto start = std::make_unique<Start>(b.program);
        const auto at = std::chrono::steady_clock::now();
        const bool shown = start->run(b.code);
        runs.add(benchdata::secondssince(at));
        if (!shown)
            state.SkipWithError("the start-up did not come up with a chart");
        return start;
    };
    once().reset();
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Start> start = once();
        start.reset();
        state.ResumeTiming();
    }
    benchdata::reportagainstfloor(state, runs, floorruns(b, static_cast<int>(runs.seconds.size())));
}
BENCHMARK(BM_StartupInProcess)->Unit(benchmark::kMillisecond)->Iterations(kStarts);

} // namespace

// "--start-once PROGRAM_FOLDER CODE": one start as its own process; writes one line once the chart is shown: 1 (0
// when it is not), the seconds from main() until the toolkit was made and from then until the chart was shown;
// then shuts down.
int main(int argc, char** argv)
{
    const auto launched = std::chrono::steady_clock::now();
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    if (argc == 4 && std::string(argv[1]) == "--start-once") {
        const double toolkit = benchdata::secondssince(launched);
        const auto at = std::chrono::steady_clock::now();
        bool shown = false;
        {
            Start start(argv[2]);
            shown = start.run(argv[3]);
            std::printf("%d %.6f %.6f\n", shown ? 1 : 0, toolkit, benchdata::secondssince(at));
            std::fflush(stdout);
        }
        return shown ? 0 : 1;
    }
    g_program_file = fs::canonical("/proc/self/exe").string();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The whole start-up to the first chart on the generated market of 8,000 stocks: the program started as a process
// of its own (this benchmark again, with --start-once), which builds the main window as main() builds it and runs
// its start-up with a stock on the command line until the chart window has shown its panes; the median of several
// starts beside the floor measured in the same run: one read of the files the start-up must read (the deleted
// list, the master, its index, the additions, the URL and split lists whole, and the chart stock's and the index's
// records of every price and margin file). The same start-up in this process, after the toolkit and its fonts are
// up, is timed beside it.
//
// Offscreen unless QT_QPA_PLATFORM says otherwise. The program folder (settings, registry, intraday files) is the
// benchmark's own, made once per run of the program: the first start makes the intraday files, so it is timed
// apart and left out of the medians.
#include <benchmark/benchmark.h>

// Before the toolkit's headers: the sample writer names a variable as the toolkit's "slots" keyword.
#include "generated_market.h"

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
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
        const std::string data = config::asfolder(market.options.system_dir).string();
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

double g_floor_seconds = 0;
std::string g_program_file; // this benchmark's own executable, started again for each start

// The median, fastest and slowest of `times` (seconds) as counters in milliseconds.
void reporttimes(benchmark::State& state, std::vector<double> times, double first)
{
    std::sort(times.begin(), times.end());
    const double median = times.empty() ? 0 : times[times.size() / 2];
    state.counters["first_start_ms"] = first * 1e3;
    state.counters["median_ms"] = median * 1e3;
    state.counters["fastest_ms"] = times.empty() ? 0 : times.front() * 1e3;
    state.counters["slowest_ms"] = times.empty() ? 0 : times.back() * 1e3;
    benchdata::reportagainstfloor(state, median, g_floor_seconds);
}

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
    int out[2];
    if (::pipe(out) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string program = b.program.string();
    std::string code = b.code;
    std::string flag = "--start-once";
    char* args[] = { g_program_file.data(), flag.data(), program.data(), code.data(), nullptr };
    pid_t child = 0;
    const auto at = std::chrono::steady_clock::now();
    const int spawned = ::posix_spawn(&child, g_program_file.c_str(), &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string said;
    char c = 0;
    while (spawned == 0 && ::read(out[0], &c, 1) == 1 && c != '\n')
        said += c;
    const double seconds = benchdata::secondssince(at);
    ::close(out[0]);
    int status = 0;
    if (spawned == 0)
        ::waitpid(child, &status, 0);
    int shown = 0;
    if (std::sscanf(said.c_str(), "%d %lf %lf", &shown, &result.toolkit, &result.window) == 3 && shown == 1
        && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        result.seconds = seconds;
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

void BM_StartupFloor(benchmark::State& state)
{
    Bench& b = bench();
    const store::Database& db = b.market.db;
    const fs::path& folder = b.market.options.system_dir;
    std::vector<int> records;
    for (const std::string& code : { std::string("^DJI"), b.code })
        if (const int at = store::findstockrecord(db, code); at != store::kNoValue)
            records.push_back(db.stock_table[static_cast<std::size_t>(at)].data_record);
    const store::SysHeader& h = db.sys_header;
    std::string buffer;
    std::size_t bytes = 0;
    g_floor_seconds = benchdata::fastest(state, [&] {
        bytes = 0;
        for (const char* name : { "vemo.del", "vemo.sys", "vemo.ind", "vemo.add", "企業url.txt", "株式分割.txt" })
            bytes += readwhole(folder / name, buffer);
        for (int record : records) {
            for (int n = h.first_price_file; n <= h.last_price_file; ++n)
                bytes += readrecord(folder / store::pricefilename(n), store::kPriceRecordLength, record, buffer);
            for (int n = h.first_margin_file; n <= h.last_margin_file; ++n)
                bytes += readrecord(folder / store::marginfilename(n), store::kMarginRecordLength, record, buffer);
        }
        benchmark::DoNotOptimize(bytes);
    });
    if (records.size() != 2)
        state.SkipWithError("the index or the chart stock is not in the master");
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["best_ms"] = g_floor_seconds * 1e3;
}
BENCHMARK(BM_StartupFloor)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_StartupToFirstChart(benchmark::State& state)
{
    Bench& b = bench();
    const double first = startprocess(b).seconds;
    if (first < 0)
        state.SkipWithError("the first start did not come up with a chart");
    std::vector<double> times, toolkit, window;
    for (auto _ : state) {
        const ProcessStart start = startprocess(b);
        if (start.seconds < 0)
            state.SkipWithError("the start-up did not come up with a chart");
        times.push_back(start.seconds);
        toolkit.push_back(start.toolkit);
        window.push_back(start.window);
    }
    std::sort(toolkit.begin(), toolkit.end());
    std::sort(window.begin(), window.end());
    state.counters["toolkit_median_ms"] = toolkit.empty() ? 0 : toolkit[toolkit.size() / 2] * 1e3;
    state.counters["window_median_ms"] = window.empty() ? 0 : window[window.size() / 2] * 1e3;
    reporttimes(state, times, first);
}
BENCHMARK(BM_StartupToFirstChart)->Unit(benchmark::kMillisecond)->Iterations(kStarts)->UseRealTime();

void BM_StartupInProcess(benchmark::State& state)
{
    Bench& b = bench();
    double first = 0;
    {
        Start start(b.program);
        const auto at = std::chrono::steady_clock::now();
        if (!start.run(b.code))
            state.SkipWithError("the first start did not come up with a chart");
        first = benchdata::secondssince(at);
    }
    std::vector<double> times;
    for (auto _ : state) {
        state.PauseTiming();
        auto start = std::make_unique<Start>(b.program);
        state.ResumeTiming();
        const auto at = std::chrono::steady_clock::now();
        const bool shown = start->run(b.code);
        times.push_back(benchdata::secondssince(at));
        state.PauseTiming();
        start.reset();
        state.ResumeTiming();
        if (!shown)
            state.SkipWithError("the start-up did not come up with a chart");
    }
    reporttimes(state, times, first);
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

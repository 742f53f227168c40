// The shared pieces of the fuzz targets.
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <stdexcept>
#include <unistd.h>
#include <utility>

#include "../../tools/sampledb.h"
#include "platform/date.h"
#include "platform/files.h"
#include "platform/window_services.h"
#include "store/file_support.h"
#include "store/layouts.h"
#include "store/lists.h"
#include "store/master.h"
#include "store/series.h"

namespace fuzzing {

namespace {

// In memory where the system offers it: the writers sync every file they replace, which on a disk
// would slow each run down tenfold.
std::filesystem::path makefolder()
{
    // Prefers /dev/shm when writable, then a non-empty TMPDIR, then /tmp.
    const char* tmp = std::getenv("TMPDIR");
    std::string base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : tmp && *tmp ? tmp : "/tmp";
    // mkdtemp replaces the six Xs in place with a unique name and creates the folder, which is why
    // the pattern is a mutable string.
    std::string pattern = base + "/porukana-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a scratch folder");
    return pattern;
}

// Owns a folder made at construction and removes it with its contents at destruction; a failed
// removal is ignored through the error code.
struct Folder {
    std::filesystem::path path = makefolder();
    ~Folder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// One scratch folder per process, made on first use.
Folder& folder()
{
    static Folder f;
    return f;
}

// The generated folders, apart from the scratch folder that every input empties.
Folder& samples()
{
    // Kept apart from the scratch folder, so fresh() never deletes the generated samples.
    static Folder f;
    return f;
}

} // namespace

// Splits at kSeparator into exactly count parts: at most count - 1 separators cut, the rest goes
// whole into the last part, and absent parts are empty. With count 3, "a<sep>b" gives "a", "b", ""
// and "a<sep>b<sep>c<sep>d" gives "a", "b", "c<sep>d". The views point into data.
std::vector<std::string_view> parts(const std::uint8_t* data, std::size_t size, std::size_t count)
{
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> out;
    while (out.size() + 1 < count) {
        std::size_t at = rest.find(kSeparator);
        if (at == std::string_view::npos)
            break;
        out.push_back(rest.substr(0, at));
        rest.remove_prefix(at + kSeparator.size());
    }
    out.push_back(rest);
    out.resize(count);
    return out;
}

// Puts kSeparator between files, so parts of the result with files.size() gives the files back
// when none holds the separator.
std::string joinparts(const std::vector<std::string>& files)
{
    std::string out;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (i > 0)
            out += kSeparator;
        out += files[i];
    }
    return out;
}

// Empties the scratch folder but keeps the folder itself.
const std::filesystem::path& Scratch::fresh()
{
    const std::filesystem::path& path = folder().path;
    for (const auto& entry : std::filesystem::directory_iterator(path))
        std::filesystem::remove_all(entry.path());
    return path;
}

// Writes the bytes to name under the scratch folder, making folders on the way and replacing any
// file there; an empty view leaves an empty file.
void Scratch::put(const std::string& name, std::string_view bytes)
{
    std::filesystem::path path = folder().path / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

// Counts each message and answers with the choice that declines or stops: Ok where only Ok is
// offered, No to yes/no questions, Abort to abort/retry/ignore, Cancel otherwise.
platform::Answer ClosingPrompter::message(std::string_view, std::string_view, platform::MessageStyle style)
{
    ++shown;
    switch (style.buttons) {
    case platform::Buttons::Ok:
        return platform::Answer::Ok;
    case platform::Buttons::YesNo:
    case platform::Buttons::YesNoCancel:
        return platform::Answer::No;
    case platform::Buttons::AbortRetryIgnore:
        return platform::Answer::Abort;
    default:
        return platform::Answer::Cancel;
    }
}

// Counts the request and answers as if the input box were cancelled.
std::optional<std::string> ClosingPrompter::input(std::string_view, std::string_view, std::string_view)
{
    ++shown;
    return std::nullopt;
}

// Both times fall on the same date: 0.6875 of a day is 16:30, 0.5 is noon.
double FixedClock::now_utc() const { return platform::makedate(2015, 6, 10) + 0.6875; }

double FixedClock::now_local() const { return platform::makedate(2015, 6, 10) + 0.5; }

// Reads up to the first four bytes as a big-endian number; "\x01\x02" gives 258 and an empty part
// gives 0.
unsigned choice(std::string_view part)
{
    unsigned v = 0;
    for (std::size_t i = 0; i < part.size() && i < 4; ++i)
        v = v * 256 + static_cast<unsigned char>(part[i]);
    return v;
}

// Prints the message on stderr and aborts, so the fuzzer treats a failed check as a crash.
void require(bool holds, const char* what)
{
    if (holds)
        return;
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
}

// Writes one sample per stocks-and-days pair, only on its first request in the process; the
// returned reference stays valid because map nodes do not move.
const std::filesystem::path& samplefolder(int stocks, int days)
{
    static std::map<std::pair<int, int>, std::filesystem::path> made;
    auto [it, added] = made.try_emplace({ stocks, days });
    if (added) {
        it->second = samples().path / (std::to_string(stocks) + "x" + std::to_string(days));
        sampledb::writesampledb(it->second, stocks, days, 1);
    }
    return it->second;
}

void copyfolder(const std::filesystem::path& from, const std::filesystem::path& to)
{
    // libFuzzer's timer signal can break off the system's file copy (EINTR), which the library reports as a failure
    // rather than trying again: the copy is made again from the start.
    for (int attempt = 1;; ++attempt) {
        std::error_code error;
        std::filesystem::create_directories(to, error);
        if (!error)
            std::filesystem::copy(from, to,
                std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing, error);
        if (!error)
            return;
        // Only an interruption is retried, up to 10 attempts; any other error, or a tenth
        // interruption, throws.
        if (error != std::errc::interrupted || attempt == 10)
            throw std::filesystem::filesystem_error("cannot copy the sample folder", from, to, error);
    }
}

// Loads the folder as loadfolder does, then checks every master stock from 2 up: a data record of
// at least 2, all price files present with sound day headers, and a daily count equal to the
// master's stored days, which must be at least days.
void requirefolderloads(const store::StoreOptions& options, long long days)
{
    store::Database db;
    ClosingPrompter prompter;
    platform::NoWindows windows;
    try {
        store::loaddelfile(db, options.system_dir);
        store::loadaddfile(db, options.system_dir);
    } catch (const store::DamagedFile&) {
        require(false, "the deleted or added list no longer loads");
    }
    // The loaders take the options through a callable; this one returns the same options on each
    // call.
    auto now = [&] { return options; };
    require(store::loadsysfile(db, now, prompter, windows) == store::LoadOutcome::Loaded, "the master no longer loads");
    require(store::loadindfile(db, 0, now, prompter, windows) == store::LoadOutcome::Loaded,
        "the name index no longer loads");
    // Any message shown means a loader prompted, which counts as a failure.
    require(prompter.shown == 0, "loading the folder said something");
    const long long stored = store::daysinstore(db.sys_header);
    require(stored >= days, "the master lost stored days");
    for (int i = 2; i <= db.stock_count; ++i) {
        const int r = db.stock_table[static_cast<std::size_t>(i)].data_record;
        require(r >= 2, "a stock without a data record");
        // The current slot is set to the stock before its price series loads.
        db.cur_slot.index = i;
        const store::SeriesLoad load = store::loadpriceseries(db, options, r, 99999);
        require(load.missing_files.empty(), "a price file of the master is missing");
        require(load.damaged_files.empty(), "a price file's day headers are damaged");
        require(db.chart.daily_count == stored, "a stock's series holds another number of days than the master");
    }
}

// The same loads and checks as requirefolderloads without the per-stock price checks, leaving db
// filled for the caller.
void loadfolder(store::Database& db, const store::StoreOptions& options)
{
    ClosingPrompter prompter;
    platform::NoWindows windows;
    auto now = [&] { return options; };
    try {
        store::loaddelfile(db, options.system_dir);
        store::loadaddfile(db, options.system_dir);
    } catch (const store::DamagedFile&) {
        require(false, "the deleted or added list does not load");
    }
    require(store::loadsysfile(db, now, prompter, windows) == store::LoadOutcome::Loaded, "the master does not load");
    require(store::loadindfile(db, 0, now, prompter, windows) == store::LoadOutcome::Loaded,
        "the name index does not load");
    require(prompter.shown == 0, "loading the folder said something");
}

std::string filebytes(const std::filesystem::path& path)
{
    // Gives empty text for a path that is no file and for one that cannot be read.
    return platform::isfile(path) ? platform::read_file_bytes(path).value_or(std::string()) : std::string();
}

} // namespace fuzzing

// Copies of the data files to and from the RAM-disk folder.
#include "shell/ramdisk.h"

#include <chrono>
#include <cstdio>
#include <random>

#include "app/app.h"
#include "platform/files.h"
#include "shell/folders.h"

namespace shell {

namespace {

namespace fs = std::filesystem;

std::string numbered(const char* prefix, int n, const char* extension)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d", n);
    return std::string(prefix) + digits + extension;
}

// Two names of one file (the same folder reached two ways included) are the same path.
bool samepath(const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    if (fs::equivalent(a, b, ec))
        return true;
    fs::path ca = fs::weakly_canonical(a, ec);
    if (ec)
        return a.lexically_normal() == b.lexically_normal();
    fs::path cb = fs::weakly_canonical(b, ec);
    if (ec)
        return a.lexically_normal() == b.lexically_normal();
    return ca == cb;
}

// Copies the whole file through a temporary file beside the target and keeps its modification time,
// so that a failed copy leaves the target as it was and equal times mean equal copies.
void copywhole(const fs::path& from, const fs::path& to)
{
    std::random_device rd;
    fs::path temp = to.parent_path() / (to.filename().string() + ".tmp" + std::to_string(rd() % 1000000));
    try {
        fs::copy_file(from, temp, fs::copy_options::overwrite_existing);
        fs::last_write_time(temp, fs::last_write_time(from));
        fs::rename(temp, to);
    } catch (...) {
        std::error_code ec;
        fs::remove(temp, ec);
        throw;
    }
}

// A file's modification time as a date value, the form in which the intraday times are recorded.
double filetimevalue(const fs::path& path)
{
    std::error_code ec;
    auto t = fs::last_write_time(path, ec);
    if (ec)
        return 0;
    auto sys = std::chrono::file_clock::to_sys(t);
    double seconds = std::chrono::duration<double>(sys.time_since_epoch()).count();
    return 25569.0 + seconds / 86400.0; // 1970-01-01 is day 25569
}

double recorded(const std::vector<double>& dates, int n)
{
    return n >= 0 && static_cast<std::size_t>(n) < dates.size() ? dates[static_cast<std::size_t>(n)] : 0;
}

std::string& folderof(DataFolders& folders, int which)
{
    return which == 0 ? folders.system_dir : which == 1 ? folders.random_dir : folders.daily_random_dir;
}

} // namespace

std::vector<RamdiskFile> ramdiskfiles(const RamdiskRanges& ranges)
{
    std::vector<RamdiskFile> files;
    for (const char* name :
        { "vemo.add", "vemo.del", "vemo.ind", "vemo.sys", "vemo.acc", "vemo.fin", "vemo.lin", "vemo.fee", "vemo.mem",
            "vemoana.day", "株式分割.txt", "企業url.txt", "銘柄情報.txt", "rsspri.txt", "vemo.rsl" })
        files.push_back({ name, 0 });
    for (int n = ranges.first_price_file; n <= ranges.last_price_file; ++n)
        files.push_back({ numbered("vemo", n, ".dat"), 1 });
    for (int n = 1; n <= ranges.last_margin_file; ++n)
        files.push_back({ numbered("vemos", n, ".dat"), 1 });
    for (int n = 1; n <= ranges.DaytimeFilecount; ++n) {
        files.push_back({ numbered("vemot", n, ".dat"), 2 });
        files.push_back({ numbered("vemot", n, ".adm"), 2 });
    }
    return files;
}

void ramdiskcopy(DataFolders folders, const std::string& ramdisk_dir, const RamdiskRanges& ranges, RamdiskState& state)
{
    if (ramdisk_dir.empty())
        return;
    for (const RamdiskFile& file : ramdiskfiles(ranges)) {
        fs::path h = fs::path(folderof(folders, file.folder)) / file.name;
        fs::path r = fs::path(ramdisk_dir) / file.name;
        if (platform::isfile(h) && !samepath(h, r)
            && (!platform::isfile(r) || fs::last_write_time(h) > fs::last_write_time(r)))
            copywhole(h, r);
        if (platform::isfile(r))
            state.ramdisk_file_dates[file.name] = fs::last_write_time(r);
    }
    state.saved_system_dir = folders.system_dir;
    state.saved_random_dir = folders.random_dir;
    state.saved_daily_random_dir = folders.daily_random_dir;
    folders.system_dir = ramdisk_dir;
    folders.random_dir = ramdisk_dir;
    folders.daily_random_dir = ramdisk_dir;
}

void ramdiskrestore(DataFolders folders, const std::string& old_ramdisk_dir, const RamdiskRanges& ranges,
    bool actfile_owner, RamdiskState& state, const std::vector<double>& realtime_file_dates,
    const std::vector<double>& realtime_file_dates2)
{
    if (old_ramdisk_dir.empty() || state.saved_system_dir.empty() || state.saved_random_dir.empty()
        || state.saved_daily_random_dir.empty() || !actfile_owner)
        return;
    folders.system_dir = state.saved_system_dir;
    folders.random_dir = state.saved_random_dir;
    folders.daily_random_dir = state.saved_daily_random_dir;
    for (const RamdiskFile& file : ramdiskfiles(ranges)) {
        fs::path h = fs::path(folderof(folders, file.folder)) / file.name;
        fs::path r = fs::path(old_ramdisk_dir) / file.name;
        if (!platform::isfile(r) || samepath(h, r))
            continue;
        // A file made on the RAM disk while it was in use has no recorded time and always goes back.
        auto known = state.ramdisk_file_dates.find(file.name);
        if (known == state.ramdisk_file_dates.end() || fs::last_write_time(r) != known->second)
            copywhole(r, h);
    }
    ramdiskrealtimecopy(folders.daily_random_dir, folders.random_dir, ranges.DaytimeFilecount, actfile_owner,
        realtime_file_dates, realtime_file_dates2);
}

void ramdiskrealtimecopy(const std::string& daily_random_dir, const std::string& random_dir, int DaytimeFilecount,
    bool actfile_owner, const std::vector<double>& realtime_file_dates, const std::vector<double>& realtime_file_dates2)
{
    if (!actfile_owner)
        return;
    for (int n = 1; n <= DaytimeFilecount; ++n) {
        for (bool dat : { true, false }) {
            std::string name = numbered("vemot", n, dat ? ".dat" : ".adm");
            fs::path d = fs::path(daily_random_dir) / name;
            fs::path p = fs::path(random_dir) / name;
            if (platform::isfile(d) && !samepath(p, d)
                && filetimevalue(d) != recorded(dat ? realtime_file_dates : realtime_file_dates2, n))
                copywhole(d, p);
        }
    }
}

namespace {

RamdiskRanges rangesof(const App& app)
{
    const store::SysHeader& h = app.db.sys_header;
    return { h.first_price_file, h.last_price_file, h.last_margin_file, app.registry_values.DaytimeFilecount };
}

} // namespace

void ramdiskcopy(App& app)
{
    Settings::Bus& bus = app.settings.bus;
    if (bus.ramdisk_dir.empty())
        return;
    const std::string ram = asfolder(bus.ramdisk_dir).string();
    ramdiskcopy({ bus.system_dir, bus.random_dir, bus.daily_random_dir }, ram, rangesof(app), app.shell.ramdisk);
    app.shell.ramdisk_in_use = ram;
}

void ramdiskrestore(App& app, const std::string& old_ramdisk_dir)
{
    Settings::Bus& bus = app.settings.bus;
    const std::string ram = old_ramdisk_dir.empty() ? std::string() : asfolder(old_ramdisk_dir).string();
    ramdiskrestore({ bus.system_dir, bus.random_dir, bus.daily_random_dir }, ram, rangesof(app),
        app.shell.actfile_owner, app.shell.ramdisk, app.db.realtime_file_dates, app.db.realtime_file_dates2);
    if (bus.system_dir == app.shell.ramdisk.saved_system_dir)
        app.shell.ramdisk_in_use.clear();
}

void ramdiskrealtimecopy(App& app)
{
    const Settings::Bus& bus = app.settings.bus;
    ramdiskrealtimecopy(bus.daily_random_dir, bus.random_dir, app.registry_values.DaytimeFilecount,
        app.shell.actfile_owner, app.db.realtime_file_dates, app.db.realtime_file_dates2);
}

} // namespace shell

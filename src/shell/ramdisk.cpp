// Copies of the data files to and from the RAM-disk folder.
#include "shell/ramdisk.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string_view>

#include "config/folders.h"
#include "platform/failure_text.h"
#include "platform/files.h"
#include "store/layouts.h"

namespace shell {

namespace {

namespace fs = std::filesystem;

// The single files that travel, all in the system folder, in the order every routine takes them.
constexpr const char* kSingleFiles[]
    = { "vemo.add", "vemo.del", "vemo.ind", store::kSysFileName, "vemo.acc", "vemo.fin", "vemo.lin", "vemo.fee",
          "vemo.mem", "vemoana.day", "株式分割.txt", "企業url.txt", "銘柄情報.txt", "rsspri.txt", "vemo.rsl" };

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

// Copies the whole file through a temporary file beside the target and keeps its modification time, so
// that a failed copy leaves the target as it was and equal times mean equal copies. The copy is on the
// disk, and its name in the folder, before the routine returns.
void copywhole(const fs::path& from, const fs::path& to)
{
    fs::path temp;
    try {
        // A temporary name of its own (never one that another write holds), flushed once it is complete.
        platform::copy_file_to_new(from, to, temp);
        fs::last_write_time(temp, fs::last_write_time(from));
        fs::rename(temp, to);
    } catch (...) {
        std::error_code ec;
        if (!temp.empty())
            fs::remove(temp, ec);
        throw;
    }
    platform::sync_folder(to.parent_path());
}

// True when the RAM-disk copy holds what the hard disk lacks: the hard-disk copy is missing or older.
bool newer(const fs::path& ram, const fs::path& hard)
{
    if (!platform::isfile(hard))
        return true;
    return fs::last_write_time(ram) > fs::last_write_time(hard);
}

// The travelling file of that name on the RAM disk, with its hard-disk folder: one of the single files, or
// a numbered price, margin or intraday file.
std::optional<RamdiskFile> travelling(const std::string& name)
{
    for (const char* single : kSingleFiles)
        if (name == single)
            return RamdiskFile { name, 0 };
    auto numberedas = [&](std::string_view prefix, std::string_view extension) {
        if (name.size() < prefix.size() + 3 + extension.size() || !name.starts_with(prefix)
            || !name.ends_with(extension))
            return false;
        std::string_view digits(name.data() + prefix.size(), name.size() - prefix.size() - extension.size());
        return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (numberedas("vemo", ".dat") || numberedas("vemos", ".dat"))
        return RamdiskFile { name, 1 };
    if (numberedas("vemot", ".dat") || numberedas("vemot", ".adm"))
        return RamdiskFile { name, 2 };
    return std::nullopt;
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
    for (const char* name : kSingleFiles)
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

std::vector<RamdiskFile> copybackorder(std::vector<RamdiskFile> files)
{
    auto rank = [](const RamdiskFile& f) {
        return f.name == store::kSysFileName ? 3 : f.folder == 1 ? 0 : f.folder == 2 ? 1 : 2;
    };
    std::stable_sort(
        files.begin(), files.end(), [&](const RamdiskFile& a, const RamdiskFile& b) { return rank(a) < rank(b); });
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
    // After a failure the rest is only looked at, to name what stays on the RAM disk.
    std::string failure;
    std::vector<std::string> left;
    for (const RamdiskFile& file : copybackorder(ramdiskfiles(ranges))) {
        fs::path h = fs::path(folderof(folders, file.folder)) / file.name;
        fs::path r = fs::path(old_ramdisk_dir) / file.name;
        try {
            if (!platform::isfile(r) || samepath(h, r))
                continue;
            // A file made on the RAM disk while it was in use has no recorded time and always goes back; one
            // that a run killed before its end left newer than the hard disk goes back too.
            auto known = state.ramdisk_file_dates.find(file.name);
            if (known == state.ramdisk_file_dates.end() || fs::last_write_time(r) != known->second || newer(r, h)) {
                if (failure.empty())
                    copywhole(r, h);
                else
                    left.push_back(file.name);
            }
        } catch (const std::exception& e) {
            if (failure.empty())
                failure = platform::failuretext(e);
            left.push_back(file.name);
        }
    }
    if (!failure.empty())
        throw CopyBackFailed(failure, std::move(left));
    ramdiskrealtimecopy(folders.daily_random_dir, folders.random_dir, ranges.DaytimeFilecount, actfile_owner,
        realtime_file_dates, realtime_file_dates2);
}

int ramdiskrecover(DataFolders folders, const std::string& ramdisk_dir)
{
    if (ramdisk_dir.empty())
        return 0;
    std::vector<RamdiskFile> found;
    for (const auto& entry : fs::directory_iterator(ramdisk_dir)) {
        std::error_code ec;
        if (!entry.is_regular_file(ec))
            continue;
        if (auto file = travelling(entry.path().filename().string()))
            found.push_back(*file);
    }
    std::sort(found.begin(), found.end(), [](const RamdiskFile& a, const RamdiskFile& b) { return a.name < b.name; });
    int copied = 0;
    for (const RamdiskFile& file : copybackorder(found)) {
        const std::string& folder = folderof(folders, file.folder);
        if (folder.empty())
            continue;
        fs::path h = fs::path(folder) / file.name;
        fs::path r = fs::path(ramdisk_dir) / file.name;
        if (samepath(h, r) || !newer(r, h))
            continue;
        copywhole(r, h);
        ++copied;
    }
    return copied;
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
                && filetimevalue(d) != recorded(dat ? realtime_file_dates : realtime_file_dates2, n)) {
                try {
                    copywhole(d, p);
                } catch (const std::exception& e) {
                    throw CopyBackFailed(platform::failuretext(e), { name });
                }
            }
        }
    }
}

} // namespace shell

// The processors the process may use: its CPU set and its control group's CPU quota.
#include "platform/cores.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <string>

#include <sched.h>

namespace platform {

namespace {

std::optional<long long> number(std::string_view text)
{
    long long value = 0;
    // The whole text must be a decimal integer that fits a long long: "12a", "" or a value too
    // large gives none.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    // Text made only of blanks gives an empty view, which number then refuses.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A small file's text; none when it cannot be read.
std::optional<std::string> smallfile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    if (!in)
        return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return text;
}

// The CPU quota of the control group, v2 first, then v1.
std::optional<int> groupquota(const std::filesystem::path& root)
{
    // Once cpu.max can be read, its answer stands, even "max": the v1 files are not consulted
    // then.
    if (const std::optional<std::string> v2 = smallfile(root / "cpu.max"))
        return quotacores(*v2);
    const std::optional<std::string> quota = smallfile(root / "cpu" / "cpu.cfs_quota_us");
    const std::optional<std::string> period = smallfile(root / "cpu" / "cpu.cfs_period_us");
    if (!quota || !period)
        return std::nullopt;
    const std::optional<long long> q = number(trimmed(*quota));
    const std::optional<long long> p = number(trimmed(*period));
    if (!q || !p)
        return std::nullopt;
    return quotacores(*q, *p);
}

int cpusetcount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // If the affinity cannot be read, one processor is assumed.
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    return std::max(1, CPU_COUNT(&set));
}

} // namespace

std::optional<int> quotacores(long long quota, long long period)
{
    if (quota <= 0 || period <= 0)
        return std::nullopt;
    // Truncating division keeps whole processors: 250000 / 100000 gives 2, and a quota below one
    // processor, such as 50000 / 100000 giving 0, is raised to 1. A v1 quota of −1 is refused
    // here.
    return static_cast<int>(std::max(1LL, quota / period));
}

std::optional<int> quotacores(std::string_view cpu_max)
{
    const std::string_view text = trimmed(cpu_max);
    const std::size_t blank = text.find(' ');
    const std::string_view quota = text.substr(0, blank);
    // A text with no period takes 100000 microseconds as its period.
    const std::optional<long long> period
        = blank == std::string_view::npos ? 100000LL : number(trimmed(text.substr(blank + 1)));
    if (quota == "max" || !period)
        return std::nullopt;
    const std::optional<long long> q = number(quota);
    if (!q)
        return std::nullopt;
    return quotacores(*q, *period);
}

int usablecores(const std::filesystem::path& cgroup_root)
{
    const int cpus = cpusetcount();
    const std::optional<int> quota = groupquota(cgroup_root);
    // A quota never counts more than the CPU set: a quota of 8 with 4 permitted processors gives
    // 4.
    return quota ? std::clamp(*quota, 1, cpus) : cpus;
}

int usablecores() { return usablecores("/sys/fs/cgroup"); }

} // namespace platform

// platform::usablecores: how many processors this process may keep busy at once.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

// The processors of the calling thread's CPU set, fewer when the control group's CPU quota allows less (a quota of
// 2.5 processors gives 2); at least 1. The machine's processor count alone overstates it wherever the process is
// confined (taskset, a container's CPU set or quota): threads beyond it only wait their turn and cost memory.
int usablecores();
// The same with the control-group files read under cgroup_root ("/sys/fs/cgroup" for usablecores()).
int usablecores(const std::filesystem::path& cgroup_root);

// The whole processors a CPU quota allows: a cgroup v2 "cpu.max" text ("150000 100000" → 1), or a cgroup v1 quota
// and period in microseconds. None for "max", a quota of -1, or text that is not a quota.
std::optional<int> quotacores(std::string_view cpu_max);
std::optional<int> quotacores(long long quota, long long period);

} // namespace platform

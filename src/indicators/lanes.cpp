// The switch between the kernels' wide and narrow forms.
#include "indicators/lanes.h"

#include <atomic>

namespace indicators::lanes {

namespace {

bool machinehaswide() { return __builtin_cpu_supports("avx2"); }

std::atomic<bool>& chosen()
{
    static std::atomic<bool> on { machinehaswide() };
    return on;
}

} // namespace

bool wide() { return chosen().load(std::memory_order_relaxed); }

bool usewide(bool on)
{
    chosen().store(on && machinehaswide(), std::memory_order_relaxed);
    return wide();
}

} // namespace indicators::lanes

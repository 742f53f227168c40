// The thread count of the long runs.
#include "analysis/stock_workers.h"

namespace analysis {

int workerthreads(int setting)
{
    if (setting > 0)
        return setting;
    const int hardware = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(hardware, 1, kAutomaticWorkerLimit);
}

} // namespace analysis

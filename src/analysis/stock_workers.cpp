// The thread count of the long runs.
#include "analysis/stock_workers.h"

#include "platform/cores.h"

namespace analysis {

int workerthreads(int setting)
{
    if (setting > 0)
        return setting;
    return std::clamp(platform::usablecores(), 1, kAutomaticWorkerLimit);
}

} // namespace analysis

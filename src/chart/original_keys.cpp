// The user-formula charts' settings keys, one row per chart.
#include "chart/original_keys.h"

namespace chart {

const OriginalKeys* originalkeysof(int kind)
{
    for (const OriginalKeys& k : kOriginalKeys)
        if (k.kind == kind)
            return &k;
    return nullptr;
}

} // namespace chart

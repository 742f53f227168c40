// The maintenance windows' state that outlives them: each opening builds a window afresh and its close deletes it.
#pragma once

#include "maintenance/split_button.h"

namespace maintenance {

struct MaintenanceState {
    // The first master record of the split button's walk: its gesture sets it for every later run of the program's
    // life, whether or not the window was closed meanwhile.
    int split_first = kSplitFirstRecord;
};

} // namespace maintenance

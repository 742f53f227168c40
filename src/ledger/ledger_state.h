// The ledger window's state that outlives the window: which trade and closing entry it shows, and its check box.
#pragma once

namespace ledger {

struct LedgerState {
    int torihiki_pos = 0; // index of the opening entry of the trade on screen; 0 before any was shown
    int torihiki_sub = 0; // local number of the closing entry shown last
    int tax_chk_flag = 1; // 1: each trade with its own plan and mode; 0: the current settings'
    // The trade file could not be read at the last load: the ledger is empty, and nothing may change it or write it.
    bool file_unusable = false;
};

} // namespace ledger

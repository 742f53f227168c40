// store::StoreOptions: the folders and settings that the store's routines read, passed in by the layer above.
#pragma once

#include <filesystem>

namespace store {

// The shell builds this from its settings (section Bus for the folders, ChartAction for the flags) and
// passes it in; the store keeps no settings of its own. Flags are the settings' values (0 or 1), except
// keep_display_date, which is a truth value (−1 true, 0 false).
struct StoreOptions {
    std::filesystem::path system_dir; // vemo.sys, vemo.ind, vemo.del, vemo.add, vemo.lin and the text lists
    std::filesystem::path random_dir; // the price files vemoNNN.dat and the margin files vemosNNN.dat
    std::filesystem::path program_dir; // patrol/ and the other files the program keeps for itself
    int deleteshow_check = 1; // 1: deleted stocks are counted in the stock lists' counters
    int bunkatsu_auto_check = 1; // 1: split stocks are adjusted from the split list
    int veawday = 240; // bars shown per screen
    int shownow_check = 0; // 1: the signal steppers start after the newest signal
    int keep_display_date = 0; // −1: a new stock is shown at the position shown for the previous one
};

} // namespace store

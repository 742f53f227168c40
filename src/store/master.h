// The stock master vemo.sys and the name index vemo.ind: their loaders and the deleted-list tests.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/prompter.h"
#include "platform/window_services.h"
#include "store/database.h"
#include "store/store_options.h"

namespace store {

// Loaded: the tables are in memory. Quit: the user answered No to the missing-file question; the caller
// ends the program (through its own shut-down, so that its running marker is released).
enum class LoadOutcome { Loaded, Quit };

// The options as they stand now: the loaders read them again after the settings window has been shown.
using OptionsSource = std::function<StoreOptions()>;
// What a Yes to the missing-file question does before the load is tried again; empty: the settings window.
using SettingsStep = std::function<void()>;

// Loads vemo.sys from system_dir into stock_table, sys_header and the count tables, flags the stocks of
// the deleted list (load it first), sets daily_count from the header, daily_pos to 0 and daily_bars to
// daily_count empty bars. A missing, empty or damaged master asks the Yes/No question; Yes runs
// `settings` (the settings window when empty) and tries again with the options as they then stand. Reads
// system_dir and deleteshow_check. A failed load leaves the tables as they were.
LoadOutcome loadsysfile(Database& db, const OptionsSource& options, platform::Prompter& prompter,
    platform::WindowServices& windows, const SettingsStep& settings = {});

// Record 1 of vemo.sys in system_dir as the file holds it. The header in memory may be ahead of it: adding today's
// day for intraday prices or a manual entry raises its day count in memory only. Throws std::runtime_error naming
// the file when it is not there; reading creates nothing.
SysHeader diskheader(const std::filesystem::path& system_dir);

// True when the code equals, blanks and all, the 8-character code of an entry of the deleted list.
bool isdeletedexact(const Database& db, std::string_view code);
// True when the code without blanks equals an entry's code without blanks; leaves the code blank-free.
bool isdeletedcode(const Database& db, std::string& code);

// Loads vemo.ind from system_dir into index_table and counts name_initial_counts (reads deleteshow_check).
// Mode 1 also drops the entries whose code is not in the master, gives the kept ones their stocks'
// current positions and rewrites the file. A missing or empty index asks the same question as the master, and
// a Yes runs `settings` the same way.
LoadOutcome loadindfile(Database& db, int mode, const OptionsSource& options, platform::Prompter& prompter,
    platform::WindowServices& windows, const SettingsStep& settings = {});

// The entries of a folder's vemo.ind decoded ahead of loadindfile, apart from any database (so that it can be done
// on another thread while the master loads); no entries where loadindfile would find the index missing.
struct IndexAhead {
    std::filesystem::path system_dir; // the folder it was read from
    std::optional<std::vector<IndexRec>> entries;
};
IndexAhead readindexahead(const std::filesystem::path& system_dir);
// loadindfile taking its first read from `ahead` when that was read from the folder the options then name: the same
// tables and the same question as reading the file then. The entries are taken; a later try reads the file.
LoadOutcome loadindfile(Database& db, int mode, const OptionsSource& options, platform::Prompter& prompter,
    platform::WindowServices& windows, const SettingsStep& settings, IndexAhead& ahead);

// The same loads from the bytes of a vemo.sys or vemo.ind already in memory, such as those just written: the tables
// and counters as loadsysfile and loadindfile (mode 0) set them from a file of these bytes. False, with the tables
// untouched, for bytes that hold no master (no valid header) or no index (empty, or too many entries).
bool loadsysbytes(Database& db, std::string_view bytes, int deleteshow_check);
bool loadindbytes(Database& db, std::string_view bytes, int deleteshow_check);
// Both of a master and an index written together, the index decoded on other threads beside the master: the tables and
// counters as loadsysbytes and then loadindbytes set them. False, with the tables untouched, when either would refuse
// its bytes.
bool loadmasterbytes(Database& db, std::string_view sys, std::string_view ind, int deleteshow_check);
// Whether loadsysbytes would load these bytes, and loadindbytes these: nothing is changed.
bool usablesysbytes(std::string_view bytes);
bool usableindbytes(std::string_view bytes);
// The bytes of system_dir/vemo.ind whole entries, as loadindfile (mode 0) reads them; nothing for a file that
// loadindfile would find missing (none there, empty, unreadable or with too many entries).
std::optional<std::string> indfilebytes(const std::filesystem::path& system_dir);

// The letter number of a text's first character: 0–25 for A–Z or a–z, 26 for anything else.
int letternumber(std::string_view text);

} // namespace store

// The stock ranks of the master, set from a rank file or cleared, for both maintenance windows; and the first price
// file typed into the system-maintenance window.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/prompter.h"
#include "platform/window_services.h"
#include "store/database.h"
#include "store/store_options.h"
#include "update/update_run.h"

namespace maintenance {

inline constexpr std::string_view kRankChangeTask = "銘柄ランクの修正";
inline constexpr std::string_view kRankClearTask = "銘柄ランクのクリア";
inline constexpr std::string_view kRankFileFailed = "銘柄ランク更新ファイルが見つかりません。";
inline constexpr std::string_view kRankFileFilter = "銘柄ランク更新用のファイル|*.txt;*.csv|";
inline constexpr int kMaxRankFields = 10;

// What the rank runs need: the program's master, where it is, and where a message goes.
struct RankContext {
    store::Database& db;
    store::StoreOptions options;
    platform::Prompter& prompter;
    platform::WindowServices& windows;
};

// vemosysrankchange: the ranks of a rank file (CP932 or UTF-8 lines "code,rank[,…]"; a line whose first field has 8
// characters is skipped) set on a copy of the master, the code padded to 8 and compared exactly, the rank a 16-bit
// whole number with halves to the even neighbour; a code twice takes its last line's rank. Then vemo.sys is
// rewritten (record 1 as the file holds it, "no industry" as 0) and the master reloaded. Any failure changes neither
// vemo.sys nor the master in memory and says its own reason: kRankFileFailed alone for an empty path or no file
// there; for an unreadable file, UTF-16 or text of neither encoding, a line of more than 10 fields or without a rank,
// or a rank that is no 16-bit number, the file, the line and what is wrong with it; for a failed write, the master
// file and the system's reason. A stop asked through `display` changes nothing either. Each line shows its code and
// share of the file on `display`. True when written.
bool vemosysrankchange(const RankContext& c, update::RunDisplay& display, const std::string& path);

// Asks before every rank is cleared: the count of stocks and of those that hold a rank, that it cannot be undone,
// with いいえ the default. True for はい.
bool askrankclear(const store::Database& db, platform::Prompter& prompter);

// vemosysrankclear: every stock's rank set to 0 on a copy of the master, vemo.sys rewritten once as above and the
// master reloaded. A missing master or a failed write is said with a message naming the file, and nothing changes.
// True when written.
bool vemosysrankclear(const RankContext& c, update::RunDisplay& display);

// The first price file typed as `text`: a whole number from 1 to the last price file of vemo.sys, written into record
// 1 as the file holds it and into the header in memory. Any other text (or a missing master) is refused with a
// message and nothing is written. True when written.
bool setfirstfiletyped(
    store::Database& db, const std::filesystem::path& system_dir, platform::Prompter& prompter, std::string_view text);

} // namespace maintenance

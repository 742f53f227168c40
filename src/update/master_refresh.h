// The download window's master refresh: vemo.sys, vemo.ind and vemo.add brought up to date from the stock
// information file 銘柄情報.txt that the company-profile download writes. No control of the window calls it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prompter.h"
#include "store/database.h"
#include "store/store_options.h"
#include "update/update_run.h"

namespace update {

// The stock-information file in the system folder.
inline constexpr std::string_view kStockInfoFile = "銘柄情報.txt";
// What Label3 says while each refresh runs.
inline constexpr std::string_view kSysRefreshText = "システム情報を更新中です。";
inline constexpr std::string_view kIndRefreshText = "銘柄情報を更新中です。";

// What a refresh works on.
struct MasterRefreshContext {
    store::Database& db; // the master, the index and the added list, reloaded from the files at the end
    store::StoreOptions options; // system_dir
    // Label3 (caption), meigaracodelbl and ProgressBar1 (line): each line's code and the share of the file's
    // stock lines done; it yields once a line and throws RunStopped when the user asked to stop.
    RunDisplay& display;
    platform::Prompter& prompter; // the lines and codes passed over, said once at the end
};

struct MasterRefreshReport {
    // Stock lines passed over, "n行目：reason「line」": fewer than 8 fields, or a number field (2, 6, 7, 8) that
    // is no 16-bit whole number.
    std::vector<std::string> bad_lines;
    // Codes of the index refresh that neither the index nor the master holds: no entry is made for them.
    std::vector<std::string> not_in_master;
};

// The master refresh from `file`: each stock line's listing code, registered name (16 characters), industry, kind
// and rank into the record of its code (a code the master lacks changes nothing); vemo.sys written whole and
// reloaded. Lines of 8 characters (the date line) are passed over. Throws std::runtime_error naming the file
// when it cannot be read, and RunStopped from the display; every file and the store are then as they were.
MasterRefreshReport kabugetsysrefresh(MasterRefreshContext& c, const std::filesystem::path& file);
// The index refresh from `file`: each line's company name and reading (50 characters each) into the index entry
// of its code, found through store::findstockrecord, so the chart stock stays where it is; a stock of the master
// without an entry gets one; each code leaves vemo.add; the index sorted by reading and written whole, vemo.add
// rewritten when it lost an entry, and both reloaded. Throws as kabugetsysrefresh.
MasterRefreshReport kabugetindrefresh(MasterRefreshContext& c, const std::filesystem::path& file);
// Both, the index first, on system_dir/銘柄情報.txt: vemo.ind, vemo.add and vemo.sys change together in one
// transaction, or none of them does.
MasterRefreshReport kabugetmasterrefresh(MasterRefreshContext& c);

// What is said once after a refresh: "" when nothing was passed over.
std::string masterrefreshreporttext(const MasterRefreshReport& report);

} // namespace update

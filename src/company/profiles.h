// The profile-page runs of the maintenance windows: the trading-unit list 売買単位.txt (from the pages, or from the
// unit table in memory) and the stock information list 銘柄情報.txt, on the one profile fetch and line scan of
// update/profile_download.h.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "store/database.h"
#include "update/profile_download.h"

namespace company {

// The page, its facts and the walk over the stocks are the download window's as well: one implementation.
using update::kIndustryMarker;
using update::kMarketMarker;
using update::kOtherIndustry;
using update::kOtherMarket;
using update::kProfileIndustries;
using update::kProfileMarkets;
using update::kTokyoMarketHead;
using update::kUnitMarker;
using update::ProfileIndustry;
using update::profileindustry;
using update::ProfileJob;
using update::profilelines;
using update::ProfileMarket;
using update::profilemarket;
using update::profileunit;
using update::ProfileValue;
using update::profilevalue;
using UnitListReport = update::ProfileRunReport;
using ProfileListReport = update::ProfileRunReport;

inline constexpr std::string_view kProfilePath = update::kCompanyProfilePath;
inline constexpr std::string_view kUnitListName = "売買単位.txt";
inline constexpr std::string_view kProfileListName = update::kProfileListName;

// Fetches the profile page of every master record from 2 on (1001 never) and writes system_dir/売買単位.txt whole:
// one line "code,name,unit" for each 単元株数 line of a page, the name up to its first blank. A stopped or host-down
// run, or one without a site, leaves the list as it was. Shows no message.
UnitListReport unitlistmake(const store::Database& db, const std::filesystem::path& system_dir, ProfileJob& job);

// The list rewritten from the trading-unit table in memory, records 2 on, "?" for a stock the table lacks. The
// table is filled by nothing, so when it holds no unit the list is left as it was and false is returned: a list
// fetched from the web would otherwise become "?" for every stock. Throws platform::FileError when it cannot be
// written.
bool unitlistfromtable(const store::Database& db, const std::filesystem::path& system_dir);
inline constexpr std::string_view kUnitTableEmptyText
    = "売買単位の情報がないため、売買単位.txt は書き換えませんでした。";

// The user-maintenance window's 銘柄情報: system_dir/銘柄情報.txt rebuilt from the pages, dated `today`, the pages
// kept in memory and the names taken from the master (update::profilelistmake).
ProfileListReport profilelistrun(
    const store::Database& db, const std::filesystem::path& system_dir, double today, ProfileJob& job);

// The one message of a run that writes the list `list_name` ("" when nothing needs saying).
std::string profilereporttext(const update::ProfileRunReport& report, std::string_view list_name);
std::string unitlistreporttext(const UnitListReport& report);

} // namespace company

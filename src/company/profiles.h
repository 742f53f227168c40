// Facts read from the company-profile site's page of a stock: its industry, its market and its trading unit, and
// the trading-unit list 売買単位.txt rebuilt from those pages.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http.h"
#include "store/database.h"

namespace company {

// The profile site (scheme, host and port) in [Download] of vemo.ini: no address is built in.
inline constexpr std::string_view kProfileSiteKey = "company_profile_site";
inline constexpr std::string_view kProfilePath = "/biz/fundamental/"; // the code and ".html" follow
inline constexpr std::string_view kUnitListName = "売買単位.txt";

inline constexpr std::string_view kIndustryMarker = "【業種分類】";
inline constexpr std::string_view kMarketMarker = "【市場名】";
inline constexpr std::string_view kUnitMarker = "【単元株数】";

// The 33 industries of the Tokyo exchange and their codes; a name not here gives kOtherIndustry.
struct ProfileIndustry {
    int code;
    std::string_view name;
};
inline constexpr auto kProfileIndustries = std::to_array<ProfileIndustry>({
    { 10, "水産・農林業" },
    { 20, "鉱業" },
    { 30, "建設業" },
    { 40, "食料品" },
    { 50, "繊維製品" },
    { 60, "パルプ・紙" },
    { 70, "化学" },
    { 80, "医薬品" },
    { 90, "石油・石炭製品" },
    { 100, "ゴム製品" },
    { 110, "ガラス・土石製品" },
    { 120, "鉄鋼" },
    { 130, "非鉄金属" },
    { 140, "金属製品" },
    { 150, "機械" },
    { 160, "電気機器" },
    { 170, "輸送用機器" },
    { 180, "精密機器" },
    { 190, "その他製品" },
    { 200, "卸売業" },
    { 210, "小売業" },
    { 220, "銀行業" },
    { 230, "その他金融業" },
    { 240, "証券業" },
    { 250, "保険業" },
    { 260, "不動産業" },
    { 270, "陸運業" },
    { 280, "海運業" },
    { 290, "空運業" },
    { 300, "倉庫・運輸関連業" },
    { 310, "情報・通信" },
    { 320, "電気・ガス業" },
    { 330, "サービス業" },
});
inline constexpr int kOtherIndustry = 10;

// Market names by their first characters; a name of another 東証 section keeps the master's listing code, any
// other market gives kOtherMarket.
struct ProfileMarket {
    std::string_view head;
    int code;
};
inline constexpr auto kProfileMarkets = std::to_array<ProfileMarket>({ { "東証1部", 1 }, { "東証2部", 2 } });
inline constexpr std::string_view kTokyoMarketHead = "東証";
inline constexpr int kOtherMarket = 3;

int profileindustry(std::string_view name);
int profilemarket(std::string_view name, int listing);

// The value after `marker` on a page line (UTF-8): the line's text between its first and second ">", its blanks
// collapsed, must begin with the marker; the value runs to the next "<", its blanks collapsed again. Nothing when
// the line does not carry the marker.
struct ProfileValue {
    std::string raw; // before the second collapse
    std::string value;
};
std::optional<ProfileValue> profilevalue(std::string_view line, std::string_view marker);

// The unit of a 単元株数 value: the value less its last character when that reads as a number (100株 → 100), "1"
// for 単元株制度なし, otherwise "?". The characters kept are counted on the value before its second collapse, so a
// value with doubled blanks keeps one too many and gives "?".
std::string profileunit(const ProfileValue& value);

// The lines (UTF-8) of a profile page as received (EUC-JP); every line is read whatever its line ends.
std::vector<std::string> profilelines(std::string_view page);

// What a run over the master needs: the client and the site, the display of the code in hand and the progress in
// percent, and the yield that runs before and during each request (it may throw update::RunStopped).
struct ProfileJob {
    platform::Http& http;
    std::string site; // "" when not set
    platform::HttpOptions options { 60, 16u * 1024u * 1024u };
    std::function<void(std::string_view code, float percent)> progress {};
    std::function<void()> yield {};
};

struct UnitListReport {
    bool written = false;
    bool site_missing = false;
    bool stopped = false;
    bool host_down = false; // ten fetches in a row failed
    int lines = 0;
    std::vector<std::string> failed; // codes whose page did not come
    std::string error; // the list could not be written
};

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

// The one message of a run ("" when nothing needs saying).
std::string unitlistreporttext(const UnitListReport& report);

} // namespace company

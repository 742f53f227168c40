// The company-profile pages: one page per stock on the profile site, from which the industry, the market, the
// trading unit and the company name are read. One page fetch, one line scan and one walk over the stocks serve the
// maintenance windows' 銘柄情報 and 売買単位 and the download window's profile procedures.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/download_keys.h"
#include "platform/http.h"
#include "store/database.h"
#include "update/download_files.h"

namespace update {

// The path on the profile site (config::kCompanyProfileSiteKey; no address is built in).
inline constexpr std::string_view kCompanyProfilePath = "/biz/fundamental/"; // the code and ".html" follow
inline constexpr std::string_view kProfileListName = "銘柄情報.txt";
// The page file: the page in hand, converted to Shift_JIS.
inline constexpr std::string_view kProfilePageName = "fundamental.txt";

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

// Market names by their first characters; a name of another 東証 section keeps the listing code given, any other
// market gives kOtherMarket.
struct ProfileMarket {
    std::string_view head;
    int code;
};
inline constexpr auto kProfileMarkets = std::to_array<ProfileMarket>({ { "東証1部", 1 }, { "東証2部", 2 } });
inline constexpr std::string_view kTokyoMarketHead = "東証";
inline constexpr int kOtherMarket = 3;

int profileindustry(std::string_view name);
int profilemarket(std::string_view name, int listing);

// What a page may hold to be read. A page past these limits is left unread: its stock keeps the master's values
// and the run goes on.
inline constexpr std::size_t kProfilePageBytes = 30000;
inline constexpr std::size_t kProfilePageLines = 1000;
inline constexpr std::size_t kProfileLinePieces = 1000; // ">"-separated pieces of a line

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

// The lines (UTF-8) of a profile page as received (EUC-JP); every line is read whatever its line ends. A page of
// more than kProfilePageLines lines gives only its first kProfilePageLines + 1, which profilereadable refuses.
std::vector<std::string> profilelines(std::string_view page);
// False for lines past the working limits (too many lines, or a line of too many pieces).
bool profilereadable(const std::vector<std::string>& lines);

// The facts of a page's lines, each the last of its kind on the page.
struct ProfileFacts {
    bool readable = true; // false: past the working limits, or a company-name piece too short to hold a name
    std::optional<int> industry;
    std::optional<std::string> market; // the market name, to be read with profilemarket
    std::optional<std::string> name; // the company name: no blanks, no "(株)", at most 16 characters
};
// The industry and market lines, and the company-name line of `name_code` when that blank-free code has four
// characters ("" looks for none): the line's third ">" piece, its blanks collapsed, holds the code in the first four
// of its last eight characters, and the name is the piece less its last nine characters, blanks removed, a leading
// or else a trailing "(株)" dropped, cut to 16 characters. A piece that matches but is too short for a name makes the
// page unreadable.
ProfileFacts profilefacts(const std::vector<std::string>& lines, std::string_view name_code);
inline constexpr std::size_t kProfileNameChars = 16;

// The page address of a blank-free code on `site`.
std::string profileurl(std::string_view site, std::string_view code);

// What a walk over the stocks needs: the client and the site, the display of the code in hand and the progress in
// percent, and the yield that runs before and during each request (it may throw RunStopped).
struct ProfileJob {
    platform::Http& http;
    std::string site; // "" when not set
    platform::HttpOptions options { 60, 16u * 1024u * 1024u };
    std::function<void(std::string_view code, float percent)> progress {};
    std::function<void()> yield {};
};

struct ProfileRunReport {
    bool written = false;
    bool site_missing = false;
    bool stopped = false;
    bool host_down = false; // ten fetches in a row failed
    int lines = 0;
    std::vector<std::string> failed; // codes whose page did not come
    std::vector<std::string> unreadable; // codes whose page was past the working limits
    std::string error; // the list or the page file could not be written
};

// Reads one page: its lines (UTF-8) that may carry a marker or the company name (the others cannot); false when
// the page cannot be used (the walk names its code).
using ProfileReader = std::function<bool(std::size_t item, const std::vector<std::string>& lines)>;

// The walk over `codes` (blank-free) in order: shows each code and its share of the walk, fetches its page once
// (never for "" or a code that reads as 1001), writes the page converted to Shift_JIS to `page_file` when one is
// given (removed before each fetch, so that it never holds another stock's page) and hands the page's lines to
// `read`. A page past the working limits is not read. Ten failed fetches in a row end the walk as host down; a stop
// ends it too. True when the walk reached its end: only then may the caller write its list.
bool profilewalk(ProfileJob& job, const std::vector<std::string>& codes, const std::filesystem::path& page_file,
    const ProfileReader& read, ProfileRunReport& report);

// Writes a walk's list whole (platform::write_text_lines); the report is then written, counting the lines after the
// first `heading` ones, or holds the error.
void profilelistwrite(
    const std::filesystem::path& path, const std::vector<std::string>& lines, int heading, ProfileRunReport& report);

// How the two 銘柄情報 runs differ: the download window's reads the company name from the page and keeps the page
// in the page file, removed at the end; the maintenance window's keeps the pages in memory.
struct ProfileListOptions {
    bool name_line = false;
    std::filesystem::path page_file {};
};

// Rebuilds system_dir/銘柄情報.txt: the date `today` as yyyymmdd, then for each entry of the index in code order
// (a sorted copy: the index keeps its order) the line code,market,"name","company","reading",industry,kind,rank
// from the master, with the market, industry (and name) its page gives. A stock of the deleted list is fetched but
// gets no line. The list is written whole at the end; a stopped or host-down run, or one without a site, leaves it
// as it was. Shows no message.
ProfileRunReport profilelistmake(const store::Database& db, const std::filesystem::path& system_dir, double today,
    ProfileJob& job, const ProfileListOptions& options);

// The download window's 銘柄情報: the run above reading the company name, with system_dir/fundamental.txt as its
// page file; the status line says kProfileListText first.
inline constexpr std::string_view kProfileListText = "銘柄情報を取得中です。";
ProfileRunReport kabugetprofileall(const store::Database& db, const std::filesystem::path& system_dir, double today,
    ProfileJob& job, const StatusLine& status);

// The listing code and industry code the download window gives a new listing.
struct NewListingProfile {
    std::string newlistmarket { kNewListingMarket };
    std::string newlistindustry { kNewListingIndustry };
};
// One code's page (its blanks removed from the caller's `code`) into program_dir/yahoo/fundamental.txt, which
// stays: newlistmarket and newlistindustry start at "3" and "10" and take the market (1, 2, else 3) and the
// industry the page gives. False when no page was read (no site, a failed fetch, a page past the limits). The yield
// may throw RunStopped, which passes; a page file that cannot be written throws platform::FileError.
bool kabugetprofile(
    NewListingProfile& state, std::string& code, ProfileJob& job, const std::filesystem::path& program_dir);

} // namespace update

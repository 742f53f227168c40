// The market, kind and industry list files of the program folder's patrol/: stock list texts whose stock lines are
// stock-information lines.
#pragma once

#include <array>
#include <filesystem>
#include <string_view>
#include <vector>

#include "config/folders.h"
#include "store/database.h"
#include "update/market_lists.h"
#include "update/update_run.h"

namespace maintenance {

inline constexpr std::string_view kListFilesTask = "市場・業種別銘柄ファイルの出力";
inline constexpr std::string_view kListFolder = config::kPatrolFolder;

// A list file: its name in patrol/ and its title (the text after "T:").
struct ListFile {
    std::string_view file;
    std::string_view title;
};
// In this order: the three markets (listing codes 1–3), every stock, the four kinds (1–4), the ten industries (10
// to 100) and the stocks without industry.
inline constexpr std::array<ListFile, 19> kListFiles { {
    { update::kNyListFile, "ＮＹ市場銘柄" },
    { update::kNaListFile, "ＮＡ市場銘柄" },
    { update::kOtherMarketListFile, "他市場銘柄" },
    { update::kAllStocksListFile, "全銘柄" },
    { update::kNewYorkListFile, "ニューヨーク銘柄" },
    { update::kNasdaqNationalListFile, "ナスダックナショナルマーケット銘柄" },
    { update::kNasdaqSmallListFile, "ナスダックスモールマーケット銘柄" },
    { update::kOtherExchangeListFile, "その他証券取引所銘柄" },
    { "原材料.txt", "原材料銘柄" },
    { "複合企業.txt", "複合企業銘柄" },
    { "消費財.txt", "消費財銘柄" },
    { "金融.txt", "金融銘柄" },
    { "ヘルスケア.txt", "ヘルスケア銘柄" },
    { "産業資材.txt", "産業資材銘柄" },
    { "サービス.txt", "サービス銘柄" },
    { "テクノロジー.txt", "テクノロジー銘柄" },
    { "公共.txt", "公共銘柄" },
    { "指数.txt", "指数銘柄" },
    { "未登録.txt", "未登録銘柄" },
} };

// Writes the 19 files whole into program_dir/patrol/ (made when missing), in one transaction: a title line, "D:" and
// `today` as yyyy/mm/dd, then one stock-information line per index entry in code order (a copy of the index is
// sorted; index_table stays). An entry is left out when its blank-free code repeats the one before it, when the
// deleted list holds the code, or when the master lacks it; a written stock goes to its market's, its kind's, the
// all-stocks and its industry's file (industry 0, 500 and 110 to 未登録.txt; codes the lists lack to none). Shows
// each code on `display` when given. Returns the files written, in table order.
std::vector<std::filesystem::path> writelistfiles(const store::Database& db, const std::filesystem::path& program_dir,
    double today, update::RunDisplay* display = nullptr);

} // namespace maintenance

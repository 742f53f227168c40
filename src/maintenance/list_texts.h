// The master written back out as list texts in the master source text layout: nine lists of every stock of the
// name-order index (by market, kind and sample stocks), or one list of the stocks a code file names.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "maintenance/price_csv.h"
#include "store/database.h"
#include "update/market_lists.h"
#include "update/update_run.h"

namespace maintenance {

inline constexpr std::string_view kListTextTask = "50音順テキスト作成";
inline constexpr std::string_view kListTextModePrompt = "全銘柄の５０音順テキストデータを作成しますか？";
inline constexpr std::string_view kListTextOrderPrompt
    = "銘柄コード順に並び替えて出力しますか？\r\nはい　：銘柄コード順\r\nいいえ：５０音順";
inline constexpr std::string_view kListTextKindPrompt
    = "ナスダックナショナルマーケット銘柄の５０音順テキストデータを作成"
      "しますか？\r\nはい　：ナスダックナショナルマーケット銘柄\r\n"
      "いいえ：ニューヨーク銘柄";

// One of sample_stock_codes, compared as an exact text with a blank-free code (^DJI too).
bool issamplestock(std::string_view code);

// The nine list texts of the all-stocks mode, in the order the files are named.
inline constexpr std::array<std::string_view, 9> kListTextFiles { update::kAllStocksListFile, "全銘柄ＩＤ.txt",
    update::kNyListFile, update::kNaListFile, update::kOtherMarketListFile, update::kNewYorkListFile,
    update::kNasdaqNationalListFile, "サンプル銘柄.txt", "サンプル銘柄以外.txt" };

// Writes the nine texts into system_dir, each the date line (yyyymmdd) then its stocks' lines, from the index
// entries in reading order or, with `code_order`, in code order (a sorted copy; index_table is left as it is). An
// entry is passed over when its blank-free code repeats the entry's before, when the code is deleted, or when its
// master position lies outside the master. The nine files are written whole at the end, all or none. Shows each
// code with the share done.
void writelisttexts(const store::Database& db, const std::filesystem::path& system_dir, double today, bool code_order,
    update::RunDisplay& display);

// Writes system_dir/ナスダックナショナルマーケット銘柄.txt (kind 5, `nasdaq`) or ニューヨーク銘柄.txt (kind 4): the
// date line, then for each line of the code file the stock line of the first index entry of that code (both
// compared blank-free, case kept) with that kind; a code not found is passed over. Throws BuildRefused naming a
// code file that cannot be read; nothing is written then.
void writecodelisttext(const store::Database& db, const std::filesystem::path& system_dir, double today,
    const std::filesystem::path& code_file, bool nasdaq, update::RunDisplay& display);

} // namespace maintenance

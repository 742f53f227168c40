// The margin update: one margin update file's balances written into its week's slot of the margin files.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/currency.h"
#include "platform/prompter.h"
#include "store/database.h"
#include "store/store_options.h"
#include "update/update_run.h"

namespace maintenance {

inline constexpr std::string_view kMarginUpdateMissingText = "信用データ更新ファイルが見つかりません。";
inline constexpr std::string_view kMarginUpdateNoSlotText = "更新信用データ日付のファイルが見つかりません。";
inline constexpr std::string_view kMarginUpdateDoneText = "信用データを更新しました。";
// A margin update file holds at most this many fields on a line.
inline constexpr int kMarginLineFields = 10;
// What follows a line's number and text when a balance is refused.
inline constexpr std::string_view kMarginBalanceFault = "の売り残・買い残が0以上の数値ではありません。";
// What follows a later date line's number and text when its week is not the first line's.
inline constexpr std::string_view kMarginOtherWeekFault
    = "は1行目と別の週の日付です。信用更新は1行目の週だけを書き込むため、週ごとのファイルに分けてください。";

// A balance of a margin update file's line: a number (platform::Currency::parse) of 0 or more. False, `balance`
// unchanged, for any other text ("3O", "-5", a quoted "1,000" cut at its comma).
bool marginbalance(std::string_view text, platform::Currency& balance);

enum class MarginUpdateEnd {
    Updated, // the slot header and every known stock's entry were written
    Failed, // nothing was written; the failure was said
    Stopped, // the user stopped the run while the file was read: nothing was written
};

struct MarginUpdateOutcome {
    MarginUpdateEnd end = MarginUpdateEnd::Failed;
    double week = 0; // the week date written
    int file = 0; // the margin file and slot it went into
    int slot = 0;
    int written = 0; // stock entries written
    std::vector<std::string> missing; // codes the master does not hold, each once, in file order
};

// Applies the file with the week offset `days` (marginweekoffset for the user's button, 7 for the re-fetch of every
// week). Every line is read and checked before the first write, so a refused file writes nothing: a missing or
// unreadable file, UTF-16 text or text of neither CP932 nor UTF-8 (the file may be either), a first line that is no
// date or whose week has no stored trading day, a later date line whose week is not the first line's (the lines after
// it belong to another week, which this update does not write; the margin CSV update reads such a file), a data line of
// fewer than four or more than kMarginLineFields fields or with a balance marginbalance refuses. The week's slot is the
// one findmarginslot finds, else the one makemarginslot gives; the slot header {week, slot} is written even when it
// held the week already. Codes are looked up with findstockrecord (no stock slot moves); those not in the master are
// named in one message after the writes. The slot (a new margin file and vemo.sys's newest-file number included), its
// header and the entries are written in one transaction journalled in system_dir: a kill or a failed write leaves
// every file as it was, and the failure says how many entries had been written. Shows each data line's code and the
// share read on `display`; a stop there writes nothing and says so. The failures are said through the prompter, titled
// platform::kProductTitle.
MarginUpdateOutcome applymarginupdate(store::Database& db, const store::StoreOptions& options,
    platform::Prompter& prompter, update::RunDisplay& display, const std::filesystem::path& file, int days);

} // namespace maintenance

// The helpers the day updates share: codes appended in a run, the reuse of delisted stocks' records, the count
// of stocks without a price on the newest day, and the margin week date.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_transaction.h"
#include "platform/prompter.h"
#include "store/database.h"
#include "store/store_options.h"
#include "update/update_run.h"

namespace update {

// A deleted-list entry is reusable once marked delisted (−1) and counted without a price on more than this
// many appended days.
inline constexpr int kReusableAfter = 10;

// True when the code, left-aligned in 8 characters, equals the code of a stock of the list. A code of more than
// 8 characters never does.
bool codelistcheck(const std::vector<store::StockRec>& appended_stock_list, std::string_view code);

// Takes the first entry of the deleted list that is marked −1 with a counter above kReusableAfter, and whose code
// `usable` accepts (when given), out of vemo.del (system_dir) and returns its code without blanks; nothing when no
// entry qualifies, and the file is then not touched. An entry `usable` refuses stays in the list. The file is replaced
// whole through a temporary file (its header's 16-byte text blank and the integers at offsets 24 and 26 zero), and
// deleted_header and deleted_table change only after it was written, so a failed write leaves the list whole on disk
// and in memory (the exception passes to the caller). With `write_file` false only deleted_header and deleted_table
// change: the caller writes the list once (writedelfile) after all its takes.
std::optional<std::string> delfileio(store::Database& db, const std::filesystem::path& system_dir,
    const std::function<bool(std::string_view code)>& usable = {}, bool write_file = true);
// Writes vemo.del whole through the transaction as delfileio writes it: deleted_header, then entries 1..count.
void writedelfile(
    const store::Database& db, const std::filesystem::path& system_dir, platform::FileTransaction& transaction);

// After a new trading day: every stock of the master without a price on the newest stored day (slot
// last_file_days of price file last_price_file, volume −1) has its deleted-list entry's counter raised by one,
// or gets a new entry {code, registered name, counter 1, mark 0}. Each stock's data record number is taken from
// its master record (no stock slot moves). A record that the newest price file does not hold is not read: such a
// stock has no price for the day. The newest price file is read once and vemo.del is rewritten once, through a
// temporary file (header text blank, integers at 24 and 26 zero), when a counter changed; deleted_header and
// deleted_table follow. Shows each stock on the display (which may stop the run: nothing is written then).
// Throws std::runtime_error when the newest price file cannot be read. With a transaction, vemo.del is written
// through it.
void delistedcheck(store::Database& db, const store::StoreOptions& options, RunDisplay& display,
    platform::FileTransaction* transaction = nullptr);

// Writes the date into the slot header of the newest margin file that makemarginslot gives for it (slot
// number as Currency beside it). When there is none, says "更新信用データ日付のファイルが見つかりません。" through
// the prompter and writes nothing.
void creditdateset(store::Database& db, const store::StoreOptions& options, platform::Prompter& prompter, double date);
// Writes {date, slot} into slot `slot` (1–100) of record 1 of margin file `file` in random_dir. Throws
// std::runtime_error when the file is not there, FileError when it cannot be written.
void writemarginslotheader(const store::StoreOptions& options, int file, int slot, double date);

// How many lines a list message of the update names before it counts the rest: a box taller than the screen
// hides its own OK button.
inline constexpr std::size_t kListedInMessage = 20;
// The lines of a list message: the first kListedInMessage items, each after a CR LF, then "ほかN件" for the rest
// ("" for no item).
std::string listedlines(const std::vector<std::string>& items);

// After a run: the stock lines that the update files' steps passed over (too few fields or a code too long
// before the lookup, or not written by the CSV step), in one warning that names each file and lists its lines through
// listedlines. A line that two steps passed over is listed once. Nothing is said when no line was passed over.
void sayskippedlines(platform::Prompter& prompter, const std::vector<FileReport>& files);

} // namespace update

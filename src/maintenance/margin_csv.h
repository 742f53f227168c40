// Margin CSV files: the margin update file's rows appended to system_dir/credit/<code>.csv, and every stock's weekly
// balances exported to system_dir/export/<code>_信用.csv.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/prompter.h"
#include "store/database.h"
#include "store/store_options.h"
#include "update/update_run.h"

namespace maintenance {

inline constexpr std::string_view kMarginCsvDoneText = "信用ＣＳＶデータを更新しました。";
inline constexpr std::string_view kMarginCsvHeading = "年月日,売り残,買い残";
// The export's file name: the code, then this, then ".csv".
inline constexpr std::string_view kMarginCsvSuffix = "_信用";

// True when the code may name a file: not empty, and only letters, digits, "^" and ".", and not "." or "..".
bool ismarginfilecode(std::string_view code);

// Puts a row "week date,sell,buy" for each data line of the margin update file into the code's file in
// system_dir/credit/: over the row of the same week where the file holds one (a file applied twice changes nothing),
// else at the end; every file is written in one transaction journalled in system_dir. Creates the file (and the folder)
// with its two first lines "code,"name"" and kMarginCsvHeading. The week date of the lines after a date line D is
// marginweekdate with the file's offset (marginweekoffset). The file may be CP932 or UTF-8 (with or without its
// byte-order mark). The whole file is read and checked first: UTF-16 text or text of neither encoding (named by its
// line), a date line that is no date, or whose week has no stored trading day, and a balance that marginbalance
// refuses ("3O", "-5"), and a name that goes into a file made now holding a character CP932 cannot hold (named with
// its line, as requirewritable names it) refuse the file before any write. An empty file is refused with
// kMarginUpdateNoSlotText, as the margin update refuses it, and a file without a data line with a message of its own.
// The balances are written as the numbers read ("1.50" as "1.5"). Data lines before the first date line, of fewer
// than four or more than ten fields, or whose code holds more than letters, digits, "^" and ".", are skipped and
// named in one message at the end; when no line is left to write, that message says nothing was updated and the run
// writes nothing. Codes need not be in the master. A missing file says "信用データ更新ファイルが見つかりません。". The
// first tenth of the bar is the reading, the rest the files written, each code shown; the files' new bytes are made and
// written a few megabytes at a time, so the run's memory does not grow with the files' count. A stop, while the file is
// read or while the files are written, leaves every file as it was. Returns true when the rows were written; every
// failure and a stop are said through the prompter.
bool creditcsvupdate(const store::StoreOptions& options, platform::Prompter& prompter, update::RunDisplay& display,
    const std::filesystem::path& file);

// Writes system_dir/export/<code>_信用.csv for every master record (2 to stock_count), each file whole: line 1 the
// code and its short name, line 2 the heading, then one row per week from the first week with a balance, up to the
// last stored margin week, leaving out the last two weeks where they repeat the week before. A stock without a
// balance gets no file (an earlier export of it is removed). The series are loaded into values of their own up to
// today; the store's stock slots and series do not change. Codes that may not name a file are skipped and named.
// Returns the number of files written (those before a stop, which is said with that count); a file that cannot be
// written stops the run with a message and gives −1. `threads` load the stocks and make their files ahead (the long
// runs' setting, analysis::workerthreads); the files are written in master order whatever the count.
int creditcsvout(const store::Database& db, const store::StoreOptions& options, platform::Prompter& prompter,
    update::RunDisplay& display, const platform::Clock& clock, int threads = 1);

} // namespace maintenance

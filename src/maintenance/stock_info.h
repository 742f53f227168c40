// Stock-information corrections of the master, the index and the added list, for both maintenance windows: the
// master correction from a file (vemosyschange), the bulk correction from a stock-information file, and the
// one-stock edit of the tab 銘柄情報修正.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "maintenance/db_build.h"
#include "maintenance/fields.h"
#include "platform/file_transaction.h"
#include "platform/prompter.h"
#include "store/database.h"

namespace maintenance {

inline constexpr std::string_view kSysChangeTask = "システムファイルの修正";
inline constexpr std::string_view kStockInfoChangeTask = "銘柄情報の修正";
inline constexpr std::string_view kStockInfoFilter = "銘柄情報更新用のファイル|*.txt;*.csv|";
inline constexpr std::string_view kStockInfoEmpty = "必要なデータが設定されていません。";
inline constexpr std::string_view kStockInfoComma = "銘柄名・登記社名・社名（読み）に「,」は使えません。";
inline constexpr std::string_view kStockNamePrompt = "銘柄名を指定してください。";
inline constexpr std::string_view kStockNamePromptTitle = "ポルカナ（銘柄名指定）";
inline constexpr std::string_view kIndexChangeStep = "５０音順ファイルの修正中";
inline constexpr std::string_view kSysChangeStep = "システムファイルの修正中";
// The industry and kind codes of the lists' items: industry item i gives (i + 1) × 10, the last (未登録) 0; kind
// item i gives i + 1.
int industryofitem(int item);
int kindofitem(int item);

// Reads a stock-information file (CP932 or UTF-8, with or without its mark) whole before anything is written:
// BuildRefused naming the file and the line for UTF-16 or text of neither encoding, for a
// missing or unreadable file (an empty path too), a line of more than 10 fields, a line of fewer than 8 fields whose
// code the master or the index holds, and, on a line of 8 fields or more, a number field (2, 6, 7, 8) that is no
// 16-bit whole number or a quoted field (3, 4, 5) of fewer than 2 characters, and for a code or quoted field holding
// a character CP932 cannot hold (requirewritable). Lines of 8 characters (the date line)
// are passed over.
void checkstockinfofile(const store::Database& db, const std::filesystem::path& file);

// Runs `work` in one transaction journalled in the system folder; a failure or a stop puts the files back and the
// store's tables as they were before, with the window fields that a reload of the master changes (the corrections
// reload it).
template <typename Work>
auto instoretransaction(store::Database& db, const std::filesystem::path& system_dir, Work work)
{
    store::SavedTables saved(db);
    try {
        platform::FileTransaction transaction(system_dir);
        auto result = work(transaction);
        transaction.commit();
        return result;
    } catch (...) {
        saved.restore(db);
        throw;
    }
}

// vemosyschange: the file checked, then the master corrected from it (update::sysfileaddnew) in one transaction.
void vemosyschange(BuildContext& c, const std::filesystem::path& file);

// The bulk correction: the file checked, then the index and the added list (update::indexaddmerge; the company
// name's blanks removed when `remove_name_blanks`) and the master corrected, all in one transaction, which a stop or
// a failure leaves as it was, the store in memory too. Returns the codes neither the index nor the master holds.
std::vector<std::string> stockinfochange(BuildContext& c, const std::filesystem::path& file, bool remove_name_blanks);

// How a window makes its one-stock edit.
struct StockEditRules {
    bool remove_name_blanks = false; // the index correction's rule of the window
    bool log_line = false; // the stock line appended to program_dir/a<yyyymmdd>.txt
    bool ask_name = false; // the registered name asked with an input box (Label13 clicked three times)
};

// What the one-stock edit works on.
struct StockEditContext {
    BuildContext& build;
    std::filesystem::path program_dir;
    platform::Prompter& prompter;
    double today = 0;
    std::function<void(std::string_view step)> step; // shows the step in progress (Label11)
};

enum class StockEditResult {
    Refused, // a field was empty, or a name holds a "," or a character CP932 cannot hold: said, nothing done
    NotFound, // the master lacks the code: said, nothing written
    Done,
    Failed, // said; every file and the store as they were
};

// The one-stock edit from the tab's fields: the stock line (the master's listing code, the first word of Label11 or
// of the name asked, the first words of Text5 and Text4, the lists' codes, rank 0) written to program_dir/c<D>.txt,
// applied to the index, the added list and the master, and the c-file removed, all in one transaction.
StockEditResult stockinfoedit(const StockEditContext& c, const FieldTexts& f, const StockEditRules& rules);

// Runs a correction under `task`: a refusal, a stop or a failure is said in one box titled with the task. True when
// it ran to its end.
bool runcorrection(platform::Prompter& prompter, std::string_view task, const std::function<void()>& work);

} // namespace maintenance

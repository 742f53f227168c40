// The stock-information corrections: the file check, the master and bulk corrections, and the one-stock edit.
#include "maintenance/stock_info.h"

#include <algorithm>
#include <optional>

#include "maintenance/tool_run.h"
#include "maintenance/user_text.h"
#include "platform/date.h"
#include "platform/failure_text.h"
#include "platform/file_transaction.h"
#include "platform/files.h"
#include "platform/prompter.h"
#include "platform/text.h"
#include "store/file_support.h"
#include "store/layouts.h"
#include "store/lookups.h"
#include "store/text_helpers.h"
#include "update/new_listings.h"

namespace maintenance {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kStockInfoWhat = "銘柄情報ファイル";
// A line of exactly this many characters (counted as characters, not bytes) is taken as the date
// line and passed over.
constexpr std::size_t kStockInfoDateChars = 8;
constexpr std::size_t kStockInfoFields = 8;
constexpr std::size_t kStockInfoMaxFields = 10;
constexpr std::size_t kStockNameChars = 16;
constexpr int kIndustryStep = 10;
// These are zero-based field indexes. The number fields are the 2nd, 6th, 7th and 8th, and the
// quoted names are the 3rd to 5th, as the refusals count them from 1.
constexpr std::size_t kNumberFields[] = { 1, 5, 6, 7 };
constexpr std::size_t kQuotedFields[] = { 2, 3, 4 };

// This is the common opening of every line refusal: the file's kind, its path and the line number
// counted from 1.
std::string stockinfolineof(const fs::path& file, std::size_t number)
{
    return std::string(kStockInfoWhat) + "（" + file.string() + "）の" + std::to_string(number) + "行目";
}

bool inindex(const store::Database& db, const std::string& padded)
{
    // Entries count from 1, and the count is held to the table's last index. Both sides are
    // compared with blanks removed and the code padded.
    const int count = std::min(db.index_count, static_cast<int>(db.index_table.size()) - 1);
    for (int i = 1; i <= count; ++i)
        if (store::padcode(store::removeblanks(db.index_table[static_cast<std::size_t>(i)].code)) == padded)
            return true;
    return false;
}

// The file's lines, CP932 or UTF-8 (with or without its byte-order mark), as UTF-8: BuildRefused naming the file and
// the line for UTF-16 or text of neither.
std::vector<std::string> stockinfolines(const fs::path& file)
{
    std::optional<std::vector<std::string>> lines;
    try {
        // An empty path reads nothing and falls to the refusal below, as does a file that cannot
        // be read.
        lines = file.empty() ? std::nullopt : platform::read_any_text_lines(file);
    } catch (const platform::UndecodedText& e) {
        throw BuildRefused(std::string(kStockInfoWhat) + "：" + e.what());
    }
    if (!lines)
        throw BuildRefused(std::string(kStockInfoWhat) + "を読み込めません：" + file.string());
    return std::move(*lines);
}

void checkwithdisplay(
    const store::Database& db, const fs::path& file, const std::vector<std::string>& lines, update::RunDisplay* display)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::size_t number = i + 1;
        // Empty lines and the date line are skipped before splitting, so they never count as short
        // lines or move the progress.
        if (line.empty() || platform::char_count(line) == kStockInfoDateChars)
            continue;
        const std::vector<std::string> f = store::splitfields(line, ",");
        if (display)
            display->line(store::removeblanks(f[0]), static_cast<int>(number * 100 / lines.size()));
        if (f.size() > kStockInfoMaxFields)
            throw BuildRefused(stockinfolineof(file, number) + "の項目が10を超えています：「" + line + "」");
        // A short line is refused only when its code is already known to the index or, matched
        // exactly, to the master. A short line for an unknown code passes unchecked.
        if (f.size() < kStockInfoFields) {
            const std::string padded = store::padcode(store::removeblanks(f[0]));
            if (inindex(db, padded) || store::findstockrecord(db, padded, store::CodeMatch::Exact) != store::kNoValue)
                throw BuildRefused(stockinfolineof(file, number) + "の項目が8つに足りません：「" + line + "」");
            continue;
        }
        // Each number field must be a 16-bit whole number as wholenumber16 reads it. The first
        // field that is not one stops the whole check.
        for (const std::size_t n : kNumberFields)
            if (!store::wholenumber16(f[n]))
                throw BuildRefused(stockinfolineof(file, number) + "の" + std::to_string(n + 1)
                    + "番目の項目が数値ではありません：「" + f[n] + "」");
        for (const std::size_t n : kQuotedFields)
            if (platform::char_count(f[n]) < 2)
                throw BuildRefused(stockinfolineof(file, number) + "の" + std::to_string(n + 1)
                    + "番目の項目が2文字に足りません：「" + f[n] + "」");
        // The code and the three names go into the master, the index and the added list as CP932.
        std::string written = f[0];
        for (const std::size_t n : kQuotedFields)
            written += f[n];
        // Refusing here, before any transaction starts, leaves every file untouched.
        requirewritable(file, number, written);
    }
}

} // namespace

// Item 0 gives 10 and item 4 gives 50; the last item gives 0 rather than kIndustryItems × 10.
int industryofitem(int item) { return item == kIndustryItems - 1 ? 0 : (item + 1) * kIndustryStep; }

int kindofitem(int item) { return item + 1; }

void checkstockinfofile(const store::Database& db, const fs::path& file)
{
    checkwithdisplay(db, file, stockinfolines(file), nullptr);
}

void vemosyschange(BuildContext& c, const fs::path& file)
{
    // The file is read once, and the same lines are checked and then applied, so the check and the
    // correction always see one text.
    const std::vector<std::string> lines = stockinfolines(file);
    checkwithdisplay(c.db, file, lines, &c.display);
    instoretransaction(c.db, c.options.system_dir, [&](platform::FileTransaction& transaction) {
        update::sysfileaddnew(c.db, c.options, transaction, lines, file);
        return true;
    });
}

std::vector<std::string> stockinfochange(BuildContext& c, const fs::path& file, bool remove_name_blanks)
{
    const std::vector<std::string> lines = stockinfolines(file);
    checkwithdisplay(c.db, file, lines, &c.display);
    return instoretransaction(c.db, c.options.system_dir, [&](platform::FileTransaction& transaction) {
        // The index and the added list are corrected before the master, in the same transaction.
        // The codes neither holds come back from the index step.
        std::vector<std::string> skipped = update::indexaddmerge(
            c.db, c.options, transaction, lines, file, { .remove_name_blanks = remove_name_blanks });
        update::sysfileaddnew(c.db, c.options, transaction, lines, file);
        return skipped;
    });
}

StockEditResult stockinfoedit(const StockEditContext& c, const FieldTexts& f, const StockEditRules& rules)
{
    // An empty code or name field, or a list choice outside its items, refuses before the master
    // is searched.
    if (f.Text3.empty() || f.Text4.empty() || f.Text5.empty() || f.gyousyucombo < 0 || f.gyousyucombo >= kIndustryItems
        || f.jyoujyoucombo < 0 || f.jyoujyoucombo >= kKindItems) {
        c.prompter.message(
            kStockInfoEmpty, platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation });
        return StockEditResult::Refused;
    }
    store::Database& db = c.build.db;
    const std::string code = store::removeblanks(f.Text3);
    // The record is found with findstockrecord's default match, unlike the exact match of the file
    // check; kNoValue means no record.
    const int position = store::findstockrecord(db, code);
    if (position == store::kNoValue) {
        store::reportmissingcodes(c.prompter, { code });
        return StockEditResult::NotFound;
    }
    // A "," would split the line into other fields.
    const auto refusecomma = [&c](std::string_view text) {
        if (text.find(',') == std::string_view::npos)
            return false;
        c.prompter.message(
            kStockInfoComma, platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation });
        return true;
    };
    // The names go into the files as CP932: a character it cannot hold would be written as "?".
    const auto refuseunwritable = [&c](std::string_view text) {
        const std::optional<std::string> character = platform::first_not_cp932(text);
        if (!character)
            return false;
        c.prompter.message(platform::not_cp932_text(*character), platform::kProductTitle,
            { platform::Buttons::Ok, platform::Icon::Exclamation });
        return true;
    };
    const std::string company = store::firstword(f.Text5);
    const std::string reading = store::firstword(f.Text4);
    // Company and reading are tested together, so a comma in either refuses. The comma test runs
    // first, so only the first failure is said.
    if (refusecomma(company + reading) || refuseunwritable(company + reading))
        return StockEditResult::Refused;
    // Without the name box, the first word of Label11 is used as it stands, not cut to
    // kStockNameChars.
    std::string name = store::firstword(f.Label11);
    if (rules.ask_name) {
        const std::optional<std::string> answer = c.prompter.input(kStockNamePrompt, kStockNamePromptTitle, f.Label11);
        // A cancelled box or an empty answer keeps Label11's name; otherwise the answer's first
        // word is cut to 16 characters.
        if (answer && !answer->empty())
            name = platform::left_chars(store::firstword(*answer), kStockNameChars);
    }
    if (refusecomma(name) || refuseunwritable(name))
        return StockEditResult::Refused;
    // The market comes from the master's record, not from a field, and the rank is always 0 in
    // this edit.
    const std::string line = update::stockinfoline({ .code = code,
        .market = db.stock_table[static_cast<std::size_t>(position)].market,
        .name = name,
        .company = company,
        .reading = reading,
        .industry = industryofitem(f.gyousyucombo),
        .kind = kindofitem(f.jyoujyoucombo),
        .rank = 0 });
    // The same eight-digit day names the c-file and the log, and it is the c-file's first line.
    const std::string day = platform::formatdate8(c.today);
    const fs::path edit_file = c.program_dir / ("c" + day + ".txt");
    const fs::path log_file = c.program_dir / ("a" + day + ".txt");

    const bool done = runcorrection(c.prompter, kStockInfoChangeTask, [&] {
        instoretransaction(db, c.build.options.system_dir, [&](platform::FileTransaction& transaction) {
            // The one-line file is written through the transaction and then read back by the two
            // correction steps below, which take a file rather than lines.
            transaction.write(edit_file, update::textfilebytes({ day, line }));
            if (c.step)
                c.step(kIndexChangeStep);
            update::indexaddmerge(
                db, c.build.options, transaction, edit_file, { .remove_name_blanks = rules.remove_name_blanks });
            if (c.step)
                c.step(kSysChangeStep);
            update::sysfileaddnew(db, c.build.options, transaction, edit_file);
            // The c-file is removed in the same transaction once both steps have read it.
            transaction.remove(edit_file);
            if (rules.log_line) {
                // The log's length is handed to the transaction before the line is appended.
                transaction.keeplength(log_file);
                platform::append_text_lines(log_file, { line });
            }
            return true;
        });
    });
    // False from runcorrection covers a stop, a refusal and a failure alike, each already said.
    return done ? StockEditResult::Done : StockEditResult::Failed;
}

bool runcorrection(platform::Prompter& prompter, std::string_view task, const std::function<void()>& work)
{
    std::string said;
    platform::Icon icon = platform::Icon::Exclamation;
    try {
        work();
        return true;
    } catch (const update::RunStopped&) {
        said = std::string(task) + "を中止しました。ファイルは変更していません。";
        icon = platform::Icon::Information;
    } catch (const BuildRefused& e) {
        said = e.what();
    } catch (const std::exception& e) {
        // The correction's trap, for a file error or a fault alike: every file went back with its transaction.
        said = std::string(task) + "を中止しました。ファイルは変更していません。\r\n" + platform::failuretext(e);
        icon = platform::Icon::Critical;
    }
    prompter.message(said, taskcaption(task), { platform::Buttons::Ok, icon });
    return false;
}

} // namespace maintenance

// The rank update and clearing of the stock master, and the typed first price file.
#include "maintenance/ranks.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

#include "maintenance/viewer_edits.h"
#include "platform/failure_text.h"
#include "platform/files.h"
#include "platform/prompter.h"
#include "platform/text.h"
#include "store/file_support.h"
#include "store/layouts.h"
#include "store/lookups.h"
#include "store/master.h"
#include "store/text_helpers.h"

namespace maintenance {

namespace {

constexpr std::size_t kDateFieldChars = 8; // a first field of 8 characters marks the date line yyyymmdd
constexpr std::size_t kLineBreakBytes = 2; // CR LF, counted in the share of the file read
constexpr const char* kRanksUnchanged = "\n銘柄ランクは変更していません。";

// A rank file that cannot be used: what() is the message that says why.
class RankFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// No rank file at the path: the message that says so stands alone.
struct RankFileMissing { };

std::string ranklinetext(const std::string& path, std::size_t number, const std::string& line)
{
    return "銘柄ランク更新ファイル（" + path + "）の" + std::to_string(number) + "行目「" + line + "」";
}

// The copy of the master's stock records with the file's ranks set.
std::vector<store::StockRec> rankedtable(const RankContext& c, update::RunDisplay& display, const std::string& path)
{
    if (path.empty() || !platform::isfile(path))
        throw RankFileMissing {};
    const std::optional<std::vector<std::string>> text = platform::read_any_text_lines(path);
    if (!text)
        throw RankFileError("銘柄ランク更新ファイルを読み込めません：" + path);
    std::vector<store::StockRec> table = c.db.stock_table;
    const std::vector<std::string>& lines = *text;
    // The share counts decoded lines against decoded lines: a CP932 file's text is longer in UTF-8 than on disk.
    std::size_t total = 0;
    for (const std::string& line : lines)
        total += line.size() + kLineBreakBytes;
    const double length = static_cast<double>(std::max<std::size_t>(total, 1));
    std::size_t read = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::vector<std::string> f = store::splitfields(line, ",");
        if (f.size() > static_cast<std::size_t>(kMaxRankFields))
            throw RankFileError(
                ranklinetext(path, i + 1, line) + "は項目が" + std::to_string(kMaxRankFields) + "個を超えています。");
        if (platform::char_count(f[0]) == kDateFieldChars)
            continue;
        read += line.size() + kLineBreakBytes;
        display.line(f[0], static_cast<int>(static_cast<double>(read) / length * 100));
        if (f.size() < 2)
            throw RankFileError(ranklinetext(path, i + 1, line) + "にランクがありません。");
        const std::optional<int> rank = store::wholenumber16(f[1]);
        if (!rank)
            throw RankFileError(
                ranklinetext(path, i + 1, line) + "のランクが-32768から32767までの数値ではありません。");
        const int position = store::findstockrecord(c.db, store::padcode(f[0]), store::CodeMatch::Exact);
        if (position != store::kNoValue)
            table[static_cast<std::size_t>(position)].rank = *rank;
    }
    return table;
}

// vemo.sys rewritten whole from the table, record 1 as the file holds it, then the master reloaded from it.
void writemaster(const RankContext& c, const std::vector<store::StockRec>& table)
{
    const std::filesystem::path path = c.options.system_dir / store::kSysFileName;
    std::vector<platform::Record> records { store::diskheader(c.options.system_dir).raw };
    for (int i = 2; i <= c.db.stock_count && i < static_cast<int>(table.size()); ++i)
        records.push_back(store::stockrecord(table[static_cast<std::size_t>(i)]));
    store::rewriterecords(path, store::kSysRecordLength, records);
    const store::StoreOptions options = c.options;
    platform::SilentPrompter quiet;
    if (store::loadsysfile(
            c.db, [options] { return options; }, quiet, c.windows)
        != store::LoadOutcome::Loaded)
        throw std::runtime_error("銘柄マスターファイルを読み込めません：" + path.string());
}

void stop(platform::Prompter& prompter, std::string_view text)
{
    prompter.message(text, platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Critical });
}

} // namespace

bool vemosysrankchange(const RankContext& c, update::RunDisplay& display, const std::string& path)
{
    try {
        writemaster(c, rankedtable(c, display, path));
        return true;
    } catch (const update::RunStopped&) {
        return false;
    } catch (const platform::UndecodedText& e) {
        // UTF-16, or text that is neither CP932 nor UTF-8: the message names the file and the line.
        stop(c.prompter, std::string(e.what()) + kRanksUnchanged);
        return false;
    } catch (const RankFileMissing&) {
        stop(c.prompter, kRankFileFailed);
        return false;
    } catch (const RankFileError& e) {
        stop(c.prompter, std::string(e.what()) + kRanksUnchanged);
        return false;
    } catch (const std::exception& e) {
        // A failed write of vemo.sys or its reload: the old file and the master stay.
        stop(c.prompter,
            "銘柄マスターファイルに書き込めないため、銘柄ランクを修正できません。\n" + platform::failuretext(e));
        return false;
    }
}

bool askrankclear(const store::Database& db, platform::Prompter& prompter)
{
    // Every rank goes at one click: the stocks that hold one are counted in the question, いいえ the default.
    int ranked = 0;
    for (int i = 2; i <= db.stock_count && i < static_cast<int>(db.stock_table.size()); ++i)
        ranked += db.stock_table[static_cast<std::size_t>(i)].rank != 0 ? 1 : 0;
    const std::string question = "全銘柄（" + std::to_string(std::max(db.stock_count - 1, 0))
        + "銘柄）の銘柄ランクを0にします。今ランクのある銘柄：" + std::to_string(ranked)
        + "銘柄。元に戻すことはできません。\r\n\r\nクリアしてもいいですか？";
    return prompter.message(
               question, platform::kProductTitle, { platform::Buttons::YesNo, platform::Icon::Question, 2 })
        == platform::Answer::Yes;
}

bool vemosysrankclear(const RankContext& c, update::RunDisplay& display)
{
    try {
        std::vector<store::StockRec> table = c.db.stock_table;
        for (int i = 2; i <= c.db.stock_count && i < static_cast<int>(table.size()); ++i) {
            store::StockRec& s = table[static_cast<std::size_t>(i)];
            display.line(
                store::removeblanks(s.code), static_cast<int>(static_cast<double>(i) / c.db.stock_count * 100));
            s.rank = 0;
        }
        writemaster(c, table);
        return true;
    } catch (const update::RunStopped&) {
        return false;
    } catch (const std::runtime_error& e) {
        stop(c.prompter, e.what());
        return false;
    }
}

bool setfirstfiletyped(
    store::Database& db, const std::filesystem::path& system_dir, platform::Prompter& prompter, std::string_view text)
{
    try {
        const int last = store::diskheader(system_dir).last_price_file;
        const std::string typed = store::removeblanks(text);
        const std::optional<int> first = store::wholenumber16(typed);
        if (!first || std::to_string(*first) != typed || *first < 1 || *first > last) {
            prompter.message("先頭ファイルＮＯは１から" + std::to_string(last) + "までの整数で指定してください。",
                platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation });
            return false;
        }
        setfirstpricefile(db, system_dir, *first);
        return true;
    } catch (const std::runtime_error& e) {
        prompter.message(e.what(), platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation });
        return false;
    }
}

} // namespace maintenance

// The master refresh from 銘柄情報.txt: the file's usable lines set apart, then the index, the added list and the
// master merged from them in one transaction.
#include "update/master_refresh.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <utility>

#include "platform/file_transaction.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/layouts.h"
#include "store/lookups.h"
#include "store/text_helpers.h"
#include "update/new_listings.h"
#include "update/update_file.h"

namespace update {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kRefreshLineFields = 8;
// The number fields of a stock line (0-based), in SourceNumbers order.
constexpr std::size_t kRefreshNumberFields[] = { 1, 5, 6, 7 };

// The file's lines, the stock lines to merge, split once, and the stock lines that cannot be merged, named.
struct RefreshSource {
    std::vector<std::string> lines; // as read, UTF-8
    std::vector<SourceLine> stocks; // views into `lines`
    std::vector<std::string> bad_lines;
};

RefreshSource readrefreshsource(const fs::path& file)
{
    std::optional<std::vector<std::string>> lines = platform::read_text_lines(file);
    if (!lines || !platform::isfile(file))
        throw std::runtime_error("銘柄情報ファイルを読み込めません：" + file.string());
    RefreshSource source;
    source.lines = std::move(*lines);
    source.stocks.reserve(source.lines.size());
    for (std::size_t i = 0; i < source.lines.size(); ++i) {
        const std::string& line = source.lines[i];
        if (line.empty() || isdateline(line))
            continue;
        std::vector<std::string_view> f = store::splitfieldviews(line, ",");
        std::string reason;
        SourceNumbers numbers {};
        if (f.size() < kRefreshLineFields) {
            reason = "項目が8つに足りません";
        } else {
            for (std::size_t k = 0; k < numbers.size(); ++k) {
                const std::size_t n = kRefreshNumberFields[k];
                const std::optional<int> value = store::wholenumber16(f[n]);
                if (!value) {
                    reason = std::to_string(n + 1) + "番目の項目が16ビットの整数ではありません";
                    break;
                }
                numbers[k] = *value;
            }
        }
        if (reason.empty()) {
            source.stocks.push_back({ line, std::move(f), numbers });
            continue;
        }
        // Left out of what is merged: the merge would refuse the whole file for it.
        source.bad_lines.push_back(std::to_string(i + 1) + "行目：" + reason + "「" + line + "」");
    }
    return source;
}

// The tables a refresh changes, as they were before it: a failure or a stop puts back these and nothing else, so
// the rest of the store (price data, lists, windows' state) is never copied.
struct RefreshedTables {
    std::vector<store::StockRec> stock_table;
    int stock_count;
    store::SysHeader sys_header;
    std::vector<int> initial_counts, industry_counts, search_counts;
    int menu_list_index;
    int daily_count;
    std::vector<store::Bar> daily_bars;
    int daily_pos;
    std::vector<store::IndexRec> index_table;
    int index_count;
    std::vector<int> name_initial_counts;
    store::DelAddHeader added_header;
    std::vector<store::DelAddRec> added_table;

    // An index pass loads the index from the file before anything else: the one in the store is taken, not copied.
    RefreshedTables(store::Database& db, bool index_pass)
        : stock_table(db.stock_table)
        , stock_count(db.stock_count)
        , sys_header(db.sys_header)
        , initial_counts(db.initial_counts)
        , industry_counts(db.industry_counts)
        , search_counts(db.search_counts)
        , menu_list_index(db.menu_list_index)
        , daily_count(db.chart.daily_count)
        , daily_bars(db.chart.daily_bars)
        , daily_pos(db.daily_pos)
        , index_table(index_pass ? std::move(db.index_table) : db.index_table)
        , index_count(db.index_count)
        , name_initial_counts(db.name_initial_counts)
        , added_header(db.added_header)
        , added_table(db.added_table)
    {
        if (index_pass)
            db.index_count = 0;
    }
    void restore(store::Database& db)
    {
        db.stock_table = std::move(stock_table);
        db.stock_count = stock_count;
        db.sys_header = std::move(sys_header);
        db.initial_counts = std::move(initial_counts);
        db.industry_counts = std::move(industry_counts);
        db.search_counts = std::move(search_counts);
        db.menu_list_index = menu_list_index;
        db.chart.daily_count = daily_count;
        db.chart.daily_bars = std::move(daily_bars);
        db.daily_pos = daily_pos;
        db.index_table = std::move(index_table);
        db.index_count = index_count;
        db.name_initial_counts = std::move(name_initial_counts);
        db.added_header = std::move(added_header);
        db.added_table = std::move(added_table);
    }
};

// The passes of a refresh.
enum RefreshPasses : unsigned { kIndexPass = 1, kMasterPass = 2 };

// Reads the file, then runs the passes on its usable lines in one transaction journalled in the system folder; a
// failure or a stop puts every file and the store back. What was passed over is said once at the end.
MasterRefreshReport refresh(MasterRefreshContext& c, const fs::path& file, unsigned passes)
{
    RefreshSource source = readrefreshsource(file);
    // Each line's stock, looked up once for both passes: neither moves a stock within the master.
    for (SourceLine& line : source.stocks)
        line.position = store::findstockrecord(
            c.db, store::padcode(store::removeblanks(line.fields[0])), store::CodeMatch::Exact);
    MasterRefreshReport report;
    report.bad_lines = std::move(source.bad_lines);
    RefreshedTables saved(c.db, (passes & kIndexPass) != 0);
    try {
        platform::FileTransaction transaction(c.options.system_dir);
        if (passes & kIndexPass) {
            c.display.caption(kIndRefreshText);
            report.not_in_master = indexaddmerge(c.db, c.options, transaction, source.stocks, file,
                { .display = &c.display, .store_restored_on_failure = true });
        }
        if (passes & kMasterPass) {
            // The master's load counts a loaded index's letter counters again by the listing codes this pass writes.
            c.display.caption(kSysRefreshText);
            sysfileaddnew(c.db, c.options, transaction, source.stocks, file, &c.display);
        }
        transaction.commit();
    } catch (...) {
        saved.restore(c.db);
        throw;
    }
    const std::string text = masterrefreshreporttext(report);
    if (!text.empty())
        c.prompter.message(text, "ポルカナ", { platform::Buttons::Ok, platform::Icon::Exclamation });
    return report;
}

} // namespace

MasterRefreshReport kabugetsysrefresh(MasterRefreshContext& c, const fs::path& file)
{
    return refresh(c, file, kMasterPass);
}

MasterRefreshReport kabugetindrefresh(MasterRefreshContext& c, const fs::path& file)
{
    return refresh(c, file, kIndexPass);
}

MasterRefreshReport kabugetmasterrefresh(MasterRefreshContext& c)
{
    return refresh(c, c.options.system_dir / kStockInfoFile, kIndexPass | kMasterPass);
}

std::string masterrefreshreporttext(const MasterRefreshReport& report)
{
    std::string text;
    if (!report.not_in_master.empty()) {
        text = "銘柄コード：";
        for (std::size_t i = 0; i < report.not_in_master.size(); ++i)
            text += (i == 0 ? "" : "、") + report.not_in_master[i];
        text += "が見つかりません。";
    }
    if (!report.bad_lines.empty()) {
        text += (text.empty() ? "" : "\r\n") + std::string("銘柄情報ファイルの次の行は読み飛ばしました（")
            + std::to_string(report.bad_lines.size()) + "件）：";
        for (const std::string& line : report.bad_lines)
            text += "\r\n" + line;
    }
    return text;
}

} // namespace update

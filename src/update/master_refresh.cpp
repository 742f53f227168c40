// The master refresh from 銘柄情報.txt: the file's usable lines set apart, then the index, the added list and the
// master merged from them in one transaction.
#include "update/master_refresh.h"

#include <cstddef>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include "platform/file_transaction.h"
#include "platform/files.h"
#include "platform/prompter.h"
#include "platform/text.h"
#include "platform/text_line_views.h"
#include "store/layouts.h"
#include "store/lookups.h"
#include "store/master.h"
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
    platform::TextLineViews lines; // as read, UTF-8
    SourceLines stocks; // views into `lines`
    std::vector<std::string> bad_lines;
};

void readrefreshsource(const fs::path& file, RefreshSource& source)
{
    if (!source.lines.read(file))
        throw std::runtime_error("銘柄情報ファイルを読み込めません：" + file.string());
    const std::vector<std::string_view>& lines = source.lines.lines();
    std::vector<std::string_view>& fields = source.stocks.fields;
    fields.reserve(lines.size() * kRefreshLineFields);
    source.stocks.lines.reserve(lines.size());
    std::vector<std::size_t> first;
    first.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (line.empty() || isdateline(line))
            continue;
        const std::size_t at = fields.size();
        const std::size_t count = store::appendcommafields(line, fields);
        const std::string_view* const f = fields.data() + at;
        std::string reason;
        SourceNumbers numbers {};
        if (count < kRefreshLineFields) {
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
            first.push_back(at);
            source.stocks.lines.push_back({ line, {}, numbers });
            continue;
        }
        // Left out of what is merged: the merge would refuse the whole file for it.
        fields.resize(at);
        source.bad_lines.push_back(std::to_string(i + 1) + "行目：" + reason + "「" + std::string(line) + "」");
    }
    setsourcefields(source.stocks, first);
}

// The passes of a refresh.
enum RefreshPasses : unsigned { kIndexPass = 1, kMasterPass = 2 };

// Reads the file and makes each pass's files from its usable lines without touching the store, writes them in one
// transaction journalled in the system folder, and sets the store from them only once that has committed: a
// failure or a stop leaves every file and the store as they were. What was passed over is said once at the end.
MasterRefreshReport refresh(MasterRefreshContext& c, const fs::path& file, unsigned passes)
{
    // The files a refresh replaces have their old contents kept in the journal on a thread of their own while their
    // new bytes are made: a stop or a failure before the write undoes that, and leaves them as they were. The
    // transaction outlives the future, which waits for its thread however this ends.
    const fs::path& dir = c.options.system_dir;
    platform::FileTransaction transaction(dir);
    std::vector<fs::path> replaced;
    if (passes & kIndexPass) {
        replaced.push_back(dir / "vemo.ind");
        replaced.push_back(dir / "vemo.add");
    }
    if (passes & kMasterPass)
        replaced.push_back(dir / store::kSysFileName);
    std::future<void> kept
        = std::async(std::launch::async, [&transaction, &replaced] { transaction.keepforwrite(replaced); });
    // The index and the added list need nothing of the file: read on a thread of their own while it is.
    std::future<IndexMergeFiles> index_files;
    if (passes & kIndexPass)
        index_files = std::async(std::launch::async, [&c] { return IndexMergeFiles(c.db, c.options); });
    auto source = std::make_unique<RefreshSource>();
    readrefreshsource(file, *source);
    // Each line's code and stock, worked out once for both passes: neither moves a stock within the master.
    store::StockRecordFinder finder(c.db);
    for (SourceLine& line : source->stocks.lines) {
        line.code = store::removeblanks(line.fields[0]);
        line.position = finder.find(store::padcode(*line.code));
    }
    // The master's bytes need neither the display nor the index: made on a thread of their own while the index is
    // merged, the master pass then showing its lines. The future waits for its thread however this ends.
    std::future<std::string> master_bytes;
    if (passes & kMasterPass)
        master_bytes = std::async(
            std::launch::async, [&] { return sysfilebytes(c.db, c.options, source->stocks.lines, file, nullptr); });
    MasterRefreshReport report;
    report.bad_lines = std::move(source->bad_lines);
    std::optional<IndexMergeResult> index;
    std::optional<std::string> master;
    if (passes & kIndexPass) {
        c.display.caption(kIndRefreshText);
        index = indexmergebytes(c.db, index_files.get(), source->stocks.lines, file, { .display = &c.display });
        report.not_in_master = index->skipped;
    }
    if (passes & kMasterPass) {
        c.display.caption(kSysRefreshText);
        master = master_bytes.get();
        // As sysfilebytes shows them, each line's code with the share done.
        for (std::size_t n = 0; n < source->stocks.lines.size(); ++n)
            c.display.line(
                *source->stocks.lines[n].code, static_cast<int>((n + 1) * 100 / source->stocks.lines.size()));
    }
    // The file's lines are done with: given back on a thread of their own while the disk takes the files.
    std::future<void> freed = std::async(std::launch::async, [gone = std::move(source)]() mutable { gone.reset(); });
    {
        // The files are written and flushed side by side, their old contents kept by then.
        std::vector<std::pair<fs::path, std::string_view>> files;
        if (index) {
            files.emplace_back(dir / "vemo.ind", index->index_bytes);
            if (index->add_bytes)
                files.emplace_back(dir / "vemo.add", *index->add_bytes);
        }
        if (master)
            files.emplace_back(dir / store::kSysFileName, *master);
        kept.get();
        transaction.write(files);
        transaction.commit();
    }
    // Both were checked loadable before the write, so the store follows the files without a way to fail. After both
    // passes the two are loaded together, the index's letter counters counted by the master's new listing codes; a
    // master loaded alone counts them again by its own.
    if (index && master) {
        c.db.added_header = std::move(index->added_header);
        c.db.added_table = std::move(index->added_table);
        if (!store::loadmasterbytes(c.db, *master, index->index_bytes, c.options.deleteshow_check))
            throw std::runtime_error("銘柄マスターファイルを読み込めません：" + (dir / store::kSysFileName).string());
    } else if (index) {
        setmergedindex(c.db, c.options, *index);
    } else if (master) {
        reloadsys(c.db, c.options, *master);
    }
    const std::string text = masterrefreshreporttext(report);
    if (!text.empty())
        c.prompter.message(text, platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation });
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

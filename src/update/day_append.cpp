// The day append: restore check, backup set, new price file, day header, stock lines, day count, master write
// and margin week date, as one transaction.
#include "update/day_append.h"

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>

#include "platform/date.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/text.h"
#include "platform/window_services.h"
#include "store/industries.h"
#include "store/intraday_files.h"
#include "store/layouts.h"
#include "store/lists.h"
#include "store/lookups.h"
#include "store/master.h"
#include "store/price_files.h"
#include "store/text_helpers.h"
#include "update/day_prices.h"
#include "update/update_file.h"
#include "update/update_helpers.h"

namespace update {

namespace fs = std::filesystem;

namespace {

using platform::Record;
using platform::RecordFile;

constexpr std::string_view kAppendCaption = "ポルカナ（ランダム株価更新）";
constexpr std::size_t kNameWidth = 16;
constexpr std::size_t kDayHeadersLength = static_cast<std::size_t>(store::kDaysPerFile) * store::kDayHeaderLength;

// Answers every question No: a reload inside the run asks nothing, it fails.
class NoQuestions final : public platform::Prompter {
public:
    platform::Answer message(std::string_view, std::string_view, platform::MessageStyle) override
    {
        return platform::Answer::No;
    }
    std::optional<std::string> input(std::string_view, std::string_view, std::string_view) override { return {}; }
};

void reloadmaster(UpdateContext& c, int index_mode)
{
    NoQuestions prompter;
    platform::NoWindows windows;
    const store::OptionsSource options = [&c] { return c.options; };
    if (store::loadsysfile(c.db, options, prompter, windows) != store::LoadOutcome::Loaded)
        throw std::runtime_error(
            "銘柄マスターファイルを読み込めません：" + (c.options.system_dir / store::kSysFileName).string());
    if (store::loadindfile(c.db, index_mode, options, prompter, windows) != store::LoadOutcome::Loaded)
        throw std::runtime_error("銘柄名索引ファイルを読み込めません：" + (c.options.system_dir / "vemo.ind").string());
}

double headerdate(const fs::path& path, int slot) { return store::dayheaderdate(path, slot); }

// A 16-bit whole number written in a stock line (halves to the even neighbour).
int integerfield(std::string_view text, const char* field, std::string_view code)
{
    if (const std::optional<int> value = store::wholenumber16(text))
        return *value;
    throw std::invalid_argument("株価更新用ファイルの" + std::string(field) + "を整数に変換できません："
        + std::string(code) + "「" + std::string(text) + "」");
}

// The text as a 16-byte field holds it, trailing blanks included.
std::string namefield(std::string_view name) { return platform::cp932_to_utf8(platform::to_field(name, kNameWidth)); }

} // namespace

std::string changelogname(double today)
{
    // Built piece by piece: "C" + a temporary string draws a false overlap warning from GCC 12.
    std::string name = "C";
    name += platform::formatdate8(today);
    name += ".txt";
    return name;
}

void checkstockfields(const std::vector<std::string>& f, std::string_view line)
{
    const int count = static_cast<int>(f.size());
    if (count > kStockLineMaxFields)
        throw std::invalid_argument(
            "株価更新用ファイルの行の項目が多すぎます（" + std::to_string(count) + "項目）：" + std::string(line));
    if (count < kStockLineMinFields)
        return;
    integerfield(f[1], "上場コード", f[0]);
    if (count >= 9 && !f[8].empty())
        integerfield(f[8], "業種コード", f[0]);
}

StockLines::StockLines(UpdateRun& run, platform::FileTransaction& transaction, int day_file, double today)
    : run_(run)
    , c_(run.context())
    , tx_(transaction)
    , day_file_(day_file)
    , change_log_(c_.options.system_dir / changelogname(today))
{
}

std::optional<int> StockLines::stocklineregister(std::string_view line)
{
    if (line.empty())
        return std::nullopt;
    const std::vector<std::string> f = store::splitfields(line, ",");
    const int count = static_cast<int>(f.size());
    if (count > kStockLineMaxFields)
        throw std::invalid_argument(
            "株価更新用ファイルの行の項目が多すぎます（" + std::to_string(count) + "項目）：" + std::string(line));
    if (count < kStockLineMinFields || platform::char_count(f[0]) > static_cast<std::size_t>(store::kCodeWidth)
        || f[0].empty()) {
        run_.skippedline(std::string(line));
        return std::nullopt;
    }
    const std::size_t name_chars = platform::char_count(f[2]);
    const std::string name = name_chars >= 2 ? platform::mid_chars(f[2], 2, name_chars - 2) : std::string();
    const int idx = store::findstockrecord(c_.db, store::padcode(f[0]), store::CodeMatch::Exact);
    if (idx == store::kNoValue)
        return newlisting(f, name);
    knownstock(idx, f, name);
    return c_.db.stock_table[static_cast<std::size_t>(idx)].data_record;
}

std::optional<int> StockLines::newlisting(const std::vector<std::string>& f, const std::string& name)
{
    store::Database& db = c_.db;
    if (isnotrade(f[7]))
        return std::nullopt;
    std::string code = f[0];
    if (store::isdeletedcode(db, code))
        return std::nullopt;
    if (codelistcheck(c_.state.appended_stock_list, f[0]))
        return std::nullopt;

    store::StockRec fresh;
    fresh.code = store::padcode(f[0]);
    fresh.market = integerfield(f[1], "上場コード", f[0]);
    fresh.industry = f.size() >= 9 && !f[8].empty() ? integerfield(f[8], "業種コード", f[0]) : 0;
    fresh.kind = 0;
    fresh.name = namefield(name);

    const std::optional<std::string> reused = delfileio(
        db, c_.options.system_dir,
        [&db](std::string_view old) {
            return store::findstockrecord(db, store::padcode(old), store::CodeMatch::Exact) != store::kNoValue;
        },
        false);
    if (reused)
        deleted_changed_ = true;
    int record = 0;
    if (reused) {
        const int idx = store::findstockrecord(db, store::padcode(*reused), store::CodeMatch::Exact);
        store::StockRec& s = db.stock_table[static_cast<std::size_t>(idx)];
        record = s.data_record;
        ++reuse_count_;
        s.code = fresh.code;
        s.market = fresh.market;
        s.name = fresh.name;
        s.industry = fresh.industry;
        s.kind = fresh.kind;
        s.deleted = 0;
        moveintoorder(idx);
        blankreused(record);
    } else {
        std::vector<store::StockRec>& list = c_.state.appended_stock_list;
        record = db.stock_count + static_cast<int>(list.size()) + 1;
        if (record > store::kMaxInt16)
            throw std::overflow_error("データレコード番号が上限を超えます：" + f[0]);
        fresh.data_record = record;
        list.push_back(fresh);
        blanknew(record);
    }
    addlisting(fresh.code, fresh.name);
    return record;
}

// The reused element moves to its place in code order among elements 2..stock_count; the others keep theirs.
void StockLines::moveintoorder(int idx)
{
    std::vector<store::StockRec>& t = c_.db.stock_table;
    const auto first = t.begin() + 2;
    const auto end = t.begin() + (c_.db.stock_count + 1);
    const auto at = t.begin() + idx;
    store::StockRec moved = std::move(*at);
    std::move(at + 1, end, at);
    const auto last = end - 1;
    const auto place = std::upper_bound(
        first, last, moved, [](const store::StockRec& a, const store::StockRec& b) { return a.code < b.code; });
    std::move_backward(place, last, end);
    *place = std::move(moved);
}

void StockLines::knownstock(int idx, const std::vector<std::string>& f, const std::string& name)
{
    store::StockRec& s = c_.db.stock_table[static_cast<std::size_t>(idx)];
    const int market = integerfield(f[1], "上場コード", f[0]);
    const bool has_industry = f.size() >= 9 && !f[8].empty();
    const int industry = has_industry ? integerfield(f[8], "業種コード", f[0]) : 0;
    const int stored_industry = s.industry == store::kNoIndustry ? 0 : s.industry;
    const std::string stored = store::trimtrailblanks(s.name);
    const bool name_differs = stored != store::trimtrailblanks(namefield(name));
    const bool market_differs = s.market != market;
    if (name_differs || market_differs) {
        if (market_differs)
            logchange(f[0] + "," + f[2] + ",上場コード変更,旧：" + std::to_string(s.market) + ",新："
                + std::to_string(market));
        if (name_differs)
            logchange(f[0] + "," + f[2] + ",社名変更,旧：" + store::firstword(stored) + ",新：" + name);
        s.market = market;
        s.name = namefield(name);
        writestock(idx);
    }
    if (has_industry && stored_industry != industry) {
        logchange(f[0] + "," + f[2] + ",業種コード変更,旧：" + std::to_string(stored_industry) + ",新：" + f[8]);
        s.industry = industry;
        writestock(idx);
    }
}

void StockLines::writestock(int idx)
{
    const fs::path path = c_.options.system_dir / store::kSysFileName;
    tx_.keeprange(path, static_cast<std::uint64_t>(idx - 1) * store::kSysRecordLength, store::kSysRecordLength);
    RecordFile file(path, store::kSysRecordLength, RecordFile::Mode::ReadWrite);
    file.write(static_cast<std::uint64_t>(idx), store::stockrecord(c_.db.stock_table[static_cast<std::size_t>(idx)]));
}

void StockLines::logchange(const std::string& line)
{
    if (!log_changes_)
        return;
    tx_.keeplength(change_log_);
    platform::append_text_lines(change_log_, { line });
}

// Record `record` of each file made blank: nothing is done for a file that is not there, nor, when
// only_when_held, for one too short to hold the record. A shorter file is lengthened with blank records up to
// it, as the price files are extended: records written past the end would leave zeros between, which a price
// or intraday file reads as days traded at 0. The old bytes of every file go into one journal entry before the
// first write, so a reused record costs one flush of the journal, not one per file.
void StockLines::blank(const std::vector<Blanking>& files, int record)
{
    struct Planned {
        const Blanking* file;
        std::uintmax_t held;
    };
    std::vector<Planned> planned;
    std::vector<platform::FileTransaction::FileRanges> ranges;
    for (const Blanking& f : files) {
        const std::size_t length = f.length;
        if (!platform::isfile(f.path))
            continue;
        const std::uintmax_t held = fs::file_size(f.path) / length;
        if (f.only_when_held && held < static_cast<std::uintmax_t>(record))
            continue;
        // Only the records written are journalled: the record, and the blank ones that lengthen the file up to it.
        const std::uintmax_t first
            = std::min<std::uintmax_t>(static_cast<std::uintmax_t>(record), std::max<std::uintmax_t>(held + 1, 2));
        ranges.push_back({ f.path,
            { { static_cast<std::uint64_t>((first - 1) * length),
                static_cast<std::uint64_t>((static_cast<std::uintmax_t>(record) - first + 1) * length) } } });
        planned.push_back({ &f, held });
    }
    if (planned.empty())
        return;
    tx_.keepranges(ranges);
    for (const Planned& p : planned) {
        const std::size_t length = p.file->length;
        Record r(length);
        if (length == store::kPriceRecordLength || length == store::kIntradayRecordLength)
            r.bytes() = store::emptypricerecord().substr(0, length);
        RecordFile file(p.file->path, length, RecordFile::Mode::ReadWrite);
        // Record 1 is a header, never a stock's: left as writing past the end leaves it.
        for (std::uintmax_t n = std::max<std::uintmax_t>(p.held + 1, 2); n < static_cast<std::uintmax_t>(record); ++n)
            file.write(static_cast<std::uint64_t>(n), r);
        file.write(static_cast<std::uint64_t>(record), r);
    }
}

// The day's file is the newest when a day is appended; a stored day rewritten may lie in an older one, and the
// files after it must not show the previous holder's days either.
int StockLines::lastpricefile() const { return std::max(day_file_, c_.db.sys_header.last_price_file); }

void StockLines::blankreused(int record)
{
    const store::SysHeader& h = c_.db.sys_header;
    std::vector<Blanking> files;
    for (int n = h.first_price_file; n <= lastpricefile(); ++n)
        files.push_back({ c_.options.random_dir / store::pricefilename(n), store::kPriceRecordLength, true });
    for (int n = 1; n <= c_.DaytimeFilecount; ++n)
        files.push_back(
            { c_.options.random_dir / store::intradayfilename(n, ".dat"), store::kIntradayRecordLength, true });
    files.push_back({ c_.options.system_dir / "vemo.lin", store::kTrendRecordLength, false });
    for (int n = h.first_margin_file; n <= h.last_margin_file; ++n)
        files.push_back({ c_.options.random_dir / store::marginfilename(n), store::kMarginRecordLength, true });
    blank(files, record);
}

void StockLines::blanknew(int record)
{
    // Every file from the day's on gets the record, so a later day finds it in the newest file.
    std::vector<Blanking> files;
    for (int n = day_file_; n <= lastpricefile(); ++n)
        files.push_back({ c_.options.random_dir / store::pricefilename(n), store::kPriceRecordLength, false });
    if (c_.DaytimeFilecount >= 1)
        files.push_back({ c_.options.random_dir / store::intradayfilename(c_.DaytimeFilecount, ".dat"),
            store::kIntradayRecordLength, false });
    files.push_back({ c_.options.system_dir / "vemo.lin", store::kTrendRecordLength, false });
    files.push_back({ c_.options.random_dir / store::marginfilename(c_.db.sys_header.last_margin_file),
        store::kMarginRecordLength, false });
    blank(files, record);
}

void StockLines::addlisting(const std::string& code, const std::string& name)
{
    store::Database& db = c_.db;
    std::vector<store::DelAddRec> table = db.added_table;
    table.resize(static_cast<std::size_t>(std::max(db.added_header.count, 0)) + 1);
    if (table.size() > static_cast<std::size_t>(store::kMaxInt16))
        throw std::overflow_error("新規上場銘柄ファイルの件数が上限を超えます");
    store::DelAddRec entry;
    entry.code = code;
    entry.name = name;
    table.push_back(std::move(entry));
    store::DelAddHeader header = db.added_header;
    header.count = static_cast<int>(table.size()) - 1;
    db.added_header = std::move(header);
    db.added_table = std::move(table);
    added_changed_ = true;
}

void StockLines::writelists()
{
    store::Database& db = c_.db;
    if (added_changed_) {
        std::string bytes = store::encodedeladdheader(db.added_header).bytes();
        for (std::size_t i = 1; i < db.added_table.size(); ++i)
            bytes += store::encodedeladdrec(db.added_table[i]).bytes();
        tx_.write(c_.options.system_dir / "vemo.add", bytes);
        added_changed_ = false;
    }
    if (deleted_changed_) {
        writedelfile(db, c_.options.system_dir, tx_);
        deleted_changed_ = false;
    }
}

void StockLines::appendedmastermerge()
{
    writelists();
    store::Database& db = c_.db;
    std::vector<store::StockRec> list = c_.state.appended_stock_list;
    if (list.empty() && reuse_count_ == 0)
        return;
    std::sort(
        list.begin(), list.end(), [](const store::StockRec& a, const store::StockRec& b) { return a.code < b.code; });
    const fs::path path = c_.options.system_dir / store::kSysFileName;
    std::string bytes;
    {
        RecordFile file(path, store::kSysRecordLength, RecordFile::Mode::Read);
        bytes = file.read(1).bytes();
    }
    auto stock = db.stock_table.begin() + 2;
    const auto stocks_end = db.stock_table.begin() + (db.stock_count + 1);
    auto added = list.begin();
    while (stock != stocks_end || added != list.end()) {
        const bool table_first = added == list.end() || (stock != stocks_end && stock->code < added->code);
        bytes += store::stockrecord(table_first ? *stock++ : *added++).bytes();
    }
    tx_.write(path, bytes);
    // The reload replaces the index whole (never in place): its old content is kept as a link, not copied.
    tx_.keepforwrite({ c_.options.system_dir / "vemo.ind" });
    reloadmaster(c_, 1);
}

namespace {

// One append, from the restore check to the commit.
class DayAppend {
public:
    explicit DayAppend(UpdateRun& run)
        : run_(run)
        , c_(run.context())
        , tx_(run.transaction() ? *run.transaction() : own_.emplace(c_.options.system_dir))
    {
    }
    void run();

private:
    std::vector<std::string> readlines() const;
    std::vector<std::pair<fs::path, fs::path>> backupset(const store::SysHeader& h) const;
    void restore(const store::SysHeader& h);
    void backup(const store::SysHeader& h);
    void openpricefile(const fs::path& path);
    void writedayheader(const fs::path& path, int slot);
    void writedaycount(int file, int slot);
    void marginweek(int file, int slot);

    UpdateRun& run_;
    UpdateContext& c_;
    std::optional<platform::FileTransaction> own_; // when the step is called outside the driver
    platform::FileTransaction& tx_;
    bool restored_ = false;
};

std::vector<std::string> DayAppend::readlines() const
{
    const fs::path& path = run_.file().path;
    std::optional<std::vector<std::string>> lines = platform::read_text_lines(path);
    if (!lines || lines->empty())
        throw std::runtime_error("株価更新用ファイルを読み込めません：" + path.string());
    // A second date line would put the rest of the file on another day: refused before anything is written.
    for (std::size_t i = 1; i < lines->size(); ++i) {
        const std::string& l = (*lines)[i];
        if (platform::char_count(l) == kDateLineLength && l != run_.file().date_line)
            throw std::runtime_error("株価更新用ファイルの" + std::to_string(i + 1) + "行目に別の日付があります：" + l
                + "（" + path.string() + "）");
    }
    return *lines;
}

// The working files of the backup set and their copies, under the file numbers of the header.
std::vector<std::pair<fs::path, fs::path>> DayAppend::backupset(const store::SysHeader& h) const
{
    const fs::path& sys = c_.options.system_dir;
    const fs::path& random = c_.options.random_dir;
    const fs::path& save = c_.paths.systemsave_dir;
    std::vector<std::pair<fs::path, fs::path>> set;
    for (const char* name : { store::kSysFileName, "vemo.ind", "vemo.del", "vemo.add" })
        set.emplace_back(sys / name, save / name);
    set.emplace_back(random / store::pricefilename(h.last_price_file), save / store::pricefilename(h.last_price_file));
    set.emplace_back(
        random / store::marginfilename(h.last_margin_file), save / store::marginfilename(h.last_margin_file));
    return set;
}

// The newest stored day is already this file's day: the backup set goes back over the working files (a file
// the set lacks, apart from the master and the price file, was not there when it was taken).
void DayAppend::restore(const store::SysHeader& h)
{
    const auto set = backupset(h);
    for (std::size_t i = 0; i < set.size(); ++i) {
        const auto& [working, copy] = set[i];
        const bool required = i == 0 || i == 4;
        if (platform::isfile(copy))
            tx_.copy(copy, working);
        else if (required)
            throw std::runtime_error("最新の取引日を戻すバックアップファイルがありません：" + copy.string());
        else
            tx_.remove(working);
    }
    store::loaddelfile(c_.db, c_.options.system_dir);
    store::loadaddfile(c_.db, c_.options.system_dir);
    reloadmaster(c_, 0);
    restored_ = true;
}

// The copies are made in one go: one journal entry for all, and their flushes side by side.
void DayAppend::backup(const store::SysHeader& h)
{
    std::vector<std::pair<fs::path, fs::path>> copies;
    for (const auto& [working, copy] : backupset(h)) {
        if (platform::isfile(working))
            copies.emplace_back(working, copy);
        else
            tx_.remove(copy);
    }
    tx_.copy(copies);
}

// The new day's price file: made with 100 empty day headers and an empty record for every stock, the day then
// written into it in place as into any stored file; or, when it is already there (today's day added for intraday
// prices), kept and lengthened to hold every stock. A file made here is journalled as new before it is there, so a
// rollback or a replay removes it, and needs no journal of the bytes written into it.
void DayAppend::openpricefile(const fs::path& path)
{
    const std::size_t records = static_cast<std::size_t>(std::max(c_.db.stock_count, 1));
    const std::string empty = store::emptypricerecord();
    if (!platform::isfile(path)) {
        tx_.keeplength(path);
        // Written from one empty record, never from an image of the whole file: filling 30 MB of fresh memory costs
        // more than writing it.
        platform::create_repeated_file(path, std::string(store::kPriceRecordLength, '\0'), empty, records - 1);
        return;
    }
    std::string bytes = platform::read_file_bytes(path).value_or(std::string());
    bytes.resize(bytes.size() / store::kPriceRecordLength * store::kPriceRecordLength);
    if (bytes.size() >= records * store::kPriceRecordLength)
        return;
    while (bytes.size() < records * store::kPriceRecordLength)
        bytes += empty;
    tx_.write(path, bytes);
}

void DayAppend::writedayheader(const fs::path& path, int slot)
{
    tx_.keeprange(path, static_cast<std::uint64_t>(slot - 1) * store::kDayHeaderLength, store::kDayHeaderLength);
    RecordFile headers(path, store::kDayHeaderLength, RecordFile::Mode::ReadWrite);
    Record header = headers.read(static_cast<std::uint64_t>(slot));
    header.set_f64(0, run_.file().date);
    header.set_cy(8, platform::Currency(slot));
    headers.write(static_cast<std::uint64_t>(slot), header);
}

void DayAppend::writedaycount(int file, int slot)
{
    const fs::path path = c_.options.system_dir / store::kSysFileName;
    tx_.keeprange(path, 0, store::kSysRecordLength);
    store::SysHeader h = store::diskheader(c_.options.system_dir);
    h.last_price_file = file;
    h.last_file_days = slot;
    {
        RecordFile sys(path, store::kSysRecordLength, RecordFile::Mode::ReadWrite);
        sys.write(1, store::encodesysheader(h));
    }
    c_.db.sys_header.last_price_file = file;
    c_.db.sys_header.last_file_days = slot;
    c_.db.sys_header.raw = store::encodesysheader(h);
}

// A new margin week begins when the new day's weekday does not follow the previous stored day's within the
// same week: the date becomes the newest margin slot's week date.
void DayAppend::marginweek(int file, int slot)
{
    const double date = run_.file().date;
    const double previous = slot > 1
        ? headerdate(c_.options.random_dir / store::pricefilename(file), slot - 1)
        : headerdate(c_.options.random_dir / store::pricefilename(file - 1), store::kDaysPerFile);
    if (restored_)
        return;
    if (platform::weekday(date) > platform::weekday(previous) && date - previous < 7)
        return;
    // The slot dates of the newest margin file, or a new file (made whole) and the header of vemo.sys naming it.
    const int newest = c_.db.sys_header.last_margin_file;
    tx_.keeprange(c_.options.random_dir / store::marginfilename(newest), 0, store::kMarginRecordLength);
    const fs::path next = c_.options.random_dir / store::marginfilename(newest + 1);
    if (platform::isfile(next))
        tx_.keep(next);
    else
        tx_.keeplength(next);
    tx_.keeprange(c_.options.system_dir / store::kSysFileName, 0, store::kSysRecordLength);
    creditdateset(c_.db, c_.options, c_.prompter, date);
}

void DayAppend::run()
{
    run_.caption(kAppendCaption);
    if (c_.paths.systemsave_dir.empty())
        throw std::runtime_error(
            "バックアップフォルダ（systemsave_dir）が設定されていないため、新しい取引日を追加できません。");
    const std::vector<std::string> lines = readlines();
    store::loadaddfile(c_.db, c_.options.system_dir);

    // The day count vemo.sys holds decides: a slot dated in memory only is filled, never taken for a day that
    // an earlier run appended.
    store::SysHeader h = store::diskheader(c_.options.system_dir);
    if (h.last_file_days >= 1
        && headerdate(c_.options.random_dir / store::pricefilename(h.last_price_file), h.last_file_days)
            == run_.file().date) {
        restore(h);
        h = store::diskheader(c_.options.system_dir);
    }
    if (h.last_file_days < 0 || h.last_file_days > store::kDaysPerFile)
        throw std::runtime_error("銘柄マスターファイルの日数が範囲外です：" + std::to_string(h.last_file_days));
    // Days are only ever added at the newest end: an earlier or equal date would stand after a later day.
    if (const double newest = store::neweststoreddate(c_.options.random_dir, h); newest >= run_.file().date)
        throw std::runtime_error("株価更新用ファイルの日付（" + platform::formatdate(run_.file().date)
            + "）が最新の取引日（" + platform::formatdate(newest)
            + "）より後ではないため、新しい取引日として追加できません。");
    int file = h.last_price_file;
    int slot = h.last_file_days + 1;
    const fs::path random = c_.options.random_dir;
    if (h.last_file_days >= store::kDaysPerFile) {
        file = h.last_price_file + 1;
        slot = 1;
        if (file > store::kMaxInt16)
            throw std::overflow_error("価格ファイルの番号が上限を超えます");
        openpricefile(random / store::pricefilename(file));
    }
    // The backup is taken under the numbers the header will hold after this day, which a later restore uses.
    fs::create_directories(c_.paths.systemsave_dir);
    store::SysHeader after = h;
    after.last_price_file = file;
    backup(after);

    const fs::path prices = random / store::pricefilename(file);
    if (!platform::isfile(prices))
        throw std::runtime_error("価格ファイルがありません：" + prices.string());
    c_.state.appended_stock_list.clear();
    StockLines stocks(run_, tx_, file, platform::dateonly(c_.clock.now_local()));
    const std::uintmax_t length = std::max<std::uintmax_t>(fs::file_size(run_.file().path), 1);
    std::uintmax_t read = 0;
    std::optional<DayPriceFile> day; // opened at the first stock line, for all of them
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        read += platform::cp932_length(line) + 2;
        const int percent = static_cast<int>(std::min<std::uintmax_t>(read * 100 / length, 100));
        if (platform::char_count(line) == kDateLineLength) {
            run_.line("", percent);
            writedayheader(prices, slot);
            continue;
        }
        run_.line(store::splitfields(line, ",").front(), percent);
        const std::optional<int> record = stocks.stocklineregister(line);
        if (!record)
            continue;
        const std::vector<std::string> parts = store::splitfields(line, ",");
        if (!day)
            day.emplace(c_.db, c_.options, file, &tx_);
        day->store(*record, slot, DayLine { parts[0], parts[3], parts[4], parts[5], parts[6], parts[7] });
    }
    day.reset();
    run_.line("", 100);
    writedaycount(file, slot);
    stocks.appendedmastermerge();
    marginweek(file, slot);
    if (own_)
        own_->commit();
}

} // namespace

void randomupdate(UpdateRun& run)
{
    DayAppend(run).run();
    run.context().last_data_date = run.file().date;
}

} // namespace update

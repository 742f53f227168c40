// The update helpers: appended codes, vemo.del's reuse and counts, the margin week date.
#include "update/update_helpers.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <unordered_map>

#include "platform/files.h"
#include "platform/prompter.h"
#include "platform/recordfile.h"
#include "platform/text.h"
#include "store/file_support.h"
#include "store/layouts.h"
#include "store/lists.h"
#include "store/margin_files.h"
#include "store/text_helpers.h"

namespace update {

namespace {

using platform::Record;
using platform::RecordFile;
using store::DelAddHeader;
using store::DelAddRec;

// The header as these helpers write it: its 16-byte text blank and the integers at 24 and 26 zero.
DelAddHeader blankheader(DelAddHeader header, int count)
{
    // Works on a copy and returns it; the header passed in is left unchanged.
    header.count = count;
    header.raw.set_text(8, 16, "");
    header.raw.set_i16(24, 0);
    header.raw.set_i16(26, 0);
    return header;
}

// Records 1.. of vemo.del: the header, then entries 1..n of the 1-based table; the table becomes what was
// encoded, as reading the file back would give it.
std::vector<Record> dellistrecords(const DelAddHeader& header, std::vector<DelAddRec>& table)
{
    std::vector<Record> records { store::encodedeladdheader(header) };
    // Entry 0 of the 1-based table is unused, hence the start at 1.
    for (std::size_t i = 1; i < table.size(); ++i) {
        records.push_back(store::encodedeladdrec(table[i]));
        // Decoding the encoded record back makes the in-memory entry equal to what a later load of
        // the file would give.
        table[i] = store::decodedeladdrec(records.back());
    }
    return records;
}

// True when the stock's record in the newest price file (`size` bytes long) holds a price in the slot: that day's
// bytes alone are read. A record the file does not hold, and record 1 (the day headers), hold none.
bool hasprice(const RecordFile& file, std::uint64_t size, int record, int slot)
{
    // Record 1 holds the day headers; lower numbers are not stock records.
    if (record < 2)
        return false;
    // Slots are 1-based: slot 3 starts 2 × kPriceDayLength bytes into the record.
    const std::size_t at = static_cast<std::size_t>(slot - 1) * store::kPriceDayLength;
    // Record r begins at (r-1) × kPriceRecordLength. If the day's bytes would end beyond the file
    // size, the file does not hold them.
    if (static_cast<std::uint64_t>(record - 1) * store::kPriceRecordLength + at + store::kPriceDayLength > size)
        return false;
    std::array<char, store::kPriceDayLength> day {};
    file.read_part(static_cast<std::uint64_t>(record), at, day.size(), day.data());
    return store::decodepriceday(day.data()).hasdata();
}

} // namespace

bool codelistcheck(const std::vector<store::StockRec>& appended_stock_list, std::string_view code)
{
    // The length is counted in characters, not bytes. A longer code cannot match any padded code.
    if (platform::char_count(code) > static_cast<std::size_t>(store::kCodeWidth))
        return false;
    // Stored codes are padded, so the key is padded before the comparison.
    const std::string key = store::padcode(code);
    return std::any_of(appended_stock_list.begin(), appended_stock_list.end(),
        [&](const store::StockRec& s) { return s.code == key; });
}

std::optional<std::string> delfileio(store::Database& db, const std::filesystem::path& system_dir,
    const std::function<bool(std::string_view)>& usable, bool write_file)
{
    // Bounded by the table, whose entry 0 is unused, so a header count larger than the table does
    // not read past its end.
    const int count = std::min(db.deleted_header.count, static_cast<int>(db.deleted_table.size()) - 1);
    int taken = 0;
    // The first entry that qualifies is taken. A null `usable` accepts any code.
    for (int i = 1; i <= count && taken == 0; ++i) {
        const DelAddRec& e = db.deleted_table[static_cast<std::size_t>(i)];
        if (e.mark == -1 && e.counter > kReusableAfter && (!usable || usable(store::removeblanks(e.code))))
            taken = i;
    }
    if (taken == 0)
        return std::nullopt;
    const std::string code = store::removeblanks(db.deleted_table[static_cast<std::size_t>(taken)].code);
    // Slot 0 is the unused placeholder of the 1-based table.
    std::vector<DelAddRec> work(1);
    for (int i = 1; i <= count; ++i)
        if (i != taken)
            work.push_back(db.deleted_table[static_cast<std::size_t>(i)]);
    DelAddHeader header = blankheader(db.deleted_header, count - 1);
    std::string bytes;
    for (const Record& r : dellistrecords(header, work))
        bytes += r.bytes();
    // With write_file false, only the in-memory table changes.
    if (write_file)
        platform::write_file_atomically(system_dir / "vemo.del", bytes);
    // db changes only after the write has returned, so a throwing write leaves it as it was.
    db.deleted_header = std::move(header);
    db.deleted_table = std::move(work);
    return code;
}

void writedelfile(
    const store::Database& db, const std::filesystem::path& system_dir, platform::FileTransaction& transaction)
{
    // The same bound as in delfileio: no entry beyond the table is encoded.
    const int count = std::min(db.deleted_header.count, static_cast<int>(db.deleted_table.size()) - 1);
    std::string bytes = store::encodedeladdheader(db.deleted_header).bytes();
    for (int i = 1; i <= count; ++i)
        bytes += store::encodedeladdrec(db.deleted_table[static_cast<std::size_t>(i)]).bytes();
    transaction.write(system_dir / "vemo.del", bytes);
}

void delistedcheck(store::Database& db, const store::StoreOptions& options, RunDisplay& display,
    platform::FileTransaction* transaction)
{
    display.caption("ポルカナ（上場廃止銘柄チェック）");
    const store::SysHeader& h = db.sys_header;
    const int slot = h.last_file_days;
    const std::filesystem::path path = options.random_dir / store::pricefilename(h.last_price_file);
    // The newest day's slot must lie within 1..kDaysPerFile.
    if (slot < 1 || slot > store::kDaysPerFile)
        throw std::runtime_error("最新の取引日がありません（最新の価格ファイルの日数：" + std::to_string(slot) + "）");
    if (!platform::isfile(path))
        throw std::runtime_error("価格ファイルがありません：" + path.string());

    // The newest day of each stock read from the newest price file, not the whole file: a buffer of the file's size
    // costs more to fill than the reads of the days.
    const RecordFile prices(path, store::kPriceRecordLength, RecordFile::Mode::Read);
    const std::uint64_t size = prices.size_bytes();

    // vemo.del as the file holds it now, and its entries by code (the first entry of a code counts).
    store::Database list;
    // Loaded into a separate Database, so the update works from the file's present content rather
    // than from db's copy.
    store::loaddelfile(list, options.system_dir);
    std::vector<DelAddRec> table = std::move(list.deleted_table);
    // Trimmed or padded with default entries to the header's count. A negative count leaves only
    // slot 0.
    table.resize(static_cast<std::size_t>(std::max(list.deleted_header.count, 0)) + 1);
    std::unordered_map<std::string, std::size_t> entry_of;
    for (std::size_t i = 1; i < table.size(); ++i)
        entry_of.emplace(table[i].code, i);

    bool changed = false;
    const int last = std::min(db.stock_count, static_cast<int>(db.stock_table.size()) - 1);
    for (int i = 2; i <= last; ++i) {
        const store::StockRec& stock = db.stock_table[static_cast<std::size_t>(i)];
        // For example, i = 50 of 200 stocks shows 25%.
        display.line(store::removeblanks(stock.code), db.stock_count > 0 ? i * 100 / db.stock_count : 100);
        if (hasprice(prices, size, stock.data_record, slot))
            continue;
        changed = true;
        if (auto it = entry_of.find(stock.code); it != entry_of.end()) {
            DelAddRec& e = table[it->second];
            // A known code missing a price again has its counter raised, capped at kMaxInt16.
            e.counter = std::min(e.counter + 1, store::kMaxInt16);
            continue;
        }
        DelAddRec e;
        e.code = stock.code;
        e.name = stock.name;
        e.counter = 1;
        e.mark = 0;
        // Indexed at once, so a repeated code later in the stock table raises this entry instead
        // of adding another.
        entry_of.emplace(e.code, table.size());
        table.push_back(std::move(e));
    }
    // With every stock priced on the newest day, vemo.del is not rewritten.
    if (!changed)
        return;
    // The count must fit the file's 16-bit count field.
    if (table.size() - 1 > static_cast<std::size_t>(store::kMaxInt16))
        throw std::overflow_error(
            "削除銘柄管理ファイルの件数が上限を超えます：" + (options.system_dir / "vemo.del").string());
    DelAddHeader header = blankheader(list.deleted_header, static_cast<int>(table.size()) - 1);
    store::rewriterecords(
        options.system_dir / "vemo.del", store::kDelAddRecordLength, dellistrecords(header, table), transaction);
    db.deleted_header = std::move(header);
    db.deleted_table = std::move(table);
}

void creditdateset(store::Database& db, const store::StoreOptions& options, platform::Prompter& prompter, double date)
{
    const int slot = store::makemarginslot(db, options, date, store::kNoValue);
    // kNoValue means no margin file holds the date; the user is told, and nothing is written.
    if (slot == store::kNoValue) {
        prompter.message("更新信用データ日付のファイルが見つかりません。", platform::kProductTitle,
            { platform::Buttons::Ok, platform::Icon::Exclamation, 1 });
        return;
    }
    writemarginslotheader(options, db.margin_file_found, slot, date);
}

void writemarginslotheader(const store::StoreOptions& options, int file_number, int slot, double date)
{
    const std::filesystem::path path = options.random_dir / store::marginfilename(file_number);
    if (!platform::isfile(path))
        throw std::runtime_error("信用残ファイルがありません：" + path.string());
    RecordFile file(path, store::kMarginRecordLength, RecordFile::Mode::ReadWrite);
    Record header = file.read(1);
    // Slots are 1-based: slot 2's entry starts kMarginEntryLength bytes into header record 1. Its
    // date is at +0, and the slot number as currency at +8.
    const std::size_t at = static_cast<std::size_t>(slot - 1) * store::kMarginEntryLength;
    header.set_f64(at, date);
    header.set_cy(at + 8, platform::Currency(slot));
    file.write(1, header);
}

std::string listedlines(const std::vector<std::string>& items)
{
    std::string text;
    // Lists at most kListedInMessage items. With a limit L and 25 items, L lines follow, then a
    // count of 25 − L.
    for (std::size_t i = 0; i < items.size() && i < kListedInMessage; ++i)
        text += "\r\n" + items[i];
    if (items.size() > kListedInMessage)
        text += "\r\nほか" + std::to_string(items.size() - kListedInMessage) + "件";
    return text;
}

namespace {

// The lines of each file that `lines` names (each once), under the file's name; "" when there are none.
std::string filelines(
    const std::vector<FileReport>& files, std::vector<std::string> FileReport::*lines, std::size_t& total)
{
    std::string text;
    for (const FileReport& f : files) {
        std::vector<std::string> unique;
        // Duplicates are dropped and the first occurrence keeps its order. `total` counts the
        // unique lines only.
        for (const std::string& l : f.*lines)
            if (std::find(unique.begin(), unique.end(), l) == unique.end())
                unique.push_back(l);
        // A file with none of these lines is left out of the text.
        if (unique.empty())
            continue;
        total += unique.size();
        text += "\r\n\r\n株価更新用ファイル：" + f.path.string() + "（" + std::to_string(unique.size()) + "行）"
            + listedlines(unique);
    }
    return text;
}

} // namespace

void sayskippedlines(platform::Prompter& prompter, const std::vector<FileReport>& files)
{
    std::size_t skipped = 0, unwritten = 0;
    const std::string database = filelines(files, &FileReport::skipped_lines, skipped);
    const std::string csv = filelines(files, &FileReport::csv_unwritten_lines, unwritten);
    std::string text;
    if (skipped != 0)
        text = "株価更新で読み飛ばした行があります（" + std::to_string(skipped)
            + "行）。\r\n項目が８つ未満の行、銘柄コードが８文字を超える行は更新していません。" + database;
    if (unwritten != 0)
        text += std::string(text.empty() ? "" : "\r\n\r\n") + "ＣＳＶ株価データに書き込めなかった行があります（"
            + std::to_string(unwritten) + "行）。" + csv;
    // With no skipped and no unwritten lines, no message is shown.
    if (text.empty())
        return;
    prompter.message(text, platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation, 1 });
}

} // namespace update

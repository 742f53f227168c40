// The index prices from their history files, and the price files padded to the master's record count.
#include "update/index_prices.h"

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>

#include "platform/files.h"
#include "platform/prompter.h"
#include "platform/recordfile.h"
#include "store/layouts.h"
#include "store/lookups.h"
#include "store/master.h"
#include "store/text_helpers.h"
#include "update/day_rewrite.h"
#include "update/index_csv.h"

namespace update {

namespace fs = std::filesystem;

namespace {

using platform::RecordFile;

bool zeroprices(const store::Bar& b)
{
    const platform::Currency zero(0);
    return b.open == zero && b.high == zero && b.low == zero && b.close == zero;
}

} // namespace

void datafileextend(
    const fs::path& random_dir, int first_file, int last_file, int stock_count, platform::FileTransaction* transaction)
{
    const fs::path first = random_dir / store::pricefilename(first_file);
    if (first_file < 1 || !platform::isfile(first))
        return;
    const std::uintmax_t held = fs::file_size(first) / store::kPriceRecordLength;
    if (held >= static_cast<std::uintmax_t>(stock_count))
        return;
    const std::string empty = store::emptypricerecord();
    for (int f = first_file; f <= last_file; ++f) {
        const fs::path path = random_dir / store::pricefilename(f);
        if (!platform::isfile(path))
            continue;
        const std::uintmax_t records = fs::file_size(path) / store::kPriceRecordLength;
        // A file shorter than the first gets its own missing records too: a record written past a file's end would
        // leave the ones between as zeros, which read as days of price 0 rather than days without data.
        const std::uintmax_t from = records + 1;
        if (from > static_cast<std::uintmax_t>(stock_count))
            continue;
        platform::Record blank(store::kPriceRecordLength);
        blank.bytes() = empty;
        if (transaction)
            transaction->keeplength(path);
        RecordFile file(path, store::kPriceRecordLength, RecordFile::Mode::ReadWrite);
        for (std::uintmax_t r = from; r <= static_cast<std::uintmax_t>(stock_count); ++r)
            file.write(static_cast<std::uint64_t>(r), blank);
    }
}

void indexcsvupdate(UpdateRun& run, std::string_view index_code)
{
    UpdateContext& c = run.context();
    const std::string code = store::removeblanks(index_code);
    if (code.empty())
        return;
    const fs::path csv = c.options.system_dir / (code + ".csv");
    if (!platform::isfile(csv))
        return;
    // The index's record in every price file stands or falls with the others: a kill half way through would leave
    // part of its history refreshed. The driver's transaction holds every index of the step; called on its own the
    // step keeps one of its own.
    std::optional<platform::FileTransaction> own;
    platform::FileTransaction* transaction = run.transaction();
    if (!transaction)
        transaction = &own.emplace(c.options.system_dir);
    const store::SysHeader h = store::diskheader(c.options.system_dir);
    datafileextend(c.options.random_dir, h.first_price_file, h.last_price_file, c.db.stock_count, transaction);
    const int idx = store::findstockrecord(c.db, store::padcode(code), store::CodeMatch::Exact);
    if (idx == store::kNoValue) {
        if (own)
            own->commit();
        c.prompter.message("銘柄コード：" + code + "が見つかりません。", platform::kProductTitle,
            { platform::Buttons::Ok, platform::Icon::Exclamation, 1 });
        return;
    }
    const int record = c.db.stock_table[static_cast<std::size_t>(idx)].data_record;
    run.line(code, 0);
    const std::vector<store::Bar> rows = readindexcsv(csv);
    const std::map<double, DaySlot> days = storeddays(c.options.random_dir, h);
    std::map<int, std::map<int, store::Bar>> changes; // file → slot → the day's values
    for (const store::Bar& row : rows) {
        const auto day = days.find(row.date);
        if (day == days.end() || zeroprices(row))
            continue;
        changes[day->second.file][day->second.slot] = row;
    }
    // Every file's record is journalled at once (one flush), before the first of them is written.
    const std::uint64_t offset = static_cast<std::uint64_t>(record - 1) * store::kPriceRecordLength;
    std::vector<platform::FileTransaction::FileRanges> kept;
    for (const auto& entry : changes) {
        const fs::path path = c.options.random_dir / store::pricefilename(entry.first);
        if (fs::file_size(path) / store::kPriceRecordLength < static_cast<std::uint64_t>(record))
            throw std::out_of_range("価格ファイルに指数のレコードがありません：" + path.string());
        kept.push_back({ path, { { offset, store::kPriceRecordLength } } });
    }
    if (!kept.empty())
        transaction->keepranges(kept);
    for (const auto& [file, slots] : changes) {
        RecordFile prices(
            c.options.random_dir / store::pricefilename(file), store::kPriceRecordLength, RecordFile::Mode::ReadWrite);
        platform::Record r = prices.read(static_cast<std::uint64_t>(record));
        for (const auto& [slot, bar] : slots) {
            store::Bar day = bar;
            day.date = 0;
            store::encodepriceday(day, r.bytes().data() + static_cast<std::size_t>(slot - 1) * store::kPriceDayLength);
        }
        prices.write(static_cast<std::uint64_t>(record), r);
    }
    if (own)
        own->commit();
}

} // namespace update

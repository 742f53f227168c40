// newestdayexport: one read of the newest price file, then one line per index entry from its master record.
#include "maintenance/newest_day.h"

#include <algorithm>
#include <stdexcept>

#include "platform/date.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "store/layouts.h"
#include "store/lookups.h"
#include "store/search.h"
#include "store/text_helpers.h"

namespace maintenance {

namespace fs = std::filesystem;

// Reads only the last price file's newest day. That day's slot is the header's `last_file_days`,
// counted from 1.
std::vector<std::string> newestdaylines(const store::Database& db, const store::StoreOptions& options)
{
    const store::SysHeader& h = db.sys_header;
    const fs::path path = options.random_dir / store::pricefilename(h.last_price_file);
    const int slot = h.last_file_days;
    // A slot outside 1 to `kDaysPerFile`, a file number below 1 or a missing file ends the export
    // before any read.
    if (h.last_price_file < 1 || slot < 1 || slot > store::kDaysPerFile || !platform::isfile(path))
        throw std::runtime_error("最新の株価ファイルを読み込めません：" + path.string());
    platform::RecordFile file(path, store::kPriceRecordLength, platform::RecordFile::Mode::Read);
    const std::uint64_t records = file.record_count();
    if (records < 1)
        throw std::runtime_error("最新の株価ファイルを読み込めません：" + path.string());
    const std::size_t day_at = static_cast<std::size_t>(slot - 1);
    platform::Record header(store::kDayHeaderLength);
    // Record 1 holds one day header per slot. For slot 37 the header starts at 36 ×
    // `kDayHeaderLength`, and its first 8 bytes are the date used for the first line.
    file.read_part(1, day_at * store::kDayHeaderLength, store::kDayHeaderLength, header.bytes().data());

    // Code order from a sorted list of the entries: the program's index stays in name order.
    struct Entry {
        const store::StockRec* stock;
        store::Bar day;
    };
    std::vector<const store::IndexRec*> sorted;
    // Entries are taken from 1 up to `index_count`, clamped to the table's size. A negative count
    // gives no entries.
    const std::size_t count
        = std::min(static_cast<std::size_t>(std::max(db.index_count, 0)) + 1, db.index_table.size());
    for (std::size_t i = 1; i < count; ++i)
        sorted.push_back(&db.index_table[i]);
    std::stable_sort(sorted.begin(), sorted.end(), [](const store::IndexRec* a, const store::IndexRec* b) {
        return store::compareblankpadded(a->code, b->code) < 0;
    });
    std::vector<Entry> entries;
    entries.reserve(sorted.size());
    for (const store::IndexRec* e : sorted) {
        // A position below 2 means the code was not found in the master, and the entry is left
        // out.
        const int position = store::findstockrecord(db, e->code, store::CodeMatch::Exact);
        if (position < 2)
            continue;
        const store::StockRec& s = db.stock_table[static_cast<std::size_t>(position)];
        // A data record past the file's records is left out rather than read beyond the end.
        if (s.data_record >= 1 && static_cast<std::uint64_t>(s.data_record) <= records)
            entries.push_back({ &s, {} });
    }

    // Each entry's day alone read from its record, in record order: the other 99 days of a record are not needed,
    // and copying them cost more than the rest of the export.
    std::vector<Entry*> by_record;
    // The pointers go into `entries`, which is not changed after this point, so they stay valid
    // while reading.
    for (Entry& e : entries)
        by_record.push_back(&e);
    std::stable_sort(by_record.begin(), by_record.end(),
        [](const Entry* a, const Entry* b) { return a->stock->data_record < b->stock->data_record; });
    // Each read takes one day of one record: record `data_record`, at offset `day_at` ×
    // `kPriceDayLength`.
    char raw[store::kPriceDayLength];
    for (Entry* e : by_record) {
        file.read_part(static_cast<std::uint64_t>(e->stock->data_record), day_at * store::kPriceDayLength,
            store::kPriceDayLength, raw);
        e->day = store::decodepriceday(raw);
    }

    std::vector<std::string> lines { platform::formatdate8(header.f64(0)) };
    lines.reserve(entries.size() + 1);
    for (const Entry& e : entries) {
        const store::Bar& day = e.day;
        // A volume of −1 marks a stock with no data that day, and such a stock writes no line.
        if (day.volume == platform::Currency(-1))
            continue;
        const store::StockRec& s = *e.stock;
        std::string line = store::removeblanks(s.code);
        line += ',';
        line += std::to_string(s.market);
        line += ",\"";
        line += store::firstword(s.name);
        line += '"';
        for (const platform::Currency& v : { day.open, day.high, day.low, day.close, day.volume }) {
            line += ',';
            // When the volume is 0, all five numbers are written as "0", whatever the stored
            // prices are.
            if (day.volume == platform::Currency(0))
                line += '0';
            else
                v.append_to(line);
        }
        line += ',';
        line += std::to_string(s.industry);
        lines.push_back(std::move(line));
    }
    return lines;
}

void newestdayexport(const store::Database& db, const store::StoreOptions& options, const fs::path& program_dir)
{
    const std::vector<std::string> lines = newestdaylines(db, options);
    const fs::path folder = program_dir / "yahoo";
    fs::create_directories(folder);
    platform::write_text_lines(folder / "CheckTodayData.txt", lines);
}

} // namespace maintenance

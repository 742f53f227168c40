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

std::vector<std::string> newestdaylines(const store::Database& db, const store::StoreOptions& options)
{
    const store::SysHeader& h = db.sys_header;
    const fs::path path = options.random_dir / store::pricefilename(h.last_price_file);
    const int slot = h.last_file_days;
    if (h.last_price_file < 1 || slot < 1 || slot > store::kDaysPerFile || !platform::isfile(path))
        throw std::runtime_error("最新の株価ファイルを読み込めません：" + path.string());
    std::string bytes;
    std::uint64_t records = 0;
    {
        platform::RecordFile file(path, store::kPriceRecordLength, platform::RecordFile::Mode::Read);
        records = file.record_count();
        if (records < 1)
            throw std::runtime_error("最新の株価ファイルを読み込めません：" + path.string());
        file.read_span(1, static_cast<std::size_t>(records), bytes);
    }
    const std::size_t day_at = static_cast<std::size_t>(slot - 1);
    platform::Record header(store::kDayHeaderLength);
    std::copy_n(bytes.data() + day_at * store::kDayHeaderLength, store::kDayHeaderLength, header.bytes().data());
    std::vector<std::string> lines { platform::formatdate8(header.f64(0)) };

    // Code order from a copy: the program's index stays in name order.
    const auto first = db.index_table.begin() + 1;
    std::vector<store::IndexRec> entries(first,
        first + std::min<std::ptrdiff_t>(db.index_count, static_cast<std::ptrdiff_t>(db.index_table.size()) - 1));
    std::stable_sort(entries.begin(), entries.end(), [](const store::IndexRec& a, const store::IndexRec& b) {
        return store::compareblankpadded(a.code, b.code) < 0;
    });
    for (const store::IndexRec& entry : entries) {
        const int position = store::findstockrecord(db, entry.code, store::CodeMatch::Exact);
        if (position < 2)
            continue;
        const store::StockRec& s = db.stock_table[static_cast<std::size_t>(position)];
        if (s.data_record < 1 || static_cast<std::uint64_t>(s.data_record) > records)
            continue;
        const store::Bar day = store::decodepriceday(bytes.data()
            + static_cast<std::size_t>(s.data_record - 1) * store::kPriceRecordLength
            + day_at * store::kPriceDayLength);
        if (day.volume == platform::Currency(-1))
            continue;
        std::string values;
        for (const platform::Currency& v : { day.open, day.high, day.low, day.close, day.volume })
            values += "," + (day.volume == platform::Currency(0) ? std::string("0") : v.to_string());
        lines.push_back(store::removeblanks(s.code) + "," + std::to_string(s.market) + ",\"" + store::firstword(s.name)
            + "\"" + values + "," + std::to_string(s.industry));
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

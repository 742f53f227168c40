// The analysis-date cache: its reset, its refill of one slot and its record file.
#include "analysis/analysis_cache.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <stdexcept>

#include "platform/date.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "store/date_lookups.h"
#include "store/lookups.h"
#include "store/text_helpers.h"

namespace analysis {

namespace {

// Each group holds kAnalysisSlots + 1 = 8 int16 values, so 16 bytes; the daily, weekly and monthly
// groups then fill the 48-byte record exactly.
constexpr std::size_t kGroupBytes = (kAnalysisSlots + 1) * sizeof(std::int16_t);
constexpr std::size_t kDateField = 3; // 0-based: the fourth field of a stock line
// Record 1 is the header holding the stock count; stock records start at 2, the same numbering
// ana_day_table is indexed by.
constexpr int kHeaderRecord = 1;
constexpr int kFirstStockRecord = 2;

// The table's size: every stock's data record fits, even one numbered past the master's count.
std::size_t tablesize(const store::Database& db)
{
    // Starting from stock_count keeps the table at least as long as the master's count; a stock
    // with a larger data record widens it. With stock_count 2500 and one data_record of 2600, the
    // size is 2601. The bound on stock_table.size() stops the loop at a shorter table.
    int last = std::max(db.stock_count, kHeaderRecord);
    for (int p = kFirstStockRecord; p <= db.stock_count && p < static_cast<int>(db.stock_table.size()); ++p)
        last = std::max(last, db.stock_table[static_cast<std::size_t>(p)].data_record);
    // Plus one because the index is the record number itself, with element 0 unused.
    return static_cast<std::size_t>(last) + 1;
}

platform::Record encode(const AnaDayEntry& e)
{
    platform::Record r(kAnaDayRecordLength);
    // Slot k of each group lands at byte 2k within that group: weekly slot 3 sits at 16 + 6 = 22.
    // Element 0 is written too and stays 0.
    for (std::size_t k = 0; k <= kAnalysisSlots; ++k) {
        r.set_i16(k * sizeof(std::int16_t), e.daily[k]);
        r.set_i16(kGroupBytes + k * sizeof(std::int16_t), e.weekly[k]);
        r.set_i16(2 * kGroupBytes + k * sizeof(std::int16_t), e.monthly[k]);
    }
    return r;
}

// A position as the 16-bit field holds it; one beyond its range cannot name a bar there.
std::int16_t field(int position)
{
    // Positions outside the int16 range are stored as kNoValue, the same mark as a date not among
    // the daily bars, so they never wrap to some other bar.
    if (position < std::numeric_limits<std::int16_t>::min() || position > std::numeric_limits<std::int16_t>::max())
        return static_cast<std::int16_t>(store::kNoValue);
    return static_cast<std::int16_t>(position);
}

} // namespace

AnaDayEntry AnalysisCache::entry(int data_record) const
{
    // Records 0 and 1 and any past the table give an all-zero entry, read as no hit in any slot.
    if (data_record < kFirstStockRecord || data_record >= static_cast<int>(ana_day_table.size()))
        return {};
    return ana_day_table[static_cast<std::size_t>(data_record)];
}

void analysiscachereset(AnalysisCache& cache, const store::Database& db, const std::filesystem::path& system_dir)
{
    const std::size_t size = tablesize(db);
    platform::RecordFile file(system_dir / kAnaDayFileName, kAnaDayRecordLength, platform::RecordFile::Mode::ReadWrite);
    // The header is read and only its first int16 replaced, so its other bytes keep their values.
    platform::Record header = file.read(kHeaderRecord);
    header.set_i16(0, field(db.stock_count));
    file.write(kHeaderRecord, header);
    const platform::Record zero(kAnaDayRecordLength);
    // Only records 2 through size − 1 are zeroed; records in the file beyond that are not written.
    for (std::size_t r = kFirstStockRecord; r < size; ++r)
        file.write(r, zero);
    file.flush();
    // The memory table and counts change only after every write and the flush, so a write that
    // throws leaves them as they were.
    cache.ana_day_table.assign(size, AnaDayEntry {});
    cache.analysis_daily_count = cache.analysis_weekly_count = cache.analysis_monthly_count = 0;
}

AnalysisCacheFill analysiscachefill(AnalysisCache& cache, const store::Database& bars,
    const std::filesystem::path& system_dir, const std::filesystem::path& extra_result_file, int slot)
{
    // The slot is checked before the table, the file or the counts are touched.
    if (slot < 1 || slot > kAnalysisSlots)
        throw std::invalid_argument("analysiscachefill: slot " + std::to_string(slot));
    const std::size_t size = tablesize(bars);
    // The table only grows, so entries past this master's range keep their positions.
    if (cache.ana_day_table.size() < size)
        cache.ana_day_table.resize(size);
    platform::RecordFile file(system_dir / kAnaDayFileName, kAnaDayRecordLength, platform::RecordFile::Mode::ReadWrite);
    // The counts are set before the extra result file is read, so they change even when that file
    // cannot be read.
    cache.analysis_daily_count = bars.chart.daily_count;
    cache.analysis_weekly_count = bars.chart.weekly_count;
    cache.analysis_monthly_count = bars.chart.monthly_count;

    AnalysisCacheFill fill;
    const std::optional<std::vector<std::string>> lines = platform::read_text_lines(extra_result_file);
    if (!lines) {
        // An unreadable file stops with stopped_line 0; nothing is written and the file is not
        // flushed.
        fill.stopped = true;
        return fill;
    }
    const std::size_t k = static_cast<std::size_t>(slot);
    int number = 0;
    for (const std::string& line : *lines) {
        ++number;
        const std::vector<std::string> fields = store::splitfields(line, ",");
        std::string code = fields[0];
        // Lines whose first field is not a ticker code are passed over without stopping, but
        // number has already advanced, so stopped_line stays the file's own line number.
        if (!store::istickercode(code))
            continue;
        const int p = store::findstockrecord(bars, code);
        if (p == store::kNoValue)
            continue;
        const std::optional<double> date
            = fields.size() > kDateField ? platform::parsedate(store::removeblanks(fields[kDateField])) : std::nullopt;
        if (!date) {
            fill.stopped = true;
            fill.stopped_line = number;
            // Breaking rather than returning keeps the lines already recorded and still flushes
            // the file.
            break;
        }
        const int r = bars.stock_table[static_cast<std::size_t>(p)].data_record;
        if (r < kFirstStockRecord || static_cast<std::size_t>(r) >= cache.ana_day_table.size())
            continue;
        AnaDayEntry& e = cache.ana_day_table[static_cast<std::size_t>(r)];
        const int day = store::finddayindexquiet(bars, *date);
        // A date missing from the daily bars is counted but still recorded, as kNoValue; the
        // weekly and monthly positions are looked up on their own.
        if (day == store::kNoValue)
            ++fill.missing_dates;
        e.daily[k] = field(day);
        e.weekly[k] = field(store::findweekofday(bars, *date));
        e.monthly[k] = field(store::findmonthofday(bars, *date));
        // The whole record is rewritten from memory, carrying the other slots' values; a stock
        // listed twice ends with its last line's positions.
        file.write(static_cast<std::uint64_t>(r), encode(e));
        ++fill.stocks;
    }
    file.flush();
    return fill;
}

} // namespace analysis

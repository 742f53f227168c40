// The margin-balance files.
#include "store/margin_files.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/files.h"
#include "platform/recordfile.h"
#include "store/layouts.h"

namespace store {

namespace {

using platform::RecordFile;

// `found` is set to the newest file when it holds a dated slot. A file not full is stepped back to its last slot
// dated on or before `cut`, or before the series' last weekly bar when `cut` is 0.
template <typename ReadSlots>
int lastslot(
    const Database& db, ReadSlots readslots_of, const StockSeries& series, double cut, int fallback, int& found)
{
    const std::vector<Bar>& weekly = series.weekly_bars;
    if (db.margin_data_present == 0)
        return fallback;
    const int newest = db.sys_header.last_margin_file;
    const SlotDates dates = readslots_of(newest);
    int result = fallback;
    for (int i = 1; i <= kSlotsPerMarginFile; ++i) {
        if (dates[static_cast<std::size_t>(i)] != 0) {
            result = i;
            found = newest;
            continue;
        }
        if (result == fallback || series.weekly_count == 0)
            continue;
        if (series.weekly_count >= static_cast<int>(weekly.size()))
            break;
        const double limit = cut > 0 ? cut : weekly[static_cast<std::size_t>(series.weekly_count)].date;
        if (limit < dates[static_cast<std::size_t>(result)]) {
            for (int j = result; j >= 1; --j)
                if (dates[static_cast<std::size_t>(j)] <= limit) {
                    result = j;
                    break;
                }
        }
        break;
    }
    return result;
}

// A margin file as the family makes it: the slot headers empty and numbered 1 to 100, and a record of zero
// balances for every other record of the master.
std::string emptymarginfile(int stock_count)
{
    platform::Record header(kMarginRecordLength);
    for (int i = 1; i <= kSlotsPerMarginFile; ++i)
        header.set_cy(static_cast<std::size_t>(i - 1) * kMarginEntryLength + 8, Currency(i));
    std::string bytes(static_cast<std::size_t>(stock_count < 1 ? 1 : stock_count) * kMarginRecordLength, '\0');
    bytes.replace(0, kMarginRecordLength, header.bytes());
    return bytes;
}

} // namespace

SlotDates marginslotdates(const StoreOptions& options, int n)
{
    SlotDates dates {};
    const std::filesystem::path path = options.random_dir / marginfilename(n);
    if (!platform::isfile(path))
        return dates;
    RecordFile file(path, kMarginRecordLength, RecordFile::Mode::Read);
    platform::Record header = file.read(1);
    for (int i = 1; i <= kSlotsPerMarginFile; ++i)
        dates[static_cast<std::size_t>(i)] = header.f64(static_cast<std::size_t>(i - 1) * kMarginEntryLength);
    return dates;
}

int firstmarginfile(const SysHeader& header) { return std::max(header.first_margin_file, 1); }

int findmarginslot(Database& db, const StoreOptions& options, double date, int fallback)
{
    for (int n = firstmarginfile(db.sys_header); n <= db.sys_header.last_margin_file; ++n) {
        SlotDates dates = marginslotdates(options, n);
        for (int i = 1; i <= kSlotsPerMarginFile; ++i)
            if (dates[static_cast<std::size_t>(i)] == date) {
                db.margin_file_found = n;
                return i;
            }
    }
    return fallback;
}

bool marginfilesexist(const Database& db, const StoreOptions& options)
{
    bool all = true;
    for (int n = firstmarginfile(db.sys_header); n <= db.sys_header.last_margin_file; ++n) {
        std::error_code ec;
        const std::filesystem::path path = options.random_dir / marginfilename(n);
        if (!platform::isfile(path) || std::filesystem::file_size(path, ec) == 0 || ec)
            all = false;
    }
    return all;
}

int findlastmarginslot(Database& db, const StoreOptions& options, int fallback)
{
    return lastslot(
        db, [&](int n) { return marginslotdates(options, n); }, db.chart, 0, fallback, db.margin_file_found);
}

int findlastmarginslotsecond(Database& db, const StoreOptions& options, int fallback)
{
    return lastslot(
        db, [&](int n) { return marginslotdates(options, n); }, db.second, 0, fallback, db.margin_file_found);
}

namespace {

int readerslot(
    const Database& db, SeriesReader& reader, const StockSeries& series, double cut, int fallback, int& found)
{
    auto cached = [&](int n) {
        const SeriesReader::Dates* dates = reader.margindates(n);
        return dates ? *dates : SlotDates {};
    };
    return lastslot(db, cached, series, cut, fallback, found);
}

} // namespace

int lastmarginslot(
    const Database& db, SeriesReader& reader, const StockSeries& series, double last_day, int fallback, int& found)
{
    return readerslot(db, reader, series, last_day, fallback, found);
}

int findlastmarginslot(Database& db, SeriesReader& reader, bool second, int fallback)
{
    return readerslot(db, reader, second ? db.second : db.chart, 0, fallback, db.margin_file_found);
}

int makemarginslot(Database& db, const StoreOptions& options, double date, int fallback)
{
    const int newest = db.sys_header.last_margin_file;
    SlotDates dates = marginslotdates(options, newest);
    // The latest stored date before the first empty slot; an empty newest file continues the one before.
    double latest = 0;
    if (dates[1] == 0 && newest > firstmarginfile(db.sys_header)) {
        SlotDates before = marginslotdates(options, newest - 1);
        for (int i = kSlotsPerMarginFile; i >= 1 && latest == 0; --i)
            latest = before[static_cast<std::size_t>(i)];
    }
    for (int i = 1; i <= kSlotsPerMarginFile; ++i) {
        double held = dates[static_cast<std::size_t>(i)];
        if (held == date) {
            db.margin_file_found = newest;
            return i;
        }
        if (held == 0) {
            if (date < latest)
                return fallback;
            // Start-up removes a newest file that holds no week; the slot given must be one the caller can
            // write, so the file is made again as it was first made.
            const std::filesystem::path path = options.random_dir / marginfilename(newest);
            if (!platform::isfile(path))
                platform::write_file_atomically(path, emptymarginfile(db.stock_count));
            db.margin_file_found = newest;
            return i;
        }
        latest = held;
    }
    if (latest > date)
        return fallback;
    const int next = newest + 1;
    if (next > kMaxInt16)
        throw std::overflow_error("信用残ファイルの番号が上限に達したため、これ以上のファイルを追加できません。");

    // Only the newest-margin-file field of the master's header changes, on disk and in memory; the other
    // fields in memory (a day added in this run) stay as they are. The master is opened before the new file
    // is made and written after it, so it never names a file that is not there, and a master that cannot be
    // opened leaves no new file behind.
    const std::filesystem::path master_path = options.system_dir / kSysFileName;
    if (!platform::isfile(master_path))
        throw std::runtime_error("ファイルに書き込めません：" + master_path.string() + "（ファイルがありません）");
    RecordFile master(master_path, kSysRecordLength, RecordFile::Mode::ReadWrite);
    platform::Record first = master.read(1);
    first.set_i16(18, static_cast<std::int16_t>(next));

    platform::write_file_atomically(options.random_dir / marginfilename(next), emptymarginfile(db.stock_count));
    master.write(1, first);
    db.sys_header.raw.set_i16(18, static_cast<std::int16_t>(next));
    db.sys_header.last_margin_file = next;
    db.margin_file_found = next;
    return 1;
}

} // namespace store

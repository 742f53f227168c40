// Day numbering of the price files and the adding of today's trading day.
#include "store/price_files.h"

#include <stdexcept>

#include "platform/files.h"
#include "platform/recordfile.h"
#include "store/layouts.h"
#include "store/usdate.h"

namespace store {

namespace {

using platform::RecordFile;

// The date in day header `slot` of a price file; 0 when the file or the slot is not there.
double headerdate(const std::filesystem::path& path, int slot)
{
    if (!platform::isfile(path))
        return 0;
    RecordFile file(path, kDayHeaderLength, RecordFile::Mode::Read);
    return file.read(static_cast<std::uint64_t>(slot)).f64(0);
}

} // namespace

double dayheaderdate(const std::filesystem::path& price_file, int slot)
{
    if (slot < 1 || slot > kDaysPerFile || !platform::isfile(price_file))
        return 0;
    RecordFile file(price_file, kDayHeaderLength, RecordFile::Mode::Read);
    if (file.record_count() < static_cast<std::uint64_t>(slot))
        return 0;
    return file.read(static_cast<std::uint64_t>(slot)).f64(0);
}

double neweststoreddate(const StoreOptions& options)
{
    const std::filesystem::path master = options.system_dir / kSysFileName;
    if (!platform::isfile(master))
        return 0;
    RecordFile sys(master, kSysRecordLength, RecordFile::Mode::Read);
    if (sys.record_count() < 1)
        return 0;
    return neweststoreddate(options.random_dir, decodesysheader(sys.read(1)));
}

double neweststoreddate(const std::filesystem::path& random_dir, const SysHeader& header)
{
    if (header.last_file_days >= 1)
        return dayheaderdate(random_dir / pricefilename(header.last_price_file), header.last_file_days);
    if (header.last_price_file - 1 < header.first_price_file)
        return 0;
    return dayheaderdate(random_dir / pricefilename(header.last_price_file - 1), kDaysPerFile);
}

void daytofileslot(const Database& db, int day, int& file, int& slot)
{
    long n = static_cast<long>(db.sys_header.first_price_file - 1) * kDaysPerFile + day;
    if (n > kMaxInt16 || n < -kMaxInt16 - 1)
        throw std::overflow_error("株価ファイルの番号の範囲を超える日付番号です（" + std::to_string(day) + "日目）。");
    int ni = static_cast<int>(n);
    // ⌊(n − 1) / 100⌋ for n ≤ 0 as well.
    int q = ni - 1 >= 0 ? (ni - 1) / kDaysPerFile : -((kDaysPerFile - ni) / kDaysPerFile);
    file = q + 1;
    slot = ni - (file - 1) * kDaysPerFile;
}

void addtradingday(Database& db, const StoreOptions& options, const platform::Clock& clock)
{
    db.today_exists = 0;
    if (db.day_added != 0)
        return;
    const double today = ustoday(clock);
    SysHeader& h = db.sys_header;
    // Whether today is stored is read from the newest day header on disk: the chart stock's bars may not
    // be loaded yet.
    if (headerdate(options.random_dir / pricefilename(h.last_price_file), h.last_file_days) == today) {
        db.today_exists = -1;
        return;
    }
    int file = h.last_price_file;
    int slot = h.last_file_days + 1;
    if (h.last_file_days >= kDaysPerFile) {
        file = h.last_price_file + 1;
        slot = 1;
    }
    long days = static_cast<long>(file - h.first_price_file) * kDaysPerFile + slot;
    long n = static_cast<long>(h.first_price_file - 1) * kDaysPerFile + days;
    if (file > kMaxInt16 || days > kMaxInt16 || n > kMaxInt16)
        throw std::overflow_error("株価ファイルの番号が上限に達したため、これ以上の日付を追加できません。");

    const std::filesystem::path path = options.random_dir / pricefilename(file);
    if (slot == 1 && file != h.last_price_file && !platform::isfile(path)) {
        std::string bytes(static_cast<std::size_t>(db.stock_count) * kPriceRecordLength, '\0');
        const std::string empty = emptypricerecord();
        for (int r = 2; r <= db.stock_count; ++r)
            bytes.replace(static_cast<std::size_t>(r - 1) * kPriceRecordLength, kPriceRecordLength, empty);
        platform::write_file_atomically(path, bytes);
    }
    // Opening a missing file for writing would leave a stub of day headers without a single stock's record.
    if (!platform::isfile(path))
        throw std::runtime_error("本日の取引日を追加できません。価格ファイルがありません：" + path.string());
    {
        RecordFile prices(path, kPriceRecordLength, RecordFile::Mode::ReadWrite);
        RecordFile headers(path, kDayHeaderLength, RecordFile::Mode::ReadWrite);
        platform::Record header = headers.read(static_cast<std::uint64_t>(slot));
        double held = header.f64(0);
        if (held != 0 && held != today) {
            // An earlier run added this day and no price update confirmed it: its prices are not today's.
            RecordFile days_of(path, kPriceDayLength, RecordFile::Mode::ReadWrite);
            platform::Record empty(kPriceDayLength);
            encodepriceday(emptyday(), empty.bytes().data());
            std::uint64_t records = prices.record_count();
            for (std::uint64_t r = 2; r <= records; ++r)
                days_of.write((r - 1) * kDaysPerFile + static_cast<std::uint64_t>(slot), empty);
        }
        header.set_f64(0, today);
        header.set_cy(8, Currency(slot));
        headers.write(static_cast<std::uint64_t>(slot), header);
    }
    h.last_price_file = file;
    h.last_file_days = slot;
    db.day_added = -1;
}

} // namespace store

// The intraday files: 3200-byte records of 80 five-minute slots, record 1 the day's time grid.
#include "store/intraday_files.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <system_error>

#include "platform/date.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "store/file_support.h"

namespace store {

namespace {

// Offsets of a slot's five values within its kIntradaySlotLength bytes.
constexpr std::size_t kOpen = kIntradayOpen, kHigh = kIntradayHigh, kLow = kIntradayLow, kClose = kIntradayClose,
                      kVolume = kIntradayVolume;

// The per-stock record of a new ".adm" file: an empty 16-byte text at offset 4 and −1 as a 32-bit
// float at offset 36; all other bytes are zero.
platform::Record blankadmrecord()
{
    platform::Record r(kIntradayAdmRecordLength);
    r.set_text(4, 16, "");
    r.set_f32(36, -1.0f);
    return r;
}

// The whole file: record 1, then `copies` copies of one record.
std::string filebytes(const platform::Record& first, const platform::Record& each, int copies)
{
    std::string bytes = first.bytes();
    // The count is taken as at least 0 for the reserve; a count of 0 or less gives record 1 alone.
    bytes.reserve(first.size() + each.size() * static_cast<std::size_t>(std::max(copies, 0)));
    for (int i = 0; i < copies; ++i)
        bytes += each.bytes();
    return bytes;
}

// The same folder, as the file system sees it (a folder named twice, with a trailing separator or through a
// link, is one folder).
bool samefolder(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code ea, eb;
    std::filesystem::path ca = std::filesystem::weakly_canonical(a, ea);
    std::filesystem::path cb = std::filesystem::weakly_canonical(b, eb);
    // When either path cannot be resolved, the lexically normalised forms are compared instead.
    if (ea || eb)
        return a.lexically_normal() == b.lexically_normal();
    return ca == cb;
}

// A file's modification time as a date value (UTC; only compared with itself).
double filetime(const std::filesystem::path& path)
{
    std::error_code ec;
    auto t = std::filesystem::last_write_time(path, ec);
    if (ec)
        return 0;
    auto sys = std::chrono::file_clock::to_sys(t);
    double seconds = std::chrono::duration<double>(sys.time_since_epoch()).count();
    return 25569.0 + seconds / 86400.0; // 1970-01-01 is day 25569
}

// A target shorter than its source whose bytes begin the source: what a copy cut short by a kill left (older
// versions copied in place). Any other file there is the intraday folder's own and is kept.
bool cutshort(const std::filesystem::path& source, const std::filesystem::path& target)
{
    std::error_code es, et;
    std::uintmax_t source_size = std::filesystem::file_size(source, es);
    std::uintmax_t target_size = std::filesystem::file_size(target, et);
    // A target as long as its source or longer, or a size that cannot be read, is never taken as
    // cut short.
    if (es || et || target_size >= source_size)
        return false;
    auto copied = platform::read_file_bytes(target);
    auto whole = platform::read_file_bytes(source);
    // The target is cut short only if its bytes match the start of the source byte for byte.
    return copied && whole && whole->compare(0, copied->size(), *copied) == 0;
}

// Copies through a temporary file renamed over the target, so a kill part-way leaves the target as it was.
void copywhole(const std::filesystem::path& source, const std::filesystem::path& target)
{
    auto bytes = platform::read_file_bytes(source);
    if (!bytes)
        throw std::runtime_error("ファイルを読み込めません：" + source.string());
    platform::write_file_atomically(target, *bytes);
}

} // namespace

platform::Record gridrecord(double date)
{
    platform::Record r(kIntradayRecordLength);
    // Slot j starts at (j − 1) × kIntradaySlotLength: its date and time as a 64-bit float, then
    // its slot number j as a 32-bit float at offset 8.
    for (int j = 1; j <= kIntradaySlots; ++j) {
        std::size_t o = static_cast<std::size_t>(j - 1) * kIntradaySlotLength;
        r.set_f64(o, intradayslottime(date, j));
        r.set_f32(o + 8, static_cast<float>(j));
    }
    return r;
}

platform::Record emptystockrecord()
{
    platform::Record r(kIntradayRecordLength);
    for (int j = 1; j <= kIntradaySlots; ++j)
        r.set_cy(static_cast<std::size_t>(j - 1) * kIntradaySlotLength + kVolume, Currency(-1));
    return r;
}

std::string intradayfilename(int day, const std::string& extension)
{
    char number[16];
    // Pads to three digits: day 7 gives "vemot007.dat"; day 1000 gives four digits.
    std::snprintf(number, sizeof number, "%03d", day);
    return "vemot" + std::string(number) + extension;
}

double intradayslottime(double date, int slot)
{
    // Slot 1 is 9:30 and each slot is 5 minutes later: slot 80 is 570 + 395 = 965 minutes, 16:05.
    int minutes = 9 * 60 + 30 + 5 * (slot - 1);
    return date + platform::maketime(minutes / 60, minutes % 60, 0);
}

void makerealtimefiles(Database& db, int days, const std::filesystem::path& random_dir,
    const std::filesystem::path& daily_random_dir, int stock_count)
{
    std::vector<double> dates;
    // Takes the dates of bars 1..daily_count, capped at the table's size; a count of 0 or less
    // gives no dates.
    const std::size_t bars = std::min<std::size_t>(
        static_cast<std::size_t>(std::max(db.chart.daily_count, 0)) + 1, db.chart.daily_bars.size());
    for (std::size_t bar = 1; bar < bars; ++bar)
        dates.push_back(platform::dateonly(db.chart.daily_bars[bar].date));
    makerealtimefiles(db, days, dates, random_dir, daily_random_dir, stock_count);
}

void makerealtimefiles(Database& db, int days, const std::vector<double>& dates,
    const std::filesystem::path& random_dir, const std::filesystem::path& daily_random_dir, int stock_count)
{
    // Both date tables only grow, to days + 1 entries, so entries past days are kept.
    std::size_t size = static_cast<std::size_t>(std::max(days, 0)) + 1;
    if (db.realtime_file_dates.size() < size)
        db.realtime_file_dates.resize(size);
    if (db.realtime_file_dates2.size() < size)
        db.realtime_file_dates2.resize(size);
    // Copying happens only between different folders; in one folder source and target are the same
    // file.
    bool apart = !samefolder(random_dir, daily_random_dir);
    // Record 1 is the grid or blank record, followed by stock_count − 1 stock records, or none
    // when stock_count is 1 or less.
    int stock_records = std::max(stock_count - 1, 0);
    for (int n = 1; n <= days; ++n) {
        for (const char* ext : { ".dat", ".adm" }) {
            bool dat = std::string(ext) == ".dat";
            std::string name = intradayfilename(n, ext);
            std::filesystem::path source = random_dir / name;
            std::filesystem::path target = daily_random_dir / name;
            bool copyable = apart && platform::isfile(source);
            // A target that is there is kept unless it is a copy cut short. Its modification time
            // goes into realtime_file_dates for ".dat" and into realtime_file_dates2 for ".adm".
            if (platform::isfile(target) && !(copyable && cutshort(source, target))) {
                (dat ? db.realtime_file_dates : db.realtime_file_dates2)[static_cast<std::size_t>(n)]
                    = filetime(target);
                continue;
            }
            // A copied file's date is not recorded in the tables.
            if (copyable) {
                copywhole(source, target);
                continue;
            }
            if (dat) {
                // Day n takes the date days − n places from the last date: with 10 dates and days
                // = 3, day 1 gets dates[7] and day 3 gets dates[9]. A day before the first date
                // gets date 0.
                const long at = static_cast<long>(dates.size()) - days + n - 1;
                const double date = at >= 0 ? dates[static_cast<std::size_t>(at)] : 0;
                platform::write_file_atomically(target, filebytes(gridrecord(date), emptystockrecord(), stock_records));
            } else {
                // Record 1 of a new ".adm" file is all zero bytes; each stock record is the blank
                // one.
                platform::write_file_atomically(
                    target, filebytes(platform::Record(kIntradayAdmRecordLength), blankadmrecord(), stock_records));
            }
        }
    }
}

void loadintradaybars(
    Database& db, int record, int days, const std::filesystem::path& daily_random_dir, bool keep_wicks)
{
    // A negative days becomes 0, leaving intraday_bars with only its unused element 0.
    days = std::max(days, 0);
    db.intraday_pos = days;
    // Day n's slot j sits at (n − 1) × kIntradaySlots + j: day 2, slot 1 is element 81.
    db.intraday_bars.assign(static_cast<std::size_t>(days) * kIntradaySlots + 1, Bar {});
    const platform::Record empty = emptystockrecord();
    for (int n = 1; n <= days; ++n) {
        // With no file, the grid stays zero (every date 0) and the prices are the empty record,
        // with volume −1 in each slot.
        platform::Record grid(kIntradayRecordLength);
        platform::Record prices = empty;
        std::filesystem::path path = daily_random_dir / intradayfilename(n, ".dat");
        if (platform::isfile(path)) {
            platform::RecordFile file(path, kIntradayRecordLength, platform::RecordFile::Mode::Read);
            grid = file.read(1);
            // Only a whole record is the stock's: a record cut short would read its missing slots as
            // trades at price 0, volume 0.
            if (record >= 2 && static_cast<std::uint64_t>(record) <= file.record_count())
                prices = file.read(static_cast<std::uint64_t>(record));
        }
        std::size_t base = static_cast<std::size_t>(n - 1) * kIntradaySlots;
        for (int j = 1; j <= kIntradaySlots; ++j) {
            std::size_t o = static_cast<std::size_t>(j - 1) * kIntradaySlotLength;
            Bar& bar = db.intraday_bars[base + static_cast<std::size_t>(j)];
            bar.date = grid.f64(o);
            bar.open = prices.cy(o + kOpen);
            bar.high = prices.cy(o + kHigh);
            bar.low = prices.cy(o + kLow);
            bar.close = prices.cy(o + kClose);
            bar.volume = prices.cy(o + kVolume);
            // Without wicks, high and low become the top and bottom of the body: with open 100 and
            // close 98, high is 100 and low is 98.
            if (!keep_wicks) {
                bar.high = std::max(bar.open, bar.close);
                bar.low = std::min(bar.open, bar.close);
            }
        }
    }
}

} // namespace store

// The price store of the day updates: one stock's day, with the no-trade and index rules.
#include "update/day_prices.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "config/index_codes.h"
#include "platform/currency.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "store/layouts.h"
#include "update/update_file.h"

namespace update {

namespace {

using platform::Currency;
using platform::RecordFile;

Currency converted(std::string_view text, const char* field, const std::string& code)
{
    Currency value;
    // A price or volume below 0 is no number of a day: "-1" would be stored as the no-data mark.
    if (!Currency::parse(text, value) || value < Currency(0))
        throw std::invalid_argument("株価更新用ファイルの" + std::string(field) + "を数値に変換できません：" + code
            + "「" + std::string(text) + "」");
    return value;
}

char* dayat(std::string& record, int slot)
{
    return record.data() + static_cast<std::size_t>(slot - 1) * store::kPriceDayLength;
}

} // namespace

DayLine dayline(const std::vector<std::string>& parts, int count)
{
    if (count < 8 || parts.size() < 9)
        throw std::invalid_argument("株価更新用ファイルの行の項目が足りません（" + std::to_string(count) + "項目）");
    return DayLine { parts[1], parts[4], parts[5], parts[6], parts[7], parts[8] };
}

void checkdaynumbers(const DayLine& line)
{
    converted(line.open, "始値", line.code);
    converted(line.high, "高値", line.code);
    converted(line.low, "安値", line.code);
    converted(line.close, "終値", line.code);
    if (!isnotrade(line.volume))
        converted(line.volume, "出来高", line.code);
}

void daypricestore(
    const store::Database& db, const store::StoreOptions& options, int record, int file, int slot, const DayLine& line)
{
    if (slot < 1 || slot > store::kDaysPerFile)
        throw std::out_of_range("価格ファイルの日の位置が範囲外です：" + std::to_string(slot));
    DayPriceFile(db, options, file).store(record, slot, line);
}

DayPriceFile::DayPriceFile(
    const store::Database& db, const store::StoreOptions& options, int file, platform::FileTransaction* transaction)
    : db_(db)
    , options_(options)
    , file_(file)
    , path_(options.random_dir / store::pricefilename(file))
{
    if (!platform::isfile(path_))
        throw std::runtime_error("価格ファイルがありません：" + path_.string());
    transaction_ = transaction;
    prices_.open(path_, store::kPriceRecordLength, RecordFile::Mode::ReadWrite);
    held_ = recordsheld();
}

std::uint64_t DayPriceFile::recordsheld() const { return prices_.record_count(); }

void DayPriceFile::readdaybefore(std::uint64_t record, int slot, char* out)
{
    prices_.read_part(record, static_cast<std::size_t>(slot - 2) * store::kPriceDayLength, store::kPriceDayLength, out);
}

void DayPriceFile::writeday(std::uint64_t record, int slot, std::string_view bytes)
{
    prices_.write_part(record, static_cast<std::size_t>(slot - 1) * store::kPriceDayLength, bytes);
}

void DayPriceFile::writerecord(std::uint64_t record, const platform::Record& r) { prices_.write(record, r); }

// The four prices of slot 100 of the record in the price file before this one; 0 when that day is not in the
// database, the file is not there, or it does not hold the record.
store::Bar DayPriceFile::lastdaybefore(int record)
{
    if (!before_opened_) {
        before_opened_ = true;
        const std::filesystem::path path = options_.random_dir / store::pricefilename(file_ - 1);
        if (file_ > db_.sys_header.first_price_file && platform::isfile(path)) {
            before_.emplace(path, store::kPriceRecordLength, RecordFile::Mode::Read);
            before_held_ = before_->record_count();
        }
    }
    if (!before_ || static_cast<std::uint64_t>(record) > before_held_)
        return store::Bar {};
    std::array<char, store::kPriceDayLength> last {};
    before_->read_part(static_cast<std::uint64_t>(record),
        static_cast<std::size_t>(store::kDaysPerFile - 1) * store::kPriceDayLength, last.size(), last.data());
    return store::decodepriceday(last.data());
}

// Before the first write into a slot: the slot of every record the file holds and the file's length (for records
// made after them), journalled in one write.
void DayPriceFile::keepslot(int slot)
{
    if (!transaction_ || std::find(kept_slots_.begin(), kept_slots_.end(), slot) != kept_slots_.end())
        return;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
    const std::uint64_t records = recordsheld();
    ranges.reserve(static_cast<std::size_t>(records));
    for (std::uint64_t r = 2; r <= records; ++r)
        ranges.emplace_back(
            (r - 1) * store::kPriceRecordLength + static_cast<std::uint64_t>(slot - 1) * store::kPriceDayLength,
            store::kPriceDayLength);
    // A byte past the end keeps the file's length in the same journal entry, for the records a new listing adds.
    ranges.emplace_back(prices_.size_bytes(), 1);
    transaction_->keepranges(path_, ranges);
    kept_slots_.push_back(slot);
}

void DayPriceFile::store(int record, int slot, const DayLine& line)
{
    if (slot < 1 || slot > store::kDaysPerFile)
        throw std::out_of_range("価格ファイルの日の位置が範囲外です：" + std::to_string(slot));
    // A record past the end may have been lengthened to since (a new listing's blank record): counted again.
    if (static_cast<std::uint64_t>(record) > held_)
        held_ = recordsheld();
    // A stock registered after the file was made lies beyond its end; a record past the master's is no stock's.
    const int most = std::max(db_.stock_count, static_cast<int>(std::min<std::uint64_t>(held_, store::kMaxInt16)));
    if (record < 2 || record > most)
        throw std::out_of_range("価格ファイルに銘柄のレコードがありません：" + path_.string() + "（レコード"
            + std::to_string(record) + "）");
    // A record the file holds changes in its slot alone, so that slot is all that is written (and the day before
    // it all that is read, when the day repeats it); a record past the end is written whole.
    const bool held = static_cast<std::uint64_t>(record) <= held_;
    platform::Record r(store::kPriceRecordLength);
    if (!held)
        r.bytes() = store::emptypricerecord(); // read as 100 days without data

    store::Bar day;
    day.open = converted(line.open, "始値", line.code);
    day.high = converted(line.high, "高値", line.code);
    day.low = converted(line.low, "安値", line.code);
    day.close = converted(line.close, "終値", line.code);
    const bool traded = !isnotrade(line.volume);
    const bool index = config::isindexcode(line.code);
    const bool zero
        = day.open == Currency(0) && day.high == Currency(0) && day.low == Currency(0) && day.close == Currency(0);
    if (!traded && (!index || zero)) {
        if (held && slot > 1)
            readdaybefore(static_cast<std::uint64_t>(record), slot, dayat(r.bytes(), slot - 1));
        const store::Bar previous
            = slot > 1 ? store::decodepriceday(dayat(r.bytes(), slot - 1)) : lastdaybefore(record);
        day.open = previous.open;
        day.high = previous.high;
        day.low = previous.low;
        day.close = previous.close;
        day.volume = Currency(0);
    } else {
        day.volume = traded ? converted(line.volume, "出来高", line.code) : Currency(0);
    }
    store::encodepriceday(day, dayat(r.bytes(), slot));
    keepslot(slot);
    if (held) {
        writeday(
            static_cast<std::uint64_t>(record), slot, std::string_view(dayat(r.bytes(), slot), store::kPriceDayLength));
        return;
    }
    // The file is lengthened with empty records up to the stock's, never left with zeros (days of price 0).
    {
        platform::Record blank(store::kPriceRecordLength);
        blank.bytes() = store::emptypricerecord();
        for (std::uint64_t n = std::max<std::uint64_t>(held_ + 1, 2); n < static_cast<std::uint64_t>(record); ++n)
            writerecord(n, blank);
    }
    writerecord(static_cast<std::uint64_t>(record), r);
    held_ = std::max(held_, static_cast<std::uint64_t>(record));
}

} // namespace update

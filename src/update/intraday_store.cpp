// The polling's code lists and market lists, the intraday files' rotation, and the stores of a quote and of a
// hand-typed day into the intraday and price files.
#include "update/intraday_store.h"

#include <algorithm>
#include <stdexcept>

#include "platform/date.h"
#include "platform/file_error.h"
#include "platform/file_transaction.h"
#include "platform/files.h"
#include "platform/prompter.h"
#include "platform/recordfile.h"
#include "store/intraday_files.h"
#include "store/layouts.h"
#include "store/lookups.h"
#include "store/master.h"
#include "store/sorts.h"
#include "store/text_helpers.h"
#include "store/usdate.h"

namespace update {

namespace fs = std::filesystem;
using platform::Currency;

namespace {

// Positions in `lists` and `state.list_files`: stock.market 1 to 3 goes to lists 0 to 2,
// stock.kind 1 to 4 goes to lists 4 to 7, and every stock goes to list 3. For example, market 2
// and kind 1 go to lists 1 and 4, and also to list 3.
constexpr int kAllStocksList = 3; // 全銘柄.txt
constexpr int kKindLists = 4; // the lists by kind begin at this position
constexpr int kMarkets = 3, kKinds = 4;

// Wraps the text in double quotes, the form the name fields take in the code lists and market
// lists.
std::string inquotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Grows the list so that index i exists, then sets it. For example, i = 5 on a list of size 3
// resizes it to 6. Entries between the old end and i are left empty.
void setentry(std::vector<std::string>& list, int i, std::string value)
{
    if (static_cast<std::size_t>(i) >= list.size())
        list.resize(static_cast<std::size_t>(i) + 1);
    list[static_cast<std::size_t>(i)] = std::move(value);
}

// The path of intraday day file n in the folder, named by store::intradayfilename with ".dat".
fs::path dayfile(const fs::path& folder, int n) { return folder / store::intradayfilename(n, ".dat"); }

// The byte offset of a slot inside one stock's record. Slot 1 is at 0, and slot 3 is at 2 ×
// kIntradaySlotLength.
std::size_t slotoffset(int slot) { return static_cast<std::size_t>(slot - 1) * store::kIntradaySlotLength; }

} // namespace

void intradaycodecheck(
    IntradayState& state, const fs::path& file, bool code_file, const store::Database& db, platform::Prompter& prompter)
{
    // One element more than the stock count, so that the 1-based entries 1 to stock_count fit.
    // Each call starts the three lists and get_count afresh, but get_max is kept.
    const std::size_t size = static_cast<std::size_t>(std::max(db.stock_count, 0)) + 1;
    state.get_codes.assign(size, {});
    state.get_markets.assign(size, {});
    state.get_names.assign(size, {});
    state.get_count = 0;
    const std::optional<std::vector<std::string>> lines = platform::read_text_lines(file);
    if (!lines)
        throw IntradayError(std::string(kIntradayFilesMissing));
    for (const std::string& line : *lines) {
        // Once get_max entries are taken, the remaining lines are not read.
        if (state.get_count >= state.get_max)
            break;
        const std::vector<std::string> fields = store::splitfields(line, ",");
        if (fields.size() > static_cast<std::size_t>(kMostCodeFields))
            throw IntradayError("項目が多すぎる行があります：" + file.string());
        std::string code = fields[0];
        if (!store::istickercode(code))
            continue;
        // Pre-increment, so the first entry lands at index 1. A code refused below gives its
        // position back through --get_count. Its text stays in get_codes until the next accepted
        // code overwrites it; get_count alone marks the used entries.
        const int at = ++state.get_count;
        setentry(state.get_codes, at, fields[0]);
        if (code_file) {
            // The code is padded before the exact master lookup. The stock's listing code and its
            // name up to the first blank fill this entry.
            const int found = store::findstockrecord(db, store::padcode(fields[0]), store::CodeMatch::Exact);
            if (found < 0) {
                prompter.message(
                    "不当な銘柄コードがあります。\r\n銘柄コード（" + fields[0] + "）の銘柄を除いて株価取得します。",
                    platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation });
                --state.get_count;
                continue;
            }
            const store::StockRec& stock = db.stock_table[static_cast<std::size_t>(found)];
            setentry(state.get_markets, at, std::to_string(stock.market));
            setentry(state.get_names, at, inquotes(store::firstword(stock.name)));
        } else {
            // Fields 2 and 3 are taken only when the line has at least three fields. Otherwise
            // both stay empty.
            setentry(state.get_markets, at, fields.size() >= 3 ? fields[1] : std::string());
            setentry(state.get_names, at, fields.size() >= 3 ? fields[2] : std::string());
        }
    }
}

void marketlistfiles(IntradayState& state, store::Database& db, const fs::path& system_dir,
    const platform::Clock& clock, const std::function<void(double)>& progress)
{
    // Sorting by code makes repeated codes adjacent, so comparing each code with the previous one
    // is enough to keep each code once.
    store::sortindexbycode(db);
    const std::string today = platform::formatdate8(store::ustoday(clock));
    std::array<std::vector<std::string>, 8> lists;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        state.list_files[i] = system_dir / kMarketListNames[i];
        lists[i].push_back(today);
    }
    std::string previous;
    bool first = true;
    // Bounded by both index_count and the table's size, so a count larger than the table reads no
    // element past its end.
    for (int k = 1; k <= db.index_count && static_cast<std::size_t>(k) < db.index_table.size(); ++k) {
        // The share of index entries walked. For example, k = 50 of 200 reports 25.
        if (progress)
            progress(static_cast<double>(k) / db.index_count * 100.0);
        const store::IndexRec& entry = db.index_table[static_cast<std::size_t>(k)];
        std::string code = store::removeblanks(entry.code);
        // The `first` flag keeps the first entry from being compared with the initial empty
        // `previous`.
        const bool repeated = !first && code == previous;
        first = false;
        previous = code;
        if (repeated || store::isdeletedcode(db, code))
            continue;
        // The entry's own stock number may be stale; the master is asked by code and changes no slot.
        const int found = store::findstockrecord(db, code);
        if (found < 0)
            continue;
        const store::StockRec& stock = db.stock_table[static_cast<std::size_t>(found)];
        const std::string line = code + "," + std::to_string(stock.market) + ","
            + inquotes(store::firstword(stock.name)) + "," + inquotes(store::firstword(entry.name)) + ","
            + inquotes(store::firstword(entry.reading)) + "," + std::to_string(stock.industry) + ","
            + std::to_string(stock.kind) + "," + std::to_string(stock.rank);
        // A market or kind outside its range leaves the stock out of that list, but it still goes
        // into the all-stocks list.
        if (stock.market >= 1 && stock.market <= kMarkets)
            lists[static_cast<std::size_t>(stock.market - 1)].push_back(line);
        if (stock.kind >= 1 && stock.kind <= kKinds)
            lists[static_cast<std::size_t>(kKindLists + stock.kind - 1)].push_back(line);
        lists[kAllStocksList].push_back(line);
    }
    // Every one of the eight lists is written, even one holding only the date line.
    for (std::size_t i = 0; i < lists.size(); ++i)
        platform::write_text_lines(state.list_files[i], lists[i]);
    store::sortindexbyname(db);
}

void intradayfilemake(int stock_count, const fs::path& daily_random_dir, int days, const platform::Clock& clock)
{
    // All day files are checked before anything moves, so one missing file leaves the folder
    // untouched.
    if (days < 2)
        throw std::invalid_argument("intraday days below 2");
    for (int n = 1; n <= days; ++n)
        if (!platform::isfile(dayfile(daily_random_dir, n)))
            throw IntradayError(std::string(kIntradayFilesMissing));
    // Today's file is built in memory: the time grid, then stock_count − 1 empty stock records.
    // For example, stock_count 3 gives the grid and 2 empty records; 0 or 1 gives the grid alone.
    const platform::Record grid = store::gridrecord(store::ustoday(clock));
    const platform::Record empty = store::emptystockrecord();
    std::string today = grid.bytes();
    const int records = std::max(stock_count - 1, 0);
    today.reserve(today.size() + empty.size() * static_cast<std::size_t>(records));
    for (int r = 0; r < records; ++r)
        today += empty.bytes();

    // Each day moves down by a rename, not a copy of its bytes; the newest is then written anew.
    platform::FileTransaction tx(daily_random_dir);
    // With days = 3: 001 is removed, 002 becomes 001, 003 becomes 002, and a new 003 is written.
    // Removing first frees name 001 for the first rename.
    tx.remove(dayfile(daily_random_dir, 1));
    for (int n = 2; n <= days; ++n)
        tx.rename(dayfile(daily_random_dir, n), dayfile(daily_random_dir, n - 1));
    tx.write(dayfile(daily_random_dir, days), today);
    tx.commit();
}

bool intradaystore(int record, const QuoteValue& quote, const fs::path& daily_random_dir, int days)
{
    // Opens the newest day file for this one quote. IntradaySlotStore is the way to keep the file
    // open across a batch.
    return IntradaySlotStore(daily_random_dir, days).write(record, quote);
}

// The path is that of day `days`, the newest. record_ is a buffer of one whole stock record,
// reused by each write.
IntradaySlotStore::IntradaySlotStore(const fs::path& daily_random_dir, int days)
    : path_(dayfile(daily_random_dir, days))
    , record_(store::kIntradayRecordLength)
{
}

bool IntradaySlotStore::write(int record, const QuoteValue& quote)
{
    const int s = quote.slot;
    // The slot is checked before the record number and before the file is opened, so a quote
    // outside trading hours touches nothing.
    if (s < 1 || s > store::kIntradaySlots)
        return false;
    if (record < 2)
        throw std::invalid_argument("intraday record below 2");
    // The file is opened only at the first store. The existence check makes a missing file fail as
    // kIntradayFilesMissing.
    if (!slots_.is_open()) {
        if (!platform::isfile(path_))
            throw IntradayError(std::string(kIntradayFilesMissing));
        slots_.open(path_, store::kIntradaySlotLength, platform::RecordFile::Mode::ReadWrite);
    }
    const std::uint64_t slots_per_record = static_cast<std::uint64_t>(store::kIntradaySlots);
    // The file is addressed in slot units, and record r starts at slot (r − 1) × kIntradaySlots +
    // 1. With 80 slots, record 2 starts at slot 81.
    const auto first_slot = [&](std::uint64_t r) { return (r - 1) * slots_per_record + 1; };
    const std::uint64_t r = static_cast<std::uint64_t>(record);
    // A stock added after today's file was made: the records up to its own are empty ones, never zeros, which
    // would read as trades at price 0.
    const std::uint64_t count = slots_.size_bytes() / store::kIntradayRecordLength;
    if (count < r) {
        const platform::Record empty = store::emptystockrecord();
        // Extension starts at record 2 or later, so the grid in record 1 is never overwritten,
        // even in an empty file.
        for (std::uint64_t k = std::max<std::uint64_t>(count + 1, 2); k <= r; ++k)
            slots_.write_span(first_slot(k), empty.bytes());
    }
    platform::Record& rec = record_;
    slots_.read_span(first_slot(r), store::kIntradaySlots, rec.bytes().data());
    const std::size_t o = slotoffset(s);
    const Currency last = quote.close;
    Currency open, high, low;
    // A volume of −1 marks an empty slot. The nearest earlier slot with a nonzero close gives the
    // open. For example, slot 2 closing at 100 and a quote of 102 into empty slot 4 give open 100,
    // high 102 and low 100.
    if (rec.cy(o + store::kIntradayVolume) == Currency(-1)) {
        std::optional<Currency> before;
        for (int k = s - 1; k >= 1 && !before; --k)
            if (rec.cy(slotoffset(k) + store::kIntradayClose) != Currency(0))
                before = rec.cy(slotoffset(k) + store::kIntradayClose);
        if (before) {
            open = *before;
            high = std::max(*before, last);
            low = std::min(*before, last);
        } else {
            open = quote.open;
            high = quote.high;
            low = quote.low;
        }
    } else {
        open = rec.cy(o + store::kIntradayOpen);
        high = std::max(rec.cy(o + store::kIntradayHigh), last);
        low = std::min(rec.cy(o + store::kIntradayLow), last);
    }
    // The stored volumes of slots before s are summed, skipping −1. For example, a day volume of
    // 500 with 320 earlier stores 180 in this slot.
    Currency earlier(0);
    for (int k = 1; k < s; ++k) {
        const Currency v = rec.cy(slotoffset(k) + store::kIntradayVolume);
        if (v != Currency(-1))
            earlier += v;
    }
    // A volume below 0 (a total that went back, or an earlier sum too large) would be taken for −1, no data.
    const Currency volume = std::max(quote.volume - earlier, Currency(0));
    platform::Record slot(store::kIntradaySlotLength);
    slot.set_cy(store::kIntradayOpen, open);
    slot.set_cy(store::kIntradayHigh, high);
    slot.set_cy(store::kIntradayLow, low);
    slot.set_cy(store::kIntradayClose, last);
    slot.set_cy(store::kIntradayVolume, volume);
    // Only this slot is written back; the rest of the record read above is left as it was.
    slots_.write(first_slot(r) + static_cast<std::uint64_t>(s - 1), slot);
    return true;
}

DayStore storetodaybar(const fs::path& random_dir, const store::SysHeader& header, int record, const store::Bar& values)
{
    return TodayBarStore(random_dir, header).write(record, values);
}

DayStore intradaydaystore(
    int record, const QuoteValue& quote, const fs::path& random_dir, const store::SysHeader& header)
{
    return TodayBarStore(random_dir, header).write(record, quote);
}

// The newest price file and its day slot are taken from the header once, when the object is built.
TodayBarStore::TodayBarStore(const fs::path& random_dir, const store::SysHeader& header)
    : path_(random_dir / store::pricefilename(header.last_price_file))
    , day_(header.last_file_days)
{
}

DayStore TodayBarStore::write(int record, const store::Bar& values)
{
    if (!days_.is_open()) {
        if (!platform::isfile(path_))
            throw platform::FileError("ファイルが見つかりません：" + path_.string());
        // The day slot must lie within 1 to kDaysPerFile before any write.
        if (day_ < 1 || day_ > store::kDaysPerFile)
            throw platform::FileError("株価ファイルの日数が正しくありません：" + path_.string());
        days_.open(path_, store::kPriceDayLength, platform::RecordFile::Mode::ReadWrite);
    }
    const std::uint64_t day_slots = static_cast<std::uint64_t>(store::kDaysPerFile);
    // The record exists when the file holds it whole.
    if (record < 2 || days_.size_bytes() / store::kPriceRecordLength < static_cast<std::uint64_t>(record))
        return DayStore::NoRecord;
    platform::Record day(store::kPriceDayLength);
    store::encodepriceday(values, day.bytes().data());
    // The slot index is (record − 1) × kDaysPerFile + day. For example, record 2 on day 5 is
    // kDaysPerFile + 5.
    days_.write((static_cast<std::uint64_t>(record) - 1) * day_slots + static_cast<std::uint64_t>(day_), day);
    return DayStore::Stored;
}

DayStore TodayBarStore::write(int record, const QuoteValue& quote)
{
    store::Bar bar;
    // The quote's date and values become the bar, so both overloads share one write path.
    bar.date = quote.date;
    bar.open = quote.open;
    bar.high = quote.high;
    bar.low = quote.low;
    bar.close = quote.close;
    bar.volume = quote.volume;
    return write(record, bar);
}

RealsetEntry realsetentry(const std::array<std::string, 5>& fields)
{
    // Emptiness is checked over all five fields before any parse. A form with one empty field and
    // one non-number gets the empty-field message.
    for (const std::string& f : fields)
        if (f.empty())
            return { std::nullopt, kRealsetEmptyText };
    std::array<Currency, 5> v;
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (!Currency::parse(fields[i], v[i]))
            return { std::nullopt, kRealsetNotNumberText };
    const auto [open, high, low, close, volume] = v;
    const bool negative = std::any_of(v.begin(), v.end(), [](Currency c) { return c < Currency(0); });
    // For example, open 100 with high 98 is refused. Equal values pass, since only strict
    // comparisons refuse.
    if (negative || high < open || high < low || high < close || low > open || low > close)
        return { std::nullopt, kRealsetWrongText };
    store::Bar bar;
    bar.open = open;
    bar.high = high;
    bar.low = low;
    bar.close = close;
    bar.volume = volume;
    return { bar, {} };
}

std::array<std::string, 5> realsetfields(const store::StockSeries& series)
{
    const int n = series.daily_count;
    // daily_count must be an index into daily_bars. Otherwise all five texts are empty.
    if (n < 1 || static_cast<std::size_t>(n) >= series.daily_bars.size())
        return {};
    const store::Bar& newest = series.daily_bars[static_cast<std::size_t>(n)];
    if (newest.hasdata())
        return { newest.open.to_string(), newest.high.to_string(), newest.low.to_string(), newest.close.to_string(),
            newest.volume.to_string() };
    // With only one bar (n = 1), that same bar supplies the prices, and the volume is still "0".
    const store::Bar& before = series.daily_bars[static_cast<std::size_t>(n > 1 ? n - 1 : n)];
    return { before.open.to_string(), before.high.to_string(), before.low.to_string(), before.close.to_string(), "0" };
}

std::string realsetdatetext(double local_date)
{
    // The local date with its weekday name, shown in the window as the update date.
    return "リアル株価更新日付： " + platform::formatdate(local_date) + "（" + platform::weekdayname(local_date) + "）";
}

std::string realsetrefusal(double local_date)
{
    // The same local date formatting, inside the refusal text.
    return "確定株価で本日（" + platform::formatdate(local_date)
        + "）の株価が更新されているため、\r\nリアルタイム株価をセットすることはできません。";
}

} // namespace update

// The database builder for tests.
#include "support/db_builder.h"
#include "support/currency_values.h"

#include <algorithm>
#include <stdexcept>

#include "platform/currency.h"
#include "platform/files.h"
#include "store/layouts.h"
#include "store/lists.h"
#include "store/text_helpers.h"
#include "support/scripted_prompter.h"
#include "support/scripted_windows.h"

namespace testing_support {

using platform::Currency;
using store::Bar;

namespace {

using testing_support::cy;

} // namespace

// Walks one calendar day at a time from first, which is included unless skipped, leaving out the
// weekday values 1 and 7, until n dates are collected; n of 0 or less gives an empty list.
std::vector<double> weekdays(double first, int n)
{
    std::vector<double> out;
    for (double d = first; static_cast<int>(out.size()) < n; d += 1) {
        int w = platform::weekday(d);
        if (w != 1 && w != 7)
            out.push_back(d);
    }
    return out;
}

StockBuilder& StockBuilder::market(int listing_code)
{
    market_ = listing_code;
    return *this;
}
StockBuilder& StockBuilder::kind(int kind_code)
{
    kind_ = kind_code;
    return *this;
}
StockBuilder& StockBuilder::industry(int code)
{
    industry_ = code;
    return *this;
}
StockBuilder& StockBuilder::rank(int value)
{
    rank_ = value;
    return *this;
}
StockBuilder& StockBuilder::reading(std::string text)
{
    reading_ = std::move(text);
    return *this;
}
StockBuilder& StockBuilder::record(int data_record)
{
    record_ = data_record;
    return *this;
}
// With this set, every day not given explicitly by bar() or nodata(first, last) is an empty day.
StockBuilder& StockBuilder::nodata()
{
    empty_ = true;
    return *this;
}
// Days set to nullopt become empty days in day(). A later bar() for the same day replaces the
// nullopt, and a later nodata replaces the bar.
StockBuilder& StockBuilder::nodata(int first_day, int last_day)
{
    for (int d = first_day; d <= last_day; ++d)
        days_[d] = std::nullopt;
    return *this;
}
// Days are keyed by day number, so a second call for the same day replaces the first.
StockBuilder& StockBuilder::bar(int d, double open, double high, double low, double close, double volume)
{
    Bar b;
    b.open = cy(open);
    b.high = cy(high);
    b.low = cy(low);
    b.close = cy(close);
    b.volume = cy(volume);
    days_[d] = b;
    return *this;
}
// Each value becomes a flat bar with open, high, low and close equal, on consecutive day numbers
// from first_day.
StockBuilder& StockBuilder::closes(int first_day, const std::vector<double>& values, double volume)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        bar(first_day + static_cast<int>(i), values[i], values[i], values[i], values[i], volume);
    return *this;
}
StockBuilder& StockBuilder::deleted(int counter, int mark)
{
    deleted_ = std::make_pair(counter, mark);
    return *this;
}
StockBuilder& StockBuilder::added()
{
    added_ = true;
    return *this;
}
StockBuilder& StockBuilder::since_file(int file)
{
    since_file_ = file;
    return *this;
}
StockBuilder& StockBuilder::margin(double date, double sell, double buy)
{
    margins_[date] = { sell, buy };
    return *this;
}
// Lines are kept in the order added; write() stores at most kTrendLinesPerStock of them and drops
// the rest.
StockBuilder& StockBuilder::trendline(double start_date, double start_price, double end_date, double end_price)
{
    lines_.push_back({ start_date, cy(start_price), end_date, cy(end_price) });
    return *this;
}
StockBuilder& StockBuilder::url(std::string address)
{
    urls_.push_back(std::move(address));
    return *this;
}
StockBuilder& StockBuilder::split(double ratio, double last_day_with_rights)
{
    splits_.emplace_back(ratio, last_day_with_rights);
    return *this;
}

// Precedence runs in this order: an explicit entry from days_, then nodata(), then generated
// prices. For example, day 1 of record 2 gives close 100 + (7 + 6) % 20 = 113, open 112.5, high
// 114, low 112 and volume 1001.
Bar StockBuilder::day(int d) const
{
    auto it = days_.find(d);
    if (it != days_.end())
        return it->second ? *it->second : store::emptyday();
    if (empty_)
        return store::emptyday();
    Bar b;
    double close = 100 + (7 * d + 3 * record_) % 20;
    b.open = cy(close - 0.5);
    b.high = cy(close + 1);
    b.low = cy(close - 1);
    b.close = cy(close);
    b.volume = cy(1000 + d);
    return b;
}

// A new builder starts with 200 weekdays from the default first date.
DbBuilder::DbBuilder() { days(200); }

DbBuilder& DbBuilder::days(int count, double first)
{
    dates_ = weekdays(first, count);
    return *this;
}
DbBuilder& DbBuilder::dates(std::vector<double> trading_dates)
{
    dates_ = std::move(trading_dates);
    return *this;
}
DbBuilder& DbBuilder::first_price_file(int n)
{
    first_price_file_ = n;
    return *this;
}
DbBuilder& DbBuilder::margin_dates(std::vector<double> dates, int first_file)
{
    margin_dates_ = std::move(dates);
    first_margin_file_ = first_file;
    return *this;
}
StockBuilder& DbBuilder::stock(const std::string& code, const std::string& name)
{
    stocks_.push_back(StockBuilder(code, name));
    return stocks_.back();
}
DbBuilder& DbBuilder::deleted_entry(const std::string& code, const std::string& name, int counter, int mark)
{
    extra_deleted_.push_back({ code, name, counter, mark });
    return *this;
}
DbBuilder& DbBuilder::index_entry(store::IndexRec entry)
{
    extra_index_.push_back(std::move(entry));
    return *this;
}
DbBuilder& DbBuilder::no_index()
{
    write_index_ = false;
    return *this;
}
DbBuilder& DbBuilder::text(const std::string& file_name, std::vector<std::string> lines)
{
    texts_[file_name] = std::move(lines);
    return *this;
}

// Explicit records are kept. Every other stock, in the order added, gets the lowest number from 2
// up that is not taken: with A at record 3 and then B and C, B gets 2 and C gets 4. Duplicate
// explicit records are not checked.
void DbBuilder::assign_records()
{
    std::vector<int> taken;
    for (const auto& s : stocks_)
        if (s.record_ != 0)
            taken.push_back(s.record_);
    int next = 2;
    for (auto& s : stocks_) {
        if (s.record_ != 0)
            continue;
        while (std::find(taken.begin(), taken.end(), next) != taken.end())
            ++next;
        s.record_ = next++;
    }
}

// The first stock with the code wins; an unknown code throws invalid_argument.
StockBuilder& DbBuilder::find(const std::string& code)
{
    for (auto& s : stocks_)
        if (s.code_ == code)
            return s;
    throw std::invalid_argument("no stock " + code);
}

// At least stocks + 1, which covers records 2 to N+1 given out by assign_records; a larger
// explicit record raises it.
int DbBuilder::max_record() const
{
    int m = static_cast<int>(stocks_.size()) + 1;
    for (const auto& s : stocks_)
        m = std::max(m, s.record_);
    return m;
}

// Records are assigned first, so the number returned is the one write() will use.
int DbBuilder::record_of(const std::string& code)
{
    assign_records();
    return find(code).record_;
}

// Returns 1-based bars, one per trading date, dated from the builder's date list. A day in a price
// file numbered below the stock's since_file is an empty day, as in the written files.
std::vector<Bar> DbBuilder::bars(const std::string& code)
{
    assign_records();
    const StockBuilder& s = find(code);
    std::vector<Bar> out(dates_.size() + 1);
    for (int d = 1; d <= day_count(); ++d) {
        int file_index = (d - 1) / store::kDaysPerFile;
        bool absent = s.since_file_ > first_price_file_ + file_index;
        out[static_cast<std::size_t>(d)] = absent ? store::emptyday() : s.day(d);
        out[static_cast<std::size_t>(d)].date = date(d);
    }
    return out;
}

DbPaths DbBuilder::write(const std::filesystem::path& folder) { return write(folder, folder); }

DbPaths DbBuilder::write(const std::filesystem::path& system_dir, const std::filesystem::path& random_dir)
{
    using platform::Record;
    assign_records();
    std::filesystem::create_directories(system_dir);
    std::filesystem::create_directories(random_dir);
    const int records = max_record();
    const int days = day_count();
    // The number of price files is the ceiling of days over kDaysPerFile, with at least one file
    // even when there are no days.
    const int files = days == 0 ? 1 : (days + store::kDaysPerFile - 1) / store::kDaysPerFile;
    const int margin_files = margin_dates_.empty()
        ? 1
        : (static_cast<int>(margin_dates_.size()) + store::kSlotsPerMarginFile - 1) / store::kSlotsPerMarginFile;

    // The master, stocks in code order.
    std::vector<const StockBuilder*> order;
    for (const auto& s : stocks_)
        order.push_back(&s);
    // The master file lists stocks by code with blanks removed; a stable sort keeps stocks with
    // equal codes in the order added.
    std::stable_sort(order.begin(), order.end(), [](const StockBuilder* a, const StockBuilder* b) {
        return store::removeblanks(a->code_) < store::removeblanks(b->code_);
    });
    // The header is decoded from a fresh record with two text fields set, and only the price and
    // margin file ranges are overwritten before it is encoded again.
    Record header(store::kSysRecordLength);
    header.set_text(0, 8, "");
    header.set_text(38, 14, "");
    store::SysHeader h = store::decodesysheader(header);
    h.first_price_file = first_price_file_;
    h.last_price_file = first_price_file_ + files - 1;
    // This is the number of days in the last file: with days = kDaysPerFile + 3 there are two
    // files and 3 days in the last. With no days it is 0.
    h.last_file_days = days - (files - 1) * store::kDaysPerFile;
    h.first_margin_file = first_margin_file_;
    h.last_margin_file = first_margin_file_ + margin_files - 1;
    std::string master = store::encodesysheader(h).bytes();
    std::map<std::string, int> position;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const StockBuilder& s = *order[i];
        // This is the stock's row in the master file: the header is row 1, so the first stock in
        // code order is row 2. The index entries point at these rows.
        position[s.code_] = static_cast<int>(i) + 2;
        store::StockRec rec;
        rec.code = s.code_;
        rec.data_record = s.record_;
        rec.market = s.market_;
        rec.kind = s.kind_;
        rec.industry = s.industry_;
        rec.rank = s.rank_;
        rec.name = s.name_;
        rec.reading = s.reading_;
        master += store::encodestockrec(rec).bytes();
    }
    platform::write_file_atomically(system_dir / "vemo.sys", master);

    // The name index, in reading order.
    if (write_index_) {
        // Builder stocks in the order added come first, then the extra entries, all stable-sorted
        // by reading.
        std::vector<store::IndexRec> entries;
        for (const auto& s : stocks_)
            entries.push_back({ s.name_, s.reading_, s.code_, position[s.code_] });
        for (const auto& e : extra_index_)
            entries.push_back(e);
        std::stable_sort(entries.begin(), entries.end(),
            [](const store::IndexRec& a, const store::IndexRec& b) { return a.reading < b.reading; });
        std::string bytes;
        for (const auto& e : entries)
            bytes += store::encodeindexrec(e).bytes();
        platform::write_file_atomically(system_dir / "vemo.ind", bytes);
    }

    // The deleted and added lists.
    auto deladd = [](const std::vector<store::DelAddRec>& entries) {
        // A list file is its header, carrying the entry count, followed by one record per entry.
        store::DelAddHeader dh;
        dh.count = static_cast<int>(entries.size());
        dh.raw.set_text(2, 4, "");
        dh.raw.set_text(8, 16, "");
        std::string bytes = store::encodedeladdheader(dh).bytes();
        for (const auto& e : entries)
            bytes += store::encodedeladdrec(e).bytes();
        return bytes;
    };
    std::vector<store::DelAddRec> deleted;
    std::vector<store::DelAddRec> added;
    for (const auto& s : stocks_) {
        if (s.deleted_)
            deleted.push_back({ s.code_, s.name_, s.deleted_->first, s.deleted_->second });
        if (s.added_)
            added.push_back({ s.code_, s.name_, 0, 0 });
    }
    deleted.insert(deleted.end(), extra_deleted_.begin(), extra_deleted_.end());
    platform::write_file_atomically(system_dir / "vemo.del", deladd(deleted));
    platform::write_file_atomically(system_dir / "vemo.add", deladd(added));

    // Price files: a stock registered after a file was made has no record in it.
    for (int f = 0; f < files; ++f) {
        // A stock whose since_file is later than this file cuts the file just before its own
        // record. With stocks at records 2, 3 and 4 and the one at 3 registered later, the file
        // holds only records 1 and 2, so higher records are absent too.
        int number = first_price_file_ + f;
        int file_records = records;
        for (const auto& s : stocks_)
            if (s.since_file_ > number)
                file_records = std::min(file_records, s.record_ - 1);
        std::string bytes(static_cast<std::size_t>(file_records) * store::kPriceRecordLength, '\0');
        Record day_headers(store::kPriceRecordLength);
        for (int slot = 1; slot <= store::kDaysPerFile; ++slot) {
            int d = f * store::kDaysPerFile + slot;
            if (d > days)
                break;
            std::size_t o = static_cast<std::size_t>(slot - 1) * store::kDayHeaderLength;
            day_headers.set_f64(o, date(d));
            day_headers.set_cy(o + 8, Currency(slot));
        }
        bytes.replace(0, store::kPriceRecordLength, day_headers.bytes());
        // Record 1 holds, for each used slot, its date and its slot number. Records 2 to
        // file_records start as empty price records, and each stock's days are then encoded over
        // its own record; numbers no stock uses stay empty.
        const std::string empty = store::emptypricerecord();
        for (int r = 2; r <= file_records; ++r)
            bytes.replace(
                static_cast<std::size_t>(r - 1) * store::kPriceRecordLength, store::kPriceRecordLength, empty);
        for (const auto& s : stocks_) {
            if (s.record_ > file_records)
                continue;
            char* p = bytes.data() + static_cast<std::size_t>(s.record_ - 1) * store::kPriceRecordLength;
            for (int slot = 1; slot <= store::kDaysPerFile; ++slot) {
                int d = f * store::kDaysPerFile + slot;
                if (d > days)
                    break;
                store::encodepriceday(s.day(d), p + static_cast<std::size_t>(slot - 1) * store::kPriceDayLength);
            }
        }
        platform::write_file_atomically(random_dir / store::pricefilename(number), bytes);
    }

    // Margin files: every slot carries its number; used slots their date.
    for (int f = 0; f < margin_files; ++f) {
        // Margin files are cut by since_file in the same way as price files.
        int number = first_margin_file_ + f;
        int file_records = records;
        for (const auto& s : stocks_)
            if (s.since_file_ > number)
                file_records = std::min(file_records, s.record_ - 1);
        std::string bytes(static_cast<std::size_t>(file_records) * store::kMarginRecordLength, '\0');
        Record slots(store::kMarginRecordLength);
        // Every slot in record 1 carries its number, even past the last margin date; only slots
        // that have a date get one.
        for (int slot = 1; slot <= store::kSlotsPerMarginFile; ++slot) {
            std::size_t o = static_cast<std::size_t>(slot - 1) * store::kMarginEntryLength;
            std::size_t k = static_cast<std::size_t>(f * store::kSlotsPerMarginFile + slot - 1);
            if (k < margin_dates_.size())
                slots.set_f64(o, margin_dates_[k]);
            slots.set_cy(o + 8, Currency(slot));
        }
        bytes.replace(0, store::kMarginRecordLength, slots.bytes());
        // Each stock's margin record starts at zeros. Only dates found in its margins_ get sell
        // and buy values, and other slots stay zero.
        for (const auto& s : stocks_) {
            if (s.record_ > file_records)
                continue;
            Record rec(store::kMarginRecordLength);
            for (int slot = 1; slot <= store::kSlotsPerMarginFile; ++slot) {
                std::size_t k = static_cast<std::size_t>(f * store::kSlotsPerMarginFile + slot - 1);
                if (k >= margin_dates_.size())
                    break;
                auto it = s.margins_.find(margin_dates_[k]);
                if (it == s.margins_.end())
                    continue;
                std::size_t o = static_cast<std::size_t>(slot - 1) * store::kMarginEntryLength;
                rec.set_cy(o, cy(it->second.first));
                rec.set_cy(o + 8, cy(it->second.second));
            }
            bytes.replace(static_cast<std::size_t>(s.record_ - 1) * store::kMarginRecordLength,
                store::kMarginRecordLength, rec.bytes());
        }
        platform::write_file_atomically(random_dir / store::marginfilename(number), bytes);
    }

    // Trend lines, one record per data record.
    std::string lines(static_cast<std::size_t>(records) * store::kTrendRecordLength, '\0');
    // The trend file covers every record, whatever since_file says. Records that no stock uses
    // stay zero, and each stock's record is zero after its last line.
    for (const auto& s : stocks_) {
        Record rec(store::kTrendRecordLength);
        for (std::size_t i = 0; i < s.lines_.size() && i < static_cast<std::size_t>(store::kTrendLinesPerStock); ++i) {
            std::size_t o = i * store::kTrendEntryLength;
            rec.set_f64(o, s.lines_[i].start_date);
            rec.set_cy(o + 8, s.lines_[i].start_price);
            rec.set_f64(o + 16, s.lines_[i].end_date);
            rec.set_cy(o + 24, s.lines_[i].end_price);
        }
        lines.replace(static_cast<std::size_t>(s.record_ - 1) * store::kTrendRecordLength, store::kTrendRecordLength,
            rec.bytes());
    }
    platform::write_file_atomically(system_dir / "vemo.lin", lines);

    // Text lists.
    std::vector<std::string> urls;
    std::vector<std::string> splits;
    // Each line in both lists starts with code and name. A split ratio is written through Currency
    // and its date through formatdate.
    for (const auto& s : stocks_) {
        for (const auto& u : s.urls_)
            urls.push_back(s.code_ + "," + s.name_ + "," + u);
        for (const auto& [ratio, when] : s.splits_)
            splits.push_back(s.code_ + "," + s.name_ + "," + cy(ratio).to_string() + "," + platform::formatdate(when));
    }
    // The URL file is written only when some stock has an address.
    if (!urls.empty())
        platform::write_text_lines(system_dir / "企業url.txt", urls);
    // When written, the split file begins with three fixed header lines before the stock lines.
    if (!splits.empty()) {
        splits.insert(splits.begin(),
            { "T:株式分割銘柄,株式減資銘柄", "D:2100/01/01", "銘柄コード,銘柄名,分割倍率,権利付最終日" });
        platform::write_text_lines(system_dir / "株式分割.txt", splits);
    }
    for (const auto& [name, text_lines] : texts_)
        platform::write_text_lines(system_dir / name, text_lines);
    // The texts from text() were written after every other file, so one whose name matches a file
    // above replaces it. Being kept in a map, a later text() call for a name replaces an earlier
    // one.
    return { system_dir, random_dir };
}

store::LoadOutcome loaddatafolder(store::Database& db, const store::StoreOptions& options)
{
    ScriptedPrompter prompter;
    ScriptedWindows windows;
    store::loaddelfile(db, options.system_dir);
    return store::loadsysfile(
        db, [&options] { return options; }, prompter, windows);
}

} // namespace testing_support

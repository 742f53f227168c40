// The trade file: 84-byte records, the header then one record per buy or sell entry.
#include "store/trade_file.h"

#include <map>
#include <optional>
#include <stdexcept>
#include <utility>

#include "platform/files.h"
#include "store/file_support.h"
#include "store/lookups.h"
#include "store/series.h"
#include "store/text_helpers.h"

namespace store {

namespace {

constexpr std::size_t kCodeField = 8;
constexpr std::size_t kNameWidth = 16;
constexpr std::size_t kHeaderUnused = 8;
constexpr std::size_t kEntryUnused = 74;

// What the ledger takes from a stock's bars.
struct LatestClose {
    std::string name;
    double date = 0;
    Currency close;
    bool has_close = false;
};

// The stock's name and latest close; nothing when the code is not in the master. The stock's daily bars are
// read into `series` (kept from one stock to the next for its storage) with the split list's adjustment only:
// the chart window's one-load ratio is not the ledger's, and no stock slot or series of the store changes.
std::optional<LatestClose> latestclose(const Database& db, const StoreOptions& options, SeriesReader& reader,
    StockSeries& series, const std::string& code, double today)
{
    int index = findstockrecord(db, code);
    if (index == kNoValue)
        return std::nullopt;
    const StockRec& stock = db.stock_table[static_cast<std::size_t>(index)];
    LatestClose out;
    // The name the chart slot shows: up to the first half-width blank (a full-width blank belongs to it).
    out.name = stock.name.substr(0, stock.name.find(' '));
    if (stock.data_record < 2)
        return out;
    StockLoad load;
    load.record = stock.data_record;
    load.index = index;
    load.span = SeriesSpan::Daily;
    loadstockseries(db, options, load, today, series, &reader);
    // A stock without a bar on the newest day (halted, or registered since) is valued at its last traded
    // close rather than at 0.
    for (int d = series.daily_count; d >= 1 && static_cast<std::size_t>(d) < series.daily_bars.size(); --d) {
        const Bar& bar = series.daily_bars[static_cast<std::size_t>(d)];
        if (bar.hasdata()) {
            out.date = bar.date;
            out.close = bar.close;
            out.has_close = true;
            break;
        }
    }
    return out;
}

// Gives an entry its stock's name and, when the stock has one, its latest close.
void takelatest(TradeRec& entry, const LatestClose& latest)
{
    entry.name = latest.name;
    if (latest.has_close) {
        entry.close_date = latest.date;
        entry.close = latest.close;
    }
}

} // namespace

TradeHeader decodetradeheader(const platform::Record& r)
{
    TradeHeader h;
    h.count = r.i16(0);
    h.last_trade_number = r.i16(2);
    h.cash = r.i32(4);
    h.unused = std::string(r.raw(kHeaderUnused, kTradeRecordLength - kHeaderUnused));
    return h;
}

TradeRec decodetraderec(const platform::Record& r)
{
    TradeRec e;
    e.trade_number = r.i16(0);
    e.local_number = r.i16(2);
    e.trade_date = r.f64(4);
    e.code = r.text(12, kCodeField);
    e.name = r.text(20, kNameWidth);
    e.price = r.cy(36);
    e.shares = r.cy(44);
    e.kind = r.i16(52);
    e.close_date = r.f64(54);
    e.close = r.cy(62);
    e.tax_mode = r.i16(70);
    e.fee_plan = r.i16(72);
    e.unused = std::string(r.raw(kEntryUnused, kTradeRecordLength - kEntryUnused));
    return e;
}

platform::Record encodetradeheader(const TradeHeader& h)
{
    platform::Record r(kTradeRecordLength);
    r.set_i16(0, h.count);
    r.set_i16(2, h.last_trade_number);
    r.set_i32(4, h.cash);
    setraw(r, kHeaderUnused, h.unused);
    return r;
}

platform::Record encodetraderec(const TradeRec& e)
{
    platform::Record r(kTradeRecordLength);
    r.set_i16(0, e.trade_number);
    r.set_i16(2, e.local_number);
    r.set_f64(4, e.trade_date);
    r.set_text(12, kCodeField, e.code);
    r.set_text(20, kNameWidth, e.name);
    r.set_cy(36, e.price);
    r.set_cy(44, e.shares);
    r.set_i16(52, e.kind);
    r.set_f64(54, e.close_date);
    r.set_cy(62, e.close);
    r.set_i16(70, e.tax_mode);
    r.set_i16(72, e.fee_plan);
    setraw(r, kEntryUnused, e.unused);
    return r;
}

void loadtradefile(Database& db, const StoreOptions& options, const std::filesystem::path& meisai_file, double today,
    platform::Prompter& prompter, platform::FileTransaction* transaction)
{
    const bool exists = platform::isfile(meisai_file);
    if (transaction && !exists)
        transaction->keeplength(meisai_file);
    // Reading needs no write access: a trade file in a folder that cannot be written is read as it is.
    platform::RecordFile file(meisai_file, kTradeRecordLength,
        exists ? platform::RecordFile::Mode::Read : platform::RecordFile::Mode::ReadWrite);
    TradeHeader header = decodetradeheader(file.read(1));
    if (header.count == 0) {
        db.trade_header = std::move(header);
        return;
    }
    checkentrycount(file, header.count);
    std::vector<TradeRec> table(static_cast<std::size_t>(header.count) + 1);
    for (std::size_t k = 1; k < table.size(); ++k)
        table[k] = decodetraderec(file.read(k + 1));
    file.close();

    std::map<std::string, std::optional<LatestClose>> stocks;
    std::vector<std::string> missing;
    {
        SeriesReader reader(options.random_dir);
        StockSeries series;
        for (std::size_t k = 1; k < table.size(); ++k) {
            TradeRec& entry = table[k];
            std::string code = removeblanks(entry.code);
            auto it = stocks.find(code);
            if (it == stocks.end()) {
                it = stocks.emplace(code, latestclose(db, options, reader, series, code, today)).first;
                if (!it->second && !code.empty())
                    missing.push_back(code);
            }
            if (it->second)
                takelatest(entry, *it->second);
        }
    }
    db.trade_header = std::move(header);
    db.trade_table = std::move(table);
    reportmissingcodes(prompter, missing);
}

void refreshtradeentries(const Database& db, const StoreOptions& options, std::span<TradeRec> entries, double today)
{
    SeriesReader reader(options.random_dir);
    StockSeries series;
    std::map<std::string, std::optional<LatestClose>> stocks;
    for (TradeRec& entry : entries) {
        const std::string code = removeblanks(entry.code);
        auto it = stocks.find(code);
        if (it == stocks.end())
            it = stocks.emplace(code, latestclose(db, options, reader, series, code, today)).first;
        if (it->second)
            takelatest(entry, *it->second);
    }
}

void savetradefile(const Database& db, const std::filesystem::path& meisai_file, platform::FileTransaction* transaction)
{
    int count = db.trade_header.count;
    if (count < 0 || (count > 0 && static_cast<std::size_t>(count) >= db.trade_table.size()))
        throw std::out_of_range("trade count " + std::to_string(count) + " does not fit the trade table");
    // Only the header and the counted entries: a ledger that lost trades leaves no old entries behind.
    std::string bytes = encodetradeheader(db.trade_header).bytes();
    for (int k = 1; k <= count; ++k)
        bytes += encodetraderec(db.trade_table[static_cast<std::size_t>(k)]).bytes();
    if (transaction)
        transaction->write(meisai_file, bytes);
    else
        platform::write_file_atomically(meisai_file, bytes);
}

} // namespace store

// The trade file: 84-byte records, the header then one record per buy or sell entry.
#include "store/trade_file.h"

#include <stdexcept>

#include "store/file_support.h"

namespace store {

namespace {

constexpr std::size_t kCodeWidth = 8;
constexpr std::size_t kNameWidth = 16;
constexpr std::size_t kHeaderUnused = 8;
constexpr std::size_t kEntryUnused = 74;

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
    e.code = r.text(12, kCodeWidth);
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
    r.set_text(12, kCodeWidth, e.code);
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

void savetradefile(const Database& db, const std::filesystem::path& meisai_file)
{
    int count = db.trade_header.count;
    if (count < 0 || (count > 0 && static_cast<std::size_t>(count) >= db.trade_table.size()))
        throw std::out_of_range("trade count " + std::to_string(count) + " does not fit the trade table");
    std::vector<platform::Record> records { encodetradeheader(db.trade_header) };
    for (int k = 1; k <= count; ++k)
        records.push_back(encodetraderec(db.trade_table[static_cast<std::size_t>(k)]));
    rewriterecords(meisai_file, kTradeRecordLength, records);
}

} // namespace store

// Record layouts of the store's files.
#include "store/layouts.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/text.h"
#include "store/industries.h"

namespace store {

namespace {

// For example, numbered("vemo", 7, ".dat") gives "vemo007.dat", and n = 1234 gives four digits.
// snprintf cuts anything past the 32-byte buffer.
std::string numbered(const char* prefix, int n, const char* extension)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s%03d%s", prefix, n, extension);
    return buffer;
}

// Sets a text field unless it already holds that text: a field read from a file keeps its bytes, also when
// they do not convert back (a name cut inside a two-byte character).
void settextfield(platform::Record& record, std::size_t offset, std::size_t width, std::string_view text)
{
    // fieldtext's comparison, without a copy of a field of plain ASCII. A field's text is never shorter than its
    // bytes (every byte gives at least one byte of UTF-8, a byte that converts to nothing a replacement character),
    // so a shorter text, as a new name usually is, differs without a look at the field.
    const std::string_view bytes = record.raw(offset, width);
    // For example, an 8-byte field "ABC     " against the text "ABC" is rewritten at once, because
    // the text is shorter. An all-ASCII field is compared byte for byte; any other field is
    // compared through the cp932 conversion.
    if (text.size() < bytes.size()
        || (platform::all_ascii(bytes) ? bytes != text : !platform::cp932_equals_utf8(bytes, text)))
        record.set_text(offset, width, text);
}

// A record that starts from the bytes an entry was read from, when it has them, else from zeros.
void startfrom(const std::string& raw, std::size_t length, platform::Record& into)
{
    // Raw bytes of any other length, such as an empty string for an entry made in memory, are not
    // used; the record starts as zeros.
    if (raw.size() == length)
        into.bytes().assign(raw);
    else
        into.bytes().assign(length, '\0');
}

platform::Record startfrom(const std::string& raw, std::size_t length)
{
    platform::Record r;
    startfrom(raw, length, r);
    return r;
}

// Every field of a master record set over zeros.
void encodestockinto(const StockRec& stock, platform::Record& r)
{
    // Clearing all 52 bytes first means a record reused for many stocks carries nothing over from
    // the previous one. The fields end at 36 + 16 = 52, so together they cover the record.
    r.bytes().assign(kSysRecordLength, '\0');
    r.set_text(0, 8, stock.code);
    r.set_i16(8, static_cast<std::int16_t>(stock.data_record));
    r.set_i16(10, static_cast<std::int16_t>(stock.market));
    r.set_i16(12, static_cast<std::int16_t>(stock.kind));
    r.set_i16(14, static_cast<std::int16_t>(stock.industry));
    r.set_i16(16, static_cast<std::int16_t>(stock.rank));
    r.set_text(18, 16, stock.name);
    r.set_i16(34, static_cast<std::int16_t>(stock.deleted));
    r.set_text(36, 16, stock.reading);
}

} // namespace

bool isslotdate(double date)
{
    // kFirst is the first value allowed and kEnd the first value refused.
    constexpr double kFirst = 2; // 1900/01/01
    constexpr double kEnd = 2958466; // 10000/01/01
    // Written so that NaN fails both comparisons.
    return date >= kFirst && date < kEnd;
}

std::string pricefilename(int n) { return numbered("vemo", n, ".dat"); }
std::string marginfilename(int n) { return numbered("vemos", n, ".dat"); }

std::string fieldtext(const platform::Record& record, std::size_t offset, std::size_t width)
{
    std::string_view bytes = record.raw(offset, width);
    // ASCII bytes read the same in cp932 and UTF-8, so they are copied without conversion.
    if (platform::all_ascii(bytes))
        return std::string(bytes);
    return platform::cp932_to_utf8(bytes);
}

namespace {

// fieldtext into a string that keeps its buffer: a field of plain ASCII costs no allocation when it fits.
void fieldtextinto(const platform::Record& record, std::size_t offset, std::size_t width, std::string& out)
{
    std::string_view bytes = record.raw(offset, width);
    if (platform::all_ascii(bytes))
        out.assign(bytes);
    else
        platform::cp932_to_utf8_into(bytes, out);
}

} // namespace

std::string padcode(std::string_view code)
{
    std::string out(code);
    // "1301" becomes "1301    " (eight characters). A code of ten characters is returned as it is,
    // uncut.
    if (out.size() < static_cast<std::size_t>(kCodeWidth))
        out.resize(kCodeWidth, ' ');
    return out;
}

SysHeader decodesysheader(const platform::Record& record)
{
    SysHeader h;
    // `raw` keeps the whole record, padded with zeros to 52 bytes. Bytes outside the five file
    // fields live only there, and encodesysheader writes them back.
    h.raw = record;
    h.raw.bytes().resize(kSysRecordLength, '\0');
    // The five file numbers are 16-bit values at offsets 10, 12, 14, 16 and 18.
    h.first_price_file = record.i16(10);
    h.last_price_file = record.i16(12);
    h.last_file_days = record.i16(14);
    h.first_margin_file = record.i16(16);
    h.last_margin_file = record.i16(18);
    return h;
}

platform::Record encodesysheader(const SysHeader& header)
{
    // Starting from `raw` keeps every byte except the five fields set below.
    platform::Record r = header.raw;
    r.bytes().resize(kSysRecordLength, '\0');
    r.set_i16(10, static_cast<std::int16_t>(header.first_price_file));
    r.set_i16(12, static_cast<std::int16_t>(header.last_price_file));
    r.set_i16(14, static_cast<std::int16_t>(header.last_file_days));
    r.set_i16(16, static_cast<std::int16_t>(header.first_margin_file));
    r.set_i16(18, static_cast<std::int16_t>(header.last_margin_file));
    return r;
}

StockRec decodestockrec(const platform::Record& record)
{
    StockRec s;
    decodestockrec(record, s);
    return s;
}

void decodestockrec(const platform::Record& record, StockRec& s)
{
    // Assigning into the members in place lets a StockRec reused across a whole file keep its
    // string buffers.
    fieldtextinto(record, 0, 8, s.code);
    s.data_record = record.i16(8);
    s.market = record.i16(10);
    s.kind = record.i16(12);
    s.industry = record.i16(14);
    s.rank = record.i16(16);
    fieldtextinto(record, 18, 16, s.name);
    s.deleted = record.i16(34);
    fieldtextinto(record, 36, 16, s.reading);
}

platform::Record encodestockrec(const StockRec& stock)
{
    platform::Record r;
    encodestockinto(stock, r);
    return r;
}

IndexRec decodeindexrec(const platform::Record& record)
{
    IndexRec e;
    decodeindexrec(record, e);
    return e;
}

void decodeindexrec(const platform::Record& record, IndexRec& e)
{
    // `raw` takes the record's bytes at whatever length they have. encodeindexrec uses them only
    // when they are exactly 110 bytes long.
    e.raw.assign(record.bytes());
    fieldtextinto(record, 0, 50, e.name);
    fieldtextinto(record, 50, 50, e.reading);
    fieldtextinto(record, 100, 8, e.code);
    // Layout: name at 0..49, reading at 50..99, code at 100..107, and stock_index as 16 bits at
    // 108.
    e.stock_index = record.i16(108);
}

platform::Record encodeindexrec(const IndexRec& entry)
{
    platform::Record r;
    encodeindexrec(entry, r);
    return r;
}

void encodeindexrec(const IndexRec& entry, platform::Record& r)
{
    // Bytes read from the file let setindexfields leave each unchanged text field exactly as it
    // was. Without them the record starts as zeros, and every field is written.
    startfrom(entry.raw, kIndexRecordLength, r);
    setindexfields(r, entry.name, entry.reading, entry.code, entry.stock_index);
}

void setindexfields(
    platform::Record& r, std::string_view name, std::string_view reading, std::string_view code, int stock_index)
{
    settextfield(r, 0, 50, name);
    settextfield(r, 50, 50, reading);
    settextfield(r, 100, 8, code);
    // The stock index is always written, narrowed to 16 bits.
    r.set_i16(108, static_cast<std::int16_t>(stock_index));
}

DelAddHeader decodedeladdheader(const platform::Record& record)
{
    DelAddHeader h;
    h.raw = record;
    // Only the count, in bytes 0..1, is decoded; the other 26 bytes survive in `raw`.
    h.raw.bytes().resize(kDelAddRecordLength, '\0');
    h.count = record.i16(0);
    return h;
}

platform::Record encodedeladdheader(const DelAddHeader& header)
{
    platform::Record r = header.raw;
    r.bytes().resize(kDelAddRecordLength, '\0');
    r.set_i16(0, static_cast<std::int16_t>(header.count));
    return r;
}

DelAddRec decodedeladdrec(const platform::Record& record)
{
    DelAddRec e;
    // These bytes are kept so encodedeladdrec can start from them, and it does so only when they
    // are exactly 28 bytes long.
    e.raw = record.bytes();
    e.code = fieldtext(record, 0, 8);
    e.name = fieldtext(record, 8, 16);
    e.counter = record.i16(24);
    e.mark = record.i16(26);
    return e;
}

platform::Record encodedeladdrec(const DelAddRec& entry)
{
    platform::Record r = startfrom(entry.raw, kDelAddRecordLength);
    settextfield(r, 0, 8, entry.code);
    settextfield(r, 8, 16, entry.name);
    r.set_i16(24, static_cast<std::int16_t>(entry.counter));
    r.set_i16(26, static_cast<std::int16_t>(entry.mark));
    return r;
}

Bar decodepriceday(const char* p)
{
    std::int64_t v[5];
    // The five 64-bit integers are copied in host byte order. Currency::from_raw takes each stored
    // integer without conversion.
    std::memcpy(v, p, sizeof v);
    Bar b;
    b.open = Currency::from_raw(v[0]);
    b.high = Currency::from_raw(v[1]);
    b.low = Currency::from_raw(v[2]);
    b.close = Currency::from_raw(v[3]);
    b.volume = Currency::from_raw(v[4]);
    return b;
}

void encodepriceday(const Bar& bar, char* p)
{
    // The order of the array fixes the offsets: open 0, high 8, low 16, close 24, volume 32.
    std::int64_t v[5] = { bar.open.raw(), bar.high.raw(), bar.low.raw(), bar.close.raw(), bar.volume.raw() };
    std::memcpy(p, v, sizeof v);
}

Bar emptyday()
{
    Bar b;
    b.volume = Currency(-1);
    return b;
}

std::string emptypricerecord()
{
    std::string record(kPriceRecordLength, '\0');
    const Bar empty = emptyday();
    // Day s starts at 40 s; 100 days × 40 bytes = 4000, so the empty days fill the record exactly.
    for (int s = 0; s < kDaysPerFile; ++s)
        encodepriceday(empty, record.data() + s * kPriceDayLength);
    return record;
}

TrendLine decodetrendline(const platform::Record& record, int entry)
{
    // Entries count from 1: entry 3 starts at 2 × 32 = 64. Ten entries of 32 bytes fill the
    // 320-byte record.
    std::size_t o = static_cast<std::size_t>(entry - 1) * kTrendEntryLength;
    TrendLine t;
    t.start_date = record.f64(o);
    t.start_price = record.cy(o + 8);
    t.end_date = record.f64(o + 16);
    t.end_price = record.cy(o + 24);
    return t;
}

void encodetrendline(platform::Record& record, int entry, const TrendLine& line)
{
    std::size_t o = static_cast<std::size_t>(entry - 1) * kTrendEntryLength;
    record.set_f64(o, line.start_date);
    record.set_cy(o + 8, line.start_price);
    record.set_f64(o + 16, line.end_date);
    record.set_cy(o + 24, line.end_price);
}

platform::Record stockrecord(const StockRec& stock)
{
    platform::Record r;
    stockrecord(stock, r);
    return r;
}

void stockrecord(const StockRec& stock, platform::Record& into)
{
    encodestockinto(stock, into);
    // Only the industry field is changed after the full encode; every other byte matches
    // encodestockrec.
    if (stock.industry == kNoIndustry)
        into.set_i16(14, 0);
}

} // namespace store

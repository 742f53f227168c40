// The company data files: "vemo.fin" of 80-byte records and "vemo.acc" of 1448-byte records, header first.
#include "store/company_files.h"

#include <cstdint>
#include <cstring>
#include <iterator>

#include "platform/files.h"
#include "store/file_support.h"

namespace store {

namespace {

constexpr std::size_t kCodeField = 8;

// Offset of array k's value for period p in a statements record.
constexpr std::size_t accoffset(int k, int p)
{
    return 8 + 48 * static_cast<std::size_t>(k) + 8 * static_cast<std::size_t>(p);
}

// The nine indicators in file order, as members.
constexpr Currency FinRec::*kFinValues[] = {
    &FinRec::shares_outstanding,
    &FinRec::dividend_per_share,
    &FinRec::earnings_per_share,
    &FinRec::equity_per_share,
    &FinRec::equity_ratio,
    &FinRec::return_on_equity,
    &FinRec::return_on_assets,
    &FinRec::fiscal_month,
    &FinRec::unit_shares,
};

template <typename Header, typename Entry, typename HeaderFrom, typename EntryFrom>
bool loadtable(const std::filesystem::path& path, std::size_t record_length, Header& header_out,
    std::vector<Entry>& table_out, HeaderFrom headerfrom, EntryFrom entryfrom, MissingFile missing)
{
    if (missing == MissingFile::ReadAsEmpty && !platform::isfile(path)) {
        header_out = headerfrom(platform::Record(record_length));
        return true;
    }
    // A file that is there is only read: it need not be writable, nor its folder. Only a missing one is made.
    const bool make = missing == MissingFile::Create && !platform::isfile(path);
    platform::RecordFile file(
        path, record_length, make ? platform::RecordFile::Mode::ReadWrite : platform::RecordFile::Mode::Read);
    Header header = headerfrom(file.read(1));
    const bool whole = fitentrycount(file, header.count);
    if (header.count == 0) {
        header_out = std::move(header);
        return whole;
    }
    // Entries 1..count, then the blank entry that the sorts use as their spare row.
    std::vector<Entry> table(static_cast<std::size_t>(header.count) + 2);
    for (std::size_t i = 1; i <= static_cast<std::size_t>(header.count); ++i)
        table[i] = entryfrom(file.read(i + 1));
    header_out = std::move(header);
    table_out = std::move(table);
    return whole;
}

} // namespace

FinHeader decodefinheader(const platform::Record& r)
{
    FinHeader h;
    h.count = r.i16(0);
    h.unused = std::string(r.raw(2, kFinRecordLength - 2));
    return h;
}

FinRec decodefinrec(const platform::Record& r)
{
    FinRec e;
    e.code = r.text(0, kCodeField);
    std::size_t offset = 8;
    for (auto member : kFinValues) {
        e.*member = r.cy(offset);
        offset += 8;
    }
    return e;
}

platform::Record encodefinheader(const FinHeader& h)
{
    platform::Record r(kFinRecordLength);
    r.set_i16(0, h.count);
    setraw(r, 2, h.unused);
    return r;
}

platform::Record encodefinrec(const FinRec& e)
{
    platform::Record r(kFinRecordLength);
    encodefinrec(e, r);
    return r;
}

void encodefinrec(const FinRec& e, platform::Record& r)
{
    r.set_text(0, kCodeField, e.code);
    // The nine values gathered as the record holds them and stored at once; a shorter record takes what fits, as
    // each value's own store gives it.
    std::int64_t raw[std::size(kFinValues)];
    for (std::size_t k = 0; k < std::size(kFinValues); ++k)
        raw[k] = (e.*kFinValues[k]).raw();
    std::string& bytes = r.bytes();
    if (bytes.size() >= kCodeField + sizeof raw) {
        std::memcpy(bytes.data() + kCodeField, raw, sizeof raw);
        return;
    }
    std::size_t offset = kCodeField;
    for (const std::int64_t value : raw) {
        r.set_i64(offset, value);
        offset += 8;
    }
}

AccHeader decodeaccheader(const platform::Record& r)
{
    AccHeader h;
    h.count = r.i16(0);
    h.unused = std::string(r.raw(2, kAccRecordLength - 2));
    return h;
}

AccRec decodeaccrec(const platform::Record& r)
{
    AccRec e;
    e.code = r.text(0, kCodeField);
    for (int p = 0; p < kAccPeriods; ++p) {
        for (int k = 0; k < 2; ++k)
            e.closing_dates[static_cast<std::size_t>(k)][static_cast<std::size_t>(p)] = r.f64(accoffset(k, p));
        for (int k = 2; k < kAccArrays; ++k)
            e.items[static_cast<std::size_t>(k)][static_cast<std::size_t>(p)] = r.cy(accoffset(k, p));
    }
    return e;
}

platform::Record encodeaccheader(const AccHeader& h)
{
    platform::Record r(kAccRecordLength);
    r.set_i16(0, h.count);
    setraw(r, 2, h.unused);
    return r;
}

platform::Record encodeaccrec(const AccRec& e)
{
    platform::Record r(kAccRecordLength);
    r.set_text(0, kCodeField, e.code);
    for (int p = 0; p < kAccPeriods; ++p) {
        for (int k = 0; k < 2; ++k)
            r.set_f64(accoffset(k, p), e.closing_dates[static_cast<std::size_t>(k)][static_cast<std::size_t>(p)]);
        for (int k = 2; k < kAccArrays; ++k)
            r.set_cy(accoffset(k, p), e.items[static_cast<std::size_t>(k)][static_cast<std::size_t>(p)]);
    }
    return r;
}

bool loadfinfile(Database& db, const std::filesystem::path& system_dir, MissingFile missing)
{
    return loadtable(system_dir / kFinFileName, kFinRecordLength, db.fin_header, db.fin_table, decodefinheader,
        decodefinrec, missing);
}

bool loadaccfile(Database& db, const std::filesystem::path& system_dir, MissingFile missing)
{
    return loadtable(system_dir / kAccFileName, kAccRecordLength, db.acc_header, db.acc_table, decodeaccheader,
        decodeaccrec, missing);
}

} // namespace store

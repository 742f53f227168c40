// The market statistics file "vemo.ana": a 1549-byte record, fields packed without padding.
#include "store/market_stats_file.h"

#include "store/file_support.h"

namespace store {

namespace {

// Visits every field of the record with its offset, in file order, so reading and writing share one table.
template <typename State, typename Visitor> void eachfield(State& s, Visitor&& v)
{
    v(0, s.ana_date);
    v(8, s.ana_period);
    // Offset 9 follows the 8-byte date at 0 and the 1-byte period at 8. From here each offset is
    // the running total of the sizes before it, so resizing or reordering any array shifts every
    // later field.
    std::size_t o = 9;
    // Each count element advances the offset by 2 bytes; each sum element (below) advances it by
    // 8.
    auto counts = [&](auto& arr) {
        for (auto& x : arr) {
            v(o, x);
            o += 2;
        }
    };
    auto sums = [&](auto& arr) {
        for (auto& x : arr) {
            v(o, x);
            o += 8;
        }
    };
    // Calls run in file order: all six count arrays first, then all six sum arrays.
    counts(s.rise_by_market);
    counts(s.fall_by_market);
    counts(s.rise_by_industry);
    counts(s.fall_by_industry);
    counts(s.rise_by_band);
    counts(s.fall_by_band);
    sums(s.volume_by_market);
    sums(s.volume_by_industry);
    sums(s.volume_by_band);
    sums(s.turnover_by_market);
    sums(s.turnover_by_industry);
    sums(s.turnover_by_band);
}

// The overload matching each field's type picks the Record accessor used at that field's offset.
struct Reader {
    const platform::Record& r;
    void operator()(std::size_t o, double& x) const { x = r.f64(o); }
    void operator()(std::size_t o, std::uint8_t& x) const { x = r.u8(o); }
    void operator()(std::size_t o, std::int16_t& x) const { x = r.i16(o); }
    void operator()(std::size_t o, Currency& x) const { x = r.cy(o); }
};

// Takes values because encoding passes a const AnaRec, whose fields reach the visitor as const
// references.
struct Writer {
    platform::Record& r;
    void operator()(std::size_t o, double x) const { r.set_f64(o, x); }
    void operator()(std::size_t o, std::uint8_t x) const { r.set_u8(o, x); }
    void operator()(std::size_t o, std::int16_t x) const { r.set_i16(o, x); }
    void operator()(std::size_t o, Currency x) const { r.set_cy(o, x); }
};

} // namespace

AnaRec decodeanarec(const platform::Record& r)
{
    AnaRec s;
    eachfield(s, Reader { r });
    return s;
}

platform::Record encodeanarec(const AnaRec& state)
{
    platform::Record r(kAnaRecordLength);
    eachfield(state, Writer { r });
    return r;
}

void loadanafile(Database& db, const std::filesystem::path& inidir)
{
    const std::optional<platform::RecordFile> file = openforreading(inidir / kAnaFileName, kAnaRecordLength);
    if (!file) {
        // A fresh full-length record still sets every field, so no value from an earlier load
        // survives.
        db.ana_state = decodeanarec(platform::Record(kAnaRecordLength));
        return;
    }
    // Only record 1 is read; any later records are ignored.
    db.ana_state = decodeanarec(file->read(1));
}

void saveanafile(const Database& db, const std::filesystem::path& inidir, platform::FileTransaction* transaction)
{
    rewriterecords(inidir / kAnaFileName, kAnaRecordLength, { encodeanarec(db.ana_state) }, transaction);
}

} // namespace store

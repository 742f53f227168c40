// The commission table "vemo.fee": 328-byte records, the header then one record per plan.
#include "store/fee_file.h"

#include <stdexcept>

#include "platform/files.h"
#include "store/file_support.h"

namespace store {

namespace {

// Byte offsets in the 328-byte record: the name fills 0..103, then five arrays of 8-byte currency
// values, each starting with its element 0: daikin and feeritu take 56 bytes each, addryoukin 56,
// minmaxfee 24 (272..295) and addryoukin2 32, ending at byte 328.
constexpr std::size_t kNameWidth = 104;
constexpr std::size_t kDaikin = 104;
constexpr std::size_t kFeeritu = 160;
constexpr std::size_t kAddryoukin = 216;
constexpr std::size_t kMinmaxfee = 272;
constexpr std::size_t kAddryoukin2 = 296;
constexpr std::size_t kHeaderUnused = 4;

// Reads N consecutive 8-byte values starting at offset, so element 0 is read from the file as
// well.
template <std::size_t N> void readarray(const platform::Record& r, std::size_t offset, std::array<Currency, N>& out)
{
    for (std::size_t i = 0; i < N; ++i)
        out[i] = r.cy(offset + 8 * i);
}

template <std::size_t N> void writearray(platform::Record& r, std::size_t offset, const std::array<Currency, N>& values)
{
    for (std::size_t i = 0; i < N; ++i)
        r.set_cy(offset + 8 * i, values[i]);
}

} // namespace

FeeRec defaultfeeplan()
{
    FeeRec plan;
    plan.name = "ＸＸ証券";
    const int limits[] = { 100, 500, 1000, 3000, 5000, 5000 };
    // Rows 1 to 6 take the limits in order; row 6 repeats row 5's 5000 because it covers amounts
    // above that limit.
    for (int row = 1; row <= 6; ++row) {
        plan.daikin[row] = Currency(limits[row - 1]);
        plan.feeritu[row] = Currency::from_raw(3800); // 0.38 %
    }
    plan.minmaxfee[1] = Currency::from_raw(525000); // 52.5
    return plan;
}

FeeHeader decodefeeheader(const platform::Record& r)
{
    FeeHeader h;
    h.plan_count = r.i16(0);
    h.fee_default_plan = r.i16(2);
    // The rest of the header is kept as raw bytes so that encodefeeheader writes them back
    // unchanged.
    h.unused = std::string(r.raw(kHeaderUnused, kFeeRecordLength - kHeaderUnused));
    return h;
}

FeeRec decodefeerec(const platform::Record& r)
{
    FeeRec plan;
    plan.name = r.text(0, kNameWidth);
    readarray(r, kDaikin, plan.daikin);
    readarray(r, kFeeritu, plan.feeritu);
    readarray(r, kAddryoukin, plan.addryoukin);
    readarray(r, kMinmaxfee, plan.minmaxfee);
    readarray(r, kAddryoukin2, plan.addryoukin2);
    return plan;
}

platform::Record encodefeeheader(const FeeHeader& h)
{
    platform::Record r(kFeeRecordLength);
    r.set_i16(0, h.plan_count);
    r.set_i16(2, h.fee_default_plan);
    setraw(r, kHeaderUnused, h.unused);
    return r;
}

platform::Record encodefeerec(const FeeRec& plan)
{
    platform::Record r(kFeeRecordLength);
    r.set_text(0, kNameWidth, plan.name);
    writearray(r, kDaikin, plan.daikin);
    writearray(r, kFeeritu, plan.feeritu);
    writearray(r, kAddryoukin, plan.addryoukin);
    writearray(r, kMinmaxfee, plan.minmaxfee);
    writearray(r, kAddryoukin2, plan.addryoukin2);
    return r;
}

bool loadfeefile(Database& db, const std::filesystem::path& system_dir, MissingFile missing)
{
    const std::filesystem::path path = system_dir / kFeeFileName;
    FeeHeader header;
    std::vector<FeeRec> table;
    bool whole = true;
    if (platform::isfile(path)) {
        platform::RecordFile file(path, kFeeRecordLength, platform::RecordFile::Mode::Read);
        header = decodefeeheader(file.read(1));
        // Lowers plan_count to the plans the file holds when the header names more or is negative;
        // whole then becomes the result.
        whole = fitentrycount(file, header.plan_count);
        if (header.plan_count != 0) {
            // Element 0 is left empty so that plan k sits at table[k] and in file record k + 1.
            table.resize(static_cast<std::size_t>(header.plan_count) + 1);
            for (int k = 1; k <= header.plan_count; ++k)
                table[static_cast<std::size_t>(k)] = decodefeerec(file.read(static_cast<std::uint64_t>(k) + 1));
        }
    }
    // Reached for a missing file, and also for a file whose header names no plans or that holds
    // only its header.
    if (header.plan_count == 0) {
        header.plan_count = 1;
        header.fee_default_plan = 1;
        table.assign(2, FeeRec {});
        table[1] = defaultfeeplan();
        // Both records in one replacement: a header naming a plan that its file lacks would refuse every
        // later start.
        if (missing == MissingFile::Create)
            rewriterecords(path, kFeeRecordLength, { encodefeeheader(header), encodefeerec(table[1]) });
    }
    // Only the copy in memory is corrected: a default of 0, or 5 with 3 plans, becomes 1, and the
    // file keeps its value until the next save.
    if (header.fee_default_plan < 1 || header.fee_default_plan > header.plan_count)
        header.fee_default_plan = 1;
    db.fee_header = std::move(header);
    db.fee_table = std::move(table);
    return whole;
}

void savefeefile(Database& db, const std::filesystem::path& system_dir)
{
    FeeHeader header = db.fee_header;
    std::vector<FeeRec> table = db.fee_table;
    if (header.plan_count < 0)
        throw std::out_of_range("negative number of commission plans");
    // With 3 plans and default 3, plan 4 becomes the template and the default stays 3. The
    // INT16_MAX check keeps the 16-bit count from wrapping.
    if (header.fee_default_plan == header.plan_count) {
        if (header.plan_count == INT16_MAX)
            throw std::out_of_range("too many commission plans");
        ++header.plan_count;
        table.resize(static_cast<std::size_t>(header.plan_count) + 1);
        table[static_cast<std::size_t>(header.plan_count)] = defaultfeeplan();
    }
    // Sizes the table to exactly count + 1: missing plans are written as empty records and plans
    // past the count are dropped.
    table.resize(static_cast<std::size_t>(header.plan_count) + 1);
    std::vector<platform::Record> records { encodefeeheader(header) };
    for (int k = 1; k <= header.plan_count; ++k)
        records.push_back(encodefeerec(table[static_cast<std::size_t>(k)]));
    rewriterecords(system_dir / kFeeFileName, kFeeRecordLength, records);
    // db changes only after the file has been written, so a throw from rewriterecords leaves the
    // tables in memory as they were.
    db.fee_header = std::move(header);
    db.fee_table = std::move(table);
}

} // namespace store

// The ranking file reader: 154-byte records, the header then one record per stock at its data record.
#include "store/rank_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "platform/file_error.h"
#include "platform/files.h"
#include "platform/prompter.h"
#include "store/file_support.h"
#include "store/layouts.h"
#include "store/lookups.h"
#include "store/search.h"
#include "store/sorts.h"
#include "store/text_helpers.h"

namespace store {

namespace {

constexpr std::size_t kTitleWidth = 10;

// Shows one message naming the path twice, with a single Ok button and an exclamation icon; it
// returns nothing, and the caller stops reading the file.
void refuse(platform::Prompter& prompter, const std::string& path)
{
    prompter.message(path
            + "のランキングファイルは以前のバージョンで作成されたランキングファイルのため使用できません。\r\n" + path
            + "のランキングファイルは削除してください。　　",
        platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation, 1 });
}

// The table that `market` names and its row count.
std::pair<const std::vector<RankRec>*, int> ranktable(const Database& db, int market)
{
    // Markets 1, 2 and 3 pick the NY, NA and other-market tables with counts 0 to 2. Any other
    // value picks the combined table with count 3, which loadrankfile sets to the rows it kept.
    switch (market) {
    case 1:
        return { &db.rank_ny, db.rank_market_counts[0] };
    case 2:
        return { &db.rank_na, db.rank_market_counts[1] };
    case 3:
        return { &db.rank_other, db.rank_market_counts[2] };
    default:
        return { &db.rank_table, db.rank_market_counts[3] };
    }
}

} // namespace

// The header lays out an i16 stock count at 0, an f64 date at 2 and a period byte at 10. Item
// flags follow as i16s from 11 and 10-byte titles from 25, both indexed from 1, so element 0 is
// left as constructed. The two texts at 95 and 99 end at byte 154.
RankHeader decoderankheader(const platform::Record& r)
{
    RankHeader h;
    h.stock_count = r.i16(0);
    h.date = r.f64(2);
    h.period = r.u8(10);
    for (std::size_t k = 1; k <= kRankItems; ++k) {
        h.item_flags[k] = r.i16(11 + 2 * (k - 1));
        h.item_titles[k] = r.text(25 + kTitleWidth * (k - 1), kTitleWidth);
    }
    h.text4 = r.text(95, 4);
    h.text55 = r.text(99, 55);
    return h;
}

// Code at 0, position at 8 and name at 10 precede the f64 values from 26 and the i16 ranks from
// 90, 16 bytes per group. Eight values end at 90 and four groups of eight ranks end at 154, the
// record length. Both arrays are filled from index 0.
RankRec decoderankrec(const platform::Record& r)
{
    RankRec e;
    e.code = r.text(0, 8);
    e.position = r.i16(8);
    e.name = r.text(10, 16);
    for (std::size_t k = 0; k < e.values.size(); ++k)
        e.values[k] = r.f64(26 + 8 * k);
    for (std::size_t g = 0; g < e.ranks.size(); ++g)
        for (std::size_t k = 0; k < e.ranks[g].size(); ++k)
            e.ranks[g][k] = r.i16(90 + 16 * g + 2 * k);
    return e;
}

// Writes the same offsets that decoderankheader reads, so a decoded header encodes back to the
// same fields.
platform::Record encoderankheader(const RankHeader& h)
{
    platform::Record r(kRankRecordLength);
    r.set_i16(0, h.stock_count);
    r.set_f64(2, h.date);
    r.set_u8(10, h.period);
    for (std::size_t k = 1; k <= kRankItems; ++k) {
        r.set_i16(11 + 2 * (k - 1), h.item_flags[k]);
        r.set_text(25 + kTitleWidth * (k - 1), kTitleWidth, h.item_titles[k]);
    }
    r.set_text(95, 4, h.text4);
    r.set_text(99, 55, h.text55);
    return r;
}

// The inverse of decoderankrec at the same offsets.
platform::Record encoderankrec(const RankRec& e)
{
    platform::Record r(kRankRecordLength);
    r.set_text(0, 8, e.code);
    r.set_i16(8, e.position);
    r.set_text(10, 16, e.name);
    for (std::size_t k = 0; k < e.values.size(); ++k)
        r.set_f64(26 + 8 * k, e.values[k]);
    for (std::size_t g = 0; g < e.ranks.size(); ++g)
        for (std::size_t k = 0; k < e.ranks[g].size(); ++k)
            r.set_i16(90 + 16 * g + 2 * k, e.ranks[g][k]);
    return r;
}

void loadrankfile(Database& db, const std::filesystem::path& inidir, const std::string& name,
    platform::Prompter& prompter, int ranksortkey, int ranksortarray)
{
    // Until a file is read the tables hold no row: the start-up without a ranking does no work per stock.
    std::vector<RankRec>* tables[] = { &db.rank_table, &db.rank_ny, &db.rank_na, &db.rank_other };
    for (std::vector<RankRec>* table : tables)
        table->assign(1, RankRec {});
    db.rank_market_counts = {};
    db.rank_index.clear();

    std::filesystem::path path = inidir / name;
    // A missing file is an empty ranking: a read neither creates the file nor needs to write the folder.
    if (!platform::isfile(path)) {
        db.rank_header = RankHeader {};
        return;
    }
    platform::RecordFile file(path, kRankRecordLength, platform::RecordFile::Mode::Read);
    // One row per stock plus the unused row 0, so no market table can be overrun by the loop
    // below.
    std::size_t size = static_cast<std::size_t>(std::max(db.stock_count, 0)) + 1;
    for (std::vector<RankRec>* table : tables)
        table->resize(size);
    db.rank_header = decoderankheader(file.read(1));
    // A file is refused unless the database has more stocks than the file counts; stock_count 500
    // with a header count of 500 is refused. The tables are then left sized but empty and the
    // file's header stays in rank_header.
    if (db.stock_count <= db.rank_header.stock_count) {
        refuse(prompter, path.string());
        return;
    }
    std::uint64_t held = recordsheld(file);
    std::vector<std::string> missing;
    int kept = 0;
    // Row i of the master stock table names the file record to read: the record number is its
    // data_record, not i.
    for (int i = 2; i <= db.rank_header.stock_count + 1; ++i) {
        if (static_cast<std::size_t>(i) >= db.stock_table.size())
            break;
        int record = db.stock_table[static_cast<std::size_t>(i)].data_record;
        if (record < 2 || static_cast<std::uint64_t>(record) > held)
            continue; // a stock registered after the ranking was written
        RankRec rec = decoderankrec(file.read(static_cast<std::uint64_t>(record)));
        std::string code = removeblanks(rec.code);
        if (code.empty())
            continue;
        int found = findstockrecord(db, code);
        if (found == kNoValue) {
            // rank_reported is not cleared here, so a code that is missing again on a later load
            // is not listed a second time.
            if (db.rank_reported.insert(code).second)
                missing.push_back(code);
            continue;
        }
        // Listing code 1 NY, 2 NA, anything else the other markets.
        int market = db.stock_table[static_cast<std::size_t>(found)].market;
        std::size_t group = market == 1 ? 0 : market == 2 ? 1 : 2;
        int& count = db.rank_market_counts[group];
        (*tables[group + 1])[static_cast<std::size_t>(++count)] = rec;
        db.rank_index.emplace(code, rec);
        // rec is moved only after the copies into the market table and the index.
        db.rank_table[static_cast<std::size_t>(++kept)] = std::move(rec);
    }
    // The header keeps the file's count (the reversed ranks count from it); the rows kept are counted apart.
    db.rank_market_counts[3] = kept;
    // The file is closed before the prompter and the sort run.
    file.close();
    reportmissingcodes(prompter, missing);
    sortranktable(db, ranksortkey, ranksortarray);
}

// Files vemom000.rnk upward are read until the first missing one or `most`. File k's header date
// goes to date_table[k + 1]. With most 3 and files 000 and 001, entries 1 and 2 are set and
// date_count is 1. With no file, date_count is −1.
void readrankinghistory(Database& db, const std::filesystem::path& inidir, int rankmaxfilecount)
{
    const int most = std::max(rankmaxfilecount, 0);
    db.date_table.assign(static_cast<std::size_t>(most) + 1, 0.0);
    int found = 0;
    for (int k = 0; k < most; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "vemom%03d.rnk", k);
        const std::filesystem::path copy = inidir / name;
        if (!platform::isfile(copy))
            break;
        platform::RecordFile file(copy, kRankRecordLength, platform::RecordFile::Mode::Read);
        db.date_table[static_cast<std::size_t>(k) + 1] = file.read(1).f64(2);
        ++found;
    }
    db.date_count = found - 1;
}

// Copies vemo.rnk byte for byte into vemom000.rnk and restarts the history count at 0. Without
// vemo.rnk nothing changes, and a read failure throws before anything is written.
void startrankinghistory(Database& db, const std::filesystem::path& inidir)
{
    const std::filesystem::path ranking = inidir / "vemo.rnk";
    if (!platform::isfile(ranking))
        return;
    const std::optional<std::string> bytes = platform::read_file_bytes(ranking);
    if (!bytes)
        throw platform::FileError("ファイルを読み込めません：" + ranking.string());
    platform::write_file_atomically(inidir / "vemom000.rnk", *bytes);
    db.date_count = 0;
}

// Binary search over rows 1..n of the market's table, which must be ordered by the code that value
// `key` names. The order is ascending for direction 0 and descending otherwise. The key must lie
// in 0..kRankItems and the count is clipped to the table's size.
int findrankrecord(const Database& db, int key, std::string_view code, int market, int direction)
{
    if (key < 0 || key > kRankItems)
        return kNoValue;
    const auto found = ranktable(db, market);
    const std::vector<RankRec>* table = found.first;
    const int n = std::min(found.second, static_cast<int>(table->size()) - 1);
    if (n < 1)
        return kNoValue;
    std::string probe = padcode(code);
    // The code of the master record that value `key` of row i names (halves round to even).
    auto keycode = [&](int i) -> std::string {
        // nearbyint uses the current rounding mode; in the default mode 2.5 gives 2. A NaN or
        // out-of-range value fails the test below and gives an empty code.
        double v = std::nearbyint((*table)[static_cast<std::size_t>(i)].values[static_cast<std::size_t>(key)]);
        if (!(v >= 1 && v <= db.stock_count && v < static_cast<double>(db.stock_table.size())))
            return std::string();
        return padcode(db.stock_table[static_cast<std::size_t>(v)].code);
    };
    int p = floorsearch(n, [&](int i) {
        int c = comparetext(keycode(i), probe);
        return direction == 0 ? c : -c;
    });
    // Only an exact match of the padded codes returns the row found by the search.
    return keycode(p) == probe ? p : kNoValue;
}

bool getrankvalues(const Database& db, std::string_view code, std::array<double, 8>& values,
    std::array<int, 8>& ranks_all, std::array<int, 8>& ranks_ny, std::array<int, 8>& ranks_na,
    std::array<int, 8>& ranks_other)
{
    // Fills indexes 1..kRankItems of every array and leaves element 0 as the caller had it. An
    // unknown code fills them with kNoValue and returns false.
    std::array<int, 8>* groups[] = { &ranks_all, &ranks_ny, &ranks_na, &ranks_other };
    auto it = db.rank_index.find(removeblanks(code));
    for (std::size_t k = 1; k <= kRankItems; ++k) {
        values[k] = it == db.rank_index.end() ? kNoValue : it->second.values[k];
        for (std::size_t g = 0; g < 4; ++g)
            (*groups[g])[k] = it == db.rank_index.end() ? kNoValue : it->second.ranks[g][k];
    }
    return it != db.rank_index.end();
}

} // namespace store

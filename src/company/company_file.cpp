// The company data files built from a download's work file.
#include "company/company_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

#include "company/statements.h"
#include "platform/currency.h"
#include "platform/date.h"
#include "platform/file_error.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/text_line_views.h"
#include "store/company_files.h"
#include "store/file_records.h"
#include "store/lookups.h"
#include "store/sorts.h"
#include "store/text_helpers.h"

namespace company {

namespace {

// The fields of periods 0 to 3 of each of the thirty series (series 1 and 2 are dates): 0 is the fixed value 0.
constexpr std::array<std::array<int, 4>, store::kAccArrays> kAccFieldMap { {
    { 94, 51, 52, 53 }, // 決算年月日 連結
    { 93, 3, 4, 5 }, // 決算年月日 単独
    { 96, 54, 55, 56 }, // 売上高 連結
    { 95, 6, 7, 8 }, // 売上高 単独
    { 98, 57, 58, 59 }, // 営業利益 連結
    { 97, 9, 10, 11 }, // 営業利益 単独
    { 100, 60, 61, 62 }, // 経常利益 連結
    { 99, 12, 13, 14 }, // 経常利益 単独
    { 102, 63, 64, 65 }, // 当期利益 連結
    { 101, 15, 16, 17 }, // 当期利益 単独
    { 104, 66, 67, 68 }, // 一株当たり利益 連結
    { 103, 18, 19, 20 }, // 一株当たり利益 単独
    { 106, 69, 70, 71 }, // 一株当たり株主資本 連結
    { 105, 21, 22, 23 }, // 一株当たり株主資本 単独
    { 0, 24, 25, 26 }, // 発行済み株式総数 単独
    { 108, 72, 73, 74 }, // 総資産 連結
    { 107, 27, 28, 29 }, // 総資産 単独
    { 110, 75, 76, 77 }, // 株主資本 連結
    { 109, 30, 31, 32 }, // 株主資本 単独
    { 112, 78, 79, 80 }, // 資本金 連結
    { 111, 33, 34, 35 }, // 資本金 単独
    { 114, 81, 82, 83 }, // 有利子負債 連結
    { 113, 36, 37, 38 }, // 有利子負債 単独
    { 0, 39, 40, 41 }, // 繰越損益 単独
    { 118, 84, 85, 86 }, // 株主資本比率 連結
    { 117, 42, 43, 44 }, // 株主資本比率 単独
    { 116, 87, 88, 89 }, // 含み損益 連結
    { 115, 45, 46, 47 }, // 含み損益 単独
    { 0, 90, 91, 92 }, // 総資産経常利益率 連結
    { 0, 48, 49, 50 }, // 総資産経常利益率 単独
} };

// The first day of the month that a date field names, or nothing.
std::optional<double> accfielddate(std::string_view field)
{
    const std::string period = accdateparse(field, "");
    int year = 0;
    int month = 0;
    if (period.empty() || std::sscanf(period.c_str(), "%d/%d", &year, &month) != 2)
        return std::nullopt;
    return platform::makedate(year, month, 1);
}

// Where each field of a statement line is stored: its series (−1: nowhere) and period, from kAccFieldMap.
struct AccPlace {
    int series = -1;
    int period = 0;
};
const std::array<AccPlace, kAccountLineFields + 1>& accplaces()
{
    static const std::array<AccPlace, kAccountLineFields + 1> places = [] {
        std::array<AccPlace, kAccountLineFields + 1> made {};
        for (std::size_t s = 0; s < kAccFieldMap.size(); ++s)
            for (std::size_t p = 0; p < kAccFieldMap[s].size(); ++p)
                if (kAccFieldMap[s][p] != 0)
                    made[static_cast<std::size_t>(kAccFieldMap[s][p])] = { static_cast<int>(s), static_cast<int>(p) };
        return made;
    }();
    return places;
}

// The line's date field of the period and statements of value field `f`: the blocks run period by period.
int accdatefield(int f)
{
    if (f <= 50)
        return 3 + (f - 3) % 3;
    if (f <= 92)
        return 51 + (f - 51) % 3;
    return 93 + (f - 93) % 2;
}

// Grows `room` to field 0 and every field of `line`. A line can hold a field per byte; past 4096 bytes the commas
// are counted instead, so that a long line's room follows its fields, not its bytes. Out of line: it runs for the
// first lines only.
[[gnu::noinline]] void growroom(std::vector<std::string_view>& room, std::string_view line)
{
    constexpr std::size_t kRoomByBytes = 4096;
    const std::size_t fields = line.size() <= kRoomByBytes
        ? line.size() + 1
        : static_cast<std::size_t>(std::count(line.begin(), line.end(), ',')) + 1;
    if (room.size() < fields + 1)
        room.resize(fields + 1);
}

} // namespace

int companyfilelines(const std::vector<std::string_view>& lines, std::size_t field_count,
    const std::function<std::string(std::string_view code, std::span<const std::string_view> fields)>& take,
    std::vector<std::string>& skipped, std::vector<std::string>* skipped_codes)
{
    int kept = 0;
    // Each line is split into views of itself, into the room left by the lines before: it grows only for a line
    // longer than them all, so the fields are neither copied nor cleared line by line.
    std::vector<std::string_view> room(1);
    std::string unblanked;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string_view line = lines[n];
        if (room.size() < line.size() + 2) [[unlikely]]
            growroom(room, line);
        const std::span<const std::string_view> fields(room.data(), 1 + store::splitatcommas(line, room.data() + 1));
        // A code of letters alone is its own blank-free form: only a code with something else in it is copied.
        std::string_view code = fields[1];
        bool ticker = store::isplaintickercode(code);
        if (!ticker) {
            unblanked = code;
            ticker = store::istickercode(unblanked);
            code = unblanked;
        }
        std::string reason;
        if (!ticker)
            reason = "銘柄コードではありません";
        else if (fields.size() - 1 != field_count)
            reason = "項目の数が" + std::to_string(fields.size() - 1) + "です（" + std::to_string(field_count)
                + "のはずです）";
        else if (kept >= kCompanyFileMostEntries)
            reason = std::to_string(kCompanyFileMostEntries) + "件を超えました";
        else
            reason = take(code, fields);
        if (reason.empty()) {
            ++kept;
            continue;
        }
        if (ticker && skipped_codes)
            skipped_codes->emplace_back(code);
        skipped.push_back(
            (store::removeblanks(fields[1]).empty() ? std::to_string(n + 1) + "行目" : std::string(fields[1])) + "："
            + reason);
    }
    return kept;
}

void writecompanyfile(
    const std::filesystem::path& path, const platform::Record& header, const std::vector<platform::Record>& entries)
{
    std::string bytes = header.bytes();
    bytes.reserve(header.size() * (entries.size() + 1));
    for (const platform::Record& r : entries)
        bytes += r.bytes();
    platform::write_file_atomically(path, bytes);
}

std::string accstoredfield(const store::AccRec& e, const std::vector<std::string>& line, int f)
{
    if (f < 3 || static_cast<std::size_t>(f) > kAccountLineFields || line.size() <= kAccountLineFields)
        return {};
    const AccPlace at = accplaces()[static_cast<std::size_t>(f)];
    if (at.series < 0)
        return {};
    const auto dates = [&e](int series) { return e.closing_dates[static_cast<std::size_t>(series)]; };
    if (at.series < 2) {
        // Stored dates are the first day of their month; any other is not one this line can carry.
        const std::string day = platform::formatdate(dates(at.series)[static_cast<std::size_t>(at.period)]);
        return day.size() == 10 && day.ends_with("/01") ? day.substr(0, 7) : std::string();
    }
    const int date_field = accdatefield(f);
    const std::optional<double> wanted = accfielddate(line[static_cast<std::size_t>(date_field)]);
    if (!wanted)
        return {};
    const auto& stored = dates(accplaces()[static_cast<std::size_t>(date_field)].series);
    const auto& values = e.items[static_cast<std::size_t>(at.series)];
    if (stored[static_cast<std::size_t>(at.period)] == *wanted)
        return values[static_cast<std::size_t>(at.period)].to_string();
    // A fiscal year may stand at another place once the periods have moved on; an interim figure is the interim's.
    for (std::size_t p = 1; at.period > 0 && p <= 3; ++p)
        if (stored[p] == *wanted)
            return values[p].to_string();
    return {};
}

int accfilemake(store::Database& db, const std::filesystem::path& system_dir, const std::filesystem::path& program_dir,
    std::vector<std::string>& skipped, const std::vector<std::string>& carry, std::vector<std::string>* carried)
{
    platform::TextLineViews lines;
    if (!lines.read(program_dir / kAccountWorkFile))
        throw platform::FileError("ファイルを読めません：" + (program_dir / kAccountWorkFile).string());

    // Entries 1..count, then the blank entry the sort uses as its spare row.
    std::vector<store::AccRec> table(1);
    std::vector<std::string> unread; // the codes of the lines skipped
    const int kept = companyfilelines(
        lines.lines(), kAccountLineFields,
        [&](std::string_view code, std::span<const std::string_view> fields) {
            store::AccRec e;
            e.code = platform::left_chars(code, 8);
            for (std::size_t s = 0; s < kAccFieldMap.size(); ++s) {
                for (std::size_t p = 0; p < 4; ++p) {
                    const int f = kAccFieldMap[s][p];
                    if (f == 0)
                        continue;
                    const std::string_view text = fields[static_cast<std::size_t>(f)];
                    if (s < 2) {
                        const std::optional<double> date = accfielddate(text);
                        if (!date)
                            return "項目" + std::to_string(f) + "（" + std::string(text) + "）が日付ではありません";
                        e.closing_dates[s][p] = *date;
                    } else if (!platform::Currency::parse(text, e.items[s][p])) {
                        return "項目" + std::to_string(f) + "（" + std::string(text) + "）が数値ではありません";
                    }
                }
            }
            table.push_back(std::move(e));
            return std::string();
        },
        skipped, &unread);
    // Without one line read the file would hold old entries alone, or none.
    if (kept == 0)
        return 0;
    std::vector<std::string> keep = carry;
    keep.insert(keep.end(), unread.begin(), unread.end());
    const int entries = kept
        + carryentries(
            keep, db.acc_table, table, [&](std::string& code) { return store::findaccrecord(db, code); }, carried);
    table.emplace_back();

    store::Database built;
    built.acc_header = db.acc_header;
    built.acc_header.count = static_cast<std::int16_t>(entries);
    built.acc_table = std::move(table);
    store::sortacctable(built);

    std::vector<platform::Record> records;
    records.reserve(static_cast<std::size_t>(entries));
    for (int i = 1; i <= entries; ++i)
        records.push_back(store::encodeaccrec(built.acc_table[static_cast<std::size_t>(i)]));
    writecompanyfile(system_dir / store::kAccFileName, store::encodeaccheader(built.acc_header), records);
    db.acc_header = std::move(built.acc_header);
    db.acc_table = std::move(built.acc_table);
    return entries;
}

} // namespace company

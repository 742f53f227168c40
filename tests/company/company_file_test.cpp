// The statement file rebuilt from the statement lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "company/company_file.h"
#include "company/statements.h"
#include "platform/currency.h"
#include "platform/date.h"
#include "platform/file_error.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "store/company_files.h"
#include "store/file_records.h"
#include "store/text_helpers.h"
#include "support/killed_write.h"
#include "support/temp_dir.h"

namespace company_file_test {

namespace fs = std::filesystem;
using platform::Currency;
using testing_support::read_bytes;
using testing_support::TempDir;

namespace {

// A statement line whose field f (3 to 118) holds f itself as a number, the eight dates a month of their own.
std::vector<std::string> numberedfields(const std::string& code)
{
    company::StatementFields fields = company::statementdefaults(code, "名前");
    for (int f = 3; f <= 118; ++f)
        fields[static_cast<std::size_t>(f)] = std::to_string(f) + ".5";
    const std::pair<int, const char*> dates[] = { { 3, "2004/03" }, { 4, "2003/03" }, { 5, "2002/03" },
        { 51, "2004/12" }, { 52, "2003/12" }, { 53, "2002/12" }, { 93, "2004/09" }, { 94, "2004/06" } };
    for (const auto& [f, d] : dates)
        fields[static_cast<std::size_t>(f)] = d;
    return fields;
}

std::string joined(const std::vector<std::string>& fields) { return company::statementline(fields); }

void writework(const fs::path& program_dir, const std::vector<std::string>& lines)
{
    fs::create_directories(program_dir / "yahoo");
    platform::write_text_lines(program_dir / company::kAccountWorkFile, lines);
}

} // namespace

// Every series and period lands where the file's layout puts it; entries are sorted; the file is exactly the
// header and the kept entries.
// Every line is split at every comma, wherever the commas fall, whatever bytes stand around them; the fields are
// those of the plain split, empty ones too.
TEST(CompanyFileLines, FieldsAreTheLineSplitAtEveryComma)
{
    std::vector<std::string> lines = { "AA", "AA,", "AA,,", "AA,1,2,3,4,5,6,7,8,9", "AA,-1,-2", "AA,,,,,,,,,,,,,,,,,,",
        "AA,1234567,1234567,", "AA,\xac\xac\xac\xac\xac\xac\xac\xac,\x2d\x2d,\xe3\x80\x80",
        std::string("AA,\0,\0\0,x", 10), "AA" + std::string(2600, ',') + std::string(2000, 'q') };
    for (int n = 0; n < 2500; ++n)
        lines.back() += ",r";
    // Lines of bytes that border on a comma in every way (its top-bit twin, the byte after it, a zero), at every
    // place in the eight-byte words the split reads.
    const char alphabet[] = { ',', ',', 'A', '1', '-', '.', ' ', '\xac', '\x2d', '\x2b', '\x80', '\xe3', '\0' };
    std::mt19937 random(20261215);
    for (int n = 0; n < 3000; ++n) {
        std::string line = "AA,";
        const int length = static_cast<int>(random() % 41);
        for (int k = 0; k < length; ++k)
            line += alphabet[random() % sizeof alphabet];
        lines.push_back(line);
    }
    for (const std::string& line : lines) {
        const std::vector<std::string> expected = store::splitfields(line, ",");
        std::vector<std::string> seen;
        std::vector<std::string> skipped;
        const int kept = company::companyfilelines(
            { std::string_view(line) }, expected.size(),
            [&](std::string_view code, std::span<const std::string_view> fields) {
                EXPECT_EQ(code, "AA");
                seen.assign(fields.begin() + 1, fields.end());
                return std::string();
            },
            skipped);
        EXPECT_EQ(kept, 1) << line;
        EXPECT_EQ(seen, expected) << line;
        EXPECT_TRUE(skipped.empty()) << line;
    }

    // One pass over lines of three fields, short and long, in turn: each is split whole into the room the lines
    // before it left, however long it is.
    const std::vector<std::string> shaped = { "AA,1,2", "AA," + std::string(5000, 'x') + ",3",
        "AA,4," + std::string(6000, 'y'), "AA,,", "AA," + std::string(4095, 'z') + ",5", "AA,6,7" };
    std::vector<std::vector<std::string>> seen;
    std::vector<std::string> skipped;
    const int kept = company::companyfilelines(
        std::vector<std::string_view>(shaped.begin(), shaped.end()), 3,
        [&](std::string_view, std::span<const std::string_view> fields) {
            seen.emplace_back(fields.begin() + 1, fields.end());
            return std::string();
        },
        skipped);
    EXPECT_EQ(kept, 6);
    ASSERT_EQ(seen.size(), shaped.size());
    for (std::size_t i = 0; i < shaped.size(); ++i)
        EXPECT_EQ(seen[i], store::splitfields(shaped[i], ",")) << i;
}

TEST(StatementFile, ByteForByte)
{
    TempDir dir;
    writework(dir.path(), { joined(numberedfields("MSFT")), joined(numberedfields("AAPL")) });
    store::Database db;
    db.acc_header.unused[0] = 'r'; // the header's other bytes are kept
    std::vector<std::string> skipped;
    EXPECT_EQ(company::accfilemake(db, dir.path(), dir.path(), skipped), 2);
    EXPECT_TRUE(skipped.empty());

    const std::string bytes = read_bytes(dir.path() / store::kAccFileName);
    ASSERT_EQ(bytes.size(), 3 * store::kAccRecordLength);
    // The file read as one long record, so that every offset is the file's own.
    platform::Record file(bytes.size());
    file.bytes() = bytes;
    EXPECT_EQ(file.i16(0), 2);
    EXPECT_EQ(bytes[2], 'r');
    const std::size_t first = store::kAccRecordLength;
    const std::size_t second = 2 * store::kAccRecordLength;
    EXPECT_EQ(bytes.substr(first, 8), "AAPL    ");
    EXPECT_EQ(bytes.substr(second, 8), "MSFT    ");
    // series s, period p at 8 + 48 (s - 1) + 8 p.
    auto at = [&](int s, int p) {
        return first + 8 + 48 * static_cast<std::size_t>(s - 1) + 8 * static_cast<std::size_t>(p);
    };
    auto cy = [&](int s, int p) { return file.i64(at(s, p)); };
    auto day = [&](int s, int p) { return file.f64(at(s, p)); };
    EXPECT_EQ(day(1, 0), platform::makedate(2004, 6, 1)); // field 94: consolidated interim
    EXPECT_EQ(day(2, 0), platform::makedate(2004, 9, 1)); // field 93: non-consolidated interim
    EXPECT_EQ(day(2, 1), platform::makedate(2004, 3, 1));
    EXPECT_EQ(day(2, 3), platform::makedate(2002, 3, 1));
    EXPECT_EQ(day(1, 2), platform::makedate(2003, 12, 1));
    struct Value {
        int series, period, field; // field 0: the fixed 0
    };
    const Value values[] = { { 3, 0, 96 }, { 4, 1, 6 }, { 15, 0, 0 }, { 15, 3, 26 }, { 24, 0, 0 }, { 24, 1, 39 },
        { 26, 0, 117 }, { 28, 0, 115 }, { 25, 0, 118 }, { 27, 0, 116 }, { 29, 0, 0 }, { 29, 2, 91 }, { 30, 0, 0 },
        { 30, 3, 50 } };
    for (const Value& v : values) {
        const std::int64_t expected = v.field == 0 ? 0 : v.field * 10000 + 5000;
        EXPECT_EQ(cy(v.series, v.period), expected) << v.series << "/" << v.period;
    }
    for (int s = 1; s <= 30; ++s)
        for (int p : { 4, 5 })
            EXPECT_EQ(file.i64(at(s, p)), 0) << s << "/" << p;
    // The table holds what the file holds.
    EXPECT_EQ(db.acc_header.count, 2);
    EXPECT_EQ(store::encodeaccrec(db.acc_table[1]).bytes(), bytes.substr(first, store::kAccRecordLength));
    EXPECT_EQ(store::encodeaccrec(db.acc_table[2]).bytes(), bytes.substr(second, store::kAccRecordLength));
}

// A line without a ticker code, with 117 fields, a date that is no date or a number that is no number is skipped
// and named; the count is the entries kept, so no empty entry comes first. An older, longer file is cut to size.
TEST(StatementFile, BadLinesAreSkippedAndNamed)
{
    TempDir dir;
    std::vector<std::string> short_line = numberedfields("SHORT");
    short_line.pop_back();
    std::vector<std::string> bad_date = numberedfields("BADD");
    bad_date[52] = "2003/13";
    std::vector<std::string> bad_number = numberedfields("BADN");
    bad_number[60] = "1x";
    std::vector<std::string> huge = numberedfields("HUGE");
    huge[7] = "1e300";
    std::vector<std::string> comma = numberedfields("COMMA");
    comma[2] = "A,B";
    writework(dir.path(),
        { joined(numberedfields("7203")), joined(short_line), joined(bad_date), "", joined(bad_number), joined(huge),
            joined(comma), joined(numberedfields("KO")) });
    testing_support::write_bytes(dir.path() / store::kAccFileName, std::string(9 * store::kAccRecordLength, 'o'));
    store::Database db;
    std::vector<std::string> skipped;
    EXPECT_EQ(company::accfilemake(db, dir.path(), dir.path(), skipped), 1);
    const std::vector<std::string> expected = { "7203：銘柄コードではありません",
        "SHORT：項目の数が117です（118のはずです）", "BADD：項目52（2003/13）が日付ではありません",
        "4行目：銘柄コードではありません", "BADN：項目60（1x）が数値ではありません",
        "HUGE：項目7（1e300）が数値ではありません", "COMMA：項目の数が119です（118のはずです）" };
    EXPECT_EQ(skipped, expected);
    const std::string bytes = read_bytes(dir.path() / store::kAccFileName);
    ASSERT_EQ(bytes.size(), 2 * store::kAccRecordLength);
    EXPECT_EQ(bytes.substr(store::kAccRecordLength, 8), "KO      ");
}

// A field that a page did not give takes the stored figure of its own period: a fiscal year found at another place
// once the periods have moved on, an interim figure only from the stored interim, a date from its place.
TEST(StatementFile, AKeptFigureStaysWithItsPeriod)
{
    store::AccRec e;
    e.code = "IBM";
    e.closing_dates[1] = { platform::makedate(2004, 9, 1), platform::makedate(2004, 3, 1),
        platform::makedate(2003, 3, 1), platform::makedate(2002, 3, 1) };
    for (std::size_t p = 0; p < 4; ++p)
        e.items[3][p] = platform::Currency(static_cast<int>(10 + p)); // 売上高 単独
    std::vector<std::string> line(company::kAccountLineFields + 1, "0");
    line[3] = "2005/03";
    line[4] = "2004/03";
    line[5] = "2003/03";
    line[93] = "2004/09";
    line[94] = "2004/09";
    const struct Case {
        int field;
        const char* interim_date; // field 93
        const char* kept;
    } cases[] = {
        { 6, "2004/09", "" }, // 2005/03: no stored year
        { 7, "2004/09", "11" }, // 2004/03: stored as the first year
        { 8, "2004/09", "12" }, { 95, "2004/09", "10" },
        { 95, "2004/03", "" }, // the interim is never taken from a fiscal year
        { 3, "2004/09", "2004/03" }, // a date from its own place
        { 94, "2004/09", "" }, // a date never stored
        { 96, "2004/09", "" }, // 売上高 連結: nothing stored for that period's date
    };
    for (const Case& c : cases) {
        line[93] = c.interim_date;
        EXPECT_EQ(company::accstoredfield(e, line, c.field), c.kept) << c.field << " " << c.interim_date;
    }
}

TEST(StatementFile, NoWorkFileChangesNothing)
{
    TempDir dir;
    testing_support::write_bytes(dir.path() / store::kAccFileName, "old");
    store::Database db;
    db.acc_header.count = 1;
    db.acc_table.resize(3);
    db.acc_table[1].code = "OLD";
    std::vector<std::string> skipped;
    EXPECT_THROW(company::accfilemake(db, dir.path(), dir.path(), skipped), platform::FileError);
    EXPECT_EQ(read_bytes(dir.path() / store::kAccFileName), "old");
    EXPECT_EQ(db.acc_table[1].code, "OLD");
}

// A write killed at any point leaves the old file or the new one whole.
TEST(StatementFile, AKilledWriteLeavesTheOldOrTheNewFile)
{
    TempDir dir;
    std::vector<std::string> lines;
    for (int i = 0; i < 40; ++i)
        lines.push_back(joined(
            numberedfields(std::string("S") + static_cast<char>('A' + i / 26) + static_cast<char>('A' + i % 26))));
    writework(dir.path(), lines);
    const std::string old(5 * store::kAccRecordLength, 'o');
    testing_support::write_bytes(dir.path() / store::kAccFileName, old);
    const std::size_t size = 41 * store::kAccRecordLength;
    int kills = testing_support::killateverywrite(
        8192, 4 * size,
        [&] {
            store::Database db;
            std::vector<std::string> skipped;
            company::accfilemake(db, dir.path(), dir.path(), skipped);
        },
        [&](std::uint64_t limit) {
            const std::string now = read_bytes(dir.path() / store::kAccFileName);
            EXPECT_TRUE(now == old || now.size() == size) << limit;
            platform::remove_temporary_files(dir.path());
        });
    EXPECT_GT(kills, 1);
    EXPECT_EQ(read_bytes(dir.path() / store::kAccFileName).size(), size);
}

} // namespace company_file_test

// The registration file's merge into the name index, made on the index file's records, checked against the merge
// made on decoded entries (every entry decoded, merged, heap-sorted by reading and encoded again) over random index
// files, added lists and lines; and the two pieces it rests on, the quote stripping and the reading order, each
// against its former form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/file_transaction.h"
#include "platform/recordfile.h"
#include "platform/text.h"
#include "store/layouts.h"
#include "store/lists.h"
#include "store/lookups.h"
#include "store/master.h"
#include "store/search.h"
#include "store/sorts.h"
#include "store/text_helpers.h"
#include "support/store_records.h"
#include "update/market.h"
#include "update/new_listings.h"

namespace index_merge_bytes_test {

using namespace update;
using namespace update_testing;
using testing_support::write_bytes;

namespace {

constexpr int kRegistrationFields = 8;
const std::string kUnreadableIndex = "銘柄名索引ファイルを読み込めません：";

// ---- The merge on decoded entries, as the registration made it before it worked on the file's records ----

std::string formerunquote(std::string_view field)
{
    if (field.size() >= 2
        && std::all_of(field.begin(), field.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; }))
        return std::string(field.substr(1, field.size() - 2));
    const std::size_t chars = platform::char_count(field);
    return chars >= 2 ? platform::mid_chars(field, 2, chars - 2) : std::string();
}

// The index sort's order: the heap sort exchanging whole entries, readings compared blank-padded.
void formersortbyreading(std::vector<store::IndexRec>& rows, int n)
{
    store::heapsort(rows, n, [](const store::IndexRec& a, const store::IndexRec& b) {
        return store::compareblankpadded(a.reading, b.reading) > 0;
    });
}

const std::span<const std::string_view>* formerfields(
    const SourceLine& line, const fs::path& file, const std::function<bool(const std::string&)>& known)
{
    const std::span<const std::string_view>& f = line.fields;
    if (static_cast<int>(f.size()) >= kRegistrationFields)
        return &f;
    if (!known(store::padcode(store::removeblanks(f[0]))))
        return nullptr;
    throw std::runtime_error(
        "銘柄の登録ファイルの行の項目が足りません：" + std::string(line.text) + "（" + file.string() + "）");
}

struct Merged {
    std::optional<std::string> error; // the message, when the merge threw
    std::vector<std::string> skipped;
    std::string index_bytes;
    std::optional<std::string> add_bytes;
    store::DelAddHeader added_header;
    std::vector<store::DelAddRec> added_table;
};

Merged refused(const std::runtime_error& e)
{
    Merged out;
    out.error = e.what();
    return out;
}

Merged formermergeorthrow(store::Database db, const store::StoreOptions& options, const std::vector<SourceLine>& lines,
    const fs::path& file, const IndexMerge& how)
{
    const fs::path path = options.system_dir / "vemo.ind";
    if (!fs::is_regular_file(path) || fs::file_size(path) == 0)
        throw std::runtime_error(kUnreadableIndex + path.string());
    const std::string read = testing_support::read_bytes(path);
    std::vector<store::IndexRec> index(1);
    for (std::size_t r = 0; r + store::kIndexRecordLength <= read.size(); r += store::kIndexRecordLength) {
        platform::Record record(store::kIndexRecordLength);
        record.bytes().assign(read, r, store::kIndexRecordLength);
        index.push_back(store::decodeindexrec(record));
    }
    store::loadaddfile(db, options.system_dir);

    Merged out;
    std::vector<store::DelAddRec> added(db.added_table.begin(),
        db.added_table.begin()
            + std::min<std::ptrdiff_t>(std::max(db.added_header.count, 0) + 1, std::ssize(db.added_table)));
    added.resize(std::max<std::size_t>(added.size(), 1));
    std::vector<std::string> added_codes(1);
    for (std::size_t i = 1; i < added.size(); ++i)
        added_codes.push_back(store::padcode(store::removeblanks(added[i].code)));
    bool removed = false;
    std::unordered_map<std::string, std::size_t> entry_of;
    for (std::size_t i = 1; i < index.size(); ++i)
        entry_of.emplace(store::padcode(store::removeblanks(index[i].code)), i);
    for (const SourceLine& line : lines) {
        const std::span<const std::string_view>* fields = formerfields(line, file, [&](const std::string& code) {
            return entry_of.contains(code)
                || store::findstockrecord(db, code, store::CodeMatch::Exact) != store::kNoValue;
        });
        if (!fields) {
            out.skipped.push_back(store::removeblanks(line.fields[0]));
            continue;
        }
        const std::span<const std::string_view>& f = *fields;
        const std::string bare = store::removeblanks(f[0]);
        const std::string code = store::padcode(bare);
        const int position = line.position ? *line.position : store::findstockrecord(db, code, store::CodeMatch::Exact);
        store::IndexRec fresh;
        fresh.name = how.remove_name_blanks ? formerunquote(store::removeblanks(f[3])) : formerunquote(f[3]);
        fresh.reading = formerunquote(f[4]);
        fresh.code = code;
        fresh.stock_index = position;
        if (const auto found = entry_of.find(code); found != entry_of.end()) {
            store::IndexRec& entry = index[found->second];
            entry.name = fresh.name;
            entry.reading = fresh.reading;
            entry.code = fresh.code;
            if (position != store::kNoValue)
                entry.stock_index = position;
        } else if (position != store::kNoValue) {
            index.push_back(fresh);
            entry_of.emplace(code, index.size() - 1);
        } else {
            out.skipped.push_back(bare);
        }
        const auto listed = std::find(added_codes.begin() + 1, added_codes.end(), code);
        if (listed != added_codes.end()) {
            added.erase(added.begin() + (listed - added_codes.begin()));
            added_codes.erase(listed);
            removed = true;
        }
    }

    const int n = static_cast<int>(index.size()) - 1;
    formersortbyreading(index, n);
    for (int i = 1; i <= n; ++i)
        out.index_bytes += store::encodeindexrec(index[static_cast<std::size_t>(i)]).bytes();
    // The store's reload of what was written refused an index of no entry.
    if (out.index_bytes.empty())
        throw std::runtime_error(kUnreadableIndex + path.string());
    out.added_header = db.added_header;
    out.added_table = db.added_table;
    if (removed) {
        out.added_header.count = static_cast<int>(added.size()) - 1;
        std::string bytes = store::encodedeladdheader(out.added_header).bytes();
        for (std::size_t i = 1; i < added.size(); ++i)
            bytes += store::encodedeladdrec(added[i]).bytes();
        out.add_bytes = std::move(bytes);
        out.added_table = std::move(added);
    }
    return out;
}

Merged formermerge(const store::Database& db, const store::StoreOptions& options, const std::vector<SourceLine>& lines,
    const fs::path& file, const IndexMerge& how)
{
    try {
        return formermergeorthrow(db, options, lines, file, how);
    } catch (const std::runtime_error& e) {
        return refused(e);
    }
}

Merged newmerge(const store::Database& db, const store::StoreOptions& options, const std::vector<SourceLine>& lines,
    const fs::path& file, const IndexMerge& how)
{
    try {
        IndexMergeResult r = indexmergebytes(db, options, lines, file, how);
        return Merged { std::nullopt, std::move(r.skipped), std::move(r.index_bytes), std::move(r.add_bytes),
            std::move(r.added_header), std::move(r.added_table) };
    } catch (const std::runtime_error& e) {
        return refused(e);
    }
}

// ---- Random inputs ----

class Dice {
public:
    explicit Dice(std::uint32_t seed)
        : rng_(seed)
    {
    }
    int below(int n) { return n <= 0 ? 0 : static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }
    bool onein(int n) { return below(n) == 0; }
    template <typename T> const T& pick(const std::vector<T>& items)
    {
        return items[static_cast<std::size_t>(below(static_cast<int>(items.size())))];
    }
    char byte() { return static_cast<char>(rng_() & 0xFF); }

private:
    std::mt19937 rng_;
};

// Pieces of an index field in CP932: ASCII, half-width kana, kanji and broken double-byte characters (a lead byte
// alone, or followed by a byte that is no trail byte).
const std::vector<std::string> kFieldPieces { "A", "AB", "B", "A B", "a", "Z9", "-", "\xB1", "\xB1\xB2", "\xDE",
    "\x88\x9F", "\x8A\x94", "\x82", "\x82\x20", "\x81\x7F", "\xFF", "\x80", "\xA0" };
// Readings few enough that many entries share one, blank-padded equal or not.
const std::vector<std::string> kReadingTexts { "A", "A  ", "AB", "B", "", "\xB1", "\xB1\xB2", "\x88\x9F", "a", "A\x82",
    "\x82", "ABCDEFGHIJ", "ABCDEFGH" };
// Index codes: the master's (one with a blank inside), kana, and codes of no stock.
const std::vector<std::string> kIndexCodes { "S00", "S01", "S 02", "S03", "S04", "S05", "S10", "S29", "X1", "Q77",
    "\xB1\xB2", "ZZ" };
// Lines' codes as UTF-8 text.
const std::vector<std::string> kMasterCodes { "S00", "S01", "S02", "S03", "S07", "S11", "S20", "S29", "S 05" };
const std::vector<std::string> kUnknownCodes { "NONE1", "X2", "LONGCODE99", "ｱｲ", "N O" };
// A line's company name and reading before quoting: kana, kanji, blanks of both widths, names past the 50 bytes of
// the field, and the readings the index holds.
const std::vector<std::string> kLineTexts { "A", "AB", "B", "A  ", "ｱ", "ｱｲ", "亜", "株式会社", "A B　C", "　ｱ ",
    std::string(60, 'M'), "亜亜亜亜亜亜亜亜亜亜亜亜亜亜亜亜亜亜亜亜亜亜亜亜亜亜亜", "ABCDEFGHIJ", "" };
const std::vector<int> kPositions { store::kNoValue, -1, 0, 1, 2, 3, 5, 17, 31, 32, 40, 32767 };

// A field of `width` bytes: up to three pieces joined (one text when not `joined`), cut and padded with blanks or
// NULs after a blank or two; or random bytes.
std::string fieldbytes(Dice& dice, std::size_t width, const std::vector<std::string>& texts, bool joined)
{
    std::string text;
    if (dice.onein(8)) {
        for (std::size_t i = 0; i < width; ++i)
            text += dice.byte();
        return text;
    }
    if (joined)
        for (int k = dice.below(4); k > 0; --k)
            text += dice.pick(texts);
    else
        text = dice.pick(texts);
    text.resize(std::min(text.size(), width));
    const std::size_t blanks = dice.onein(3) ? text.size() + static_cast<std::size_t>(dice.below(3)) : width;
    text.resize(std::min(blanks, width), ' ');
    text.resize(width, '\0');
    return text;
}

std::string indexrecord(Dice& dice)
{
    platform::Record record(store::kIndexRecordLength);
    std::string code = dice.pick(kIndexCodes);
    code.resize(8, dice.onein(6) ? '\0' : ' ');
    record.bytes()
        = fieldbytes(dice, 50, kFieldPieces, true) + fieldbytes(dice, 50, kReadingTexts, false) + code + "xx";
    record.set_i16(108, static_cast<std::int16_t>(dice.onein(8) ? dice.below(65536) - 32768 : dice.pick(kPositions)));
    return record.bytes();
}

std::string quotedfield(Dice& dice)
{
    const std::string text = dice.pick(kLineTexts);
    switch (dice.below(6)) {
    case 0:
        return text; // no quotes: its first and last characters are lost
    case 1:
        return dice.onein(2) ? "\"" : "株"; // one character
    case 2:
        return "";
    default:
        return "\"" + text + "\"";
    }
}

struct Case {
    std::vector<std::string> texts; // the lines' texts, which the source lines view
    std::vector<std::vector<std::string_view>> fields; // each line's, which its source line views
    std::vector<SourceLine> lines;
    IndexMerge how;
};

// Records, codes, and the lines naming them.
Case randomcase(Dice& dice, const fs::path& data, const std::vector<std::string>& records)
{
    std::vector<std::string> index_codes;
    for (const std::string& r : records)
        index_codes.push_back(store::removeblanks(platform::cp932_to_utf8(std::string_view(r).substr(100, 8))));
    const bool short_lines = dice.onein(4);
    const auto code = [&] {
        switch (dice.below(3)) {
        case 0:
            return index_codes.empty() ? dice.pick(kUnknownCodes) : dice.pick(index_codes);
        case 1:
            return dice.pick(kMasterCodes);
        default:
            return dice.pick(kUnknownCodes);
        }
    };
    Case c;
    c.how.remove_name_blanks = dice.onein(2);
    for (int n = dice.onein(5) ? 0 : dice.below(41); n > 0; --n) {
        std::vector<std::string> fields { code(), "1", "\"NAME\"", quotedfield(dice), quotedfield(dice), "10", "1",
            "0" };
        if (short_lines && dice.onein(8)) {
            fields.resize(static_cast<std::size_t>(1 + dice.below(kRegistrationFields - 1)));
            if (!dice.onein(3))
                fields[0] = dice.pick(kUnknownCodes);
        } else if (dice.onein(10)) {
            fields.push_back("9");
        }
        std::string text;
        for (std::size_t i = 0; i < fields.size(); ++i)
            text += (i ? "," : "") + fields[i];
        c.texts.push_back(text);
    }
    for (const std::string& text : c.texts) {
        c.fields.push_back(store::splitfieldviews(text, ","));
        c.lines.push_back({ text, c.fields.back() });
        if (dice.onein(2))
            c.lines.back().position = dice.pick(kPositions);
    }

    // vemo.add: codes the lines name and others, a count short of, equal to or past its entries; or none.
    const fs::path add = data / "vemo.add";
    if (dice.onein(6)) {
        fs::remove(add);
    } else {
        store::DelAddHeader header = store::decodedeladdheader(platform::Record(store::kDelAddRecordLength));
        for (std::size_t i = 2; i < store::kDelAddRecordLength; ++i)
            header.raw.bytes()[i] = dice.byte();
        std::string entries;
        const int n = dice.below(6);
        for (int i = 0; i < n; ++i) {
            store::DelAddRec e;
            const std::string named = c.texts.empty() || dice.onein(3) ? dice.pick(kMasterCodes) : code();
            e.code = store::padcode(dice.onein(2) ? named : store::removeblanks(named));
            e.name = "NEW " + std::to_string(i);
            entries += store::encodedeladdrec(e).bytes();
        }
        header.count = dice.onein(4) ? 0 : std::max(0, n - 1 + dice.below(3));
        write_bytes(add, store::encodedeladdheader(header).bytes() + entries);
    }
    return c;
}

// Index bytes equal, a difference shown by its first record that differs.
void expectsamerecords(const std::string& bytes, const std::string& former)
{
    ASSERT_EQ(bytes.size(), former.size());
    for (std::size_t at = 0; at < bytes.size(); at += store::kIndexRecordLength) {
        const std::string_view record = std::string_view(bytes).substr(at, store::kIndexRecordLength);
        const std::string_view expected = std::string_view(former).substr(at, store::kIndexRecordLength);
        if (record != expected) {
            EXPECT_EQ(record, expected) << "record " << at / store::kIndexRecordLength + 1;
            return;
        }
    }
}

void expectsameadded(const store::DelAddHeader& header, const std::vector<store::DelAddRec>& table,
    const store::DelAddHeader& former_header, const std::vector<store::DelAddRec>& former_table)
{
    EXPECT_EQ(header.count, former_header.count);
    EXPECT_EQ(header.raw.bytes(), former_header.raw.bytes());
    ASSERT_EQ(table.size(), former_table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].code, former_table[i].code) << i;
        EXPECT_EQ(table[i].name, former_table[i].name) << i;
        EXPECT_EQ(table[i].raw, former_table[i].raw) << i;
    }
}

void expectsameindex(const store::Database& db, const store::Database& former)
{
    ASSERT_EQ(db.index_count, former.index_count);
    for (int i = 1; i <= db.index_count; ++i) {
        testing_support::expectsameentry(db.index_table[static_cast<std::size_t>(i)],
            former.index_table[static_cast<std::size_t>(i)], "entry " + std::to_string(i));
    }
    EXPECT_EQ(db.name_initial_counts, former.name_initial_counts);
}

// A master of 30 stocks over three markets, three of them deleted.
class IndexMergeBytes : public ::testing::Test {
protected:
    IndexMergeBytes()
    {
        builder.days(3);
        for (int i = 0; i < 30; ++i) {
            const std::string code = (i < 10 ? "S0" : "S") + std::to_string(i);
            testing_support::StockBuilder& s = builder.stock(code, "STOCK " + code).market(1 + i % 3);
            if (i % 10 == 7)
                s.deleted();
        }
        market.emplace(builder);
    }
    fs::path data() const { return market->data(); }
    fs::path file() const { return data() / "a20240116.txt"; }

    testing_support::DbBuilder builder;
    std::optional<Market> market;
};

} // namespace

// The merge on the file's records makes, for every random index, added list and lines, the bytes the merge on
// decoded entries made, passes over the same codes, refuses the same cases with the same message, and leaves the
// store with the same index, letter counts and added list.
TEST_F(IndexMergeBytes, MakesTheBytesOfTheMergeOnDecodedEntries)
{
    int refused = 0, no_entries = 0, merged = 0, add_rewritten = 0, passed_over = 0, non_ascii_kept = 0, partial = 0;
    for (std::uint32_t seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Dice dice(seed);
        std::vector<std::string> records;
        for (int n = dice.onein(8) ? 0 : dice.below(41); n > 0; --n)
            records.push_back(indexrecord(dice));
        std::string ind;
        for (const std::string& r : records)
            ind += r;
        if (dice.onein(records.empty() ? 2 : 5)) {
            for (int k = 1 + dice.below(store::kIndexRecordLength - 1); k > 0; --k)
                ind += dice.byte();
            ++partial;
        }
        if (records.empty() && dice.onein(2))
            fs::remove(data() / "vemo.ind");
        else
            write_bytes(data() / "vemo.ind", ind);
        const Case c = randomcase(dice, data(), records);

        // The store as the run holds it: no index loaded, sometimes an added list of an earlier load.
        store::Database& db = market->db;
        db.added_header = store::DelAddHeader {};
        db.added_table.assign(1, store::DelAddRec {});
        if (dice.onein(3))
            store::loadaddfile(db, data());

        const Merged former = formermerge(db, market->options, c.lines, file(), c.how);
        const Merged now = newmerge(db, market->options, c.lines, file(), c.how);
        ASSERT_EQ(now.error, former.error);
        if (former.error) {
            ++refused;
            no_entries += former.error->starts_with(kUnreadableIndex) && !ind.empty() ? 1 : 0;
            continue;
        }
        ++merged;
        add_rewritten += former.add_bytes ? 1 : 0;
        passed_over += former.skipped.empty() ? 0 : 1;
        for (const std::string& r : records)
            if (std::any_of(r.begin(), r.begin() + 108, [](char ch) { return static_cast<unsigned char>(ch) >= 0x80; })
                && former.index_bytes.find(r) != std::string::npos) {
                ++non_ascii_kept;
                break;
            }

        expectsamerecords(now.index_bytes, former.index_bytes);
        EXPECT_EQ(now.add_bytes, former.add_bytes);
        EXPECT_EQ(now.skipped, former.skipped);
        expectsameadded(now.added_header, now.added_table, former.added_header, former.added_table);

        store::Database set = db;
        IndexMergeResult result { now.skipped, now.index_bytes, now.add_bytes, now.added_header, now.added_table };
        setmergedindex(set, market->options, result);
        store::Database loaded = db;
        ASSERT_TRUE(store::loadindbytes(loaded, former.index_bytes, market->options.deleteshow_check));
        loaded.added_header = former.added_header;
        loaded.added_table = former.added_table;
        expectsameindex(set, loaded);
        expectsameadded(set.added_header, set.added_table, loaded.added_header, loaded.added_table);
        if (HasFailure())
            return;
    }
    // The random cases reach every way through the merge.
    EXPECT_GT(merged, 250);
    EXPECT_GT(refused, 20);
    EXPECT_GT(no_entries, 3);
    EXPECT_GT(add_rewritten, 50);
    EXPECT_GT(passed_over, 100);
    EXPECT_GT(non_ascii_kept, 100);
    EXPECT_GT(partial, 40);
}

// A line of fewer than eight fields whose code the index holds is refused before anything is written; so is a
// missing, empty or entry-less index file that no line adds to. The message names the file; the folder and the
// store stay as they were.
TEST_F(IndexMergeBytes, RefusesWithoutWritingOrChangingTheStore)
{
    const std::string whole = store::encodeindexrec({ "OLD NAME", "OLD", "S01", 3 }).bytes();
    const struct {
        const char* what;
        std::optional<std::string> ind; // none: no vemo.ind
        std::string line;
        std::string message;
    } cases[] = {
        { "a short line of an indexed code", whole, "S01,1,\"X\"",
            "銘柄の登録ファイルの行の項目が足りません：S01,1,\"X\"（" },
        { "a short line of a master code", whole, "S05,1", "銘柄の登録ファイルの行の項目が足りません：S05,1（" },
        { "no index file", std::nullopt, "S01,1,\"X\",\"Y\",\"Z\",10,1,0", kUnreadableIndex },
        { "an empty index file", "", "S01,1,\"X\",\"Y\",\"Z\",10,1,0", kUnreadableIndex },
        { "a part of an entry, nothing added", whole.substr(0, 60), "NONE,1,\"X\",\"Y\",\"Z\",10,1,0",
            kUnreadableIndex },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.ind)
            write_bytes(data() / "vemo.ind", *c.ind);
        else
            fs::remove(data() / "vemo.ind");
        store::DelAddRec added;
        added.code = store::padcode("S01");
        write_bytes(data() / "vemo.add",
            store::encodedeladdheader(store::DelAddHeader { platform::Record(28), 1 }).bytes()
                + store::encodedeladdrec(added).bytes());
        const std::vector<std::string> texts { c.line };
        const std::vector<std::string_view> fields = store::splitfieldviews(texts[0], ",");
        const std::vector<SourceLine> lines { { texts[0], fields } };
        const auto before = snapshot(data());
        const store::Database db = market->db;

        try {
            indexmergebytes(market->db, market->options, lines, file());
            ADD_FAILURE() << "indexmergebytes did not throw";
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with(c.message)) << e.what();
            if (c.message == kUnreadableIndex) {
                EXPECT_EQ(e.what(), kUnreadableIndex + (data() / "vemo.ind").string());
            }
        }
        {
            platform::FileTransaction transaction;
            EXPECT_THROW(indexaddmerge(market->db, market->options, transaction, lines, file()), std::runtime_error);
        }
        EXPECT_EQ(differing(before, snapshot(data())), std::vector<std::string> {});
        EXPECT_EQ(market->db.index_count, db.index_count);
        EXPECT_EQ(market->db.added_header.count, db.added_header.count);
        EXPECT_EQ(market->db.added_table.size(), db.added_table.size());
    }
}

// The quote stripping returns what the former copy returned: a table of edge cases, then random byte strings of
// quotes, ASCII, whole and broken UTF-8 characters and lone lead bytes at either end. The view lies in the field.
TEST(UnquotedView, StripsAsTheFormerCopyDid)
{
    const std::vector<std::string> table { "", "\"", "\"\"", "\"A\"", "AB", "\"IBM HOLDINGS\"", "\"ｱｲ\"", "\"株式\"",
        "株", "株A", "A株", "株ABC株", "\"ｱ", "\"ｱｲ", "ｱ\"X\"", "\xE3X\"", "\"\xE3X\"", "\"X\xE3", "\xE3", "\xE3\x81",
        "\"\xE3\x81", "\xE3\x81\"", "\x80\x80", "\"\xF0\x9F\x98\x80\"", "\xF0\x9F\"", "\xFF\"\xFF", "\"A\x80" };
    std::vector<std::string> fields = table;
    Dice dice(77);
    const std::vector<char> bytes { '"', 'A', ' ', '\xE3', '\x81', '\x82', '\xC3', '\xA9', '\xF0', '\x9F', '\x80',
        '\xFF', '\xEF', '\xBD', '\xB1' };
    for (int i = 0; i < 4000; ++i) {
        std::string field;
        for (int k = dice.below(9); k > 0; --k)
            field += dice.onein(5) ? dice.byte() : dice.pick(bytes);
        fields.push_back(field);
    }
    for (const std::string& field : fields) {
        const std::string_view view = unquotedview(field);
        EXPECT_EQ(std::string(view), formerunquote(field)) << testing::PrintToString(field);
        if (!view.empty()) {
            EXPECT_GE(view.data(), field.data());
            EXPECT_LE(view.data() + view.size(), field.data() + field.size());
        }
        EXPECT_EQ(unquote(field), formerunquote(field));
    }
}

// The reading order from the keys alone is the heap sort's order of whole entries, equal keys (blank-padded equal
// ones among them) left where the heap sort leaves them; the index sort gives the same. The row count is held to the
// keys there are.
TEST(TextKeyOrder, IsTheHeapSortOrderOfTheEntries)
{
    const std::vector<std::string> pool { "A", "A ", "A  ", std::string("A\0", 2), "AB", "B", "", "  ", "\xB1",
        "\x88\x9F", "ABCDEFGHI", "ABCDEFGHJ", "ABCDEFGH", "ABCDEFGH  ", "a", "\xFF" };
    int with_equal_keys = 0, distinct = 0;
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Dice dice(seed);
        const int n = dice.below(61);
        const bool all_distinct = dice.onein(3);
        std::vector<std::string> texts(static_cast<std::size_t>(n) + 1);
        for (int k = 1; k <= n; ++k)
            texts[static_cast<std::size_t>(k)]
                = all_distinct ? "K" + std::to_string((k * 37 + static_cast<int>(seed)) % 101) : dice.pick(pool);
        std::vector<std::string_view> keys(texts.begin(), texts.end());
        const int asked = dice.onein(4) ? dice.below(n + 6) - 2 : n;
        const int rows = std::clamp(asked, 0, n);

        std::vector<store::IndexRec> entries(static_cast<std::size_t>(n) + 1);
        for (int k = 1; k <= n; ++k)
            entries[static_cast<std::size_t>(k)] = { "", texts[static_cast<std::size_t>(k)], "", k };
        std::vector<store::IndexRec> heap = entries;
        formersortbyreading(heap, rows);
        std::vector<int> expected { 0 };
        for (int k = 1; k <= rows; ++k)
            expected.push_back(heap[static_cast<std::size_t>(k)].stock_index);

        EXPECT_EQ(store::textkeyorder(keys, asked), expected);

        store::Database db;
        db.index_table = entries;
        db.index_count = rows;
        store::sortindexbyname(db);
        std::vector<int> sorted { 0 };
        for (int k = 1; k <= rows; ++k)
            sorted.push_back(db.index_table[static_cast<std::size_t>(k)].stock_index);
        EXPECT_EQ(sorted, expected);

        std::vector<std::string> ordered(texts.begin() + 1, texts.begin() + 1 + rows);
        std::sort(ordered.begin(), ordered.end(),
            [](const std::string& a, const std::string& b) { return store::compareblankpadded(a, b) < 0; });
        const bool equal
            = std::adjacent_find(ordered.begin(), ordered.end(),
                  [](const std::string& a, const std::string& b) { return store::compareblankpadded(a, b) == 0; })
            != ordered.end();
        (equal ? with_equal_keys : distinct) += rows >= 2 ? 1 : 0;
    }
    EXPECT_GT(with_equal_keys, 120);
    EXPECT_GT(distinct, 40);
}

} // namespace index_merge_bytes_test

// The stock master and name index loaders on builder-made folders: counters, failures, the deleted tests.
#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <tuple>

#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/text.h"
#include "store/industries.h"
#include "store/layouts.h"
#include "store/lists.h"
#include "store/lookups.h"
#include "store/master.h"
#include "store/text_helpers.h"
#include "support/db_builder.h"
#include "support/le_bytes.h"
#include "support/scripted_prompter.h"
#include "support/scripted_windows.h"
#include "support/store_records.h"
#include "support/temp_dir.h"

namespace master_test {

using namespace store;
using namespace testing_support;
using platform::Answer;

namespace {

// The exact question texts shown when vemo.sys or vemo.ind is absent; the tests compare the shown
// text with these byte for byte, including the \n\r break.
const std::string kMissingMaster
    = "初期設定ファイルで指定した場所にvemo.sysがありません。\n\r初期設定ファイルを変更しますか？";
const std::string kMissingIndex
    = "初期設定ファイルで指定した場所にvemo.indがありません。\n\r初期設定ファイルを変更しますか？";

// A fixture over one temporary folder, used as both system and random folder; the scripted
// prompter and windows answer the loaders' questions and settings windows from a script and record
// what was shown.
class MasterTest : public ::testing::Test {
protected:
    StoreOptions options() const
    {
        StoreOptions o;
        o.system_dir = folder;
        o.random_dir = folder;
        o.deleteshow_check = deleteshow;
        return o;
    }
    // The loaders take options through this callable; because the lambda calls options() on each
    // use, a deleteshow or folder set after it was built is still seen. It captures this, so it
    // must not outlive the fixture.
    OptionsSource source()
    {
        return [this] { return options(); };
    }
    // Loads the deleted list, the master and the index as the start-up does.
    void loadall(int mode = 0)
    {
        // The deleted list comes first because the master load marks each stock from it. ASSERT in
        // a void helper only returns from the helper, so callers that must stop wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        loaddelfile(db, folder);
        ASSERT_EQ(loadsysfile(db, source(), prompter, windows), LoadOutcome::Loaded);
        ASSERT_EQ(loadindfile(db, mode, source(), prompter, windows), LoadOutcome::Loaded);
    }
    // A master of AAA alone and no index: the deleted list and the master loaded, the index not yet.
    void loadwithoutindex()
    {
        DbBuilder b;
        b.stock("AAA", "ALPHA");
        b.no_index();
        b.write(folder);
        loaddelfile(db, folder);
        ASSERT_EQ(loadsysfile(db, source(), prompter, windows), LoadOutcome::Loaded);
    }
    // The settings window, which a Yes to the missing index opens, writes an index of AAA's one entry.
    void settingswriteindex()
    {
        // The handler writes one 110-byte entry: a 50-byte name, a 50-byte reading, an 8-byte code
        // and an int16 position. The position is 2, where AAA sits after the header record.
        windows.on_show("ini_Form", [&] {
            write_bytes(folder / "vemo.ind", LeBytes().text("ALPHA", 50).text("ALPHA", 50).text("AAA", 8).i16(2));
        });
    }
    const StockRec& stock(const std::string& code)
    {
        // A missing code is reported with the code that was asked for, and at() checks the bounds
        // of the access that follows.
        int p = findstockrecord(db, code);
        EXPECT_NE(p, kNoValue) << code;
        return db.stock_table.at(static_cast<std::size_t>(p));
    }

    TempDir dir;
    // folder is initialised from dir, so dir must stay declared above it; members are constructed
    // in declaration order.
    std::filesystem::path folder = dir.path();
    // 0 leaves deleted stocks out of the count tables and 1 counts them; tests set it before a
    // load, and source() picks it up.
    int deleteshow = 0;
    Database db;
    ScriptedPrompter prompter;
    ScriptedWindows windows;
};

} // namespace

TEST_F(MasterTest, BuilderFolderReadsBackThroughTheLoaders)
{
    DbBuilder b;
    // 250 days starting at price file 3 fill files 3 and 4 with 100 days each and leave 50 in file
    // 5, which the header checks below expect.
    b.days(250).first_price_file(3);
    b.stock("MSFT", "MICROSOFT CORP").market(2).industry(40).rank(7).reading("MICROSOFT");
    b.stock("IBM", "INTL BUSINESS MACH").reading("ＩＢＭ");
    b.stock("^DJI", "NYダウ").market(3).industry(0);
    b.write(folder);
    loadall();

    // Three stocks give a count of 4 because the header is record 1 and the stocks follow from
    // position 2.
    EXPECT_EQ(db.stock_count, 4);
    EXPECT_EQ(db.sys_header.first_price_file, 3);
    EXPECT_EQ(db.sys_header.last_price_file, 5);
    EXPECT_EQ(db.sys_header.last_file_days, 50);
    EXPECT_EQ(db.chart.daily_count, 250);
    // The bar table holds one element more than the day count.
    EXPECT_EQ(db.chart.daily_bars.size(), 251u);
    EXPECT_EQ(db.menu_list_index, 11);
    // Positions follow code order: IBM, then MSFT, then ^DJI, since '^' sorts after the capitals.
    // data_record instead keeps the order the builder added the stocks, so MSFT is 2. Codes are
    // padded to 8 columns and names cut or padded to a fixed width. ^DJI's industry 0 reads back
    // as 500, and IBM, given neither, reads market 1 and industry 10.
    struct Row {
        int position;
        const char* code;
        const char* name;
        int record, market, industry, rank;
    } rows[] = {
        { 2, "IBM     ", "INTL BUSINESS MA", 3, 1, 10, 0 },
        { 3, "MSFT    ", "MICROSOFT CORP  ", 2, 2, 40, 7 },
        { 4, "^DJI    ", "NYダウ          ", 4, 3, 500, 0 },
    };
    for (const auto& r : rows) {
        const StockRec& s = db.stock_table.at(static_cast<std::size_t>(r.position));
        EXPECT_EQ(s.code, r.code) << r.code;
        EXPECT_EQ(s.name, r.name) << r.code;
        EXPECT_EQ(s.data_record, r.record) << r.code;
        EXPECT_EQ(s.market, r.market) << r.code;
        EXPECT_EQ(s.industry, r.industry) << r.code;
        EXPECT_EQ(s.rank, r.rank) << r.code;
        EXPECT_EQ(s.deleted, 0) << r.code;
    }
    // One index entry per stock, sorted by reading; ^DJI has no reading, so its entry reads as its
    // name, and full-width ＩＢＭ sorts last. stock_index is the table position, so MICROSOFT points
    // at 3, where MSFT sits.
    ASSERT_EQ(db.index_count, 3);
    EXPECT_EQ(trimtrailblanks(db.index_table[1].reading), "MICROSOFT");
    EXPECT_EQ(db.index_table[1].stock_index, 3);
    EXPECT_EQ(trimtrailblanks(db.index_table[2].reading), "NYダウ");
    EXPECT_EQ(db.index_table[2].stock_index, 4);
    EXPECT_EQ(trimtrailblanks(db.index_table[3].reading), "ＩＢＭ");
    EXPECT_EQ(db.index_table[3].code, "IBM     ");
    // A complete folder asks nothing.
    EXPECT_TRUE(prompter.shown().empty());
}

TEST_F(MasterTest, CountTablesLeaveDeletedStocksOutUnlessShown)
{
    DbBuilder b;
    b.stock("IBM", "IBM").market(1).industry(10).deleted();
    b.stock("ibmx", "LOWER").market(1).industry(10).reading("ibm lower");
    b.stock("AAPL", "APPLE").market(2).industry(0);
    b.stock("BBB", "B").market(2).industry(500);
    b.stock("CCC", "C").market(1).industry(45).reading("１２３");
    b.stock("DDD", "D").market(4).industry(500);
    b.stock("^DJI", "DOW").market(3).industry(330).reading("^DJI");
    b.stock("EEE", "E").market(2).industry(-10);
    b.stock("FFF", "F").market(2).industry(330).deleted();
    b.write(folder);

    // Each counter table is indexed by a market block plus a key. In initial_counts and
    // name_initial_counts each block spans 100 (1 NY, 2 NA, 3 other, 9 all), and the key is the
    // letter number (A 0, D 3, I 8, anything else 26), so "NY I" is 108. In industry_counts and
    // search_counts the key is the industry code over 10, with blocks starting at 0, 50, 100 and
    // 400. So NA industry 330 is 50 + 33 = 83, and all with no industry is 400 + 50 = 450.
    struct Counter {
        const char* what;
        const std::vector<int> Database::*table;
        int counter;
        int hidden; // deleteshow_check 0
        int shown; // deleteshow_check 1
    } counters[] = {
        { "NY I", &Database::initial_counts, 108, 1, 2 }, // ibmx always, IBM only when shown
        { "all I", &Database::initial_counts, 908, 1, 2 },
        { "NA A", &Database::initial_counts, 200, 1, 1 },
        { "NY C (industry 45)", &Database::initial_counts, 102, 1, 1 },
        { "all D (listing 4)", &Database::initial_counts, 903, 1, 1 },
        { "other ^", &Database::initial_counts, 326, 1, 1 },
        { "all ^", &Database::initial_counts, 926, 1, 1 },
        { "NY industry 10", &Database::industry_counts, 1, 1, 2 },
        { "all industry 10", &Database::industry_counts, 401, 1, 2 },
        { "NA no industry", &Database::industry_counts, 100, 2, 2 },
        { "all no industry", &Database::industry_counts, 450, 2, 2 },
        { "other industry 330", &Database::industry_counts, 133, 1, 1 },
        { "NA industry 330", &Database::industry_counts, 83, 0, 1 }, // FFF only when shown
        { "all industry 330", &Database::industry_counts, 433, 1, 2 },
        { "search NA industry 330", &Database::search_counts, 83, 1, 1 },
        { "search all industry 330", &Database::search_counts, 433, 2, 2 },
        { "NY no industry", &Database::industry_counts, 50, 0, 0 },
        { "search NY industry 10", &Database::search_counts, 1, 2, 2 },
        { "search all no industry", &Database::search_counts, 450, 2, 2 },
        { "name NY i", &Database::name_initial_counts, 108, 1, 2 }, // "ibm lower" always, "IBM" only when shown
        { "name NY other", &Database::name_initial_counts, 126, 1, 1 }, // １２３
        { "name all D", &Database::name_initial_counts, 903, 1, 1 },
        { "name NA", &Database::name_initial_counts, 200, 1, 1 },
    };
    // search_counts count a deleted stock in both modes, while the other tables count it only when
    // deleteshow is 1. FFF, deleted and alone in NA 330, shows both: 0 then 1 in industry_counts,
    // but 1 both times in search_counts.
    for (int shown : { 0, 1 }) {
        deleteshow = shown;
        // The store is reset before each mode, so the counts of the first load do not add to the
        // second.
        db = Database {};
        loadall();
        for (const auto& c : counters)
            EXPECT_EQ((db.*c.table).at(static_cast<std::size_t>(c.counter)), shown ? c.shown : c.hidden)
                << c.what << " with deleteshow_check " << shown;
        EXPECT_EQ(stock("IBM").deleted, -1);
        // The load rewrites industries. AAPL's 0 becomes 500, while DDD, at listing 4, has its 500
        // turned into 0 and so drops out of "all no industry", which counts only AAPL and BBB.
        // CCC's 45 is kept as it is.
        EXPECT_EQ(stock("AAPL").industry, 500);
        EXPECT_EQ(stock("BBB").industry, 500);
        EXPECT_EQ(stock("DDD").industry, 0);
        EXPECT_EQ(stock("CCC").industry, 45);
        EXPECT_EQ(stock("EEE").industry, -10); // below every industry block: counted in none, kept
    }
}

TEST_F(MasterTest, MissingOrDamagedMasterAsksAndRetriesWithTheNewFolder)
{
    TempDir good;
    DbBuilder b;
    b.stock("IBM", "IBM");
    b.write(good.path());
    const std::string valid = read_bytes(good / "vemo.sys");
    std::string zero_days = valid;
    // Byte 14 is last_file_days; with only one price file, a zero leaves no day at all, and the
    // master counts as damaged.
    zero_days[14] = 0; // last_file_days 0 with one file: no day at all
    // A missing or empty master is asked about as missing and leaves no file, so the empty file is
    // removed. A short or dayless master is asked about as damaged, with its path in the question,
    // and stays on disk unchanged.
    struct Case {
        const char* name;
        std::optional<std::string> bytes; // nothing: no file
        bool left_behind;
    } cases[] = {
        { "missing", std::nullopt, false },
        { "empty", std::string(), false },
        { "shorter than the header", std::string(30, 'x'), true },
        { "no trading day", zero_days, true },
    };
    for (const auto& c : cases) {
        TempDir bad;
        if (c.bytes)
            write_bytes(bad / "vemo.sys", *c.bytes);
        std::filesystem::path current = bad.path();
        // src reads current on each call, so the retry after the settings window reads whatever
        // folder the window left there.
        OptionsSource src = [&] {
            StoreOptions o;
            o.system_dir = current;
            return o;
        };
        ScriptedWindows settings;
        // The scripted window points current at the good folder, so the retry after Yes loads IBM
        // from it and stock_count becomes 2.
        settings.on_show("ini_Form", [&] { current = good.path(); });
        ScriptedPrompter answers;
        answers.answer(Answer::Yes);
        Database loaded;
        EXPECT_EQ(loadsysfile(loaded, src, answers, settings), LoadOutcome::Loaded) << c.name;
        EXPECT_EQ(loaded.stock_count, 2) << c.name;
        // One question: a master that is there but cannot be read is named as damaged in it, not as missing.
        ASSERT_EQ(answers.shown().size(), 1u) << c.name;
        const auto& question = answers.shown().back();
        EXPECT_EQ(question.text,
            c.left_behind ? "初期設定ファイルで指定した場所のvemo.sysが壊れています。\r\n" + (bad / "vemo.sys").string()
                    + "\r\n初期設定ファイルを変更しますか？"
                          : kMissingMaster)
            << c.name;
        EXPECT_EQ(question.title, "ポルカナ");
        EXPECT_EQ(question.style.buttons, platform::Buttons::YesNo);
        EXPECT_EQ(question.style.icon, platform::Icon::Exclamation);
        // The dialog's default button is No, so Enter alone declines.
        EXPECT_EQ(platform::default_answer(question.style), Answer::No) << c.name << ": Enter alone says いいえ";
        EXPECT_EQ(settings.shown(), std::vector<std::string> { "ini_Form" }) << c.name;
        EXPECT_EQ(platform::isfile(bad / "vemo.sys"), c.left_behind) << c.name;
        if (c.left_behind) {
            EXPECT_EQ(read_bytes(bad / "vemo.sys"), *c.bytes) << c.name;
        }

        // The second pass restores the bad folder and its file, which the empty case removed, and
        // then answers No.
        current = bad.path();
        if (c.bytes)
            write_bytes(bad / "vemo.sys", *c.bytes);
        ScriptedPrompter no;
        no.answer(Answer::No);
        Database untouched;
        // A count of 99 shows that a declined load returns Quit and leaves the database untouched.
        untouched.stock_count = 99;
        EXPECT_EQ(loadsysfile(untouched, src, no, settings), LoadOutcome::Quit) << c.name;
        EXPECT_EQ(untouched.stock_count, 99) << c.name;
        EXPECT_EQ(platform::isfile(bad / "vemo.sys"), c.left_behind) << c.name;
    }
}

TEST_F(MasterTest, TrailingPartShorterThanARecordIsNoStock)
{
    DbBuilder b;
    for (const char* code : { "A", "B", "C", "D", "E", "F", "G", "H", "I" })
        b.stock(code, code);
    b.write(folder);
    const std::string bytes = read_bytes(folder / "vemo.sys");
    // 520 bytes are 10 records of 52: the header and nine stocks.
    ASSERT_EQ(bytes.size(), 520u);
    struct Case {
        std::size_t extra;
        int count;
    } cases[] = { { 0, 10 }, { 26, 10 }, { 27, 10 }, { 51, 10 }, { 52, 11 } };
    for (const auto& c : cases) {
        write_bytes(folder / "vemo.sys", bytes + std::string(c.extra, 'Z'));
        Database loaded;
        ASSERT_EQ(loadsysfile(loaded, source(), prompter, windows), LoadOutcome::Loaded);
        EXPECT_EQ(loaded.stock_count, c.count) << c.extra << " extra bytes";
        EXPECT_EQ(loaded.stock_table.size(), static_cast<std::size_t>(c.count) + 1);
    }
}

TEST_F(MasterTest, LoadsFromOneReadEqualRecordByRecordReads)
{
    DbBuilder b;
    b.stock("MSFT", "MICROSOFT CORP").market(2).industry(40).rank(7).reading("MICROSOFT");
    b.stock("IBM", "INTL BUSINESS MACH").reading("ＩＢＭ");
    b.stock("GONE", "GONE INC").deleted();
    b.stock("^DJI", "NYダウ").market(3).industry(330);
    b.stock("T", "AT&T INC").kind(4).industry(300).rank(-3);
    // A stray entry points at position 99, beyond the master, and is loaded like any other entry.
    b.index_entry({ "ストレイ", "ストレイ", "STRAY   ", 99, {} });
    b.write(folder);
    const std::string sys = read_bytes(folder / "vemo.sys");
    const std::string ind = read_bytes(folder / "vemo.ind");
    // A damaged tail: part of a record more, which the loaders leave out as the record reads do.
    struct Case {
        std::size_t sys_tail, ind_tail;
    } cases[] = { { 0, 0 }, { 27, 0 }, { 0, 55 }, { kSysRecordLength - 1, kIndexRecordLength - 1 } };
    for (const Case& c : cases) {
        write_bytes(folder / "vemo.sys", sys + std::string(c.sys_tail, '\x83'));
        write_bytes(folder / "vemo.ind", ind + std::string(c.ind_tail, 'Z'));
        db = Database {};
        loadall();
        const std::string name = std::to_string(c.sys_tail) + "/" + std::to_string(c.ind_tail);

        // The record file reads give the expected result one record at a time; its record_count
        // also leaves out the partial tail, so the counts must match.
        platform::RecordFile master(folder / "vemo.sys", kSysRecordLength, platform::RecordFile::Mode::Read);
        ASSERT_EQ(db.stock_count, static_cast<int>(master.record_count())) << name;
        EXPECT_EQ(db.sys_header.raw.bytes(), master.read(1).bytes()) << name;
        for (int r = 2; r <= db.stock_count; ++r) {
            StockRec want = decodestockrec(master.read(static_cast<std::uint64_t>(r)));
            // The expected stock takes its deleted mark from the deleted list, as the loader sets
            // it.
            want.deleted = isdeletedexact(db, want.code) ? -1 : 0;
            const StockRec& got = db.stock_table[static_cast<std::size_t>(r)];
            const std::string at = name + " stock " + std::to_string(r);
            expectsamestock(got, want, at);
        }
        EXPECT_EQ(stock("GONE").deleted, -1) << name;

        platform::RecordFile index(folder / "vemo.ind", kIndexRecordLength, platform::RecordFile::Mode::Read);
        ASSERT_EQ(db.index_count, static_cast<int>(index.record_count())) << name;
        for (int i = 1; i <= db.index_count; ++i) {
            const IndexRec want = decodeindexrec(index.read(static_cast<std::uint64_t>(i)));
            const IndexRec& got = db.index_table[static_cast<std::size_t>(i)];
            const std::string at = name + " entry " + std::to_string(i);
            expectsameentry(got, want, at);
        }
    }
}

namespace {

// Every table and counter a load of the master and the index sets.
void expectsameload(const Database& got, const Database& want, const std::string& name)
{
    // The sizes are asserted before the loops so that every index the loops use is in range.
    ASSERT_EQ(got.stock_count, want.stock_count) << name;
    ASSERT_EQ(got.stock_table.size(), want.stock_table.size()) << name;
    EXPECT_EQ(got.sys_header.raw.bytes(), want.sys_header.raw.bytes()) << name;
    // The loop starts at 1, leaving element 0 out; the test of loads over loaded tables compares
    // it separately.
    for (std::size_t r = 1; r < want.stock_table.size(); ++r)
        expectsamestock(got.stock_table[r], want.stock_table[r], name + " stock " + std::to_string(r));
    EXPECT_EQ(got.initial_counts, want.initial_counts) << name;
    EXPECT_EQ(got.industry_counts, want.industry_counts) << name;
    EXPECT_EQ(got.search_counts, want.search_counts) << name;
    EXPECT_EQ(got.menu_list_index, want.menu_list_index) << name;
    EXPECT_EQ(got.chart.daily_count, want.chart.daily_count) << name;
    EXPECT_EQ(got.chart.daily_bars.size(), want.chart.daily_bars.size()) << name;
    EXPECT_EQ(got.daily_pos, want.daily_pos) << name;
    ASSERT_EQ(got.index_count, want.index_count) << name;
    ASSERT_EQ(got.index_table.size(), want.index_table.size()) << name;
    for (std::size_t i = 1; i < want.index_table.size(); ++i)
        expectsameentry(got.index_table[i], want.index_table[i], name + " entry " + std::to_string(i));
    EXPECT_EQ(got.name_initial_counts, want.name_initial_counts) << name;
}

} // namespace

// The loads from bytes in memory set every table and counter as the loads of a file of those bytes do, with the
// deleted stocks hidden or shown, and with a damaged tail; bytes holding no master or no index change nothing.
TEST_F(MasterTest, LoadsFromBytesEqualLoadsOfTheFile)
{
    DbBuilder b;
    b.stock("IBM", "IBM").market(1).industry(10).deleted().reading("IBM");
    b.stock("ibmx", "LOWER").market(1).industry(10).reading("ibm lower");
    b.stock("AAPL", "APPLE").market(2).industry(0).reading("ＡＰＰＬＥ");
    b.stock("BBB", "B").market(2).industry(500).kind(4).rank(-3);
    b.stock("^DJI", "NYダウ").market(3).industry(330).reading("^DJI");
    b.index_entry({ "ストレイ", "ストレイ", "STRAY   ", 99, {} });
    b.write(folder);
    const std::string sys = read_bytes(folder / "vemo.sys");
    const std::string ind = read_bytes(folder / "vemo.ind");
    struct Case {
        int deleteshow;
        std::size_t sys_tail, ind_tail;
    } cases[] = { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 31, kIndexRecordLength - 1 } };
    for (const Case& c : cases) {
        const std::string name
            = std::to_string(c.deleteshow) + "/" + std::to_string(c.sys_tail) + "/" + std::to_string(c.ind_tail);
        const std::string sys_bytes = sys + std::string(c.sys_tail, '\x83');
        const std::string ind_bytes = ind + std::string(c.ind_tail, 'Z');
        write_bytes(folder / "vemo.sys", sys_bytes);
        write_bytes(folder / "vemo.ind", ind_bytes);
        deleteshow = c.deleteshow;
        db = Database {};
        loadall();
        Database mem;
        loaddelfile(mem, folder);
        // The memory loads take deleteshow as an argument instead of reading options, and need
        // mem's deleted list loaded first, as the file loads do.
        ASSERT_TRUE(loadsysbytes(mem, sys_bytes, c.deleteshow)) << name;
        ASSERT_TRUE(loadindbytes(mem, ind_bytes, c.deleteshow)) << name;

        expectsameload(mem, db, name);
        // Both at once, the index decoded beside the master, over tables already loaded.
        Database both = mem;
        ASSERT_TRUE(loadmasterbytes(both, sys_bytes, ind_bytes, c.deleteshow)) << name;
        expectsameload(both, db, name + " both");
        // The deleted stock is counted only when shown: the counters above went by it.
        EXPECT_EQ(mem.initial_counts.at(108), c.deleteshow ? 2 : 1) << name;
    }

    // No master, a header of no valid day range, no index: refused, the loaded tables as they were.
    const Database before = db;
    std::string zero_header = sys;
    std::fill(zero_header.begin(), zero_header.begin() + kSysRecordLength, '\0');
    // The refused masters are no bytes, 51 bytes short of the header record, and a header zeroed
    // so that it holds no valid day range.
    for (const std::string& bad : { std::string(), std::string(kSysRecordLength - 1, 'x'), zero_header })
        EXPECT_FALSE(loadsysbytes(db, bad, 0)) << bad.size();
    EXPECT_FALSE(loadindbytes(db, "", 0));
    // loadmasterbytes is refused when either part is bad.
    EXPECT_FALSE(loadmasterbytes(db, zero_header, ind, 0));
    EXPECT_FALSE(loadmasterbytes(db, sys, "", 0));
    EXPECT_EQ(db.stock_count, before.stock_count);
    EXPECT_EQ(db.stock_table.size(), before.stock_table.size());
    EXPECT_EQ(db.sys_header.raw.bytes(), before.sys_header.raw.bytes());
    EXPECT_EQ(db.initial_counts, before.initial_counts);
    EXPECT_EQ(db.index_count, before.index_count);
    EXPECT_EQ(db.name_initial_counts, before.name_initial_counts);
}

// A load over tables already in the store decodes into their entries: whether the tables held were longer, shorter
// or as long, and whatever their texts, the result is that of a load into an empty store.
TEST_F(MasterTest, ALoadOverLoadedTablesEqualsALoadIntoAnEmptyStore)
{
    DbBuilder large;
    large.stock("IBM", "IBM").market(1).industry(10).deleted().reading("IBM");
    large.stock("AAPL", "アップル").market(2).industry(0).reading("ＡＰＰＬＥ");
    large.stock("BBB", "B").market(2).industry(500).kind(4).rank(-3);
    large.stock("CCC", "シーシーシー").market(3).industry(330).reading("ｼｰｼｰｼｰ");
    large.index_entry({ "アイビーエム株式会社", "ｱｲﾋﾞｰｴﾑ", "IBM     ", 2, {} });
    large.index_entry({ "APPLE INC", "APPLE", "AAPL    ", 3, {} });
    large.index_entry({ "ビービービー", "ﾋﾞｰ", "BBB     ", 4, {} });
    large.index_entry({ "CCC", "CCC", "CCC     ", 5, {} });
    DbBuilder small;
    small.stock("IBM", "IBM2").market(3).industry(20).reading("ｱｲ");
    small.index_entry({ "I", "ｱ", "IBM     ", 2, {} });
    const std::filesystem::path large_dir = folder / "large";
    const std::filesystem::path small_dir = folder / "small";
    std::filesystem::create_directories(large_dir);
    std::filesystem::create_directories(small_dir);
    large.write(large_dir);
    small.write(small_dir);
    const std::string sys[] = { read_bytes(large_dir / "vemo.sys"), read_bytes(small_dir / "vemo.sys") };
    const std::string ind[] = { read_bytes(large_dir / "vemo.ind"), read_bytes(small_dir / "vemo.ind") };

    // Each pair is (first, second), with 0 the large folder and 1 the small one, so the tables
    // shrink, grow, and are reloaded at the same size.
    const std::pair<int, int> cases[] = { { 0, 1 }, { 1, 0 }, { 0, 0 } };
    for (const auto& [first, second] : cases) {
        const std::string name = std::to_string(first) + " then " + std::to_string(second);
        Database over;
        // Every store loads the large folder's deleted list, where IBM is deleted, so the deleted
        // marks agree across stores.
        loaddelfile(over, large_dir);
        ASSERT_TRUE(loadsysbytes(over, sys[first], 0)) << name;
        ASSERT_TRUE(loadindbytes(over, ind[first], 0)) << name;
        // Element 0 is no stock and no entry: a load leaves it empty whatever it held.
        over.stock_table[0].name = "ELEMENT ZERO";
        over.index_table[0].reading = "ELEMENT ZERO";
        ASSERT_TRUE(loadsysbytes(over, sys[second], 0)) << name;
        ASSERT_TRUE(loadindbytes(over, ind[second], 0)) << name;
        // empty is the reference: the second source loaded into a fresh store.
        Database empty;
        loaddelfile(empty, large_dir);
        ASSERT_TRUE(loadsysbytes(empty, sys[second], 0)) << name;
        ASSERT_TRUE(loadindbytes(empty, ind[second], 0)) << name;
        Database both;
        loaddelfile(both, large_dir);
        ASSERT_TRUE(loadsysbytes(both, sys[first], 0)) << name;
        ASSERT_TRUE(loadindbytes(both, ind[first], 0)) << name;
        ASSERT_TRUE(loadmasterbytes(both, sys[second], ind[second], 0)) << name;
        expectsameload(both, empty, name + " both");

        ASSERT_EQ(over.stock_count, empty.stock_count) << name;
        ASSERT_EQ(over.stock_table.size(), empty.stock_table.size()) << name;
        // The loop starts at 0, so the ELEMENT ZERO texts must have been cleared by the second
        // load.
        for (std::size_t r = 0; r < empty.stock_table.size(); ++r) {
            expectsamestock(over.stock_table[r], empty.stock_table[r], name + " stock " + std::to_string(r));
        }
        EXPECT_EQ(over.initial_counts, empty.initial_counts) << name;
        EXPECT_EQ(over.industry_counts, empty.industry_counts) << name;
        ASSERT_EQ(over.index_count, empty.index_count) << name;
        ASSERT_EQ(over.index_table.size(), empty.index_table.size()) << name;
        for (std::size_t i = 0; i < empty.index_table.size(); ++i) {
            expectsameentry(over.index_table[i], empty.index_table[i], name + " entry " + std::to_string(i));
        }
        EXPECT_EQ(over.name_initial_counts, empty.name_initial_counts) << name;
    }
}

// The index's letter counters go by each entry's stock's market: a master read again under a loaded index (a stock
// moved to another market, as a refresh or a registration writes it) counts them as a start-up that loads the index
// after the new master does, whether the master comes from bytes or from the file.
TEST_F(MasterTest, AMasterLoadedUnderALoadedIndexCountsTheIndexAgain)
{
    // The two builds differ only in the markets of IBM and AAPL, so the positions and the index
    // bytes are the same, as the assertion below checks.
    const auto build = [](int ibm_market, int aapl_market) {
        DbBuilder b; // an index entry for each stock, by its reading
        b.stock("IBM", "IBM").market(ibm_market).industry(10).reading("ALPHA");
        b.stock("AAPL", "APPLE").market(aapl_market).industry(10).reading("ABLE");
        b.stock("MSFT", "MICROSOFT").market(1).industry(10).reading("MIKE");
        return b;
    };
    const std::filesystem::path before_dir = folder / "before";
    const std::filesystem::path after_dir = folder / "after";
    std::filesystem::create_directories(before_dir);
    std::filesystem::create_directories(after_dir);
    build(1, 1).write(before_dir);
    build(3, 2).write(after_dir);
    const std::string sys_before = read_bytes(before_dir / "vemo.sys");
    const std::string sys_after = read_bytes(after_dir / "vemo.sys");
    const std::string ind = read_bytes(before_dir / "vemo.ind");
    ASSERT_EQ(ind, read_bytes(after_dir / "vemo.ind"));

    Database fresh;
    ASSERT_TRUE(loadsysbytes(fresh, sys_after, 0));
    ASSERT_TRUE(loadindbytes(fresh, ind, 0));
    const int a = 0; // the letter number of the readings' first letter, A
    // After the move, NY counts no A, since MSFT's MIKE begins with M. AAPL's ABLE counts in NA,
    // IBM's ALPHA in other, and both in all.
    ASSERT_EQ(fresh.name_initial_counts.at(100 + a), 0);
    ASSERT_EQ(fresh.name_initial_counts.at(200 + a), 1);
    ASSERT_EQ(fresh.name_initial_counts.at(300 + a), 1);
    ASSERT_EQ(fresh.name_initial_counts.at(900 + a), 2);

    for (const bool from_file : { false, true }) {
        Database over;
        ASSERT_TRUE(loadsysbytes(over, sys_before, 0));
        ASSERT_TRUE(loadindbytes(over, ind, 0));
        // Before the move IBM and AAPL are both NY, so NY A is 2; the master load that follows
        // must recount the index already loaded by the new markets.
        ASSERT_EQ(over.name_initial_counts.at(100 + a), 2);
        if (from_file) {
            write_bytes(folder / "vemo.sys", sys_after);
            // folder holds only this master, and the load asks no question.
            ASSERT_EQ(loadsysfile(over, source(), prompter, windows), LoadOutcome::Loaded);
        } else {
            ASSERT_TRUE(loadsysbytes(over, sys_after, 0));
        }
        EXPECT_EQ(over.name_initial_counts, fresh.name_initial_counts) << from_file;
    }
}

TEST_F(MasterTest, HeaderFilesGiveTheDayCount)
{
    DbBuilder b;
    b.days(240).first_price_file(3);
    b.stock("IBM", "IBM");
    b.write(folder);
    ASSERT_EQ(loadsysfile(db, source(), prompter, windows), LoadOutcome::Loaded);
    // 240 days from file 3 fill files 3 and 4 and leave 40 in file 5, and a master load leaves
    // daily_pos at 0.
    EXPECT_EQ(db.sys_header.last_price_file, 5);
    EXPECT_EQ(db.sys_header.last_file_days, 40);
    EXPECT_EQ(db.chart.daily_count, 240);
    EXPECT_EQ(db.daily_pos, 0);
}

TEST_F(MasterTest, LookupsByCodeSearchTheStocksOnly)
{
    DbBuilder b;
    // Sorted positions: BRK 2, BRK.A 3 ('.' sorts before letters), BRKA 4, IBM 5, ZION 6 and ^DJI
    // 7.
    for (const char* code : { "BRK", "BRK.A", "BRKA", "IBM", "ZION", "^DJI" })
        b.stock(code, code);
    b.write(folder);
    // The header's date-code field reads as a code that sorts before every stock.
    std::string bytes = read_bytes(folder / "vemo.sys");
    // Only the header's first 8 bytes change, and "AA" then finds nothing, so the search never
    // returns position 1.
    bytes.replace(0, 8, "AA      ");
    write_bytes(folder / "vemo.sys", bytes);
    loadall();
    // Normalised matching drops blanks, including the full-width space, but keeps case, so "ibm"
    // misses. Exact matching needs the code padded to 8 as stored. Empty or blank codes find
    // nothing, and so do codes before or after every stock, such as A and ~.
    struct Case {
        const char* code;
        CodeMatch match;
        int position;
    } cases[] = {
        { "BRK", CodeMatch::Normalised, 2 },
        { "BRK.A", CodeMatch::Normalised, 3 },
        { "BRKA", CodeMatch::Normalised, 4 },
        { " I B M", CodeMatch::Normalised, 5 },
        { "IBM　", CodeMatch::Normalised, 5 },
        { "ibm", CodeMatch::Normalised, kNoValue },
        { "^DJI", CodeMatch::Normalised, 7 },
        { "ZION", CodeMatch::Normalised, 6 },
        { "AA", CodeMatch::Normalised, kNoValue },
        { "A", CodeMatch::Normalised, kNoValue },
        { "ZZZZ", CodeMatch::Normalised, kNoValue },
        { "~", CodeMatch::Normalised, kNoValue },
        { "", CodeMatch::Normalised, kNoValue },
        { "   ", CodeMatch::Normalised, kNoValue },
        { "IBM     ", CodeMatch::Exact, 5 },
        { "IBM", CodeMatch::Exact, kNoValue },
        { "AA      ", CodeMatch::Exact, kNoValue },
        { "", CodeMatch::Exact, kNoValue },
    };
    for (const auto& c : cases)
        EXPECT_EQ(findstockrecord(db, c.code, c.match), c.position) << "[" << c.code << "]";
}

TEST_F(MasterTest, DeletedTestsExactAndBlankFree)
{
    DbBuilder b;
    b.stock("IBM", "IBM").deleted();
    b.deleted_entry("GONE", "GONE CORP");
    b.write(folder);
    loaddelfile(db, folder);
    // isdeletedexact compares the stored 8-column form. isdeletedcode strips blanks, including the
    // full-width space, from the code it is given, and keeps case. The stock built as deleted and
    // the extra entry GONE are both found.
    struct Case {
        const char* code;
        bool exact;
        bool normalised;
        const char* after;
    } cases[] = {
        { "IBM     ", true, true, "IBM" },
        { "IBM", false, true, "IBM" },
        { " IBM", false, true, "IBM" },
        { "I　BM", false, true, "IBM" },
        { "ibm     ", false, false, "ibm" },
        { "GONE    ", true, true, "GONE" },
        { "MSFT    ", false, false, "MSFT" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isdeletedexact(db, c.code), c.exact) << c.code;
        std::string code = c.code;
        EXPECT_EQ(isdeletedcode(db, code), c.normalised) << c.code;
        EXPECT_EQ(code, c.after);
    }
    // A store with no deleted list loaded finds nothing.
    Database empty;
    std::string code = "IBM";
    EXPECT_FALSE(isdeletedexact(empty, "IBM     "));
    EXPECT_FALSE(isdeletedcode(empty, code));
}

TEST_F(MasterTest, IndexModeOneDropsStaleEntriesAndRewritesTheFile)
{
    DbBuilder b;
    b.stock("AAA", "ALPHA").reading("A1");
    b.stock("BBB", "BETA").reading("B1");
    b.stock("DDD", "DELTA").reading("D1");
    b.stock("EEE", "EPSILON").reading("E1");
    // CCC's entry holds position 4, where DDD stands in this master; mode 0 keeps it, making 5
    // entries of 110 bytes.
    b.index_entry({ "GAMMA", "C1", "CCC", 4 }); // its stock has left the master
    b.write(folder);

    loadall(0);
    EXPECT_EQ(db.index_count, 5); // mode 0 keeps the stale entry
    EXPECT_EQ(read_bytes(folder / "vemo.ind").size(), 550u);

    // Positions change when the master gains a stock: AAB comes in after AAA.
    DbBuilder b2;
    b2.stock("AAA", "ALPHA").reading("A1");
    b2.stock("AAB", "ALPHA2").reading("Z9");
    b2.stock("BBB", "BETA").reading("B1");
    b2.stock("DDD", "DELTA").reading("D1");
    b2.stock("EEE", "EPSILON").reading("E1");
    // no_index leaves the old vemo.ind in the folder, so mode 1 works from its five entries.
    b2.no_index();
    b2.write(folder);
    db = Database {};
    loaddelfile(db, folder);
    ASSERT_EQ(loadsysfile(db, source(), prompter, windows), LoadOutcome::Loaded);
    ASSERT_EQ(loadindfile(db, 1, source(), prompter, windows), LoadOutcome::Loaded);

    auto entry = [](const char* name, const char* reading, const char* code, std::int16_t index) {
        return LeBytes().text(name, 50).text(reading, 50).text(code, 8).i16(index).str();
    };
    // Mode 1 drops CCC, which has no stock, and rewrites the rest in their old order with
    // positions looked up anew: BBB moves from 3 to 4, DDD from 4 to 5 and EEE from 5 to 6. AAB
    // gets no entry, since no entry is added.
    const std::string golden = entry("ALPHA", "A1", "AAA", 2) + entry("BETA", "B1", "BBB", 4)
        + entry("DELTA", "D1", "DDD", 5) + entry("EPSILON", "E1", "EEE", 6);
    EXPECT_EQ(read_bytes(folder / "vemo.ind"), golden);
    ASSERT_EQ(db.index_count, 4);
    // positions[0] fills element 0, so positions[i] matches entry i.
    const int positions[] = { 0, 2, 4, 5, 6 };
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(db.index_table[static_cast<std::size_t>(i)].stock_index, positions[i]) << i;
}

TEST_F(MasterTest, IndexModeOneKeepsTheBytesOfANameCutInsideACharacter)
{
    DbBuilder b;
    b.stock("AAA", "ALPHA");
    b.stock("BBB", "BETA");
    b.no_index();
    b.write(folder);
    // The name field ends with the first byte of a two-byte CP932 character ("ダ" is 83 5F); the reading
    // holds whole ones. Only the stale master index of each entry changes.
    auto entry = [](const std::string& name, const std::string& reading, const char* code, std::int16_t index) {
        return LeBytes().text(name, 50).text(reading, 50).text(code, 8).i16(index).str();
    };
    const std::string cut = std::string(49, 'A') + "\x83";
    // AAA's entry holds the stale position 7, while BBB's 3 is already right.
    write_bytes(folder / "vemo.ind", entry(cut, "\x83\x5F\x83\x45", "AAA", 7) + entry("BETA", "B1", "BBB", 3));
    loadall(1);
    // The rewrite keeps the name's trailing 0x83 byte as it was; only AAA's position becomes 2.
    EXPECT_EQ(
        read_bytes(folder / "vemo.ind"), entry(cut, "\x83\x5F\x83\x45", "AAA", 2) + entry("BETA", "B1", "BBB", 3));
    EXPECT_EQ(trimtrailblanks(db.index_table[1].reading), "ダウ");
}

TEST_F(MasterTest, IndexEntriesOutsideTheMasterAreNotCounted)
{
    DbBuilder b;
    b.stock("AAA", "ALPHA");
    // Positions 9000 and -3 lie outside the master, and 1 is the header record, so none of them is
    // a stock.
    b.index_entry({ "FAR", "FAR", "ZZZ", 9000 });
    b.index_entry({ "NEG", "NEG", "YYY", -3 });
    b.index_entry({ "HDR", "HDR", "XXX", 1 });
    b.write(folder);
    loadall(0);
    EXPECT_EQ(db.index_count, 4);
    // Only ALPHA counts, as all A at 900; F at 905, N at 913 and H at 907 stay 0, though all four
    // entries stay loaded.
    EXPECT_EQ(db.name_initial_counts[900], 1); // ALPHA
    EXPECT_EQ(db.name_initial_counts[905], 0);
    EXPECT_EQ(db.name_initial_counts[913], 0);
    EXPECT_EQ(db.name_initial_counts[907], 0);
}

TEST_F(MasterTest, MissingIndexAsksAndIsNotDeleted)
{
    ASSERT_NO_FATAL_FAILURE(loadwithoutindex());
    // A missing and an empty index both give the missing question. Unlike an empty master, the
    // empty index file stays on disk, and No returns Quit.
    for (bool empty_file : { false, true }) {
        if (empty_file)
            write_bytes(folder / "vemo.ind", "");
        ScriptedPrompter no;
        no.answer(Answer::No);
        EXPECT_EQ(loadindfile(db, 1, source(), no, windows), LoadOutcome::Quit);
        ASSERT_EQ(no.texts().size(), 1u);
        EXPECT_EQ(no.texts()[0], kMissingIndex);
        EXPECT_EQ(platform::default_answer(no.shown()[0].style), Answer::No);
        EXPECT_EQ(platform::isfile(folder / "vemo.ind"), empty_file);
    }
    ScriptedPrompter yes;
    yes.answer(Answer::Yes);
    settingswriteindex();
    // With Yes, the settings window writes the index and the retry loads its one entry.
    EXPECT_EQ(loadindfile(db, 0, source(), yes, windows), LoadOutcome::Loaded);
    EXPECT_EQ(db.index_count, 1);
}

// The index read ahead on another thread, as the start-up reads it while the master loads: the tables of a load that
// reads the file itself, whether the entries come from the same folder, another folder or a folder without an index.
TEST_F(MasterTest, AnIndexReadAheadLoadsAsReadingTheFileThen)
{
    DbBuilder b;
    b.stock("MSFT", "MICROSOFT CORP").market(2).reading("MICROSOFT");
    b.stock("IBM", "INTL BUSINESS MACH").reading("ＩＢＭ");
    b.stock("^DJI", "NYダウ").market(3);
    b.index_entry({ "STALE", "STALE", "OLD", 40 });
    b.write(folder);
    loadall(0);
    const Database expected = db;
    // The four entries are the three stocks' and STALE at position 40, which mode 0 keeps.
    ASSERT_EQ(expected.index_count, 4);

    TempDir other;
    DbBuilder o;
    o.stock("ZZZ", "ZETA").reading("ZETA");
    o.write(other.path());
    TempDir empty;

    struct Case {
        const char* name;
        std::filesystem::path ahead_from;
        bool taken; // the entries read ahead are the ones loaded
    };
    const Case cases[] = {
        { "the same folder", folder, true },
        { "another folder's index", other.path(), false },
        { "a folder without an index", empty.path(), false },
        { "no folder", {}, false },
    };
    for (const Case& c : cases) {
        // readindexahead runs on another thread and its result is fetched before the load; it has
        // entries only when the folder read has an index.
        IndexAhead ahead = std::async(std::launch::async, readindexahead, c.ahead_from).get();
        EXPECT_EQ(ahead.entries.has_value(), c.ahead_from == folder || c.ahead_from == other.path()) << c.name;
        db = Database {};
        loaddelfile(db, folder);
        ASSERT_EQ(loadsysfile(db, source(), prompter, windows), LoadOutcome::Loaded) << c.name;
        // The load takes the read-ahead entries only when they came from the folder it loads from,
        // and otherwise reads the file, so every case matches expected.
        ASSERT_EQ(loadindfile(db, 0, source(), prompter, windows, {}, ahead), LoadOutcome::Loaded) << c.name;
        // Taking the entries changes ahead.system_dir, so it differs from the folder read ahead
        // only in the same-folder case.
        EXPECT_EQ(ahead.system_dir != c.ahead_from, c.taken) << c.name << ": the entries are taken once";
        ASSERT_EQ(db.index_count, expected.index_count) << c.name;
        for (int i = 1; i <= db.index_count; ++i) {
            const IndexRec& got = db.index_table[static_cast<std::size_t>(i)];
            const IndexRec& want = expected.index_table[static_cast<std::size_t>(i)];
            EXPECT_EQ(std::tie(got.name, got.reading, got.code, got.stock_index, got.raw),
                std::tie(want.name, want.reading, want.code, want.stock_index, want.raw))
                << c.name << ", entry " << i;
        }
        EXPECT_EQ(db.name_initial_counts, expected.name_initial_counts) << c.name;
    }
    // No case asks a question.
    EXPECT_TRUE(prompter.texts().empty());
}

// An index that goes missing after it was read ahead is still loaded from what was read; one that was missing when
// read ahead asks the question, and the try after a Yes reads the file as it then is.
TEST_F(MasterTest, AnIndexReadAheadIsTakenOnceAndATryAfterTheQuestionReadsTheFile)
{
    ASSERT_NO_FATAL_FAILURE(loadwithoutindex());
    // Read ahead with no index there are no entries, so the load asks, and after Yes it reads the
    // file that the settings window wrote.
    IndexAhead ahead = readindexahead(folder);
    EXPECT_FALSE(ahead.entries.has_value());
    ScriptedPrompter yes;
    yes.answer(Answer::Yes);
    settingswriteindex();
    EXPECT_EQ(loadindfile(db, 0, source(), yes, windows, {}, ahead), LoadOutcome::Loaded);
    EXPECT_EQ(yes.texts(), std::vector<std::string> { kMissingIndex });
    EXPECT_EQ(db.index_count, 1);

    IndexAhead again = readindexahead(folder);
    // The file is removed after it was read ahead; the load takes the entries already read and
    // asks nothing.
    std::filesystem::remove(folder / "vemo.ind");
    // Clearing the tables shows that the count of 1 comes from this load.
    db.index_table.clear();
    db.index_count = 0;
    EXPECT_EQ(loadindfile(db, 0, source(), prompter, windows, {}, again), LoadOutcome::Loaded);
    EXPECT_EQ(db.index_count, 1);
    EXPECT_TRUE(prompter.texts().empty());
}

// The days the price files hold: whole files of 100 days before the newest, which holds its own count.
TEST(DaysInStore, FullFilesBeforeTheNewestAndTheNewestsDays)
{
    struct Case {
        int first, last, last_days;
        long long days;
    };
    // Days are (last - first) * 100 + last_days. Files 4 to 9 with 57 days in the last give 5*100
    // + 57 = 557, and 400 files give 399*100 + 100 = 40000.
    const Case cases[]
        = { { 1, 1, 1, 1 }, { 1, 1, 100, 100 }, { 1, 3, 20, 220 }, { 4, 9, 57, 557 }, { 1, 400, 100, 40000 } };
    for (const Case& k : cases) {
        store::SysHeader h;
        h.first_price_file = k.first;
        h.last_price_file = k.last;
        h.last_file_days = k.last_days;
        EXPECT_EQ(store::daysinstore(h), k.days) << k.first << "-" << k.last << "/" << k.last_days;
    }
}

// Every industry code the master stores has its row once, in code order, and the stocks without one come last.
TEST(Industries, OneRowPerCodeInMenuOrder)
{
    // Row n holds code (n+1)*10, and findindustry returns a pointer to that same row; the last row
    // is kNoIndustry.
    for (std::size_t n = 0; n + 1 < store::kIndustries.size(); ++n) {
        EXPECT_EQ(store::kIndustries[n].code, static_cast<int>(n + 1) * 10) << n;
        EXPECT_EQ(store::findindustry(store::kIndustries[n].code), &store::kIndustries[n]) << n;
    }
    EXPECT_EQ(store::kIndustries.back().code, store::kNoIndustry);
    EXPECT_STREQ(store::findindustry(store::kNoIndustry)->name, "未登録");
    EXPECT_STREQ(store::findindustry(80)->name, "テクノロジー");
    // Codes with no row, such as 0 and 110, give nullptr.
    EXPECT_EQ(store::findindustry(0), nullptr);
    EXPECT_EQ(store::findindustry(110), nullptr);
}

} // namespace master_test

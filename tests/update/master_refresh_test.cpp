// The download window's master refresh from 銘柄情報.txt: the master, the name index and the added list brought up
// to date in one transaction, the lines that cannot be used named once, a stop or a kill leaving every file whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "platform/file_transaction.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/text.h"
#include "store/layouts.h"
#include "store/lists.h"
#include "store/lookups.h"
#include "store/master.h"
#include "store/search.h"
#include "store/sorts.h"
#include "store/text_helpers.h"
#include "support/killed_write.h"
#include "support/recording_display.h"
#include "support/store_records.h"
#include "update/market.h"
#include "update/master_refresh.h"
#include "update/new_listings.h"

namespace master_refresh_test {

using testing_support::RecordingDisplay;
using namespace update;
using namespace update_testing;
using testing_support::read_bytes;

namespace {

// The entries of a code in the index file.
std::vector<store::IndexRec> entriesof(const fs::path& data, const std::string& code)
{
    std::vector<store::IndexRec> found;
    for (const store::IndexRec& e : indexentries(data))
        if (store::removeblanks(e.code) == code)
            found.push_back(e);
    return found;
}

const std::vector<std::string> kSystemFiles { "vemo.sys", "vemo.ind", "vemo.add" };

class MasterRefresh : public ::testing::Test {
protected:
    MasterRefresh()
    {
        builder.days(3);
        builder.stock("AAA", "AAA CORP").reading("AAA");
        builder.stock("BBB", "BBB CORP").reading("BBB");
        builder.stock("KEEP", "KEEP CORP").market(2).kind(2).industry(80).rank(3).reading("KEEP");
        builder.stock("NEWC", "NEWC").reading("NEWC").added();
        builder.stock("NEWD", "NEWD").reading("NEWD").added();
        builder.index_entry({ "GONE CORP", "GONE", "GONE", 9 });
    }
    void build()
    {
        market.emplace(builder);
        dropindexentry(data(), "BBB");
        market->db.cur_slot.index = store::findstockrecord(market->db, "KEEP");
    }
    fs::path data() const { return market->data(); }
    void stockinfo(const std::vector<std::string>& lines) const
    {
        platform::write_text_lines(data() / "銘柄情報.txt", lines);
    }
    MasterRefreshContext context() { return { market->db, market->options, display, prompter }; }
    std::map<std::string, std::string> systemfiles() const
    {
        std::map<std::string, std::string> files;
        for (const std::string& name : kSystemFiles)
            files[name] = read_bytes(data() / name);
        return files;
    }
    store::StockRec master(const std::string& code)
    {
        const int idx = store::findstockrecord(market->db, code);
        EXPECT_NE(idx, store::kNoValue) << code;
        return idx == store::kNoValue ? store::StockRec {} : market->db.stock_table[static_cast<std::size_t>(idx)];
    }

    testing_support::DbBuilder builder;
    std::optional<Market> market;
    RecordingDisplay display;
    testing_support::ScriptedPrompter prompter;
};

const std::vector<std::string> kStockInfo {
    "20240105",
    "AAA,2,\"AAA HOLDINGS OF AMERICA\",\"エーエー社\",\"ｴｰｴｰ\",30,2,5",
    "BBB,1,\"BBB\",\"ビービー\",\"ﾋﾞｰﾋﾞｰ\",40,1,0",
    "NEWC,3,\"NEWC INC\",\"ニューシー\",\"ﾆｭｰｼｰ\",50,4,0",
    "ZZZ,1,\"ZZZ\",\"ゼット\",\"ｾﾞｯﾄ\",10,1,0",
    "BBB,1,\"BBB\",\"ビービー商事\",\"ﾋﾞｰﾋﾞｰｼｮｳｼﾞ\",40,1,1",
    "KEEP,1,\"KEEP\",\"キープ\",\"ｷｰﾌﾟ\",70000,1,0",
    "KEEP,1",
};

} // namespace

TEST_F(MasterRefresh, TheMasterTheIndexAndTheAddedListFollowTheFile)
{
    build();
    stockinfo(kStockInfo);
    const int entries_before = static_cast<int>(indexentries(data()).size());
    const int chart_stock = market->db.cur_slot.index;
    MasterRefreshContext c = context();
    const MasterRefreshReport report = kabugetmasterrefresh(c);

    // The master: each line's values, the name cut to 16 characters; a line passed over changes nothing.
    const store::StockRec aaa = master("AAA");
    EXPECT_EQ(aaa.market, 2);
    EXPECT_EQ(store::trimtrailblanks(aaa.name), "AAA HOLDINGS OF");
    EXPECT_EQ(aaa.industry, 30);
    EXPECT_EQ(aaa.kind, 2);
    EXPECT_EQ(aaa.rank, 5);
    EXPECT_EQ(master("BBB").rank, 1) << "the later line of a code holds";
    EXPECT_EQ(master("NEWC").industry, 50);
    EXPECT_EQ(master("NEWC").kind, 4);
    const store::StockRec keep = master("KEEP");
    EXPECT_EQ(
        std::vector<int>({ keep.market, keep.industry, keep.kind, keep.rank }), std::vector<int>({ 2, 80, 2, 3 }));

    // The index: entries updated, BBB appended once and updated by its second line, in reading order.
    ASSERT_EQ(entriesof(data(), "AAA").size(), 1u);
    EXPECT_EQ(store::trimtrailblanks(entriesof(data(), "AAA")[0].name), "エーエー社");
    EXPECT_EQ(store::trimtrailblanks(entriesof(data(), "AAA")[0].reading), "ｴｰｴｰ");
    const std::vector<store::IndexRec> bbb = entriesof(data(), "BBB");
    ASSERT_EQ(bbb.size(), 1u);
    EXPECT_EQ(store::trimtrailblanks(bbb[0].name), "ビービー商事");
    EXPECT_EQ(bbb[0].stock_index, store::findstockrecord(market->db, "BBB"));
    EXPECT_EQ(entriesof(data(), "GONE").size(), 1u);
    EXPECT_TRUE(entriesof(data(), "ZZZ").empty());
    const std::vector<store::IndexRec> all = indexentries(data());
    EXPECT_EQ(static_cast<int>(all.size()), entries_before + 1);
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(),
        [](const store::IndexRec& a, const store::IndexRec& b) { return a.reading < b.reading; }));
    EXPECT_EQ(market->db.index_count, entries_before + 1) << "the index is reloaded";

    // The added list loses NEWC, its count one lower.
    EXPECT_EQ(addedcodes(data()), std::vector<std::string> { "NEWD" });

    // The unknown code and the lines passed over are named once, at the end; the chart stock stays.
    EXPECT_EQ(report.not_in_master, std::vector<std::string> { "ZZZ" });
    ASSERT_EQ(report.bad_lines.size(), 2u);
    EXPECT_EQ(report.bad_lines[0].substr(0, report.bad_lines[0].find("：")), "7行目");
    EXPECT_EQ(report.bad_lines[1].substr(0, report.bad_lines[1].find("：")), "8行目");
    ASSERT_EQ(prompter.texts().size(), 1u);
    EXPECT_EQ(prompter.texts()[0], masterrefreshreporttext(report));
    EXPECT_EQ(prompter.texts()[0].substr(0, prompter.texts()[0].find("\r\n")), "銘柄コード：ZZZが見つかりません。");
    EXPECT_EQ(market->db.cur_slot.index, chart_stock);
    EXPECT_FALSE(fs::exists(data() / platform::kJournalName));
    EXPECT_EQ(platform::remove_temporary_files(data()), 0) << "the work copy without the bad lines is gone";

    // Each pass shows its step, then every stock line with its share: the date line is neither shown nor counted.
    EXPECT_EQ(
        display.captions, (std::vector<std::string> { std::string(kIndRefreshText), std::string(kSysRefreshText) }));
    const std::vector<std::string> pass { "AAA", "BBB", "NEWC", "ZZZ", "BBB" };
    std::vector<std::string> shown(display.codes.begin(), display.codes.begin() + 5);
    EXPECT_EQ(shown, pass);
    EXPECT_EQ(display.percents.front(), 20);
    EXPECT_EQ(display.percents.back(), 100);
    EXPECT_TRUE(
        std::all_of(display.percents.begin(), display.percents.end(), [](int p) { return p >= 0 && p <= 100; }));
}

// The files are, byte for byte, the entries and records as they were, each changed by its lines in file order (the
// index: name, reading, code and position, a master stock without an entry appended; the master: listing code,
// name cut to 16 characters, industry, kind and rank), the index then heap-sorted by blank-padded reading. Several
// stocks share a reading, some only up to trailing blanks, so the order of equal readings is compared too.
TEST_F(MasterRefresh, TheFilesAreTheEntriesAndRecordsChangedLineByLine)
{
    for (const char* code : { "TIEA", "TIEB", "TIEC", "TIED" })
        builder.stock(code, std::string(code) + " CORP").reading(code);
    build();
    std::vector<std::string> lines = kStockInfo;
    for (const char* code : { "TIEC", "TIEA", "TIED", "TIEB" })
        lines.push_back(
            std::string(code) + ",1,\"" + code + "\",\"同名\",\"ﾄﾞｳﾒｲ" + (code[3] == 'B' ? " " : "") + "\",20,1,0");
    stockinfo(lines);
    std::vector<store::IndexRec> index = indexentries(data());
    index.insert(index.begin(), store::IndexRec {});
    std::vector<store::StockRec> stocks = market->db.stock_table;
    const int stock_count = market->db.stock_count;
    const std::string header = read_bytes(data() / "vemo.sys").substr(0, store::kSysRecordLength);

    // The reference, line by line; lines 7 and 8 cannot be used.
    for (std::size_t n = 1; n < lines.size(); ++n) {
        if (n == 6 || n == 7)
            continue;
        const std::vector<std::string> f = store::splitfields(lines[n], ",");
        const std::string code = store::padcode(f[0]);
        const int position = store::findstockrecord(market->db, code, store::CodeMatch::Exact);
        const auto entry = std::find_if(index.begin() + 1, index.end(),
            [&code](const store::IndexRec& e) { return store::padcode(store::removeblanks(e.code)) == code; });
        if (entry != index.end()) {
            entry->name = unquote(f[3]);
            entry->reading = unquote(f[4]);
            entry->code = code;
            entry->stock_index = position != store::kNoValue ? position : entry->stock_index;
        } else if (position != store::kNoValue) {
            index.push_back({ unquote(f[3]), unquote(f[4]), code, position });
        }
        if (position == store::kNoValue)
            continue;
        store::StockRec& s = stocks[static_cast<std::size_t>(position)];
        s.market = std::stoi(f[1]);
        s.name = platform::cp932_to_utf8(platform::to_field(unquote(f[2]), 16));
        s.industry = std::stoi(f[5]);
        s.kind = std::stoi(f[6]);
        s.rank = std::stoi(f[7]);
    }
    store::heapsort(index, static_cast<int>(index.size()) - 1, [](const store::IndexRec& a, const store::IndexRec& b) {
        return store::compareblankpadded(a.reading, b.reading) > 0;
    });
    std::string index_bytes;
    for (std::size_t i = 1; i < index.size(); ++i)
        index_bytes += store::encodeindexrec(index[i]).bytes();
    std::string sys_bytes = header;
    for (int i = 2; i <= stock_count; ++i)
        sys_bytes += store::stockrecord(stocks[static_cast<std::size_t>(i)]).bytes();

    MasterRefreshContext c = context();
    kabugetmasterrefresh(c);
    EXPECT_EQ(read_bytes(data() / "vemo.ind"), index_bytes);
    EXPECT_EQ(read_bytes(data() / "vemo.sys"), sys_bytes);
    int ties = 0;
    for (std::size_t i = 2; i < index.size(); ++i)
        ties += store::compareblankpadded(index[i].reading, index[i - 1].reading) == 0 ? 1 : 0;
    EXPECT_EQ(ties, 3);
}

// Each refresh alone changes only its own files; the date line gives the same result as a file without it.
TEST_F(MasterRefresh, EachRefreshAloneAndTheDateLine)
{
    const std::vector<std::string> lines { kStockInfo[1], kStockInfo[2], kStockInfo[3] };
    std::optional<std::map<std::string, std::string>> without_date;
    for (const bool dated : { false, true }) {
        SCOPED_TRACE(dated ? "with the date line" : "without");
        market.reset();
        build();
        std::vector<std::string> file = lines;
        if (dated)
            file.insert(file.begin(), "20240105");
        stockinfo(file);
        const auto before = systemfiles();
        MasterRefreshContext c = context();
        kabugetsysrefresh(c, data() / "銘柄情報.txt");
        auto now = systemfiles();
        EXPECT_NE(now["vemo.sys"], before.at("vemo.sys"));
        EXPECT_EQ(now["vemo.ind"], before.at("vemo.ind"));
        EXPECT_EQ(now["vemo.add"], before.at("vemo.add"));
        EXPECT_EQ(master("AAA").rank, 5) << "the master is reloaded";

        kabugetindrefresh(c, data() / "銘柄情報.txt");
        const auto after = systemfiles();
        EXPECT_EQ(after.at("vemo.sys"), now["vemo.sys"]);
        EXPECT_NE(after.at("vemo.ind"), now["vemo.ind"]);
        EXPECT_EQ(addedcodes(data()), std::vector<std::string> { "NEWD" });
        EXPECT_TRUE(prompter.texts().empty());
        if (!without_date)
            without_date = after;
        else
            EXPECT_EQ(after, *without_date);
    }
}

// The progress goes by the file's stock lines, so a store whose index is not loaded (index_count 0) shows it
// within 0..100, and the index is read from its file before the merge.
TEST_F(MasterRefresh, ProgressByLinesWithTheIndexNotLoaded)
{
    build();
    ASSERT_EQ(market->db.index_count, 0);
    const std::size_t entries_before = indexentries(data()).size();
    stockinfo({ "20240105", kStockInfo[1], kStockInfo[2] });
    MasterRefreshContext c = context();
    kabugetmasterrefresh(c);
    EXPECT_EQ(display.percents, (std::vector<int> { 50, 100, 100, 50, 100 }));
    EXPECT_EQ(indexentries(data()).size(), entries_before + 1);
    EXPECT_EQ(market->db.index_count, static_cast<int>(entries_before + 1));
}

// A missing file and a stop leave every file and the store as they were.
TEST_F(MasterRefresh, AMissingFileOrAStopChangesNothing)
{
    build();
    const auto before = snapshot(data());
    const int index_count = market->db.index_count;
    const std::string aaa_name = master("AAA").name;
    MasterRefreshContext c = context();
    EXPECT_THROW(kabugetmasterrefresh(c), std::runtime_error);
    EXPECT_EQ(differing(before, snapshot(data())), std::vector<std::string> {});

    stockinfo(kStockInfo);
    const auto with_file = snapshot(data());
    // In the index pass; in the master pass, after the index was written.
    for (const auto& [code, showing] : { std::pair { "ZZZ", 1 }, std::pair { "AAA", 2 } }) {
        SCOPED_TRACE(code);
        display.stopat(code, showing);
        EXPECT_THROW(kabugetmasterrefresh(c), RunStopped);
        EXPECT_EQ(differing(with_file, snapshot(data())), std::vector<std::string> {});
        EXPECT_EQ(market->db.index_count, index_count);
        EXPECT_EQ(master("AAA").name, aaa_name);
    }
    EXPECT_TRUE(prompter.texts().empty());
}

// The index pass merges into the loaded index where it lies: a stop in either pass puts every entry of a loaded
// index back as it was, fields and order, with its count.
TEST_F(MasterRefresh, AStopLeavesALoadedIndexAsItWas)
{
    build();
    reloadind(market->db, market->options);
    const auto entries = [this] {
        std::vector<std::tuple<std::string, std::string, std::string, int, std::string>> all;
        for (const store::IndexRec& e : market->db.index_table)
            all.emplace_back(e.name, e.reading, e.code, e.stock_index, e.raw);
        return all;
    };
    const auto before = entries();
    const int index_count = market->db.index_count;
    ASSERT_GT(index_count, 3);
    stockinfo(kStockInfo);
    MasterRefreshContext c = context();
    // After AAA, BBB and NEWC were merged and before the new ZZZ; in the master pass, after the index was written.
    for (const auto& [code, showing] : { std::pair { "ZZZ", 1 }, std::pair { "AAA", 2 } }) {
        SCOPED_TRACE(code);
        display.stopat(code, showing);
        EXPECT_THROW(kabugetmasterrefresh(c), RunStopped);
        EXPECT_EQ(market->db.index_count, index_count);
        EXPECT_EQ(entries(), before);
    }
    // Unstopped, the same store takes the file's names.
    display.stopnowhere();
    kabugetmasterrefresh(c);
    EXPECT_NE(entries(), before);
    EXPECT_EQ(market->db.index_count, index_count + 1);
}

// The store after a refresh is what a fresh start-up load of the written files gives, field by field: the master
// and its counters, the index and its letter counters (which go by the listing codes the master pass changes), the
// added list. For each refresh alone and for both, with the index loaded before or not.
TEST_F(MasterRefresh, TheStoreAfterwardsIsAFreshLoadOfTheWrittenFiles)
{
    using Refresh = MasterRefreshReport (*)(MasterRefreshContext&, const fs::path&);
    const std::vector<std::tuple<std::string, Refresh, bool>> cases {
        { "both", nullptr, false },
        { "both, index loaded", nullptr, true },
        { "master", kabugetsysrefresh, true },
        { "index", kabugetindrefresh, false },
        { "index, index loaded", kabugetindrefresh, true },
    };
    for (const auto& [name, refresh, loaded] : cases) {
        SCOPED_TRACE(name);
        market.reset();
        build();
        if (loaded) {
            reloadind(market->db, market->options);
            store::loadaddfile(market->db, data());
        }
        stockinfo(kStockInfo);
        MasterRefreshContext c = context();
        if (refresh)
            refresh(c, data() / "銘柄情報.txt");
        else
            kabugetmasterrefresh(c);
        const store::Database& db = market->db;
        store::Database fresh;
        store::loaddelfile(fresh, data());
        reloadsys(fresh, market->options);
        reloadind(fresh, market->options);
        store::loadaddfile(fresh, data());

        ASSERT_EQ(db.stock_count, fresh.stock_count);
        EXPECT_EQ(store::encodesysheader(db.sys_header).bytes(), store::encodesysheader(fresh.sys_header).bytes());
        for (int i = 2; i <= db.stock_count; ++i)
            testing_support::expectsamestock(db.stock_table[static_cast<std::size_t>(i)],
                fresh.stock_table[static_cast<std::size_t>(i)], "stock " + std::to_string(i));
        EXPECT_EQ(db.initial_counts, fresh.initial_counts);
        EXPECT_EQ(db.industry_counts, fresh.industry_counts);
        EXPECT_EQ(db.search_counts, fresh.search_counts);
        ASSERT_EQ(db.index_count, fresh.index_count);
        for (int i = 1; i <= db.index_count; ++i)
            testing_support::expectsameentry(db.index_table[static_cast<std::size_t>(i)],
                fresh.index_table[static_cast<std::size_t>(i)], "entry " + std::to_string(i));
        EXPECT_EQ(db.name_initial_counts, fresh.name_initial_counts);
        ASSERT_EQ(db.added_header.count, fresh.added_header.count);
        for (int i = 1; i <= db.added_header.count; ++i) {
            const store::DelAddRec& a = db.added_table[static_cast<std::size_t>(i)];
            const store::DelAddRec& b = fresh.added_table[static_cast<std::size_t>(i)];
            EXPECT_EQ(std::tie(a.code, a.name, a.counter, a.mark), std::tie(b.code, b.name, b.counter, b.mark))
                << "added " << i;
        }
    }
}

// A refresh killed at any write leaves, once the journal is replayed at the next start, the three files whole as
// they were; run to its end it changes all three.
TEST_F(MasterRefresh, AKilledRefreshLeavesTheThreeFilesWhole)
{
    build();
    stockinfo(kStockInfo);
    const auto before = systemfiles();
    const int kills = testing_support::killateverywrite(
        16, 200000,
        [&] {
            MasterRefreshContext c = context();
            kabugetmasterrefresh(c);
        },
        [&](std::uint64_t limit) {
            platform::replayjournal(data());
            platform::remove_temporary_files(data());
            EXPECT_EQ(systemfiles(), before) << limit;
        });
    EXPECT_GT(kills, 2);
    const auto after = systemfiles();
    for (const std::string& name : kSystemFiles)
        EXPECT_NE(after.at(name), before.at(name)) << name;
}

} // namespace master_refresh_test

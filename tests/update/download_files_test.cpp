// The download window's work files: the target day from the index files, the download list with its new listings,
// the backups, the clean-up and the suffix-letter list.
#include <gtest/gtest.h>

#include <optional>

#include "platform/date.h"
#include "platform/files.h"
#include "store/master.h"
#include "support/temp_dir.h"
#include "update/download_files.h"
#include "update/market.h"

namespace download_files_test {

using namespace update;
using namespace update_testing;
using platform::Currency;
using platform::makedate;

namespace {

const double kNewest = makedate(2004, 1, 30);

std::string row(double date, const std::string& volume)
{
    return platform::formatdate(date) + ",10,11,9,10.5," + volume;
}

// An index file as the price update copies it: the code line, the captions, then the rows, oldest first.
void indexfile(const fs::path& system_dir, const std::string& code, const std::vector<std::string>& rows,
    const std::string& end = "\r\n")
{
    std::string text = code + ",\"INDEX\"" + end + "年月日 , 始値, 高値, 安値, 終値, 出来高" + end;
    for (const std::string& r : rows)
        text += r + end;
    platform::write_file_atomically(system_dir / (code + ".csv"), text);
}

void noop(std::string_view) { }

} // namespace

// Each index gives the oldest row from the newest stored day on that has a volume; an index without one takes the
// previous index's values, and volumes of dates other than the newest become 0.
TEST(DownloadFiles, TheIndexFilesGiveTheTargetDay)
{
    struct Case {
        const char* name;
        std::vector<std::string> dji, ixic, gspc; // rows; empty: no file
        std::array<double, 3> dates;
        std::array<int, 3> volumes;
        double newest;
    };
    const double n = kNewest;
    const double next = makedate(2004, 2, 2);
    const double after = makedate(2004, 2, 3);
    const Case cases[] = {
        { "the newest stored day with a volume", { row(n - 1, "5"), row(n, "7"), row(next, "9") }, { row(n, "3") },
            { row(n, "4") }, { n, n, n }, { 7, 3, 4 }, n },
        { "earlier rows, a zero volume and a text volume take the previous index's values",
            { row(n - 3, "5"), row(next, "8") }, { row(n - 1, "6"), row(after, "abc") }, { row(next, "0") },
            { next, next, next }, { 8, 8, 8 }, next },
        { "a later index day zeroes the others' volumes", { row(n, "7") }, { row(n, "0"), row(next, "4") }, {},
            { n, next, next }, { 0, 4, 4 }, next },
        { "no file gives no date", {}, {}, {}, { 0, 0, 0 }, { 0, 0, 0 }, kNoDownloadDate },
        { "rows before the newest stored day give no date", { row(n - 1, "7") }, {}, {}, { 0, 0, 0 }, { 0, 0, 0 },
            kNoDownloadDate },
    };
    for (const Case& c : cases) {
        testing_support::TempDir dir;
        if (!c.dji.empty())
            indexfile(dir.path(), "^DJI", c.dji);
        if (!c.ixic.empty())
            indexfile(dir.path(), "^IXIC", c.ixic);
        if (!c.gspc.empty())
            indexfile(dir.path(), "^GSPC", c.gspc);
        DownloadState state;
        std::string said;
        kabugetcheck(state, dir.path(), kNewest, [&](std::string_view t) { said = t; });
        EXPECT_EQ(said, kCheckingText) << c.name;
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(state.indexlastdates[i], c.dates[i]) << c.name << " slot " << i + 1;
            EXPECT_EQ(state.indexvolume[i], Currency(c.volumes[i])) << c.name << " slot " << i + 1;
        }
        EXPECT_EQ(state.indexnewestdate, c.newest) << c.name;
    }
    EXPECT_EQ(kNoDownloadDate, makedate(1960, 3, 30));
}

// Index files with LF-only line ends read as files with CR LF do.
TEST(DownloadFiles, IndexFilesWithLineFeedsAloneAreRead)
{
    testing_support::TempDir dir;
    indexfile(dir.path(), "^DJI", { row(kNewest - 1, "5"), row(kNewest, "7") }, "\n");
    double date = 0;
    Currency volume;
    kabugetindexcsv(dir.path(), "^DJI", kNewest, date, volume);
    EXPECT_EQ(date, kNewest);
    EXPECT_EQ(volume, Currency(7));
    // A code with blanks names the same file.
    date = 0;
    kabugetindexcsv(dir.path(), " ^D JI ", kNewest, date, volume);
    EXPECT_EQ(date, kNewest);
}

namespace {

// A master of three stocks (one deleted, one of two words) and the program folder with yahoo/.
class DownloadList : public ::testing::Test {
protected:
    DownloadList()
    {
        builder.days(5, makedate(2004, 1, 26));
        builder.stock("KO", "COCA COLA").industry(40).reading("A KO");
        builder.stock("IBM", "IBM CORP").market(2).industry(20).reading("B IBM");
        builder.stock("AAPL", "APPLE").deleted().reading("C AAPL");
        market.emplace(builder);
        testing_support::ScriptedPrompter prompter;
        testing_support::ScriptedWindows windows;
        store::StoreOptions options = market->options;
        EXPECT_EQ(store::loadindfile(
                      market->db, 0, [options] { return options; }, prompter, windows),
            store::LoadOutcome::Loaded);
        folders = { market->options.program_dir, market->options.system_dir };
        fs::create_directories(yahoo());
        state.indexnewestdate = makedate(2004, 2, 2);
    }
    fs::path yahoo() const { return market->options.program_dir / "yahoo"; }
    std::vector<std::string> lines(const fs::path& p) const
    {
        return platform::read_text_lines(p).value_or(std::vector<std::string> { "(missing)" });
    }
    std::vector<std::string> codesinindex() const
    {
        std::vector<std::string> codes;
        for (int i = 1; i <= market->db.index_count; ++i)
            codes.push_back(store::removeblanks(market->db.index_table[static_cast<std::size_t>(i)].code));
        return codes;
    }
    void list() { kabugetlist(state, market->db, folders, makedate(2004, 2, 3), noop); }

    testing_support::DbBuilder builder;
    std::optional<Market> market;
    DownloadFolders folders;
    DownloadState state;
};

} // namespace

// Without new listings: the list in code order with first words of the names, deleted stocks listed, the arrays
// filled, the index left in name order and YahooHtm.txt a single date line.
TEST_F(DownloadList, TheListHoldsEveryIndexEntryInCodeOrder)
{
    const std::vector<std::string> order = codesinindex();
    ASSERT_EQ(order, (std::vector<std::string> { "KO", "IBM", "AAPL" }));
    list();
    EXPECT_EQ(lines(yahoo() / "kabugetmeigara.txt"),
        (std::vector<std::string> {
            "20040203", "AAPL,1,\"APPLE\",10,AAPL", "IBM,2,\"IBM\",20,IBM", "KO,1,\"COCA\",40,KO" }));
    EXPECT_EQ(codesinindex(), order);
    EXPECT_EQ(state.kabugetcount, 3);
    EXPECT_EQ(state.kabugetcode[2], "IBM");
    EXPECT_EQ(state.kabugetname[3], "\"COCA\"");
    EXPECT_EQ(state.kabugetmarket[2], "2");
    EXPECT_EQ(state.kabugetindustry[3], "40");
    EXPECT_EQ(state.kabugetsymbol[1], "AAPL");
    EXPECT_EQ(lines(yahoo() / "YahooHtm.txt"), (std::vector<std::string> { "20040202" }));
    EXPECT_FALSE(fs::exists(yahoo() / "新規上場銘柄.txt"));
}

// New listings: a listed code goes to 企業tickersymbol.txt, the others (blanks removed from the code, the name cut
// to 16 characters) to the list, and the file keeps just those, its full names, under its own name.
TEST_F(DownloadList, NewListingsAreMergedAndTheFileKeepsTheOnesAdded)
{
    platform::write_text_lines(yahoo() / "新規上場銘柄.txt",
        { "銘柄コード,銘柄名,銘柄識別コード", "NEWA,NEW ALPHA HOLDINGS COMPANY,NEWA", " N B ,ベータ", "IBM,IBM again",
            "123,not a code" });
    list();
    EXPECT_EQ(lines(yahoo() / "kabugetmeigara.txt"),
        (std::vector<std::string> { "20040203", "AAPL,1,\"APPLE\",10,AAPL", "IBM,2,\"IBM\",20,IBM",
            "KO,1,\"COCA\",40,KO", "NEWA,3,\"NEW ALPHA HOLDIN\",0,NEWA", "NB,3,\"ベータ\",0,NB" }));
    EXPECT_EQ(lines(market->data() / "企業tickersymbol.txt"), (std::vector<std::string> { "IBM,IBM again,IBM" }));
    EXPECT_EQ(lines(yahoo() / "新規上場銘柄.txt"),
        (std::vector<std::string> {
            "銘柄コード,銘柄名,銘柄識別コード", "NEWA,NEW ALPHA HOLDINGS COMPANY", "NB,ベータ" }));
    EXPECT_FALSE(fs::exists(yahoo() / "新規上場銘柄２.txt"));
    EXPECT_EQ(state.kabugetcount, 5);
    EXPECT_EQ(state.kabugetname[4], "\"NEW ALPHA HOLDIN\"");
    EXPECT_EQ(state.kabugetmarket[5], "3");
}

// When every new listing is already indexed the new-listing file goes and nothing takes its place.
TEST_F(DownloadList, NoListingAddedRemovesTheNewListingFile)
{
    platform::write_text_lines(yahoo() / "新規上場銘柄.txt", { "銘柄コード,銘柄名", "KO,Coca-Cola" });
    platform::write_text_lines(market->data() / "企業tickersymbol.txt", { "OLD,old line,OLD" });
    list();
    EXPECT_FALSE(fs::exists(yahoo() / "新規上場銘柄.txt"));
    EXPECT_FALSE(fs::exists(yahoo() / "新規上場銘柄２.txt"));
    EXPECT_EQ(lines(market->data() / "企業tickersymbol.txt"),
        (std::vector<std::string> { "OLD,old line,OLD", "KO,Coca-Cola,KO" }));
    EXPECT_EQ(state.kabugetcount, 3);
}

// An index entry that points past the master (a stale index) is left out instead of reading beyond the master.
TEST_F(DownloadList, AnEntryPointingPastTheMasterIsLeftOut)
{
    store::Database& db = market->db;
    db.index_table.resize(static_cast<std::size_t>(db.index_count) + 1);
    db.index_table.push_back({ "GONE", "D GONE", "GONE    ", db.stock_count + 5 });
    ++db.index_count;
    list();
    EXPECT_EQ(lines(yahoo() / "kabugetmeigara.txt"),
        (std::vector<std::string> {
            "20040203", "AAPL,1,\"APPLE\",10,AAPL", "IBM,2,\"IBM\",20,IBM", "KO,1,\"COCA\",40,KO" }));
    EXPECT_EQ(state.kabugetcount, 3);
}

// The clean-up removes the work files and keeps YahooHtm.txt, the new-listing file and the SAVEK files.
TEST(DownloadFiles, TheCleanUpKeepsTheDayFileAndTheNewListings)
{
    testing_support::TempDir dir;
    const fs::path yahoo = dir.path() / "yahoo";
    fs::create_directories(yahoo);
    const std::vector<std::string> work { "gyos_00_00_01.htm", "yahoodate.htm", "kabugetmeigara.txt", "fundamental.txt",
        "yahoodata.txt", "yahoodatax.txt", "SaveYahooHtm.txt", "ZaimuHtm.txt", "SaveZaimuHtm.txt",
        "yahoonewmeigarax.txt", "yahoonewmeigara.txt", "meigarabunkatsu.txt", "usaDividends.htm", "usanow.htm",
        "usaday1.htm" };
    const std::vector<std::string> kept { "YahooHtm.txt", "新規上場銘柄.txt", "SAVEK20040202.txt", "yahoopri.txt" };
    for (const auto* names : { &work, &kept })
        for (const std::string& name : *names)
            platform::write_text_lines(yahoo / name, { name });
    kabugetcleanup(dir.path());
    for (const std::string& name : work)
        EXPECT_FALSE(fs::exists(yahoo / name)) << name;
    for (const std::string& name : kept)
        EXPECT_TRUE(fs::exists(yahoo / name)) << name;
    EXPECT_NO_THROW(kabugetcleanup(dir.path())) << "missing work files are passed over";
}

// The backups make old/, replace an earlier copy whole and pass over a missing source.
TEST(DownloadFiles, BackupsReplaceTheirCopiesInOld)
{
    testing_support::TempDir dir;
    const DownloadFolders folders { dir.path() / "program", dir.path() / "data" };
    fs::create_directories(folders.system_dir);
    platform::write_text_lines(folders.system_dir / "vemo.fin", { "new fin" });
    platform::write_text_lines(folders.system_dir / "vemo.ind", { "new ind" });
    kabugetbackup(folders);
    EXPECT_EQ(
        platform::read_text_lines(folders.program_dir / "old" / "vemo.fin"), (std::vector<std::string> { "new fin" }));
    EXPECT_FALSE(fs::exists(folders.program_dir / "old" / "企業url.txt"));
    EXPECT_FALSE(fs::exists(folders.program_dir / "old" / "vemo.ind")) << "not a company file";
    platform::write_text_lines(folders.program_dir / "old" / "vemo.ind", { "an older copy that is longer" });
    kabugetbackup2(folders);
    EXPECT_EQ(
        platform::read_text_lines(folders.program_dir / "old" / "vemo.ind"), (std::vector<std::string> { "new ind" }));
    EXPECT_FALSE(fs::exists(folders.program_dir / "old" / "vemo.sys"));
}

// The suffix-letter list keeps lines of three fields or more whose first field is a code.
TEST(DownloadFiles, TheSuffixLetterListTakesCodeAndLetter)
{
    testing_support::TempDir dir;
    DownloadState state;
    state.yahoopri_count = 7;
    kabugetpriread(state, dir.path());
    EXPECT_EQ(state.yahoopri_count, 0) << "no list";
    fs::create_directories(dir.path() / "yahoo");
    platform::write_text_lines(
        dir.path() / "yahoo" / "yahoopri.txt", { "BRK B,x,Bravo", "KO,x", "123,x,Y", "GE,,", "IBM,x,N,more" });
    kabugetpriread(state, dir.path());
    ASSERT_EQ(state.yahoopri_count, 3);
    EXPECT_EQ(state.yahoopri_table[1].code, "BRKB    ");
    EXPECT_EQ(state.yahoopri_table[1].letter, "B");
    EXPECT_EQ(state.yahoopri_table[2].letter, "");
    EXPECT_EQ(state.yahoopri_table[3].code, "IBM     ");
    EXPECT_EQ(state.yahoopri_table[3].letter, "N");
}

} // namespace download_files_test

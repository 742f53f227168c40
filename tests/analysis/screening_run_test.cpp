// The screening run on a hand-made market: the result files byte for byte, the walks over a market, one stock and
// a list file, the extra result file's merging, the failures that leave every file as it was, a stop, and the
// weekly and monthly terms cut at the analysis date.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "analysis/definition_file.h"
#include "analysis/screening_run.h"
#include "chart/slots.h"
#include "platform/date.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/lists.h"
#include "store/master.h"
#include "store/series.h"
#include "support/db_builder.h"
#include "support/scripted_prompter.h"
#include "support/scripted_windows.h"
#include "support/temp_dir.h"

namespace screening_run_test {

using namespace analysis;
using testing_support::read_bytes;
using testing_support::write_bytes;
namespace fs = std::filesystem;

namespace {

constexpr int kLastDay = 30; // 30 weekdays from Monday 2020/01/06: day 30 is Friday 2020/02/14
// 6000 meets the 5000 of kVolumeCondition, so each stock given a last-day bar with it is a hit
// wherever its market is walked.
constexpr double kHitVolume = 6000;

// Hits are stocks whose volume on the analysis date is at least 5000; the builder's own volumes are 1000 + day.
constexpr const char* kVolumeCondition = "出来高(0)>=5000";

// Seven stocks and the index. AAA to DDD each differ in market or kind so that each market name
// picks a known set. EEE is deleted, FFF keeps the builder's bars, and GGG has no bar on day 30.
void marketstocks(testing_support::DbBuilder& b)
{
    b.days(kLastDay);
    // The expected result writes ALPHA INC and BRAVO,CO X as ALPHA and BRAVO, so a written name
    // ends before a blank or a comma.
    b.stock("AAA", "ALPHA INC").market(1).kind(1).bar(kLastDay, 12, 13, 11, 12.5, kHitVolume);
    b.stock("BBB", "BRAVO,CO X").market(2).kind(2).bar(kLastDay, 40, 41, 39, 40, kHitVolume);
    b.stock("CCC", "CHARLIE").market(3).kind(3).bar(kLastDay, 7, 8, 7, 7.25, kHitVolume);
    b.stock("DDD", "DELTA").market(1).kind(4).bar(kLastDay, 8, 8, 8, 8, kHitVolume);
    // EEE is deleted, so it is walked only while options.deleteshow_check is 1.
    b.stock("EEE", "ECHO").market(2).kind(1).deleted().bar(kLastDay, 9, 9, 9, 9, kHitVolume);
    b.stock("FFF", "FOXTROT").market(1).kind(1);
    // GGG has no data on the last day, so it is never written for the analysis date.
    b.stock("GGG", "GOLF").market(1).kind(1).nodata(kLastDay, kLastDay);
    b.stock("^DJI", "DOW").market(3).kind(4);
}

// The eight lines of an analysis file, defaulting to a volume run over every stock on Friday
// 2020/02/14; tests change single fields.
struct Fields {
    std::string title = "出来高急増";
    std::string location; // "" gives the result folder with "extra.txt"
    std::string date = "2020/02/14";
    std::string market = "全銘柄";
    std::string condition = kVolumeCondition;
    std::string second;
    std::string personal;
    // Switches the seventh line's key from a stock code to a list file path.
    bool personal_file = false;
    // The latest flag: 1 lets a new hit replace a code's line in the extra result file, and 0
    // keeps the old line.
    std::string latest = "0";
};

class ScreeningRun : public ::testing::Test {
protected:
    // Loads the market into db and makes the results folder. deleteshow_check 1 puts the deleted
    // EEE into the default walk.
    void build(const std::function<void(testing_support::DbBuilder&)>& stocks = marketstocks)
    {
        testing_support::DbBuilder b;
        stocks(b);
        b.write(dir.path() / "data");
        options.system_dir = options.random_dir = dir.path() / "data";
        options.deleteshow_check = 1;
        ASSERT_EQ(testing_support::loaddatafolder(db, options), store::LoadOutcome::Loaded);
        fs::create_directories(results());
    }

    fs::path results() const { return dir.path() / "res"; }
    // A location ending in a backslash names a folder with no extra result file. Hits then go only
    // to the dated file and the in-memory list.
    std::string folderlocation() const { return results().string() + "\\"; }

    // Writes the eight keyed lines in the order the reader requires; the malformed test shows that
    // a key out of its place fails.
    fs::path writefile(const Fields& f, const std::string& name = "test.chk")
    {
        const std::string location = f.location.empty() ? folderlocation() + "extra.txt" : f.location;
        const std::string key7 = f.personal_file ? "個別分析銘柄ファイル" : "個別分析銘柄コード";
        std::vector<std::string> lines = { "タイトル：" + f.title, "分析結果格納場所：" + location,
            "分析日付：" + f.date, "分析上場市場：" + f.market, "分析項目：" + f.condition,
            "第二銘柄コード：" + f.second, key7 + "：" + f.personal, "分析結果最新日情報：" + f.latest };
        const fs::path path = dir.path() / name;
        platform::write_text_lines(path, lines);
        return path;
    }

    // Each call gets a fresh job but shares the fixture's cache and state, so a run sees what an
    // earlier run left. A non-empty date overrides the file's date, as the 2019/01/01 case shows.
    ScreeningResult run(const fs::path& file, std::string_view date = "")
    {
        ScreeningJob job(db, options, cache);
        job.progress = progress;
        job.date_list_mode = date_list_mode;
        job.threads = threads;
        return analysisrun(job, state, file, date);
    }

    // The codes of the dated result file's stock lines.
    std::vector<std::string> hitcodes(const ScreeningResult& r) const
    {
        std::vector<std::string> codes;
        // A run that wrote no dated file yields no codes.
        if (r.result_file.empty())
            return codes;
        const auto lines = platform::read_text_lines(r.result_file);
        for (std::size_t i = 2; lines && i < lines->size(); ++i)
            codes.push_back((*lines)[i].substr(0, (*lines)[i].find(',')));
        return codes;
    }

    // The names in a folder, used to prove that a run wrote nothing beyond what is expected.
    std::set<std::string> filesin(const fs::path& folder) const
    {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(folder))
            names.insert(e.path().filename().string());
        return names;
    }

    testing_support::TempDir dir;
    store::StoreOptions options;
    store::Database db;
    AnalysisCache cache;
    ScreeningState state;
    ScreeningProgressCallback progress;
    bool date_list_mode = false;
    int threads = 1;
};

TEST_F(ScreeningRun, WritesTheDatedResultAndTheExtraResultFileByteForByte)
{
    build();
    std::vector<ScreeningProgress> shown;
    progress = [&](const ScreeningProgress& p) {
        shown.push_back(p);
        return false;
    };
    // With default fields the location names res\extra.txt, so the hits go to the dated file and
    // the extra result file alike.
    const ScreeningResult r = run(writefile({}));
    ASSERT_EQ(r.outcome, ScreeningResult::Outcome::Done) << r.reason;
    // The title is stored in code page 932 and every line ends in CRLF. FFF, GGG and ^DJI miss the
    // volume, and EEE is in because deleteshow_check is 1.
    const std::string expected = platform::utf8_to_cp932("T:出来高急増")
        + "\r\nD:2020/02/14\r\n"
          "AAA,ALPHA,12.5,2020/02/14\r\nBBB,BRAVO,40,2020/02/14\r\n"
          "CCC,CHARLIE,7.25,2020/02/14\r\nDDD,DELTA,8,2020/02/14\r\n"
          "EEE,ECHO,9,2020/02/14\r\n";
    EXPECT_EQ(r.result_file, results() / "k20200214.txt");
    EXPECT_EQ(read_bytes(results() / "k20200214.txt"), expected);
    EXPECT_EQ(read_bytes(results() / "extra.txt"), expected);
    EXPECT_EQ(r.hits, 5);
    EXPECT_EQ(state.extra_result_file, folderlocation() + "extra.txt");
    // running is cleared once the run has finished.
    EXPECT_FALSE(state.running);

    // Every stock of the master is shown once, in master order, ending at 100.
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(db.stock_count - 1) + 1);
    // shown[0] is the report before any stock, at 0 percent, so the first stock AAA is shown[1].
    EXPECT_EQ(shown.front().percent, 0);
    EXPECT_EQ(shown.back().percent, 100);
    EXPECT_EQ(shown.back().caption, "ポルカナ（株価分析：出来高急増）");
    EXPECT_EQ(shown.back().date_label, "分析日：2020/02/14");
    EXPECT_EQ(shown[1].code, "AAA");
}

TEST_F(ScreeningRun, EachMarketTakesItsListingOrKindCode)
{
    build();
    // Each name selects a listing market or a kind. AAA and DDD share market 1, BBB and EEE market
    // 2, and CCC market 3. AAA and EEE share kind 1, and BBB, CCC and DDD have kinds 2, 3 and 4.
    const struct {
        const char* market;
        int deleteshow;
        std::vector<std::string> hits;
    } cases[] = {
        { "全銘柄", 1, { "AAA", "BBB", "CCC", "DDD", "EEE" } },
        { "全銘柄", 0, { "AAA", "BBB", "CCC", "DDD" } },
        { "ＮＹ市場銘柄", 1, { "AAA", "DDD" } },
        { "ＮＡ市場銘柄", 1, { "BBB", "EEE" } },
        { "他市場銘柄", 1, { "CCC" } },
        { "ＮＹＳＥ銘柄", 1, { "AAA", "EEE" } },
        { "ＮＹＳＥ銘柄", 0, { "AAA" } },
        { "ＮａｓｄａｑＮＭ銘柄", 1, { "BBB" } },
        { "ＮａｓｄａｑＳＣ銘柄", 1, { "CCC" } },
        { "他取引所銘柄", 1, { "DDD" } },
    };
    for (const auto& c : cases) {
        // deleteshow 0 drops EEE both from the whole market and from its kind.
        options.deleteshow_check = c.deleteshow;
        Fields f;
        f.market = c.market;
        // A folder-only location keeps each case from merging into an extra result file left by
        // the case before.
        f.location = folderlocation();
        const ScreeningResult r = run(writefile(f));
        ASSERT_EQ(r.outcome, ScreeningResult::Outcome::Done) << c.market << ": " << r.reason;
        EXPECT_EQ(hitcodes(r), c.hits) << c.market << " deleteshow " << c.deleteshow;
    }
}

TEST_F(ScreeningRun, TheSecondStockIsTheGivenCodeOrElseTheIndex)
{
    build();
    // Closes on the last day: AAA 12.5, BBB 40, CCC 7.25, DDD 8, EEE 9, FFF 111 and ^DJI 117 (the builder's
    // pattern at their records 7 and 9); GGG has no data.
    const struct {
        const char* condition;
        const char* second;
        std::vector<std::string> hits;
    } cases[] = {
        { "終値(0)<第二銘柄終値(0)", "", { "AAA", "BBB", "CCC", "DDD", "EEE", "FFF" } },
        { "終値(0)>第二銘柄終値(0)", "CCC", { "AAA", "BBB", "DDD", "EEE", "FFF", "^DJI" } },
    };
    // With no second code the index, at 117, is compared: every stock with data closes below it
    // except ^DJI itself. With CCC at 7.25, every other stock, ^DJI included, closes above.
    for (const auto& c : cases) {
        Fields f;
        f.condition = c.condition;
        f.second = c.second;
        f.location = folderlocation();
        const ScreeningResult r = run(writefile(f));
        ASSERT_EQ(r.outcome, ScreeningResult::Outcome::Done) << r.reason;
        EXPECT_EQ(hitcodes(r), c.hits) << c.condition << " with " << c.second;
    }
}

TEST_F(ScreeningRun, AnAnalysisDateKeywordReadsTheWalkedStocksCachedHit)
{
    build();
    // A copy of db with ^DJI made the current slot and its price series loaded. The cache is
    // filled from that copy, while the run itself uses db.
    store::Database index = db;
    std::string code = "^DJI";
    ASSERT_NE(chart::findworkmeigara(index, code), store::kNoValue);
    index.cur_slot = index.work_slot;
    store::loadpriceseries(index, options, index.cur_slot.record, 1e9);
    // Reset, then fill slot 2 from a hit file holding only AAA on 2020/02/07; the fill reports one
    // stock.
    analysiscachereset(cache, db, options.system_dir);
    write_bytes(dir.path() / "hits.txt", "AAA,ALPHA,101,2020/02/07\r\n");
    ASSERT_EQ(analysiscachefill(cache, index, options.system_dir, dir.path() / "hits.txt", 2).stocks, 1);

    // AAA closes at 101 on Friday 2020/02/07 (the builder's pattern at its record 2), three bars before the
    // analysis date, although the run's series ends two days before the newest.
    Fields f;
    f.condition = "終値(analysisdate2)=101";
    f.location = folderlocation();
    // The date 2020/02/12 overrides the file's date. analysisdate2 reads AAA's slot 2 date, where
    // AAA's close is 101.
    const ScreeningResult r = run(writefile(f), "2020/02/12");
    ASSERT_EQ(r.outcome, ScreeningResult::Outcome::Done) << r.reason;
    EXPECT_EQ(hitcodes(r), std::vector<std::string> { "AAA" });
}

TEST_F(ScreeningRun, AWeekendDateRunsOnThePreviousTradingDay)
{
    build();
    // 2020/02/15 is a Saturday, so the run falls back to Friday and names the dated file and its
    // D: line by that day.
    const ScreeningResult r = run(writefile({}), "2020/02/15");
    ASSERT_EQ(r.outcome, ScreeningResult::Outcome::Done) << r.reason;
    EXPECT_EQ(r.analysis_date, platform::makedate(2020, 2, 14));
    const auto lines = platform::read_text_lines(results() / "k20200214.txt");
    ASSERT_TRUE(lines);
    EXPECT_EQ((*lines)[1], "D:2020/02/14");
}

TEST_F(ScreeningRun, ADateAfterTheNewestDayRunsOnTheNewestAndOneBeforeTheFirstOnTheFirst)
{
    build();
    Fields f;
    f.date = "2021/01/01";
    // The file's 2021 date lies past day 30 and gives the newest day; the 2019 argument lies
    // before day 1 and gives Monday 2020/01/06.
    EXPECT_EQ(run(writefile(f)).analysis_date, platform::makedate(2020, 2, 14));
    EXPECT_EQ(run(writefile(f), "2019/01/01").analysis_date, platform::makedate(2020, 1, 6));
}

TEST_F(ScreeningRun, AHitWithoutDataOnTheAnalysisDateIsNotWritten)
{
    build();
    Fields f;
    f.condition = "終値(0)<1";
    // No stock with data closes below 1, and GGG has no bar on the analysis date, so nothing is
    // written and no dated file is made.
    f.location = folderlocation();
    const ScreeningResult r = run(writefile(f));
    ASSERT_EQ(r.outcome, ScreeningResult::Outcome::Done) << r.reason;
    EXPECT_EQ(r.hits, 0);
    EXPECT_FALSE(fs::exists(results() / "k20200214.txt"));
}

TEST_F(ScreeningRun, ExtraResultFileKeepsOrReplacesAnOlderLineByTheLatestFlag)
{
    build();
    // Before the run: an old header, an empty line, ZZZ, and an older CCC line.
    const std::string before = "T:old\r\nD:2020/01/01\r\n\r\nZZZ,ZULU,1,2020/01/02\r\nCCC,CHARLIE,3,2020/01/03\r\n";
    for (const char* latest : { "0", "1" }) {
        write_bytes(results() / "extra.txt", before);
        Fields f;
        f.title = "T";
        f.latest = latest;
        f.market = "他市場銘柄"; // CCC alone
        const ScreeningResult r = run(writefile(f));
        ASSERT_EQ(r.outcome, ScreeningResult::Outcome::Done) << r.reason;
        const std::string ccc = std::string(latest) == "1" ? "CCC,CHARLIE,7.25,2020/02/14" : "CCC,CHARLIE,3,2020/01/03";
        // The header is rewritten, the empty line is dropped and ZZZ stays. CCC's line becomes the
        // new hit only when the latest flag is 1.
        EXPECT_EQ(
            read_bytes(results() / "extra.txt"), "T:T\r\nD:2020/02/14\r\nZZZ,ZULU,1,2020/01/02\r\n" + ccc + "\r\n")
            << "latest " << latest;
    }
}

// Hits meeting lines of their own code in the extra result list: a code's first line takes the hit (the latest flag
// decides whether it is replaced), later lines of the code stay as they are, a code met again in the same run finds
// the line its first hit appended, and a first field is the code it spells padded to eight characters (blanks after
// it change nothing; a blank before it or lower case make another code).
TEST_F(ScreeningRun, ExtraResultListMatchesEachHitToItsCodesFirstLine)
{
    build();
    const std::string a = "AAA,ALPHA,12.5,2020/02/14\r\n";
    const std::string b = "BBB,BRAVO,40,2020/02/14\r\n";
    const std::string c = "CCC,CHARLIE,7.25,2020/02/14\r\n";
    const std::string d = "DDD,DELTA,8,2020/02/14\r\n";
    const std::string e = "EEE,ECHO,9,2020/02/14\r\n";
    const std::string twice = "CCC,OLD,1,2020/01/02\r\nZZZ,ZULU,1,2020/01/02\r\nCCC,OLD,2,2020/01/03\r\n"
                              "AAA,OLD,3,2020/01/03\r\n";
    // CCC followed by blanks matches CCC. A blank before BBB and the lower-case ddd do not match,
    // so BBB and DDD are appended as new lines.
    const std::string spelt = "CCC  ,OLD,1,2020/01/02\r\n BBB,OLD,2,2020/01/02\r\nddd,OLD,3,2020/01/02\r\n";
    // A list walking AAA three times and CCC twice.
    const std::string repeats = "AAA,A,,2020/02/14\r\nCCC,C,,2020/02/14\r\nAAA,A,,2020/02/14\r\nBBB,B,,2020/02/14\r\n"
                                "CCC,C,,2020/02/14\r\nAAA,A,,2020/02/14\r\nDDD,D,,2020/02/14\r\n";
    const std::string oldb = "BBB,OLD,1,2020/01/02\r\n";
    struct Case {
        const char* name;
        std::string before; // the extra result file's stock lines
        const char* latest;
        std::string list; // the list file walked, or "" for the market
        int hits;
        std::string after;
    };
    // With flag 1, the first CCC line and the AAA line take the new hits, the second CCC line
    // stays, and BBB, DDD and EEE are appended in walk order. Repeats gives 7 hits (AAA three
    // times, CCC twice, BBB, DDD) yet one line per code: BBB's old line keeps its place, then AAA,
    // CCC and DDD follow in order of first walk.
    const Case cases[] = {
        { "a code twice, replaced", twice, "1", "", 5,
            c + "ZZZ,ZULU,1,2020/01/02\r\nCCC,OLD,2,2020/01/03\r\n" + a + b + d + e },
        { "a code twice, kept", twice, "0", "", 5, twice + b + d + e },
        { "blanks after a code, one before it, lower case", spelt, "1", "", 5,
            c + " BBB,OLD,2,2020/01/02\r\nddd,OLD,3,2020/01/02\r\n" + a + b + d + e },
        { "stocks walked again, replaced", oldb, "1", repeats, 7, b + a + c + d },
        { "stocks walked again, kept", oldb, "0", repeats, 7, oldb + a + c + d },
        { "stocks walked again into no list", "", "1", repeats, 7, a + c + b + d },
    };
    const fs::path list = dir.path() / "list.txt";
    for (const Case& k : cases) {
        // Each case starts from an old header plus its own stock lines; the run writes new T: and
        // D: lines over them.
        write_bytes(results() / "extra.txt", "T:old\r\nD:2020/01/01\r\n" + k.before);
        write_bytes(list, k.list);
        Fields f;
        f.title = "T";
        f.latest = k.latest;
        // An empty list means the market is walked instead.
        if (!k.list.empty()) {
            f.personal = list.string();
            f.personal_file = true;
        }
        const ScreeningResult r = run(writefile(f));
        ASSERT_EQ(r.outcome, ScreeningResult::Outcome::Done) << k.name << ": " << r.reason;
        EXPECT_EQ(r.hits, k.hits) << k.name;
        EXPECT_EQ(read_bytes(results() / "extra.txt"), "T:T\r\nD:2020/02/14\r\n" + k.after) << k.name;
    }
}

TEST_F(ScreeningRun, AFolderOnlyLocationKeepsTheExtraListInMemory)
{
    build();
    // A file named kWorkResultFileName already sits in the folder and must stay as it was.
    write_bytes(results() / std::string(kWorkResultFileName), "ZZZ,ZULU,1,2020/01/02\r\n");
    // A stale name, which a folder-only location clears.
    state.extra_result_file = "left from before";
    Fields f;
    f.location = folderlocation();
    f.market = "他市場銘柄";
    const ScreeningResult r = run(writefile(f));
    ASSERT_EQ(r.outcome, ScreeningResult::Outcome::Done) << r.reason;
    // The hit lines come back in memory without line ends, and only the dated file is added to the
    // folder.
    EXPECT_EQ(r.extra_result_list, std::vector<std::string> { "CCC,CHARLIE,7.25,2020/02/14" });
    EXPECT_EQ(state.extra_result_file, "");
    EXPECT_EQ(filesin(results()), (std::set<std::string> { "k20200214.txt", std::string(kWorkResultFileName) }));
    EXPECT_EQ(read_bytes(results() / std::string(kWorkResultFileName)), "ZZZ,ZULU,1,2020/01/02\r\n");
}

TEST_F(ScreeningRun, NoHitLeavesNoResultFileAndAnEmptyExtraFileGoes)
{
    build();
    // A stale dated file for the same day and an extra file holding only its header; a run with no
    // hit removes both.
    write_bytes(results() / "k20200214.txt", "T:stale\r\nD:2020/02/14\r\nAAA,A,1,2020/02/14\r\n");
    write_bytes(results() / "extra.txt", "T:old\r\nD:2020/01/01\r\n");
    Fields f;
    f.condition = "出来高(0)>=999999";
    const ScreeningResult r = run(writefile(f));
    ASSERT_EQ(r.outcome, ScreeningResult::Outcome::Done) << r.reason;
    EXPECT_TRUE(r.result_file.empty());
    EXPECT_TRUE(filesin(results()).empty());
    EXPECT_EQ(state.extra_result_file, "");
}

TEST_F(ScreeningRun, AnExtraResultFileThatIsNoStockListStaysUnchanged)
{
    build();
    // The third line is not a stock line, so the file is refused as an extra result list. The run
    // fails and names it, and neither that file nor a dated file appears or changes.
    const std::string foreign
        = platform::utf8_to_cp932("T:x\r\nAAA,ALPHA,1,2020/01/02\r\nメモ：これはリストではない\r\n");
    write_bytes(results() / "extra.txt", foreign);
    const ScreeningResult r = run(writefile({}));
    EXPECT_EQ(r.outcome, ScreeningResult::Outcome::Failed);
    EXPECT_NE(r.reason.find("extra.txt"), std::string::npos) << r.reason;
    EXPECT_EQ(read_bytes(results() / "extra.txt"), foreign);
    EXPECT_EQ(filesin(results()), std::set<std::string> { "extra.txt" });
}

TEST_F(ScreeningRun, AMalformedAnalysisFileGivesItsReasonAndWritesNothing)
{
    build();
    // A location in a folder that does not exist, which must fail naming that folder.
    const auto missingfolder = [&] { return (dir.path() / "nowhere").string() + "\\extra.txt"; };
    // The eleven-parts location splits at its backslashes into an empty first part and the ten
    // letters a to j.
    const struct {
        const char* name;
        std::function<void(Fields&)> change;
        const char* reason_part;
    } cases[] = {
        { "title holding the separator", [](Fields& f) { f.title = "a：b"; }, "1行目" },
        { "location without a folder", [](Fields& f) { f.location = "extra.txt"; }, "2行目" },
        { "location folder missing", [&](Fields& f) { f.location = missingfolder(); }, "nowhere" },
        { "location of eleven parts", [&](Fields& f) { f.location = "\\a\\b\\c\\d\\e\\f\\g\\h\\i\\j"; }, "2行目" },
        { "date not a date", [](Fields& f) { f.date = "2020/13/45"; }, "日付ではありません" },
        { "market unknown", [](Fields& f) { f.market = "東証"; }, "4行目" },
        { "latest flag not a number", [](Fields& f) { f.latest = "x"; }, "8行目" },
        { "single stock unknown", [](Fields& f) { f.personal = "XYZ"; }, "銘柄コード：XYZが見つかりません。" },
        // Read with its last character for the ")", it would run as 出来高(0)>=出来高(- and answer something else.
        { "condition with an unclosed bracket", [](Fields& f) { f.condition = "出来高(0)>=出来高(-1"; },
            "「出来高(-1」の「)」がありません。" },
        { "second stock unknown",
            [](Fields& f) {
                f.condition = "第二銘柄終値(0)>0";
                f.second = "QQQ";
            },
            "QQQ" },
    };
    // Each case must fail with a reason holding its fragment (a line number, a path or a code),
    // write nothing into the results folder, and leave running false.
    for (const auto& c : cases) {
        Fields f;
        c.change(f);
        const ScreeningResult r = run(writefile(f));
        EXPECT_EQ(r.outcome, ScreeningResult::Outcome::Failed) << c.name;
        EXPECT_NE(r.reason.find(c.reason_part), std::string::npos) << c.name << ": " << r.reason;
        EXPECT_TRUE(filesin(results()).empty()) << c.name;
        EXPECT_FALSE(state.running) << c.name;
    }

    // A key out of its place, a file of seven lines and a missing file.
    platform::write_text_lines(dir.path() / "keys.chk",
        { "タイトル：t", "分析結果格納場所：" + folderlocation(), "分析日付：2020/02/14", "分析項目：x",
            "分析上場市場：全銘柄", "第二銘柄コード：", "個別分析銘柄コード：", "分析結果最新日情報：0" });
    EXPECT_NE(run(dir.path() / "keys.chk").reason.find("4行目"), std::string::npos);
    // The default file minus its last line: seven lines, which the reason reports as too few.
    auto lines = *platform::read_text_lines(writefile({}));
    lines.pop_back();
    platform::write_text_lines(dir.path() / "seven.chk", lines);
    EXPECT_NE(run(dir.path() / "seven.chk").reason.find("7行しかありません"), std::string::npos);
    // A file that does not exist only has to fail.
    EXPECT_EQ(run(dir.path() / "none.chk").outcome, ScreeningResult::Outcome::Failed);
    EXPECT_TRUE(filesin(results()).empty());
}

TEST_F(ScreeningRun, LinesAfterTheEighthAreNotRead)
{
    build();
    Fields f;
    f.location = folderlocation();
    auto lines = *platform::read_text_lines(writefile(f));
    // A ninth line that would not read as a key is ignored, so the run still finds the default's
    // five hits.
    lines.push_back("no key here：at：all");
    platform::write_text_lines(dir.path() / "nine.chk", lines);
    const ScreeningResult r = run(dir.path() / "nine.chk");
    ASSERT_EQ(r.outcome, ScreeningResult::Outcome::Done) << r.reason;
    EXPECT_EQ(r.hits, 5);
}

TEST_F(ScreeningRun, ResultFileNameReadsTheLocationAlone)
{
    build();
    Fields f;
    f.market = "東証"; // not read
    // Only the location line is read, so the unknown market does not matter. The return is empty
    // on success, and the extra file's location is stored in state.
    EXPECT_EQ(resultfilename(writefile(f), state), "");
    EXPECT_EQ(state.extra_result_file, folderlocation() + "extra.txt");
    f.location = folderlocation();
    // A folder-only location clears the stored extra result file, and a missing analysis file
    // returns a non-empty text.
    EXPECT_EQ(resultfilename(writefile(f), state), "");
    EXPECT_EQ(state.extra_result_file, "");
    EXPECT_NE(resultfilename(dir.path() / "none.chk", state), "");
    // None of these calls writes a file.
    EXPECT_TRUE(filesin(results()).empty());
}

TEST_F(ScreeningRun, ASingleStockRunsThatStockAlone)
{
    build();
    std::vector<int> percents;
    progress = [&](const ScreeningProgress& p) {
        percents.push_back(p.percent);
        return false;
    };
    Fields f;
    // A single code walks that stock alone, so progress shows only the start at 0 and the end at
    // 100.
    f.personal = "BBB";
    f.location = folderlocation();
    const ScreeningResult r = run(writefile(f));
    ASSERT_EQ(r.outcome, ScreeningResult::Outcome::Done) << r.reason;
    EXPECT_EQ(hitcodes(r), std::vector<std::string> { "BBB" });
    EXPECT_EQ(percents, (std::vector<int> { 0, 100 }));
}

TEST_F(ScreeningRun, AListFileSkipsUnknownCodesAndNamesThemOnce)
{
    build();
    const fs::path list = dir.path() / "list.txt";
    // Headers, then AAA, unknown XYZ, CCC dated 2020/03/01 after the analysis date, XYZ again, AAA
    // again, and unknown QQQ.
    write_bytes(list,
        "T:list\r\nD:2020/02/14\r\nAAA,A,,2020/02/14\r\nXYZ,X,,2020/02/14\r\nCCC,C,,2020/03/01\r\n"
        "XYZ,X,,2020/02/14\r\nAAA,A,,2020/02/14\r\nQQQ,Q,,2020/02/14\r\n");
    Fields f;
    f.personal = list.string();
    f.personal_file = true;
    f.location = folderlocation();
    for (const bool datelist : { false, true }) {
        date_list_mode = datelist;
        const ScreeningResult r = run(writefile(f));
        ASSERT_EQ(r.outcome, ScreeningResult::Outcome::Done) << r.reason;
        // A stock listed twice is examined twice; in date-list mode CCC's later date skips it.
        const std::vector<std::string> expected
            = datelist ? std::vector<std::string> { "AAA", "AAA" } : std::vector<std::string> { "AAA", "CCC", "AAA" };
        EXPECT_EQ(hitcodes(r), expected);
        // In both modes each unknown code is named once, in the order it was first met.
        EXPECT_EQ(r.missing_codes, (std::vector<std::string> { "XYZ", "QQQ" }));
    }
}

TEST_F(ScreeningRun, AListFileFaultStopsTheRunWithoutCreatingAnything)
{
    build();
    const fs::path list = dir.path() / "list.txt";
    Fields f;
    f.personal = list.string();
    f.personal_file = true;
    // The list file does not exist: the run fails and does not create it.
    const ScreeningResult missing = run(writefile(f));
    EXPECT_EQ(missing.outcome, ScreeningResult::Outcome::Failed);
    EXPECT_NE(missing.reason.find("見つかりません"), std::string::npos) << missing.reason;
    EXPECT_FALSE(fs::exists(list));

    // The second line's date does not read, so the reason names that line's date and the results
    // folder stays empty.
    write_bytes(list, "AAA,A,,2020/02/14\r\nBBB,B,,someday\r\n");
    const ScreeningResult baddate = run(writefile(f));
    EXPECT_EQ(baddate.outcome, ScreeningResult::Outcome::Failed);
    EXPECT_NE(baddate.reason.find("2行目の日付"), std::string::npos) << baddate.reason;
    EXPECT_TRUE(filesin(results()).empty());
}

TEST_F(ScreeningRun, AStoppedRunLeavesTheFilesAsTheyWere)
{
    build();
    const std::string before = "T:old\r\nD:2020/01/01\r\nZZZ,ZULU,1,2020/01/02\r\n";
    write_bytes(results() / "extra.txt", before);
    int shown = 0;
    // Returns true on the fourth report, asking to stop; shown staying at 4 proves no report
    // follows the stop.
    progress = [&](const ScreeningProgress&) { return ++shown == 4; };
    const ScreeningResult r = run(writefile({}));
    EXPECT_EQ(r.outcome, ScreeningResult::Outcome::Stopped);
    EXPECT_EQ(shown, 4);
    // No new file appears, and the old extra file keeps its bytes.
    EXPECT_EQ(filesin(results()), std::set<std::string> { "extra.txt" });
    EXPECT_EQ(read_bytes(results() / "extra.txt"), before);
    EXPECT_FALSE(state.running);
}

// A condition none of whose comparisons has a value at any stock examined (a term that does not read, or a series
// too short everywhere) is marked; one with a value somewhere, whether it holds or not, is not.
TEST_F(ScreeningRun, AConditionWithoutAValueAtAnyStockIsMarked)
{
    build();
    const struct {
        const char* condition;
        bool no_value;
        int hits;
    } cases[] = {
        { kVolumeCondition, false, 5 },
        { "出来高(0) < 0", false, 0 },
        { "出来高(0) >= 移動平平均(5,0)", true, 0 },
        { "移動平平均(5,0) > 1", true, 0 },
        { "移動平均(500,0) > 1", true, 0 },
        { "移動平平均(5,0) > 1 Or 出来高(0) >= 1", false, 7 },
        { "移動平平均(5,0) > 1 Or 出来高(0) < 0", false, 0 },
    };
    // Terms that do not read, and a 500-day average on a 30-day series, have no value at any
    // stock. Or with a valued comparison clears the mark, whether it holds at all seven stocks
    // with data on day 30 or at none.
    for (const auto& c : cases) {
        Fields f;
        f.condition = c.condition;
        const ScreeningResult r = run(writefile(f));
        ASSERT_EQ(r.outcome, ScreeningResult::Outcome::Done) << c.condition << ": " << r.reason;
        EXPECT_EQ(r.no_value, c.no_value) << c.condition;
        EXPECT_EQ(r.hits, c.hits) << c.condition;
    }
}

// The dated result file cannot also be the extra result file: such a location is refused and nothing is written.
TEST_F(ScreeningRun, ALocationNamingTheDatedResultFileIsRefused)
{
    build();
    // A name for the analysis date and one for another day both take the dated file's form (k,
    // eight digits, .txt). Both are refused, and the state's name is cleared.
    for (const char* name : { "k20200214.txt", "k20200101.txt" }) {
        Fields f;
        f.location = folderlocation() + name;
        state.extra_result_file = "before";
        const ScreeningResult r = run(writefile(f));
        EXPECT_EQ(r.outcome, ScreeningResult::Outcome::Failed) << name;
        EXPECT_NE(r.reason.find("分析日付ごとの結果ファイル"), std::string::npos) << r.reason;
        EXPECT_TRUE(filesin(results()).empty()) << name;
        EXPECT_EQ(state.extra_result_file, "") << name;
    }
    // Names that only look alike stay extra result files.
    for (const char* name : { "k2020021.txt", "k20200214.csv", "x20200214.txt", "k2020O214.txt" }) {
        Fields f;
        f.location = folderlocation() + name;
        EXPECT_EQ(run(writefile(f)).outcome, ScreeningResult::Outcome::Done) << name;
    }
}

// After a stopped or failed run the state names the extra result file only when it is there to be read back.
TEST_F(ScreeningRun, AnExtraResultFileNotWrittenIsForgottenAfterAStopOrAFailure)
{
    build();
    const fs::path extra = results() / "extra.txt";
    const std::string named = folderlocation() + "extra.txt";
    const struct {
        const char* name;
        bool stop;
        bool exists;
        std::string kept;
    } cases[] = {
        { "stopped, no file", true, false, "" },
        { "stopped, file there", true, true, named },
        { "failed, no file", false, false, "" },
        { "failed, file there", false, true, named },
    };
    for (const auto& c : cases) {
        // Each case starts with or without the extra file. A failure comes from the unknown second
        // code QQQ, and a stop from the first report.
        fs::remove(extra);
        if (c.exists)
            write_bytes(extra, "T:old\r\nD:2020/01/01\r\nZZZ,ZULU,1,2020/01/02\r\n");
        Fields f;
        if (!c.stop) {
            f.second = "QQQ";
            f.condition = "第二銘柄終値(0)>0";
        }
        progress = [&](const ScreeningProgress&) { return c.stop; };
        const ScreeningResult r = run(writefile(f));
        EXPECT_EQ(r.outcome, c.stop ? ScreeningResult::Outcome::Stopped : ScreeningResult::Outcome::Failed) << c.name;
        // The file's name is kept only where the file exists.
        EXPECT_EQ(state.extra_result_file, c.kept) << c.name;
    }
    // The callback refers to the loop's c, which ends with the loop, so it is cleared rather than
    // left holding that reference.
    progress = {};
}

TEST_F(ScreeningRun, ASecondStartWhileOneRunsIsRefused)
{
    build();
    // A run already marked as going refuses another start, writes nothing, and leaves the mark
    // set.
    state.running = true;
    const ScreeningResult r = run(writefile({}));
    EXPECT_EQ(r.outcome, ScreeningResult::Outcome::Refused);
    EXPECT_TRUE(filesin(results()).empty());
    EXPECT_TRUE(state.running);
}

// UP rises by one a day until its last two days, which close far below the Friday before; DOWN falls every day.
void weekstocks(testing_support::DbBuilder& b)
{
    b.days(kLastDay);
    std::vector<double> up, down;
    for (int d = 1; d <= kLastDay; ++d) {
        // UP closes 101 to 128 on days 1 to 28 and 50 on days 29 and 30; DOWN closes 499 down to
        // 470.
        up.push_back(d < kLastDay - 1 ? 100 + d : 50);
        down.push_back(500 - d);
    }
    b.stock("DOWN", "D").closes(1, down);
    b.stock("UP", "U").closes(1, up);
    // The index follows DOWN's closes.
    b.stock("^DJI", "DOW").closes(1, down);
}

TEST_F(ScreeningRun, WeeklyAndMonthlyTermsReadTheWalkedStockUpToTheAnalysisDate)
{
    build(weekstocks);
    const struct {
        const char* condition;
        const char* date;
        std::vector<std::string> hits;
    } cases[] = {
        // Wednesday 2020/02/12: UP's week so far closes above the week before; Friday it closes below.
        { "前週比(0)>0", "2020/02/12", { "UP" } },
        { "前週比(0)>0", "2020/02/14", {} },
        { "前週比(0)<0", "2020/02/14", { "DOWN", "UP", "^DJI" } },
        { "前月比(0)>0", "2020/02/12", { "UP" } },
    };
    // On Wednesday 2020/02/12 (day 28), UP closes 128, above both 125 on Friday 2020/02/07 and 120
    // on 2020/01/31; its 50s after that date stay unseen. On Friday 2020/02/14 it closes 50, below
    // 125.
    for (const auto& c : cases) {
        Fields f;
        f.condition = c.condition;
        f.location = folderlocation();
        const ScreeningResult r = run(writefile(f), c.date);
        ASSERT_EQ(r.outcome, ScreeningResult::Outcome::Done) << r.reason;
        EXPECT_EQ(hitcodes(r), c.hits) << c.condition << " at " << c.date;
    }
}

// Stocks spread over threads write the same result files and show the same progress as one thread, over a market
// of more stocks than a worker takes at a time with days without data (on the analysis date too), for a daily
// and a weekly condition; a stop leaves the files as a stop on one thread at the same stock does.
TEST_F(ScreeningRun, AThreadedRunWritesShowsAndStopsAsOneThreadDoes)
{
    build([](testing_support::DbBuilder& b) {
        b.days(kLastDay);
        // Ninety stocks coded QAA to QDL over three markets and four kinds. Every fourth stock
        // gets a hit bar (23 stocks), and every ninth (10 stocks) loses days 24 to 30, or days 24
        // to 29 when its index is odd.
        for (int i = 0; i < 90; ++i) {
            testing_support::StockBuilder& s
                = b.stock(std::string("Q") + static_cast<char>('A' + i / 26) + static_cast<char>('A' + i % 26),
                    "STOCK" + std::to_string(i));
            s.market(1 + i % 3).kind(1 + i % 4);
            if (i % 4 == 0)
                s.bar(kLastDay, 10, 11, 9, 10 + i % 5, kHitVolume);
            if (i % 9 == 0)
                s.nodata(kLastDay - 6, kLastDay - i % 2);
        }
        b.stock("^DJI", "DOW").market(3).kind(4);
    });
    // An extra result file with lines the run replaces and keeps.
    const std::string older = "QAE,STOCK4,1,2020/01/06\r\nQAF,STOCK5,1,2020/01/06\r\n";
    struct Screened {
        std::vector<std::string> shown;
        int hits = 0;
        std::string dated; // "-" when there is none
        std::string extra;
        std::vector<std::string> list;
    };
    auto same = [](const Screened& got, const Screened& want, const std::string& how) {
        EXPECT_EQ(got.shown, want.shown) << how;
        EXPECT_EQ(got.hits, want.hits) << how;
        EXPECT_EQ(got.dated, want.dated) << how;
        EXPECT_EQ(got.extra, want.extra) << how;
        EXPECT_EQ(got.list, want.list) << how;
    };
    for (const char* condition : { kVolumeCondition, "出来高(0)>=5000or週間終値(0)>週間終値(-1)*1.01" }) {
        SCOPED_TRACE(condition);
        Fields f;
        f.condition = condition;
        f.latest = "1";
        const fs::path file = writefile(f);
        // One run on t threads. It resets the extra file and removes the dated file so every run
        // starts alike, records each report as a single string, and asks to stop at report
        // stop_at; 0 never stops.
        auto screened = [&](int t, int stop_at) {
            threads = t;
            write_bytes(results() / "extra.txt", "T:x\r\nD:2020/01/06\r\n" + older);
            fs::remove(results() / "k20200214.txt");
            Screened out;
            progress = [&](const ScreeningProgress& p) {
                out.shown.push_back(p.caption + "|" + p.date_label + "|" + p.code + "|" + std::to_string(p.percent));
                return static_cast<int>(out.shown.size()) == stop_at;
            };
            const ScreeningResult r = run(file);
            EXPECT_EQ(r.outcome, stop_at > 0 ? ScreeningResult::Outcome::Stopped : ScreeningResult::Outcome::Done)
                << r.reason;
            out.hits = r.hits;
            out.dated = fs::exists(results() / "k20200214.txt") ? read_bytes(results() / "k20200214.txt") : "-";
            out.extra = read_bytes(results() / "extra.txt");
            out.list = r.extra_result_list;
            return out;
        };
        const Screened one = screened(1, 0);
        EXPECT_EQ(one.shown.size(), 92u) << "the start and every stock with the index";
        // The volume hits: every fourth stock but the three without data on the analysis date.
        if (condition == std::string(kVolumeCondition))
            EXPECT_EQ(one.hits, 20);
        else
            EXPECT_GT(one.hits, 20);
        // Of the 23 hit bars, stocks 0, 36 and 72 are also ninth with an even index and lack day
        // 30, leaving 20. The weekly Or adds hits, but not every stock.
        EXPECT_LT(one.hits, 90);
        // Four and eight threads must match one thread in reports, hits and both files.
        same(screened(4, 0), one, "4 threads");
        same(screened(8, 0), one, "8 threads");
        // Stopped at the sixtieth report, the extra file keeps its bytes and no dated file is
        // made, and four threads must end the same way.
        const Screened stopped = screened(1, 60);
        EXPECT_EQ(stopped.shown.size(), 60u);
        EXPECT_EQ(stopped.extra, "T:x\r\nD:2020/01/06\r\n" + older) << "the extra file as it was";
        EXPECT_EQ(stopped.dated, "-");
        same(screened(4, 60), stopped, "4 threads, stopped");
    }
}

} // namespace

} // namespace screening_run_test

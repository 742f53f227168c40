// The stock-information corrections: the bulk correction from a file, the master correction, and the one-stock edit
// of both windows, on a data folder with an index, an added list and a stock the index lacks.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "maintenance/build_testing.h"
#include "maintenance/maintenance_folder.h"
#include "maintenance/saved_text.h"
#include "maintenance/stock_info.h"
#include "platform/date.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "platform/text.h"
#include "store/layouts.h"
#include "store/lists.h"
#include "store/lookups.h"
#include "store/text_helpers.h"
#include "support/recording_display.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace stock_info_test {

namespace fs = std::filesystem;
using maintenance_testing::changedfiles;
using maintenance_testing::folderbytes;
using maintenance_testing::LoadedFolder;
using testing_support::RecordingDisplay;

namespace {

constexpr double kToday = 46006; // 2025/12/15
const std::string kDay = platform::formatdate8(kToday);

// The master's fields of a stock as vemo.sys holds them.
struct DiskStock {
    int market = 0;
    int kind = 0;
    int industry = 0;
    int rank = 0;
    std::string name;
    bool operator==(const DiskStock&) const = default;
};

std::ostream& operator<<(std::ostream& out, const DiskStock& s)
{
    return out << "{" << s.market << "," << s.kind << "," << s.industry << "," << s.rank << ",'" << s.name << "'}";
}

// IBM (rank 5, technology), KO (in vemo.add), NEW (in vemo.add, in the master but not the index), OTC (other
// exchange, no industry).
struct Folder {
    LoadedFolder f { [](testing_support::DbBuilder& b) {
        b.stock("IBM", "IBM CORP").reading("アイビーエム").rank(5).industry(80);
        b.stock("KO", "COCA COLA").reading("コカコーラ").industry(30).added();
        b.stock("NEW", "NEWCO").reading("ニュー").added();
        b.stock("OTC", "OTC CO").reading("オーティーシー").market(3).kind(4).industry(0);
    } };
    fs::path file = f.dir.path() / "info.txt";
    fs::path program = f.dir.path() / "program";
    RecordingDisplay display;
    maintenance::BuildContext context { f.db, f.options, f.dir.path() / "brand", display };
    testing_support::ScriptedPrompter prompter;

    Folder()
    {
        fs::create_directories(program);
        dropindexentry("NEW");
    }
    fs::path data() const { return f.options.system_dir; }
    void text(const std::vector<std::string>& lines) const { platform::write_text_lines(file, lines); }

    // vemo.ind without the entry of `code`, loaded again.
    void dropindexentry(const std::string& code)
    {
        std::string kept;
        {
            platform::RecordFile ind(data() / "vemo.ind", store::kIndexRecordLength, platform::RecordFile::Mode::Read);
            for (std::uint64_t r = 1; r <= ind.record_count(); ++r) {
                const platform::Record rec = ind.read(r);
                if (store::removeblanks(rec.text(100, 8)) != code)
                    kept += rec.bytes();
            }
        }
        platform::write_file_atomically(data() / "vemo.ind", kept);
        testing_support::ScriptedPrompter quiet;
        platform::NoWindows windows;
        store::loadindfile(
            f.db, 0, [this] { return f.options; }, quiet, windows);
    }
    DiskStock disk(const std::string& code) const
    {
        const int position = store::findstockrecord(f.db, code);
        platform::RecordFile sys(data() / "vemo.sys", store::kSysRecordLength, platform::RecordFile::Mode::Read);
        const platform::Record r = sys.read(static_cast<std::uint64_t>(position));
        return { r.i16(10), r.i16(12), r.i16(14), r.i16(16), store::trimtrailblanks(r.text(18, 16)) };
    }
    // The index file's entries in file order: code, name, reading.
    std::vector<std::vector<std::string>> index() const
    {
        platform::RecordFile ind(data() / "vemo.ind", store::kIndexRecordLength, platform::RecordFile::Mode::Read);
        std::vector<std::vector<std::string>> out;
        for (std::uint64_t r = 1; r <= ind.record_count(); ++r) {
            const platform::Record rec = ind.read(r);
            out.push_back({ store::removeblanks(rec.text(100, 8)), store::trimtrailblanks(rec.text(0, 50)),
                store::trimtrailblanks(rec.text(50, 50)) });
        }
        return out;
    }
    std::vector<std::string> added()
    {
        store::loadaddfile(f.db, data());
        std::vector<std::string> codes;
        for (int i = 1; i <= f.db.added_header.count; ++i)
            codes.push_back(store::removeblanks(f.db.added_table[static_cast<std::size_t>(i)].code));
        return codes;
    }
    maintenance::StockEditContext edit() { return { context, program, prompter, kToday, {} }; }
};

// The tab's fields for a stock: as Text3's look-up fills them.
maintenance::FieldTexts fields(const std::string& code, const std::string& label, const std::string& company,
    const std::string& reading, int industry_item, int kind_item)
{
    maintenance::FieldTexts t;
    t.Text3 = code;
    t.Label11 = label;
    t.Text5 = company;
    t.Text4 = reading;
    t.gyousyucombo = industry_item;
    t.jyoujyoucombo = kind_item;
    return t;
}

} // namespace

// Each bulk file as a case: what the master, the index and vemo.add hold after it, and the codes named.
TEST(StockInfoBulk, EachLineCorrectsTheMasterTheIndexAndTheAddedList)
{
    const std::string ibm = "IBM,2,\"BIGBLUE\",\"IBM CO\",\"アイ\",70,2,3";
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        DiskStock ibm;
        std::vector<std::string> ibm_index; // code, name, reading
        std::vector<std::string> added;
        std::vector<std::string> missing;
    };
    const std::vector<Case> cases {
        { "a date line first", { "20251215", ibm }, { 2, 2, 70, 3, "BIGBLUE" }, { "IBM", "IBM CO", "アイ" },
            { "KO", "NEW" }, {} },
        { "no date line", { ibm }, { 2, 2, 70, 3, "BIGBLUE" }, { "IBM", "IBM CO", "アイ" }, { "KO", "NEW" }, {} },
        { "a code in neither", { "ZZZ,1,\"Z\",\"Z\",\"Z\",10,1,0" }, { 1, 1, 80, 5, "IBM CORP" },
            { "IBM", "IBM CORP", "アイビーエム" }, { "KO", "NEW" }, { "ZZZ" } },
        { "a list text", { "T:全銘柄", "D:2025/12/15", ibm }, { 2, 2, 70, 3, "BIGBLUE" }, { "IBM", "IBM CO", "アイ" },
            { "KO", "NEW" }, { "T:全銘柄", "D:2025/12/15" } },
        { "a rank of 3.5", { "IBM,1,\"IBM\",\"IBM\",\"アイ\",80,1,3.5" }, { 1, 1, 80, 4, "IBM" },
            { "IBM", "IBM", "アイ" }, { "KO", "NEW" }, {} },
        { "a rank of 2.5", { "IBM,1,\"IBM\",\"IBM\",\"アイ\",80,1,2.5" }, { 1, 1, 80, 2, "IBM" },
            { "IBM", "IBM", "アイ" }, { "KO", "NEW" }, {} },
        { "two lines of one code", { ibm, "IBM,1,\"LATER\",\"LATER\",\"アイ2\",90,3,1" }, { 1, 3, 90, 1, "LATER" },
            { "IBM", "LATER", "アイ2" }, { "KO", "NEW" }, {} },
        { "a short line of an unknown code", { "ZZZ,1", ibm }, { 2, 2, 70, 3, "BIGBLUE" }, { "IBM", "IBM CO", "アイ" },
            { "KO", "NEW" }, { "ZZZ" } },
        { "a stock of vemo.add", { "KO,1,\"KO\",\"COKE\",\"コーク\",30,1,0" }, { 1, 1, 80, 5, "IBM CORP" },
            { "IBM", "IBM CORP", "アイビーエム" }, { "NEW" }, {} },
    };
    for (const auto& c : cases) {
        Folder w;
        w.text(c.lines);
        const std::vector<std::string> missing = maintenance::stockinfochange(w.context, w.file, false);
        EXPECT_EQ(missing, c.missing) << c.name;
        EXPECT_EQ(w.disk("IBM"), c.ibm) << c.name;
        bool found = false;
        for (const auto& e : w.index())
            if (e[0] == "IBM") {
                EXPECT_EQ(e, c.ibm_index) << c.name;
                found = true;
            }
        EXPECT_TRUE(found) << c.name;
        EXPECT_EQ(w.added(), c.added) << c.name;
        const int ibm_at = store::findstockrecord(w.f.db, "IBM");
        EXPECT_EQ(w.f.db.stock_table[static_cast<std::size_t>(ibm_at)].rank, c.ibm.rank) << c.name << ": reloaded";
    }
}

// A stock of the master that the index lacks gets an entry in reading order, and leaves vemo.add.
TEST(StockInfoBulk, AStockWithoutAnEntryGetsOneInReadingOrder)
{
    Folder w;
    w.text({ "NEW,1,\"NEWCO\",\"NEW CO\",\"イ\",40,1,0" });
    EXPECT_TRUE(maintenance::stockinfochange(w.context, w.file, false).empty());
    std::vector<std::string> readings;
    for (const auto& e : w.index())
        readings.push_back(e[2]);
    EXPECT_EQ(readings, (std::vector<std::string> { "アイビーエム", "イ", "オーティーシー", "コカコーラ" }));
    EXPECT_EQ(w.index()[1], (std::vector<std::string> { "NEW", "NEW CO", "イ" })) << "the name keeps its blanks";
    EXPECT_EQ(w.added(), std::vector<std::string> { "KO" });
    EXPECT_EQ(w.disk("NEW"), (DiskStock { 1, 1, 40, 0, "NEWCO" }));
}

// A bad file is refused with one message naming its line, before anything is written: every file stays byte for
// byte, and the store in memory as it was.
TEST(StockInfoBulk, ABadFileIsRefusedWholeAndChangesNothing)
{
    const std::string good = "KO,1,\"KO\",\"COKE\",\"コーク\",30,1,0";
    const struct {
        const char* name;
        std::vector<std::string> lines; // empty: no file at all
        bool empty_path;
        const char* message_part;
        int unwritable_line = 0; // saved as UTF-8 (with its mark), refused at this line for `character`
        const char* character = "";
    } cases[] = {
        { "seven fields", { good, "IBM,1,\"IBM\",\"IBM\",\"アイ\",80,1" }, false, "2行目の項目が8つに足りません" },
        { "seven fields of a code the index alone holds", { "20251215", good, "INDEXED,1,\"I\",\"I\",\"I\"" }, false,
            "3行目の項目が8つに足りません" },
        { "x as a number", { good, "IBM,x,\"IBM\",\"IBM\",\"アイ\",80,1,0" }, false,
            "2行目の2番目の項目が数値ではありません" },
        { "a rank past 16 bits", { "IBM,1,\"IBM\",\"IBM\",\"アイ\",80,1,32768" }, false,
            "1行目の8番目の項目が数値ではありません" },
        { "eleven fields", { "IBM,1,\"IBM\",\"IBM\",\"アイ\",80,1,0,a,b,c" }, false, "1行目の項目が10を超えています" },
        { "a quoted field of one character", { "IBM,1,\"IBM\",\",\"アイ\",80,1,0" }, false,
            "1行目の4番目の項目が2文字に足りません" },
        { "no file", {}, false, "銘柄情報ファイルを読み込めません" },
        { "an empty path", {}, true, "銘柄情報ファイルを読み込めません：" },
        { "a stock name CP932 cannot hold", { good, "IBM,1,\"Nestl\xC3\xA9\",\"IBM\",\"アイ\",80,1,0" }, false, "", 2,
            "\xC3\xA9" },
        { "a company name CP932 cannot hold",
            { "IBM,1,\"IBM\",\"Stra\xC3\x9F"
              "e\",\"アイ\",80,1,0",
                good },
            false, "", 1, "\xC3\x9F" },
        { "a reading CP932 cannot hold", { good, "IBM,1,\"IBM\",\"IBM\",\"\xF0\x9F\x93\x88\",80,1,0" }, false, "", 2,
            "\xF0\x9F\x93\x88" },
    };
    for (const auto& c : cases) {
        Folder w;
        if (c.name == std::string("seven fields of a code the index alone holds")) {
            store::IndexRec extra { "INDEXED CO", "インデックス", "INDEXED ", 2 };
            w.f.db.index_table.resize(static_cast<std::size_t>(w.f.db.index_count) + 2);
            w.f.db.index_table[static_cast<std::size_t>(++w.f.db.index_count)] = extra;
        }
        if (c.unwritable_line != 0)
            maintenance_testing::writesaved(w.file, c.lines, maintenance_testing::SavedAs::Utf8Mark);
        else if (!c.lines.empty())
            w.text(c.lines);
        const auto before = folderbytes(w.f.dir.path());
        const int index_count = w.f.db.index_count;
        const fs::path path = c.empty_path ? fs::path() : w.file;
        for (int run = 0; run < 2; ++run) {
            try {
                if (run == 0)
                    maintenance::stockinfochange(w.context, path, false);
                else
                    maintenance::vemosyschange(w.context, path);
                ADD_FAILURE() << c.name << " was not refused";
            } catch (const maintenance::BuildRefused& e) {
                if (c.unwritable_line != 0)
                    EXPECT_EQ(e.what(), maintenance_testing::unwritablerefusal(w.file, c.unwritable_line, c.character))
                        << c.name;
                else
                    EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos)
                        << c.name << ": " << e.what();
            }
        }
        EXPECT_EQ(changedfiles(before, folderbytes(w.f.dir.path())), std::vector<std::string> {}) << c.name;
        EXPECT_EQ(w.f.db.index_count, index_count) << c.name;
        EXPECT_EQ(w.disk("IBM").rank, 5) << c.name;
    }
}

// A stock-information file saved as UTF-8, with or without its mark, stores its names right and keeps its first code;
// UTF-16 is refused by its line and a file past the size limit by its size, every file unchanged byte for byte.
TEST(StockInfoBulk, AFileOfEitherEncodingIsReadRightOrRefusedByItsLine)
{
    const std::string ibm = "IBM,2,\"ビッグ\",\"IBM CO\",\"アイ\",70,2,3\r\n";
    for (const std::string& bytes : { "\xEF\xBB\xBF" + ibm, "20251215\r\n" + ibm, platform::utf8_to_cp932(ibm) }) {
        Folder w;
        testing_support::write_bytes(w.file, bytes);
        EXPECT_TRUE(maintenance::stockinfochange(w.context, w.file, false).empty());
        EXPECT_EQ(w.disk("IBM"), (DiskStock { 2, 2, 70, 3, "ビッグ" })) << bytes;
        bool found = false;
        for (const auto& e : w.index())
            found = found || e == std::vector<std::string> { "IBM", "IBM CO", "アイ" };
        EXPECT_TRUE(found) << bytes;
    }
    for (const bool oversized : { false, true }) {
        Folder w;
        std::string utf16 = "\xFF\xFE";
        for (const char ch : std::string("IBM,2"))
            utf16 += std::string { ch, '\0' };
        testing_support::write_bytes(w.file, oversized ? platform::utf8_to_cp932(ibm) : utf16);
        if (oversized)
            maintenance_testing::oversize(w.file);
        const std::string why = oversized
            ? maintenance_testing::kTooLargeWords + "。"
            : "の1行目を読めません。UTF-16で保存されたファイルは読めません。Shift_JISかUTF-"
              "8で保存し直してください。";
        const auto before = folderbytes(w.f.dir.path());
        for (int run = 0; run < 2; ++run) {
            try {
                if (run == 0)
                    maintenance::stockinfochange(w.context, w.file, false);
                else
                    maintenance::vemosyschange(w.context, w.file);
                ADD_FAILURE() << why << ": read";
            } catch (const maintenance::BuildRefused& e) {
                EXPECT_EQ(std::string(e.what()), "銘柄情報ファイル：" + w.file.string() + why);
            }
        }
        EXPECT_EQ(changedfiles(before, folderbytes(w.f.dir.path())), std::vector<std::string> {}) << why;
    }
}

// The master correction alone: the master changes, the index and vemo.add stay; record 1 as the file holds it, even
// when the header in memory is ahead of it; a stop changes nothing.
TEST(StockInfoBulk, TheMasterCorrectionKeepsTheIndexAndTheHeaderOnDisk)
{
    Folder w;
    w.text({ "20251215", "OTC,3,\"OTCX\",\"OTC\",\"オ\",0,4,7" });
    const std::string ind = testing_support::read_bytes(w.data() / "vemo.ind");
    const std::string add = testing_support::read_bytes(w.data() / "vemo.add");
    const std::string header = testing_support::read_bytes(w.data() / "vemo.sys").substr(0, store::kSysRecordLength);
    w.f.db.sys_header.last_file_days += 1; // a day added in memory only
    maintenance::vemosyschange(w.context, w.file);
    EXPECT_EQ(w.disk("OTC"), (DiskStock { 3, 4, 0, 7, "OTCX" }));
    EXPECT_EQ(testing_support::read_bytes(w.data() / "vemo.ind"), ind);
    EXPECT_EQ(testing_support::read_bytes(w.data() / "vemo.add"), add);
    EXPECT_EQ(testing_support::read_bytes(w.data() / "vemo.sys").substr(0, store::kSysRecordLength), header);
    EXPECT_EQ(w.display.codes, std::vector<std::string> { "OTC" });

    Folder stopped;
    stopped.text({ "IBM,1,\"IBM\",\"IBM\",\"アイ\",80,1,0", "KO,1,\"KO\",\"KO\",\"コ\",30,1,0" });
    stopped.display.stop_line = 2;
    const auto before = folderbytes(stopped.f.dir.path());
    EXPECT_THROW(maintenance::stockinfochange(stopped.context, stopped.file, false), update::RunStopped);
    EXPECT_EQ(changedfiles(before, folderbytes(stopped.f.dir.path())), std::vector<std::string> {});
}

// The list items give the codes: 未登録 0, テクノロジー 80, 指数 100; the kinds 1 to 4.
TEST(StockInfoEdit, TheListsGiveTheIndustryAndKindCodes)
{
    const struct {
        int industry_item;
        int kind_item;
        int industry;
        int kind;
    } cases[] = { { 10, 0, 0, 1 }, { 7, 1, 80, 2 }, { 9, 2, 100, 3 }, { 0, 3, 10, 4 } };
    for (const auto& c : cases) {
        Folder w;
        EXPECT_EQ(maintenance::stockinfoedit(
                      w.edit(), fields("IBM", "IBM", "IBM CORP", "アイビーエム", c.industry_item, c.kind_item), {}),
            maintenance::StockEditResult::Done);
        EXPECT_EQ(w.disk("IBM"), (DiskStock { 1, c.kind, c.industry, 0, "IBM" })) << c.industry << " " << c.kind;
    }
    EXPECT_EQ(maintenance::industryofitem(10), 0);
    EXPECT_EQ(maintenance::industryofitem(0), 10);
    EXPECT_EQ(maintenance::kindofitem(3), 4);
}

// 他取引所銘柄 keeps the listing code; the names are cut at their first blank; the rank becomes 0; the stock leaves
// vemo.add; the c-file is gone; without the log rule no a-file is written.
TEST(StockInfoEdit, OneStockTakesTheFirstWordsRankZeroAndLeavesTheAddedList)
{
    Folder w;
    EXPECT_EQ(maintenance::stockinfoedit(
                  w.edit(), fields("KO", "COCA COLA", "ABC Holdings", "エービーシー ホールディングス", 1, 3), {}),
        maintenance::StockEditResult::Done);
    EXPECT_EQ(w.disk("KO"), (DiskStock { 1, 4, 20, 0, "COCA" }));
    EXPECT_EQ(w.added(), std::vector<std::string> { "NEW" });
    for (const auto& e : w.index())
        if (e[0] == "KO") {
            EXPECT_EQ(e, (std::vector<std::string> { "KO", "ABC", "エービーシー" }));
        }
    EXPECT_FALSE(fs::exists(w.program / ("c" + kDay + ".txt")));
    EXPECT_FALSE(fs::exists(w.program / ("a" + kDay + ".txt")));
    EXPECT_TRUE(w.prompter.texts().empty());
}

// An empty field (a list without a choice too) or a name holding a "," or a character CP932 cannot hold is refused
// with a message; a code the master lacks is named; in each case nothing is written.
TEST(StockInfoEdit, AnEmptyFieldOrAnUnknownCodeWritesNothing)
{
    const auto unwritable = [](const char* character) { return platform::not_cp932_text(character); };
    const maintenance::FieldTexts full = fields("IBM", "IBM", "IBM CORP", "アイ", 7, 0);
    const struct {
        const char* name;
        void (*change)(maintenance::FieldTexts&);
        maintenance::StockEditResult result;
        std::string message;
    } cases[] = {
        { "no code", [](maintenance::FieldTexts& t) { t.Text3.clear(); }, maintenance::StockEditResult::Refused,
            "必要なデータが設定されていません。" },
        { "no reading", [](maintenance::FieldTexts& t) { t.Text4.clear(); }, maintenance::StockEditResult::Refused,
            "必要なデータが設定されていません。" },
        { "no company name", [](maintenance::FieldTexts& t) { t.Text5.clear(); }, maintenance::StockEditResult::Refused,
            "必要なデータが設定されていません。" },
        { "no industry", [](maintenance::FieldTexts& t) { t.gyousyucombo = maintenance::kNoSelection; },
            maintenance::StockEditResult::Refused, "必要なデータが設定されていません。" },
        { "no kind", [](maintenance::FieldTexts& t) { t.jyoujyoucombo = maintenance::kNoSelection; },
            maintenance::StockEditResult::Refused, "必要なデータが設定されていません。" },
        { "unknown code", [](maintenance::FieldTexts& t) { t.Text3 = "ZZZ"; }, maintenance::StockEditResult::NotFound,
            "銘柄コード：ZZZが見つかりません。" },
        { "a comma in the company name", [](maintenance::FieldTexts& t) { t.Text5 = "A,B CO"; },
            maintenance::StockEditResult::Refused, "銘柄名・登記社名・社名（読み）に「,」は使えません。" },
        { "a comma in the reading", [](maintenance::FieldTexts& t) { t.Text4 = "ア,イ"; },
            maintenance::StockEditResult::Refused, "銘柄名・登記社名・社名（読み）に「,」は使えません。" },
        { "a company name CP932 cannot hold", [](maintenance::FieldTexts& t) { t.Text5 = "Nestl\xC3\xA9 SA"; },
            maintenance::StockEditResult::Refused, unwritable("\xC3\xA9") },
        { "a reading CP932 cannot hold", [](maintenance::FieldTexts& t) { t.Text4 = "\xF0\x9F\x93\x88"; },
            maintenance::StockEditResult::Refused, unwritable("\xF0\x9F\x93\x88") },
    };
    for (const auto& c : cases) {
        Folder w;
        maintenance::FieldTexts t = full;
        c.change(t);
        const auto before = folderbytes(w.f.dir.path());
        EXPECT_EQ(maintenance::stockinfoedit(w.edit(), t, { .log_line = true, .ask_name = true }), c.result) << c.name;
        EXPECT_EQ(w.prompter.texts(), std::vector<std::string> { c.message }) << c.name;
        EXPECT_TRUE(w.prompter.prompts().empty()) << c.name << ": nothing asked";
        EXPECT_EQ(changedfiles(before, folderbytes(w.f.dir.path())), std::vector<std::string> {}) << c.name;
    }
}

// After three clicks the stock name is asked, proposed as Label11 shows it: an answer gives its first word of at
// most 16 characters; Cancel or an empty answer keeps Label11's first word; an answer holding a "," or a character
// CP932 cannot hold is refused.
TEST(StockInfoEdit, TheAskedStockNameTakesTheAnswersFirstWord)
{
    const struct {
        std::optional<std::string> answer;
        const char* name;
        std::string refusal = {}; // empty: done
    } cases[] = {
        { "NEWNAME OTHER", "NEWNAME" },
        { "ABCDEFGHIJKLMNOPQRS T", "ABCDEFGHIJKLMNOP" },
        { std::nullopt, "BIG" },
        { "", "BIG" },
        // refused: the master keeps its name
        { "A,B", "IBM CORP", "銘柄名・登記社名・社名（読み）に「,」は使えません。" },
        { "Stra\xC3\x9F"
          "e AG",
            "IBM CORP", platform::not_cp932_text("\xC3\x9F") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.value_or("(cancelled)"));
        Folder w;
        w.prompter.type(c.answer);
        EXPECT_EQ(
            maintenance::stockinfoedit(w.edit(), fields("IBM", "BIG BLUE", "IBM", "アイ", 7, 0), { .ask_name = true }),
            c.refusal.empty() ? maintenance::StockEditResult::Done : maintenance::StockEditResult::Refused);
        EXPECT_EQ(w.prompter.texts(),
            c.refusal.empty() ? std::vector<std::string> {} : std::vector<std::string> { c.refusal });
        EXPECT_EQ(w.disk("IBM").name, c.name);
        ASSERT_EQ(w.prompter.prompts().size(), 1u);
        EXPECT_EQ(w.prompter.prompts()[0].text, "銘柄名を指定してください。");
        EXPECT_EQ(w.prompter.prompts()[0].title, "ポルカナ（銘柄名指定）");
        EXPECT_EQ(w.prompter.proposals()[0], "BIG BLUE");
    }
}

// The system window's rules: each edit appends its line to the day's a-file, and the company name loses its
// full-width blanks as well.
TEST(StockInfoEdit, TwoEditsOfADayAppendTwoLinesToTheLog)
{
    Folder w;
    const maintenance::StockEditRules rules { .remove_name_blanks = true, .log_line = true };
    platform::write_text_lines(w.program / ("a" + kDay + ".txt"), { kDay, "AAPL,2,\"A\",\"A\",\"A\",80,2,0" });
    EXPECT_EQ(maintenance::stockinfoedit(w.edit(), fields("IBM", "IBM", "ＩＢＭ　ＣＯ", "アイ", 7, 0), rules),
        maintenance::StockEditResult::Done);
    EXPECT_EQ(maintenance::stockinfoedit(w.edit(), fields("OTC", "OTC", "OTC", "オ", 10, 3), rules),
        maintenance::StockEditResult::Done);
    EXPECT_EQ(platform::read_text_lines(w.program / ("a" + kDay + ".txt")),
        (std::vector<std::string> { kDay, "AAPL,2,\"A\",\"A\",\"A\",80,2,0",
            "IBM,1,\"IBM\",\"ＩＢＭ　ＣＯ\",\"アイ\",80,1,0", "OTC,3,\"OTC\",\"OTC\",\"オ\",0,4,0" }));
    for (const auto& e : w.index())
        if (e[0] == "IBM") {
            EXPECT_EQ(e[1], "ＩＢＭＣＯ");
        }
    EXPECT_EQ(w.disk("OTC"), (DiskStock { 3, 4, 0, 0, "OTC" }));
}

// A master that cannot be rewritten half-way through: the index, the master and vemo.add stay as they were, on disk
// and in memory, no c-file or a-file line is left, and the failure is said.
TEST(StockInfoEdit, AFailureHalfWayChangesNoFile)
{
    Folder w;
    const fs::path sys = w.data() / "vemo.sys";
    fs::rename(sys, w.f.dir.path() / "vemo.sys.saved");
    fs::create_directory(sys); // reading record 1 of the master now fails, after the index was rewritten
    const auto before = folderbytes(w.f.dir.path());
    const std::vector<store::IndexRec> index = w.f.db.index_table;
    const int index_count = w.f.db.index_count;
    EXPECT_EQ(maintenance::stockinfoedit(w.edit(), fields("KO", "KO", "KO NEW", "コ", 7, 0), { .log_line = true }),
        maintenance::StockEditResult::Failed);
    EXPECT_EQ(changedfiles(before, folderbytes(w.f.dir.path())), std::vector<std::string> {});
    EXPECT_FALSE(fs::exists(w.program / ("a" + kDay + ".txt")));
    EXPECT_FALSE(fs::exists(w.program / ("c" + kDay + ".txt")));
    EXPECT_EQ(w.f.db.index_count, index_count);
    ASSERT_GE(w.f.db.index_table.size(), index.size());
    for (int i = 1; i <= index_count; ++i)
        EXPECT_EQ(w.f.db.index_table[static_cast<std::size_t>(i)].name, index[static_cast<std::size_t>(i)].name);
    EXPECT_EQ(w.f.db.added_header.count, 2);
    ASSERT_EQ(w.prompter.shown().size(), 1u);
    EXPECT_EQ(w.prompter.shown()[0].title, "ポルカナ（メンテナンス：銘柄情報の修正）");
    EXPECT_NE(w.prompter.shown()[0].text.find("ファイルは変更していません。"), std::string::npos);
}

} // namespace stock_info_test

// The commission-plan dialog's logic: the list, the boxes over a plan, 登録 and 終了.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ledger/fee_plans.h"
#include "platform/files.h"
#include "store/fee_file.h"
#include "support/currency_values.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace fee_plans_test {

using namespace ledger;
using platform::Currency;
using testing_support::cy;

namespace {

// The file as a first start leaves it: the template plan alone, the default.
struct Plans {
    // Loading from an empty temporary folder gives the first-start state; plans are indexed from 1
    // in fee_table, so list index 0 is plan 1.
    Plans() { store::loadfeefile(db, dir.path()); }

    // A file that cannot be read yields an empty string, so byte comparisons still run instead of
    // throwing.
    std::string bytes() const { return platform::read_file_bytes(dir / store::kFeeFileName).value_or(""); }
    // at() throws for a plan number past the table instead of reading beyond it.
    std::string plan(int k) const { return db.fee_table.at(static_cast<std::size_t>(k)).name; }

    testing_support::TempDir dir;
    store::Database db;
};

} // namespace

// The boxes run in six-row blocks: limits at 0 to 5, rates at 6 to 11, add-ons at 12 to 17, then
// the minimum and maximum at 18 and 19 and the three surcharge fields at 20 to 22.
TEST(FeeBoxes, ShowEveryFieldOfThePlanInTableOrder)
{
    const FeeBoxTexts texts = feeboxtexts(store::defaultfeeplan());
    EXPECT_EQ(texts[0], "100"); // daikin_text(1)
    EXPECT_EQ(texts[5], "5000"); // daikin_text(6)
    EXPECT_EQ(texts[6], "0.38"); // feeritu_text(1)
    EXPECT_EQ(texts[12], "0"); // addryoukin_text(1)
    EXPECT_EQ(texts[18], "52.5"); // minmaxfee_text(1)
    EXPECT_EQ(texts[19], "0"); // minmaxfee_text(2)
    EXPECT_EQ(texts[22], "0"); // addryoukin2_text(3)
    store::FeeRec plan;
    // kFeeBoxCount is one past the last box, so asking for it must raise std::out_of_range.
    EXPECT_THROW(feeboxvalue(plan, kFeeBoxCount), std::out_of_range);
}

TEST(FeeBoxes, ANonNumberANegativeNumberOrANumberPastTheRangeBecomesZero)
{
    // Text that is a non-negative number in range stays exactly as typed, separators and exponent
    // included; anything else becomes "0", so 1e3 is kept while 1e20 is not.
    const std::pair<const char*, const char*> cases[]
        = { { "0.38", "0.38" }, { "-1", "0" }, { "-0.01", "0" }, { "-1,000", "0" }, { "0", "0" }, { "1,000", "1,000" },
              { "abc", "0" }, { "", "0" }, { "1e20", "0" }, { "1e3", "1e3" } };
    for (const auto& [text, after] : cases)
        EXPECT_EQ(feeboxcheck(text), after) << text;
}

TEST(FeeList, NamesCutToFiftyCharactersWithoutTrailingBlanks)
{
    Plans p;
    std::string longname;
    for (int i = 0; i < 60; ++i)
        longname += "証";
    // A second plan is appended so the list has two names; plan_count 2 bounds the list to plans 1
    // and 2.
    p.db.fee_table.push_back(store::defaultfeeplan());
    p.db.fee_table[2].name = longname;
    p.db.fee_table[1].name = "ＸＸ証券   ";
    p.db.fee_header.plan_count = 2;
    const std::vector<std::string> items = feecombotexts(p.db);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0], "ＸＸ証券");
    // Each 証 takes three bytes in UTF-8, so fifty characters are 150 bytes: the cut counts
    // characters, and the ASCII blanks after the full-width name are dropped.
    EXPECT_EQ(items[1], longname.substr(0, 50 * 3));
}

TEST(FeeRegister, FirstUseStoresPlanOneAppendsTheTemplateAndKeepsTheDefaultOnIt)
{
    // On first use the template sits alone as plan 1; registering over list index 0 overwrites it,
    // appends a fresh template as plan 2 and makes plan 1 the default.
    Plans p;
    FeeBoxTexts boxes = feeboxtexts(p.db.fee_table[1]);
    boxes[6] = "0.5";
    boxes[18] = "1e20"; // refused by its box's check before 登録 reads it
    // The box check turns 1e20 into "0", so the minimum is stored as zero.
    boxes[18] = feeboxcheck(boxes[18]);
    EXPECT_EQ(feeset(p.db, 0, 0, "私の証券", boxes), 1);
    store::savefeefile(p.db, p.dir.path());
    EXPECT_EQ(p.db.fee_header.plan_count, 2);
    EXPECT_EQ(p.db.fee_header.fee_default_plan, 1) << "the plan just registered charges new trades";
    EXPECT_EQ(p.plan(1), "私の証券");
    EXPECT_EQ(p.plan(2), "ＸＸ証券");
    EXPECT_EQ(p.db.fee_table[1].feeritu[1], cy(0.5));
    EXPECT_EQ(p.db.fee_table[1].minmaxfee[1], Currency {});
    EXPECT_EQ(feecombotexts(p.db), (std::vector<std::string> { "私の証券", "ＸＸ証券" }));
}

TEST(FeeRegister, ChoosingTheMiddlePlanAppendsNothingAndTypedNamesRenameThePlanLastChosen)
{
    Plans p;
    p.db.fee_table.push_back(store::defaultfeeplan());
    p.db.fee_table.push_back(store::defaultfeeplan());
    p.db.fee_table[2].name = "二";
    p.db.fee_header.plan_count = 3;
    const FeeBoxTexts boxes = feeboxtexts(p.db.fee_table[2]);
    // List index 1 is plan 2, which is not the last plan, so plan_count stays 3 while the default
    // moves to 2.
    EXPECT_EQ(feeset(p.db, 1, 0, "二", boxes), 2);
    store::savefeefile(p.db, p.dir.path());
    EXPECT_EQ(p.db.fee_header.plan_count, 3);
    EXPECT_EQ(p.db.fee_header.fee_default_plan, 2);
    // Typing into the combo leaves no selection: the plan last chosen (list index 0 → plan 1) is renamed.
    EXPECT_EQ(feeset(p.db, -1, 0, "新しい名前", feeboxtexts(p.db.fee_table[1])), 1);
    EXPECT_EQ(p.plan(1), "新しい名前");
    EXPECT_EQ(p.plan(2), "二");
}

TEST(FeeLeave, WritesTheHeaderAloneWithThePlanChosenNeverZero)
{
    struct Case {
        const char* what;
        int list_index;
        int fee_list_index;
        int expected;
    };
    // The plan written is the list index plus one, or, with no selection (-1), the remembered fee
    // list index plus one, so 0 never results.
    const Case cases[] = {
        { "a selection", 1, 0, 2 },
        { "typed text, no selection", -1, 1, 2 },
        { "the last plan", 2, 2, 3 },
    };
    for (const Case& c : cases) {
        Plans p;
        p.db.fee_table.push_back(store::defaultfeeplan());
        p.db.fee_table.push_back(store::defaultfeeplan());
        p.db.fee_header.plan_count = 3;
        p.db.fee_header.fee_default_plan = 1;
        store::savefeefile(p.db, p.dir.path());
        const std::string before = p.bytes();
        // This rename stays in memory only: feeleave writes just the header record, and the byte
        // comparison below would catch any plan being written.
        p.db.fee_table[1].name = "保存しない"; // only the header is written
        testing_support::ScriptedPrompter prompter;
        EXPECT_TRUE(feeleave(p.db, c.list_index, c.fee_list_index, p.dir.path(), prompter)) << c.what;
        EXPECT_TRUE(prompter.texts().empty()) << c.what;
        EXPECT_EQ(p.db.fee_header.fee_default_plan, c.expected) << c.what;
        EXPECT_EQ(p.db.fee_header.plan_count, 3) << c.what << ": no template appended";
        const std::string after = p.bytes();
        // Equal size shows nothing was appended; only the first kFeeRecordLength bytes may differ,
        // and they must equal the encoded header.
        ASSERT_EQ(after.size(), before.size()) << c.what;
        EXPECT_EQ(after.substr(store::kFeeRecordLength), before.substr(store::kFeeRecordLength)) << c.what;
        EXPECT_EQ(after.substr(0, store::kFeeRecordLength), store::encodefeeheader(p.db.fee_header).bytes()) << c.what;
        store::Database reread;
        store::loadfeefile(reread, p.dir.path());
        EXPECT_EQ(reread.fee_header.fee_default_plan, c.expected) << c.what;
    }
}

// 登録 stores negative box values as 0, like text that is no number.
TEST(FeeRegister, NegativeValuesAreStoredAsZero)
{
    Plans p;
    FeeBoxTexts boxes = feeboxtexts(p.db.fee_table[1]);
    // feeregister gets the raw box texts without feeboxcheck, so it turns the negatives into zero
    // itself.
    boxes[6] = "-0.5"; // feeritu_text(1)
    boxes[18] = "-100"; // minmaxfee_text(1)
    boxes[7] = "0.2";
    testing_support::ScriptedPrompter prompter;
    ASSERT_TRUE(feeregister(p.db, 0, 0, "私の証券", boxes, p.dir.path(), prompter));
    EXPECT_EQ(p.db.fee_table[1].feeritu[1], Currency {});
    EXPECT_EQ(p.db.fee_table[1].minmaxfee[1], Currency {});
    EXPECT_EQ(p.db.fee_table[1].feeritu[2], cy(0.2));
    EXPECT_TRUE(prompter.texts().empty());
}

// A "vemo.fee" that cannot be written (its folder is gone): 登録 and 終了 say so in Japanese, and the plans in memory
// stay as they were, as the file last written holds them.
TEST(FeeRegister, AFileThatCannotBeWrittenKeepsMemoryAsTheFile)
{
    Plans p;
    p.db.fee_table.push_back(store::defaultfeeplan());
    p.db.fee_table[2].name = "二";
    p.db.fee_header.plan_count = 2;
    p.db.fee_header.fee_default_plan = 1;
    // Copies taken before the calls show that a failed write leaves header and table as they were.
    const store::FeeHeader header = p.db.fee_header;
    const std::vector<store::FeeRec> table = p.db.fee_table;
    const std::filesystem::path gone = p.dir / "gone";
    // The message is the fixed text, a CRLF, then the full path of the file that could not be
    // written.
    const std::string expected = std::string(kFeeFileUnwritableText) + "\r\n" + (gone / store::kFeeFileName).string();

    FeeBoxTexts boxes = feeboxtexts(p.db.fee_table[2]);
    boxes[6] = "0.9";
    testing_support::ScriptedPrompter prompter;
    EXPECT_FALSE(feeregister(p.db, 1, 0, "改名", boxes, gone, prompter));
    EXPECT_EQ(prompter.texts(), std::vector<std::string> { expected });
    EXPECT_EQ(p.db.fee_header, header);
    EXPECT_EQ(p.db.fee_table, table);

    // Cleared so the message from feeleave is counted on its own.
    prompter.clear();
    EXPECT_FALSE(feeleave(p.db, 1, 0, gone, prompter));
    EXPECT_EQ(prompter.texts(), std::vector<std::string> { expected });
    EXPECT_EQ(p.db.fee_header, header) << "the default plan stays as it was";
    EXPECT_EQ(p.db.fee_table, table);
    // Neither call creates the missing folder.
    EXPECT_FALSE(std::filesystem::exists(gone));
}

} // namespace fee_plans_test

// The company-data names over stock slots filled from fixture "vemo.fin" and "vemo.acc" files.
#include <gtest/gtest.h>

#include <string>

#include "builtin_market.h"
#include "platform/date.h"
#include "platform/recordfile.h"
#include "store/company_files.h"
#include "store/lookups.h"
#include "support/temp_dir.h"

namespace company_functions_test {

using formula_test::BuiltinMarket;
using formula_test::number;
using formula_test::Result;
using platform::Currency;
using platform::makedate;
using testing_support::bar_rows;
using testing_support::put_bars;
using testing_support::TempDir;

namespace {

// AAA has company values and statements, BBB statements only. Statement item k of period p holds k × 100 + p
// (BBB: + 50). The non-consolidated periods are dated 2000/01/02, 2000/01/01, 2023/03/31 and then not at all;
// the consolidated ones only in periods 2 and 3.
void writecompanyfiles(const std::filesystem::path& dir)
{
    // AAA's single "vemo.fin" entry. The nine texts below go into the nine fields in matching
    // order.
    store::FinRec aaa;
    aaa.code = "AAA";
    const char* values[] = { "2500000", "12", "8", "160", "-3.5", "9.25", "4", "12", "100" };
    // Pointers to members pair each text with its field. This order is also the order of slot.fin
    // in fillslot, so index 7 is the fiscal month and 8 the unit shares.
    Currency store::FinRec::*fields[]
        = { &store::FinRec::shares_outstanding, &store::FinRec::dividend_per_share, &store::FinRec::earnings_per_share,
              &store::FinRec::equity_per_share, &store::FinRec::equity_ratio, &store::FinRec::return_on_equity,
              &store::FinRec::return_on_assets, &store::FinRec::fiscal_month, &store::FinRec::unit_shares };
    for (int i = 0; i < 9; ++i)
        aaa.*fields[i] = number(values[i]);
    store::FinHeader fin_header;
    fin_header.count = 1;
    // Record 1 holds the header, whose count says how many entries follow from record 2 on.
    platform::RecordFile fin(dir / store::kFinFileName, store::kFinRecordLength, platform::RecordFile::Mode::ReadWrite);
    fin.write(1, store::encodefinheader(fin_header));
    fin.write(2, store::encodefinrec(aaa));

    store::AccHeader acc_header;
    acc_header.count = 2;
    platform::RecordFile acc(dir / store::kAccFileName, store::kAccRecordLength, platform::RecordFile::Mode::ReadWrite);
    acc.write(1, store::encodeaccheader(acc_header));
    // record numbers the entries: AAA is written at 2 and BBB at 3, and being at 3 is what adds 50
    // to each of BBB's items.
    int record = 2;
    for (const char* code : { "AAA", "BBB" }) {
        store::AccRec entry;
        entry.code = code;
        // As the expectations show, closing_dates[1] dates the non-consolidated periods and [0]
        // the consolidated ones; a 0 leaves that period undated.
        entry.closing_dates[1] = { makedate(2000, 1, 2), makedate(2000, 1, 1), makedate(2023, 3, 31), 0, 0, 0 };
        entry.closing_dates[0] = { 0, 0, makedate(2023, 3, 31), makedate(2022, 3, 31), 0, 0 };
        // Items from array 2 on hold k × 100 + p. Item 3 of period 2 is 302 for AAA and 352 for
        // BBB.
        for (int k = 2; k < store::kAccArrays; ++k)
            for (int p = 0; p < store::kAccPeriods; ++p)
                entry.items[static_cast<std::size_t>(k)][static_cast<std::size_t>(p)]
                    = Currency(k * 100 + p + (record == 3 ? 50 : 0));
        acc.write(static_cast<std::uint64_t>(record++), store::encodeaccrec(entry));
    }
}

// What choosing a stock puts into its slot: the company values of its "vemo.fin" entry (0 each, fiscal month
// 3 and 1000 unit shares without one) and the position of its statement entry.
void fillslot(const store::Database& db, store::StockSlot& slot, std::string code, int rank)
{
    slot.code = code;
    slot.rank = rank;
    int fin = store::findfinrecord(db, code);
    // With no "vemo.fin" entry, every value is 0 except index 7 (fiscal month 3) and index 8 (1000
    // unit shares).
    if (fin == store::kNoValue) {
        slot.fin = {};
        slot.fin[7] = Currency(3);
        slot.fin[8] = Currency(1000);
    } else {
        const store::FinRec& r = db.fin_table[static_cast<std::size_t>(fin)];
        slot.fin = { r.shares_outstanding, r.dividend_per_share, r.earnings_per_share, r.equity_per_share,
            r.equity_ratio, r.return_on_equity, r.return_on_assets, r.fiscal_month, r.unit_shares };
    }
    // acc keeps the position of the statement entry, or kNoValue when there is none, which one
    // test later sets by hand.
    slot.acc = store::findaccrecord(db, code);
}

// The chart stock AAA closes at 40 and, on the day before, at 0 (no data); the second stock BBB at 25.
struct CompanyMarket : BuiltinMarket {
    TempDir dir;

    CompanyMarket()
    {
        // The order matters: the files are written, then loaded into db, and only then are the
        // slots filled, since fillslot searches the loaded tables.
        writecompanyfiles(dir.path());
        store::loadfinfile(db, dir.path());
        store::loadaccfile(db, dir.path());
        // AAA gets rank 7; BBB gets rank 0 in the second slot.
        fillslot(db, db.cur_slot, "AAA", 7);
        fillslot(db, db.second_slot, "BBB", 0);
        put_bars(db.chart.daily_bars, db.chart.daily_count, bar_rows(R"(
            2024/01/04 30 31 29 30 100
            2024/01/05  0  0  0  0 -
            2024/01/08 39 41 38 40 100)"));
        put_bars(db.second.daily_bars, db.second.daily_count, bar_rows(R"(
            2024/01/04 20 21 19 20 100
            2024/01/05 20 21 19 20 100
            2024/01/08 24 26 23 25 100)"));
    }
};

struct Case {
    const char* term;
    const char* value;
    bool status;
    int offset = 0;
};

void check(BuiltinMarket& m, const Case& c)
{
    EXPECT_EQ(m.eval(c.term, c.offset), (Result { number(c.value), c.status })) << c.term << " at " << c.offset;
}

} // namespace

TEST(CompanyFunctions, ValuesAndRatiosOfBothStocks)
{
    // 時価総額 is shares ÷ 1,000,000 × close, so 2.5 × 40 = 100, and at offset −2 the close is 30,
    // giving 75. 配当利回り is 12 ÷ 40 × 100 = 30. 株価収益率 is 40 ÷ 8 = 5, or 0 ÷ 8 = 0 on the day without
    // data. 純資産倍率 is 40 ÷ 160 = 0.25. BBB's zero company values make 25 ÷ 0 for the last two, so
    // those have no value.
    const Case cases[] = {
        { "銘柄ランク", "7", true },
        { "銘柄ランク(3)", "7", true },
        { "時価総額", "100", true }, // 2,500,000 / 1,000,000 × 40
        { "時価総額(0)", "100", true },
        { "時価総額(0)", "75", true, -2 },
        { "週間時価総額(0)", "100", true }, // the daily close under every name
        { "月間時価総額(0)", "100", true },
        { "時価総額(1)", "-999", false },
        { "時価総額(0,1)", "0", false },
        { "発行済株式数(5)", "2500000", true },
        { "配当利回り", "30", true },
        { "配当利回り(-1)", "-999", false }, // a close of 0 divides
        { "一株配当", "12", true },
        { "株価収益率", "5", true },
        { "株価収益率(-1)", "0", true },
        { "月間株価収益率(0)", "5", true },
        { "一株利益", "8", true },
        { "週間一株利益", "-999", false }, // only the plain names may be written alone
        { "週間一株利益(0)", "8", true },
        { "純資産倍率", "0.25", true },
        { "純資産倍率(0)", "0", true, -1 },
        { "一株株主資本", "160", true },
        { "株主資本比率", "-3.5", true },
        { "株主資本利益率", "9.25", true },
        { "総資産利益率", "4", true },
        { "決算月", "12", true },
        { "売買単位", "100", true },
        // BBB has no company values: the defaults.
        { "第二銘柄時価総額", "0", true },
        { "第二銘柄発行済株式数", "0", true },
        { "第二銘柄配当利回り", "0", true },
        { "第二銘柄一株配当(9)", "0", true },
        { "第二銘柄株価収益率", "-999", false },
        { "第二銘柄一株利益", "0", true },
        { "第二銘柄純資産倍率", "-999", false },
        { "第二銘柄株主資本比率", "0", true },
        { "第二銘柄決算月", "3", true },
        { "第二銘柄売買単位", "1000", true },
        { "第二銘柄銘柄ランク", "-999", false },
        { "週間第二銘柄時価総額(0)", "-999", false },
    };
    CompanyMarket m;
    for (const Case& c : cases)
        check(m, c);
}

TEST(CompanyFunctions, SecondStockRatiosUseItsOwnCloseOnTheSameDay)
{
    CompanyMarket m;
    // AAA's company values are copied to BBB. 2.5 × 25 = 62.5. At −1, BBB's own close of 20 on the
    // chart stock's empty day gives 50 and 12 ÷ 20 × 100 = 60. 25 ÷ 8 = 3.125.
    m.db.second_slot.fin = m.db.cur_slot.fin;
    check(m, { "第二銘柄時価総額", "62.5", true });
    check(m, { "第二銘柄時価総額(-1)", "50", true });
    check(m, { "第二銘柄配当利回り(-1)", "60", true });
    check(m, { "第二銘柄株価収益率", "3.125", true });
}

TEST(CompanyFunctions, OnlyRankFiscalMonthAndUnitSharesAreTested)
{
    CompanyMarket m;
    // Rank 0, month 13 and 0 unit shares keep their numbers but lose their status. An earnings of
    // 0 makes 株価収益率 divide by 0. An equity of −160 still holds, since 40 ÷ −160 = −0.25, so its
    // sign is not tested.
    m.db.cur_slot.rank = 0;
    m.db.cur_slot.fin[7] = Currency(13);
    m.db.cur_slot.fin[8] = Currency(0);
    m.db.cur_slot.fin[2] = Currency(0);
    m.db.cur_slot.fin[3] = Currency(-160);
    const Case cases[] = {
        { "銘柄ランク", "0", false },
        { "決算月", "13", false },
        { "売買単位", "0", false },
        { "株価収益率", "-999", false },
        { "株価収益率(-1)", "-999", false }, // 0 / 0
        { "純資産倍率", "-0.25", true },
    };
    for (const Case& c : cases)
        check(m, c);
    // Month 1 holds, like 12 and the default 3.
    m.db.cur_slot.fin[7] = Currency(1);
    check(m, { "決算月", "1", true });
}

TEST(CompanyFunctions, StatementItemsByFiscalPeriod)
{
    // The argument picks a fiscal period, not a bar. Period 1 has no value even though it is dated
    // 2000/01/01. Both (−2) and (2.5) reach period 2. A bare name or a second argument gives no
    // value.
    const Case cases[] = {
        { "単独売上高(0)", "300", true }, // dated 2000/01/02
        { "単独売上高(1)", "-999", false }, // dated 2000/01/01
        { "単独売上高(2)", "302", true },
        { "単独売上高(-2)", "302", true },
        { "単独売上高(2)", "302", true, -2 }, // the call offset is not added
        { "単独売上高(3)", "-999", false }, // never filled
        { "単独売上高(6)", "-999", false },
        { "単独売上高(2.5)", "302", true },
        { "単独売上高", "-999", false },
        { "単独売上高(2,0)", "0", false },
        { "連結売上高(0)", "-999", false }, // its consolidated period is not dated
        { "連結売上高(3)", "203", true },
        { "単独発行済み株式数(0)", "1400", true },
        { "単独繰越損益(3)", "-999", false },
        { "週間単独売上高(2)", "302", true },
        { "月間連結総資産経常利益率(3)", "2803", true },
        { "第二銘柄単独売上高(2)", "352", true },
        { "第二銘柄連結総資産(3)", "1553", true },
    };
    CompanyMarket m;
    for (const Case& c : cases)
        check(m, c);
}

TEST(CompanyFunctions, EachStatementNameReadsItsItemAndItsDates)
{
    // item is the statement array each name reads. Its row in period p holds item × 100 + p.
    struct Item {
        const char* name;
        int item;
        bool consolidated;
    } items[] = {
        { "単独売上高", 3, false },
        { "単独営業利益", 5, false },
        { "単独経常利益", 7, false },
        { "単独当期利益", 9, false },
        { "単独1株当たり利益", 11, false },
        { "単独1株当たり株主資本", 13, false },
        { "単独発行済み株式数", 14, false },
        { "単独総資産", 16, false },
        { "単独株主資本", 18, false },
        { "単独資本金", 20, false },
        { "単独有利子負債", 22, false },
        { "単独繰越損益", 23, false },
        { "単独株主資本比率", 25, false },
        { "単独含み損益", 27, false },
        { "単独総資産経常利益率", 29, false },
        { "連結売上高", 2, true },
        { "連結営業利益", 4, true },
        { "連結経常利益", 6, true },
        { "連結当期利益", 8, true },
        { "連結1株当たり利益", 10, true },
        { "連結1株当たり株主資本", 12, true },
        { "連結総資産", 15, true },
        { "連結株主資本", 17, true },
        { "連結資本金", 19, true },
        { "連結有利子負債", 21, true },
        { "連結株主資本比率", 24, true },
        { "連結含み損益", 26, true },
        { "連結総資産経常利益率", 28, true },
    };
    CompanyMarket m;
    for (const Item& i : items) {
        const std::string name = i.name;
        // Period 2 is dated for both kinds of statement, so every name holds there, for example
        // 単独売上高 reads 3 × 100 + 2 = 302.
        EXPECT_EQ(m.eval(name + "(2)"), (Result { Currency(i.item * 100 + 2), true })) << name;
        // Period 0 is dated for the non-consolidated statements only, period 3 for the consolidated ones.
        EXPECT_EQ(m.eval(name + "(0)").status, !i.consolidated) << name;
        EXPECT_EQ(m.eval(name + "(3)").status, i.consolidated) << name;
        // BBB's entry adds 50: item × 100 + 52.
        EXPECT_EQ(m.eval("第二銘柄" + name + "(2)"), (Result { Currency(i.item * 100 + 52), true })) << name;
    }
}

TEST(CompanyFunctions, AChartStockWithoutStatementsLeavesTheSecondStocksAlone)
{
    CompanyMarket m;
    // With no statement entry for the chart stock, its own statement names lose their value, while
    // the second stock's names still read BBB's entry.
    m.db.cur_slot.acc = store::kNoValue;
    check(m, { "単独売上高(2)", "-999", false });
    check(m, { "月間連結売上高(2)", "-999", false });
    check(m, { "第二銘柄単独売上高(2)", "352", true });
}

} // namespace company_functions_test

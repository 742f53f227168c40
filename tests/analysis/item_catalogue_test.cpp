// The analysis item catalogue against the item list's families, naming rules and prompts, and against the formula
// language's function table; the offset keywords and the whole-number test of the parameter boxes.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/item_catalogue.h"
#include "formula/builtins.h"
#include "formula/context.h"
#include "formula/function_terms.h"
#include "support/bar_table.h"

namespace item_catalogue_test {

namespace {

using analysis::CatalogueEntry;
using analysis::itemcatalogue;

// Positions 1-based, both ends included.
struct Family {
    // Label used only in the trace messages of the family loops.
    const char* name;
    int first;
    int last;
};

// The ranges run contiguously over positions 1 to 335. The sizes are 60 + 63 + 63 + 13 + 15 + 13 +
// 57 + 13 + 15 + 13 + 10. Weekly and monthly each have three items more than daily, and second
// daily has three fewer.
constexpr Family kDaily { "daily", 1, 60 };
constexpr Family kWeekly { "weekly", 61, 123 };
constexpr Family kMonthly { "monthly", 124, 186 };
constexpr Family kCompany { "company", 187, 199 };
constexpr Family kSingle { "non-consolidated", 200, 214 };
constexpr Family kConsolidated { "consolidated", 215, 227 };
constexpr Family kSecondDaily { "second daily", 228, 284 };
constexpr Family kSecondCompany { "second company", 285, 297 };
constexpr Family kSecondSingle { "second non-consolidated", 298, 312 };
constexpr Family kSecondConsolidated { "second consolidated", 313, 325 };
constexpr Family kOther { "spread, rank, ranking, trade, date", 326, 335 };

// Converts a 1-based position to an index; it expects a position from 1 to the catalogue size.
const CatalogueEntry& at(int position) { return itemcatalogue()[static_cast<std::size_t>(position - 1)]; }

std::vector<std::string> texts(const Family& f)
{
    std::vector<std::string> out;
    for (int p = f.first; p <= f.last; ++p)
        out.emplace_back(at(p).text);
    return out;
}

// Each search resumes after the inserted text, so a replacement that itself contains `from` is not
// scanned again. For example, replacing 日 with 週 in 株価上昇日数 gives 株価上昇週数.
std::string replaceall(std::string text, std::string_view from, std::string_view to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::vector<std::string> prefixed(std::string_view prefix, const std::vector<std::string>& names)
{
    std::vector<std::string> out;
    for (const std::string& n : names)
        out.push_back(std::string(prefix) + n);
    return out;
}

// Throws on an unknown text instead of returning null. The exception ends the current test as a
// failure, and it names the missing text.
const CatalogueEntry& entry(std::string_view text)
{
    const CatalogueEntry* e = analysis::findcatalogueentry(text);
    if (e == nullptr)
        throw std::invalid_argument("not in the catalogue: " + std::string(text));
    return *e;
}

// Checks the size, that no text appears twice, the first and last text of each family, and the
// full contents of three of the families.
TEST(ItemCatalogue, FamiliesStandInTheListsOrder)
{
    // This is fatal so that the position lookups below stay in range.
    ASSERT_EQ(itemcatalogue().size(), 335u);
    std::set<std::string_view> distinct;
    for (const CatalogueEntry& e : itemcatalogue())
        distinct.insert(e.text);
    EXPECT_EQ(distinct.size(), 335u) << "every entry is distinct";

    const struct {
        int position;
        std::string_view text;
    } bounds[] = {
        { 1, "始値" },
        { 60, "マイナスエネルギー" },
        { 61, "週間始値" },
        { 123, "週間マイナスエネルギー" },
        { 124, "月間始値" },
        { 186, "月間マイナスエネルギー" },
        { 187, "時価総額" },
        { 199, "売買単位" },
        { 200, "単独売上高" },
        { 214, "単独総資産経常利益率" },
        { 215, "連結売上高" },
        { 227, "連結総資産経常利益率" },
        { 228, "第二銘柄始値" },
        { 284, "第二銘柄マイナスエネルギー" },
        { 285, "第二銘柄時価総額" },
        { 297, "第二銘柄売買単位" },
        { 298, "第二銘柄単独売上高" },
        { 312, "第二銘柄単独総資産経常利益率" },
        { 313, "第二銘柄連結売上高" },
        { 325, "第二銘柄連結総資産経常利益率" },
    };
    for (const auto& b : bounds)
        EXPECT_EQ(at(b.position).text, b.text) << "position " << b.position;

    const std::vector<std::string> other = { "さや", "さや最大値", "さや最小値", "銘柄ランク", "ランキング順位",
        "買い値", "売り値", "買い日付", "売り日付", "日付" };
    EXPECT_EQ(texts(kOther), other);
    EXPECT_EQ(texts(kCompany),
        (std::vector<std::string> { "時価総額", "発行済株式数", "配当利回り", "一株配当", "株価収益率（ＰＥＲ）",
            "一株利益（ＥＰＳ）", "純資産倍率（ＰＢＲ）", "一株株主資本（ＢＰＳ）", "株主資本比率",
            "株主資本利益率（ＲＯＥ）", "総資産利益率（ＲＯＡ）", "決算月", "売買単位" }));
    EXPECT_EQ(texts(kSingle),
        (std::vector<std::string> { "単独売上高", "単独営業利益", "単独経常利益", "単独当期利益", "単独1株当たり利益",
            "単独1株当たり株主資本", "単独発行済み株式数", "単独総資産", "単独株主資本", "単独資本金", "単独有利子負債",
            "単独繰越損益", "単独株主資本比率", "単独含み損益", "単独総資産経常利益率" }));
}

// Weekly and monthly items are the 60 daily ones renamed, plus three items with no daily
// counterpart, which sit at fixed places.
TEST(ItemCatalogue, WeeklyAndMonthlyEntriesAreTheDailyOnesRenamed)
{
    const std::vector<std::string> daily = texts(kDaily);
    const struct {
        Family family;
        std::string_view prefix; // 週間, 月間
        std::string_view unit; // 週, 月
    } periods[] = { { kWeekly, "週間", "週" }, { kMonthly, "月間", "月" } };
    for (const auto& p : periods) {
        SCOPED_TRACE(p.family.name);
        std::vector<std::string> entries = texts(p.family);
        const std::string prefix(p.prefix);
        const std::string unit(p.unit);
        // The three entries without a daily namesake stand after the Ichimoku entries and after the SAR.
        const auto pos
            = [&](const std::string& t) { return std::find(entries.begin(), entries.end(), t) - entries.begin(); };
        const auto lagging = pos(prefix + "遅行スパン（一目均衡表）");
        EXPECT_EQ(pos(prefix + "売り残"), lagging + 1);
        EXPECT_EQ(pos(prefix + "買い残"), lagging + 2);
        EXPECT_EQ(pos(unit + "中平均株価"), pos(prefix + "ＳＡＲ") + 1);
        // With the three extra items removed, the remaining 60 must match the daily list one for
        // one.
        std::erase_if(entries, [&](const std::string& t) {
            return t == prefix + "売り残" || t == prefix + "買い残" || t == unit + "中平均株価";
        });

        // 前日比 becomes 前週比 or 前月比. Every other item gets the prefix and has each 日 replaced, so
        // 株価上昇日出来高合計 becomes 週間株価上昇週出来高合計.
        std::vector<std::string> expected;
        for (const std::string& d : daily)
            expected.push_back(d == "前日比" ? "前" + unit + "比" : prefix + replaceall(d, "日", unit));
        EXPECT_EQ(entries, expected);
    }
    for (std::string_view t : { "前週比", "前月比", "週間株価上昇週出来高合計", "月間最高値経過月数", "週中平均株価" })
        EXPECT_NE(analysis::findcatalogueentry(t), nullptr) << t;
    // There is no prefixed form of 前日比, because it is renamed rather than prefixed.
    EXPECT_EQ(analysis::findcatalogueentry("週間前日比"), nullptr);
}

// Second-stock families are the chart stock's families with 第二銘柄 in front, in the same order. The
// daily family drops α値, β値 and γ値, leaving 57 items.
TEST(ItemCatalogue, SecondStockFamiliesRepeatTheChartStocksWithoutTheRegression)
{
    std::vector<std::string> daily = texts(kDaily);
    std::erase_if(daily, [](const std::string& t) { return t == "α値" || t == "β値" || t == "γ値"; });
    EXPECT_EQ(texts(kSecondDaily), prefixed("第二銘柄", daily));
    EXPECT_EQ(texts(kSecondCompany), prefixed("第二銘柄", texts(kCompany)));
    EXPECT_EQ(texts(kSecondSingle), prefixed("第二銘柄", texts(kSingle)));
    EXPECT_EQ(texts(kSecondConsolidated), prefixed("第二銘柄", texts(kConsolidated)));
    // 銘柄ランク belongs to the other family and has no second-stock form.
    EXPECT_EQ(analysis::findcatalogueentry("第二銘柄銘柄ランク"), nullptr);
}

// The consolidated family is the 15 non-consolidated items minus 発行済み株式数 and 繰越損益, with 単独 changed
// to 連結, giving 13.
TEST(ItemCatalogue, ConsolidatedItemsAreTheNonConsolidatedLessTwo)
{
    std::vector<std::string> expected;
    for (const std::string& t : texts(kSingle))
        if (t != "単独発行済み株式数" && t != "単独繰越損益")
            expected.push_back(replaceall(t, "単独", "連結"));
    EXPECT_EQ(texts(kConsolidated), expected);

    // "1株当たり" carries the ASCII digit one, never the full-width １.
    int pershare = 0;
    // Two per-share items in each of the four financial families give 8. Items spelled with 一株 do
    // not contain 株当たり and are not counted.
    for (const CatalogueEntry& e : itemcatalogue()) {
        if (e.text.find("株当たり") == std::string_view::npos)
            continue;
        ++pershare;
        EXPECT_NE(e.text.find("1株当たり"), std::string_view::npos) << e.text;
    }
    EXPECT_EQ(pershare, 8);
    EXPECT_EQ(analysis::findcatalogueentry("単独１株当たり利益"), nullptr);
}

// Each entry uses between 0 and kBoxCount boxes. Exactly the boxes below parmcount have a prompt.
TEST(ItemCatalogue, BoxCountsAndPromptsAgree)
{
    std::map<int, int> totals;
    for (const CatalogueEntry& e : itemcatalogue()) {
        ASSERT_GE(e.parmcount, 0) << e.text;
        ASSERT_LE(e.parmcount, analysis::kBoxCount) << e.text;
        ++totals[e.parmcount];
        for (int k = 0; k < analysis::kBoxCount; ++k)
            EXPECT_EQ(e.prompts[static_cast<std::size_t>(k)].empty(), k >= e.parmcount) << e.text << " box " << k + 1;
    }
    // The counts sum to 335: 31 + 92 + 158 + 45 + 9. The 31 with no box match the shortcut count
    // checked further down.
    EXPECT_EQ(totals, (std::map<int, int> { { 0, 31 }, { 1, 92 }, { 2, 158 }, { 3, 45 }, { 4, 9 } }));
}

// In every family whose items take boxes, the prompt of the last used box is that family's offset
// prompt. Company items take no box at all.
TEST(ItemCatalogue, TheLastBoxUsedTakesTheOffsetOfItsSeries)
{
    const struct {
        Family family;
        std::string_view prompt; // over box parmcount; empty where no box is used
    } families[] = {
        { kDaily, analysis::kDayOffsetPrompt },
        { kWeekly, analysis::kWeekOffsetPrompt },
        { kMonthly, analysis::kMonthOffsetPrompt },
        { kCompany, "" },
        { kSingle, analysis::kFiscalPeriodPrompt },
        { kConsolidated, analysis::kFiscalPeriodPrompt },
        { kSecondDaily, analysis::kDayOffsetPrompt },
        { kSecondCompany, "" },
        { kSecondSingle, analysis::kFiscalPeriodPrompt },
        { kSecondConsolidated, analysis::kFiscalPeriodPrompt },
    };
    for (const auto& f : families) {
        for (int p = f.family.first; p <= f.family.last; ++p) {
            const CatalogueEntry& e = at(p);
            if (f.prompt.empty()) {
                EXPECT_EQ(e.parmcount, 0) << e.text;
                continue;
            }
            ASSERT_GE(e.parmcount, 1) << e.text;
            EXPECT_EQ(e.prompts[static_cast<std::size_t>(e.parmcount - 1)], f.prompt) << e.text;
            // A financial item takes only the fiscal-period box.
            if (f.prompt == analysis::kFiscalPeriodPrompt) {
                EXPECT_EQ(e.parmcount, 1) << e.text;
            }
        }
    }
    // The other family, checked by text. Wherever one of these items has boxes, its last box takes
    // a day offset, as with ランキング順位 and its 4 boxes.
    const struct {
        std::string_view text;
        int parmcount;
    } other[] = { { "さや", 1 }, { "さや最大値", 2 }, { "さや最小値", 2 }, { "銘柄ランク", 0 }, { "ランキング順位", 4 },
        { "買い値", 0 }, { "売り値", 0 }, { "買い日付", 0 }, { "売り日付", 0 }, { "日付", 1 } };
    for (const auto& o : other) {
        const CatalogueEntry& e = entry(o.text);
        EXPECT_EQ(e.parmcount, o.parmcount) << o.text;
        if (o.parmcount > 0) {
            EXPECT_EQ(e.prompts[static_cast<std::size_t>(o.parmcount - 1)], analysis::kDayOffsetPrompt) << o.text;
        }
    }
}

// How each period prompt of a daily entry is made for the other series: F the same; U the final 日数 becomes 週数
// or 月数 (second stock: the daily one); P 週間 or 月間 in front and every 日 changed (second stock: the daily one);
// Q as P, the second stock's with 第二銘柄 in front. One letter per box before the offset box.
const std::map<std::string, std::string, std::less<>> kOtherForms = {
    { "始値", "" },
    { "高値", "" },
    { "安値", "" },
    { "終値", "" },
    { "前日比", "" },
    { "出来高", "" },
    { "ＳＡＲ", "" },
    { "始値合計", "Q" },
    { "高値合計", "Q" },
    { "安値合計", "Q" },
    { "終値合計", "Q" },
    { "出来高合計", "P" },
    { "移動平均", "U" },
    { "移動平均乖離率", "U" },
    { "最高値", "F" },
    { "最高値出来高", "F" },
    { "終値最高値", "F" },
    { "最安値", "F" },
    { "最安値出来高", "F" },
    { "終値最安値", "F" },
    { "出来高最大値", "F" },
    { "出来高最小値", "F" },
    { "出来高合計最大値", "UF" },
    { "出来高合計最小値", "UF" },
    { "ＲＣＩ（順位相関指数）", "U" },
    { "ＲＳＩ（相対力指数）", "U" },
    { "ＶＲ（ボリュームレシオ）", "U" },
    { "％Ｋ（ストキャスティクス）", "U" },
    { "％Ｄ（ストキャスティクス）", "UU" },
    { "かぎ足値", "UFF" },
    { "かぎ足転換数", "UF" },
    { "基準値（一目均衡表）", "U" },
    { "転換値（一目均衡表）", "U" },
    { "先行スパン１（一目均衡表）", "UUU" },
    { "先行スパン２（一目均衡表）", "UU" },
    { "遅行スパン（一目均衡表）", "U" },
    { "出来高比率", "U" },
    { "出来高比率合計", "UU" },
    { "株価上昇日出来高合計", "P" },
    { "株価下降日出来高合計", "P" },
    { "株価上昇日上昇幅合計", "P" },
    { "株価下降日下降幅合計", "P" },
    { "株価上昇日数", "P" },
    { "株価下降日数", "P" },
    { "ボリンジャーバンド", "UF" },
    { "最高値経過日数", "F" },
    { "最安値経過日数", "F" },
    { "ＭＡＣＤ", "UU" },
    { "ＰＤＩ", "U" },
    { "ＭＤＩ", "U" },
    { "ＡＤＸ", "UU" },
    { "強エネルギー", "Q" },
    { "弱エネルギー", "Q" },
    { "強人気", "Q" },
    { "弱人気", "Q" },
    { "プラスエネルギー", "Q" },
    { "マイナスエネルギー", "Q" },
};

// Gives one box prompt in another series from its daily prompt and a rule letter. For the second
// stock, only Q changes the prompt, by prefixing 第二銘柄. For 週間 and 月間, F keeps the prompt, and U
// swaps the final 日数 for 週数 or 月数. P and Q both take the default branch there: the series word in
// front and every 日 replaced.
std::string otherform(char rule, const std::string& daily, std::string_view series)
{
    if (series == "第二銘柄")
        return rule == 'Q' ? "第二銘柄" + daily : daily;
    const std::string unit = series == "週間" ? "週" : "月";
    switch (rule) {
    case 'F':
        return daily;
    case 'U':
        // A U prompt without 日数 at its end is recorded as a failure, but the helper still returns
        // a string.
        EXPECT_TRUE(daily.ends_with("日数")) << daily;
        return daily.substr(0, daily.size() - std::string_view("日数").size()) + unit + "数";
    default:
        return std::string(series) + replaceall(daily, "日", unit);
    }
}

// The item text of a daily item in another series follows the same renaming as the family test,
// for example 株価上昇日数 → 週間株価上昇週数, or 第二銘柄株価上昇日数 for the second stock.
std::string formof(const std::string& daily, std::string_view series)
{
    if (series == "第二銘柄")
        return "第二銘柄" + daily;
    const std::string unit = series == "週間" ? "週" : "月";
    return daily == "前日比" ? "前" + unit + "比" : std::string(series) + replaceall(daily, "日", unit);
}

// Every daily item except α, β and γ has a rule string one letter shorter than its box count,
// because the offset box is checked separately. かぎ足値 with "UFF", for example, has 4 boxes.
TEST(ItemCatalogue, OtherSeriesPromptsFollowTheDailyRows)
{
    ASSERT_EQ(kOtherForms.size() + 3, 60u); // α, β and γ have rows of their own
    for (const auto& [daily, rules] : kOtherForms) {
        const CatalogueEntry& d = entry(daily);
        ASSERT_EQ(static_cast<std::size_t>(d.parmcount), rules.size() + 1) << daily;
        for (std::string_view series : { "週間", "月間", "第二銘柄" }) {
            const std::string form = formof(daily, series);
            // Its prompts do not follow the rule, so the own table below checks them.
            if (form == "週間マイナスエネルギー")
                continue; // below
            const CatalogueEntry& e = entry(form);
            EXPECT_EQ(e.parmcount, d.parmcount) << form;
            for (std::size_t k = 0; k < rules.size(); ++k)
                EXPECT_EQ(e.prompts[k], otherform(rules[k], std::string(d.prompts[k]), series))
                    << form << " box " << k + 1;
        }
    }
    // The rows that differ from the rule.
    const struct {
        // Rows whose first two prompts are given in full. For α, β and γ, the weekly and monthly
        // ranges differ from the daily ones, so no rule letter derives them.
        std::string_view text;
        std::string_view box1;
        std::string_view box2;
    } own[] = {
        { "週間マイナスエネルギー", "週間マイナスエネルギーを合計する日数", analysis::kWeekOffsetPrompt },
        { "月間マイナスエネルギー", "月間マイナスエネルギーを合計する月数", analysis::kMonthOffsetPrompt },
        { "α値", "移動平均日数（５～５００）", "サンプル日数（５～２００）" },
        { "β値", "移動平均日数（５～５００）", "サンプル日数（５～２００）" },
        { "γ値", "移動平均日数（５～５００）", "サンプル日数（５～２００）" },
        { "週間α値", "移動平均週数（２～１００）", "サンプル週数（５～２００）" },
        { "週間γ値", "移動平均週数（２～１００）", "サンプル週数（５～２００）" },
        { "月間β値", "移動平均月数（２～１００）", "サンプル月数（５～２００）" },
    };
    for (const auto& o : own) {
        EXPECT_EQ(entry(o.text).prompts[0], o.box1) << o.text;
        EXPECT_EQ(entry(o.text).prompts[1], o.box2) << o.text;
    }
    // The six items with no daily counterpart take only their offset box.
    for (std::string_view margin :
        { "週間売り残", "週間買い残", "週中平均株価", "月間売り残", "月間買い残", "月中平均株価" })
        EXPECT_EQ(entry(margin).parmcount, 1) << margin;
}

// A function name never holds a full-width bracket. Where it differs from the text, the text must
// be the name followed by a non-empty explanation in full-width brackets.
TEST(ItemCatalogue, FunctionNameIsTheTextLessItsExplanation)
{
    int explained = 0;
    for (const CatalogueEntry& e : itemcatalogue()) {
        EXPECT_EQ(e.function.find("（"), std::string_view::npos) << e.text;
        if (e.function == e.text)
            continue;
        ++explained;
        // std::min keeps substr from throwing when a function name is longer than its text; the
        // check below then fails instead.
        const std::string_view rest = e.text.substr(std::min(e.function.size(), e.text.size()));
        EXPECT_TRUE(e.text.starts_with(e.function) && rest.starts_with("（") && rest.ends_with("）")
            && rest.size() > std::string_view("（）").size())
            << e.text << " → " << e.function;
    }
    // Ten per price series of the chart stock and of the second stock, six per stock among the company values.
    EXPECT_EQ(explained, 52);
    EXPECT_EQ(entry("株価収益率（ＰＥＲ）").function, "株価収益率");
    EXPECT_EQ(entry("週間ＲＣＩ（順位相関指数）").function, "週間ＲＣＩ");
}

// Every item's function must be known to the formula function table. Items with boxes must accept
// their box count, and items without boxes must be shortcut names that accept one argument.
TEST(ItemCatalogue, EveryFunctionIsAFormulaFunctionTakingTheBoxCount)
{
    formula::FunctionTable table;
    formula::registerbuiltins(table);
    int shortcuts = 0;
    for (const CatalogueEntry& e : itemcatalogue()) {
        const formula::FunctionEntry* f = table.find(e.function);
        ASSERT_NE(f, nullptr) << e.function;
        if (e.parmcount == 0) {
            // Written bare, the name stands for the name with the single argument 0.
            EXPECT_TRUE(formula::isshortcutname(e.function)) << e.function;
            EXPECT_TRUE(f->pattern.accepts(1)) << e.function;
            ++shortcuts;
        } else {
            EXPECT_TRUE(f->pattern.accepts(e.parmcount)) << e.function << " with " << e.parmcount;
        }
    }
    EXPECT_EQ(shortcuts, 31);
}

// Keywords match exactly: a change of case, a suffix, a leading blank or a number outside the set
// all fail.
TEST(OffsetKeywords, AreThirtyNineDistinctWordsComparedExactly)
{
    const std::set<std::string_view> distinct(analysis::kOffsetKeywords.begin(), analysis::kOffsetKeywords.end());
    EXPECT_EQ(distinct.size(), 39u);
    const struct {
        std::string_view text;
        bool keyword;
    } cases[] = {
        { "analysisdate3", true },
        { "wanalysisdate7", true },
        { "msimulationsale3", true },
        { "simulationbuy1", true },
        { "Analysisdate3", false },
        { "analysisdate3-2", false },
        { "analysisdate8", false },
        { "simulationbuy4", false },
        { " analysisdate3", false },
        { "buyselltime", false },
        { "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(analysis::isoffsetkeyword(c.text), c.keyword) << "'" << c.text << "'";
}

// Each keyword names a bar of its own series; the formula reads it there, not at the current bar (which a text it
// does not know would give).
TEST(OffsetKeywords, TheFormulaLanguageReadsEachAsAnOffset)
{
    // Bar i closes at i, so reading bar j + 1 gives the value j + 1.
    constexpr int kBars = 40;
    std::string closes;
    for (int i = 1; i <= kBars; ++i)
        closes += std::to_string(i) + " ";
    formula::FunctionTable table;
    formula::registerbuiltins(table);
    store::Database db = testing_support::everywhere(testing_support::bar_closes(closes));
    ASSERT_EQ(db.chart.daily_count, kBars);
    formula::Context ctx(db, table);
    // The stored and analysis counts are set to the full chart, so all 40 daily bars are in range.
    ctx.stored_days = db.chart.daily_count;
    ctx.analysis_daily_count = db.chart.daily_count;
    ctx.analysis_weekly_count = db.chart.weekly_count;
    ctx.analysis_monthly_count = db.chart.monthly_count;

    // Keyword j points at bar j + 1.
    for (std::size_t j = 0; j < analysis::kOffsetKeywords.size(); ++j) {
        std::string_view kw = analysis::kOffsetKeywords[j];
        const int bar = static_cast<int>(j) + 1;
        // A leading w or m selects the weekly or monthly series and is removed before the name and
        // digit are read.
        char series = 'd';
        if (kw[0] == 'w' || kw[0] == 'm') {
            series = kw[0];
            kw.remove_prefix(1);
        }
        // The number is the single digit at the end of the keyword.
        const int number = kw.back() - '0';
        if (kw.starts_with("analysisdate")) {
            auto& positions = series == 'w' ? ctx.ana_day_positions2
                : series == 'm'             ? ctx.ana_day_positions3
                                            : ctx.ana_day_positions1;
            // analysisdate keywords fill the day-position array of their series at the index given
            // by their digit.
            positions[static_cast<std::size_t>(number)] = bar;
        } else {
            auto& bars = series == 'w' ? ctx.wsimulation_bars
                : series == 'm'        ? ctx.msimulation_bars
                                       : ctx.simulation_bars;
            // Buy n goes to slot n - 1 and sale n to slot 3 + n - 1, so msimulationsale3 lands in
            // msimulation_bars[5].
            const std::size_t slot
                = (kw.starts_with("simulationsale") ? 3u : 0u) + static_cast<std::size_t>(number - 1);
            bars[slot] = bar;
        }
    }
    // Each keyword is read with the close function of its own series and must give j + 1, which is
    // only possible if the keyword is read as bar j + 1.
    for (std::size_t j = 0; j < analysis::kOffsetKeywords.size(); ++j) {
        const std::string_view kw = analysis::kOffsetKeywords[j];
        const std::string name = kw[0] == 'w' ? "週間終値" : kw[0] == 'm' ? "月間終値" : "終値";
        const std::string term = name + "(" + std::string(kw) + ")";
        platform::Currency value(0);
        bool status = true;
        formula::evalfunction(ctx, term, value, 0, status);
        EXPECT_TRUE(status) << term;
        EXPECT_EQ(value, platform::Currency(static_cast<int>(j) + 1)) << term;
    }
}

// Text passes if, after blanks around it are ignored, it is a number that rounds to a value from
// -32768 to 32767. So 2.5 and 32767.4 pass, while 32768, -32769, text with letters, an empty text
// and a text of only blanks fail.
TEST(WholeNumberTest, PassesSixteenBitNumbersWithBlanksAround)
{
    const struct {
        std::string_view text;
        bool passes;
    } cases[] = {
        { "32767", true },
        { "-32768", true },
        { "-1", true },
        { "0", true },
        { " 5", true },
        { "5 ", true },
        { " 5 ", true },
        { "2.5", true },
        { "32767.4", true },
        { "32768", false },
        { "32767.5", false }, // rounds to the even 32768
        { "-32769", false },
        { "abc", false },
        { "5a", false },
        { "", false },
        { "   ", false },
        { "analysisdate1", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(analysis::iswholenumbertext(c.text), c.passes) << "'" << c.text << "'";
}

} // namespace

} // namespace item_catalogue_test

// The fills of the term families over a range of bars against their handlers asked at each bar.
#include "formula/series_terms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "family_forms.h"
#include "generated_stock.h"
#include "indicators/series.h"

namespace series_terms_test {

namespace {

using formula::Outcome;
using formula_test::GeneratedStock;
using indicators::Series;

std::string describe(const Outcome& o) { return o.value.to_string() + (o.status ? " (holds)" : " (no value)"); }

// For each of three seeds and every named family form, the fill from findseriesfill must be its
// own rather than perbarfill and must report the form's series. Bar for bar, it must give what
// perbarfill gives by asking the table's handler at each bar.
TEST(SeriesTermsTest, EveryFamilyFillGivesItsHandlersOutcomeAtEveryBarOfEveryForm)
{
    // Indexed by form in step with family.names: position 0 daily, 1 weekly, 2 monthly, 3 second;
    // the test requires findseriesfill to report this series for the name at that position.
    constexpr Series kForms[] = { Series::daily, Series::weekly, Series::monthly, Series::second };
    for (const unsigned seed : { 23u, 5u, 77u }) {
        GeneratedStock stock(seed);
        formula::Context ctx(stock.db, stock.table);
        for (const formula_test::FamilyForms& family : formula_test::kFamilyForms) {
            // Four forms per family, one for each entry of kForms; a null name means the family
            // has no such form.
            for (std::size_t form = 0; form < 4; ++form) {
                const char* name = family.names[form];
                if (name == nullptr)
                    continue;
                Series series {};
                const formula::SeriesFill fill = formula::findseriesfill(name, series);
                ASSERT_NE(fill, nullptr) << name;
                ASSERT_NE(fill, &formula::perbarfill) << name << " has no path of its own";
                ASSERT_EQ(series, kForms[form]) << name;
                const formula::FunctionEntry* entry = stock.table.find(name);
                ASSERT_NE(entry, nullptr) << name;

                // The arguments that give values, then a window the members refuse or that does not fit.
                const std::string args = family.short_args;
                // Each set pairs argument text with whether it is the usual case; only usual sets
                // must give a value somewhere and keep clear of the handler.
                std::vector<std::pair<std::string, bool>> arg_sets { { args, true } };
                // The long arguments are tried only for the daily and second forms, positions 0
                // and 3.
                if (form == 0 || form == 3)
                    arg_sets.emplace_back(family.long_args, true);
                // The sets whose first argument becomes 0 or 400 are marked unusual, so they are
                // compared with perbarfill but need neither a value nor a handler-free path;
                // without arguments there is no first argument to replace.
                if (!args.empty()) {
                    arg_sets.emplace_back(formula_test::withfirst(args, "0"), false);
                    arg_sets.emplace_back(formula_test::withfirst(args, "400"), false);
                }
                for (const auto& [set, usual] : arg_sets) {
                    const std::string text = formula_test::termtext(name, set, 0);
                    formula::Term term;
                    ASSERT_TRUE(formula::splitterm(text, 0, term)) << text;
                    formula::convertarguments(entry->pattern, 0, term);
                    int calls = 0;
                    // Wraps the handler to count how often the fill falls back on it; perbarfill
                    // gets the bare handler, so its calls are never counted.
                    const formula::Handler counted = [&](formula::Context& c, const formula::Term& t) {
                        ++calls;
                        return entry->handler(c, t);
                    };
                    const int count = indicators::seriescount(stock.db, series);
                    // Two ranges: every bar 1..count, then the middle third; for example count 300
                    // gives 1..300 and 100..200, so n = 101 there. Only the full range is held to
                    // the value and call checks below.
                    for (const auto& [from, to] : { std::pair { 1, count }, std::pair { count / 3, count * 2 / 3 } }) {
                        calls = 0;
                        const std::size_t n = static_cast<std::size_t>(to - from + 1);
                        std::vector<platform::Currency> got_values(n), want_values(n);
                        // Flags start at 7, so a fill that leaves a bar's flag unwritten fails the
                        // check that every flag is 0 or 1.
                        std::vector<std::uint8_t> got_ok(n, 7), want_ok(n, 7);
                        fill(ctx, series, counted, term, from, to, got_values.data(), got_ok.data());
                        const int fill_calls = calls;
                        formula::perbarfill(
                            ctx, series, entry->handler, term, from, to, want_values.data(), want_ok.data());
                        int with_value = 0;
                        for (std::size_t j = 0; j < n; ++j) {
                            // Only a flag of exactly 1 counts as holding a value; values are
                            // compared even at bars where neither side holds one.
                            const Outcome got(got_values[j], got_ok[j] == 1);
                            const Outcome want(want_values[j], want_ok[j] == 1);
                            ASSERT_LE(got_ok[j], 1) << text;
                            with_value += want.status ? 1 : 0;
                            if (got.value != want.value || got.status != want.status) {
                                ADD_FAILURE() << "seed " << seed << ", " << text << " over " << from << ".." << to
                                              << " at bar " << from + static_cast<int>(j) << ": " << describe(got)
                                              << ", by its handler " << describe(want);
                                // Stops at the first differing bar of a range, so one mismatch
                                // gives one failure line rather than one per later bar.
                                break;
                            }
                        }
                        // Usual sets over the full range must give a value at some bar and never
                        // call the handler; other sets and the middle range need only match
                        // perbarfill.
                        if (usual && from == 1) {
                            EXPECT_GT(with_value, 0) << "seed " << seed << ", " << text << " has no value anywhere";
                            EXPECT_EQ(fill_calls, 0) << "seed " << seed << ", " << text << " went through its handler";
                        }
                    }
                }
            }
        }
    }
}

// Each name here, including one that names nothing, must make findseriesfill return nullptr.
TEST(SeriesTermsTest, NamesWithoutAFillHaveNone)
{
    for (const char* name : { "かぎ足値", "週間かぎ足転換数", "先行スパン１", "遅行スパン", "週間売り残",
             "月中平均株価", "買い値", "第二銘柄日付", "ランキング順位", "未知の名前" }) {
        Series series {};
        EXPECT_EQ(formula::findseriesfill(name, series), nullptr) << name;
    }
}

} // namespace

} // namespace series_terms_test

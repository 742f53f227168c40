// No look-ahead: a formula evaluated at a past day of the loaded series, through the term cache and the
// simulation's cut alike (store::StoreCut), reads no daily, weekly or monthly bar and no margin report dated
// after that day.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "formula/builtins.h"
#include "formula/context.h"
#include "formula/formula_text.h"
#include "formula/series_evaluator.h"
#include "platform/date.h"
#include "store/periods.h"
#include "store/series_cut.h"

namespace series_cut_test {

using formula::Context;
using formula::Formula;
using formula::Outcome;
using platform::Currency;
using platform::makedate;
using store::Bar;
using store::Database;
using store::MarginBar;

namespace {

constexpr int kFriday = 6; // platform::weekday: Sunday 1 … Saturday 7

// Seven weeks of five trading days from Monday 2024/01/22 (three months: the 1st of February is a Thursday, the
// 1st of March a Friday). Each day's high is above every high before it, so that a period's high up to a day is
// that day's, and its close is its own; week w's margin report is dated on its Friday, sell 1000 w and buy 10 w.
// The second stock trades the same days at other prices.
struct Market {
    Database db;
    std::vector<double> dates { 0 };

    Market()
    {
        for (double date = makedate(2024, 1, 22); date <= makedate(2024, 3, 8); ++date)
            if (platform::weekday(date) != 1 && platform::weekday(date) != 7)
                dates.push_back(date);
        const int n = days();
        for (store::StockSeries* s : { &db.chart, &db.second }) {
            const double base = s == &db.chart ? 100 : 500;
            s->daily_bars.assign(1, Bar {});
            for (int d = 1; d <= n; ++d) {
                Bar b;
                b.date = dates[static_cast<std::size_t>(d)];
                b.open = Currency::from_double(base + d);
                b.high = Currency::from_double(base + 2 * d);
                b.low = Currency::from_double(base);
                b.close = Currency::from_double(base + d + 0.5);
                b.volume = Currency(1000 + d);
                s->daily_bars.push_back(b);
            }
            s->daily_count = n;
            s->weekly_bars = store::makeweeklybars(s->daily_bars, n);
            s->monthly_bars = store::makemonthlybars(s->daily_bars, n);
            s->weekly_count = static_cast<int>(s->weekly_bars.size()) - 1;
            s->monthly_count = static_cast<int>(s->monthly_bars.size()) - 1;
            s->weekly_margin.assign(1, MarginBar {});
            for (int w = 1; w <= s->weekly_count; ++w)
                s->weekly_margin.push_back(
                    { s->weekly_bars[static_cast<std::size_t>(w)].date + 4, Currency(1000 * w), Currency(10 * w) });
            s->monthly_margin
                = store::makemonthlymargin(s->weekly_bars, s->weekly_count, s->weekly_margin, s->monthly_count);
        }
        db.daily_pos = n;
        db.weekly_pos = db.chart.weekly_count;
        db.monthly_pos = db.chart.monthly_count;
    }

    int days() const { return static_cast<int>(dates.size()) - 1; }
    double date(int d) const { return dates[static_cast<std::size_t>(d)]; }
    int weekof(int d) const { return (d - 1) / 5 + 1; }
    bool friday(int d) const { return platform::weekday(date(d)) == kFriday; }
    bool monthbegins(int d) const
    {
        return d == 1 || platform::dateparts(date(d)).month != platform::dateparts(date(d - 1)).month;
    }

    // The first day of the period of day d.
    int weekstart(int d) const { return (weekof(d) - 1) * 5 + 1; }
    int monthstart(int d) const
    {
        while (!monthbegins(d))
            --d;
        return d;
    }

    // What day d knows of the margins: week w's report once its Friday is reached, else the week before's.
    int reportedweek(int d) const { return friday(d) ? weekof(d) : weekof(d) - 1; }
    // A month holds the balances of the last week that starts in it; none when d's week started before it.
    Currency monthlysell(int d) const
    {
        const bool week_in_month = weekstart(d) >= monthstart(d);
        return week_in_month ? Currency(1000 * reportedweek(d)) : Currency(0);
    }
};

std::string describe(const Outcome& o) { return o.value.to_string() + (o.status ? " (holds)" : " (no value)"); }

std::vector<Outcome> everybar(Market& m, const std::string& text)
{
    Context ctx(m.db, formula::builtintable());
    return formula::valuesateverybar(ctx, Formula(text), 0, 1, m.days());
}

} // namespace

// A weekly or monthly bar at a day is built from its period's days up to that day, and no term sees a daily bar
// after it.
TEST(SeriesCut, APastDayReadsNoBarAfterIt)
{
    Market m;
    const int n = m.days();
    struct Case {
        const char* formula;
        std::function<Currency(int)> expected; // at day d
    } cases[] = {
        { "終値(0)", [&](int d) { return m.db.chart.daily_bars[static_cast<std::size_t>(d)].close; } },
        { "高値(0)", [&](int d) { return Currency::from_double(100 + 2 * d); } },
        { "週間高値(0)", [&](int d) { return Currency::from_double(100 + 2 * d); } },
        { "週間終値(0)", [&](int d) { return Currency::from_double(100 + d + 0.5); } },
        { "週間始値(0)", [&](int d) { return Currency::from_double(100 + m.weekstart(d)); } },
        { "月間高値(0)", [&](int d) { return Currency::from_double(100 + 2 * d); } },
        { "月間終値(0)", [&](int d) { return Currency::from_double(100 + d + 0.5); } },
        { "月間出来高(0)",
            [&](int d) {
                int sum = 0;
                for (int i = m.monthstart(d); i <= d; ++i)
                    sum += 1000 + i;
                return Currency(sum);
            } },
        { "第二銘柄高値(0)", [&](int d) { return Currency::from_double(500 + 2 * d); } },
    };
    for (const Case& c : cases) {
        const std::vector<Outcome> got = everybar(m, c.formula);
        ASSERT_EQ(static_cast<int>(got.size()), n);
        for (int d = 1; d <= n; ++d) {
            const Outcome& o = got[static_cast<std::size_t>(d - 1)];
            EXPECT_TRUE(o.status) << c.formula << " at day " << d;
            EXPECT_EQ(o.value, c.expected(d)) << c.formula << " at day " << d << ": " << describe(o);
        }
    }
    // A term that looks a bar ahead has nothing to read at any day.
    for (const char* ahead : { "終値(1)", "週間終値(1)", "月間終値(1)" }) {
        const std::vector<Outcome> got = everybar(m, ahead);
        for (int d = 1; d <= n; ++d)
            EXPECT_FALSE(got[static_cast<std::size_t>(d - 1)].status) << ahead << " at day " << d;
    }
}

// The mended fault: before a week's report date the week holds the report before it, as a week without a report
// does, and the month built from it too; from the report's day on the week holds its report.
TEST(SeriesCut, AMarginReportDatedAfterTheDayIsNotSeen)
{
    Market m;
    const int n = m.days();
    const std::vector<Outcome> sell = everybar(m, "週間売り残(0)");
    const std::vector<Outcome> buy = everybar(m, "週間買い残(0)");
    const std::vector<Outcome> before = everybar(m, "週間売り残(-1)");
    const std::vector<Outcome> monthly = everybar(m, "月間売り残(0)");
    for (int d = 1; d <= n; ++d) {
        const std::size_t i = static_cast<std::size_t>(d - 1);
        const int w = m.reportedweek(d);
        EXPECT_EQ(sell[i].value, Currency(1000 * w)) << "day " << d << ": " << describe(sell[i]);
        EXPECT_EQ(buy[i].value, Currency(10 * w)) << "day " << d << ": " << describe(buy[i]);
        if (m.weekof(d) >= 2) {
            EXPECT_EQ(before[i].value, Currency(1000 * (m.weekof(d) - 1))) << "day " << d;
        }
        EXPECT_EQ(monthly[i].value, m.monthlysell(d)) << "day " << d << ": " << describe(monthly[i]);
    }

    // The cut itself: on the Wednesday of week 3 no balance is dated after the day.
    store::StoreCut cut(m.db, n);
    const int wednesday = 13;
    ASSERT_EQ(platform::weekday(m.date(wednesday)), 4);
    cut.moveto(wednesday);
    const store::StockSeries& at = cut.chart().series();
    ASSERT_EQ(at.weekly_count, 3);
    for (const std::vector<MarginBar>* margins : { &at.weekly_margin, &at.monthly_margin })
        for (const MarginBar& mb : *margins)
            EXPECT_LE(mb.date, m.date(wednesday));
    EXPECT_EQ(at.weekly_margin[3].date, m.date(10)); // week 2's Friday report, carried
    EXPECT_EQ(at.weekly_margin[3].sell, Currency(2000));
    cut.moveto(wednesday + 2);
    EXPECT_EQ(cut.chart().series().weekly_margin[3].sell, Currency(3000));
}

// The store's cut swaps whole values in and out: both stocks cut at the day with the positions at their ends,
// and everything back as it was afterwards, also when the evaluation throws.
TEST(SeriesCut, TheStoreCutSwapsBothStocksAndThePositionsInAndOut)
{
    Market m;
    const Database loaded = m.db;
    {
        store::StoreCut cut(m.db, m.days());
        cut.moveto(12);
        try {
            const store::CutInPlace in_place(cut, m.db);
            EXPECT_EQ(m.db.chart.daily_count, 12);
            EXPECT_EQ(m.db.second.daily_count, 12);
            EXPECT_EQ(m.db.second.daily_bars.back().date, m.date(12));
            EXPECT_EQ(m.db.chart.weekly_count, 3);
            EXPECT_EQ(m.db.second.monthly_count, 2);
            EXPECT_EQ(m.db.daily_pos, 12);
            EXPECT_EQ(m.db.weekly_pos, 3);
            EXPECT_EQ(m.db.monthly_pos, 2);
            EXPECT_THROW(cut.moveto(13), std::logic_error);
            throw std::runtime_error("a term failed");
        } catch (const std::runtime_error&) {
        }
        EXPECT_FALSE(cut.exchanged());
    }
    EXPECT_EQ(m.db.chart.daily_count, loaded.chart.daily_count);
    EXPECT_EQ(m.db.chart.daily_bars.size(), loaded.chart.daily_bars.size());
    EXPECT_EQ(m.db.second.weekly_margin.size(), loaded.second.weekly_margin.size());
    EXPECT_EQ(m.db.daily_pos, loaded.daily_pos);
    EXPECT_EQ(m.db.monthly_pos, loaded.monthly_pos);
    EXPECT_THROW(store::StoreCut(m.db, m.days() + 1), std::invalid_argument);
}

// A cut for readers of some parts builds those parts as the whole cut does, moving forward and back, and no
// bar of the others.
TEST(SeriesCut, ACutOfSomePartsBuildsThemAsTheWholeCutAndNothingElse)
{
    const struct {
        const char* name;
        store::SeriesParts parts;
    } cases[] = {
        { "daily bars only", store::kDailyOnly },
        { "weeks", { true, false, false } },
        { "months", { false, true, false } },
        { "margins", { false, false, true } },
        { "weeks, months and margins", {} },
    };
    const auto samebars = [](const std::vector<Bar>& a, const std::vector<Bar>& b) {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].date != b[i].date || a[i].open != b[i].open || a[i].high != b[i].high || a[i].low != b[i].low
                || a[i].close != b[i].close || a[i].volume != b[i].volume)
                return false;
        return true;
    };
    const auto samemargins = [](const std::vector<MarginBar>& a, const std::vector<MarginBar>& b) {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].date != b[i].date || a[i].sell != b[i].sell || a[i].buy != b[i].buy)
                return false;
        return true;
    };
    Market m;
    for (const auto& c : cases) {
        store::StoreCut whole(m.db, m.days());
        store::StoreCut part(m.db, m.days(), c.parts, c.parts);
        const bool weeks = c.parts.weekly || c.parts.margins;
        for (int d : { 1, 4, 5, 6, 9, 10, 11, 30, 31, 3, 35 }) {
            whole.moveto(d);
            part.moveto(d);
            const store::StockSeries& a = whole.chart().series();
            const store::StockSeries& b = part.chart().series();
            const std::string at = std::string(c.name) + ", day " + std::to_string(d);
            EXPECT_EQ(b.daily_count, d) << at;
            EXPECT_TRUE(samebars(a.daily_bars, b.daily_bars)) << at;
            EXPECT_EQ(b.weekly_count, weeks ? a.weekly_count : 0) << at;
            EXPECT_TRUE(samebars(b.weekly_bars, weeks ? a.weekly_bars : std::vector<Bar>(1))) << at;
            EXPECT_EQ(b.monthly_count, c.parts.monthly ? a.monthly_count : 0) << at;
            EXPECT_TRUE(samebars(b.monthly_bars, c.parts.monthly ? a.monthly_bars : std::vector<Bar>(1))) << at;
            EXPECT_TRUE(samemargins(b.weekly_margin, c.parts.margins ? a.weekly_margin : std::vector<MarginBar>(1)))
                << at;
            if (c.parts.margins && c.parts.monthly) {
                EXPECT_TRUE(samemargins(b.monthly_margin, a.monthly_margin)) << at;
            }
        }
    }
}

// A move over many days groups the days it passes over only where it stops: a cut moved straight to a day holds
// what one moved there a day at a time holds, bars, balances and the days' periods.
TEST(SeriesCut, AMoveOverManyDaysEqualsOneDayAtATime)
{
    Market m;
    const int n = m.days();
    store::StoreCut stepped(m.db, n);
    for (int d = 1; d <= n; ++d) {
        stepped.moveto(d);
        store::StoreCut straight(m.db, n);
        straight.moveto(d);
        const store::StockSeries& a = stepped.chart().series();
        const store::StockSeries& b = straight.chart().series();
        ASSERT_EQ(a.weekly_count, b.weekly_count) << "day " << d;
        ASSERT_EQ(a.monthly_count, b.monthly_count) << "day " << d;
        for (const auto& [x, y] :
            { std::pair { &a.weekly_bars, &b.weekly_bars }, { &a.monthly_bars, &b.monthly_bars } }) {
            ASSERT_EQ(x->size(), y->size()) << "day " << d;
            for (std::size_t i = 0; i < x->size(); ++i) {
                const Bar& p = (*x)[i];
                const Bar& q = (*y)[i];
                EXPECT_TRUE(p.date == q.date && p.open == q.open && p.high == q.high && p.low == q.low
                    && p.close == q.close && p.volume == q.volume)
                    << "day " << d << ", period " << i;
            }
        }
        for (const auto& [x, y] :
            { std::pair { &a.weekly_margin, &b.weekly_margin }, { &a.monthly_margin, &b.monthly_margin } }) {
            ASSERT_EQ(x->size(), y->size()) << "day " << d;
            for (std::size_t i = 0; i < x->size(); ++i)
                EXPECT_TRUE((*x)[i].date == (*y)[i].date && (*x)[i].sell == (*y)[i].sell && (*x)[i].buy == (*y)[i].buy)
                    << "day " << d << ", margin " << i;
        }
        EXPECT_EQ(stepped.chart().weekof(), straight.chart().weekof()) << "day " << d;
        EXPECT_EQ(stepped.chart().monthof(), straight.chart().monthof()) << "day " << d;
    }
}

} // namespace series_cut_test

// Point and figure: boxes, columns, mark kinds, dates of finished columns, the builder's results.
#include <gtest/gtest.h>

#include "indicators/point_and_figure.h"
#include "support/bar_table.h"
#include "support/currency_values.h"

namespace point_and_figure_test {

using indicators::IndicatorError;
using indicators::PointAndFigureMark;
using indicators::State;
using platform::Currency;
using testing_support::bar_closes;
using testing_support::put_bars;

namespace {

using testing_support::cy;

// Tests the point and figure builder on daily closes. pointandfiguredaily takes the bars, the
// state, a bar count, a rate, a reversal r in boxes and an offset. It fills a mark list and a
// column list, compared from index 1 on, with entry 0 unused. It returns the mark count, or the
// fallback if no column is formed. It also leaves the column count, box count and box size in
// State. A mark's kind is 1 when rising and −1 when falling, or ±2 for the first mark past the
// previous column of its direction.
store::Database daily(const char* closes)
{
    store::Database db;
    put_bars(db.chart.daily_bars, db.chart.daily_count, bar_closes(closes));
    return db;
}

// One expected mark: its price text, its kind, its column number from 1, and a bar index into
// daily_bars.
struct Expected {
    const char* price;
    int kind;
    int column;
    int bar; // the bar whose date the mark carries
};

// The size check adds one for the unused entry 0, and marks are matched in order from entry 1.
void expect_marks(const store::Database& db, const std::vector<PointAndFigureMark>& marks,
    std::initializer_list<Expected> expected, const char* name)
{
    ASSERT_EQ(marks.size(), expected.size() + 1) << name;
    std::size_t i = 1;
    for (const auto& e : expected) {
        EXPECT_EQ(marks[i].price, cy(e.price)) << name << ", mark " << i;
        EXPECT_EQ(marks[i].kind, e.kind) << name << ", mark " << i;
        EXPECT_EQ(marks[i].column, e.column) << name << ", mark " << i;
        EXPECT_EQ(marks[i].date, db.chart.daily_bars[e.bar].date) << name << ", mark " << i;
        ++i;
    }
}

} // namespace

TEST(PointAndFigure, ThreeColumnsFromFiveCloses)
{
    auto db = daily("100 104.5 101 98 103");
    State st;
    std::vector<PointAndFigureMark> marks, columns;
    // With a box of 1 and r = 3, 104.5 makes the rising column 101 to 104. Then 98 falls more than
    // three boxes below 104, so the falling column runs 103 to 99. Then 103 turns back up, giving
    // 100 to 103: 4 + 5 + 4 = 13 marks.
    EXPECT_EQ(indicators::pointandfiguredaily(db, st, 5, 1, 3, 0, marks, columns, -999), 13);
    EXPECT_EQ(st.pointandfigure_columns, 3);
    EXPECT_EQ(st.pointandfigure_boxes, 7);
    EXPECT_EQ(st.pointandfigure_boxsize, Currency(1));
    expect_marks(db, marks,
        {
            { "101", 1, 1, 2 },
            { "102", 1, 1, 2 },
            { "103", 1, 1, 2 },
            { "104", 1, 1, 2 },
            { "103", -1, 2, 4 },
            { "102", -1, 2, 4 },
            { "101", -1, 2, 4 },
            { "100", -1, 2, 4 },
            { "99", -1, 2, 4 },
            { "100", 1, 3, 5 },
            { "101", 1, 3, 5 },
            { "102", 1, 3, 5 },
            { "103", 1, 3, 5 },
        },
        "example");
    // A column entry holds the date and close of its last bar, and its kind field holds the
    // column's mark count.
    ASSERT_EQ(columns.size(), 4u);
    struct Column {
        int bar;
        const char* close;
        int marks;
    } expected[] = { { 2, "104.5", 4 }, { 4, "98", 5 }, { 5, "103", 4 } };
    for (int c = 1; c <= 3; ++c) {
        EXPECT_EQ(columns[c].date, db.chart.daily_bars[expected[c - 1].bar].date) << "column " << c;
        EXPECT_EQ(columns[c].price, cy(expected[c - 1].close)) << "column " << c;
        EXPECT_EQ(columns[c].kind, expected[c - 1].marks) << "column " << c;
    }
}

TEST(PointAndFigure, FinishedColumnsTakeTheDateOfTheirLastMark)
{
    // Boxes start at 101 (the lowest close lies below box 1). The rising column grows over two bars; when the
    // falling column starts, all its marks take bar 3's date.
    auto db = daily("100 104.5 106 101");
    State st;
    std::vector<PointAndFigureMark> marks, columns;
    EXPECT_EQ(indicators::pointandfiguredaily(db, st, 4, 1, 3, 0, marks, columns, -999), 10);
    expect_marks(db, marks,
        {
            { "102", 1, 1, 3 },
            { "103", 1, 1, 3 },
            { "104", 1, 1, 3 },
            { "105", 1, 1, 3 },
            { "106", 1, 1, 3 },
            { "105", -1, 2, 4 },
            { "104", -1, 2, 4 },
            { "103", -1, 2, 4 },
            { "102", -1, 2, 4 },
            { "101", -1, 2, 4 },
        },
        "extension then reversal");
    EXPECT_EQ(columns[1].kind, 5);
}

TEST(PointAndFigure, OnlyTheFirstMarkBeyondThePreviousColumnIsMarkedTwo)
{
    auto db = daily("100 104.5 98 106");
    State st;
    std::vector<PointAndFigureMark> marks, columns;
    EXPECT_EQ(indicators::pointandfiguredaily(db, st, 4, 1, 3, 0, marks, columns, -999), 16);
    std::vector<int> kinds;
    for (std::size_t i = 10; i < marks.size(); ++i)
        kinds.push_back(marks[i].kind);
    EXPECT_EQ(kinds, (std::vector<int> { 1, 1, 1, 1, 1, 2, 1 })) << "column 3 rises from 100 to 106 past the top 104";

    // The same state and vectors are reused. The expected kinds read from entry 1 on, which relies
    // on the new run leaving 22 marks in place of the first run's 16.
    db = daily("100 96 104 93");
    EXPECT_EQ(indicators::pointandfiguredaily(db, st, 4, 1, 3, 0, marks, columns, -999), 22);
    kinds.clear();
    for (std::size_t i = 1; i < marks.size(); ++i)
        kinds.push_back(marks[i].kind);
    EXPECT_EQ(
        kinds, (std::vector<int> { -1, -1, -1, -1, 1, 1, 1, 1, 1, 1, 1, 1, -1, -1, -1, -1, -1, -1, -1, -1, -2, -1 }))
        << "the first falling column never has −2; column 3 falls from 103 to 94 past the bottom 96";
}

TEST(PointAndFigure, GridAndLevels)
{
    // result is the mark count or −999, and boxsize is the text of the expected box size. A first
    // close of 100 gives a box of 1 and 200 gives 2. A close under a dollar gives 0.01.
    struct Case {
        const char* name;
        const char* closes;
        int n, rate, r;
        int result;
        int columns;
        int boxes;
        const char* boxsize;
    } cases[] = {
        { "box of a close under a dollar is at least 0.01", "0.5 0.6 0.4", 3, 1, 3, 29, 2, 21, "0.01" },
        { "a close exactly at the continuation level does nothing", "100 103", 2, 1, 3, -999, 1, 4, "1" },
        { "closes that never pass the first levels", "100 101 99 102", 4, 1, 3, -999, 1, 4, "1" },
        { "the first bar with data sets the box size", "- 200 100 103", 4, 1, 3, 49, 1, 51, "2" },
        { "window does not fit", "100 104 108", 4, 1, 3, -999, 1, 0, "0" },
        { "more than 1000 boxes and 3000 marks", "1 40", 2, 1, 3, 3899, 1, 3901, "0.01" },
    };
    for (const auto& c : cases) {
        auto db = daily(c.closes);
        State st;
        std::vector<PointAndFigureMark> marks, columns;
        EXPECT_EQ(indicators::pointandfiguredaily(db, st, c.n, c.rate, c.r, 0, marks, columns, -999), c.result)
            << c.name;
        EXPECT_EQ(st.pointandfigure_columns, c.columns) << c.name;
        EXPECT_EQ(st.pointandfigure_boxes, c.boxes) << c.name;
        EXPECT_EQ(st.pointandfigure_boxsize, cy(c.boxsize)) << c.name;
    }
}

TEST(PointAndFigure, ReversalBelowOneBoxIsRefused)
{
    auto db = daily("100 104.5 101 98 103");
    State st;
    std::vector<PointAndFigureMark> marks, columns;
    // A reversal of 0 boxes throws, and so does an offset of 1.
    EXPECT_THROW(indicators::pointandfiguredaily(db, st, 5, 1, 0, 0, marks, columns, -999), IndicatorError);
    EXPECT_THROW(indicators::pointandfiguredaily(db, st, 5, 1, 3, 1, marks, columns, -999), IndicatorError);
}

} // namespace point_and_figure_test

// The paged grid's scroll bar: values kept within the list, one filling per change, and a change asked for
// while the page is being filled run after that filling rather than inside it.
#include <gtest/gtest.h>

#include <vector>

#include <QScrollBar>

#include "lists/list_grid_form.h"

namespace paged_grid_form_test {

namespace {

TEST(PagedGrid, ValuesStayInTheListAndEachChangeFillsOnce)
{
    QScrollBar bar(Qt::Vertical);
    lists::PageRange range { 2, 20, 9 };
    std::vector<int> filled;
    lists::PagedGrid paged(
        &bar, [&] { return range; }, [&](int first) { filled.push_back(first); });
    struct Step {
        const char* name;
        int value;
        std::vector<int> fills;
    } steps[] = {
        { "below the first position", 1, { 2 } },
        { "within", 7, { 7 } },
        { "past the last full page", 50, { 12 } },
        { "the same value again fills again", 12, { 12 } },
    };
    for (const auto& s : steps) {
        filled.clear();
        paged.setvalue(s.value);
        EXPECT_EQ(filled, s.fills) << s.name;
        EXPECT_EQ(bar.value(), s.fills.back()) << s.name;
        EXPECT_EQ(bar.maximum(), 12) << s.name;
    }
    // The user drags the bar: one filling.
    filled.clear();
    bar.setValue(5);
    EXPECT_EQ(filled, std::vector<int> { 5 });
    // The list shrinks below a page: it stays at its first position, the maximum follows.
    range.last = 6;
    filled.clear();
    paged.refresh();
    EXPECT_EQ(filled, std::vector<int> { 2 });
    EXPECT_EQ(bar.maximum(), 2);
    // An empty list: the first position, nothing beyond the maximum.
    range.last = 0;
    paged.setvalue(9);
    EXPECT_EQ(bar.value(), 2);
    EXPECT_EQ(bar.maximum(), 2);
}

TEST(PagedGrid, AChangeDuringAFillingRunsAfterIt)
{
    QScrollBar bar(Qt::Vertical);
    std::vector<int> filled;
    int depth = 0, deepest = 0;
    lists::PagedGrid* self = nullptr;
    lists::PagedGrid paged(
        &bar,
        [] {
            return lists::PageRange { 1, 100, 9 };
        },
        [&](int first) {
            ++depth;
            deepest = std::max(deepest, depth);
            filled.push_back(first);
            if (first == 10)
                self->setvalue(30); // a filling that moves the list on
            --depth;
        });
    self = &paged;
    paged.setvalue(10);
    EXPECT_EQ(filled, (std::vector<int> { 10, 30 }));
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(bar.value(), 30);
}

} // namespace

} // namespace paged_grid_form_test

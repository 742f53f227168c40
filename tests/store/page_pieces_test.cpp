// A page line cut at ">" as far as its limit, and the scan that keeps no piece.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/page_pieces.h"

namespace page_pieces_test {

TEST(PagePieces, CutAsFarAsTheLimit)
{
    struct Case {
        std::string text;
        std::size_t limit;
        std::vector<std::string_view> pieces;
        bool whole;
    };
    const Case cases[] = {
        { "", 5, { "" }, true },
        { "a", 5, { "a" }, true },
        { "a<b>c>", 5, { "a<b", "c", "" }, true },
        { ">>", 3, { "", "", "" }, true },
        { "a>b>c", 3, { "a", "b", "c" }, true },
        { "a>b>c>d", 3, { "a", "b", "c" }, false },
        { "a>b>c>", 3, { "a", "b", "c" }, false },
        { "a>b", 1, { "a" }, false },
        { "a>b", 0, { "a" }, false },
    };
    // The vector starts with an unrelated piece and is reused across cases, so each expected list
    // also shows that cutpieces replaces what the vector held.
    std::vector<std::string_view> pieces { "left over" };
    for (const Case& c : cases) {
        // The result is true only when the whole text fits in limit pieces. A trailing separator
        // adds one more, empty, piece, so "a>b>c>" needs four pieces and fails at 3. A limit of 0
        // still yields the first piece.
        EXPECT_EQ(store::cutpieces(c.text, '>', c.limit, pieces), c.whole) << c.text << " " << c.limit;
        EXPECT_EQ(pieces, c.pieces) << c.text << " " << c.limit;
    }
    // The separator is a parameter: the same call cut at "<" gives three pieces.
    EXPECT_TRUE(store::cutpieces("x<y<z", '<', 10, pieces));
    EXPECT_EQ(pieces, (std::vector<std::string_view> { "x", "y", "z" }));
}

// A line of sixteen million ">" keeps the limit's pieces, whatever the line holds beyond them.
TEST(PagePieces, ALongLineKeepsTheLimitsPieces)
{
    const std::string line = "head>" + std::string(16000000, '>') + "tail";
    std::vector<std::string_view> pieces;
    EXPECT_FALSE(store::cutpieces(line, '>', 1000, pieces));
    ASSERT_EQ(pieces.size(), 1000u);
    EXPECT_EQ(pieces.front(), "head");
    EXPECT_EQ(pieces.back(), "");
    // A capacity of at most 2048 shows the vector grows only toward the limit, not with the
    // millions of separators past it.
    EXPECT_LE(pieces.capacity(), 2048u);
}

TEST(PagePieces, FindPieceStopsAtTheFirstWanted)
{
    std::vector<std::string> seen;
    const auto wanted = [&seen](std::string_view piece) {
        seen.emplace_back(piece);
        return piece.starts_with("http:");
    };
    EXPECT_EQ(store::findpiece("a<b>http:x<c>http:y", '>', wanted), std::optional<std::string_view>("http:x<c"));
    // The predicate sees the pieces in order and is not called after the first match.
    EXPECT_EQ(seen, (std::vector<std::string> { "a<b", "http:x<c" }));
    seen.clear();
    EXPECT_EQ(store::findpiece("a>b>", '>', wanted), std::nullopt);
    // With no match every piece is visited, the empty one after the trailing separator included.
    EXPECT_EQ(seen, (std::vector<std::string> { "a", "b", "" }));
}

} // namespace page_pieces_test

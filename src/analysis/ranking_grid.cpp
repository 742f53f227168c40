// The ranking window's logic: value texts, file and key lists, caption, market lengths and the ten grid rows.
#include "analysis/ranking_grid.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/text.h"
#include "store/lookups.h"
#include "store/text_helpers.h"

namespace analysis {

namespace {

constexpr double kWholeLimit = 2147483648.0; // 2³¹: a whole number below it in magnitude is written as it is
constexpr int kSignificantDigits = 15;
constexpr std::size_t kTitleWidth = 10; // bytes of a stored item title
constexpr const char* kCodeKey = "銘柄コード";
// These are the captions of the three fixed columns (position, code and name), which rankgrid
// writes to the columns below kRankFirstItemColumn.
constexpr const char* kHeaders[3] = { "順位", "ｺｰﾄﾞ", "銘　柄　名" };
// Column widths in tenths of a twentieth of the grid's width.
constexpr int kWidthTenths[kRankColumns] = { 11, 18, 31, 20, 20, 20, 20, 20, 20, 20 };

// x ≠ 0 in plain decimal digits, rounded to 15 significant digits, without trailing zeros or exponent.
std::string plaindecimal(double x)
{
    char buffer[40];
    // %.14e writes the magnitude as one digit, a point, fourteen more digits and an exponent,
    // which is 15 significant digits.
    std::snprintf(buffer, sizeof buffer, "%.*e", kSignificantDigits - 1, std::fabs(x));
    std::string text(buffer);
    const std::size_t e_at = text.find('e');
    int exponent = std::atoi(text.c_str() + e_at + 1);
    // The point is dropped and trailing zeros are trimmed. For example, 1234.5 prints as
    // "1.23450000000000e+03", giving digits "12345" and exponent 3.
    std::string digits = text.substr(0, 1) + text.substr(2, e_at - 2);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string out;
    // The exponent places the point. With exponent 3 the first four digits are whole, giving
    // "1234.5". For 3000 the digits "3" are padded to "3000".
    if (exponent >= 0) {
        const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= whole)
            out = digits + std::string(whole - digits.size(), '0');
        else
            out = digits.substr(0, whole) + "." + digits.substr(whole);
    } else {
        // A negative exponent puts -exponent - 1 zeros after "0.". For example, 0.05 has exponent
        // -2 and gives "0.05".
        out = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    return x < 0 ? "-" + out : out;
}

} // namespace

RankItems rankitems(const config::Settings::StockRanking& s)
{
    // Element 0 of each array is left empty, so items are indexed 1 to 7, like the values in the
    // rank records.
    RankItems items;
    items.caption = { "", s.rankkoumoku1, s.rankkoumoku2, s.rankkoumoku3, s.rankkoumoku4, s.rankkoumoku5,
        s.rankkoumoku6, s.rankkoumoku7 };
    items.formula = { "", s.rankanalysis1, s.rankanalysis2, s.rankanalysis3, s.rankanalysis4, s.rankanalysis5,
        s.rankanalysis6, s.rankanalysis7 };
    items.title
        = { "", s.ranktitle1, s.ranktitle2, s.ranktitle3, s.ranktitle4, s.ranktitle5, s.ranktitle6, s.ranktitle7 };
    return items;
}

std::string rankvaluetext(double v)
{
    // Both infinity and NaN give an empty cell.
    if (!std::isfinite(v))
        return std::string();
    const double m = std::fabs(v);
    // Whole values below 2³¹ go straight to plain digits, so 42 gives "42". A value of -0.0
    // compares equal to 0 and gives "0".
    if (m < kWholeLimit && v == std::nearbyint(v))
        return v == 0 ? "0" : plaindecimal(v);
    // (m × 1000 + 5) × 0.1, truncated, × 0.01, in double precision as the stored files were always shown;
    // a magnitude too large for the product has no decimals left to round.
    const double scaled = m * 1000;
    // Adding 5 to the thousandfold and scaling by 0.1 is m × 100 + 0.5 before truncation. For
    // -7.126 this gives 7131 × 0.1 → 713 → 7.13, written "-7.13". For 0.004 it gives 0.9 → 0, so
    // "0".
    const double rounded = std::isfinite(scaled) ? std::trunc((scaled + 5) * 0.1) * 0.01 : m;
    if (rounded == 0)
        return "0";
    return plaindecimal(v < 0 ? -rounded : rounded);
}

std::string rankcopyname(int k)
{
    char buffer[32];
    // %03d pads to at least three digits, so k = 7 gives "vemom007.rnk"; larger numbers take more
    // digits.
    std::snprintf(buffer, sizeof buffer, "vemom%03d.rnk", k);
    return buffer;
}

std::vector<std::string> rankfilelist(int date_count)
{
    std::vector<std::string> list;
    // With date_count 2 the list is vemom000 to vemom002, followed by vemo.rnk at index 3.
    // rankfileofentry maps combo indexes in the same way.
    for (int i = 0; i <= date_count; ++i)
        list.push_back(rankcopyname(i));
    list.emplace_back("vemo.rnk");
    return list;
}

std::string rankfileofentry(int i, int date_count) { return i <= date_count ? rankcopyname(i) : "vemo.rnk"; }

std::string rankkeytitle(const std::string& title)
{
    // The field width is applied to the CP932 text before conversion, and the five-character cut
    // after it, so a double-byte character counts as one of the five.
    return platform::left_chars(platform::cp932_to_utf8(platform::to_field(title, kTitleWidth)), kRankKeyChars);
}

std::vector<std::string> rankkeylist(const store::RankHeader& header)
{
    // Index 0 is code order and indexes 1 to 7 are the items, matching the sort-key numbers that
    // rankcaption and the sort use.
    std::vector<std::string> list { kCodeKey };
    for (int k = 1; k <= store::kRankItems; ++k)
        list.push_back(rankkeytitle(header.item_titles[static_cast<std::size_t>(k)]));
    return list;
}

std::optional<std::string> rankcaption(const store::RankHeader& header, int key, int direction)
{
    if (key < 0 || key > store::kRankItems)
        return std::nullopt;
    // For example, period 1, key 0 and direction 1 give 週間株価ランキング（銘柄コード：降順）. A period other than 0
    // or 1 gives the monthly prefix, and a direction other than 0 gives descending.
    const std::string prefix = header.period == 0 ? "" : header.period == 1 ? "週間" : "月間";
    const std::string order = direction == 0 ? "：昇順）" : "：降順）";
    const std::string item
        = key == 0 ? std::string(kCodeKey) : rankkeytitle(header.item_titles[static_cast<std::size_t>(key)]);
    return prefix + "株価ランキング（" + item + order;
}

int rankmarketcount(const store::Database& db, int market)
{
    // rank_market_counts is ordered NY, NA, other, all, unlike the market numbers 1, 2, 3, 0.
    switch (market) {
    case kRankAll:
        return db.rank_market_counts[3];
    case kRankNy:
        return db.rank_market_counts[0];
    case kRankNa:
        return db.rank_market_counts[1];
    case kRankOther:
        return db.rank_market_counts[2];
    default:
        return 0;
    }
}

lists::PageRange rankrange(const store::Database& db)
{
    // The range is recomputed on every call from the shown market, so a change of market changes
    // the range as well.
    return lists::PageRange { 1, rankmarketcount(db, db.rank_market), kRankPageRows };
}

platform::GridData rankgrid(const store::RankHeader& header, const lists::MenuColors& colors)
{
    platform::GridData grid;
    grid.fixed_rows = 1;
    grid.fixed_cols = 1;
    grid.resize(1 + kRankPageRows, kRankColumns);
    // Position, code and name (columns 0 to 2) are centred, and the item values are right-aligned.
    for (int c = 0; c < kRankColumns; ++c)
        grid.col_align[static_cast<std::size_t>(c)]
            = c < kRankFirstItemColumn ? platform::Align::Center : platform::Align::Right;
    for (int r = 0; r <= kRankPageRows; ++r)
        for (int c = 0; c < kRankColumns; ++c) {
            platform::GridCell& cell = grid.at(r, c);
            // Row 0 and column 0 take the fixed colours; every other cell takes the data colours.
            const bool fixed = r == 0 || c == 0;
            cell.fore_color = fixed ? colors.fixtext : colors.text;
            cell.back_color = fixed ? colors.fixbase : colors.base;
        }
    for (int c = 0; c < kRankFirstItemColumn; ++c)
        grid.at(0, c).text = kHeaders[c];
    // Item k's stored title goes to column k + 2, so item 1 is column 3. Unlike the key list, the
    // title is not cut to five characters here.
    for (int k = 1; k <= store::kRankItems; ++k)
        grid.at(0, kRankFirstItemColumn + k - 1).text = header.item_titles[static_cast<std::size_t>(k)];
    return grid;
}

std::vector<int> rankcolumnwidths(int width)
{
    std::vector<int> widths;
    for (int tenths : kWidthTenths)
        widths.push_back(static_cast<int>(std::nearbyint(width / 20.0 * tenths / 10.0)));
    return widths;
}

void showrankfile(const store::Database& db, const RankItems& items, const lists::MenuColors& colors, int top,
    platform::GridData& grid)
{
    const std::vector<store::RankRec>* table = nullptr;
    switch (db.rank_market) {
    case kRankAll:
        table = &db.rank_table;
        break;
    case kRankNy:
        table = &db.rank_ny;
        break;
    case kRankNa:
        table = &db.rank_na;
        break;
    case kRankOther:
        table = &db.rank_other;
        break;
    default:
        break;
    }
    // When there is no table (market outside 0 to 3) or no loaded ranking, count stays 0 and every
    // row is blanked. The count is then clipped to the table, whose slot 0 is unused.
    int count = table ? rankmarketcount(db, db.rank_market) : 0;
    if (db.rank_header.stock_count <= 0)
        count = 0;
    if (table)
        count = std::min(count, static_cast<int>(table->size()) - 1);
    const bool all = db.rank_market == kRankAll;
    for (int j = 1; j <= kRankPageRows; ++j) {
        const int p = top + j - 1;
        // Rows are reused from page to page, so a row past the end must be cleared and its code
        // and name colours reset to the plain text colour.
        if (p < 1 || p > count) {
            for (int c = 0; c < kRankColumns; ++c) {
                grid.at(j, c).text.clear();
                if (c == 1 || c == 2)
                    grid.at(j, c).fore_color = colors.text;
            }
            continue;
        }
        const store::RankRec& e = (*table)[static_cast<std::size_t>(p)];
        const int found = store::findstockrecord(db, e.code);
        const store::StockRec* stock
            = found == store::kNoValue ? nullptr : &db.stock_table[static_cast<std::size_t>(found)];
        grid.at(j, 0).text = std::to_string(p);
        grid.at(j, 1).text = store::removeblanks(e.code);
        grid.at(j, 1).fore_color = lists::codecolor(colors, stock ? stock->market : 0);
        // The character count is taken without blanks, but the cut applies to the stored name, so
        // trailing padding is dropped: a padded "ABC" shows three characters.
        const std::size_t shown
            = std::min<std::size_t>(platform::char_count(store::removeblanks(e.name)), kRankNameChars);
        grid.at(j, 2).text = platform::left_chars(e.name, shown);
        grid.at(j, 2).fore_color = lists::namecolor(colors, stock ? stock->kind : 0);
        for (int k = 1; k <= store::kRankItems; ++k) {
            // The all-markets table shows every item's value, while a single market's table leaves
            // items without a formula empty.
            const bool empty = !all && items.formula[static_cast<std::size_t>(k)].empty();
            std::string text = empty ? std::string() : rankvaluetext(e.values[static_cast<std::size_t>(k)]);
            // The last column's text keeps the blank that ends it on the grid, a small right margin.
            if (k == store::kRankItems)
                text += ' ';
            grid.at(j, kRankFirstItemColumn + k - 1).text = std::move(text);
        }
    }
}

} // namespace analysis

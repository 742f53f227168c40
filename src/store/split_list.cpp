// The stock-split list.
#include "store/split_list.h"

#include "platform/date.h"
#include "platform/files.h"
#include "store/date_lookups.h"
#include "store/layouts.h"
#include "store/lookups.h"
#include "store/sorts.h"
#include "store/text_helpers.h"

namespace store {

namespace {

// The same three header lines open every written list, whatever its splits.
const std::vector<std::string> kHeaderLines
    = { "T:株式分割銘柄,株式減資銘柄", "D:2100/01/01", "銘柄コード,銘柄名,分割倍率,権利付最終日" };

// A ratio from 1/1000 to 1000, the range of the manual ratio: anything else (0, negative, or a damaged
// line's 1e12) is no split the price adjustment can carry.
bool usableratio(Currency ratio) { return ratio >= Currency::from_raw(10) && ratio <= Currency(1000); }

// Null unless index lies in 1..split_count and inside split_table, so the −999 that stands for no
// entry finds nothing.
const SplitRec* entry(const Database& db, int index)
{
    if (index < 1 || index > db.split_count || index >= static_cast<int>(db.split_table.size()))
        return nullptr;
    return &db.split_table[static_cast<std::size_t>(index)];
}

// Takes the first split (newest first after loadsplitlist's sort) whose date match accepts. Only a
// hit writes flag: 1 for a ratio above 1, such as 2, else 0, as for 0.5 or exactly 1.
template <typename Match> bool findmark(Database& db, int index, int& flag, Match match)
{
    const SplitRec* rec = entry(db, index);
    if (!rec)
        return false;
    for (int j = 1; j <= rec->count && j < static_cast<int>(rec->splits.size()); ++j) {
        const Split& s = rec->splits[static_cast<std::size_t>(j)];
        if (match(s.date)) {
            flag = s.ratio > Currency(1) ? 1 : 0;
            return true;
        }
    }
    return false;
}

} // namespace

void loadsplitlist(Database& db, const std::filesystem::path& system_dir)
{
    const std::filesystem::path path = system_dir / "株式分割.txt";
    // A missing or unreadable file gives no lines, leaving only the unused element 0.
    auto lines = platform::read_text_lines(path);
    std::vector<SplitRec> table(1);
    // Maps a master position to its entry in table; 0 means the stock has none yet.
    std::vector<int> slot_of(static_cast<std::size_t>(std::max(db.stock_count, 0)) + 1, 0);
    std::vector<std::string> parts;
    for (const std::string& line : lines ? *lines : std::vector<std::string> {}) {
        int n = splittext(line, ",", parts);
        if (!istickercode(parts[1]) || n < 4)
            continue;
        Currency ratio;
        std::optional<double> date = platform::parsedate(parts[4]);
        if (numericor(parts[3], "\x01") != parts[3] || !Currency::parse(parts[3], ratio) || !usableratio(ratio)
            || !date)
            continue;
        // A code outside the master, or at a position past slot_of, is dropped.
        int position = findstockrecord(db, padcode(parts[1]), CodeMatch::Exact);
        if (position == kNoValue || position >= static_cast<int>(slot_of.size()))
            continue;
        int& slot = slot_of[static_cast<std::size_t>(position)];
        // Later lines of a stock join its entry, so entries stand in order of first appearance
        // until sortsplittable.
        if (slot == 0) {
            table.emplace_back();
            slot = static_cast<int>(table.size()) - 1;
        }
        SplitRec& rec = table[static_cast<std::size_t>(slot)];
        bool repeated = false;
        // The first line read for a stock and date wins.
        for (int j = 1; j <= rec.count; ++j)
            repeated = repeated || rec.splits[static_cast<std::size_t>(j)].date == *date;
        if (repeated)
            continue;
        rec.code = parts[1];
        rec.splits.push_back({ ratio, *date });
        // Kept equal to the last index the 1-based loops read.
        rec.count = static_cast<int>(rec.splits.size()) - 1;
    }
    db.split_table = std::move(table);
    db.split_count = static_cast<int>(db.split_table.size()) - 1;
    // Entries are ordered by code first, so the indices issplitday and its kin take are the sorted
    // ones.
    if (db.split_count >= 1) {
        sortsplittable(db);
        for (int k = 1; k <= db.split_count; ++k)
            sortsplitdates(db, k);
    }
}

void savesplitlist(Database& db, const std::filesystem::path& system_dir)
{
    // Rebuilt from nothing, with element 0 unused: one row per split of each stock the master
    // still holds.
    db.split_list.assign(1, SplitLineRec {});
    for (int k = 1; k <= db.split_count && k < static_cast<int>(db.split_table.size()); ++k) {
        const SplitRec& rec = db.split_table[static_cast<std::size_t>(k)];
        int position = findstockrecord(db, padcode(rec.code), CodeMatch::Exact);
        if (position == kNoValue)
            continue;
        std::string name = firstword(db.stock_table[static_cast<std::size_t>(position)].name);
        for (int j = 1; j <= rec.count && j < static_cast<int>(rec.splits.size()); ++j)
            db.split_list.push_back({ rec.code, name, rec.splits[static_cast<std::size_t>(j)].ratio,
                rec.splits[static_cast<std::size_t>(j)].date });
    }
    db.split_list_count = static_cast<int>(db.split_list.size()) - 1;
    // Sorted newest first before the early return, so the count is set even for an empty list.
    sortsplitlist(db);
    // With nothing to write, the old file stays as it was.
    if (db.split_list_count < 1)
        return;
    std::vector<std::string> lines = kHeaderLines;
    for (int i = 1; i <= db.split_list_count; ++i) {
        const SplitLineRec& s = db.split_list[static_cast<std::size_t>(i)];
        lines.push_back(removeblanks(s.code) + "," + firstword(s.name) + "," + s.ratio.to_string() + ","
            + platform::formatdate(s.date));
    }
    platform::write_text_lines(system_dir / "株式分割.txt", lines);
}

bool issplitday(Database& db, double date, int index)
{
    return findmark(db, index, db.split_day_flag, [&](double d) { return d == date; });
}

bool issplitweek(Database& db, double date, int index)
{
    // A split matches when the weekly bar holding its date is dated `date`; a split outside the
    // loaded weeks never does.
    return findmark(db, index, db.split_week_flag, [&](double d) {
        int w = findweekofday(db, d);
        return w != kNoValue && db.chart.weekly_bars[static_cast<std::size_t>(w)].date == date;
    });
}

bool issplitmonth(Database& db, double date, int index)
{
    // Likewise, any split inside the month whose bar is dated `date` matches.
    return findmark(db, index, db.split_month_flag, [&](double d) {
        int m = findmonthofday(db, d);
        return m != kNoValue && db.chart.monthly_bars[static_cast<std::size_t>(m)].date == date;
    });
}

} // namespace store

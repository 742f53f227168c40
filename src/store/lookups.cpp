// Lookups by code.
#include "store/lookups.h"

#include "platform/text.h"
#include "store/search.h"
#include "store/series.h"
#include "store/text_helpers.h"

namespace store {

namespace {

// The name and reading given when no index entry has the code.
constexpr const char* kUnregistered = "未登録";

// The search over entries 1 to n of a table by a code key; −999 when no entry equals the probe.
template <typename Key> int searchcode(int n, std::string_view probe, Key key)
{
    if (n < 1)
        return kNoValue;
    // The position floorsearch settles on counts only when its key equals the probe exactly; any
    // other position gives −999.
    int p = floorsearch(n, [&](int i) { return comparetext(key(i), probe); });
    return key(p) == probe ? p : kNoValue;
}

// The smaller of the count and the table's last index, element 0 unused: a count of 120 with 101
// rows gives 100, so a count too large never reads past the table.
template <typename Row> int usable(int count, const std::vector<Row>& rows)
{
    int n = static_cast<int>(rows.size()) - 1;
    return count < n ? count : n;
}

} // namespace

int findstockrecord(const Database& db, std::string_view code, CodeMatch match)
{
    const bool normalised = match == CodeMatch::Normalised;
    // The probe is made blank-free once; in the normalised form, each record's code is made
    // blank-free at each comparison.
    const std::string normalised_probe = normalised ? removeblanks(code) : std::string();
    const std::string_view probe = normalised ? std::string_view(normalised_probe) : code;
    // A probe of blanks only is empty once normalised, so it is never found.
    if (probe.empty())
        return kNoValue;
    // An exact match compares the records' codes where they are: no copy a step.
    auto compareat = [&](int i) {
        const std::string& c = db.stock_table[static_cast<std::size_t>(i)].code;
        return normalised ? comparetext(removeblanks(c), probe) : comparetext(c, probe);
    };
    // The search starts at 2 because element 1 holds the header's bytes, not a stock.
    int lo = 2;
    int hi = usable(db.stock_count, db.stock_table);
    while (lo <= hi) {
        int mid = lo + (hi - lo) / 2;
        int c = compareat(mid);
        if (c == 0)
            return mid;
        // A record that sorts before the probe moves the search above it.
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return kNoValue;
}

StockRecordFinder::StockRecordFinder(const Database& db)
    : db_(db)
    , usable_(usable(db.stock_count, db.stock_table))
{
    ascending_ = true;
    // Each code from record 3 on is compared with the one before; the first that does not ascend
    // stops the check, and with fewer than two records the shortcut stays on.
    for (int i = 3; i <= usable_ && ascending_; ++i)
        ascending_
            = db.stock_table[static_cast<std::size_t>(i - 1)].code < db.stock_table[static_cast<std::size_t>(i)].code;
}

int StockRecordFinder::find(std::string_view code)
{
    // last_ starts at 1, so the first call tries record 2; after record 57 is found, the next call
    // tries 58 before searching.
    if (ascending_ && !code.empty() && last_ + 1 <= usable_
        && db_.stock_table[static_cast<std::size_t>(last_ + 1)].code == code)
        return ++last_;
    const int found = findstockrecord(db_, code, CodeMatch::Exact);
    // A miss leaves last_ where it was, so one absent code does not break the run.
    if (found != kNoValue)
        last_ = found;
    return found;
}

double lastdailydate(const Database& db, const StoreOptions& options, std::string_view code, double end_date)
{
    const int position = findstockrecord(db, code);
    // A position below 2 covers −999 as well as the header element.
    if (position < 2 || position >= static_cast<int>(db.stock_table.size()))
        return 0;
    StockLoad stock;
    stock.record = db.stock_table[static_cast<std::size_t>(position)].data_record;
    stock.index = position;
    stock.span = SeriesSpan::Daily;
    StockSeries series;
    loadstockseries(db, options, stock, end_date, series);
    if (series.daily_count < 1 || series.daily_count >= static_cast<int>(series.daily_bars.size()))
        return 0;
    // The newest bar loaded is the one at daily_count.
    return series.daily_bars[static_cast<std::size_t>(series.daily_count)].date;
}

bool findindexcode(const Database& db, std::string_view code)
{
    int n = usable(db.index_count, db.index_table);
    return searchcode(n, code, [&](int i) -> const std::string& {
        return db.index_table[static_cast<std::size_t>(i)].code;
    }) != kNoValue;
}

int findindexname(const Database& db, std::string_view text)
{
    int n = usable(db.index_count, db.index_table);
    // The prefix length is counted in characters, so each reading is cut to as many characters as
    // the text has, whatever their byte length.
    std::size_t length = platform::char_count(text);
    auto prefix
        = [&](int i) { return platform::left_chars(db.index_table[static_cast<std::size_t>(i)].reading, length); };
    // The readings are sorted, so their leading characters are too: the first position whose prefix does
    // not sort before the text is the first of a run that begins with it, or where such a run would stand.
    int lo = 1;
    // hi starts one past the last entry, so text that sorts after every reading gives n + 1, and
    // an empty index gives 1.
    int hi = n + 1;
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        if (comparetext(prefix(mid), text) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

std::string findcompanyurl(const Database& db, std::string& code)
{
    code = removeblanks(code);
    int p = searchcode(usable(db.url_count, db.url_table), code,
        [&](int i) -> const std::string& { return db.url_table[static_cast<std::size_t>(i)].code; });
    if (p == kNoValue)
        return {};
    // Addresses are stored padded with blanks to 80 characters; only the first word of the stored
    // text is returned.
    return firstword(db.url_table[static_cast<std::size_t>(p)].address);
}

int findsplit(const Database& db, std::string& code)
{
    code = removeblanks(code);
    // Unlike the unit, company and account lookups, this one compares the stored split codes as
    // they are, without removing their blanks.
    return searchcode(usable(db.split_count, db.split_table), code,
        [&](int i) -> const std::string& { return db.split_table[static_cast<std::size_t>(i)].code; });
}

int findtradeunit(const Database& db, std::string& code)
{
    code = removeblanks(code);
    // Each comparison makes a blank-free copy of the stored code, so a code stored with blanks
    // still matches the blank-free probe.
    return searchcode(usable(db.unit_count, db.unit_table), code,
        [&](int i) { return removeblanks(db.unit_table[static_cast<std::size_t>(i)].code); });
}

int findfinrecord(const Database& db, std::string& code)
{
    code = removeblanks(code);
    return searchcode(usable(db.fin_header.count, db.fin_table), code,
        [&](int i) { return removeblanks(db.fin_table[static_cast<std::size_t>(i)].code); });
}

int findaccrecord(const Database& db, std::string& code)
{
    code = removeblanks(code);
    return searchcode(usable(db.acc_header.count, db.acc_table), code,
        [&](int i) { return removeblanks(db.acc_table[static_cast<std::size_t>(i)].code); });
}

void lookupstockname(const Database& db, std::string& code, std::string& name1, std::string& name2)
{
    code = removeblanks(code);
    int n = usable(db.index_count, db.index_table);
    // A scan in table order rather than a search, so the index need not be sorted and the first
    // matching entry wins.
    for (int i = 1; i <= n; ++i) {
        const IndexRec& e = db.index_table[static_cast<std::size_t>(i)];
        if (removeblanks(e.code) == code) {
            name1 = e.name;
            name2 = e.reading;
            return;
        }
    }
    name1 = kUnregistered;
    name2 = kUnregistered;
}

void lookupstocknameexact(const Database& db, std::string_view code, std::string& name1, std::string& name2)
{
    int n = usable(db.index_count, db.index_table);
    for (int i = 1; i <= n; ++i) {
        const IndexRec& e = db.index_table[static_cast<std::size_t>(i)];
        // The stored field keeps its trailing blanks, so a probe shorter than 8 characters matches
        // only when it is padded with blanks to 8.
        if (e.code == code) {
            name1 = e.name;
            name2 = e.reading;
            return;
        }
    }
    name1 = kUnregistered;
    name2 = kUnregistered;
}

} // namespace store

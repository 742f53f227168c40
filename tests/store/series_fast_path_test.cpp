// The one-pass series loader against the loader it replaced (reference_series.h), bar by bar, on a generated
// market with days without data, a missing price file, damaged day and margin slots, splits, capped volumes,
// margins and late registration; and the loads that leave out weekly, monthly or margin series.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>

#include "platform/date.h"
#include "platform/files.h"
#include "reference_series.h"
#include "store/layouts.h"
#include "store/lists.h"
#include "store/lookups.h"
#include "store/master.h"
#include "store/series.h"
#include "store/series_reader.h"
#include "store/split_list.h"
#include "support/db_builder.h"
#include "support/scripted_prompter.h"
#include "support/scripted_windows.h"
#include "support/temp_dir.h"

namespace series_fast_path_test {

using namespace store;
using namespace testing_support;

namespace {

// An end date used by loads meant to keep every day; the check at the end of the first test
// expects the full count with it, less only the missing and damaged days.
constexpr double kFuture = 99999;
constexpr int kDays = 730; // vemo002.dat to vemo009.dat

// Reads the whole file, overwrites the 8 bytes at offset with the double, and writes it back. It
// damages a date slot after the builder has written the market.
void setdate(const std::filesystem::path& file, std::size_t offset, double date)
{
    std::string bytes = read_bytes(file);
    std::memcpy(bytes.data() + offset, &date, sizeof date);
    write_bytes(file, bytes);
}

// Prints the raw integer value of each Currency field rather than a rounded double, so two bars
// compare equal only when every stored value matches.
std::string show(const Bar& b)
{
    std::ostringstream out;
    out << b.date << " " << b.open.raw() << "/" << b.high.raw() << "/" << b.low.raw() << "/" << b.close.raw() << " v"
        << b.volume.raw();
    return out.str();
}

std::string show(const MarginBar& m)
{
    std::ostringstream out;
    out << m.date << " " << m.sell.raw() << "/" << m.buy.raw();
    return out.str();
}

// The row count comes first, so a length difference shows even when the leading rows agree.
template <typename Row> std::string show(const std::vector<Row>& rows)
{
    std::string out = "[" + std::to_string(rows.size()) + "]";
    for (const Row& row : rows)
        out += "\n" + show(row);
    return out;
}

// File names only, each followed by a space, which is why the expected strings in the first test
// end in a space.
std::string show(const std::vector<std::filesystem::path>& files)
{
    std::string out;
    for (const auto& f : files)
        out += f.filename().string() + " ";
    return out;
}

// Everything a load sets, as text, so that a difference names its field and bar.
std::vector<std::pair<std::string, std::string>> state(const Database& db, const SeriesLoad& load)
{
    // The pair order is fixed. The first test compares the pairs by index and prints the key,
    // while the second looks them up by key. Both chart and second fields are listed, so a load
    // that touches the other series shows up too.
    return {
        { "daily_bars", show(db.chart.daily_bars) },
        { "weekly_bars", show(db.chart.weekly_bars) },
        { "monthly_bars", show(db.chart.monthly_bars) },
        { "weekly_margin", show(db.chart.weekly_margin) },
        { "monthly_margin", show(db.chart.monthly_margin) },
        { "second_daily_bars", show(db.second.daily_bars) },
        { "second_weekly_bars", show(db.second.weekly_bars) },
        { "second_monthly_bars", show(db.second.monthly_bars) },
        { "second_weekly_margin", show(db.second.weekly_margin) },
        { "second_monthly_margin", show(db.second.monthly_margin) },
        { "counts",
            std::to_string(db.chart.daily_count) + " " + std::to_string(db.chart.weekly_count) + " "
                + std::to_string(db.chart.monthly_count) + " " + std::to_string(db.second.daily_count) + " "
                + std::to_string(db.second.weekly_count) + " " + std::to_string(db.second.monthly_count) },
        { "positions",
            std::to_string(db.daily_pos) + " " + std::to_string(db.daily_pos_prev) + " "
                + std::to_string(db.daily_table_pos) + " " + std::to_string(db.weekly_pos) + " "
                + std::to_string(db.weekly_table_pos) + " " + std::to_string(db.monthly_pos) + " "
                + std::to_string(db.monthly_table_pos) },
        { "splits",
            std::to_string(db.cur_split) + " " + std::to_string(db.second_split) + " "
                + std::to_string(db.margin_file_found) + " " + std::to_string(db.trend_line_count) },
        { "notes", show(load.missing_files) + "| " + show(load.damaged_files) + "| " + show(load.capped_files) },
    };
}

using Loader = SeriesLoad (*)(Database&, const StoreOptions&, int, double, SeriesReader*);

// Two databases are opened from the same files: fast is loaded by the one-pass loader and slow by
// reference_series.h. Because each keeps its own state, such as positions and split indexes, one
// loader's earlier load never feeds the other.
class SeriesFastPath : public ::testing::Test {
protected:
    // A seeded random market over eight price files and three margin files.
    void SetUp() override
    {
        // A fixed seed, so the market and any difference it shows repeat from run to run.
        std::mt19937 rng(23);
        b.days(kDays, platform::makedate(2019, 12, 30)).first_price_file(2);
        std::vector<double> margin_dates;
        // A report every fifth day from day 3. They stop 40 days before the end, so the newest
        // weeks carry the last report forward.
        for (int d = 3; d <= kDays - 40; d += 5)
            margin_dates.push_back(b.date(d));
        std::vector<double> seconds; // two reports in one week
        // Day 4 + 35j follows the regular report on day 3 + 35j, so each of these usually falls in
        // the same week as a regular report.
        for (int d = 4; d <= kDays - 40; d += 35)
            seconds.push_back(b.date(d));
        margin_dates.insert(margin_dates.end(), seconds.begin(), seconds.end());
        // Merged in date order, so the extra reports sit between the regular ones.
        std::sort(margin_dates.begin(), margin_dates.end());
        b.margin_dates(margin_dates);
        for (int s = 0; s < 14; ++s) {
            const std::string code = "S" + std::to_string(s);
            StockBuilder& st = b.stock(code, code);
            double price = 20 + s * 7.5;
            for (int d = 1; d <= kDays; ++d) {
                // A random walk of at most ±4% a day, never below 1.0.
                price = std::max(1.0, price * (1 + std::uniform_real_distribution<double>(-0.04, 0.04)(rng)));
                const double open = std::round(price * 100) / 100;
                // The close is the price moved by −3 to +3 percent and rounded to cents, so it can
                // be above, below or equal to the open.
                const double close = std::round(price * (1 + (static_cast<int>(rng() % 7) - 3) / 100.0) * 100) / 100;
                // S5 gets a volume of 4e14 on three days of every nine. Its weekly and monthly
                // sums get capped, which the first test checks through capped_files.
                const double volume = s == 5 && d % 9 < 3 ? 4e14 : 1000 + static_cast<double>(rng() % 5000);
                st.bar(d, open, std::max(open, close) + 0.25, std::min(open, close) - 0.25, close, volume);
            }
            // One to four runs of days without data, each 1 to 12 days long and clipped at the
            // last day.
            const int gaps = 1 + static_cast<int>(rng() % 4);
            for (int g = 0; g < gaps; ++g) {
                const int from = 1 + static_cast<int>(rng() % kDays);
                st.nodata(from, std::min(kDays, from + static_cast<int>(rng() % 12)));
            }
            // S0, S3, S6, S9 and S12 split. The ratio is 2 or 3 by parity (S3 gets 3, dated day
            // 290).
            if (s % 3 == 0)
                st.split(2 + s % 2, b.date(200 + 30 * s));
            // S3, S7 and S11 have no margin. The others report on every (1 + s % 3)-th date. Every
            // eleventh date holds no balances at all, and even stocks report a zero sell on the
            // extra dates.
            if (s % 4 != 3)
                for (std::size_t m = 0; m < margin_dates.size(); m += 1 + s % 3)
                    st.margin(margin_dates[m],
                        m % 11 == 0 || (s % 2 == 0 && std::count(seconds.begin(), seconds.end(), margin_dates[m]))
                            ? 0
                            : 1000.0 * (s + 1) + static_cast<double>(m),
                        m % 11 == 0 ? 0 : 500.0 + static_cast<double>(m * s));
            // S13 has no record in the older files, so those reads come back empty and its margin
            // weeks there get zero balances.
            if (s == 13)
                st.since_file(5); // registered after vemo004.dat and the first margin file were made
        }
        // EMPTY has no data on any day. LAST lacks its newest six days, so the newest bar is
        // empty, and the day_added −1 mode fills it from the day before.
        b.stock("EMPTY", "EMPTY").nodata();
        b.stock("LAST", "LAST").nodata(kDays - 5, kDays); // no data on the newest days
        b.write(dir.path());
        // A missing file, a damaged day slot and a damaged margin slot.
        std::filesystem::remove(dir / pricefilename(4));
        // A NaN date fails the slot-date check, so that day is dropped and the file is noted as
        // damaged.
        setdate(dir / pricefilename(6), 6 * kDayHeaderLength, std::numeric_limits<double>::quiet_NaN());
        // A negative date written into a slot of the second margin file's date table.
        setdate(dir / marginfilename(2), 4 * kMarginEntryLength, -3);
        // veawday 60 gives the manual split ratio a window of 120 days at the end of the series.
        options.system_dir = options.random_dir = dir.path();
        options.veawday = 60;
        // Both databases are opened only after the files are damaged, so both loaders see the same
        // damaged market.
        open(fast);
        open(slow);
    }
    void open(Database& db)
    {
        // Loads the del file, the sys file and then the split list. The split list comes last so
        // that findsplit sees the generated splits.
        loaddelfile(db, dir.path());
        ScriptedPrompter prompter;
        ScriptedWindows windows;
        ASSERT_EQ(loadsysfile(
                      db, [this] { return options; }, prompter, windows),
            LoadOutcome::Loaded);
        loadsplitlist(db, dir.path());
    }
    std::vector<std::string> codes() const
    {
        // EMPTY and LAST, then S0 to S13: 16 codes, the 16 in the count check.
        std::vector<std::string> out { "EMPTY", "LAST" };
        for (int s = 0; s < 14; ++s)
            out.push_back("S" + std::to_string(s));
        return out;
    }
    // Makes the stock the chart (or second) stock of both databases; its data record number.
    int select(const std::string& code, bool second)
    {
        // Both databases are built from the same files, so the data record number found in the
        // second one stands for both.
        int r = 0;
        for (Database* db : { &fast, &slow }) {
            const int p = findstockrecord(*db, code);
            EXPECT_NE(p, kNoValue) << code;
            (second ? db->second_slot : db->cur_slot).index = p;
            r = db->stock_table[static_cast<std::size_t>(p)].data_record;
        }
        return r;
    }

    TempDir dir;
    DbBuilder b;
    StoreOptions options;
    Database fast;
    Database slow;
};

} // namespace

TEST_F(SeriesFastPath, EveryLoadMatchesTheFormerLoaderBarByBar)
{
    struct Member {
        const char* name;
        Loader fast;
        Loader slow;
        bool second;
    } members[] = {
        { "loadpriceseries", loadpriceseries, reference::loadpriceseries, false },
        { "loadpricedayweek", loadpricedayweek, reference::loadpricedayweek, false },
        { "loaddailybars", loaddailybars, reference::loaddailybars, false },
        { "loadsecondseries", loadsecondseries, reference::loadsecondseries, true },
    };
    struct Mode {
        const char* name;
        int auto_check; // 1 automatic split adjustment, else the manual ratio
        double split_ratio;
        int split_adjust_mode;
        int day_added;
        double end_date;
    } modes[] = {
        { "automatic", 1, 0, 0, 0, kFuture },
        { "automatic, day added, cut", 1, 0, 0, -1, b.date(500) },
        { "cut inside a week", 1, 0, 0, 0, b.date(333) },
        { "manual ratio", 0, 2, 0, 0, kFuture },
        { "manual ratio, adjusted back", 0, 3, 1, -1, kFuture },
        { "before the first day", 1, 0, 0, 0, 1000 },
    };
    // A cut before the first day still keeps one day, because the end-date loop stops at count 1.
    int compared = 0;
    for (const Mode& mode : modes)
        for (const Member& member : members)
            for (bool shared : { false, true }) {
                // The options are shared by both loaders and set once per combination. The split
                // ratio, adjust mode and day_added belong to each database and are set on both.
                options.bunkatsu_auto_check = mode.auto_check;
                for (Database* db : { &fast, &slow }) {
                    db->split_ratio = Currency::from_double(mode.split_ratio);
                    db->split_adjust_mode = mode.split_adjust_mode;
                    db->day_added = mode.day_added;
                }
                // One reader across the stocks, as screening keeps one, or a fresh one per load.
                SeriesReader fast_reader(options.random_dir);
                SeriesReader slow_reader(options.random_dir);
                for (const std::string& code : codes()) {
                    const int r = select(code, member.second);
                    const SeriesLoad fast_load
                        = member.fast(fast, options, r, mode.end_date, shared ? &fast_reader : nullptr);
                    const SeriesLoad slow_load
                        = member.slow(slow, options, r, mode.end_date, shared ? &slow_reader : nullptr);
                    const auto got = state(fast, fast_load);
                    const auto want = state(slow, slow_load);
                    // Stops at the first field that differs and prints its key with the mode,
                    // member, reader choice and stock.
                    for (std::size_t f = 0; f < got.size(); ++f)
                        ASSERT_EQ(got[f].second, want[f].second)
                            << mode.name << ", " << member.name << (shared ? ", shared reader, " : ", ") << code << ": "
                            << got[f].first;
                    ++compared;
                }
            }
    // 6 modes × 4 loads × 2 reader choices × 16 stocks = 768 comparisons.
    EXPECT_EQ(compared, 6 * 4 * 2 * 16);
    // The market holds what the comparison is meant to cover.
    fast.cur_slot.index = findstockrecord(fast, "S5");
    const SeriesLoad load = loadpriceseries(
        fast, options, fast.stock_table[static_cast<std::size_t>(fast.cur_slot.index)].data_record, kFuture);
    EXPECT_EQ(show(load.missing_files), "vemo004.dat ");
    EXPECT_EQ(show(load.damaged_files), "vemo006.dat ");
    EXPECT_FALSE(load.capped_files.empty());
    // 730 days less the 100 of the missing file and the one with the damaged date.
    EXPECT_EQ(fast.chart.daily_count, kDays - 100 - 1);
    bool margins = false;
    for (int k = 1; k <= fast.chart.weekly_count; ++k)
        margins = margins || fast.chart.weekly_margin[static_cast<std::size_t>(k)].sell != Currency(0);
    EXPECT_TRUE(margins);
}

// Each partial load on fast is compared with a full load on slow. Loaded series must match, and
// series left out must hold only their empty rows with zero counts.
TEST_F(SeriesFastPath, ALoadOfSomeSeriesFillsThemAsTheFullLoadAndEmptiesTheOthers)
{
    struct Case {
        const char* name;
        SeriesParts parts;
        bool second;
    } cases[] = {
        { "daily only", kDailyOnly, false },
        { "weekly", { true, false, false }, false },
        { "monthly", { false, true, false }, false },
        { "margins", { false, false, true }, false },
        { "monthly and margins", { false, true, true }, false },
        { "second, daily only", kDailyOnly, true },
        { "second, everything", {}, true },
    };
    for (const Case& c : cases) {
        // One reader for all three stocks of a case: S3 splits and has no margin, S13 is
        // registered late, and S5 has capped volumes.
        SeriesReader reader(options.random_dir);
        for (const std::string& code : { std::string("S3"), std::string("S13"), std::string("S5") }) {
            const int r = select(code, c.second);
            const SeriesLoad full
                = c.second ? loadsecondseries(slow, options, r, kFuture) : loadpriceseries(slow, options, r, kFuture);
            const SeriesLoad part = c.second ? loadsecondseries(fast, options, r, kFuture, &reader, c.parts)
                                             : loadpriceseries(fast, options, r, kFuture, &reader, c.parts);
            const std::string name = std::string(c.name) + ", " + code;
            const char* prefix = c.second ? "second_" : "";
            auto field = [&](const Database& db, const SeriesLoad& load, const std::string& key) {
                for (const auto& [k, v] : state(db, load))
                    if (k == key)
                        return v;
                return std::string("no field ") + key;
            };
            EXPECT_EQ(field(fast, part, std::string(prefix) + "daily_bars"),
                field(slow, full, std::string(prefix) + "daily_bars"))
                << name;
            // Weekly margin is grouped by week, so a load of margins also fills the weekly bars.
            const bool weeks = c.parts.weekly || c.parts.margins;
            const std::pair<const char*, bool> series[] = {
                { "weekly_bars", weeks },
                { "monthly_bars", c.parts.monthly },
                { "weekly_margin", c.parts.margins },
                { "monthly_margin", c.parts.margins && c.parts.monthly },
            };
            const StockSeries& fast_series = c.second ? fast.second : fast.chart;
            const StockSeries& slow_series = c.second ? slow.second : slow.chart;
            // The row counts come from fast. When its weeks or months are not loaded the count is
            // 0, so the expected margin vector holds a single default row. Monthly bars loaded
            // without margins give count + 1 default rows.
            const std::size_t weekly_rows = static_cast<std::size_t>(fast_series.weekly_count) + 1;
            const std::size_t monthly_rows = static_cast<std::size_t>(fast_series.monthly_count) + 1;
            const std::string empty[] = {
                show(std::vector<Bar>(1)),
                show(std::vector<Bar>(1)),
                show(std::vector<MarginBar>(weekly_rows)),
                show(std::vector<MarginBar>(monthly_rows)),
            };
            for (std::size_t i = 0; i < std::size(series); ++i) {
                const auto& [key, loaded] = series[i];
                const std::string got = field(fast, part, std::string(prefix) + key);
                EXPECT_EQ(got, loaded ? field(slow, full, std::string(prefix) + key) : empty[i]) << name << " " << key;
            }
            EXPECT_EQ(fast_series.weekly_count, weeks ? slow_series.weekly_count : 0) << name;
            EXPECT_EQ(fast_series.monthly_count, c.parts.monthly ? slow_series.monthly_count : 0) << name;
            // Capped volumes arise in weekly and monthly sums here, so the notes are compared only
            // when both are loaded.
            if (weeks && c.parts.monthly) {
                EXPECT_EQ(show(part.capped_files), show(full.capped_files)) << name;
            }
            if (!weeks && !c.parts.monthly) {
                EXPECT_TRUE(part.capped_files.empty()) << name; // only sums of weeks and months are capped here
            }
        }
    }
}

// The reader's records over walks in every order one reader meets (record order, stocks registered later among the
// run, a market's stocks skipping some, backwards, shuffled), each walk on a fresh reader and all on one: every
// record read is that record of the file, and records beyond the whole ones (a cut last record) read empty.
TEST(SeriesReaderRecords, EveryWalkReadsEachRecordAsTheFileHoldsIt)
{
    constexpr int kRecords = 120; // whole records, the day header included
    TempDir dir;
    // Each byte depends on both the record number and its position, so a record read from the
    // wrong offset differs from the expected one.
    const auto expected = [](int r) {
        std::string bytes(kPriceRecordLength, '\0');
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>((static_cast<std::size_t>(r) * 131 + i * 7) & 0xFF);
        return bytes;
    };
    std::string file;
    for (int r = 1; r <= kRecords; ++r)
        file += expected(r);
    // Half of record 121 is appended, so that record must read empty rather than partial.
    file += expected(kRecords + 1).substr(0, kPriceRecordLength / 2);
    platform::write_file_atomically(dir.path() / pricefilename(1), file);

    std::vector<int> order, later, skipping, backwards, shuffled;
    for (int r = 2; r <= 100; ++r) {
        order.push_back(r);
        later.push_back(r);
        // Records from the 101–121 range are inserted early. For example, 102 comes after 26 and
        // after 33, and 112 comes after 34, so the walk jumps ahead and back.
        if (r % 13 == 0 || r == 33 || r == 34)
            later.push_back(100 + r / 13 + (r == 34 ? 10 : 0)); // a stock registered later, out of the run
    }
    for (int r = 101; r <= kRecords + 1; ++r) {
        order.push_back(r);
        later.push_back(r);
    }
    // Steps of 1 to 5 records, with a jump of 40 more at multiples of 17.
    for (int r = 2; r <= kRecords; r += 1 + r % 5 + (r % 17 == 0 ? 40 : 0))
        skipping.push_back(r);
    // Down from 121 to 1. Record 1, the day header, is compared like any other.
    for (int r = kRecords + 1; r >= 1; --r)
        backwards.push_back(r);
    shuffled = order;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    const struct {
        const char* name;
        const std::vector<int>& walk;
    } walks[] = { { "record order", order }, { "later stocks among the run", later }, { "a market's stocks", skipping },
        { "backwards", backwards }, { "shuffled", shuffled } };
    // With fresh false, one reader walks every order in turn, so each walk starts from the state
    // the previous one left.
    SeriesReader shared(dir.path());
    for (const auto& w : walks)
        for (bool fresh : { true, false }) {
            SeriesReader own(dir.path());
            SeriesReader& reader = fresh ? own : shared;
            int read = 0;
            for (int r : w.walk) {
                const std::string_view got = reader.pricerecord(1, r);
                if (r < 1 || r > kRecords) {
                    EXPECT_TRUE(got.empty()) << w.name << ": record " << r;
                    continue;
                }
                ASSERT_EQ(got, expected(r)) << w.name << (fresh ? "" : ", one reader") << ": record " << r;
                ++read;
            }
            // Every walk must read more than 20 whole records.
            EXPECT_GT(read, 20) << w.name;
        }
    // Only file 1 was written, so file 2 reads empty.
    EXPECT_EQ(shared.pricerecord(2, 5), std::string_view()) << "a missing file";
}

} // namespace series_fast_path_test

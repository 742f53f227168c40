// The price-series loaders.
#include "store/series.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "platform/prompter.h"
#include "store/capped.h"
#include "store/display_position.h"
#include "store/layouts.h"
#include "store/lookups.h"
#include "store/periods.h"
#include "store/trend_lines.h"

namespace store {

namespace {

std::string mastercode(const Database& db, int index)
{
    if (index < 2 || index > db.stock_count || index >= static_cast<int>(db.stock_table.size()))
        return {};
    return db.stock_table[static_cast<std::size_t>(index)].code;
}

// Adds a file to a list of the load, once.
void note(std::vector<std::filesystem::path>& files, const std::filesystem::path& path)
{
    if (std::find(files.begin(), files.end(), path) == files.end())
        files.push_back(path);
}

// The bars of one load; the price file each day came from is found through the day plan, so that a value
// capped later names its file.
struct Days {
    std::vector<Bar>& bars;
    const SeriesReader::DayPlan& plan;
    SeriesReader& reader;
    SeriesLoad& load;

    int count() const { return static_cast<int>(bars.size()) - 1; }
    Bar& operator[](int d) { return bars[static_cast<std::size_t>(d)]; }
    int file(int d) const
    {
        for (const SeriesReader::DayPlan::Run& run : plan.runs)
            if (d < run.end)
                return run.file;
        return 0;
    }
    void capped(int d) { note(load.capped_files, reader.pricepath(file(d))); }
};

// Prices and volume of a day under a ratio: prices × ratio and volume / ratio (`raise`), or the reverse.
void scale(Days& days, int d, Currency ratio, bool raise)
{
    Bar& bar = days[d];
    bool capped = false;
    auto prices
        = [&](Currency v) { return raise ? cappedproduct(v, ratio, capped) : cappedquotient(v, ratio, capped); };
    bar.open = prices(bar.open);
    bar.high = prices(bar.high);
    bar.low = prices(bar.low);
    bar.close = prices(bar.close);
    if (bar.hasdata())
        bar.volume = raise ? cappedquotient(bar.volume, ratio, capped) : cappedproduct(bar.volume, ratio, capped);
    if (capped)
        days.capped(d);
}

// The days that every stock's load keeps, worked out once per reader: those of every price file that is
// there, dated by its day headers. A missing file's days and the slots whose dates are damaged or not after
// the day kept before them are left out, so every bar carries a calendar date later than the bar before.
const SeriesReader::DayPlan& dayplan(const SysHeader& h, SeriesReader& reader)
{
    SeriesReader::DayPlan& plan = reader.dayplan();
    if (plan.made && plan.first_file == h.first_price_file && plan.last_file == h.last_price_file
        && plan.last_file_days == h.last_file_days)
        return plan;
    plan = SeriesReader::DayPlan {};
    plan.first_file = h.first_price_file;
    plan.last_file = h.last_price_file;
    plan.last_file_days = h.last_file_days;
    const int total = static_cast<int>(daysinstore(h));
    plan.dates.reserve(static_cast<std::size_t>(std::max(total, 0)) + 1);
    plan.dates.assign(1, 0);
    plan.day_slots.assign(1, 0);
    for (int n = h.first_price_file; n <= h.last_price_file; ++n) {
        const int used = daysinfile(h, n);
        const SeriesReader::Dates* dates = reader.pricedates(n);
        if (!dates) {
            note(plan.missing_files, reader.pricepath(n));
            continue;
        }
        SeriesReader::DayPlan::Run run { n, static_cast<int>(plan.dates.size()), 0 };
        for (int i = 1; i <= used; ++i) {
            const double date = (*dates)[static_cast<std::size_t>(i)];
            // A day not after the last one kept is as damaged as a date out of range: the series runs forward.
            if (!isslotdate(date) || date <= plan.dates.back()) {
                note(plan.damaged_files, reader.pricepath(n));
                continue;
            }
            plan.dates.push_back(date);
            plan.day_slots.push_back(static_cast<std::uint8_t>(i));
        }
        run.end = static_cast<int>(plan.dates.size());
        plan.runs.push_back(run);
    }
    const int days = static_cast<int>(plan.dates.size()) - 1;
    for (int d = 1; d <= days; ++d) {
        const double before = plan.dates[static_cast<std::size_t>(d - 1)];
        const double date = plan.dates[static_cast<std::size_t>(d)];
        if (d == 1 || weekbegins(before, date)) {
            plan.week_firsts.push_back(d);
            plan.week_months.push_back(yearmonth(date));
        }
        if (d == 1 || monthbegins(before, date))
            plan.month_firsts.push_back(d);
    }
    plan.made = true;
    return plan;
}

// Step 3 of a load: the stock's bars on the plan's days. Every element is written, so the array is only
// resized: a run of loads keeps its storage.
void readdays(int r, Days& days)
{
    const SeriesReader::DayPlan& plan = days.plan;
    for (const std::filesystem::path& path : plan.missing_files)
        note(days.load.missing_files, path);
    for (const std::filesystem::path& path : plan.damaged_files)
        note(days.load.damaged_files, path);
    days.bars.resize(plan.dates.size());
    days.bars[0] = Bar {};
    Bar* bars = days.bars.data();
    const double* dates = plan.dates.data();
    const std::uint8_t* day_slots = plan.day_slots.data();
    for (const SeriesReader::DayPlan::Run& run : plan.runs) {
        const std::string_view record = days.reader.pricerecord(run.file, r);
        if (record.empty()) {
            for (int d = run.first; d < run.end; ++d) {
                bars[d] = emptyday();
                bars[d].date = dates[d];
            }
            continue;
        }
        for (int d = run.first; d < run.end; ++d) {
            std::int64_t v[5];
            std::memcpy(v, record.data() + static_cast<std::size_t>(day_slots[d] - 1) * kPriceDayLength, sizeof v);
            Bar& bar = bars[d];
            bar.date = dates[d];
            bar.open = Currency::from_raw(v[0]);
            bar.high = Currency::from_raw(v[1]);
            bar.low = Currency::from_raw(v[2]);
            bar.close = Currency::from_raw(v[3]);
            bar.volume = Currency::from_raw(v[4]);
        }
    }
}

// Steps 2 to 8 of a load: the daily bars from the files, split adjustments, an empty newest bar filled, the
// end-date cut. Returns the new daily count; `split` is the stock's entry of the split table (or −999).
int readdaily(const Database& db, const SysHeader& h, const StoreOptions& options, const StockLoad& stock,
    double end_date, Days& days, int& split)
{
    readdays(stock.record, days);
    const int total = days.count();

    const Currency ratio = db.split_ratio;
    const bool manual
        = stock.manual_split && options.bunkatsu_auto_check != 1 && ratio != Currency(0) && ratio != Currency(1);
    const double level = (ratio.to_double() + 1) / 2;
    const int window = 2 * options.veawday;
    bool applied = false;
    if (manual) {
        // The manual ratio raises a run of post-split days inside the last two screens to the level of the day
        // before it; the comparison uses the stored, already raised close of the day before. Days of the first
        // price file are never raised.
        for (int d = 2; d <= total; ++d) {
            const Bar& bar = days[d];
            if (bar.close >= Currency(100) && total - d <= window
                && days[d - 1].close.to_double() >= level * bar.close.to_double()
                && days.file(d) != h.first_price_file) {
                scale(days, d, ratio, true);
                applied = true;
            }
        }
    }
    if (applied && db.split_adjust_mode == 1)
        for (int d = std::max(1, total - window + 1); d <= total; ++d)
            scale(days, d, ratio, false);

    std::string code = mastercode(db, stock.index);
    split = findsplit(db, code);
    if (options.bunkatsu_auto_check == 1 && split != kNoValue && total >= 1) {
        const SplitRec& rec = db.split_table[static_cast<std::size_t>(split)];
        const double newest = days[total].date;
        for (int j = 1; j <= rec.count && j < static_cast<int>(rec.splits.size()); ++j) {
            const Split& s = rec.splits[static_cast<std::size_t>(j)];
            if (!(s.date < newest) || !(s.ratio > Currency(0)))
                continue;
            for (int d = 1; d <= total; ++d) {
                // Zero-volume days right after the last day with rights belong to the old level too, except
                // for the daily-only load.
                const Bar& bar = days[d];
                bool before = bar.date <= s.date || (stock.span != SeriesSpan::Daily && bar.volume == Currency(0));
                if (!before)
                    break;
                scale(days, d, s.ratio, false);
            }
        }
    }

    if (db.day_added == -1 && total >= 2 && !days[total].hasdata()) {
        Bar& last = days[total];
        const Bar& before = days[total - 1];
        last.open = before.open;
        last.high = before.high;
        last.low = before.low;
        last.close = before.close;
    }

    int count = total;
    while (count > 1 && days[count].date > end_date)
        --count;
    return count;
}

// A load of the chart stock (`second` false) or of the second stock into the database: the stock's series, its
// split entry, the margin file found, the display positions and, for the second stock's whole load, its trend
// lines.
SeriesLoad loadslot(Database& db, const StoreOptions& options, int r, double end_date, SeriesReader* reader,
    bool second, SeriesSpan span, SeriesParts parts = {})
{
    if (r < 2)
        throw std::invalid_argument("data record " + std::to_string(r) + " is not a stock's");
    db.daily_pos_prev = db.daily_pos;
    if (!second)
        db.trend_line_count = 0;
    const StockLoad stock { r, second ? db.second_slot.index : db.cur_slot.index, span, parts, !second };
    StockSeries& series = second ? db.second : db.chart;
    const SeriesLoad result = loadstockseries(db, options, stock, end_date, series, reader);
    (second ? db.second_split : db.cur_split) = result.split;
    if (result.margin_file_found != 0)
        db.margin_file_found = result.margin_file_found;
    db.daily_pos = adjustdaypos(db, series.daily_count, options.keep_display_date, series.daily_count);
    if (span == SeriesSpan::Daily)
        return result;
    db.daily_table_pos = series.daily_count;
    db.weekly_pos = series.weekly_count;
    db.weekly_table_pos = series.weekly_count;
    if (span == SeriesSpan::DayWeek)
        return result;
    db.monthly_pos = series.monthly_count;
    db.monthly_table_pos = series.monthly_count;
    if (second)
        loadtrendlinessecond(db, options.system_dir, r);
    return result;
}

} // namespace

void reportseriesload(Database& db, platform::Prompter& prompter, const SeriesLoad& load)
{
    // A box taller than the screen hides its OK button: a mistyped price folder is said as the folder, and a long
    // list of files is cut short (every file is still counted as told, so that the next load stays quiet).
    constexpr std::size_t kNamedFiles = 10;
    struct Kind {
        const std::vector<std::filesystem::path>& files;
        const char* key;
        const char* text;
        bool missing;
    } kinds[] = {
        { load.missing_files, "missing", "が見つかりません。このファイルの日の株価は表示しません。", true },
        { load.damaged_files, "damaged", "の日付が壊れています。壊れた日付の日の株価は表示しません。", false },
        { load.capped_files, "capped", "の出来高または株価が大きすぎます。扱える最大の値で表示します。", false },
    };
    std::vector<std::string> lines;
    std::size_t named = 0;
    std::size_t unnamed = 0;
    for (const Kind& kind : kinds)
        for (const std::filesystem::path& path : kind.files) {
            const std::filesystem::path folder = path.parent_path();
            std::error_code error;
            if (kind.missing && !std::filesystem::is_directory(folder, error)) {
                if (db.reported_price_files.insert("folder:" + folder.string()).second)
                    lines.push_back("株価データのフォルダがありません。株価は表示しません。\r\n"
                        + (folder / "").string() + "\r\n環境設定でフォルダを指定して下さい。");
                continue;
            }
            if (!db.reported_price_files.insert(std::string(kind.key) + ":" + path.string()).second)
                continue;
            if (named < kNamedFiles) {
                lines.push_back(path.string() + kind.text);
                ++named;
            } else {
                ++unnamed;
            }
        }
    if (unnamed > 0)
        lines.push_back("…ほか " + std::to_string(unnamed) + " ファイル");
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\r\n") + line;
    if (!text.empty())
        prompter.message(text, platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation, 1 });
}

SeriesLoad loadstockseries(const Database& db, const StoreOptions& options, const StockLoad& stock, double end_date,
    StockSeries& out, SeriesReader* given)
{
    if (stock.record < 2)
        throw std::invalid_argument("data record " + std::to_string(stock.record) + " is not a stock's");
    SysHeader h = db.sys_header;
    if (stock.first_price_file > 0)
        h.first_price_file = stock.first_price_file;
    if (daysinstore(h) < 1)
        throw std::invalid_argument("the price files hold no day");
    SeriesReader own(options.random_dir);
    SeriesReader& reader = given ? *given : own;
    SeriesLoad result;
    std::vector<Bar>& daily = out.daily_bars;
    const SeriesReader::DayPlan& plan = dayplan(h, reader);
    Days days { daily, plan, reader, result };
    out.daily_count = readdaily(db, h, options, stock, end_date, days, result.split);
    // The days after the end date leave the array too, so that no reader indexing the array can see them.
    daily.resize(static_cast<std::size_t>(out.daily_count) + 1);
    if (stock.span == SeriesSpan::Daily)
        return result;

    // A series left out holds no bar; margins are placed by week, so they need the weekly bars.
    const SeriesParts& parts = stock.parts;
    std::vector<int> capped;
    if (parts.weekly || parts.margins)
        groupbars(
            daily, out.daily_count, plan.week_firsts, out.weekly_bars, &capped, parts.margins ? 0 : parts.newest_weeks);
    else
        out.weekly_bars.assign(1, Bar {});
    out.weekly_count = static_cast<int>(out.weekly_bars.size()) - 1;
    if (parts.margins) {
        out.weekly_margin
            = makeweeklymargin(db, reader, stock.record, out, result.margin_file_found, &out.week_reports);
    } else {
        out.weekly_margin.assign(static_cast<std::size_t>(out.weekly_count) + 1, MarginBar {});
        out.week_reports.clear();
    }
    if (stock.span == SeriesSpan::Full) {
        if (parts.monthly)
            groupbars(daily, out.daily_count, plan.month_firsts, out.monthly_bars, &capped,
                parts.margins ? 0 : parts.newest_months);
        else
            out.monthly_bars.assign(1, Bar {});
        out.monthly_count = static_cast<int>(out.monthly_bars.size()) - 1;
        if (parts.monthly && parts.margins)
            out.monthly_margin
                = makemonthlymargin(plan.week_months, out.weekly_count, out.weekly_margin, out.monthly_count);
        else
            out.monthly_margin.assign(static_cast<std::size_t>(out.monthly_count) + 1, MarginBar {});
    }
    for (int d : capped)
        days.capped(d);
    return result;
}

SeriesLoad loaddailybars(Database& db, const StoreOptions& options, int r, double end_date, SeriesReader* reader)
{
    return loadslot(db, options, r, end_date, reader, false, SeriesSpan::Daily);
}

SeriesLoad loadpricedayweek(Database& db, const StoreOptions& options, int r, double end_date, SeriesReader* reader)
{
    return loadslot(db, options, r, end_date, reader, false, SeriesSpan::DayWeek);
}

SeriesLoad loadpriceseries(Database& db, const StoreOptions& options, int r, double end_date, SeriesReader* reader)
{
    return loadslot(db, options, r, end_date, reader, false, SeriesSpan::Full);
}

SeriesLoad loadpriceseries(
    Database& db, const StoreOptions& options, int r, double end_date, SeriesReader* reader, SeriesParts parts)
{
    return loadslot(db, options, r, end_date, reader, false, SeriesSpan::Full, parts);
}

SeriesLoad loadsecondseries(Database& db, const StoreOptions& options, int r, double end_date, SeriesReader* reader)
{
    return loadslot(db, options, r, end_date, reader, true, SeriesSpan::Full);
}

SeriesLoad loadsecondseries(
    Database& db, const StoreOptions& options, int r, double end_date, SeriesReader* reader, SeriesParts parts)
{
    return loadslot(db, options, r, end_date, reader, true, SeriesSpan::Full, parts);
}

SeriesLoad loadneeded(Database& db, const StoreOptions& options, int r, int second_r, double end_date,
    SeriesReader* reader, const SeriesNeeds& needs)
{
    SeriesLoad result = loadpriceseries(db, options, r, end_date, reader, needs.chart);
    if (!needs.second)
        return result;
    SeriesParts parts = needs.second_parts;
    parts.weekly = parts.weekly || needs.chart.weekly || needs.chart.margins;
    parts.monthly = parts.monthly || needs.chart.monthly;
    const SeriesLoad second = loadsecondseries(db, options, second_r, end_date, reader, parts);
    for (const auto& [from, to] : { std::pair { &second.missing_files, &result.missing_files },
             std::pair { &second.damaged_files, &result.damaged_files },
             std::pair { &second.capped_files, &result.capped_files } })
        for (const std::filesystem::path& path : *from)
            note(*to, path);
    return result;
}

} // namespace store

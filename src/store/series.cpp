// The price-series loaders.
#include "store/series.h"

#include <algorithm>
#include <stdexcept>

#include "store/capped.h"
#include "store/display_position.h"
#include "store/layouts.h"
#include "store/lookups.h"
#include "store/periods.h"
#include "store/trend_lines.h"

namespace store {

namespace {

enum class Member { Daily, DayWeek, Full, Second };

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

// The bars of one load with the price file each day came from (files[d] for bar d), so that a value capped
// later names its file.
struct Days {
    std::vector<Bar>& bars;
    std::vector<int> files;
    SeriesReader& reader;
    SeriesLoad& load;

    int count() const { return static_cast<int>(bars.size()) - 1; }
    Bar& operator[](int d) { return bars[static_cast<std::size_t>(d)]; }
    void capped(int d) { note(load.capped_files, reader.pricepath(files[static_cast<std::size_t>(d)])); }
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

// Step 3 of a load: the days of every price file that is there, dated by its day headers. A missing file's
// days and the slots whose dates are damaged are left out, so every bar carries a calendar date.
void readdays(const SysHeader& h, int r, Days& days)
{
    const int total = (h.last_price_file - h.first_price_file) * kDaysPerFile + h.last_file_days;
    days.bars.assign(1, Bar {});
    days.bars.reserve(static_cast<std::size_t>(std::max(total, 0)) + 1);
    days.files.assign(1, 0);
    for (int n = h.first_price_file; n <= h.last_price_file; ++n) {
        const int used = std::min(kDaysPerFile, total - kDaysPerFile * (n - h.first_price_file));
        const SeriesReader::Dates* dates = days.reader.pricedates(n);
        if (!dates) {
            note(days.load.missing_files, days.reader.pricepath(n));
            continue;
        }
        const std::string_view record = days.reader.pricerecord(n, r);
        for (int i = 1; i <= used; ++i) {
            const double date = (*dates)[static_cast<std::size_t>(i)];
            if (!isslotdate(date)) {
                note(days.load.damaged_files, days.reader.pricepath(n));
                continue;
            }
            Bar bar = record.empty()
                ? emptyday()
                : decodepriceday(record.data() + static_cast<std::size_t>(i - 1) * kPriceDayLength);
            bar.date = date;
            days.bars.push_back(bar);
            days.files.push_back(n);
        }
    }
}

// Steps 2 to 8 of a load: the daily bars from the files, split adjustments, an empty newest bar filled, the
// end-date cut. Returns the new daily_count.
int readdaily(Database& db, const StoreOptions& options, int r, double end_date, Days& days, Member member)
{
    const SysHeader& h = db.sys_header;
    if ((h.last_price_file - h.first_price_file) * kDaysPerFile + h.last_file_days < 1)
        throw std::invalid_argument("the price files hold no day");
    readdays(h, r, days);
    const int total = days.count();

    const bool chart = member != Member::Second;
    const Currency ratio = db.split_ratio;
    const bool manual = chart && options.bunkatsu_auto_check != 1 && ratio != Currency(0) && ratio != Currency(1);
    const double level = (ratio.to_double() + 1) / 2;
    const int window = 2 * options.veawday;
    bool applied = false;
    if (manual) {
        // The manual ratio raises a run of post-split days inside the last two screens to the level of the day
        // before it; the comparison uses the stored, already raised close of the day before. Days of the first
        // price file are never raised.
        for (int d = 2; d <= total; ++d) {
            const Bar& bar = days[d];
            if (days.files[static_cast<std::size_t>(d)] != h.first_price_file && bar.close >= Currency(100)
                && total - d <= window && days[d - 1].close.to_double() >= level * bar.close.to_double()) {
                scale(days, d, ratio, true);
                applied = true;
            }
        }
    }
    if (applied && db.split_adjust_mode == 1)
        for (int d = std::max(1, total - window + 1); d <= total; ++d)
            scale(days, d, ratio, false);

    std::string code = mastercode(db, chart ? db.cur_slot.index : db.second_slot.index);
    int& split = chart ? db.cur_split : db.second_split;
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
                bool before = bar.date <= s.date || (member != Member::Daily && bar.volume == Currency(0));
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

SeriesLoad load(Database& db, const StoreOptions& options, int r, double end_date, SeriesReader* given, Member member)
{
    if (r < 2)
        throw std::invalid_argument("data record " + std::to_string(r) + " is not a stock's");
    SeriesReader own(options.random_dir);
    SeriesReader& reader = given ? *given : own;
    SeriesLoad result;
    const bool second = member == Member::Second;

    db.daily_pos_prev = db.daily_pos;
    if (!second)
        db.trend_line_count = 0;
    std::vector<Bar>& daily = second ? db.second_daily_bars : db.daily_bars;
    Days days { daily, {}, reader, result };
    db.daily_count = readdaily(db, options, r, end_date, days, member);
    db.daily_pos = adjustdaypos(db, db.daily_count, options.keep_display_date);
    if (member == Member::Daily)
        return result;

    // Every stock has the same days, so where weeks and months begin is worked out once per reader.
    std::vector<double> dates(static_cast<std::size_t>(db.daily_count) + 1);
    for (int d = 1; d <= db.daily_count; ++d)
        dates[static_cast<std::size_t>(d)] = daily[static_cast<std::size_t>(d)].date;
    std::vector<int> capped;
    std::vector<Bar>& weekly = second ? db.second_weekly_bars : db.weekly_bars;
    weekly = groupbars(daily, db.daily_count, reader.weekstarts(dates), &capped);
    db.weekly_count = static_cast<int>(weekly.size()) - 1;
    (second ? db.second_weekly_margin : db.weekly_margin) = makeweeklymargin(db, reader, r, second);
    db.daily_table_pos = db.daily_count;
    db.weekly_pos = db.weekly_count;
    db.weekly_table_pos = db.weekly_count;
    if (member != Member::DayWeek) {
        std::vector<Bar>& monthly = second ? db.second_monthly_bars : db.monthly_bars;
        monthly = groupbars(daily, db.daily_count, reader.monthstarts(dates), &capped);
        db.monthly_count = static_cast<int>(monthly.size()) - 1;
        (second ? db.second_monthly_margin : db.monthly_margin) = makemonthlymargin(
            weekly, db.weekly_count, second ? db.second_weekly_margin : db.weekly_margin, db.monthly_count);
        db.monthly_pos = db.monthly_count;
        db.monthly_table_pos = db.monthly_count;
        if (second) {
            loadtrendlinessecond(db, options.system_dir, r);
        } else {
            db.weekly_count_loaded = db.weekly_count;
            db.monthly_count_loaded = db.monthly_count;
        }
    }
    for (int d : capped)
        days.capped(d);
    return result;
}

} // namespace

void reportseriesload(Database& db, platform::Prompter& prompter, const SeriesLoad& load)
{
    struct Kind {
        const std::vector<std::filesystem::path>& files;
        const char* key;
        const char* text;
    } kinds[] = {
        { load.missing_files, "missing", "が見つかりません。このファイルの日の株価は表示しません。" },
        { load.damaged_files, "damaged", "の日付が壊れています。壊れた日付の日の株価は表示しません。" },
        { load.capped_files, "capped", "の出来高または株価が大きすぎます。扱える最大の値で表示します。" },
    };
    std::string text;
    for (const Kind& kind : kinds)
        for (const std::filesystem::path& path : kind.files)
            if (db.reported_price_files.insert(std::string(kind.key) + ":" + path.string()).second)
                text += (text.empty() ? "" : "\r\n") + path.string() + kind.text;
    if (!text.empty())
        prompter.message(text, "ポルカナ", { platform::Buttons::Ok, platform::Icon::Exclamation, 1 });
}

SeriesLoad loaddailybars(Database& db, const StoreOptions& options, int r, double end_date, SeriesReader* reader)
{
    return load(db, options, r, end_date, reader, Member::Daily);
}

SeriesLoad loadpricedayweek(Database& db, const StoreOptions& options, int r, double end_date, SeriesReader* reader)
{
    return load(db, options, r, end_date, reader, Member::DayWeek);
}

SeriesLoad loadpriceseries(Database& db, const StoreOptions& options, int r, double end_date, SeriesReader* reader)
{
    return load(db, options, r, end_date, reader, Member::Full);
}

SeriesLoad loadsecondseries(Database& db, const StoreOptions& options, int r, double end_date, SeriesReader* reader)
{
    return load(db, options, r, end_date, reader, Member::Second);
}

} // namespace store

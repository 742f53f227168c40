// The list steppers, the list pane and the chart window's list commands.
#include "chart/list_stepping.h"

#include <algorithm>
#include <cmath>

#include "chart/chart2.h"
#include "chart/chart_kind_menu.h"
#include "chart/context.h"
#include "chart/kinds.h"
#include "chart/kinds/kit/stock_captions.h"
#include "chart/navigation.h"
#include "chart/show_chart.h"
#include "chart/slots.h"
#include "chart/store_options.h"
#include "platform/date.h"
#include "platform/prompter.h"
#include "platform/text.h"
#include "store/date_lookups.h"
#include "store/display_position.h"
#include "store/lookups.h"
#include "store/series.h"
#include "store/stock_list_text.h"
#include "store/text_helpers.h"

namespace chart {

namespace {

constexpr int kPersonalOn = -1; // personal_mode while the selected stocks are stepped
constexpr int kNameCharacters = 8; // a name without a blank shows this many characters
constexpr int kListColumns = 3;
constexpr int kCodeColumn = 0;
constexpr int kNameColumn = 1;
constexpr int kDateColumn = 2;

const platform::MessageStyle kReport { platform::Buttons::Ok, platform::Icon::Information, 1 };
const platform::MessageStyle kWarn { platform::Buttons::Ok, platform::Icon::Exclamation, 1 };
const platform::MessageStyle kEndQuestion { platform::Buttons::YesNo, platform::Icon::Exclamation, 2 };

// The texts of the two file lists.
struct FileList {
    const char* name; // 連続表示 or 比較表示
    store::StockListShape shape;
    const char* nothing_found; // the report when the file holds no usable entry
};
const FileList kSerialList { "連続表示", store::StockListShape::Stocks, "銘柄コードが見つかりません。" };
const FileList kCompareList { "比較表示", store::StockListShape::Pairs,
    "銘柄コードが見つかりません。\r\n選択した比較ファイルに誤りがあります。" };

// Marks a list command or step as under way for its whole length, nested calls included.
class Stepping {
public:
    // The flag found on entry is put back on exit rather than cleared, so a nested command ending
    // leaves the outer one still marked; autodisplaytick skips its tick while the flag is set.
    explicit Stepping(SteppedLists& lists)
        : lists_(lists)
        , was_(lists.stepping)
    {
        lists_.stepping = true;
    }
    ~Stepping() { lists_.stepping = was_; }
    Stepping(const Stepping&) = delete;
    Stepping& operator=(const Stepping&) = delete;

private:
    SteppedLists& lists_;
    bool was_;
};

SteppedLists& stepped(const Context& c) { return c.chart_window.stepping; }

void stopautodisplay(const Context& c) { c.chart_window.auto_display_running = false; }

void notfound(const Context& c, const std::string& code)
{
    c.prompter.message("銘柄コード：" + code + "が見つかりません。", platform::kProductTitle, kReport);
}

// Asks whether to end the display after `problem`; true when the user chose a list file and the step should
// start again, false when it ends here.
bool tryagain(const Context& c, const ListServices& services, const FileList& list, const std::string& problem)
{
    // The automatic display is stopped before the question and stays stopped whatever the answer.
    stopautodisplay(c);
    const std::string question = problem + "\r\n" + list.name + "を終了しますか？";
    // Yes ends the step; No starts again only if a file chooser is set and reports a choice, so
    // with chooselistfile cleared, as refreshlistpanequietly does, every path ends.
    if (c.prompter.message(question, platform::kProductTitle, kEndQuestion) == platform::Answer::Yes)
        return false;
    return services.chooselistfile && services.chooselistfile();
}

std::string unsetfile(const FileList& list) { return std::string(list.name) + "ファイルが指定されていません。"; }

// The reason a read gave nothing, as itself.
std::string readproblem(const FileList& list, store::StockListRead outcome, const std::string& path)
{
    if (outcome == store::StockListRead::Missing)
        return std::string(list.name) + "ファイルが見つかりません。\r\n" + path;
    return std::string(list.name) + "ファイルを読み込めませんでした。\r\n" + path;
}

std::optional<double> listdate(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    return platform::parsedate(text);
}

// Moves a started list's position by the direction, wrapping with a message at either end.
void moveposition(const Context& c, int& p, int n, int direction)
{
    // Wrapping is decided before the move: at the last entry a forward step first goes to 0, at
    // the first a backward one to n + 1, and the clamp then lands inside 1 to n. With n = 5: p = 5
    // and +1 give 0, then 1; p = 1 and -1 give 6, then 5; p = 4 and +3 give 7, clamped to 5
    // without a wrap.
    if (direction > 0 && p >= n) {
        p = 0;
        c.prompter.message("銘柄コードを最後までサーチしました。", platform::kProductTitle, kReport);
    } else if (direction <= 0 && p <= 1) {
        p = n + 1;
        c.prompter.message("銘柄コードを先頭までサーチしました。", platform::kProductTitle, kReport);
    }
    p = std::clamp(p + direction, 1, n);
}

// Reads a file list afresh: the entries the master holds, each missing code named once, the title and date
// texts. Again: the user chose a file, the step starts over; Ended: the user ended it; Empty: no usable entry.
enum class Start { Started, Again, Ended, Empty };
Start startfile(const Context& c, const ListServices& services, const FileList& list, const std::string& path,
    std::vector<ListEntry>& entries, std::string& title, std::string& date)
{
    // The title and date are cleared first, so a failed read leaves neither from the file read
    // before.
    title.clear();
    date.clear();
    const store::StockListFile read = store::readstocklist(c.db, path, list.shape);
    if (read.outcome != store::StockListRead::Read)
        return tryagain(c, services, list, readproblem(list, read.outcome, path)) ? Start::Again : Start::Ended;
    title = read.text.title;
    date = read.text.date_text;
    for (const store::StockListMissing& m : read.text.missing)
        notfound(c, m.code);
    // Only entries whose stock the read marked as known are kept, and an absent date becomes 0,
    // which listdisplaydate treats as an entry without a date of its own.
    std::vector<ListEntry> accepted;
    for (const store::StockListEntry& e : read.text.entries)
        if (e.known)
            accepted.push_back({ e.code, e.date.value_or(0), e.code2, e.date2.value_or(0) });
    if (accepted.empty()) {
        c.prompter.message(list.nothing_found, platform::kProductTitle, kReport);
        return Start::Empty;
    }
    // An unreadable list date is reported but does not stop the list: listdate gives nothing for
    // it later, so undated entries fall back to today.
    if (!date.empty() && !listdate(date))
        c.prompter.message(std::string(list.name) + "ファイルの日付「" + date + "」は日付として読めません。\r\n"
                + "日付の無い銘柄は今日の日付で表示します。",
            platform::kProductTitle, kReport);
    // The caller's entries are replaced only here, so an Ended, Again or Empty outcome leaves the
    // list read before in place.
    entries = std::move(accepted);
    return Start::Started;
}

void panechanged(const ListServices& services, const ListPane& pane, bool refilled)
{
    if (services.panechanged)
        services.panechanged(pane, refilled);
}

// The position and the pane after a started list's move: the scroll value puts the entry in the bottom rows.
void scrolled(const Context& c, const ListServices& services, int p, bool pairs, bool refilled)
{
    ListPane& pane = stepped(c).pane;
    pane.scroll_value = listscrollvalue(p, pairs, c.settings.chartaction.meigaralistshow_number);
    panechanged(services, pane, refilled);
}

std::string panename(const std::string& registered)
{
    // The part of the name before its first blank, else its first kNameCharacters characters; a
    // name that starts with a blank gives an empty text.
    const std::size_t blank = registered.find(' ');
    if (blank != std::string::npos)
        return registered.substr(0, blank);
    return platform::left_chars(registered, kNameCharacters);
}

void fillrow(const store::Database& db, const config::Settings& s, platform::GridData& grid, int row,
    const std::string& code, double date)
{
    // The code and date are written whatever the lookup gives; a code the master lacks keeps its
    // text as listed and leaves the name cell and all colours untouched.
    const int r = store::findstockrecord(db, code);
    platform::GridCell& code_cell = grid.at(row, kCodeColumn);
    platform::GridCell& name_cell = grid.at(row, kNameColumn);
    platform::GridCell& date_cell = grid.at(row, kDateColumn);
    code_cell.text = code;
    // A date of 0 stands for an entry without a date and is shown blank.
    date_cell.text = date == 0 ? std::string() : platform::formatdate(date);
    if (r == store::kNoValue)
        return;
    const store::StockRec& stock = db.stock_table[static_cast<std::size_t>(r)];
    // The code cell takes the listing's colour, the name and date cells the kind's.
    code_cell.text = store::removeblanks(stock.code);
    code_cell.fore_color = marketcaption(stock.market, s.menucolor).color;
    name_cell.text = panename(stock.name);
    name_cell.fore_color = date_cell.fore_color = kindcolor(stock.kind, s.menucolor);
}

int personalcount(const store::Database& db)
{
    // per_list is read from index 1 (see personalentries), so the header's count is capped at the
    // list's size less one and kept from going negative: a header of 10 over 6 records gives 5,
    // and an empty list gives 0.
    return std::clamp(static_cast<int>(db.per_header.count), 0, std::max(0, static_cast<int>(db.per_list.size()) - 1));
}

std::vector<ListEntry> personalentries(const store::Database& db)
{
    std::vector<ListEntry> out;
    const int n = personalcount(db);
    for (int i = 1; i <= n; ++i) {
        const store::WatchRec& e = db.per_list[static_cast<std::size_t>(i)];
        // Personal entries carry no second stock, so the pair fields stay empty and 0.
        out.push_back({ store::removeblanks(e.code), e.date, {}, 0 });
    }
    return out;
}

double today(const Context& c) { return localtoday(c.clock); }

// Warns and stops the automatic display when no stock is selected; true means at least one entry
// can be stepped.
bool selectedcommand(const Context& c)
{
    if (personalcount(c.db) > 0)
        return true;
    c.prompter.message("選択銘柄が指定されていません。", platform::kProductTitle, kWarn);
    stopautodisplay(c);
    return false;
}

// The pointer shows the hourglass for the length of a command.
class Busy {
public:
    explicit Busy(const Context& c)
        : surface_(c.chart_window.surface ? &c.chart_window.surface() : nullptr)
    {
        if (surface_)
            surface_->setbusy(true);
    }
    ~Busy()
    {
        if (surface_)
            surface_->setbusy(false);
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    ChartSurface* surface_;
};

// Keeps asking while a list-file setting is empty; false (with the list state put back) when the command ends.
bool filechosen(const Context& c, const ListServices& services, const FileList& list, const std::string& file,
    int& position, int comp_mode_on_no)
{
    ListState& ls = c.chart_window.list;
    const int kept_position = position;
    const int kept_mode = ls.comp_mode;
    // `file` is a reference to the setting, so each turn of the loop sees whatever the chooser
    // left in it; the loop ends with true only once it is non-empty.
    while (file.empty()) {
        stopautodisplay(c);
        const std::string question = unsetfile(list) + "\r\n" + list.name + "を終了しますか？";
        bool chosen = false;
        if (c.prompter.message(question, platform::kProductTitle, kEndQuestion) == platform::Answer::No) {
            // The list mode given by the caller is set before the chooser runs and taken back,
            // with the position, when no file is chosen.
            ls.comp_mode = comp_mode_on_no;
            chosen = services.chooselistfile && services.chooselistfile();
        }
        if (!chosen) {
            ls.comp_mode = kept_mode;
            position = kept_position;
            return false;
        }
    }
    return true;
}

// Shows a pair as the comparison list does: both codes are looked up before either slot moves, so a missing
// one (named) leaves the chart as it was; false then.
bool showpair(const Context& c, const ListEntry& pair, const std::string& date_text)
{
    store::Database& db = c.db;
    // Both stocks are checked before either slot moves, so the chart stock is always the one shown.
    for (const std::string* code : { &pair.code, &pair.code2 })
        if (store::findstockrecord(db, *code) == store::kNoValue) {
            notfound(c, *code);
            return false;
        }
    std::string code1 = pair.code;
    std::string code2 = pair.code2;
    const int r1 = selectchartmeigara(c, code1);
    const int r2 = selectsecondmeigara(c, code2);
    // Nothing has been drawn yet, so a failed slot selection returns without drawing either chart.
    if (r1 == store::kNoValue || r2 == store::kNoValue)
        return false;
    const double now = today(c);
    const std::optional<double> list_date = listdate(date_text);
    const int keep = c.chart_window.keep_display_date;
    loadchartstock(c, r1);
    // The screen that a date may fall in is the bars per screen fitted to the series.
    const int veawday = fittedbars(c.settings.chartaction.veawday, db.chart.daily_count, kDailyPane);
    // Each stock's date follows the same rule as a single stock, with its own entry date and the
    // list's date as fallback, and is turned into a bar position within veawday bars.
    const int p1 = store::adjustdaypos(
        db, store::dayshowpos(db, listdisplaydate(now, pair.date, list_date, c.settings), veawday), keep);
    store::reportseriesload(
        db, c.prompter, store::loadsecondseries(db, storeoptions(c.settings, c.folders, c.chart_window), r2, now));
    const int p2 = store::adjustdaypos(
        db, store::secondshowpos(db, listdisplaydate(now, pair.date2, list_date, c.settings), veawday), keep);
    // Both charts are drawn from the later of the two positions: 120 when the positions are 120
    // and 118.
    db.daily_pos = std::max(p1, p2);
    ChartSurface& surface = c.chart_window.surface();
    drawdailychart(c, surface);
    drawcomparisonchart2(c, surface);
    return true;
}

} // namespace

double entrydayoffset(int veawday, int entrydayplus_check)
{
    // Three quarters of the bars per screen, rounded to the nearest integer in the current
    // rounding mode: 40 bars give 30, and 50 bars give 37.5, which the default mode takes to 38.
    return entrydayplus_check == 1 ? std::nearbyint(veawday * 3.0 / 4.0) : 0;
}

double listdisplaydate(double today, double entry_date, std::optional<double> list_date, const config::Settings& s)
{
    // The first that applies wins: shownow_check gives today, then the entry's own date, then the
    // list's date, each moved on by entrydayoffset, and today when neither date exists. With
    // veawday 40 and entrydayplus_check 1 an entry dated d shows at d + 30.
    const auto& a = s.chartaction;
    if (a.shownow_check != 0)
        return today;
    const double offset = entrydayoffset(a.veawday, a.entrydayplus_check);
    if (entry_date != 0)
        return entry_date + offset;
    if (list_date)
        return *list_date + offset;
    return today;
}

std::string seriallistfile(const std::string& serial_file, double last_data_date)
{
    // Only the name after the last slash or backslash is compared; the folder, with its separator,
    // is kept for the dated name.
    const std::size_t cut = serial_file.find_last_of("/\\");
    const std::string folder = cut == std::string::npos ? std::string() : serial_file.substr(0, cut + 1);
    const std::string name = cut == std::string::npos ? serial_file : serial_file.substr(cut + 1);
    // Any other name is used as set; a template name becomes k, then formatdate8 of the last data
    // date, then .txt.
    if (name != kDatedListTemplate && name != "kyyyymmdd.txt")
        return serial_file;
    return folder + "k" + platform::formatdate8(last_data_date) + ".txt";
}

ListPane listpane(
    const store::Database& db, const config::Settings& s, const std::vector<ListEntry>& entries, bool pairs)
{
    ListPane pane;
    const int n = static_cast<int>(entries.size());
    const int rows = listpanerows(n, pairs);
    // A pair takes two rows, its first stock above its second, so the scroll range doubles and a
    // small change moves by a whole pair; a large change moves by the rows the pane shows at once.
    pane.scroll_max = pairs ? n * 2 : n;
    pane.scroll_value = 0;
    pane.small_change = pairs ? 2 : 1;
    pane.large_change = s.chartaction.meigaralistshow_number;
    pane.grid.fixed_rows = 0;
    pane.grid.fixed_cols = 0;
    pane.grid.resize(rows, kListColumns);
    std::fill(pane.grid.col_align.begin(), pane.grid.col_align.end(), platform::Align::Center);
    for (int i = 0; i < n; ++i) {
        const ListEntry& e = entries[static_cast<std::size_t>(i)];
        if (!pairs) {
            fillrow(db, s, pane.grid, i, e.code, e.date);
            continue;
        }
        fillrow(db, s, pane.grid, 2 * i, e.code, e.date);
        fillrow(db, s, pane.grid, 2 * i + 1, e.code2, e.date2);
    }
    return pane;
}

int listscrollvalue(int position, bool pairs, int rows_shown)
{
    // The entry's last row is kept in the bottom rows: with 32 rows shown, entry 40 gives 8, pair
    // 20 (whose rows end at 40) gives 8 as well, and any entry within the first screen gives 0.
    const int r = pairs ? 2 * position : position;
    return r >= rows_shown ? r - rows_shown : 0;
}

void stepserialmeigara(const Context& c, const ListServices& services, int& direction)
{
    Stepping under_way(stepped(c));
    SteppedLists& lists = stepped(c);
    ListState& ls = c.chart_window.list;
    // The loop goes round again only when the user chose a list file after a question; every other
    // path returns.
    for (;;) {
        const std::string& file = c.settings.bus.serial_file;
        if (file.empty()) {
            if (tryagain(c, services, kSerialList, unsetfile(kSerialList)))
                continue;
            return;
        }
        const bool refresh = direction == kRefreshStep;
        lists.list_file_path = file;
        // A position of 0 means the list is not started: the file is read afresh, the pane
        // refilled, and serial_count is set only then.
        const bool start = ls.serial_position == 0;
        if (start) {
            // The file read may differ from the setting, since seriallistfile swaps a template
            // name for the dated one, while list_file_path keeps the setting itself.
            const Start s = startfile(c, services, kSerialList, seriallistfile(file, services.last_data_date),
                lists.serial, lists.serial_title, lists.serial_date);
            if (s == Start::Again)
                continue;
            if (s != Start::Started)
                return;
            ls.serial_count = static_cast<int>(lists.serial.size());
            lists.pane = listpane(c.db, c.settings, lists.serial, false);
        }
        ls.personal_mode = 0;
        const int n = ls.serial_count;
        // direction is written back for the caller: 1 after a start (0 when refreshing), 0 for a
        // refresh, and left as given for a move.
        if (start) {
            ls.serial_position = 1;
            direction = refresh ? 0 : 1;
        } else if (refresh) {
            direction = 0;
        } else {
            moveposition(c, ls.serial_position, n, direction);
        }
        const int p = ls.serial_position;
        scrolled(c, services, p, false, start);
        const ListEntry& entry = lists.serial[static_cast<std::size_t>(p - 1)];
        c.chart_window.mark_date = entry.date;
        // A refresh moves the pane and the mark date only; no chart is shown.
        if (refresh)
            return;
        const double date = listdisplaydate(today(c), entry.date, listdate(lists.serial_date), c.settings);
        // The current bar position is saved as the previous one before the new chart is shown.
        c.db.daily_pos_prev = c.db.daily_pos;
        std::string code = entry.code;
        showchartatdate(c, code, date);
        return;
    }
}

void steppersonalmeigara(const Context& c, const ListServices& services, int& direction)
{
    Stepping under_way(stepped(c));
    SteppedLists& lists = stepped(c);
    ListState& ls = c.chart_window.list;
    // n is read before the check, and selectedcommand returns false when it is 0, so a started
    // list always has at least one entry.
    const int n = personalcount(c.db);
    if (!selectedcommand(c))
        return;
    const bool refresh = direction == kRefreshStep;
    // A position past the count, as after selected stocks were removed, starts the list again
    // instead of reading beyond it.
    const bool start = ls.personal_position == 0 || ls.personal_position > n;
    if (start) {
        lists.personal_title = "選択銘柄";
        lists.personal_date = platform::formatdate(today(c));
        ls.per_count = n;
        lists.pane = listpane(c.db, c.settings, personalentries(c.db), false);
    }
    ls.personal_mode = kPersonalOn;
    if (start) {
        ls.personal_position = 1;
        direction = refresh ? 0 : 1;
    } else if (refresh) {
        direction = 0;
    } else {
        moveposition(c, ls.personal_position, n, direction);
    }
    const int p = ls.personal_position;
    scrolled(c, services, p, false, start);
    // per_list is 1-based, so the position indexes it directly, unlike the file lists' p - 1.
    const store::WatchRec& e = c.db.per_list[static_cast<std::size_t>(p)];
    c.chart_window.mark_date = e.date;
    if (refresh)
        return;
    const double date = listdisplaydate(today(c), e.date, listdate(lists.personal_date), c.settings);
    std::string code = store::removeblanks(e.code);
    showchartatdate(c, code, date);
}

void stepcompmeigara(const Context& c, const ListServices& services, int& direction)
{
    Stepping under_way(stepped(c));
    SteppedLists& lists = stepped(c);
    ListState& ls = c.chart_window.list;
    for (;;) {
        const std::string& file = c.settings.bus.comp_file;
        if (file.empty()) {
            if (tryagain(c, services, kCompareList, unsetfile(kCompareList)))
                continue;
            return;
        }
        const bool refresh = direction == kRefreshStep;
        lists.list_file_path = file;
        const bool start = ls.compare_position == 0;
        if (start) {
            const Start s
                = startfile(c, services, kCompareList, file, lists.compare, lists.compare_title, lists.compare_date);
            if (s == Start::Again)
                continue;
            if (s == Start::Empty) {
                // A file without a usable pair falls back to the consecutive-display list, read afresh next time.
                ls.personal_mode = 0;
                ls.comp_mode = 0;
                ls.serial_position = 0;
            }
            // An Ended outcome returns with the list modes as they were; only Empty gives up the
            // comparison mode.
            if (s != Start::Started)
                return;
            ls.compare_count = static_cast<int>(lists.compare.size());
            lists.pane = listpane(c.db, c.settings, lists.compare, true);
        }
        ls.personal_mode = 0;
        const int n = ls.compare_count;
        if (start) {
            ls.compare_position = 1;
            direction = refresh ? 0 : 1;
        } else if (refresh) {
            direction = 0;
        } else {
            moveposition(c, ls.compare_position, n, direction);
        }
        const int p = ls.compare_position;
        scrolled(c, services, p, true, start);
        const ListEntry& pair = lists.compare[static_cast<std::size_t>(p - 1)];
        c.chart_window.mark_date = pair.date;
        // Both marks are set from the pair, the second one for chart 2.
        c.chart_window.second_mark_date = pair.date2;
        if (refresh)
            return;
        // The position has already moved; when showpair names a missing code the chart stays as it
        // was.
        showpair(c, pair, lists.compare_date);
        return;
    }
}

bool comparisonshown(const Context& c)
{
    const ListState& ls = c.chart_window.list;
    const SteppedLists& lists = c.chart_window.stepping;
    if (ls.personal_mode != 0 || ls.comp_mode == 0 || ls.compare_position < 1
        || ls.compare_position > static_cast<int>(lists.compare.size()))
        return false;
    const ListEntry& pair = lists.compare[static_cast<std::size_t>(ls.compare_position - 1)];
    const store::Database& db = c.db;
    // True only while the chart slot and the second slot hold the current pair's stocks; a pair
    // picked but not shown, or a position outside the list, gives false.
    return db.cur_slot.index == store::findstockrecord(db, pair.code)
        && db.second_slot.index == store::findstockrecord(db, pair.code2);
}

void drawcomparisonchart2(const Context& c, ChartSurface& surface)
{
    // The kind is put back after drawing, so whatever the drawing calls leave in chart_kind, the
    // view keeps its kind; chart 2 is drawn from the daily position the first chart uses.
    const int kept = c.view.chart_kind;
    c.view.second_pos = c.db.daily_pos;
    switch (kept) {
    case kind_spread:
        drawchart2(c, surface, Chart2::drawspread, c.db.daily_pos);
        break;
    case kind_ratio:
        drawchart2(c, surface, Chart2::drawratio, c.db.daily_pos);
        break;
    case kind_spreaddata:
        showspreadtable(c, surface, false);
        break;
    default:
        drawchart2(c, surface, Chart2::drawseconddaily, c.db.daily_pos);
        break;
    }
    c.view.chart_kind = kept;
}

void mnu_meigaraserial_step(const Context& c, const ListServices& services, int direction)
{
    Stepping under_way(stepped(c));
    ListState& ls = c.chart_window.list;
    // While the serial file is asked for, comparison mode is off; ending the command gives back
    // the mode and serial position it found.
    if (!filechosen(c, services, kSerialList, c.settings.bus.serial_file, ls.serial_position, 0))
        return;
    Busy busy(c);
    ls.personal_position = 0;
    // Switching from comparison to serial starts the serial list afresh; staying in serial keeps
    // its position and only forgets the comparison position.
    if (ls.comp_mode == 0) {
        ls.compare_position = 0;
    } else {
        ls.comp_mode = 0;
        ls.serial_position = 0;
    }
    stepserialmeigara(c, services, direction);
}

void mnu_meigaracomp_step(const Context& c, const ListServices& services, int direction)
{
    Stepping under_way(stepped(c));
    ListState& ls = c.chart_window.list;
    if (!filechosen(c, services, kCompareList, c.settings.bus.comp_file, ls.compare_position, 1))
        return;
    Busy busy(c);
    // The menus show the second-stock view that the stepper draws; chart_kind itself stays.
    const int kind = c.view.chart_kind;
    MenuChecks& checks = c.chart_window.checks;
    checks = {};
    checks.mnu_chart = twostockkind(kind) ? kind : kind_seconddaily;
    checks.mnu_secondchart = secondchartitem(checks.mnu_chart);
    ls.personal_position = 0;
    // Entering comparison mode re-reads the comparison file; a command already in that mode keeps
    // its position and forgets the serial one.
    if (ls.comp_mode == 0) {
        ls.comp_mode = 1;
        ls.compare_position = 0;
    } else {
        ls.serial_position = 0;
    }
    stepcompmeigara(c, services, direction);
}

void meigarapersonal_step(const Context& c, const ListServices& services, int direction)
{
    Stepping under_way(stepped(c));
    if (!selectedcommand(c))
        return;
    Busy busy(c);
    ListState& ls = c.chart_window.list;
    // Both file lists are forgotten, so leaving the personal list starts either of them afresh.
    ls.compare_position = 0;
    ls.serial_position = 0;
    steppersonalmeigara(c, services, direction);
}

void mnu_aftermeigaraserialchart_Click(const Context& c, const ListServices& services)
{
    Stepping under_way(stepped(c));
    Busy busy(c);
    // Steps one entry forward in the serial or comparison list by comp_mode alone; personal_mode
    // is not read here, and either stepper clears it.
    int direction = 1;
    if (c.chart_window.list.comp_mode == 0)
        stepserialmeigara(c, services, direction);
    else
        stepcompmeigara(c, services, direction);
}

namespace {

// Steps the list the chart shows: the personal list, else the comparison list, else the consecutive-display list.
void stepshownlist(const Context& c, const ListServices& services, int direction)
{
    const ListState& ls = c.chart_window.list;
    if (ls.personal_mode != 0)
        steppersonalmeigara(c, services, direction);
    else if (ls.comp_mode != 0)
        stepcompmeigara(c, services, direction);
    else
        stepserialmeigara(c, services, direction);
}

} // namespace

void autodisplaytick(const Context& c, const ListServices& services, bool reverse)
{
    // A tick that comes while any list command or step is under way is skipped, not queued.
    if (stepped(c).stepping)
        return;
    stepshownlist(c, services, reverse ? -1 : 1);
}

void refreshlistpane(const Context& c, const ListServices& services) { stepshownlist(c, services, kRefreshStep); }

void refreshlistpanequietly(const Context& c, const ListServices& services)
{
    // Every question is answered as if closed and no list file can be chosen, so the stepper ends where it
    // would have asked.
    platform::SilentPrompter silent;
    // A copy of the context with only the prompter swapped, so every message of the refresh goes
    // to the silent one.
    const Context quiet { c.db, c.settings, c.folders, c.registry_values, c.view, c.chart_window, c.history, silent,
        c.clock };
    ListServices without_dialog = services;
    without_dialog.chooselistfile = nullptr;
    // The questions stop the automatic display before they are answered, so its running flag is
    // put back afterwards.
    const bool was_running = c.chart_window.auto_display_running;
    refreshlistpane(quiet, without_dialog);
    c.chart_window.auto_display_running = was_running;
}

namespace {

// The entry of a pane row in the current list mode, with the list's date text; nothing for a row below the list.
struct PaneRow {
    ListEntry entry;
    std::string date_text;
    bool pairs = false;
};
std::optional<PaneRow> panerow(const Context& c, int row)
{
    const ListState& ls = c.chart_window.list;
    const SteppedLists& lists = stepped(c);
    // A negative row, or one past the entries, gives nothing; in comparison mode rows 2i and 2i +
    // 1 both give pair i.
    if (row < 0)
        return std::nullopt;
    const auto at = [&](const std::vector<ListEntry>& entries, std::size_t i, const std::string& date_text,
                        bool pairs) -> std::optional<PaneRow> {
        if (i >= entries.size())
            return std::nullopt;
        return PaneRow { entries[i], date_text, pairs };
    };
    const auto r = static_cast<std::size_t>(row);
    if (ls.personal_mode != 0)
        return at(personalentries(c.db), r, lists.personal_date, false);
    if (ls.comp_mode != 0)
        return at(lists.compare, r / 2, lists.compare_date, true);
    return at(lists.serial, r, lists.serial_date, false);
}

} // namespace

bool listpanemousedown(const Context& c, int row)
{
    // A click below the list returns false before the guard, so it marks no command and changes
    // nothing.
    const std::optional<PaneRow> hit = panerow(c, row);
    if (!hit)
        return false;
    Stepping under_way(stepped(c));
    Busy busy(c);
    // A single stock is shown at its list display date; a pair first sets the menu checks as the
    // comparison command does, then shows both stocks.
    if (!hit->pairs) {
        c.chart_window.mark_date = hit->entry.date;
        std::string code = hit->entry.code;
        showchartatdate(c, code, listdisplaydate(today(c), hit->entry.date, listdate(hit->date_text), c.settings));
        return true;
    }
    const int kind = c.view.chart_kind;
    MenuChecks& checks = c.chart_window.checks;
    checks = {};
    checks.mnu_chart = twostockkind(kind) ? kind : kind_seconddaily;
    checks.mnu_secondchart = secondchartitem(checks.mnu_chart);
    c.chart_window.mark_date = hit->entry.date;
    c.chart_window.second_mark_date = hit->entry.date2;
    showpair(c, hit->entry, hit->date_text);
    return true;
}

bool listpanemouseup(const Context& c, int row)
{
    const std::optional<PaneRow> hit = panerow(c, row);
    if (!hit)
        return false;
    ListState& ls = c.chart_window.list;
    // The press showed the entry; the release moves the position to it, 1-based: in comparison
    // mode rows 0 and 1 give 1, rows 2 and 3 give 2.
    if (ls.personal_mode != 0)
        ls.personal_position = row + 1;
    else if (ls.comp_mode != 0)
        ls.compare_position = (row + 2) / 2;
    else
        ls.serial_position = row + 1;
    return true;
}

// Clears the other modes and the position, so the serial file is read afresh and its first entry
// shown; startcompare does the same for the comparison list.
void startserial(const Context& c, const ListServices& services)
{
    ListState& ls = c.chart_window.list;
    ls.personal_mode = 0;
    ls.comp_mode = 0;
    ls.serial_position = 0;
    int direction = 1;
    stepserialmeigara(c, services, direction);
}

void startcompare(const Context& c, const ListServices& services)
{
    ListState& ls = c.chart_window.list;
    ls.personal_mode = 0;
    ls.comp_mode = 1;
    ls.compare_position = 0;
    int direction = 1;
    stepcompmeigara(c, services, direction);
}

void steppersonalchosen(const Context& c, const ListServices& services, int last_position)
{
    Stepping under_way(stepped(c));
    ListState& ls = c.chart_window.list;
    ls.compare_position = 0;
    ls.serial_position = 0;
    ls.personal_position = 0;
    // The list is started without showing its first entry, which would land in the history of shown stocks.
    int direction = kRefreshStep;
    steppersonalmeigara(c, services, direction);
    if (ls.personal_position == 0)
        return;
    // A step from the entry before the pick shows it; from 0 the list starts again at its first entry.
    ls.personal_position = std::clamp(last_position, 0, std::max(0, ls.per_count - 1));
    direction = 1;
    steppersonalmeigara(c, services, direction);
}

} // namespace chart

// Stepping through the consecutive-display, comparison and selected-stocks lists: positions and modes, the wraps
// and questions, the list pane, the display date, and the stock slots after each step.
#include <gtest/gtest.h>

#include "chart/folder_app.h"
#include "chart/kinds.h"
#include "chart/list_stepping.h"
#include "chart/navigation.h"
#include "chart/slots.h"
#include "lists/list_file_menus.h"
#include "platform/date.h"
#include "platform/files.h"
#include "store/text_helpers.h"

namespace list_stepping_test {

using platform::Answer;
using platform::makedate;
using testing_support::Drawn;
using testing_support::drawnlog;

namespace {

// A folder app whose list settings point at files in its own folder, with 32 rows in the pane. Its
// services count the file-choosing dialogs, which always decline, and record every pane shown.
struct Lists : testing_support::FolderApp {
    Lists()
    {
        app.settings.bus.serial_file = (dir / "serial.txt").string();
        app.settings.bus.comp_file = (dir / "compare.txt").string();
        app.settings.chartaction.meigaralistshow_number = 32;
        services.last_data_date = makedate(2021, 2, 26);
        // Declining here means a No to a list-file question ends the step; dialogs counts how
        // often the choice was offered.
        services.chooselistfile = [this] {
            ++dialogs;
            return false;
        };
        // Each pane shown records its scroll value in order, and refills counts only the panes
        // built afresh, as on the first read of a list.
        services.panechanged = [this](const chart::ListPane& pane, bool refilled) {
            panes.push_back(pane.scroll_value);
            refills += refilled ? 1 : 0;
        };
        recordchart2();
    }
    chart::Context ctx() { return app.chartcontext(); }
    chart::ListState& list() { return app.chart_window.list; }
    void file(const char* name, const std::vector<std::string>& lines)
    {
        platform::write_text_lines(dir / name, lines);
    }
    // Slot 0 stays empty so the entries take positions 1 and up, and the count goes into the
    // header as a 16-bit number.
    void selected(const std::vector<std::pair<std::string, double>>& entries)
    {
        app.db.per_list.assign(1, {});
        for (const auto& [code, date] : entries)
            app.db.per_list.push_back({ code, date });
        app.db.per_header.count = static_cast<std::int16_t>(entries.size());
    }
    // Slot codes carry padding, so blanks are removed before comparing.
    std::string chartcode() const { return store::removeblanks(app.db.cur_slot.code); }
    std::string secondcode() const { return store::removeblanks(app.db.second_slot.code); }

    chart::ListServices services;
    int dialogs = 0;
    std::vector<int> panes; // scroll values shown, in order
    int refills = 0;
};

// These texts are expected when a step wraps past the last entry or before the first one.
const char* const kEndOfList = "銘柄コードを最後までサーチしました。";
const char* const kStartOfList = "銘柄コードを先頭までサーチしました。";

} // namespace

// Worked cases: 2005/01/03 plus 180 days is 2005/07/02 with veawday 240, and the list date gets
// plus 45 with veawday 60, three quarters of veawday in both. Today takes no offset, and
// shownow_check gives today even when an entry date exists.
TEST(ListDisplayDate, EntryDateBeatsListDateAndShowNowBeatsBoth)
{
    const double today = makedate(2024, 1, 15);
    struct Case {
        const char* name;
        double entry;
        std::optional<double> list_date;
        int shownow, plus, veawday;
        double expected;
    } cases[] = {
        { "entry date", makedate(2023, 5, 1), makedate(2023, 1, 1), 0, 0, 120, makedate(2023, 5, 1) },
        { "list date without an entry date", 0, makedate(2023, 1, 1), 0, 0, 120, makedate(2023, 1, 1) },
        { "neither: today", 0, std::nullopt, 0, 1, 240, today },
        { "shownow_check: today without offset", makedate(2023, 5, 1), makedate(2023, 1, 1), 1, 1, 240, today },
        { "240 bars and entrydayplus_check: 180 days later", makedate(2005, 1, 3), std::nullopt, 0, 1, 240,
            makedate(2005, 7, 2) },
        { "the offset applies to the list date", 0, makedate(2005, 1, 3), 0, 1, 60, makedate(2005, 1, 3) + 45 },
    };
    for (const Case& c : cases) {
        config::Settings s;
        s.chartaction.shownow_check = c.shownow;
        s.chartaction.entrydayplus_check = c.plus;
        s.chartaction.veawday = c.veawday;
        EXPECT_EQ(chart::listdisplaydate(today, c.entry, c.list_date, s), c.expected) << c.name;
    }
}

// A name ending in yyyymmdd.txt with K or k before it becomes k plus the last data date. The
// upper-case YYYYMMDD form and plain names pass through unchanged, and either path separator is
// kept.
TEST(ListStepping, DatedTemplateNamesTheNewestTradingDaysFile)
{
    const double last = makedate(2024, 3, 8);
    const std::pair<std::string, std::string> cases[] = {
        { "/data/patrol/Kyyyymmdd.txt", "/data/patrol/k20240308.txt" },
        { "/data/patrol/kyyyymmdd.txt", "/data/patrol/k20240308.txt" },
        { "C:\\vemo\\Kyyyymmdd.txt", "C:\\vemo\\k20240308.txt" },
        { "Kyyyymmdd.txt", "k20240308.txt" },
        { "/data/KYYYYMMDD.TXT", "/data/KYYYYMMDD.TXT" },
        { "/data/serial.txt", "/data/serial.txt" },
    };
    for (const auto& [setting, file] : cases)
        EXPECT_EQ(chart::seriallistfile(setting, last), file) << setting;
}

// The three master names show how names are cut: APPLE INC shows as APPLE, a 16-letter name as its
// first 8 letters, and a name with a leading blank as empty. The unknown ZZZZ gets no name and no
// date.
TEST(ListStepping, PaneHoldsTheListAndScrollsTheCurrentEntryToTheBottom)
{
    testing_support::TestApp t;
    t.master({ { "AAPL", "APPLE INC" }, { "LONG", "ABCDEFGHIJKLMNOP" }, { "SPACE", " LEADING" } });
    t.app.settings.chartaction.meigaralistshow_number = 32;
    t.app.settings.menucolor.mnunyse_color = 0x11;
    t.app.settings.menucolor.mnunyse_other_color = 0x22;
    // Every entry is AAPL dated 2024/01/02 with LONG as its second code, except the entries at
    // indexes 1 and 2, which have no date.
    std::vector<chart::ListEntry> entries(50, chart::ListEntry { "AAPL", makedate(2024, 1, 2), "LONG", 0 });
    entries[1] = { "LONG", 0, "SPACE", 0 };
    entries[2] = { "ZZZZ", 0, "AAPL", 0 };

    const chart::ListPane single = chart::listpane(t.app.db, t.app.settings, entries, false);
    // 50 entries plus 45 blank rows. The scrollbar spans the 50 entries, moving 1 row per step and
    // 32 rows per page.
    EXPECT_EQ(single.grid.rows(), 95);
    EXPECT_EQ(single.grid.cols(), 3);
    EXPECT_EQ(single.scroll_max, 50);
    EXPECT_EQ(single.small_change, 1);
    EXPECT_EQ(single.large_change, 32);
    auto row = [](const chart::ListPane& p, int r) {
        return p.grid.at(r, 0).text + "|" + p.grid.at(r, 1).text + "|" + p.grid.at(r, 2).text;
    };
    EXPECT_EQ(row(single, 0), "AAPL|APPLE|2024/01/02");
    // The code cell and the name cell take the two menu colours separately.
    EXPECT_EQ(single.grid.at(0, 0).fore_color, 0x11);
    EXPECT_EQ(single.grid.at(0, 1).fore_color, 0x22);
    EXPECT_EQ(row(single, 1), "LONG|ABCDEFGH|");
    EXPECT_EQ(row(single, 2), "ZZZZ||");
    EXPECT_EQ(row(single, 50), "||");

    const chart::ListPane pairs = chart::listpane(t.app.db, t.app.settings, entries, true);
    // In pair mode each entry takes two rows: 50 entries plus 23 blank pairs give 146 rows, a
    // scroll range of 100 and a small change of 2.
    EXPECT_EQ(pairs.grid.rows(), (50 + 23) * 2);
    EXPECT_EQ(pairs.scroll_max, 100);
    EXPECT_EQ(pairs.small_change, 2);
    // The entry at index 1 fills rows 2 and 3, its first code above its second. A zero date shows
    // blank.
    EXPECT_EQ(row(pairs, 2), "LONG|ABCDEFGH|");
    EXPECT_EQ(row(pairs, 3), "SPACE||");

    // The scroll value is the entry's last row minus the 32 visible rows, floored at 0. Entry 40
    // gives 40 − 32 = 8, entries 20 and 32 give 0, and in pair mode entry 20 ends at row 40, so
    // the value is again 8.
    EXPECT_EQ(chart::listscrollvalue(40, false, 32), 8);
    EXPECT_EQ(chart::listscrollvalue(20, false, 32), 0);
    EXPECT_EQ(chart::listscrollvalue(32, false, 32), 0);
    EXPECT_EQ(chart::listscrollvalue(20, true, 32), 8);
}

// Each list command from each mode: which positions it keeps and which it resets.
TEST(ListStepping, CommandsResetTheOtherListsAsTheModeSays)
{
    // A command in its own mode moves its list on and resets the other list to 0. A command that
    // switches the mode starts its list on 1 and keeps the other list's position. Only the
    // selected-stocks and current-file commands keep personal_position.
    struct Case {
        const char* name;
        int command; // 0 consecutive, 1 comparison, 2 selected stocks, 3 the current file list
        int comp_mode;
        int personal, serial, compare, mode; // after the command and its step (a list started afresh is on 1)
    } cases[] = {
        { "consecutive, mode 0", 0, 0, 0, 2, 0, 0 },
        { "consecutive, mode 1", 0, 1, 0, 1, 1, 0 },
        { "comparison, mode 0", 1, 0, 0, 1, 1, 1 },
        { "comparison, mode 1", 1, 1, 0, 0, 2, 1 },
        { "selected stocks", 2, 1, 2, 0, 0, 1 },
        { "current file list", 3, 1, 1, 1, 2, 1 },
    };
    for (const Case& c : cases) {
        Lists t;
        t.file("serial.txt", { "T:連続", "IBM,IBM,,2020/06/01", "MSFT,MS,,2020/06/02", "^DJI,DOW,,2020/06/03" });
        t.file("compare.txt", { "T:比較", "IBM,I,MSFT,M,2020/06/01,2020/06/02", "MSFT,M,IBM,I,2020/06/03,2020/06/04" });
        t.selected({ { "IBM", 0 }, { "MSFT", 0 } });
        chart::ListState& ls = t.list();
        // Every list started and standing on its first entry.
        for (int comp : { 0, 1 }) {
            // Each list is first read with a refresh call, so every file is loaded before the
            // positions are forced to 1 below.
            ls.comp_mode = comp;
            int d = chart::kRefreshStep;
            if (comp == 0)
                chart::stepserialmeigara(t.ctx(), t.services, d);
            else
                chart::stepcompmeigara(t.ctx(), t.services, d);
        }
        int d = chart::kRefreshStep;
        chart::steppersonalmeigara(t.ctx(), t.services, d);
        // Every case starts from the same state: all three lists on entry 1 and personal_mode 0.
        ls.personal_position = ls.serial_position = ls.compare_position = 1;
        ls.personal_mode = 0;
        ls.comp_mode = c.comp_mode;
        // Clearing the prompter leaves only the command's own messages for the final check.
        t.prompter.clear();
        switch (c.command) {
        case 0:
            chart::mnu_meigaraserial_step(t.ctx(), t.services, 1);
            break;
        case 1:
            chart::mnu_meigaracomp_step(t.ctx(), t.services, 1);
            break;
        case 2:
            ls.personal_mode = -1;
            chart::meigarapersonal_step(t.ctx(), t.services, 1);
            break;
        default:
            chart::mnu_aftermeigaraserialchart_Click(t.ctx(), t.services);
            break;
        }
        EXPECT_EQ(ls.personal_position, c.personal) << c.name;
        EXPECT_EQ(ls.serial_position, c.serial) << c.name;
        EXPECT_EQ(ls.compare_position, c.compare) << c.name;
        EXPECT_EQ(ls.comp_mode, c.mode) << c.name;
        EXPECT_EQ(ls.personal_mode, c.command == 2 ? -1 : 0) << c.name;
        EXPECT_TRUE(t.prompter.texts().empty()) << c.name;
    }
}

TEST(ListStepping, EndsWrapRoundWithAMessageAndAStartIgnoresTheDirection)
{
    Lists t;
    // This file has no title or date lines, so each line is just a code.
    t.file("serial.txt", { "IBM", "MSFT", "^DJI" });
    struct Step {
        int direction;
        int position;
        const char* message; // "" for none
    } steps[] = {
        { -1, 1, "" }, // a list started with −1 shows its first entry
        { -1, 3, kStartOfList },
        { 1, 1, kEndOfList },
        { 1, 2, "" },
        { chart::kRefreshStep, 2, "" },
    };
    // The steps run in order on one list. A fresh list shows entry 1 whatever the direction, −1
    // from 1 wraps to 3, +1 from 3 wraps to 1, and a refresh keeps the position.
    for (const Step& s : steps) {
        t.prompter.clear();
        int d = s.direction;
        chart::stepserialmeigara(t.ctx(), t.services, d);
        EXPECT_EQ(t.list().serial_position, s.position) << s.direction;
        if (*s.message == '\0')
            EXPECT_TRUE(t.prompter.texts().empty()) << s.direction;
        else
            EXPECT_EQ(t.prompter.texts(), std::vector<std::string> { s.message }) << s.direction;
    }
    // Three entries fit in 32 rows, so every pane stays at scroll 0, and only the first step
    // refilled the pane.
    EXPECT_EQ(t.panes, (std::vector<int> { 0, 0, 0, 0, 0 }));
    EXPECT_EQ(t.refills, 1);

    // A single-entry list wraps onto itself in either direction, with one message each time and
    // the same stock shown.
    Lists one;
    one.file("serial.txt", { "IBM" });
    int d = 1;
    chart::stepserialmeigara(one.ctx(), one.services, d);
    for (int direction : { 1, -1 }) {
        one.prompter.clear();
        d = direction;
        chart::stepserialmeigara(one.ctx(), one.services, d);
        EXPECT_EQ(one.list().serial_position, 1);
        EXPECT_EQ(one.prompter.texts().size(), 1u);
        EXPECT_EQ(one.chartcode(), "IBM");
    }
}

// The chart stock slot is the stock shown after every step; a refresh call moves no slot and loads nothing.
TEST(ListStepping, StepLeavesTheChartSlotOnTheStockShown)
{
    Lists t;
    t.file("serial.txt", { "T:連続", "D:2020/09/01", "IBM,IBM,,2020/10/01", "ZZZZ,NONE", "msft,MS" });
    // These are kept to show that the refresh call below loads no bars and moves no daily
    // position.
    const std::size_t bars = t.app.db.chart.daily_bars.size();
    const int position = t.app.db.daily_pos;
    int d = chart::kRefreshStep;
    chart::stepserialmeigara(t.ctx(), t.services, d);
    // A refresh call sets the direction it was given to 0.
    EXPECT_EQ(d, 0);
    EXPECT_EQ(t.list().serial_position, 1);
    // ZZZZ is not in the master, so it is dropped with one message, and two of the three entries
    // count.
    EXPECT_EQ(t.list().serial_count, 2);
    EXPECT_EQ(t.app.db.cur_slot.index, 0) << "a refresh call selects nothing";
    EXPECT_EQ(t.app.db.chart.daily_bars.size(), bars) << "a refresh call loads nothing";
    EXPECT_EQ(t.app.db.daily_pos, position);
    EXPECT_EQ(t.chart1draws(), 0);
    // The first entry's own date becomes the mark date even though nothing is drawn.
    EXPECT_EQ(t.app.chart_window.mark_date, makedate(2020, 10, 1));
    EXPECT_EQ(t.prompter.texts(), std::vector<std::string> { "銘柄コード：ZZZZが見つかりません。" });
    EXPECT_EQ(t.app.chart_window.stepping.serial_title, "連続");

    // The lower-case msft line shows as MSFT, and the second step wraps from the last entry back
    // to IBM.
    for (const char* expected : { "MSFT", "IBM", "MSFT" }) {
        t.prompter.clear();
        d = 1;
        chart::stepserialmeigara(t.ctx(), t.services, d);
        EXPECT_EQ(t.chartcode(), expected);
        EXPECT_GT(t.app.db.chart.daily_count, 0);
    }
    // MSFT has no date of its own: the list's date places it.
    EXPECT_EQ(t.app.db.chart.daily_bars[static_cast<std::size_t>(t.app.db.daily_pos)].date, makedate(2020, 9, 1));

    // The selected stocks come next: IBM first, then the unknown ZZZZ.
    t.selected({ { "IBM", makedate(2020, 3, 2) }, { "ZZZZ", 0 } });
    chart::meigarapersonal_step(t.ctx(), t.services, 1);
    EXPECT_EQ(t.chartcode(), "IBM");
    t.prompter.clear();
    chart::meigarapersonal_step(t.ctx(), t.services, 1);
    EXPECT_EQ(t.chartcode(), "IBM") << "an unknown selected stock leaves the slot on the stock shown";
    EXPECT_EQ(t.prompter.texts(), std::vector<std::string> { "銘柄コード：ZZZZが見つかりません。" });
}

TEST(ListStepping, ComparisonKeepsTheChartKindAndDrawsTheSecondStock)
{
    // Kind 40 is drawn as kind_seconddaily and checked as that kind, while spread and ratio are
    // drawn as themselves. The second-chart menu check is 1, 2 or 3 for each case.
    struct Case {
        int kind;
        int drawn; // the kind chart 2 was drawn as
        int check;
    } cases[] = { { 40, chart::kind_seconddaily, 1 }, { chart::kind_spread, chart::kind_spread, 2 },
        { chart::kind_ratio, chart::kind_ratio, 3 } };
    for (const Case& c : cases) {
        Lists t;
        // The second pair names ZZZZ, which the master lacks, so that pair is dropped with a
        // message and two pairs count.
        t.file("compare.txt", { "T:比較", "IBM,I,MSFT,M,2020/06/01,2020/09/01", "MSFT,M,ZZZZ,Z", "MSFT,M,^DJI,D" });
        t.app.view.chart_kind = c.kind;
        chart::mnu_meigaracomp_step(t.ctx(), t.services, 1);
        EXPECT_EQ(t.app.view.chart_kind, c.kind);
        EXPECT_EQ(t.list().compare_count, 2);
        EXPECT_EQ(t.prompter.texts(), std::vector<std::string> { "銘柄コード：ZZZZが見つかりません。" });
        EXPECT_EQ(t.chartcode(), "IBM");
        EXPECT_EQ(t.secondcode(), "MSFT");
        // Each stock's mark date comes from its own date in the pair line.
        EXPECT_EQ(t.app.chart_window.mark_date, makedate(2020, 6, 1));
        EXPECT_EQ(t.app.chart_window.second_mark_date, makedate(2020, 9, 1));
        ASSERT_FALSE(drawnlog().empty());
        EXPECT_EQ(drawnlog().back().kind, c.drawn);
        EXPECT_EQ(t.app.chart_window.checks.mnu_chart, c.kind == 40 ? chart::kind_seconddaily : c.kind);
        EXPECT_EQ(t.app.chart_window.checks.mnu_secondchart, c.check);
        // The later of the two dates' positions.
        EXPECT_EQ(t.app.db.chart.daily_bars[static_cast<std::size_t>(t.app.db.daily_pos)].date, makedate(2020, 9, 1));

        // A redraw while the pair is shown follows the stepper's rule, and so does paging.
        drawnlog().clear();
        // A redraw draws exactly once, again as the stepper's kind, and leaves chart_kind alone.
        chart::chartredraw(t.ctx());
        ASSERT_EQ(drawnlog().size(), 1u);
        EXPECT_EQ(drawnlog().back().kind, c.drawn);
        EXPECT_EQ(t.app.view.chart_kind, c.kind);
    }
}

TEST(ListStepping, FailuresAreReportedAsThemselves)
{
    struct Case {
        const char* name;
        bool comparison;
        std::function<void(Lists&)> setup;
        std::vector<std::string> texts;
        const char* shown; // the chart stock afterwards
    } cases[] = {
        { "missing file", false, [](Lists&) {},
            { "連続表示ファイルが見つかりません。\r\n{dir}/serial.txt\r\n連続表示を終了しますか？" }, "" },
        { "a folder in place of the file", false,
            [](Lists& t) { std::filesystem::create_directory(t.dir / "serial.txt"); },
            { "連続表示ファイルを読み込めませんでした。\r\n{dir}/serial.txt\r\n連続表示を終了しますか？" }, "" },
        { "a file without lines", false, [](Lists& t) { t.file("serial.txt", {}); }, { "銘柄コードが見つかりません。" },
            "" },
        { "a date line that names no date", false,
            [](Lists& t) {
                // This date line cannot be read as a date. A message says so, and IBM is still
                // shown, with today's date.
                t.file("serial.txt", { "D:someday", "IBM" });
            },
            { "連続表示ファイルの日付「someday」は日付として読めません。\r\n日付の無い銘柄は今日の日付で表示します。" },
            "IBM" },
        { "a comparison file without a pair", true,
            [](Lists& t) {
                // A line with only three fields holds no full pair, so the file gives no entries.
                t.file("compare.txt", { "T:比較", "IBM,I,MSFT" });
            },
            { "銘柄コードが見つかりません。\r\n選択した比較ファイルに誤りがあります。" }, "" },
    };
    for (const Case& c : cases) {
        Lists t;
        c.setup(t);
        t.list().comp_mode = c.comparison ? 1 : 0;
        // The comparison case starts at serial_position 5, so the checks below show that the
        // failure sets both it and comp_mode to 0.
        t.list().serial_position = c.comparison ? 5 : 0;
        // No to a question: the dialog to choose a file does not exist yet, so the step ends.
        t.prompter.answer(Answer::No);
        int d = 1;
        if (c.comparison)
            chart::stepcompmeigara(t.ctx(), t.services, d);
        else
            chart::stepserialmeigara(t.ctx(), t.services, d);
        std::vector<std::string> expected;
        for (std::string text : c.texts) {
            const std::size_t at = text.find("{dir}");
            if (at != std::string::npos)
                text.replace(at, 5, t.dir.path().string());
            expected.push_back(text);
        }
        EXPECT_EQ(t.prompter.texts(), expected) << c.name;
        EXPECT_EQ(t.chartcode(), c.shown) << c.name;
        if (c.comparison) {
            EXPECT_EQ(t.list().comp_mode, 0) << c.name;
            EXPECT_EQ(t.list().serial_position, 0) << c.name;
        }
    }
}

// Whatever the answer, the single question ends the automatic display and leaves comp_mode and the
// serial position alone. Only a No opens the file dialog, which declines.
TEST(ListStepping, UnsetListFileAsksOnceAndNoEndsTheStepUntilTheDialogExists)
{
    for (Answer answer : { Answer::Yes, Answer::No }) {
        Lists t;
        t.app.settings.bus.serial_file.clear();
        t.app.chart_window.auto_display_running = true;
        t.list().comp_mode = 1;
        t.list().serial_position = 4;
        t.prompter.answer(answer);
        chart::mnu_meigaraserial_step(t.ctx(), t.services, 1);
        EXPECT_EQ(t.prompter.texts(),
            std::vector<std::string> { "連続表示ファイルが指定されていません。\r\n連続表示を終了しますか？" });
        // The second button is the default.
        EXPECT_EQ(t.prompter.shown()[0].style.default_button, 2);
        EXPECT_FALSE(t.app.chart_window.auto_display_running);
        EXPECT_EQ(t.list().comp_mode, 1);
        EXPECT_EQ(t.list().serial_position, 4);
        EXPECT_EQ(t.dialogs, answer == Answer::No ? 1 : 0);
    }
}

TEST(ListStepping, EmptySelectedStocksSayItAndStopTheAutomaticDisplay)
{
    Lists t;
    t.app.chart_window.auto_display_running = true;
    chart::meigarapersonal_step(t.ctx(), t.services, 1);
    EXPECT_EQ(t.prompter.texts(), std::vector<std::string> { "選択銘柄が指定されていません。" });
    EXPECT_FALSE(t.app.chart_window.auto_display_running);
    // Index 0 means no stock was selected.
    EXPECT_EQ(t.app.db.cur_slot.index, 0);
}

// A prompter whose boxes let the automatic display's timer tick, as a modal box's own event loop does.
class TickingPrompter final : public platform::Prompter {
public:
    // This is called inside every box, as a timer tick would run during a modal box's own event
    // loop.
    std::function<void()> tick;
    int boxes = 0;
    platform::Answer message(std::string_view, std::string_view, platform::MessageStyle style) override
    {
        ++boxes;
        tick();
        // The prompter answers Yes to yes/no questions and Ok to the rest, so no box stops a step.
        return style.buttons == platform::Buttons::YesNo ? platform::Answer::Yes : platform::Answer::Ok;
    }
    std::optional<std::string> input(std::string_view, std::string_view, std::string_view) override
    {
        return std::nullopt;
    }
};

TEST(ListStepping, AutomaticDisplayTicksWaitWhileABoxIsOpen)
{
    Lists t;
    t.file("serial.txt", { "IBM", "MSFT" });
    TickingPrompter ticking;
    chart::Context c = t.ctx();
    // The same context, with the ticking prompter in place of the fixture's prompter.
    chart::Context boxed { c.db, c.settings, c.folders, c.registry_values, c.view, c.chart_window, c.history, ticking,
        c.clock };
    int ticks_run = 0;
    // This counts only the ticks that moved the position; none should while a box is open.
    ticking.tick = [&] {
        const int before = t.list().serial_position;
        chart::autodisplaytick(boxed, t.services, false);
        ticks_run += t.list().serial_position != before ? 1 : 0;
    };
    int d = 1;
    chart::stepserialmeigara(boxed, t.services, d);
    d = 1;
    chart::stepserialmeigara(boxed, t.services, d);
    d = 1;
    chart::stepserialmeigara(boxed, t.services, d); // wraps: one box
    EXPECT_EQ(ticking.boxes, 1);
    EXPECT_EQ(ticks_run, 0);
    EXPECT_EQ(t.list().serial_position, 1);

    // With no box open, a tick steps on from 1 to 2, and the call with true moves from 2 back to
    // 1.
    chart::autodisplaytick(boxed, t.services, false);
    EXPECT_EQ(t.list().serial_position, 2);
    chart::autodisplaytick(boxed, t.services, true);
    EXPECT_EQ(t.list().serial_position, 1);
}

TEST(ListStepping, PickOfTheSelectedStocksIsShownThroughTheStepper)
{
    Lists t;
    t.selected({ { "IBM", makedate(2020, 3, 2) }, { "MSFT", makedate(2020, 6, 1) }, { "^DJI", 0 } });
    t.app.settings.chartaction.meigaramemory_number = 10;
    // The pick is a zero-based row: 1 picks the second entry, MSFT, and 0 later picks IBM.
    chart::steppersonalchosen(t.ctx(), t.services, 1);
    EXPECT_EQ(t.list().personal_position, 2);
    EXPECT_EQ(t.list().personal_mode, -1);
    EXPECT_EQ(t.chartcode(), "MSFT");
    EXPECT_EQ(t.app.chart_window.mark_date, makedate(2020, 6, 1));
    // meigaramemory_number allows 10 remembered stocks, yet only MSFT is recorded.
    ASSERT_EQ(t.app.menus.history.memory_count, 1) << "only the picked stock is shown";
    EXPECT_EQ(t.app.menus.history.memory_codes[1], "MSFT");
    EXPECT_TRUE(t.prompter.texts().empty());

    chart::steppersonalchosen(t.ctx(), t.services, 0);
    EXPECT_EQ(t.list().personal_position, 1);
    EXPECT_EQ(t.chartcode(), "IBM");
}

TEST(ListStepping, ListsGrowPastSixteenBitCounts)
{
    Lists t;
    // 33000 is more than the largest 16-bit signed value, 32767.
    constexpr int kCount = 33000;
    std::vector<std::string> lines(kCount, "IBM");
    lines.back() = "MSFT";
    t.file("serial.txt", lines);
    int d = chart::kRefreshStep;
    chart::stepserialmeigara(t.ctx(), t.services, d);
    EXPECT_EQ(t.list().serial_count, kCount);
    EXPECT_EQ(t.app.chart_window.stepping.pane.scroll_max, kCount);
    EXPECT_EQ(t.app.chart_window.stepping.pane.grid.rows(), kCount + chart::kListFillerRows);
    t.list().serial_position = kCount - 1;
    d = 1;
    chart::stepserialmeigara(t.ctx(), t.services, d);
    EXPECT_EQ(t.list().serial_position, kCount);
    EXPECT_EQ(t.chartcode(), "MSFT");
    // The last step scrolls to 33000 − 32 = 32968.
    EXPECT_EQ(t.panes.back(), kCount - 32);
}

TEST(ListStepping, PaneClickShowsTheRowAndTheNextStepGoesOnAfterIt)
{
    Lists t;
    t.file("serial.txt", { "T:連続", "IBM,I,,2020/06/01", "MSFT,M,,2020/09/01", "IBM,I,,2020/07/01" });
    chart::mnu_meigaraserial_step(t.ctx(), t.services, 1);
    ASSERT_EQ(t.chartcode(), "IBM");
    // Rows are zero-based, so row 1 is entry 2. Mouse down shows it, and mouse up makes it the
    // position.
    EXPECT_TRUE(chart::listpanemousedown(t.ctx(), 1));
    EXPECT_EQ(t.chartcode(), "MSFT");
    EXPECT_EQ(t.app.chart_window.mark_date, makedate(2020, 9, 1));
    EXPECT_EQ(t.app.db.chart.daily_bars[static_cast<std::size_t>(t.app.db.daily_pos)].date, makedate(2020, 9, 1));
    EXPECT_TRUE(chart::listpanemouseup(t.ctx(), 1));
    EXPECT_EQ(t.list().serial_position, 2);
    chart::mnu_meigaraserial_step(t.ctx(), t.services, 1);
    EXPECT_EQ(t.list().serial_position, 3);
    EXPECT_EQ(t.app.chart_window.mark_date, makedate(2020, 7, 1));
    // A blank row below the list shows nothing and keeps the position.
    EXPECT_FALSE(chart::listpanemousedown(t.ctx(), 3));
    EXPECT_FALSE(chart::listpanemouseup(t.ctx(), 3));
    EXPECT_EQ(t.list().serial_position, 3);
    EXPECT_EQ(t.chartcode(), "IBM");
    EXPECT_TRUE(t.prompter.texts().empty());
}

// Rows 0 and 1 belong to pair 1, and rows 2 and 3 to pair 2.
TEST(ListStepping, PaneClickOnAPairWhoseSecondCodeIsGoneChangesNoSlot)
{
    Lists t;
    t.file("compare.txt", { "T:比較", "IBM,I,MSFT,M,2020/06/01,2020/09/01", "MSFT,M,IBM,I,2020/06/03,2020/06/04" });
    chart::mnu_meigaracomp_step(t.ctx(), t.services, 1);
    ASSERT_EQ(t.chartcode(), "IBM");
    ASSERT_EQ(t.secondcode(), "MSFT");
    // Either row of a pair selects the pair.
    EXPECT_TRUE(chart::listpanemouseup(t.ctx(), 3));
    EXPECT_EQ(t.list().compare_position, 2);
    EXPECT_TRUE(chart::listpanemousedown(t.ctx(), 3));
    EXPECT_EQ(t.chartcode(), "MSFT");
    EXPECT_EQ(t.secondcode(), "IBM");
    // The master no longer holds the pair's second code: the click names it and moves neither slot.
    t.app.chart_window.stepping.compare[0].code2 = "ZZZZ";
    drawnlog().clear();
    EXPECT_TRUE(chart::listpanemousedown(t.ctx(), 0));
    EXPECT_EQ(t.chartcode(), "MSFT");
    EXPECT_EQ(t.secondcode(), "IBM");
    EXPECT_TRUE(drawnlog().empty());
    EXPECT_EQ(t.prompter.texts(), std::vector<std::string> { "銘柄コード：ZZZZが見つかりません。" });
}

// The list is stepped afresh, to entry 1 and MSFT, only when the file is the one in use and the
// editor marks it modified.
TEST(ListFileMenus, RevisedFileIsSteppedAfreshOnlyWhenItIsTheOneSteppedAndTheEditorChangedIt)
{
    struct Case {
        bool in_use;
        bool modified;
        bool stepped;
    } cases[] = { { true, true, true }, { true, false, false }, { false, true, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "in use " << c.in_use << ", modified " << c.modified);
        Lists t;
        // NOPE is unknown. Reading for the editor drops it silently, so the editor gets the blank
        // slot 0, MSFT and IBM.
        t.file("serial.txt", { "T:連続", "MSFT,MS", "NOPE,X", "IBM,IBM" });
        t.list().comp_mode = 1;
        t.list().serial_position = 2;
        t.list().compare_position = 5;
        std::string code = "^DJI";
        // ^DJI is shown before the revision, so it is the code handed to the editor and the one
        // left shown when nothing is stepped.
        chart::selectchartmeigara(t.ctx(), code);
        lists::WatchContext watch { t.app.db, t.app.lists, t.dir.path(), t.prompter, makedate(2021, 3, 1),
            t.list().personal_position };
        lists::ListFileWindows windows;
        int shown_dialogs = 0;
        // The dialog runs with comp_mode switched to 0. It reports OK, sets whether the file is in
        // use, and resets serial_position.
        windows.serialdialog = [&] {
            ++shown_dialogs;
            EXPECT_EQ(t.list().comp_mode, 0) << "the dialog edits the consecutive-display file";
            t.app.chart_window.serial_dialog_ok = true;
            t.app.chart_window.list_file_in_use = c.in_use;
            t.list().serial_position = 0;
        };
        std::vector<store::WatchRec> edited;
        // The editor sees revise mode and the chart's code, and it sets personal_modified for each
        // case.
        windows.listeditor = [&] {
            EXPECT_EQ(t.app.lists.watch.personal_edit_mode, lists::kEditRevise);
            EXPECT_EQ(t.app.lists.watch.personal_code, "^DJI");
            edited = t.app.lists.watch.serial_stock_list;
            t.app.lists.watch.personal_modified = c.modified;
        };
        lists::reviselistfile(t.ctx(), t.services, watch, windows, lists::kWatchSerial);
        EXPECT_EQ(shown_dialogs, 1);
        ASSERT_EQ(edited.size(), 3u);
        EXPECT_EQ(store::removeblanks(edited[1].code), "MSFT");
        EXPECT_EQ(store::removeblanks(edited[2].code), "IBM");
        EXPECT_EQ(t.chartcode(), c.stepped ? "MSFT" : "^DJI");
        EXPECT_EQ(t.list().serial_position, c.stepped ? 1 : 0);
        EXPECT_EQ(t.list().comp_mode, 1) << "comp_mode is put back";
        EXPECT_EQ(t.list().compare_position, 5);
        EXPECT_EQ(t.app.lists.watch.personal_edit_mode, lists::kEditMake);
        // Reading for the editor names no missing code; stepping the list names it once.
        EXPECT_EQ(t.prompter.texts().size(), c.stepped ? 1u : 0u);
    }
}

// No compare.txt exists, so the revision stops at the missing-file message. The editor never
// opens, and the prepared compare_stock_list keeps its three entries.
TEST(ListFileMenus, UnreadableFileEndsTheRevisionWithoutTheEditor)
{
    Lists t;
    t.app.chart_window.list.comp_mode = 0;
    lists::WatchContext watch { t.app.db, t.app.lists, t.dir.path(), t.prompter, makedate(2021, 3, 1),
        t.list().personal_position };
    t.app.lists.watch.compare_stock_list = { {}, { "IBM", 0 }, { "MSFT", 0 } };
    lists::ListFileWindows windows;
    windows.serialdialog = [&] { t.app.chart_window.serial_dialog_ok = true; };
    bool editor = false;
    windows.listeditor = [&] { editor = true; };
    lists::reviselistfile(t.ctx(), t.services, watch, windows, lists::kWatchCompare);
    EXPECT_FALSE(editor);
    ASSERT_EQ(t.prompter.shown().size(), 1u);
    EXPECT_TRUE(t.prompter.shown()[0].text.starts_with("比較表示ファイルが見つかりません。"));
    EXPECT_EQ(t.app.lists.watch.compare_stock_list.size(), 3u);
    EXPECT_EQ(t.app.lists.watch.personal_edit_mode, lists::kEditMake);
    EXPECT_EQ(t.list().comp_mode, 0);
}

} // namespace list_stepping_test

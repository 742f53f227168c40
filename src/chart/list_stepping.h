// Stepping the chart window through the user's lists: the consecutive-display list, the selected stocks and the
// comparison list, the list pane that shows them, and the date at which an entry is shown.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/grid_data.h"

namespace config {
struct Settings;
}
namespace store {
struct Database;
}

namespace chart {

class ChartSurface;
struct Context;
struct WindowState;

// The direction of a refresh call: the pane and the current entry's marks are brought up to date, and no stock
// slot, bar or pane changes.
inline constexpr int kRefreshStep = -999;

// Filler rows after the entries of the list pane, and the setting that names the consecutive-display list of the
// newest trading day.
inline constexpr int kListFillerRows = 45;
inline constexpr int kPairFillerRows = 23;
inline constexpr const char* kDatedListTemplate = "Kyyyymmdd.txt";

// The list pane's rows for `entries` entries: one per entry and then kListFillerRows, or for pairs two per pair
// and two per filler pair.
constexpr int listpanerows(int entries, bool pairs)
{
    return pairs ? (entries + kPairFillerRows) * 2 : entries + kListFillerRows;
}

// One entry of a list being stepped; a comparison entry is a pair. A date of 0 is none.
struct ListEntry {
    std::string code; // blank-free
    double date = 0;
    std::string code2;
    double date2 = 0;
};

// The list pane (MSFlexGrid_List with VScroll_List): three columns (code, name, date), one row per entry (two per
// pair) and the filler rows; the scroll bar's value is the grid's top row.
struct ListPane {
    platform::GridData grid;
    int scroll_max = 0;
    int scroll_value = 0;
    int small_change = 1;
    int large_change = 1;
};

// What the steppers keep between calls beside the positions, counts and modes of WindowState::list.
struct SteppedLists {
    std::vector<ListEntry> serial; // 1 .. serial_count at [0 .. count − 1]
    std::vector<ListEntry> compare;
    std::string serial_title, serial_date;
    std::string compare_title, compare_date;
    std::string personal_title, personal_date;
    std::string list_file_path; // serial_file or comp_file as the last step of that list found it
    ListPane pane;
    // A list command or step is under way (its message boxes included): the automatic display's ticks wait.
    bool stepping = false;
};

// What the steppers need beyond the chart context.
struct ListServices {
    double last_data_date = 0; // the newest trading day of the price database
    // Shows the consecutive-display dialog modally for the user to choose a list file; false when the program
    // has no such dialog yet, which then ends the step as the answer Yes does.
    std::function<bool()> chooselistfile;
    // The list pane changed: the whole pane after a list was started, else its scroll value.
    std::function<void(const ListPane& pane, bool refilled)> panechanged;
};

// Chart 1's position date for a list entry: today; with the list's date (when shownow_check is 0) that date
// plus the offset; with the entry's own date (not 0, shownow_check 0) that date plus the offset, the entry's
// date winning. The offset is three quarters of veawday in whole calendar days when entrydayplus_check is 1.
double entrydayoffset(int veawday, int entrydayplus_check);
double listdisplaydate(double today, double entry_date, std::optional<double> list_date, const config::Settings& s);

// The file that a consecutive-display setting names: a last part "Kyyyymmdd.txt" or "kyyyymmdd.txt" stands for
// "k" + the newest trading day as yyyymmdd + ".txt" in the same folder; any other name is the file itself.
std::string seriallistfile(const std::string& serial_file, double last_data_date);

// The pane of a list: rows from the master (findstockrecord, so no slot moves), coloured by listing code and
// kind; an entry whose code the master lacks shows its code alone.
ListPane listpane(
    const store::Database& db, const config::Settings& s, const std::vector<ListEntry>& entries, bool pairs);
// The scroll value that puts entry `position` (1-based; a pair's two rows) in the bottom rows of the pane once
// it is past the first screen.
int listscrollvalue(int position, bool pairs, int rows_shown);

// The three steppers. `direction` +1 shows the next entry, −1 the previous one, kRefreshStep refreshes; a list
// at position 0 is read afresh and shows its first entry (direction becomes 1; a refresh call's becomes 0).
// Passing an end says so and wraps round. The chart stock slot always ends on the stock shown; a code the master
// lacks is named once when the list is read and skipped.
void stepserialmeigara(const Context& c, const ListServices& services, int& direction);
void steppersonalmeigara(const Context& c, const ListServices& services, int& direction);
void stepcompmeigara(const Context& c, const ListServices& services, int& direction);

// True while the chart shows the current pair of the comparison list: chart 2 then follows the stepper's rule.
bool comparisonshown(const Context& c);
// Chart 2 by the comparison stepper's rule at daily_pos: the spread (920), the price ratio (930), the spread
// table (940), else the second stock's daily chart; chart_kind keeps the value it had.
void drawcomparisonchart2(const Context& c, ChartSurface& surface);

// The chart window's list commands: next (+1) and previous (−1) of the consecutive-display, comparison and
// selected-stocks lists, which reset the other lists' positions and switch the mode, and the step of whichever
// file list is current. A missing list-file setting asks whether to end; the automatic display stops first.
void mnu_meigaraserial_step(const Context& c, const ListServices& services, int direction);
void mnu_meigaracomp_step(const Context& c, const ListServices& services, int direction);
void meigarapersonal_step(const Context& c, const ListServices& services, int direction);
void mnu_aftermeigaraserialchart_Click(const Context& c, const ListServices& services);
// One tick of the automatic display: the current list one step (backwards when `reverse`); nothing while a
// stepper's question is open or a step is under way.
void autodisplaytick(const Context& c, const ListServices& services, bool reverse);

// The list pane's left button on grid row `row`. Mouse down shows the row's stock at its display date (a
// comparison row: its pair, both codes looked up before any slot moves, with the menus on the second-stock view);
// mouse up makes the row's entry (or pair) the current one, so the next step goes on after it. A row below the
// list does neither: false, and the highlight goes off.
bool listpanemousedown(const Context& c, int row);
bool listpanemouseup(const Context& c, int row);

// The list pane refilled from the current list mode (the selected stocks, else the consecutive-display or the
// comparison list) without moving or showing a stock: the refresh call of that mode's stepper, with its
// questions. The quiet form asks and says nothing: a list whose file is not set, is missing or holds nothing
// usable leaves the pane as it was.
void refreshlistpane(const Context& c, const ListServices& services);
void refreshlistpanequietly(const Context& c, const ListServices& services);

// A list file chosen among the group files: that list becomes current and starts afresh at its first entry.
void startserial(const Context& c, const ListServices& services);
void startcompare(const Context& c, const ListServices& services);

// A pick of the selected-stocks window shown through the selected-stocks stepper: every list back to its start,
// one step, then the picked entry (`last_position` + 1) as the current one.
void steppersonalchosen(const Context& c, const ListServices& services, int last_position);

} // namespace chart

// The settings dialog's binding table: which control of the dialog shows which setting, and the two walks that
// copy every setting into its control (showinisetting) and back (putinisetting), on Qt-free control values.
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "config/settings.h"
#include "config/settings_tables.h"

namespace settings {

// The section of "vemo.ini" whose key table holds a bound key.
enum class Section { Bus, MenuColor, ChartCommonColor, ChartAction, ChartDisplay, StockRanking, Download };

// How a control is bound to its setting.
enum class Bind {
    Text, // a text box's text, the setting's text unchanged both ways
    Number, // a text box's text, a 16-bit setting in decimal
    ByteNumber, // a text box's text, a 0..255 setting in decimal
    Check, // a check box's state: 0 clear, 1 checked, 2 greyed
    Colour, // a text box's background: the 32-bit colour number (its text is not bound)
    List, // a fixed list's chosen position from 0, -1 none; the setting is the position plus the row's offset
    Option, // a group of option buttons: the chosen button's index is the setting
    Caption, // a label's caption
    Derived, // no control: recomputed from other settings when read back
};

// The property of the control that a binding reads and writes.
enum class Property { Text, BackColor, Value, ListIndex, Option, Caption, None };

constexpr Property propertyof(Bind bind)
{
    switch (bind) {
    case Bind::Text:
    case Bind::Number:
    case Bind::ByteNumber:
        return Property::Text;
    case Bind::Colour:
        return Property::BackColor;
    case Bind::Check:
        return Property::Value;
    case Bind::List:
        return Property::ListIndex;
    case Bind::Option:
        return Property::Option;
    case Bind::Caption:
        return Property::Caption;
    case Bind::Derived:
        break;
    }
    return Property::None;
}

// What read-back does beyond its kind.
enum class Rule {
    Plain,
    PriceFolder, // random_dir: the intraday folder follows a changed price folder unless it moved in the dialog
    DisplayDays, // veawday = (veaw_number + 1) x 60
    MoveStep, // moveday = (move_number + 1) x veawday / 2, halves to even
    SortKey, // the ranking window's rank_sort_key = ranksortkey
    SortDirection, // the ranking window's rank_sort_array = ranksortarray
    FirstButton, // an option group that reads 0 when its button 0 is chosen, else 1
};

// Which walk visits a row: both, or only showing or only read-back where the two orders differ.
enum class Walk { Both, Show, Read };

// A control, or an element of a control array (index from 0; -1 for a single control).
struct ControlId {
    std::string_view name;
    int index = -1;
    friend auto operator<=>(const ControlId&, const ControlId&) = default;
    friend bool operator==(const ControlId&, const ControlId&) = default;
};
// "dayidou_text(2)", or the bare name of a single control.
std::string controlname(const ControlId& id);

// One button of an option group: the value it stands for and its caption.
struct OptionButton {
    int index = 0;
    std::string_view caption;
};

// One binding: a control and property, the key it shows, and where the dialog places the control.
struct Binding {
    int tab = 0; // page of the tab control
    std::string_view frame; // caption of the frame holding the control; "/" separates nested frames
    ControlId control;
    Bind bind = Bind::Text;
    Section section = Section::Bus;
    std::string_view key; // the key as its table names it, blanks dropped; empty for a value that is no key
    std::string_view label; // the control's caption or the label beside it; "|" separates two labels
    std::string_view after; // a label after the box ("秒", "％")
    int offset = 0; // list rows: the setting of position 0
    std::span<const std::string_view> items; // list rows: the items
    std::span<const OptionButton> buttons; // option rows: the buttons in read-back's test order
    Rule rule = Rule::Plain;
    Walk walk = Walk::Both;

    constexpr Binding with(Rule r) const
    {
        Binding b = *this;
        b.rule = r;
        return b;
    }
    constexpr Binding only(Walk w) const
    {
        Binding b = *this;
        b.walk = w;
        return b;
    }
    constexpr Binding unit(std::string_view text) const
    {
        Binding b = *this;
        b.after = text;
        return b;
    }
};

// Every binding of the dialog, in walk order (showing skips the Read rows, read-back the Show rows).
std::span<const Binding> inibindings();
constexpr bool shown(const Binding& b) { return b.walk != Walk::Read && b.bind != Bind::Derived; }
constexpr bool readback(const Binding& b) { return b.walk != Walk::Show; }

// The tab pages' captions, by index; page 15 holds no control, page 16 the web sources of [Download].
inline constexpr int kIniTabs = 17;
inline constexpr int kDownloadTab = 16;
std::string_view tabcaption(int tab);

// A fixed label of a frame that no setting fills: the heading of one column of control arrays, shown above the
// column's first element.
struct ColumnHead {
    int tab = 0;
    std::string_view frame; // as Binding::frame names it
    std::string_view array; // the control array whose column it heads
    std::string_view text;
};
std::span<const ColumnHead> columnheads();

// The fixed numbers of a frame's rows: label `name`(i) shows texts[i] at the start of the row of element i.
struct RowNumbers {
    int tab = 0;
    std::string_view frame;
    std::string_view name;
    std::span<const std::string_view> texts;
};
std::span<const RowNumbers> rownumbers();

// A bound key as its section's key table gives it: the table's kind and the range loading keeps it in.
struct KeyInfo {
    config::Kind kind = config::Kind::Text;
    std::int64_t min = 0;
    std::int64_t max = 0;
};
// The key of a binding in B's tables; throws std::logic_error for a key that no table holds (a table fault).
KeyInfo keyinfo(const Binding& b);
// The setting a binding shows, for a key whose member is a text or a whole number; nullptr for the other type.
std::string* textsetting(config::Settings& s, const Binding& b);
int* numbersetting(config::Settings& s, const Binding& b);
const std::string* textsetting(const config::Settings& s, const Binding& b);
const int* numbersetting(const config::Settings& s, const Binding& b);

// The dialog's controls as plain values, by control and property. A control missing from its map reads back
// as untouched: its setting stays.
struct IniControls {
    std::map<ControlId, std::string> text; // text boxes' texts
    std::map<ControlId, std::int32_t> backcolor; // swatches' stored colour numbers
    std::map<ControlId, int> value; // check boxes' states
    std::map<ControlId, int> listindex; // -1 none chosen
    std::map<ControlId, std::optional<int>> option; // the chosen button's index of each group; none chosen
    std::map<ControlId, std::string> caption; // labels' captions
};

// Sets every bound control from its setting, in walk order. A setting with no matching button or list item
// leaves its group with nothing chosen.
void showinisetting(const config::Settings& settings, IniControls& controls);

// Sets every setting from its control, in walk order, and recomputes veawday, moveday and the ranking window's
// sort. `dialog_daily_random_dir` is daily_random_dir as it stood when the dialog opened. Never fails: a number
// box whose text is no number, or whose value lies outside its key's range, and a group or list with nothing
// chosen, leave their settings as they were.
void putinisetting(const IniControls& controls, config::Settings& settings, const std::string& dialog_daily_random_dir);

} // namespace settings

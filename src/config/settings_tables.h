// The key tables of the settings files: one per section, each row a key with its member, type, default,
// preset texts and the range that loading keeps it in. Loading, saving and the settings dialog all walk them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "config/settings.h"
#include "platform/currency.h"

namespace config {

// How a key's text becomes its member and back, and which kind of control edits it.
enum class Kind {
    Text, // the text unchanged
    Code, // a stock code: read unchanged, written with every blank removed
    Code8, // a stock code held in exactly 8 characters (cut or blank-padded), written with every blank removed
    Check, // a check box: 0 or 1
    Byte, // 0..255
    Integer, // -32768..32767
    Long, // 32-bit
    Colour, // 32-bit colour number
    Currency, // four decimals, written in the shortest decimal form ("5", "0.02")
    Date, // "yyyy/mm/dd"
    Site, // a web source: an http or https address, "" for none
    Seconds, // a time-out in whole seconds above 0, "" for the built-in one
};

// What a number inside its type but outside its row's range becomes when loaded.
enum class Fit {
    Clamp, // the nearer bound: counts, periods, percentages
    Default, // the key's default: a choice among listed values
};

// How a decimal fraction in the file becomes a whole number.
enum class Rounding {
    HalfEven, // 37.5 gives 38, 36.5 gives 36
    Floor, // the largest integer not above: 2.9 gives 2, -0.5 gives -1
};

// Where a default or preset text starts.
enum class Base {
    None, // the text itself
    Program, // the program folder joined with the text ("" gives the folder with its trailing separator)
    Settings, // the settings folder joined with the text
    Derived, // computed from keys read before it in the same section (veawday, moveday)
};

struct Literal {
    Base base = Base::None;
    std::string_view text;
};

template <class S> using MemberPtr = std::variant<std::string S::*, int S::*, platform::Currency S::*, double S::*>;

// One key. Built with the factories below and the chained modifiers, e.g.
// Row<S>::integer("dayidou1_number", &S::dayidou1_number, "25").range(5, 500).
template <class S> struct Row {
    std::string_view key; // as the file names it; six [Bus] keys carry a trailing blank
    Kind kind = Kind::Text;
    MemberPtr<S> member;
    Literal def; // taken when the key is missing or its value is unusable
    bool preset = true; // saveallini modes 1 and 2 write this key
    Literal standard; // the text mode 1 writes
    Literal white; // the text mode 2 writes
    std::int64_t min = 0; // the range loading keeps a number in (integer kinds only)
    std::int64_t max = 0;
    Fit fit = Fit::Clamp;
    Rounding rounding = Rounding::HalfEven;

    static constexpr Row make(
        std::string_view key, Kind kind, MemberPtr<S> member, Literal def, std::int64_t min, std::int64_t max)
    {
        Row r;
        r.key = key;
        r.kind = kind;
        r.member = member;
        r.def = def;
        r.standard = def;
        r.white = def;
        r.min = min;
        r.max = max;
        return r;
    }
    static constexpr Row text(std::string_view key, std::string S::*m, std::string_view def)
    {
        return make(key, Kind::Text, m, { Base::None, def }, 0, 0);
    }
    static constexpr Row site(std::string_view key, std::string S::*m, std::string_view def = {})
    {
        return make(key, Kind::Site, m, { Base::None, def }, 0, 0).kept();
    }
    static constexpr Row seconds(std::string_view key, std::string S::*m)
    {
        return make(key, Kind::Seconds, m, { Base::None, {} }, 0, 0).kept();
    }
    static constexpr Row path(std::string_view key, std::string S::*m, Base base, std::string_view def)
    {
        return make(key, Kind::Text, m, { base, def }, 0, 0);
    }
    static constexpr Row code(std::string_view key, std::string S::*m, std::string_view def)
    {
        return make(key, Kind::Code, m, { Base::None, def }, 0, 0);
    }
    static constexpr Row code8(std::string_view key, std::string S::*m, std::string_view def)
    {
        return make(key, Kind::Code8, m, { Base::None, def }, 0, 0);
    }
    static constexpr Row check(std::string_view key, int S::*m, std::string_view def)
    {
        return make(key, Kind::Check, m, { Base::None, def }, 0, 1).choice(0, 1);
    }
    static constexpr Row byte(std::string_view key, int S::*m, std::string_view def)
    {
        return make(key, Kind::Byte, m, { Base::None, def }, 0, 255);
    }
    static constexpr Row integer(std::string_view key, int S::*m, std::string_view def)
    {
        return make(key, Kind::Integer, m, { Base::None, def }, -32768, 32767);
    }
    static constexpr Row colour(std::string_view key, int S::*m, std::string_view dark, std::string_view white = {})
    {
        Row r = make(key, Kind::Colour, m, { Base::None, dark }, INT32_MIN, INT32_MAX);
        r.white = { Base::None, white.empty() ? dark : white };
        return r;
    }
    static constexpr Row currency(std::string_view key, platform::Currency S::*m, std::string_view def)
    {
        return make(key, Kind::Currency, m, { Base::None, def }, 0, 0);
    }
    static constexpr Row date(std::string_view key, double S::*m, std::string_view def)
    {
        return make(key, Kind::Date, m, { Base::None, def }, 0, 0);
    }
    static constexpr Row derived(std::string_view key, int S::*m, std::string_view preset)
    {
        Row r = make(key, Kind::Integer, m, { Base::Derived, {} }, -32768, 32767);
        r.standard = r.white = { Base::None, preset };
        return r;
    }

    // Out-of-range numbers are brought to the nearer bound.
    constexpr Row range(std::int64_t lo, std::int64_t hi) const
    {
        Row r = *this;
        r.min = lo;
        r.max = hi;
        r.fit = Fit::Clamp;
        return r;
    }
    // Out-of-range numbers take the default.
    constexpr Row choice(std::int64_t lo, std::int64_t hi) const
    {
        Row r = range(lo, hi);
        r.fit = Fit::Default;
        return r;
    }
    constexpr Row floor() const
    {
        Row r = *this;
        r.rounding = Rounding::Floor;
        return r;
    }
    // Modes 1 and 2 write this text instead of the loader's default.
    constexpr Row writes(Literal text) const
    {
        Row r = *this;
        r.standard = r.white = text;
        return r;
    }
    constexpr Row writes(std::string_view text) const { return writes(Literal { Base::None, text }); }
    // Modes 1 and 2 leave this key as the file holds it.
    constexpr Row kept() const
    {
        Row r = *this;
        r.preset = false;
        return r;
    }
};

template <class S> struct Table {
    std::string_view section; // the section's name in the file, without brackets
    S Settings::*part; // the member of Settings that holds the section
    std::span<const Row<S>> rows; // in file order
};

// The tables of "vemo.ini", in the order saveallini writes them ([Tax] is loaded and saved on its own).
const Table<Settings::Bus>& bustable();
const Table<Settings::Tax>& taxtable();
const Table<Settings::MenuColor>& menucolortable();
const Table<Settings::MenuDisplay>& menudisplaytable();
const Table<Settings::ChartCommonColor>& chartcolortable();
const Table<Settings::ChartAction>& chartactiontable();
const Table<Settings::ChartDisplay>& chartdisplaytable();
const Table<Settings::StockRanking>& rankingtable();
// [Download] of "vemo.ini": loaded with the seven tables below, saved key by key (only what changed).
const Table<Settings::Download>& downloadtable();
// "vemosim.ini".
const Table<Settings::VemoSimulation>& simulationtable();
// The analysis group file's three sections.
const Table<Settings::AnalysisGroup>& checktitletable();
const Table<Settings::AnalysisGroup>& checkfiletable();
const Table<Settings::AnalysisGroup>& checkchecktable();

// Calls f(table) for each of the seven tables of loadallini and saveallini, in their order.
template <class F> void foreachinitable(F&& f)
{
    f(bustable());
    f(menucolortable());
    f(menudisplaytable());
    f(chartcolortable());
    f(chartactiontable());
    f(chartdisplaytable());
    f(rankingtable());
}

} // namespace config

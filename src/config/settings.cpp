// The settings store: reading and writing the settings files through their key tables.
#include "config/settings.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "config/settings_tables.h"
#include "platform/date.h"
#include "platform/file_error.h"
#include "platform/http.h"
#include "platform/profile_file.h"
#include "platform/prompter.h"
#include "platform/text.h"
#include "store/text_helpers.h"

namespace config {

namespace {

constexpr std::size_t kMaxValueBytes = 9999; // the reader's buffer of 10,000 bytes less its terminating zero
constexpr std::size_t kMaxListedKeys = 20; // keys named in one message; the rest are counted

bool isblank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && isblank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isblank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The platform's reader drops trailing blanks of a default, as it does of a value in the file.
std::string droptrailingblanks(std::string text)
{
    while (!text.empty() && isblank(text.back()))
        text.pop_back();
    return text;
}

// A lead byte of a two-byte CP932 character.
bool iscp932lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// The value cut to its first 9,999 bytes in the file's code page, never inside a two-byte character.
std::string cutvalue(std::string value)
{
    if (value.size() <= kMaxValueBytes)
        return value; // a UTF-8 text is never shorter than its CP932 form
    std::string bytes = platform::utf8_to_cp932(value);
    if (bytes.size() <= kMaxValueBytes)
        return value;
    std::size_t end = 0;
    while (end < bytes.size()) {
        std::size_t width = iscp932lead(static_cast<unsigned char>(bytes[end])) ? 2 : 1;
        if (end + width > kMaxValueBytes)
            break;
        end += width;
    }
    return platform::cp932_to_utf8(std::string_view(bytes).substr(0, end));
}

std::optional<std::string> readvalue(const platform::ProfileFile& file, std::string_view section, std::string_view key)
{
    auto value = file.get(section, key);
    if (!value)
        return std::nullopt;
    return cutvalue(std::move(*value));
}

// A whole number from a text as the files write it: blanks around, an optional sign, digits with an optional
// point, an optional exponent ("25", " -3 ", "37.5", "1e2"). Nothing for any other text, and for magnitudes
// beyond 15 digits (outside every key's type anyway).
std::optional<std::int64_t> parsewhole(std::string_view text, Rounding rounding)
{
    text = trimmed(text);
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::string digits;
    long before_point = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            digits += c;
            if (!point)
                ++before_point;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits.empty())
        return std::nullopt;
    long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool eneg = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            eneg = text[i] == '-';
            ++i;
        }
        std::size_t start = i;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            if (i - start >= 4)
                return std::nullopt;
            exponent = exponent * 10 + (text[i] - '0');
        }
        if (i == start)
            return std::nullopt;
        if (eneg)
            exponent = -exponent;
    }
    if (i != text.size())
        return std::nullopt;

    // digits × 10^(pos - size): the first pos digits are the whole part.
    bool nonzero = digits.find_first_not_of('0') != std::string::npos;
    long pos = before_point + exponent;
    long size = static_cast<long>(digits.size());
    std::string whole, fraction;
    if (pos >= size) {
        if (nonzero && pos > 15 + size)
            return std::nullopt;
        whole = digits + std::string(static_cast<std::size_t>(pos - size), '0');
    } else if (pos > 0) {
        whole = digits.substr(0, static_cast<std::size_t>(pos));
        fraction = digits.substr(static_cast<std::size_t>(pos));
    } else {
        // Below one: only whether the fraction is zero, a half or more matters.
        fraction = pos < -20 ? (nonzero ? std::string("01") : std::string("0"))
                             : std::string(static_cast<std::size_t>(-pos), '0') + digits;
    }
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    if (whole.size() > 15)
        return std::nullopt;
    std::int64_t magnitude = whole.empty() ? 0 : std::stoll(whole);
    bool fraction_zero = fraction.find_first_not_of('0') == std::string::npos;
    if (!fraction_zero) {
        bool up = false;
        if (rounding == Rounding::Floor) {
            up = negative;
        } else {
            bool rest_zero = fraction.find_first_not_of('0', 1) == std::string::npos;
            if (fraction[0] > '5' || (fraction[0] == '5' && !rest_zero))
                up = true;
            else if (fraction[0] == '5')
                up = magnitude % 2 != 0;
        }
        if (up)
            ++magnitude;
    }
    return negative ? -magnitude : magnitude;
}

// The range of the file's type of an integer key.
std::pair<std::int64_t, std::int64_t> typerange(Kind kind)
{
    switch (kind) {
    case Kind::Check:
    case Kind::Byte:
        return { 0, 255 };
    case Kind::Integer:
        return { -32768, 32767 };
    default:
        return { INT32_MIN, INT32_MAX };
    }
}

enum class Outcome {
    Kept, // the value as the text gives it
    Fitted, // brought to its range's bound, or (for a choice) to be replaced by the default
    Unusable, // not a number or date, or outside its type
};

// Converts the text into the row's member.
template <class S> Outcome assign(const Row<S>& row, S& part, std::string_view text)
{
    if (auto p = std::get_if<std::string S::*>(&row.member)) {
        std::string value(text);
        if (row.kind == Kind::Code8) {
            value = platform::left_chars(value, 8);
            value.append(8 - platform::char_count(value), ' ');
        }
        part.*(*p) = std::move(value);
        return Outcome::Kept;
    }
    if (auto p = std::get_if<platform::Currency S::*>(&row.member)) {
        platform::Currency value;
        if (!platform::Currency::parse(text, value))
            return Outcome::Unusable;
        part.*(*p) = value;
        return Outcome::Kept;
    }
    if (auto p = std::get_if<double S::*>(&row.member)) {
        auto value = platform::parsedate(text);
        if (!value)
            return Outcome::Unusable;
        part.*(*p) = *value;
        return Outcome::Kept;
    }
    auto p = std::get<int S::*>(row.member);
    auto value = parsewhole(text, row.rounding);
    auto [lo, hi] = typerange(row.kind);
    if (!value || *value < lo || *value > hi)
        return Outcome::Unusable;
    if (*value >= row.min && *value <= row.max) {
        part.*p = static_cast<int>(*value);
        return Outcome::Kept;
    }
    if (row.fit == Fit::Clamp)
        part.*p = static_cast<int>(std::clamp(*value, row.min, row.max));
    return Outcome::Fitted;
}

// A default computed from keys read before it: bars per screen from the choice of 60 to 300, and the page
// step as half or all of it. Only the two [ChartAction] rows are derived.
template <class S> std::string derived(const S& part, std::string_view key)
{
    if constexpr (std::is_same_v<S, Settings::ChartAction>) {
        if (key == "veawday")
            return std::to_string((part.veaw_number + 1) * 60);
        if (key == "moveday") {
            // Written as a decimal text so that reading it back rounds an odd half to the even neighbour.
            int product = (part.move_number + 1) * part.veawday;
            return std::to_string(product / 2) + (product % 2 ? ".5" : "");
        }
    }
    (void)part;
    (void)key;
    return {};
}

std::string formed(const Literal& literal, const Folders& folders)
{
    switch (literal.base) {
    case Base::Program:
        return (folders.program_dir / std::filesystem::path(literal.text)).string();
    case Base::Settings:
        return (folders.Vemoinidir / std::filesystem::path(literal.text)).string();
    default:
        return std::string(literal.text);
    }
}

std::string defaulttext(const auto& row, const auto& part, const Folders& folders)
{
    if (row.def.base == Base::Derived)
        return derived(part, row.key);
    return droptrailingblanks(formed(row.def, folders));
}

template <class S> void setdefault(const Row<S>& row, S& part, const Folders& folders)
{
    assign(row, part, defaulttext(row, part, folders));
}

std::string keyname(std::string_view key) { return std::string(trimmed(key)); }

template <class S>
void loadtable(const platform::ProfileFile& file, const Table<S>& table, Settings& settings, const Folders& folders,
    std::vector<ReplacedKey>& replaced)
{
    S& part = settings.*table.part;
    for (const auto& row : table.rows) {
        auto value = readvalue(file, table.section, row.key);
        if (!value) {
            setdefault(row, part, folders);
            continue;
        }
        Outcome outcome = assign(row, part, *value);
        if (outcome == Outcome::Kept)
            continue;
        if (outcome == Outcome::Unusable || row.fit == Fit::Default)
            setdefault(row, part, folders);
        replaced.push_back({ std::string(table.section), keyname(row.key) });
    }
}

template <class S> std::string totext(const Row<S>& row, const S& part)
{
    if (auto p = std::get_if<std::string S::*>(&row.member)) {
        if (row.kind == Kind::Code || row.kind == Kind::Code8)
            return store::removeblanks(part.*(*p));
        return part.*(*p);
    }
    if (auto p = std::get_if<platform::Currency S::*>(&row.member))
        return (part.*(*p)).to_string();
    if (auto p = std::get_if<double S::*>(&row.member))
        return platform::formatdate(part.*(*p));
    return std::to_string(part.*std::get<int S::*>(row.member));
}

// Mode 0 writes every key from its member; modes 1 and 2 the preset texts of the keys that have them.
template <class S>
void savetable(
    platform::ProfileFile& file, const Table<S>& table, const Settings& settings, int mode, const Folders& folders)
{
    const S& part = settings.*table.part;
    for (const auto& row : table.rows) {
        if (mode == 0)
            file.set(table.section, row.key, totext(row, part));
        else if (row.preset)
            file.set(table.section, row.key, formed(mode == 1 ? row.standard : row.white, folders));
    }
}

// Writes a key only when its member differs from what loading the file would give it now, so that a save leaves
// every untouched key, and every key the file lacks, as it was; an emptied member takes its key out, and its
// reader falls back on its default.
template <class S>
void savechanged(platform::ProfileFile& file, const Table<S>& table, const Settings& settings, const Folders& folders)
{
    const S& part = settings.*table.part;
    for (const auto& row : table.rows) {
        const std::string now = totext(row, part);
        const std::optional<std::string> held = readvalue(file, table.section, row.key);
        if (now == (held ? *held : defaulttext(row, part, folders)))
            continue;
        if (now.empty())
            file.remove_key(table.section, row.key);
        else
            file.set(table.section, row.key, now);
    }
}

template <class S> const Row<S>& findrow(const Table<S>& table, std::string_view key)
{
    for (const auto& row : table.rows)
        if (row.key == key)
            return row;
    throw std::logic_error("no settings key " + std::string(key));
}

void note(std::vector<ReplacedKey>& replaced, std::string_view section, std::string_view key)
{
    ReplacedKey k { std::string(section), std::string(key) };
    if (std::find(replaced.begin(), replaced.end(), k) == replaced.end())
        replaced.push_back(std::move(k));
}

// The paging step never exceeds a screen, so that every bar a page move reads lies inside its array.
void fitpaging(Settings& settings, std::vector<ReplacedKey>& replaced)
{
    auto& action = settings.chartaction;
    if (action.moveday > action.veawday) {
        action.moveday = action.veawday;
        note(replaced, chartactiontable().section, "moveday");
    }
}

// The parabolic SAR needs a positive initial factor not above the largest one, and a step that does not
// shrink the factor.
void fitsar(Settings& settings, std::vector<ReplacedKey>& replaced)
{
    const auto& table = chartdisplaytable();
    auto& display = settings.chartdisplay;
    const platform::Currency zero;
    auto reset = [&](std::string_view key) {
        setdefault(findrow(table, key), display, Folders {});
        note(replaced, table.section, key);
    };
    if (display.sarafmax <= zero)
        reset("sarafmax");
    if (display.sarafupcount < zero)
        reset("sarafupcount");
    if (display.sarafinitial <= zero)
        reset("sarafinitial");
    if (display.sarafinitial > display.sarafmax) {
        display.sarafinitial = display.sarafmax;
        note(replaced, table.section, "sarafinitial");
    }
}

void copyranksort(Settings& settings)
{
    settings.stockranking.rank_sort_key = settings.stockranking.ranksortkey;
    settings.stockranking.rank_sort_array = settings.stockranking.ranksortarray;
}

void tellreplaced(
    platform::Prompter& prompter, const std::filesystem::path& file, const std::vector<ReplacedKey>& replaced)
{
    if (replaced.empty())
        return;
    std::string text = "設定ファイルの次の項目は値が正しくないため、標準の値または範囲内の値に置き換えました。\r\n";
    text += file.string();
    text += "\r\n";
    for (std::size_t i = 0; i < replaced.size() && i < kMaxListedKeys; ++i)
        text += "\r\n[" + replaced[i].section + "] " + replaced[i].key;
    if (replaced.size() > kMaxListedKeys)
        text += "\r\nほか " + std::to_string(replaced.size() - kMaxListedKeys) + " 項目";
    prompter.message(text, platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation, 1 });
}

bool commit(const platform::ProfileFile& file, platform::Prompter& prompter)
{
    try {
        file.save();
        return true;
    } catch (const platform::FileError&) {
        prompter.message("設定ファイルに書き込めませんでした。\r\n" + file.path().string(), platform::kProductTitle,
            { platform::Buttons::Ok, platform::Icon::Exclamation, 1 });
        return false;
    }
}

template <class S> void applydefaults(const Table<S>& table, Settings& settings)
{
    for (const auto& row : table.rows)
        setdefault(row, settings.*table.part, Folders {});
}

} // namespace

Settings::Settings()
{
    foreachinitable([this](const auto& table) {
        if (table.section != bustable().section)
            applydefaults(table, *this);
    });
    applydefaults(taxtable(), *this);
    applydefaults(downloadtable(), *this);
    applydefaults(simulationtable(), *this);
    applydefaults(checktitletable(), *this);
    applydefaults(checkfiletable(), *this);
    applydefaults(checkchecktable(), *this);
    copyranksort(*this);
}

std::filesystem::path inifilepath(const Folders& folders) { return folders.Vemoinidir / "vemo.ini"; }

std::filesystem::path simfilepath(const Folders& folders) { return folders.Vemoinidir / "vemosim.ini"; }

std::string getinistring(
    const platform::ProfileFile& file, std::string_view section, std::string_view key, std::string_view def)
{
    if (auto value = readvalue(file, section, key))
        return *value;
    return droptrailingblanks(std::string(def));
}

std::string getinistring(
    std::string_view section, std::string_view key, std::string_view def, const std::filesystem::path& file)
{
    return getinistring(platform::ProfileFile(file), section, key, def);
}

int putinistring(
    std::string_view section, std::string_view key, std::string_view value, const std::filesystem::path& file)
{
    platform::ProfileFile profile(file);
    profile.set(section, key, value);
    try {
        profile.save();
        return 1;
    } catch (const platform::FileError&) {
        return 0;
    }
}

std::vector<ReplacedKey> loadallini(Settings& settings, const Folders& folders, platform::Prompter& prompter)
{
    platform::ProfileFile file(inifilepath(folders));
    std::vector<ReplacedKey> replaced;
    foreachinitable([&](const auto& table) { loadtable(file, table, settings, folders, replaced); });
    loadtable(file, downloadtable(), settings, folders, replaced);
    fitpaging(settings, replaced);
    fitsar(settings, replaced);
    copyranksort(settings);
    tellreplaced(prompter, file.path(), replaced);
    return replaced;
}

bool saveallini(Settings& settings, const Folders& folders, int mode, platform::Prompter& prompter)
{
    if (mode < 0 || mode > 2)
        return true;
    platform::ProfileFile file(inifilepath(folders));
    foreachinitable([&](const auto& table) { savetable(file, table, settings, mode, folders); });
    if (mode == 0)
        savechanged(file, downloadtable(), settings, folders);
    if (mode != 0) {
        // The presets show a chart of 240 bars at once, as the written file will after the caller reloads it.
        auto& action = settings.chartaction;
        action.veaw_number = 3;
        action.veawday = (action.veaw_number + 1) * 60;
        action.move_number = 0;
    }
    return commit(file, prompter);
}

std::vector<ReplacedKey> loadtaxini(Settings& settings, const Folders& folders, platform::Prompter& prompter)
{
    platform::ProfileFile file(inifilepath(folders));
    std::vector<ReplacedKey> replaced;
    loadtable(file, taxtable(), settings, folders, replaced);
    tellreplaced(prompter, file.path(), replaced);
    return replaced;
}

bool savetaxini(const Settings& settings, const Folders& folders, platform::Prompter& prompter)
{
    platform::ProfileFile file(inifilepath(folders));
    savetable(file, taxtable(), settings, 0, folders);
    return commit(file, prompter);
}

std::vector<ReplacedKey> loadsimini(Settings& settings, const Folders& folders, platform::Prompter& prompter)
{
    platform::ProfileFile file(simfilepath(folders));
    std::vector<ReplacedKey> replaced;
    loadtable(file, simulationtable(), settings, folders, replaced);
    tellreplaced(prompter, file.path(), replaced);
    return replaced;
}

bool savesimini(const Settings& settings, const Folders& folders, platform::Prompter& prompter)
{
    platform::ProfileFile file(simfilepath(folders));
    savetable(file, simulationtable(), settings, 0, folders);
    return commit(file, prompter);
}

std::vector<ReplacedKey> loadcheckini(
    Settings& settings, const std::filesystem::path& groupfile, platform::Prompter& prompter)
{
    platform::ProfileFile file(groupfile);
    std::vector<ReplacedKey> replaced;
    for (const auto* table : { &checktitletable(), &checkfiletable(), &checkchecktable() })
        loadtable(file, *table, settings, Folders {}, replaced);
    tellreplaced(prompter, file.path(), replaced);
    return replaced;
}

bool savecheckini(const Settings& settings, const std::filesystem::path& groupfile, platform::Prompter& prompter)
{
    platform::ProfileFile file(groupfile);
    for (const auto* table : { &checktitletable(), &checkfiletable(), &checkchecktable() })
        savetable(file, *table, settings, 0, Folders {});
    return commit(file, prompter);
}

std::string downloadsite(const platform::ProfileFile& file, std::string_view key)
{
    const auto& table = downloadtable();
    const Row<Settings::Download>& row = findrow(table, key);
    if (row.kind != Kind::Site)
        throw std::logic_error("no site key " + std::string(key));
    std::string site = getinistring(file, table.section, row.key, "");
    if (!platform::ishttpurl(site))
        site = std::string(row.def.text);
    while (!site.empty() && site.back() == '/')
        site.pop_back();
    return site;
}

std::string downloadsite(const std::filesystem::path& inifile, std::string_view key)
{
    return downloadsite(platform::ProfileFile(inifile), key);
}

store::StoreOptions storeoptions(const Settings& settings, const Folders& folders)
{
    store::StoreOptions o;
    o.system_dir = settings.bus.system_dir;
    o.random_dir = settings.bus.random_dir;
    o.program_dir = folders.program_dir;
    o.deleteshow_check = settings.chartaction.deleteshow_check;
    o.bunkatsu_auto_check = settings.chartaction.bunkatsu_auto_check;
    o.veawday = settings.chartaction.veawday;
    o.shownow_check = settings.chartaction.shownow_check;
    return o;
}

} // namespace config

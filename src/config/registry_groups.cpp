// The registry settings groups on the application settings store: which value goes where, and its text form.
#include "config/registry_groups.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

#include "platform/prompter.h"
#include "platform/registry_store.h"
#include "platform/text.h"

namespace config {

namespace {

using platform::Currency;

enum class Kind { Int16, Byte, Long, Single, Money, Boolean, Text };

using Member = std::variant<int RegistryValues::*, long RegistryValues::*, bool RegistryValues::*,
    std::string RegistryValues::*, Currency RegistryValues::*>;

struct Field {
    int group;
    const char* name;
    Kind kind;
    Member member;
};

// The plain groups, in the order each group reads and writes its values.
const std::vector<Field>& fields()
{
    using R = RegistryValues;
    // KabugetReserveTime appears under both group 9 and group 18, and sectionof puts both groups
    // in "Common", so reading or writing either group touches the same stored value and the same
    // member.
    static const std::vector<Field> table {
        { kUpdateGroup, "CsvUpdate", Kind::Int16, &R::CsvUpdate },
        { kUpdateGroup, "RondomUpdate", Kind::Int16, &R::RondomUpdate },
        { kUpdateGroup, "StockChange", Kind::Int16, &R::StockChange },
        { kUpdateGroup, "InputFormat", Kind::Int16, &R::InputFormat },
        { kUpdateGroup, "RankingSynchro", Kind::Int16, &R::RankingSynchro },
        { kTranslateGroup, "TranslateDataFile", Kind::Text, &R::TranslateDataFile },
        { kTranslateGroup, "TranslateFirstLine", Kind::Int16, &R::TranslateFirstLine },
        { kTranslateGroup, "TranslateSeparate", Kind::Int16, &R::TranslateSeparate },
        { kTranslateGroup, "TranslateMeigaraCodeid", Kind::Int16, &R::TranslateMeigaraCodeid },
        { kTranslateGroup, "TranslateHajimeneid", Kind::Int16, &R::TranslateHajimeneid },
        { kTranslateGroup, "TranslateTakaneid", Kind::Int16, &R::TranslateTakaneid },
        { kTranslateGroup, "TranslateYasuneid", Kind::Int16, &R::TranslateYasuneid },
        { kTranslateGroup, "TranslateOwarineid", Kind::Int16, &R::TranslateOwarineid },
        { kTranslateGroup, "TranslateDekidakaid", Kind::Int16, &R::TranslateDekidakaid },
        { kTranslateGroup, "TranslateNikkeiCode", Kind::Text, &R::TranslateNikkeiCode },
        { kTranslateGroup, "TranslateDekidakaUnit", Kind::Int16, &R::TranslateDekidakaUnit },
        { kReserveTimeGroup, "KabugetReserveTime", Kind::Text, &R::KabugetReserveTime },
        { kChart2Group, "Chart2Default", Kind::Int16, &R::Chart2Default },
        { kChart2Group, "Chart2SubchartDefault", Kind::Int16, &R::Chart2SubchartDefault },
        { kChart2Group, "Chart2DataDefault", Kind::Int16, &R::Chart2DataDefault },
        { kChart2Group, "SearchMeigaraCode2Default", Kind::Text, &R::SearchMeigaraCode2Default },
        { kAnalysisFileGroup, "AnalysisGroupFile", Kind::Text, &R::AnalysisGroupFile },
        { kDailyGetGroup, "DailyGetMeigaraFile", Kind::Text, &R::DailyGetMeigaraFile },
        { kFixedScaleGroup, "FixKabukaScale", Kind::Boolean, &R::FixKabukaScale },
        { kFixedScaleGroup, "FixKabukaTakane", Kind::Money, &R::FixKabukaTakane },
        { kFixedScaleGroup, "FixKabukaYasune", Kind::Money, &R::FixKabukaYasune },
        { kFixedScaleGroup, "FixKabukaChart", Kind::Byte, &R::FixKabukaChart },
        { kFixedScaleGroup, "FixKabukaChart2", Kind::Byte, &R::FixKabukaChart2 },
        { kFixedScaleGroup, "FixKabukaWChart", Kind::Byte, &R::FixKabukaWChart },
        { kFixedScaleGroup, "FixKabukaMChart", Kind::Byte, &R::FixKabukaMChart },
        { kIntradayFilesGroup, "DaytimeFilecount", Kind::Int16, &R::DaytimeFilecount },
        { kComplexChartGroup, "ComplexchartDefault", Kind::Int16, &R::ComplexchartDefault },
        { kComplexChartGroup, "Complex2chartDefault", Kind::Int16, &R::Complex2chartDefault },
        { kComplexChartGroup, "Complex3chartDefault", Kind::Int16, &R::Complex3chartDefault },
        { kTrendlineGroup, "ShowTrendline", Kind::Boolean, &R::ShowTrendline },
        { kDownloadGroup, "YahooKabugetAndUpdate", Kind::Int16, &R::YahooKabugetAndUpdate },
        { kDownloadGroup, "KabugetReserveTime", Kind::Text, &R::KabugetReserveTime },
        { kDownloadGroup, "MonthNotGet", Kind::Boolean, &R::MonthNotGet },
        { kRankErrorGroup, "RankErrDefault", Kind::Long, &R::RankErrDefault },
        { kWebSiteGroup, "StockWebSite", Kind::Int16, &R::StockWebSite },
        { kWebSiteGroup, "AccountWebSite", Kind::Int16, &R::AccountWebSite },
    };
    return table;
}

// Strips spaces and tabs at both ends and gives an empty string when nothing else is left; for
// example " 12\t" becomes "12".
std::string trimmed(std::string_view text)
{
    std::size_t b = text.find_first_not_of(" \t");
    if (b == std::string_view::npos)
        return {};
    std::size_t e = text.find_last_not_of(" \t");
    return std::string(text.substr(b, e - b + 1));
}

// std::from_chars does not accept a leading '+', so one is dropped first. The whole trimmed text
// must be consumed, and the infinities and NaN that from_chars can parse are refused. For example
// "+3.5" gives 3.5, while "3x" and "" give nothing.
std::optional<double> number(std::string_view text)
{
    std::string t = trimmed(text);
    if (!t.empty() && t.front() == '+')
        t.erase(0, 1);
    double value = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Whole numbers round half to even, as the store's own conversion does, and must fit the type.
std::optional<long> whole(std::string_view text, double low, double high)
{
    auto v = number(text);
    if (!v)
        return std::nullopt;
    // std::nearbyint rounds in the current rounding mode, round-to-nearest by default, so "2.5"
    // gives 2 and "3.5" gives 4.
    double r = std::nearbyint(*v);
    // The range is checked after rounding and before the cast, so the cast never sees a value the
    // type cannot hold. For example "32767.6" rounds to 32768 and fails the Int16 range.
    if (r < low || r > high)
        return std::nullopt;
    return static_cast<long>(r);
}

// Takes "True" or "False" in any ASCII case, and otherwise any number, where non-zero means true.
// For example "-1" gives true, "0" gives false and "yes" gives nothing.
std::optional<bool> boolean(std::string_view text)
{
    std::string t = trimmed(text);
    if (platform::iequals_ascii(t, "True"))
        return true;
    if (platform::iequals_ascii(t, "False"))
        return false;
    if (auto v = number(t))
        return *v != 0;
    return std::nullopt;
}

std::optional<float> single(std::string_view text)
{
    auto v = number(text);
    // Refuses magnitudes above the largest finite float, so that the narrowing cast cannot
    // overflow; "1e39" gives nothing.
    if (!v || std::fabs(*v) > 3.4028234e38)
        return std::nullopt;
    return static_cast<float>(*v);
}

// The text is trimmed before Currency::parse, and a failed parse counts as damage in the same way
// as for the other kinds.
std::optional<Currency> money(std::string_view text)
{
    Currency c;
    if (!Currency::parse(trimmed(text), c))
        return std::nullopt;
    return c;
}

// std::to_chars without a precision writes the shortest text that reads back as the same float.
// The "0" is used only if the buffer were too small.
std::string singletext(float value)
{
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : "0";
}

// Writes exactly the words that boolean() accepts, so a written flag reads back unchanged.
std::string booltext(bool value) { return value ? "True" : "False"; }

// The defaults that depend on the folders, formed at the time of reading.
std::string defaulttext(const RegistryAccess& access, const Field& f)
{
    // Only two fields have a default that depends on a folder. An empty result tells readfield to
    // use the member's declared default instead.
    std::string_view name = f.name;
    if (name == "AnalysisGroupFile")
        return (access.folders.Vemoinidir / "vemo.chk").string();
    if (name == "DailyGetMeigaraFile")
        return (access.folders.program_dir / "patrol" / "serial.txt").string();
    return {};
}

// The longest value a registry setting holds: a path of the longest the system allows, as much as the store hands
// out whole.
constexpr std::size_t kLongestRegistryValue = platform::RegistryStore::kLongestValue;
// The characters of a damaged value that its message shows.
constexpr std::size_t kShownValueChars = 40;

// "[section] name=value" for the message, the value cut to its first characters.
std::string namedvalue(const std::string& section, std::string_view name, std::string_view value)
{
    // The value is cut only when it has bytes beyond its first kShownValueChars characters, and an
    // ellipsis then marks the cut.
    std::string line = "[" + section + "] " + std::string(name) + "=";
    if (platform::char_offset(value, kShownValueChars) < value.size())
        return line + platform::left_chars(value, kShownValueChars) + "…";
    return line + std::string(value);
}

// Wraps the settings store for one group's load or put. It remembers the user section and gathers
// the lines naming damaged values until tellreplaced reports them.
class Store {
public:
    Store(const RegistryAccess& access, const std::optional<std::string>& user)
        : access_(access)
        , user_(user)
    {
    }
    // A value longer than any setting holds is damage: it takes its default and is named, by its start only.
    std::optional<std::string> get(const std::string& section, std::string_view name)
    {
        // This sentinel is passed as the store's default so that a missing value can be told apart
        // from a value stored as an empty string.
        static const std::string absent = "\x01";
        std::string v = access_.store.get(kRegistryApp, section, name, absent);
        if (v == absent)
            return std::nullopt;
        // A value that is too long is noted and then treated as absent, so the caller falls back
        // to its default.
        if (v.size() > kLongestRegistryValue) {
            replaced_.push_back(namedvalue(section, name, v));
            return std::nullopt;
        }
        return v;
    }
    void set(const std::string& section, std::string_view name, std::string_view value)
    {
        access_.store.set(kRegistryApp, section, name, value);
    }
    // The per-user section when the settings folder is a per-user folder, else "Common".
    std::string usersection() const { return user_ ? *user_ : std::string(kCommonSection); }
    bool peruser() const { return user_.has_value(); }

    // Reads one value: its default when absent, and also when its text does not convert, which is then
    // noted for the one message of the group.
    template <typename T, typename Convert>
    T read(const std::string& section, std::string_view name, T fallback, Convert convert)
    {
        // When get returns nothing for an over-long value, that value has already been noted
        // there, so returning here keeps it from being named twice.
        auto text = get(section, name);
        if (!text)
            return fallback;
        std::optional<T> value = convert(*text);
        if (value)
            return *value;
        replaced_.push_back(namedvalue(section, name, *text));
        return fallback;
    }
    // Tells the user, in one message, which values took their defaults; a value already named in this
    // run (groups 0 and 1 read the same section) is not named again.
    void tellreplaced() const
    {
        // access_.named is shared by every Store in the run, and insert reports false for a line
        // it already holds. For example, a damaged value in "Common" read by group 0 and then by
        // group 1 shows up only in the first message.
        std::string lines;
        for (const std::string& line : replaced_)
            if (access_.named.insert(line).second)
                lines += "\r\n" + line;
        if (lines.empty())
            return;
        // The message is a heading line, then the store's path, then one line for each damaged
        // value.
        std::string text = "レジストリの次の値は正しくないため、標準の値に置き換えました。\r\n"
            + access_.store.path().string() + "\r\n" + lines;
        access_.prompter.message(
            text, platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation, 1 });
    }

private:
    // The Store keeps only a reference, so it must not outlive the RegistryAccess it was built
    // from.
    const RegistryAccess& access_;
    std::optional<std::string> user_;
    // Gathered during one group's reads and reported by tellreplaced at the end of loadregistry.
    std::vector<std::string> replaced_;
};

// Builds a converter that rounds, range-checks and narrows to int. For example asint(0, 255)
// refuses "256" and "-1" but takes "254.5" as 254.
auto asint(double low, double high)
{
    return [low, high](std::string_view text) -> std::optional<int> {
        auto v = whole(text, low, high);
        return v ? std::optional<int>(static_cast<int>(*v)) : std::nullopt;
    };
}

void readfield(
    Store& store, const std::string& section, const Field& f, RegistryValues& values, const std::string& fallback)
{
    // The converter is chosen from the member's type. Kind matters only when two fields share a
    // type: it separates Byte from Int16 among the int members.
    std::visit(
        [&](auto member) {
            using T = std::remove_cvref_t<decltype(values.*member)>;
            // A default-constructed RegistryValues supplies the member's declared default, for
            // example -1 for TranslateFirstLine.
            T initial = RegistryValues {}.*member;
            if constexpr (std::is_same_v<T, std::string>) {
                auto text = store.get(section, f.name);
                // A stored string is taken as it stands, even when it is empty. Only an absent
                // value uses the folder-based fallback, and only when that fallback is not empty;
                // otherwise the declared default applies.
                values.*member = text ? *text : fallback.empty() ? initial : fallback;
            } else if constexpr (std::is_same_v<T, bool>) {
                values.*member = store.read(section, f.name, initial, boolean);
            } else if constexpr (std::is_same_v<T, Currency>) {
                values.*member = store.read(section, f.name, initial, money);
            } else if constexpr (std::is_same_v<T, long>) {
                // The limits are those of a signed 32-bit value.
                values.*member = store.read(section, f.name, initial,
                    [](std::string_view text) { return whole(text, -2147483648.0, 2147483647.0); });
            } else if (f.kind == Kind::Byte) {
                values.*member = store.read(section, f.name, initial, asint(0, 255));
            } else {
                values.*member = store.read(section, f.name, initial, asint(-32768, 32767));
            }
        },
        f.member);
}

// Numbers are written in their decimal form through std::to_string. Flags are written as "True" or
// "False", and money through Currency::to_string, so each text reads back through its own
// converter.
void writefield(Store& store, const std::string& section, const Field& f, const RegistryValues& values)
{
    std::visit(
        [&](auto member) {
            using T = std::remove_cvref_t<decltype(values.*member)>;
            const T& v = values.*member;
            if constexpr (std::is_same_v<T, std::string>) {
                store.set(section, f.name, v);
            } else if constexpr (std::is_same_v<T, bool>) {
                store.set(section, f.name, booltext(v));
            } else if constexpr (std::is_same_v<T, Currency>) {
                store.set(section, f.name, v.to_string());
            } else {
                store.set(section, f.name, std::to_string(v));
            }
        },
        f.member);
}

// Only 0 is raised, to 1. Any other value, negative ones included, passes through unchanged.
int atleastone(int v) { return v == 0 ? 1 : v; }

void readplacement(const RegistryAccess& access, Store& store, int group)
{
    RegistryValues& values = access.values;
    // Group 1 reads the per-user section, but it falls back to "Common" when the settings folder
    // is not a per-user folder.
    const std::string section = group == kUserPlacementGroup ? store.usersection() : std::string(kCommonSection);
    // The stored window state defaults to 2 (maximised) when it is absent or damaged.
    const int stored = store.read(section, "WindowState", 2, asint(-32768, 32767));
    // The value stored as MdiFormTop goes into left, and MdiFormLeft goes into top. writeplacement
    // stores them the same way round, so a read after a write gives back the same edges.
    const float left = store.read(section, "MdiFormTop", 0.0F, single);
    const float top = store.read(section, "MdiFormLeft", 0.0F, single);
    // A missing width or height defaults to the screen size passed in through access.
    const float width = store.read(section, "MdiFormWidth", access.screen_width_twips, single);
    const float height = store.read(section, "MdiFormHeight", access.screen_height_twips, single);
    auto logo = store.get(section, "LogoPicture");
    // An absent logo path takes the bundled bitmap under the resource folder.
    values.LogoPicture = logo ? *logo : (access.folders.resource_dir / "bmp" / "vemo.bmp").string();
    values.Chart1Hiritu = store.read(section, "Chart1Hiritu", RegistryValues {}.Chart1Hiritu, money);
    values.ChartList = store.read(section, "ChartList", true, boolean);

    // The stored edges apply only to a window that is in the normal state now; anything else opens
    // maximised (a stored 1 included: the window never starts minimised).
    Placement& window = values.main_window;
    // A fresh RegistryValues has state 2, so the edges are applied only when the main window has
    // already set its state to 0. For example, a stored 0 with state 2 still opens maximised.
    if (stored == 0 && window.state == 0) {
        window.left = left;
        window.top = top;
        window.width = width;
        window.height = height;
    } else {
        window.state = 2;
    }
    // This value is always read from "Common", whichever of the two placement groups is being
    // read.
    values.AnalysisSystemFirstFile
        = store.read(std::string(kCommonSection), "AnalysisSystemFirstFile", 1, asint(-32768, 32767));
}

void writeplacement(const RegistryAccess& access, Store& store)
{
    const RegistryValues& values = access.values;
    // Writes the eight placement values to one section.
    auto eight = [&](const std::string& section) {
        const Placement& w = values.main_window;
        store.set(section, "WindowState", std::to_string(w.state));
        store.set(section, "MdiFormTop", singletext(w.left));
        store.set(section, "MdiFormLeft", singletext(w.top));
        store.set(section, "MdiFormWidth", singletext(w.width));
        store.set(section, "MdiFormHeight", singletext(w.height));
        store.set(section, "LogoPicture", values.LogoPicture);
        store.set(section, "Chart1Hiritu", values.Chart1Hiritu.to_string());
        store.set(section, "ChartList", booltext(values.ChartList));
    };
    // When a per-user section exists, both sections get the same eight values, so group 0 and
    // group 1 write identically.
    if (store.peruser())
        eight(store.usersection());
    eight(kCommonSection);
    store.set(kCommonSection, "AnalysisSystemFirstFile", std::to_string(values.AnalysisSystemFirstFile));
}

// Groups 10, 11 and 13 live in the per-user section when there is one; the others in "Common".
std::string sectionof(const Store& store, int group)
{
    // Every group that does not match here, the reserve time, download and web-site groups
    // included, lives in "Common".
    bool per_user = group == kChart2Group || group == kAnalysisFileGroup || group == kFixedScaleGroup;
    return per_user ? store.usersection() : std::string(kCommonSection);
}

} // namespace

std::optional<std::string> peruseruser(const std::string& folder)
{
    // A trailing '/' is required, so "/a/userid/abc" without one gives nothing, and a lone "/" is
    // refused by the size check.
    if (folder.size() < 2 || folder.back() != '/')
        return std::nullopt;
    std::string_view rest(folder.data(), folder.size() - 1);
    std::size_t cut = rest.rfind('/');
    if (cut == std::string_view::npos)
        return std::nullopt;
    std::string_view user = rest.substr(cut + 1);
    std::string_view parent = rest.substr(0, cut);
    std::size_t cut2 = parent.rfind('/');
    // When the parent has no '/', the whole parent is the folder above. So "userid/abc/" gives
    // "abc", as "/prog/userid/abc/" does, while "/prog/abc/" gives nothing because its folder
    // above is "prog".
    std::string_view above = cut2 == std::string_view::npos ? parent : parent.substr(cut2 + 1);
    if (user.empty() || (above != "userid" && above != "USERID"))
        return std::nullopt;
    return std::string(user);
}

void loadregistry(const RegistryAccess& access, int group)
{
    // A fresh Store for each call means each call reports only the damage found in its own group.
    // Its user section comes from the settings folder in effect before this call, so a change that
    // group 4 makes takes effect from the next call.
    Store store(access, peruseruser(asfolder(access.folders.Vemoinidir).string()));
    RegistryValues& values = access.values;
    switch (group) {
    case kPlacementGroup:
    case kUserPlacementGroup:
        readplacement(access, store, group);
        break;
    case kBrokerGroup:
        // Broker credentials live only as long as the run that was given them.
        break;
    case kFolderGroup: {
        auto folder = store.get(kCommonSection, "Vemoinidir");
        // An absent or empty stored folder falls back to the program folder.
        access.folders.Vemoinidir
            = asfolder(folder && !folder->empty() ? std::filesystem::path(*folder) : access.folders.program_dir);
        values.vemoinidirnocheck = store.read(std::string(kCommonSection), "vemoinidirnocheck", true, boolean);
        break;
    }
    default:
        // A group number that no field carries matches nothing here, so nothing is read for it.
        for (const Field& f : fields())
            if (f.group == group)
                readfield(store, sectionof(store, group), f, values, defaulttext(access, f));
        break;
    }
    if (group == kUpdateGroup)
        values.input_format = 2;
    if (group == kComplexChartGroup) {
        // A stored 0 becomes 1; other values stay as they were read.
        values.ComplexchartDefault = atleastone(values.ComplexchartDefault);
        values.Complex2chartDefault = atleastone(values.Complex2chartDefault);
        values.Complex3chartDefault = atleastone(values.Complex3chartDefault);
    }
    if (group == kChart2Group) {
        // The menus know the table periods and sub-charts 1 to 3; 0 keeps its meaning of "not chosen yet".
        for (int* choice : { &values.Chart2DataDefault, &values.Chart2SubchartDefault })
            if (*choice < 0 || *choice > 3)
                *choice = 1;
    }
    if (group == kIntradayFilesGroup)
        values.DaytimeFilecount = std::clamp(values.DaytimeFilecount, kLeastIntradayDays, kMostIntradayDays);
    if (group == kWebSiteGroup) {
        // Anything other than 2, including a stored 0, becomes 1.
        if (values.StockWebSite != 2)
            values.StockWebSite = 1;
        if (values.AccountWebSite != 2)
            values.AccountWebSite = 1;
    }
    // This runs once, after every value of the group has been read, so all of the group's damage
    // is reported in a single message.
    store.tellreplaced();
}

void saveregistry(const RegistryAccess& access, int group)
{
    // For group 3, putregistry writes nothing, but the store is still saved.
    putregistry(access, group);
    access.store.save();
}

void putregistry(const RegistryAccess& access, int group)
{
    // The section is chosen as in loadregistry, from the settings folder in effect now.
    Store store(access, peruseruser(asfolder(access.folders.Vemoinidir).string()));
    RegistryValues& values = access.values;
    switch (group) {
    case kPlacementGroup:
    case kUserPlacementGroup:
        writeplacement(access, store);
        break;
    case kBrokerGroup:
        return;
    case kFolderGroup:
        // The folder is written in its asfolder form, the same form loadregistry gives it on
        // reading.
        store.set(kCommonSection, "Vemoinidir", asfolder(access.folders.Vemoinidir).string());
        store.set(kCommonSection, "Vemoinidirnocheck", booltext(values.vemoinidirnocheck));
        break;
    default: {
        // The composite chart numbers are normalised in values themselves, not only in what is
        // written, so the program's own copy also never holds 0 after a put.
        if (group == kComplexChartGroup) {
            values.ComplexchartDefault = atleastone(values.ComplexchartDefault);
            values.Complex2chartDefault = atleastone(values.Complex2chartDefault);
            values.Complex3chartDefault = atleastone(values.Complex3chartDefault);
        }
        for (const Field& f : fields())
            if (f.group == group)
                writefield(store, sectionof(store, group), f, values);
        break;
    }
    }
}

} // namespace config

// The registry settings groups on the application settings store: which value goes where, and its text form.
#include "shell/registry_groups.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <variant>
#include <vector>

#include "app/app.h"
#include "platform/text.h"

namespace shell {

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
        static const std::vector<Field> table {
            { 2, "CsvUpdate", Kind::Int16, &R::CsvUpdate },
            { 2, "RondomUpdate", Kind::Int16, &R::RondomUpdate },
            { 2, "StockChange", Kind::Int16, &R::StockChange },
            { 2, "InputFormat", Kind::Int16, &R::InputFormat },
            { 2, "RankingSynchro", Kind::Int16, &R::RankingSynchro },
            { 8, "TranslateDataFile", Kind::Text, &R::TranslateDataFile },
            { 8, "TranslateFirstLine", Kind::Int16, &R::TranslateFirstLine },
            { 8, "TranslateSeparate", Kind::Int16, &R::TranslateSeparate },
            { 8, "TranslateMeigaraCodeid", Kind::Int16, &R::TranslateMeigaraCodeid },
            { 8, "TranslateHajimeneid", Kind::Int16, &R::TranslateHajimeneid },
            { 8, "TranslateTakaneid", Kind::Int16, &R::TranslateTakaneid },
            { 8, "TranslateYasuneid", Kind::Int16, &R::TranslateYasuneid },
            { 8, "TranslateOwarineid", Kind::Int16, &R::TranslateOwarineid },
            { 8, "TranslateDekidakaid", Kind::Int16, &R::TranslateDekidakaid },
            { 8, "TranslateNikkeiCode", Kind::Text, &R::TranslateNikkeiCode },
            { 8, "TranslateDekidakaUnit", Kind::Int16, &R::TranslateDekidakaUnit },
            { 9, "KabugetReserveTime", Kind::Text, &R::KabugetReserveTime },
            { 10, "Chart2Default", Kind::Int16, &R::Chart2Default },
            { 10, "Chart2SubchartDefault", Kind::Int16, &R::Chart2SubchartDefault },
            { 10, "Chart2DataDefault", Kind::Int16, &R::Chart2DataDefault },
            { 10, "SearchMeigaraCode2Default", Kind::Text, &R::SearchMeigaraCode2Default },
            { 11, "AnalysisGroupFile", Kind::Text, &R::AnalysisGroupFile },
            { 12, "DailyGetMeigaraFile", Kind::Text, &R::DailyGetMeigaraFile },
            { 13, "FixKabukaScale", Kind::Boolean, &R::FixKabukaScale },
            { 13, "FixKabukaTakane", Kind::Money, &R::FixKabukaTakane },
            { 13, "FixKabukaYasune", Kind::Money, &R::FixKabukaYasune },
            { 13, "FixKabukaChart", Kind::Byte, &R::FixKabukaChart },
            { 13, "FixKabukaChart2", Kind::Byte, &R::FixKabukaChart2 },
            { 13, "FixKabukaWChart", Kind::Byte, &R::FixKabukaWChart },
            { 13, "FixKabukaMChart", Kind::Byte, &R::FixKabukaMChart },
            { 14, "DaytimeFilecount", Kind::Int16, &R::DaytimeFilecount },
            { 15, "ComplexchartDefault", Kind::Int16, &R::ComplexchartDefault },
            { 15, "Complex2chartDefault", Kind::Int16, &R::Complex2chartDefault },
            { 15, "Complex3chartDefault", Kind::Int16, &R::Complex3chartDefault },
            { 17, "ShowTrendline", Kind::Boolean, &R::ShowTrendline },
            { 18, "YahooKabugetAndUpdate", Kind::Int16, &R::YahooKabugetAndUpdate },
            { 18, "KabugetReserveTime", Kind::Text, &R::KabugetReserveTime },
            { 18, "MonthNotGet", Kind::Boolean, &R::MonthNotGet },
            { 19, "RankErrDefault", Kind::Long, &R::RankErrDefault },
            { 20, "StockWebSite", Kind::Int16, &R::StockWebSite },
            { 20, "AccountWebSite", Kind::Int16, &R::AccountWebSite },
        };
        return table;
    }

    // Strips only spaces and tabs from both ends; text that is blank or empty gives an empty
    // string.
    std::string trimmed(std::string_view text)
    {
        std::size_t b = text.find_first_not_of(" \t");
        if (b == std::string_view::npos)
            return {};
        std::size_t e = text.find_last_not_of(" \t");
        return std::string(text.substr(b, e - b + 1));
    }

    // Parses a whole decimal number: a leading '+' (which std::from_chars refuses) is dropped,
    // every character after trimming must be used, and infinities or NaN are refused. For example
    // " +12.5 " gives 12.5, while "12abc", "" and "inf" give nullopt.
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

    // Every failed conversion in this file ends here, so a malformed stored value surfaces as a
    // std::runtime_error that names the key and quotes its raw text.
    [[noreturn]] void bad(std::string_view name, std::string_view text, const char* type)
    {
        throw std::runtime_error(
            "registry value " + std::string(name) + " \"" + std::string(text) + "\" is not " + type);
    }

    // Whole numbers round half to even, as the store's own conversion does, and must fit the type.
    long whole(std::string_view name, std::string_view text, double low, double high, const char* type)
    {
        auto v = number(text);
        if (!v)
            bad(name, text, type);
        // Rounding happens before the range check, so for a byte (0..255) "255.4" gives 255, but
        // "255.5" rounds to 256 and is refused; "2.5" gives 2 and "3.5" gives 4.
        double r = std::nearbyint(*v);
        if (r < low || r > high)
            bad(name, text, type);
        return static_cast<long>(r);
    }

    // Accepts "True" or "False" in any ASCII case, or else any number, where nonzero is true: "-1"
    // gives true and "0.0" gives false. Anything else throws.
    bool boolean(std::string_view name, std::string_view text)
    {
        std::string t = trimmed(text);
        if (platform::iequals_ascii(t, "True"))
            return true;
        if (platform::iequals_ascii(t, "False"))
            return false;
        if (auto v = number(t))
            return *v != 0;
        bad(name, text, "a Boolean");
    }

    float single(std::string_view name, std::string_view text)
    {
        // The bound is the largest finite float, so the cast below cannot overflow. A larger
        // magnitude throws rather than becoming infinity.
        auto v = number(text);
        if (!v || std::fabs(*v) > 3.4028234e38)
            bad(name, text, "a number");
        return static_cast<float>(*v);
    }

    // Whatever Currency::parse refuses throws through bad(), with the untrimmed text quoted.
    Currency money(std::string_view name, std::string_view text)
    {
        Currency c;
        if (!Currency::parse(trimmed(text), c))
            bad(name, text, "an amount");
        return c;
    }

    // std::to_chars gives the shortest text that reads back as the same float. If the conversion
    // fails, "0" is written instead.
    std::string singletext(float value)
    {
        char buffer[32];
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
        return ec == std::errc() ? std::string(buffer, end) : "0";
    }

    // These are the words boolean() recognises first, so a written flag reads back unchanged.
    std::string booltext(bool value) { return value ? "True" : "False"; }

    // The defaults that depend on the folders, formed at the time of reading.
    std::string defaulttext(const App& app, const Field& f)
    {
        // Only these two text fields have a default built from the current folders. An empty
        // result lets readfield fall back to the RegistryValues default.
        std::string_view name = f.name;
        if (name == "AnalysisGroupFile")
            return (app.folders.Vemoinidir / "vemo.chk").string();
        if (name == "DailyGetMeigaraFile")
            return (app.folders.program_dir / "patrol" / "serial.txt").string();
        return {};
    }

    // Wraps app.registry under kRegistryApp and records which user, if any, owns the settings
    // folder; section choice goes through usersection() and peruser().
    class Store {
    public:
        Store(App& app, const std::optional<std::string>& user)
            : app_(app)
            , user_(user)
        {
        }
        std::optional<std::string> get(const std::string& section, std::string_view name) const
        {
            // The get below returns this sentinel only when the key is missing, which keeps a
            // missing value apart from one stored as an empty string.
            static const std::string absent = "\x01";
            std::string v = app_.registry.get(kRegistryApp, section, name, absent);
            if (v == absent)
                return std::nullopt;
            return v;
        }
        void set(const std::string& section, std::string_view name, std::string_view value)
        {
            app_.registry.set(kRegistryApp, section, name, value);
        }
        // The per-user section when the settings folder is a per-user folder, else "Common".
        std::string usersection() const { return user_ ? *user_ : std::string(kCommonSection); }
        bool peruser() const { return user_.has_value(); }

    private:
        App& app_;
        std::optional<std::string> user_;
    };

    // A missing key restores the default: for text, `fallback` when it is non-empty, otherwise the
    // value of a fresh RegistryValues. A present key is converted according to the member's type.
    // A conversion failure throws, leaving this member unchanged but keeping any fields of the
    // group already read.
    void readfield(const Store& store, const std::string& section, const Field& f, RegistryValues& values,
        const std::string& fallback)
    {
        auto text = store.get(section, f.name);
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(values.*member)>;
                if (!text) {
                    if constexpr (std::is_same_v<T, std::string>) {
                        values.*member = fallback.empty() ? RegistryValues {}.*member : fallback;
                    } else {
                        values.*member = RegistryValues {}.*member;
                    }
                    return;
                }
                if constexpr (std::is_same_v<T, std::string>) {
                    values.*member = *text;
                } else if constexpr (std::is_same_v<T, bool>) {
                    values.*member = boolean(f.name, *text);
                } else if constexpr (std::is_same_v<T, Currency>) {
                    values.*member = money(f.name, *text);
                } else if constexpr (std::is_same_v<T, long>) {
                    values.*member = whole(f.name, *text, -2147483648.0, 2147483647.0, "a long integer");
                } else {
                    // Both Int16 and Byte fields live in int members, so only the Kind tells which
                    // range applies: 0..255 for Byte, -32768..32767 for Int16.
                    if (f.kind == Kind::Byte)
                        values.*member = static_cast<int>(whole(f.name, *text, 0, 255, "a byte"));
                    else
                        values.*member = static_cast<int>(whole(f.name, *text, -32768, 32767, "an integer"));
                }
            },
            f.member);
    }

    // Writes each value in the text form readfield accepts: strings as they are, flags as
    // True/False, amounts through Currency::to_string, and int or long as plain decimal.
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

    // Maps 0 to 1 and leaves every other value, negatives included, as it is.
    int atleastone(int v) { return v == 0 ? 1 : v; }

    // Group 1 reads the placement from the per-user section when there is one, and group 0 always
    // reads it from "Common". AnalysisSystemFirstFile is read from "Common" in both cases.
    void readplacement(App& app, const Store& store, int group)
    {
        RegistryValues& values = app.registry_values;
        const std::string section = group == 1 ? store.usersection() : std::string(kCommonSection);
        auto text = [&](const char* name) { return store.get(section, name); };
        auto state = text("WindowState");
        // The left edge is kept under "MdiFormTop" and the top edge under "MdiFormLeft", the same
        // pairing writeplacement uses, so a saved placement reads back into the same members.
        auto left = text("MdiFormTop");
        auto top = text("MdiFormLeft");
        auto width = text("MdiFormWidth");
        auto height = text("MdiFormHeight");
        auto logo = text("LogoPicture");
        // A missing logo falls back to bmp/vemo.bmp in the resource folder, and a missing
        // ChartList defaults to true.
        values.LogoPicture = logo ? *logo : (app.folders.resource_dir / "bmp" / "vemo.bmp").string();
        auto ratio = text("Chart1Hiritu");
        values.Chart1Hiritu = ratio ? money("Chart1Hiritu", *ratio) : RegistryValues {}.Chart1Hiritu;
        auto list = text("ChartList");
        values.ChartList = list ? boolean("ChartList", *list) : true;

        // The stored edges apply only to a window that is in the normal state now; anything else opens
        // maximised (a stored 1 included: the window never starts minimised).
        int stored = state ? static_cast<int>(whole("WindowState", *state, -32768, 32767, "an integer")) : 2;
        Placement& window = values.main_window;
        if (stored == 0 && window.state == 0) {
            window.left = left ? single("MdiFormTop", *left) : 0;
            window.top = top ? single("MdiFormLeft", *top) : 0;
            // A missing width or height defaults to the screen size in twips, and a missing left
            // or top defaults to 0.
            window.width = width ? single("MdiFormWidth", *width) : app.shell.screen_width_twips;
            window.height = height ? single("MdiFormHeight", *height) : app.shell.screen_height_twips;
        } else {
            window.state = 2;
        }
        // Defaults to 1 when absent.
        auto first = store.get(kCommonSection, "AnalysisSystemFirstFile");
        values.AnalysisSystemFirstFile
            = first ? static_cast<int>(whole("AnalysisSystemFirstFile", *first, -32768, 32767, "an integer")) : 1;
    }

    // Writes the same eight placement values to the per-user section when there is one, then
    // always to "Common", so a later load of either group 0 or group 1 finds them.
    void writeplacement(App& app, Store& store)
    {
        const RegistryValues& values = app.registry_values;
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
        if (store.peruser())
            eight(store.usersection());
        eight(kCommonSection);
        store.set(kCommonSection, "AnalysisSystemFirstFile", std::to_string(values.AnalysisSystemFirstFile));
    }

    // Groups 10, 11 and 13 live in the per-user section when there is one; the others in "Common".
    std::string sectionof(const Store& store, int group)
    {
        return (group == 10 || group == 11 || group == 13) ? store.usersection() : std::string(kCommonSection);
    }

} // namespace

std::optional<std::string> peruseruser(const std::string& folder)
{
    // The folder must end with '/' and have at least two characters. For example
    // "/data/userid/alice/" gives "alice", and "userid/bob/" gives "bob" because the whole parent
    // is then the component above. "/data/alice/" and "alice/" give nullopt.
    if (folder.size() < 2 || folder.back() != '/')
        return std::nullopt;
    std::string_view rest(folder.data(), folder.size() - 1);
    std::size_t cut = rest.rfind('/');
    if (cut == std::string_view::npos)
        return std::nullopt;
    std::string_view user = rest.substr(cut + 1);
    std::string_view parent = rest.substr(0, cut);
    std::size_t cut2 = parent.rfind('/');
    std::string_view above = cut2 == std::string_view::npos ? parent : parent.substr(cut2 + 1);
    // Only "userid" or "USERID" exactly are accepted as the component above; a mixed case such as
    // "UserId" is refused.
    if (user.empty() || (above != "userid" && above != "USERID"))
        return std::nullopt;
    return std::string(user);
}

// Which section counts as per-user follows app.folders.Vemoinidir as it stands at the call, so a
// load of group 4 that changes it affects only the calls after it. Conversion failures propagate
// as std::runtime_error.
void loadregistry(App& app, int group)
{
    Store store(app, peruseruser(asfolder(app.folders.Vemoinidir).string()));
    RegistryValues& values = app.registry_values;
    switch (group) {
    case 0:
    case 1:
        readplacement(app, store, group);
        break;
    case 3:
        // Broker credentials live only as long as the run that was given them.
        break;
    case 4: {
        // A missing or empty stored folder falls back to the program folder, and the result is
        // made a folder path with asfolder.
        auto folder = store.get(kCommonSection, "Vemoinidir");
        app.folders.Vemoinidir
            = asfolder(folder && !folder->empty() ? std::filesystem::path(*folder) : app.folders.program_dir);
        auto nocheck = store.get(kCommonSection, "vemoinidirnocheck");
        values.vemoinidirnocheck = nocheck ? boolean("vemoinidirnocheck", *nocheck) : true;
        break;
    }
    default:
        // A group with no fields in the table reads nothing, and its values stay as they were.
        for (const Field& f : fields())
            if (f.group == group)
                readfield(store, sectionof(store, group), f, values, defaulttext(app, f));
        break;
    }
    // input_format is set to 2 after every load of group 2, whatever InputFormat held in the
    // store.
    if (group == 2)
        values.input_format = 2;
    // The 0 to 1 mapping means a stored 0 for any of the three chart defaults loads as 1.
    if (group == 15) {
        values.ComplexchartDefault = atleastone(values.ComplexchartDefault);
        values.Complex2chartDefault = atleastone(values.Complex2chartDefault);
        values.Complex3chartDefault = atleastone(values.Complex3chartDefault);
    }
    // Every value other than 2 becomes 1; for example a stored 0 or 3 loads as 1.
    if (group == 20) {
        if (values.StockWebSite != 2)
            values.StockWebSite = 1;
        if (values.AccountWebSite != 2)
            values.AccountWebSite = 1;
    }
}

// Group 3 writes nothing and returns before app.registry.save(). Groups 0, 1 and 4, and every
// group that has table fields, end with that save.
void saveregistry(App& app, int group)
{
    Store store(app, peruseruser(asfolder(app.folders.Vemoinidir).string()));
    RegistryValues& values = app.registry_values;
    switch (group) {
    case 0:
    case 1:
        writeplacement(app, store);
        break;
    case 3:
        return;
    case 4:
        store.set(kCommonSection, "Vemoinidir", asfolder(app.folders.Vemoinidir).string());
        store.set(kCommonSection, "Vemoinidirnocheck", booltext(values.vemoinidirnocheck));
        break;
    default: {
        // The 0 to 1 mapping is applied to the in-memory values before writing, so a 0 is never
        // stored for these three, and app.registry_values changes with it.
        if (group == 15) {
            values.ComplexchartDefault = atleastone(values.ComplexchartDefault);
            values.Complex2chartDefault = atleastone(values.Complex2chartDefault);
            values.Complex3chartDefault = atleastone(values.Complex3chartDefault);
        }
        bool any = false;
        for (const Field& f : fields())
            if (f.group == group) {
                writefield(store, sectionof(store, group), f, values);
                any = true;
            }
        // A group with no table fields returns here, so app.registry.save() is not called for it.
        if (!any)
            return;
        break;
    }
    }
    app.registry.save();
}

} // namespace shell

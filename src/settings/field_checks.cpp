// The settings dialog's checks of typed values, from one table of the checked fields.
#include "settings/field_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "platform/http.h"
#include "platform/text.h"
#include "settings/dialog_number.h"
#include "settings/table_rows.h"
#include "store/bar.h"
#include "store/lookups.h"
#include "store/text_helpers.h"

namespace settings {

namespace {

constexpr int kPeriodLength = 3; // the period and percentage fields take three characters
constexpr int kBoxSizeLength = 2; // the point-and-figure box size takes two
constexpr int kCodeLength = 8; // a stock code
// The cap absolutecheck applies after taking the magnitude; there is no lower bound.
constexpr double kAbsoluteMax = 100;
constexpr double kScaleModeMax = 3;
// generalnumber writes at most this many significant digits, whole and fractional digits together.
constexpr int kSignificantDigits = 15;

// Each array lists, by element index, the settings behind one checked field; checkedkey picks the
// entry for an index.
constexpr std::string_view kDayAverages[] { "dayidou1_number", "dayidou2_number", "dayidou3_number" };
constexpr std::string_view kWeekAverages[] { "weekidou1_number", "weekidou2_number", "weekidou3_number" };
constexpr std::string_view kMonthAverages[] { "monthidou1_number", "monthidou2_number", "monthidou3_number" };
constexpr std::string_view kDayDeviation[] { "daykairi_ritu" };
constexpr std::string_view kWeekDeviation[] { "weekkairi_ritu" };
constexpr std::string_view kMonthDeviation[] { "monthkairi_ritu" };
constexpr std::string_view kVolumeAverages[] { "dekidakaidou1_number", "dekidakaidou2_number" };
constexpr std::string_view kDeviationAverages[] { "kairi1_number", "kairi2_number" };
constexpr std::string_view kRci[] { "rci1_number", "rci2_number" };
constexpr std::string_view kRsi[] { "rsi1_number", "rsi2_number" };
constexpr std::string_view kStochastics[] { "stochasticsk_number", "stochasticsd_number" };
constexpr std::string_view kVolumeRatio[] { "dekidakavr1_number", "dekidakavr2_number" };
constexpr std::string_view kKagi[] { "key_teiritu" };
constexpr std::string_view kReverse[] { "reverse_number" };
constexpr std::string_view kBollinger[] { "bollinger_number" };
constexpr std::string_view kIchimoku[] { "ichimokukijyun_number", "ichimokutenkan_number", "ichimokusenkou1_number",
    "ichimokusenkou2_number", "ichimokuchikou_number" };
constexpr std::string_view kBoxSize[] { "pointandfigure_teiritu" };
constexpr std::string_view kMoveTimer[] { "adminimovetimer" };
constexpr std::string_view kMargin[] { "daymargin" };
constexpr std::string_view kDayTimer[] { "daymovetimer" };
constexpr std::string_view kAxisCode[] { "correlation_meigaracode" };
constexpr std::string_view kSecondCode[] { "key_second_Text" };

// A row for a range-checked field. `maxlength` defaults to the three characters of a period, and
// without `listed_only` every index past the keys reuses the last one.
constexpr FieldCheck range(std::string_view field, std::span<const std::string_view> keys, int min, int max,
    int maxlength = kPeriodLength, bool listed_only = false)
{
    return { field, CheckKind::Range, keys, min, max, listed_only, maxlength };
}
// The row carries no bounds: absolutecheck applies its own cap of 100 and no minimum.
constexpr FieldCheck absolute(std::string_view field, std::span<const std::string_view> keys)
{
    return { field, CheckKind::Absolute, keys, 0, 0, false, 0 };
}
// Scale-mode rows have no keys. checked() admits every element with an index of 0 or more, and
// anything scalemodecheck refuses becomes "0" rather than a setting.
constexpr FieldCheck scalemode(std::string_view field) { return { field, CheckKind::ScaleMode, {}, 0, 3, false, 0 }; }
constexpr FieldCheck code(std::string_view field, std::span<const std::string_view> keys)
{
    return { field, CheckKind::StockCode, keys, 0, 0, false, kCodeLength };
}
// The web sources and the time-out take their fallback from the setting their own box shows.
constexpr FieldCheck fromsetting(std::string_view field, CheckKind kind) { return { field, kind, {}, 0, 0, false, 0 }; }

constexpr FieldCheck kChecks[] {
    // Example: dayidou_text(1) takes dayidou2_number as its fallback and keeps a typed value only
    // within 5 to 500, bounds included.
    range("dayidou_text", kDayAverages, 5, 500),
    range("weekidou_text", kWeekAverages, 2, 100),
    range("monthidou_text", kMonthAverages, 2, 50),
    range("daykairi_text", kDayDeviation, 1, 100),
    range("weekkairi_text", kWeekDeviation, 1, 100),
    range("monthkairi_text", kMonthDeviation, 1, 100),
    range("dekidakaidou_text", kVolumeAverages, 5, 500),
    range("kairi_text", kDeviationAverages, 5, 500),
    range("rci_text", kRci, 5, 100),
    range("rsi_text", kRsi, 5, 100),
    range("stochastics_text", kStochastics, 3, 100),
    range("vr_text", kVolumeRatio, 5, 100),
    range("key_text", kKagi, 1, 100),
    range("reverse_Text", kReverse, 5, 500),
    // Boxes 1 to 3 of the Bollinger array only show band colours.
    range("bollinger_Text", kBollinger, 5, 500, kPeriodLength, true),
    range("ichimoku_text", kIchimoku, 5, 100, kPeriodLength, true),
    range("pointandfigure_Text", kBoxSize, 1, 10, kBoxSizeLength),
    absolute("adminimovetimer_text", kMoveTimer),
    absolute("daymargin_text", kMargin),
    absolute("daymovetimer_text", kDayTimer),
    scalemode("complexmaxminid_txt"),
    scalemode("complex2maxminid_txt"),
    scalemode("complex3maxminid_txt"),
    code("correlation_meigaracode", kAxisCode),
    code("key_second_Text", kSecondCode),
    fromsetting("download_text", CheckKind::Site),
    fromsetting("intraday_timeout_text", CheckKind::Seconds),
};

// Nine digits keep a time-out below 1000000000 seconds, inside the range of a 32-bit int.
constexpr int kSecondsDigits = 9;
constexpr std::string_view kSiteRefused
    = "はサイトのアドレスではありません。\r\nhttp://またはhttps://で始まるアドレスを指定して下さい（空欄は設定なし）。";
constexpr std::string_view kSecondsRefused
    = "応答待ち時間には1以上の整数（秒）を指定して下さい（空欄は標準の待ち時間）。";

// The dialog's binding of a key: its number box, or its text box for a stock code.
const Binding& bindingof(std::string_view key, Bind bind)
{
    // The first row with that key and kind. No such row throws, since the table itself is then
    // inconsistent.
    for (const Binding& b : inibindings())
        if (b.key == key && b.bind == bind)
            return b;
    throw std::logic_error("settings dialog: no field shows " + std::string(key));
}

// The text binding of a control, or nullptr.
const Binding* textbinding(const ControlId& id)
{
    // A control can carry several rows; dayidou_text(0), for instance, has a number row and a
    // colour row. Only a Text or Caption row makes the control's text a text setting.
    for (const Binding& b : inibindings())
        if (b.control == id && (b.bind == Bind::Text || b.bind == Bind::Caption))
            return &b;
    return nullptr;
}

// The setting of a number field in decimal digits, a minus sign when negative.
std::string fallbacktext(const config::Settings& settings, std::string_view key)
{
    // The key's Number row gives the int: "25" for 25, "-3" for -3. The text is empty when the key
    // names no int member.
    const int* value = numbersetting(settings, bindingof(key, Bind::Number));
    return value ? std::to_string(*value) : std::string();
}

} // namespace

std::span<const FieldCheck> fieldchecks() { return kChecks; }

const FieldCheck* fieldcheck(std::string_view field) { return rownamed(fieldchecks(), &FieldCheck::field, field); }

// Examples: index -1 gives the first key. kDayAverages at index 5 gives its last key,
// dayidou3_number. kBollinger at index 2 is listed_only and past its one key, so it gives an empty
// key and that element goes unchecked.
std::string_view checkedkey(const FieldCheck& check, int index)
{
    if (check.keys.empty())
        return {};
    if (index < 0)
        return check.keys.front();
    const auto position = static_cast<std::size_t>(index);
    if (position < check.keys.size())
        return check.keys[position];
    return check.listed_only ? std::string_view() : check.keys.back();
}

bool checked(const FieldCheck& check, int index)
{
    // Scale modes and sites have no keys, so any element of their arrays counts. The time-out is a
    // single field with index -1, so it is checked whatever the index.
    switch (check.kind) {
    case CheckKind::ScaleMode:
    case CheckKind::Site:
        return index >= 0;
    case CheckKind::Seconds:
        return true;
    default:
        return !checkedkey(check, index).empty();
    }
}

std::string sitecheck(std::string_view text, std::string_view setting)
{
    return text.empty() || platform::ishttpurl(text) ? std::string(text) : std::string(setting);
}

std::string secondscheck(std::string_view text, std::string_view setting)
{
    const bool digits = !text.empty() && text.size() <= kSecondsDigits
        && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    // Only digits pass, so " 5" and "+5" give the setting. At least one digit must be nonzero, so
    // "0" and "000" give it too, while "030" stays as typed.
    if (text.empty() || (digits && text.find_first_not_of('0') != std::string_view::npos))
        return std::string(text);
    return std::string(setting);
}

std::string rangecheck(std::string_view text, std::string_view fallback, double min, double max)
{
    // numericor gives the fallback for a text that is no number, so such a text is replaced before
    // the range test. A fallback that is no number either (empty when the setting is missing)
    // fails dialogvalue and is returned as it is. Example: "600" against 5 to 500 gives the
    // fallback, while " 05" stays " 05".
    std::string kept = store::numericor(text, fallback);
    const std::optional<double> value = dialogvalue(kept);
    if (!value || *value < min || *value > max)
        return std::string(fallback);
    return kept;
}

std::string generalnumber(double value)
{
    value = std::fabs(value);
    if (value == 0)
        return "0";
    // Example: 2.5 has one whole digit, so 14 decimals are printed, "2.50000000000000", and
    // trimming gives "2.5". For 0.05 the floor of the logarithm is -2, giving -1 whole digits and
    // 16 decimals, which is still 15 significant digits.
    const int whole_digits = static_cast<int>(std::floor(std::log10(value))) + 1;
    const int decimals = std::max(0, kSignificantDigits - whole_digits);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    // Zeros are trimmed only after a decimal point. So 100, printed with 12 decimals, ends as
    // "100" and not "1".
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    return text;
}

std::string absolutecheck(std::string_view text, std::string_view fallback)
{
    // A text that is no number takes the fallback's value, and that value is made positive too.
    // With a fallback "-3", "abc" gives "3". "-7" gives "7", and "150" gives the fallback
    // unchanged.
    const std::optional<double> value = dialogvalue(store::numericor(text, fallback));
    if (!value)
        return std::string(fallback);
    const double magnitude = std::fabs(*value);
    if (magnitude > kAbsoluteMax)
        return std::string(fallback);
    return generalnumber(magnitude);
}

std::string scalemodecheck(std::string_view text)
{
    // There is no fallback here: "abc", "-1" and "4" all give "0", while " 3" stays with its
    // blank.
    const std::optional<double> value = dialogvalue(text);
    if (!value || *value < 0 || *value > kScaleModeMax)
        return "0";
    return std::string(text);
}

std::string stockcodecheck(std::string_view text, std::string_view setting, const store::Database& db)
{
    // The code is upper-cased before the lookup, and that upper-cased form is what the field
    // keeps.
    std::string upper = platform::ascii_upper(text);
    if (store::findstockrecord(db, upper) == store::kNoValue)
        return std::string(setting);
    return upper;
}

std::string checkedtext(
    const ControlId& id, std::string_view text, const config::Settings& settings, const store::Database& db)
{
    // Fields without a row, and elements their row leaves out, keep the text untouched.
    const FieldCheck* check = fieldcheck(id.name);
    if (!check || !checked(*check, id.index))
        return std::string(text);
    const std::string_view key = checkedkey(*check, id.index);
    switch (check->kind) {
    case CheckKind::Range:
        return rangecheck(text, fallbacktext(settings, key), check->min, check->max);
    case CheckKind::Absolute:
        return absolutecheck(text, fallbacktext(settings, key));
    case CheckKind::ScaleMode:
        return scalemodecheck(text);
    case CheckKind::StockCode: {
        // The stock-code fields are text rows, so their fallback is the text setting of their own
        // key. A key of another type falls back to an empty text.
        const std::string* setting = textsetting(settings, bindingof(key, Bind::Text));
        return stockcodecheck(text, setting ? *setting : std::string(), db);
    }
    case CheckKind::Site:
        // Sites and the time-out have no keys. Their fallback is the text setting of the box
        // itself, found through its Text row.
        return sitecheck(text, storedtext(id, settings).value_or(std::string()));
    case CheckKind::Seconds:
        return secondscheck(text, storedtext(id, settings).value_or(std::string()));
    }
    return std::string(text);
}

bool storestext(const ControlId& id) { return textbinding(id) != nullptr; }

std::optional<std::string> storedtext(const ControlId& id, const config::Settings& settings)
{
    const Binding* b = textbinding(id);
    const std::string* setting = b ? textsetting(settings, *b) : nullptr;
    return setting ? std::optional<std::string>(*setting) : std::nullopt;
}

std::optional<std::string> refusal(const ControlId& id, std::string_view text, const config::Settings& settings)
{
    // Fields that store no text are never refused. For those that do, a character first_not_cp932
    // reports is refused before any check, in formulas and paths as well.
    if (!storestext(id))
        return std::nullopt;
    if (const std::optional<std::string> character = platform::first_not_cp932(text))
        return platform::not_cp932_text(*character);
    const FieldCheck* check = fieldcheck(id.name);
    if (!check || !checked(*check, id.index))
        return std::nullopt;
    const std::string setting = storedtext(id, settings).value_or(std::string());
    // Only the two checks that carry a message can refuse; a stock-code field reaches here and
    // falls through to nothing. The site message quotes the entry ahead of its text.
    if (check->kind == CheckKind::Site && sitecheck(text, setting) != text)
        return "「" + std::string(text) + "」" + std::string(kSiteRefused);
    if (check->kind == CheckKind::Seconds && secondscheck(text, setting) != text)
        return std::string(kSecondsRefused);
    return std::nullopt;
}

} // namespace settings

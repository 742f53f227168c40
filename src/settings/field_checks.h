// The settings dialog's silent checks of typed values: periods and rates held to their ranges, timers and the
// margin made positive, composite scale modes held to 0..3 and stock codes held to the master. Each check takes
// the field's text and gives the text the field is to hold; none writes a setting.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "config/settings.h"
#include "settings/ini_binding.h"
#include "store/database.h"

namespace settings {

enum class CheckKind {
    Range, // a number within [min, max], else the setting
    Absolute, // the number made positive and written plainly; above 100 the setting
    ScaleMode, // a number within 0..3 kept as typed, anything else "0"
    StockCode, // upper case; a code the master does not hold gives the setting
    Site, // an http or https address, or empty; anything else gives the setting, with a message
    Seconds, // a whole number of seconds above 0, or empty; anything else gives the setting, with a message
};

// One checked field (a single control or a control array) and the settings its elements show.
struct FieldCheck {
    std::string_view field;
    CheckKind kind = CheckKind::Range;
    // The keys by element: a single field has one; an array of two or three gives its last key to every index past
    // the others; a `listed_only` array checks only the indexes it lists.
    std::span<const std::string_view> keys;
    int min = 0;
    int max = 0;
    bool listed_only = false;
    int maxlength = 0; // characters the user may type; 0 for no limit
};

// Every checked field of the dialog.
std::span<const FieldCheck> fieldchecks();
// The row of a field, or nullptr when the field takes no check.
const FieldCheck* fieldcheck(std::string_view field);
// The key of the setting behind element `index` (-1 for a single field); empty when that element takes no check.
// Scale modes and their boxes need no key: every element of theirs is checked.
std::string_view checkedkey(const FieldCheck& check, int index);
// Whether element `index` of the field is checked when the focus leaves it.
bool checked(const FieldCheck& check, int index);

// The range check: a text that is no number, or whose value lies outside [min, max] (bounds included), gives
// `fallback`; any other text stays exactly as typed (blanks, sign, leading zeros and fractions included).
std::string rangecheck(std::string_view text, std::string_view fallback, double min, double max);
// The absolute-value check: the number (the fallback when the text is none) made positive and written as
// generalnumber writes it; above 100 the fallback. No lower bound: 0 stays.
std::string absolutecheck(std::string_view text, std::string_view fallback);
// A number in plain decimals: no sign, no leading or trailing zeros, no exponent, at most 15 significant digits
// ("2.50" is 2.5 and gives "2.5"; 7 gives "7"). For values from 0 to 100.
std::string generalnumber(double value);
// The composite charts' scale mode: a number from 0 to 3 stays as typed (" 3", "2.5"); anything else gives "0".
std::string scalemodecheck(std::string_view text);
// The stock code in upper case (ASCII letters) when the master holds it (blanks ignored for the lookup), else
// `setting`. Looks up without moving any stock slot.
std::string stockcodecheck(std::string_view text, std::string_view setting, const store::Database& db);

// A web source's address: an empty text or an http or https address stays as typed; anything else gives `setting`.
std::string sitecheck(std::string_view text, std::string_view setting);
// A time-out: an empty text or a whole number above 0 (digits only, at most nine) stays; anything else gives
// `setting`.
std::string secondscheck(std::string_view text, std::string_view setting);

// What the field `id` holds after its check, with the fallbacks read from `settings`; the text unchanged for a
// field or element that takes no check.
std::string checkedtext(
    const ControlId& id, std::string_view text, const config::Settings& settings, const store::Database& db);

// Why the text of field `id` is refused, to be told before its setting is put back: a character that "vemo.ini"
// cannot hold, in any text the field stores, or an entry the site or time-out check refuses. Nothing for an
// accepted text and for the silent checks.
std::optional<std::string> refusal(const ControlId& id, std::string_view text, const config::Settings& settings);
// The stored text that a refused entry of field `id` gives way to: its text setting, or nothing for a field that
// stores no text.
std::optional<std::string> storedtext(const ControlId& id, const config::Settings& settings);
// Whether the field's text is stored in a text setting (a path, title, caption, formula or address).
bool storestext(const ControlId& id);

} // namespace settings

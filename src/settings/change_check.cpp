// The change check walks the same read-back rows as putinisetting, with the same controls and properties.
#include "settings/change_check.h"

#include "settings/dialog_number.h"

namespace settings {

namespace {

// Finds the control's entry in one of the IniControls maps. It gives nullptr when the values hold
// no such control, and every case below then counts the row as unchanged, because read-back keeps
// the setting in that case.
template <class Map> const typename Map::mapped_type* controlof(const Map& map, const ControlId& id)
{
    auto it = map.find(id);
    return it == map.end() ? nullptr : &it->second;
}

// The int behind a read-back row. A null pointer means the row's key names a member of another
// type, and that throws rather than counting as a change.
int storednumber(const config::Settings& s, const Binding& b)
{
    const int* n = numbersetting(s, b);
    if (!n)
        throw std::logic_error("settings dialog: key of another type " + std::string(b.key));
    return *n;
}

const std::string& storedtext(const config::Settings& s, const Binding& b)
{
    const std::string* t = textsetting(s, b);
    if (!t)
        throw std::logic_error("settings dialog: key of another type " + std::string(b.key));
    return *t;
}

} // namespace

bool bindingchanged(const Binding& b, const IniControls& c, const config::Settings& s)
{
    const ControlId& id = b.control;
    switch (b.bind) {
    case Bind::Text:
        if (const std::string* t = controlof(c.text, id))
            return *t != storedtext(s, b);
        return false;
    case Bind::Number:
    case Bind::ByteNumber:
        if (const std::string* t = controlof(c.text, id)) {
            // A text that is still no number cannot be stored: read-back keeps the setting, but the user typed
            // something, so it is asked about.
            const std::optional<double> value = dialogvalue(*t);
            // Example: "5.0" against a stored 5 is unchanged. "5.5" is changed, and read-back
            // would store 6 for it.
            return !value || *value != static_cast<double>(storednumber(s, b));
        }
        return false;
    case Bind::Check:
        if (const int* v = controlof(c.value, id))
            return *v != storednumber(s, b);
        return false;
    case Bind::Colour:
        if (const std::int32_t* colour = controlof(c.backcolor, id))
            return *colour != static_cast<std::int32_t>(storednumber(s, b));
        return false;
    case Bind::List:
        // A position of -1 means nothing is chosen and counts as unchanged. Otherwise position 5
        // of a list with offset 15 compares 20 with the setting.
        if (const int* position = controlof(c.listindex, id); position && *position >= 0)
            return *position + b.offset != storednumber(s, b);
        return false;
    case Bind::Option:
        if (const std::optional<int>* chosen = controlof(c.option, id); chosen && chosen->has_value()) {
            // FirstButton rows store 0 for the first button and 1 for any other, just as
            // putinisetting writes them, so that number is compared, not the button's index.
            const int value = b.rule == Rule::FirstButton ? (**chosen == b.buttons.front().index ? 0 : 1) : **chosen;
            return value != storednumber(s, b);
        }
        return false;
    case Bind::Caption:
        if (const std::string* t = controlof(c.caption, id))
            return *t != storedtext(s, b);
        return false;
    case Bind::Derived:
        return false;
    }
    return false;
}

bool inichanged(const IniControls& controls, const config::Settings& settings, const std::string& held_daily_random_dir)
{
    // The intraday folder has no row of its own. putinisetting moves it along with the price
    // folder, so the copy the dialog holds is compared apart from the rows.
    if (held_daily_random_dir != settings.bus.daily_random_dir)
        return true;
    for (const Binding& b : inibindings())
        if (readback(b) && bindingchanged(b, controls, settings))
            return true;
    return false;
}

} // namespace settings

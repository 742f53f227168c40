// Fuzz target: a hand-written vemo.ini as the settings dialog takes it: loaded and shown in the dialog's controls, each
// text box through the check that leaving it runs, read back, stored and loaded again, then each standard set stored
// and shown as its button does; and the web sources of [Download] as the tools read them. A dialog opened on any
// file shows no change; a file the dialog stored loads without a key to replace and shows what was shown before.
// Input: vemo.ini.
#include "config/settings.h"
#include "config/settings_tables.h"
#include "fuzz_support.h"
#include "platform/http.h"
#include "platform/profile_file.h"
#include "platform/text.h"
#include "settings/change_check.h"
#include "settings/field_checks.h"
#include "settings/ini_binding.h"

namespace {

// The controls as the dialog would show them twice: the texts that vemo.ini can hold (any other is refused before it
// is stored, and comes back as the file wrote it), and every other property.
bool sameshown(const settings::IniControls& a, const settings::IniControls& b)
{
    if (a.backcolor != b.backcolor || a.value != b.value || a.listindex != b.listindex || a.option != b.option
        || a.caption != b.caption || a.text.size() != b.text.size())
        return false;
    for (const auto& [id, text] : a.text) {
        const auto other = b.text.find(id);
        if (other == b.text.end())
            return false;
        if (!platform::first_not_cp932(text) && other->second != text)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto files = fuzzing::parts(data, size, 1);
    const auto& dir = fuzzing::Scratch::fresh();
    fuzzing::Scratch::put("vemo.ini", files[0]);
    config::Folders folders;
    folders.program_dir = folders.Vemoinidir = folders.resource_dir = config::asfolder(dir);
    fuzzing::ClosingPrompter prompter;
    config::Settings settings;
    config::loadallini(settings, folders, prompter);

    const platform::ProfileFile file(dir / "vemo.ini");
    for (const auto& row : config::downloadtable().rows)
        if (row.kind == config::Kind::Site) {
            const std::string site = config::downloadsite(file, row.key);
            fuzzing::require(site.empty() || (platform::ishttpurl(site) && site.back() != '/'),
                "a web source that is no http address or ends in /");
        }

    settings::IniControls shown;
    settings::showinisetting(settings, shown);
    const std::string held = settings.bus.daily_random_dir;
    fuzzing::require(!settings::inichanged(shown, settings, held), "the dialog opened on the file shows a change");
    const store::Database db;
    for (const auto& [id, text] : shown.text) {
        settings::refusal(id, text, settings);
        settings::storedtext(id, settings);
        settings::checkedtext(id, text, settings, db);
    }

    settings::putinisetting(shown, settings, held);
    fuzzing::require(config::saveallini(settings, folders, 0, prompter), "the dialog's settings were not stored");
    config::Settings again;
    fuzzing::ClosingPrompter quiet;
    fuzzing::require(config::loadallini(again, folders, quiet).empty(), "the stored settings load with a key replaced");
    settings::IniControls reshown;
    settings::showinisetting(again, reshown);
    fuzzing::require(sameshown(shown, reshown), "the stored settings show otherwise than before");

    for (int mode : { 1, 2 }) {
        config::saveallini(again, folders, mode, prompter);
        config::loadallini(again, folders, prompter);
        settings::IniControls set;
        settings::showinisetting(again, set);
        fuzzing::require(
            !settings::inichanged(set, again, again.bus.daily_random_dir), "a standard set shows a change");
    }
    return 0;
}

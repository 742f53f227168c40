// Fuzz target: the settings files: vemo.ini (every section and [Tax]), vemosim.ini and the analysis group
// file, each loaded, saved and loaded again. Input: vemo.ini, vemosim.ini, vemo.chk.
#include "config/settings.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto files = fuzzing::parts(data, size, 3);
    const auto& dir = fuzzing::Scratch::fresh();
    fuzzing::Scratch::put("vemo.ini", files[0]);
    fuzzing::Scratch::put("vemosim.ini", files[1]);
    fuzzing::Scratch::put("vemo.chk", files[2]);
    config::Folders folders;
    folders.program_dir = folders.Vemoinidir = folders.resource_dir = config::asfolder(dir);
    fuzzing::ClosingPrompter prompter;
    config::Settings settings;
    config::loadallini(settings, folders, prompter);
    config::loadtaxini(settings, folders, prompter);
    config::loadsimini(settings, folders, prompter);
    config::loadcheckini(settings, dir / "vemo.chk", prompter);
    config::saveallini(settings, folders, 0, prompter);
    config::savetaxini(settings, folders, prompter);
    config::savesimini(settings, folders, prompter);
    config::savecheckini(settings, dir / "vemo.chk", prompter);
    // What was saved loads again without a key to replace.
    config::Settings again;
    fuzzing::ClosingPrompter quiet;
    if (!config::loadallini(again, folders, quiet).empty() || !config::loadtaxini(again, folders, quiet).empty()
        || !config::loadsimini(again, folders, quiet).empty()
        || !config::loadcheckini(again, dir / "vemo.chk", quiet).empty())
        __builtin_trap();
    return 0;
}

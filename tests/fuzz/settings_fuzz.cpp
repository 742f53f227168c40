// Fuzz target: the settings files: vemo.ini (every section and [Tax]), vemosim.ini and the analysis group
// file, each loaded, saved and loaded again. Input: vemo.ini, vemosim.ini, vemo.chk.
#include "fuzz_support.h"
#include "shell/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto files = fuzzing::parts(data, size, 3);
    const auto& dir = fuzzing::Scratch::fresh();
    fuzzing::Scratch::put("vemo.ini", files[0]);
    fuzzing::Scratch::put("vemosim.ini", files[1]);
    fuzzing::Scratch::put("vemo.chk", files[2]);
    shell::Folders folders;
    folders.program_dir = folders.Vemoinidir = folders.resource_dir = shell::asfolder(dir);
    fuzzing::ClosingPrompter prompter;
    shell::Settings settings;
    shell::loadallini(settings, folders, prompter);
    shell::loadtaxini(settings, folders, prompter);
    shell::loadsimini(settings, folders, prompter);
    shell::loadcheckini(settings, dir / "vemo.chk", prompter);
    shell::saveallini(settings, folders, 0, prompter);
    shell::savetaxini(settings, folders, prompter);
    shell::savesimini(settings, folders, prompter);
    shell::savecheckini(settings, dir / "vemo.chk", prompter);
    // What was saved loads again without a key to replace.
    shell::Settings again;
    fuzzing::ClosingPrompter quiet;
    if (!shell::loadallini(again, folders, quiet).empty() || !shell::loadtaxini(again, folders, quiet).empty()
        || !shell::loadsimini(again, folders, quiet).empty()
        || !shell::loadcheckini(again, dir / "vemo.chk", quiet).empty())
        __builtin_trap();
    return 0;
}

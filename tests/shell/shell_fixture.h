// A test App on a temporary program folder, with a scripted prompter, a fixed clock and its own registry store.
#pragma once

#include <memory>

#include "app/app.h"
#include "config/folders.h"
#include "support/db_builder.h"
#include "support/fixed_clock.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace shell_testing {

// One running copy of the program as the tests see it. Several may share one program folder and one
// registry file (`share`) to stand for copies started side by side.
struct Copy {
    explicit Copy(const std::filesystem::path& program_dir, const std::filesystem::path& registry_file)
        : registry(registry_file)
        , app(prompter, http, clock, registry, windows)
    {
        app.folders.program_dir = config::asfolder(program_dir);
        app.folders.Vemoinidir = app.folders.program_dir;
        app.folders.resource_dir = config::asfolder(program_dir / "resources");
    }
    testing_support::ScriptedPrompter prompter;
    testing_support::FixedClock clock;
    platform::CurlHttp http;
    platform::RegistryStore registry;
    platform::NoWindows windows;
    App app;
};

struct ShellFixture {
    ShellFixture()
        : copy(std::make_unique<Copy>(dir.path() / "program", dir.path() / "registry.ini"))
        , app(copy->app)
        , prompter(copy->prompter)
    {
        std::filesystem::create_directories(dir.path() / "program");
    }
    std::unique_ptr<Copy> another() const
    {
        return std::make_unique<Copy>(dir.path() / "program", dir.path() / "registry.ini");
    }
    // A registry store opened afresh on the same file, to see what was saved.
    platform::RegistryStore saved() const { return platform::RegistryStore(dir.path() / "registry.ini"); }
    std::filesystem::path program() const { return app.folders.program_dir; }
    // A small database in the program folder (where the settings' folders point by default): the index
    // "^DJI" and the stocks given, 120 trading days.
    testing_support::DbBuilder writedata(const std::vector<std::string>& codes = { "^DJI", "AAPL", "MSFT" }) const
    {
        return writedatain(dir.path() / "program", codes);
    }
    // The same database in another folder.
    static testing_support::DbBuilder writedatain(
        const std::filesystem::path& folder, const std::vector<std::string>& codes = { "^DJI", "AAPL", "MSFT" })
    {
        testing_support::DbBuilder db;
        db.days(120);
        for (const std::string& code : codes)
            db.stock(code, code + " Inc.");
        db.write(folder);
        return db;
    }

    testing_support::TempDir dir;
    std::unique_ptr<Copy> copy;
    App& app;
    testing_support::ScriptedPrompter& prompter;
};

} // namespace shell_testing

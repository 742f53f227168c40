// The registry groups of the running program.
#include "shell/app_registry.h"

#include "app/app.h"

namespace shell {

// Gathers the App's registry values, folders, store, prompter and the shell's replaced flag and
// screen size into the access value that config's load and save take, built anew on each call.
config::RegistryAccess registryaccess(App& app)
{
    return config::RegistryAccess { app.registry_values, app.folders, app.registry, app.prompter,
        app.shell.registry_values_replaced, app.shell.screen_width_twips, app.shell.screen_height_twips };
}

void loadregistry(App& app, int group) { config::loadregistry(registryaccess(app), group); }

void saveregistry(App& app, int group) { config::saveregistry(registryaccess(app), group); }

} // namespace shell

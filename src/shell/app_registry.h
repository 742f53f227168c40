// The registry groups of the running program, read into and written from the App's own values and folders.
#pragma once

#include "config/registry_groups.h"

struct App;

namespace shell {

config::RegistryAccess registryaccess(App& app);
// config::loadregistry and config::saveregistry on the App's values, folders, store and prompter.
void loadregistry(App& app, int group);
void saveregistry(App& app, int group);

} // namespace shell

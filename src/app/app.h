// App: owns the state of every subsystem and the services; one per program run, one per test.
#pragma once

#include "chart/view.h"
#include "chart/window_state.h"
#include "lists/state.h"
#include "platform/clock.h"
#include "platform/http.h"
#include "platform/prompter.h"
#include "platform/registry_store.h"
#include "platform/window_services.h"
#include "config/folders.h"
#include "shell/menu_state.h"
#include "config/registry_groups.h"
#include "config/settings.h"
#include "shell/shell_state.h"
#include "store/database.h"

struct App {
    App(platform::Prompter& prompter_, platform::Http& http_, platform::Clock& clock_,
        platform::RegistryStore& registry_, platform::WindowServices& windows_)
        : prompter(prompter_)
        , http(http_)
        , clock(clock_)
        , registry(registry_)
        , windows(windows_)
    {
    }
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    store::Database db;
    config::Settings settings;
    config::Folders folders;
    shell::ShellState shell;
    config::RegistryValues registry_values;
    chart::View view;
    chart::WindowState chart_window;
    shell::MenuState menus;
    lists::ListsState lists;

    platform::Prompter& prompter;
    platform::Http& http;
    platform::Clock& clock;
    platform::RegistryStore& registry;
    platform::WindowServices& windows;
};

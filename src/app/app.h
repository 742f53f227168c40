// App: owns the state of every subsystem and the services; one per program run, one per test.
#pragma once

#include "analysis/editor_exchange.h"
#include "chart/context.h"
#include "chart/view.h"
#include "chart/window_state.h"
#include "config/folders.h"
#include "config/registry_groups.h"
#include "config/settings.h"
#include "ledger/ledger_state.h"
#include "lists/state.h"
#include "maintenance/maintenance_state.h"
#include "platform/clock.h"
#include "platform/http.h"
#include "platform/link_socket.h"
#include "platform/prompter.h"
#include "platform/registry_store.h"
#include "platform/window_services.h"
#include "shell/main_menu.h"
#include "shell/menu_state.h"
#include "shell/shell_state.h"
#include "shell/startup.h"
#include "shell/writing_commands.h"
#include "store/database.h"
#include "update/update_window.h"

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

    // The parts of the state that routines below the App take, built for each call.
    chart::Context chartcontext()
    {
        return { db, settings, folders, registry_values, view, chart_window, menus.history, prompter, clock,
            shell::commandenabled(shell, "chart_Form", shell::kTrendLineGesture) };
    }
    config::RegistryAccess registryaccess()
    {
        return { registry_values, folders, registry, prompter, shell.registry_values_replaced, shell.screen_width_twips,
            shell.screen_height_twips };
    }
    shell::MenuContext menucontext() { return { menus, db, windows, prompter, registryaccess() }; }
    // The start-up's and the shut-down's parts: an App is passed where shell::MDIForm_Load and
    // shell::MDIForm_Unload ask for them.
    operator shell::StartupParts()
    {
        return { *this, shell, db, settings, folders, registry_values, registryaccess(), view, chart_window, prompter,
            windows, clock };
    }

    store::Database db;
    config::Settings settings;
    config::Folders folders;
    shell::ShellState shell;
    config::RegistryValues registry_values;
    chart::View view;
    chart::WindowState chart_window;
    shell::MenuState menus;
    lists::ListsState lists;
    update::UpdateWindowState update_window;
    ledger::LedgerState ledger; // the ledger window's trade on screen and its check box
    analysis::EditorExchange editing; // what the condition editor's callers hand in and read back
    maintenance::MaintenanceState maintenance; // what the maintenance windows keep from one opening to the next
    platform::LinkEndpoint link_endpoint; // where the other running copies' linked scrolling reaches this one

    platform::Prompter& prompter;
    platform::Http& http;
    platform::Clock& clock;
    platform::RegistryStore& registry;
    platform::WindowServices& windows;
};

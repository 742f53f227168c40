// The chart window's menu dispatch table against its menu bar and its command table: every item a user can
// choose reaches a handler, every route is reached by an item, and every code that runs an item finds its route.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

#include "chart/chart_form.h"
#include "chart/command_table.h"
#include "shell/chart_menu.h"

namespace chart_menu_routes_form_test {

namespace {

std::map<std::string_view, int> routecounts()
{
    std::map<std::string_view, int> counts;
    for (std::string_view control : chart_Form::routedmenucontrols())
        ++counts[control];
    return counts;
}

} // namespace

TEST(ChartMenuRoutes, EachControlIsRoutedOnceAndReachedByAnItem)
{
    const std::map<std::string_view, int> routes = routecounts();
    std::map<std::string_view, bool> chosen; // controls with an item that is chosen, not opened
    const auto entries = shell::chartmenuentries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const bool leaf = i + 1 == entries.size() || entries[i + 1].level <= entries[i].level;
        if (leaf && entries[i].caption != "-")
            chosen[entries[i].control] = true;
    }
    for (const auto& [control, count] : routes) {
        EXPECT_EQ(count, 1) << control;
        EXPECT_TRUE(chosen.count(control)) << control << " is routed but no item chooses it";
    }
    // The history's items are filled in with handlers of their own; the others await theirs.
    for (const auto& [control, leaf] : chosen) {
        const bool elsewhere = control == "mnu_memory_select" || shell::chartmenuitemwithoutfunction(control);
        EXPECT_NE(routes.count(control) == 1, elsewhere) << control;
    }
}

TEST(ChartMenuRoutes, EveryCodeThatRunsAnItemFindsItsRoute)
{
    const std::map<std::string_view, int> routes = routecounts();
    for (const chart::ChartCommand& command : chart::chartcommands()) {
        const std::string_view control = chart::chartmenucontrol(command.handler);
        if (!control.empty()) {
            EXPECT_EQ(routes.count(control), 1U) << command.code << " " << control;
        }
    }
}

} // namespace chart_menu_routes_form_test

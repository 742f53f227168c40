/*
 * Carries out the chart commands that go beyond a redraw: paging the daily chart, flipping it,
 * opening the chart stock's home, results or fundamentals page, and picking a second stock for the
 * view. The page openers share one path. They build an address and check it with
 * platform::iswebaddress. When the check fails they tell the user through the prompter. Otherwise
 * they pass the address to openinbrowser, which speaks up only when the opener reports a failure.
 */
#include "chart/command_actions.h"

#include "chart/context.h"
#include "chart/navigation.h"
#include "chart/reference.h"
#include "chart/slots.h"
#include "chart/store_options.h"
#include "chart/toolbar.h"
#include "config/index_codes.h"
#include "platform/http.h"
#include "platform/prompter.h"
#include "store/lookups.h"
#include "store/series.h"
#include "store/text_helpers.h"

namespace chart {

namespace {

// A page of the chart stock on a site the settings name: the page's path is joined to the site with one "/",
// however the user ended the site's address; without a usable site the user is told which setting to fill.
void opensitepage(const Context& c, const WebOpener& open, std::string_view site,
    std::string (*page)(std::string_view site, std::string_view code), std::string_view missing_text)
{
    // Trailing slashes are stripped first, so "site/" and "site//" both reach the page builder as
    // "site", and the builder's single "/" is the only one.
    while (site.ends_with('/'))
        site.remove_suffix(1);
    const std::string address = page(site, c.db.cur_slot.code);
    // Both the bare site and the built address must pass. An empty site shows the missing-setting
    // text rather than opening a half-built address.
    if (!platform::iswebaddress(site) || !platform::iswebaddress(address)) {
        c.prompter.message(
            std::string(missing_text), platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Information });
        return;
    }
    openinbrowser(c, open, address);
}

} // namespace

// Only the six paging handlers move the chart. Any other handler returns before move_base is
// touched.
void chartpaging(const Context& c, ChartHandler handler)
{
    void (*move)(const Context&) = nullptr;
    switch (handler) {
    case ChartHandler::PageBack:
        move = &chartpageback;
        break;
    case ChartHandler::StepBack:
        move = &chartstepback;
        break;
    case ChartHandler::GoFirst:
        move = &chartgofirst;
        break;
    case ChartHandler::PageForward:
        move = &chartpageforward;
        break;
    case ChartHandler::StepForward:
        move = &chartstepforward;
        break;
    case ChartHandler::GoLast:
        move = &chartgolast;
        break;
    default:
        return;
    }
    // move_base is set to 1 before every move, so each of the six movers starts from the same
    // base.
    c.chart_window.move_base = 1;
    move(c);
}

void chartflip(const Context& c, ChartSurface& surface)
{
    c.view.chart_flip = !c.view.chart_flip;
    drawdailychart(c, surface);
}

void openhomepage(const Context& c, const WebOpener& open)
{
    std::string code = c.db.cur_slot.code;
    const std::string address = store::findcompanyurl(c.db, code);
    // An empty or malformed address ends in a message naming the stock. The message uses its name
    // and code, and no browser is started.
    if (address.empty() || !platform::iswebaddress(address)) {
        c.prompter.message(homepagemissingtext(c.db.cur_slot.name, c.db.cur_slot.code), platform::kProductTitle,
            { platform::Buttons::Ok, platform::Icon::Information });
        return;
    }
    openinbrowser(c, open, address);
}

void openresultspage(const Context& c, const WebOpener& open)
{
    opensitepage(c, open, c.settings.chartaction.results_site, resultssearchurl, kResultsSiteMissingText);
}

void openfundamentalspage(const Context& c, const WebOpener& open)
{
    opensitepage(c, open, c.settings.chartaction.fundamentals_site, fundamentalsurl, kFundamentalsSiteMissingText);
}

void openinbrowser(const Context& c, const WebOpener& open, const std::string& address)
{
    // A null opener does nothing and shows nothing. The message, with the address appended,
    // appears only when a real opener returns false.
    if (open && !open(address))
        c.prompter.message(std::string(kBrowserFailedText) + address, platform::kProductTitle,
            { platform::Buttons::Ok, platform::Icon::Exclamation });
}

void choosesecondforview(const Context& c)
{
    // This runs only while no second stock is chosen (index 0), so it never replaces a stock the
    // user already picked.
    if (c.db.second_slot.index != 0)
        return;
    std::string code = secondviewcandidate(c.settings);
    int r = selectsecondmeigara(c, code);
    // If the candidate from the settings is not found, the Dow code from config is tried. If both
    // give kNoValue, nothing is loaded.
    if (r == store::kNoValue) {
        code = std::string(config::kDowCode);
        r = selectsecondmeigara(c, code);
    }
    if (r == store::kNoValue)
        return;
    // The series is loaded with the store options built from settings, folders and window state,
    // up to today's local date. The outcome goes to the user through reportseriesload.
    store::reportseriesload(c.db, c.prompter,
        store::loadsecondseries(c.db, storeoptions(c.settings, c.folders, c.chart_window), r, localtoday(c.clock)));
}

} // namespace chart

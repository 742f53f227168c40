// The command codes whose logic is the dispatcher's own rather than a menu item's: paging with the chart stock
// leading, the flip of chart 1, the two web pages of the chart stock and the second stock of the views.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "chart/command_table.h"

namespace chart {

class ChartSurface;
struct Context;

// Opens a web address in the browser; the window layer hands in the one function that refuses all but http
// and https. False when no browser took the address.
using WebOpener = std::function<bool(const std::string&)>;

// Hands the address to the browser; when none takes it, the user is told so with the address, to open by hand.
void openinbrowser(const Context& c, const WebOpener& open, const std::string& address);
// The start of that message; the address follows on its own line.
inline constexpr std::string_view kBrowserFailedText
    = "ブラウザを起動できませんでした。次のアドレスを開いて下さい。\r\n";

// The paging codes: move_base 1 (the chart stock leads), then the handler's move. Other handlers do nothing.
void chartpaging(const Context& c, ChartHandler handler);

// Chart 1 upside down, or back; then drawn again at daily_pos.
void chartflip(const Context& c, ChartSurface& surface);

// The chart stock's home page from the URL list. Without an address, or with one that is not an http or https
// address, the user is told to enter it in 企業url.txt and nothing is opened.
void openhomepage(const Context& c, const WebOpener& open);
// The chart stock's results search page on the site that the results_site setting names. Without a site, or
// with one that is not an http or https address, the user is told that the address is not set and nothing is
// opened.
void openresultspage(const Context& c, const WebOpener& open);
// The text of that message.
inline constexpr std::string_view kResultsSiteMissingText
    = "決算広告を表示するサイトのアドレスが設定されていません。\r\n"
      "設定ファイル（vemo.ini）の[ChartAction]のresults_siteに、httpまたはhttpsで始まるアドレスを指定して下さい。";

// The chart stock's page on the fundamentals site that the fundamentals_site setting names (toolbar button 26).
// Without a site, or with one that is not an http or https address, the user is told that the address is not
// set and nothing is opened.
void openfundamentalspage(const Context& c, const WebOpener& open);
inline constexpr std::string_view kFundamentalsSiteMissingText
    = "企業の決算広告ページを表示するサイトのアドレスが設定されていません。\r\n"
      "設定ファイル（vemo.ini）の[ChartAction]のfundamentals_siteに、httpまたはhttpsで始まるアドレスを指定して下さい。";

// Before a second-stock view: when no second stock is chosen yet, the key setting's stock (else "^DJI", also
// when the master lacks it) becomes the second stock and its series is loaded up to today. A chosen second
// stock is kept and nothing is loaded.
void choosesecondforview(const Context& c);

} // namespace chart

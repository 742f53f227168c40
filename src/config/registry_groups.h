// The registry settings groups: the values kept in the application settings store, read and written by group.
#pragma once

#include <optional>
#include <set>
#include <string>

#include "config/chart_kinds.h"
#include "config/folders.h"
#include "config/index_codes.h"
#include "platform/currency.h"

namespace platform {
class Prompter;
class RegistryStore;
}

namespace config {

// The main window's placement: state 0 normal, 1 minimised, 2 maximised; edges and size in twips.
struct Placement {
    int state = 2;
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
};

// Every value of the groups, named as the store names them. The folder group (4) keeps `Vemoinidir` in
// config::Folders. Values of window controls (groups 2, 12, 18) are held here; their windows copy them into
// their controls when they load and back before they save the group.
struct RegistryValues {
    // Groups 0 and 1. `main_window` is the main window's placement as the program sees it: the main window
    // applies it after a read and fills it in before a write.
    Placement main_window;
    std::string LogoPicture;
    platform::Currency Chart1Hiritu = platform::Currency::from_raw(5000); // 0.5
    bool ChartList = true;
    int AnalysisSystemFirstFile = 1;
    // Group 2: the price-update window's check boxes (0 or 1) and its input-format list index.
    int CsvUpdate = 0;
    int RondomUpdate = 1;
    int StockChange = 1;
    int InputFormat = 0;
    int RankingSynchro = 0;
    // Set to 2 by every read of group 2, whatever the list index says.
    int input_format = 0;
    // Group 3: the broker's login values; kept for the running session only, never read from or written to
    // the store.
    std::string DaiwaUserid;
    std::string DaiwaPassword;
    std::string DaiwaPasskey;
    // Group 4 (with config::Folders::Vemoinidir): start without the login dialog.
    bool vemoinidirnocheck = true;
    // Group 8: conversion of price files prepared elsewhere (field positions, -1 = not present).
    std::string TranslateDataFile;
    int TranslateFirstLine = -1;
    int TranslateSeparate = 0;
    int TranslateMeigaraCodeid = -1;
    int TranslateHajimeneid = -1;
    int TranslateTakaneid = -1;
    int TranslateYasuneid = -1;
    int TranslateOwarineid = -1;
    int TranslateDekidakaid = -1;
    std::string TranslateNikkeiCode { kDowCode };
    int TranslateDekidakaUnit = 1;
    // Groups 9 and 18: the daily reserved download time, "hh:mm:ss".
    std::string KabugetReserveTime = "11:00:00";
    // Group 10.
    int Chart2Default = kind_volume;
    int Chart2SubchartDefault = 1;
    int Chart2DataDefault = 1;
    std::string SearchMeigaraCode2Default { kDowCode };
    // Group 11.
    std::string AnalysisGroupFile;
    // Group 12: the stock file of the intraday download window.
    std::string DailyGetMeigaraFile;
    // Group 13: the fixed price scale.
    bool FixKabukaScale = false;
    platform::Currency FixKabukaTakane = platform::Currency(1000);
    platform::Currency FixKabukaYasune = platform::Currency(500);
    int FixKabukaChart = 1;
    int FixKabukaChart2 = 1;
    int FixKabukaWChart = 1;
    int FixKabukaMChart = 1;
    // Group 14: the number of intraday price files, kLeastIntradayDays to kMostIntradayDays once read.
    int DaytimeFilecount = 3;
    // Group 15: the current daily, weekly and monthly composite charts (1 to 6).
    int ComplexchartDefault = 1;
    int Complex2chartDefault = 1;
    int Complex3chartDefault = 1;
    // Group 17.
    bool ShowTrendline = false;
    // Group 18.
    int YahooKabugetAndUpdate = 0;
    bool MonthNotGet = false;
    // Group 19: the ranking item value used when a formula fails.
    long RankErrDefault = 0;
    // Group 20: the web sources of prices and statements (1 or 2).
    int StockWebSite = 1;
    int AccountWebSite = 1;
};

// The group numbers that loadregistry and saveregistry take, named after what each group keeps.
inline constexpr int kPlacementGroup = 0; // the main window's placement, logo and chart share ("Common")
inline constexpr int kUserPlacementGroup = 1; // the same values in the per-user section while one is in use
inline constexpr int kUpdateGroup = 2; // the price-update window's choices
inline constexpr int kBrokerGroup = 3; // the broker's login values, kept for the session only
inline constexpr int kFolderGroup = 4; // the settings folder and the login switch
inline constexpr int kTranslateGroup = 8; // the conversion of price files prepared elsewhere
inline constexpr int kReserveTimeGroup = 9; // the reserved download time
inline constexpr int kChart2Group = 10; // chart 2's kind, sub-chart, table period and second stock
inline constexpr int kAnalysisFileGroup = 11; // the screening window's analysis group file
inline constexpr int kDailyGetGroup = 12; // the intraday download's stock file
inline constexpr int kFixedScaleGroup = 13; // the fixed price scale
inline constexpr int kIntradayFilesGroup = 14; // the number of intraday price files
// The number of intraday days kept, as group 14 is read: two at least, and at most as many as keep all their
// five-minute slots (80 a day) within a 16-bit count.
inline constexpr int kLeastIntradayDays = 2;
inline constexpr int kMostIntradayDays = 409;
inline constexpr int kComplexChartGroup = 15; // the current composite charts
inline constexpr int kTrendlineGroup = 17; // trend lines shown
inline constexpr int kDownloadGroup = 18; // the download window's choices
inline constexpr int kRankErrorGroup = 19; // the ranking value used when a formula fails
inline constexpr int kWebSiteGroup = 20; // the web sources of prices and statements

// The application name under which every value is stored.
inline constexpr const char* kRegistryApp = "VEMO";
inline constexpr const char* kCommonSection = "Common";

// The user name when `folder` is a per-user settings folder (the program folder's "userid" (or "USERID")
// folder, then the user's folder, with a trailing separator); nothing otherwise. Paths of any depth.
std::optional<std::string> peruseruser(const std::string& folder);

// What reading and writing a group touches: the values, the folders (the folder group and the folder-based
// defaults), the store, the prompter that names damaged values with the set of those already named in this run,
// and the screen size in twips that the main window's placement defaults to.
struct RegistryAccess {
    RegistryValues& values;
    Folders& folders;
    platform::RegistryStore& store;
    platform::Prompter& prompter;
    std::set<std::string>& named;
    float screen_width_twips = 0;
    float screen_height_twips = 0;
};

// Reads every value of the group into its target; absent values take their defaults. A stored text that
// does not convert to its type takes its default too, and one message names every such value of the
// group, so that a damaged store never stops the program. Unknown groups read nothing.
void loadregistry(const RegistryAccess& access, int group);
// Writes every value of the group and saves the store. Throws std::runtime_error when the store cannot be
// written.
void saveregistry(const RegistryAccess& access, int group);
// Puts every value of the group into the store without saving it: several groups are then saved at once, in one
// pass over the file.
void putregistry(const RegistryAccess& access, int group);

} // namespace config

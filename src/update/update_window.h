// The update window's work without its controls: the run over one update file or a list of them, the
// questions of its buttons and hidden gestures, the stockchange caption and the ranking date list.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mouse_buttons.h"
#include "platform/prompter.h"
#include "platform/shift_keys.h"
#include "update/update_run.h"

namespace update {

inline constexpr std::string_view kUpdateWindowCaption = "ポルカナ（株価更新）";
inline constexpr std::string_view kUpdateFinishedTitle = "ポルカナ（株価更新終了）";
inline constexpr std::string_view kUpdateFinishedText = "株価更新が終了しました。";
// The list file that list-file mode reads by convention.
inline constexpr std::string_view kListFileName = "updatefile.txt";
inline constexpr std::string_view kListFileMissingText = "株価更新用の別ファイル（updatefile.txt）が見つかりません。";
// The file the analysis-date dialog writes in the program folder, and its copy in the system folder.
inline constexpr std::string_view kAnalysisDayFile = "analysis_day";
inline constexpr std::string_view kRankdayFile = "rankday.txt";
// The first stock position of an internet download when none other is given (1 is the master's header).
inline constexpr int kFirstDownloadIndex = 2;

// The update window's state that its callers share: the mode they show it in and the download's settings.
struct UpdateWindowState {
    int update_mode = 0; // 0 interactive, 1 apply the downloaded day file, 10 internet download
    bool download_reserved = false; // a reserved download: no end message
    int download_start_index = kFirstDownloadIndex;
    // The last internet download failed, or was stopped, and said so in its own message: it applied no day, or not
    // every day it fetched.
    bool download_failed = false;
    UpdateState run; // the running guard and what a run leaves for the ranking window
};
inline constexpr int kInteractiveMode = 0;
inline constexpr int kDownloadedFileMode = 1;
inline constexpr int kInternetMode = 10;

// Mouse buttons and the modifier mask of a press, as the window's handlers receive them.
using platform::kAltMask;
using platform::kCtrlAlt;
using platform::kCtrlMask;
using platform::kLeftButton;
using platform::kRightButton;
using platform::kShiftCtrl;
using platform::kShiftMask;

// The stockchange check box after Text1 changed: its caption (the file-name part after the last "\" or "/",
// followed by "を変更"), and whether the box is cleared because the name already is a saved K file (K + yymmdd
// or K + yyyymmdd).
struct StockChangeCaption {
    std::string caption;
    bool clear = false;
};
StockChangeCaption stockchangecaption(std::string_view text1);

// A list file that cannot be opened.
class ListFileMissing : public std::runtime_error {
public:
    ListFileMissing();
};

// The update files a list file names, in its order: a relative line is taken from the list file's folder (never
// the process's current folder), blank lines are passed over. Throws ListFileMissing when the list cannot be read.
std::vector<std::filesystem::path> listfilepaths(const std::filesystem::path& listfile);

// What a press on the update button does.
enum class PressAction {
    AskSupplement, // Shift+Ctrl with the right button: the 株価補充 question
    AskStartIndex, // Ctrl+Alt with any button: the first stock index of the next download
    Run, // anything else: the run
};
PressAction command1press(int button, int mask);
// The hidden gestures need Shift+Ctrl and the right button.
bool hiddengesture(int button, int mask);

// The 株価補充 question.
enum class SupplementChoice { Download, Update, Nothing };
SupplementChoice asksupplement(platform::Prompter& prompter);

// The first stock index of the next internet download from the input box's answer: the answer as a whole number
// (halves to even) when it is numeric, fits 16 bits and is not above `stock_count`; kFirstDownloadIndex otherwise,
// a cancelled box among them.
int startindexanswer(const std::optional<std::string>& answer, int stock_count);
// Asks it and returns the index to keep.
int askstartindex(platform::Prompter& prompter, int stock_count);

// The ranking button's questions: 0 daily, 1 weekly, 2 monthly; nothing when either question is cancelled.
std::optional<int> askrankingperiod(platform::Prompter& prompter);

// What the run button applies: Text1 itself, or each file of the list file that Text1 names.
struct WindowRunRequest {
    std::filesystem::path text1;
    bool list_file = false; // different_file_Check
    bool download_reserved = false; // no end message
};

// The step of the run itself that failed (the steps inside one update file report through the driver).
enum class RunStep { None, ListFile, Start, NewListings };

struct WindowRunResult {
    RunReport report; // the update files, each with its outcome
    RunStep failed = RunStep::None;
    bool stopped = false; // the user stopped the run
    bool finished = false; // the new listings ran and the end message was due
};

// The new-listing registration after the update files, with the run as its display.
using ListingStep = std::function<void(UpdateContext&, UpdateRun&)>;

// One press of the run button: every update file through the driver (a failed file is said by the driver and
// the list goes on), then the new-listing registration once, then the end message unless the download is
// reserved. A failure of the run itself is one critical message naming the step that failed; an unreadable list
// file says kListFileMissingText. A stop ends the run without the new listings and the end message.
WindowRunResult updatewindowrun(
    UpdateContext& context, UpdateSteps steps, const ListingStep& listings, const WindowRunRequest& request);

// Making rankday.txt after the analysis-date dialog: when the program folder's "analysis_day" exists it is copied
// to system_dir/"rankday.txt", removed, and the message naming the system folder is shown; true then. False when
// the dialog left no file. Throws std::runtime_error when the copy fails (the list stays where it was).
bool makerankday(
    const std::filesystem::path& program_dir, const std::filesystem::path& system_dir, platform::Prompter& prompter);

// The analysis date field after it lost the focus: the text when it is a date, else today as "yyyy/mm/dd".
std::string repairedanalysisday(std::string_view text, double today);

} // namespace update

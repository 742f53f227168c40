// UpdateRun: the update-file driver without its window — one run of the price update over its update files,
// with the steps injected, the window's controls replaced by a progress callback and a report.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/file_transaction.h"
#include "platform/prompter.h"
#include "platform/routine_slot.h"
#include "store/database.h"
#include "store/store_options.h"

namespace update {

struct RankingSetup;

// The step under way, written to the error file as its error number ("ポルカナエラーＮＯ").
enum class ErrorStep : int {
    Open = 10, // the update file and its date line
    Csv = 20, // the per-stock CSV price files
    Append = 30, // appending a new trading day
    Rewrite = 35, // rewriting a stored day
    Delisted = 40, // the delisted-stock check
    TradeReload = 50, // reloading the trade file
    Ranking = 60, // the ranking analysis and its history
    IndexPrices = 65, // the index prices
    SaveFiles = 70, // saving the K files
};

// The update window's choices (its check boxes, kept in registry group 2).
struct UpdateChoices {
    bool csv = false; // Check1: the per-stock CSV price files
    bool database = true; // Check2: the price database
    bool ranking = false; // Ranking_Check: the ranking after a new trading day
    bool save_file = true; // stockchange: a large update file is saved as a K file
};

// The settings' files and folders that a run reads beyond the store's options.
struct UpdatePaths {
    std::filesystem::path datasave_dir; // the saved K files; empty: not set
    std::filesystem::path systemsave_dir; // the backup set of the day append
    std::filesystem::path meisai_file; // the trade file
    std::filesystem::path csvday_dir; // the per-stock daily CSV files and the new-listing log
    std::filesystem::path csvweek_dir; // the per-stock weekly CSV files
};

// The update window's state that outlives a step.
struct UpdateState {
    bool running = false; // a run is under way, and a second one is refused
    // The stocks that received a new data record after the last one in the current day update, in the order
    // they came (the n-th is element n − 1); the day updates empty it before their reading loop.
    std::vector<store::StockRec> appended_stock_list;
    int ranking_period = 0; // 0 daily, 1 weekly, 2 monthly: set to 0 before the ranking that follows an append
    int rank_file_no = -1; // the ranking window's position of vemo.rnk after the last history rotation; -1: none
};

// What the update window shows while a run works.
struct Progress {
    std::string caption; // the window's caption
    std::string update_day; // update_day_Label: "株価更新日付：" + yyyy/mm/dd; "" until a file's date is read
    std::string code; // Label1: the stock being handled
    int percent = 0; // ProgressBar1, 0 to 100
    bool bar_shown = false; // ProgressBar1 is visible
};

// Shows the progress and lets pending window events run; true when the user asked the run to stop.
using ProgressCallback = std::function<bool(const Progress&)>;

// Thrown at a yield after the user asked to stop. The driver ends the run there; a step undoes what it was
// writing (its transaction rolls back while this passes), so every file is left whole.
struct RunStopped { };

// A second run while one is under way.
class RunRefused : public std::runtime_error {
public:
    RunRefused();
};

// An update file refused before anything is written: missing or unreadable, not CP932 text, without a valid date
// line, or dated after today's US date.
class UpdateFileRefused : public std::runtime_error {
public:
    enum class Reason { Missing, NoDateLine, NotText, LaterThanToday };
    // text: what the error file records; said: the message box's first line, when it is not the reason's own.
    UpdateFileRefused(Reason reason, const std::string& text, std::string said = {});
    Reason reason() const { return reason_; }
    const std::string& said() const { return said_; }

private:
    Reason reason_;
    std::string said_;
};

// What the steps show through: a step's caption, then each stock with the share done.
class RunDisplay {
public:
    virtual ~RunDisplay() = default;
    virtual void caption(std::string_view text) = 0;
    // Shows the code and the percentage done (held to 0–100) and yields once; throws RunStopped when the user
    // asked to stop.
    virtual void line(std::string_view code, int percent) = 0;
};

// The update file being applied, as the driver read it.
struct UpdateFile {
    std::filesystem::path path;
    std::string date_line; // its first line, "yyyymmdd"
    double date = 0; // the trading day it holds
    std::filesystem::path datasave_copy; // datasave_dir + its K name; empty when datasave_dir is not set
    std::filesystem::path folder_copy; // its own folder + its K name
};

// What a run works on. The store is the run's own: the run never moves the chart stock or the chart's
// positions, and the caller reloads the program's master, lists and trade table from it after the run.
struct UpdateContext {
    store::Database& db;
    store::StoreOptions options; // system_dir, random_dir, and program_dir for "vemouerr.txt"
    UpdatePaths paths;
    UpdateChoices choices;
    UpdateState& state;
    platform::Prompter& prompter;
    const platform::Clock& clock;
    ProgressCallback progress; // empty: nothing shown, never stopped
    // The newest trading day as the program holds it: the day append moves it. The driver does not route by it
    // (a series loaded up to today may lag behind the files, or be missing with its index): it reads the files.
    double last_data_date = 0;
    int DaytimeFilecount = 0; // the intraday files vemot001.dat.. that a new listing's record is blanked in
    // The ranking after an appended day: its settings (nullptr: not given, and the step fails) and the analysis
    // date's text (analysis_day_Text; empty: today by the clock).
    const RankingSetup* ranking = nullptr;
    std::string analysis_day {};
};

class UpdateRun;

// A step of the driver. It throws on failure; the driver logs the failure with the step's number.
using Step = std::function<void(UpdateRun&)>;
// The index-price step, once per code of kIndexRefreshOrder.
using IndexStep = std::function<void(UpdateRun&, std::string_view code)>;

// Every step starts as one that fails its file with "not wired: NAME" (platform/routine_slot.h): the driver
// writes that to the error file and says it in its message, as for any failed step.
struct UpdateSteps {
    Step csvupdate = platform::notwiredfault<void(UpdateRun&)>("csvupdate"); // 20
    Step randomupdate = platform::notwiredfault<void(UpdateRun&)>("randomupdate"); // 30
    Step randomrewrite = platform::notwiredfault<void(UpdateRun&)>("randomrewrite"); // 35
    Step delistedcheck = platform::notwiredfault<void(UpdateRun&)>("delistedcheck"); // 40
    Step loadtradefile = platform::notwiredfault<void(UpdateRun&)>("loadtradefile"); // 50
    Step rankinganalysis
        = platform::notwiredfault<void(UpdateRun&)>("rankinganalysis"); // 60: the analysis, then the ranking history
    IndexStep indexcsvupdate = platform::notwiredfault<void(UpdateRun&, std::string_view)>("indexcsvupdate"); // 65
};

// The program's steps.
UpdateSteps programsteps();
// What the trade-file reload says, once a run, of a damaged trade file (`e` names the file and the fault) before
// the day goes on without it.
std::string damagedtradefiletext(const std::exception& e);

// Which database step a file went to.
enum class Route { None, Append, Rewrite };
enum class Outcome {
    Applied, // every step ran
    Failed, // a step failed: logged in vemouerr.txt and said in a message
    Stopped, // the user stopped the run during this file
    NotRun, // the run had been stopped before this file
};

struct FileReport {
    std::filesystem::path path;
    double date = 0; // 0 when the date line was not read
    Route route = Route::None; // the database step the file's date leads to
    Outcome outcome = Outcome::NotRun;
    ErrorStep step = ErrorStep::Open; // the last step begun: the one that failed or was stopped
    std::string error; // what failed, in Japanese
    bool saved = false; // the K files were saved
    bool day_stored = false; // the day's steps were committed (a later step may still have failed)
    std::vector<std::string> skipped_lines; // stock lines passed over as malformed, as the file writes them
    std::vector<std::string> csv_unwritten_lines; // stock lines the CSV step could not write
};

struct RunReport {
    std::vector<FileReport> files;
    std::filesystem::path error_file; // "vemouerr.txt" when a file of this run failed, else empty
    bool stopped = false;
};

// The error file "vemouerr.txt" of the program folder.
inline constexpr std::string_view kUpdateErrorFile = "vemouerr.txt";

// One run of the update: made when the update window's run starts, ended by its destruction.
class UpdateRun final : public RunDisplay {
public:
    // Starts a run: throws RunRefused while another run of this state is under way. Removes the error file an
    // earlier run left.
    UpdateRun(UpdateContext& context, UpdateSteps steps);
    ~UpdateRun() override;
    UpdateRun(const UpdateRun&) = delete;
    UpdateRun& operator=(const UpdateRun&) = delete;

    // Applies one update file: its date line, then the steps of its date, then the K files. The file is refused
    // at the first step when it is not CP932 text (UTF-8, UTF-16) or its date is after today's US date; a date
    // after the newest day that the price files' headers hold (as vemo.sys counts them) is appended, any other
    // rewritten. A failure is logged
    // in "vemouerr.txt" (one file per run, each failed update file adding its lines) and said in a message box;
    // the call then returns normally and the caller goes on with its next file. After a stop, later files are
    // not run (NotRun).
    FileReport updatefromfile(const std::filesystem::path& file);

    // For the steps.
    UpdateContext& context() { return context_; }
    // The transaction of the file's day, while the driver runs it (nullptr otherwise: a step called on its own
    // writes through a transaction of its own). The per-stock CSV step, the day's step and the follow-ups it brings
    // (the delisted check, the trade-file reload, the ranking and its history) write through it, its journal in
    // system_dir. The driver commits it once the last of them stood; a failure or a stop rolls every file back,
    // and the run's store with them, so a repeated run finds the day still to do and does all of it. The index step
    // that follows has a transaction of its own over every price file it changes, committed after its last index.
    platform::FileTransaction* transaction() { return transaction_.get(); }
    // Says the warning through the prompter the first time this run meets it, and nothing after.
    void warnonce(const std::string& text);
    const UpdateFile& file() const { return file_; }
    // A stock line the step passed over as malformed: named in the file's report.
    void skippedline(std::string line) { skipped_.push_back(std::move(line)); }
    // A stock line the CSV step could not write (the database step may still store it).
    void csvunwrittenline(std::string line) { csv_unwritten_.push_back(std::move(line)); }
    void caption(std::string_view text) override;
    void line(std::string_view code, int percent) override;

    const RunReport& report() const { return report_; }

private:
    void show();
    void runstep(ErrorStep step, const Step& body);
    void readdateline();
    void failed(FileReport& r, const std::exception& e);
    void stopped(FileReport& r);
    void daysteps(FileReport& r);
    void databasesteps(FileReport& r);
    void indexsteps();
    void rollback();

    UpdateContext& context_;
    UpdateSteps steps_;
    UpdateFile file_;
    Progress progress_;
    ErrorStep step_ = ErrorStep::Open;
    RunReport report_;
    std::vector<std::string> log_lines_; // the error file's lines so far in this run
    std::vector<std::string> skipped_; // the current file's skipped stock lines
    std::vector<std::string> csv_unwritten_; // the current file's lines the CSV step could not write
    std::unique_ptr<platform::FileTransaction> transaction_; // the current file's, while open
    std::vector<std::string> warned_; // the warnings said in this run
};

} // namespace update

// The verification of screening results: each stock of a result file bought at the close of its analysis day and
// replayed against a target-profit and a loss-cut rate, one report beside the file; a date list verified in one
// batch with its summary.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/trade_math.h"
#include "platform/currency.h"
#include "store/database.h"
#include "store/store_options.h"

namespace analysis {

using platform::Currency;

inline constexpr std::string_view kVerifyFileMissing = "株価検証用ファイルが見つかりません。";
inline constexpr std::string_view kVerifyDateAfterLastDay = "株価検証用の日付が正しくありません。";
inline constexpr std::string_view kVerifyDateIsLastDay = "検証日付が当日のため株価検証ができません。";
inline constexpr std::string_view kVerifyDone = "株価検証が完了しました。";
inline constexpr std::string_view kVerifyRateRefused = "指定値が正しくありません。";
// A date list's base name (compared case-sensitively) and the batch's summary beside it.
inline constexpr std::string_view kVerifyDayListName = "verifyday";
inline constexpr std::string_view kVerifySummaryName = "allverify.ver";

// A rate box's text as the run uses it: its absolute value, so "10" and "-10" both mean 10 %, taken to four
// decimals. Nothing when the text is no number.
std::optional<Currency> verifyrate(std::string_view text);
// The check of a rate box when it loses the focus: the text must round (halves to even) to a whole number
// within −32768..32767; decimals are accepted.
bool verifyratecheck(std::string_view text);

// The prices a close must pass to end the position: above `target`, or below `losscut`. Exactly buy × (1 + T/100)
// and buy × (1 − L/100) with the rates' absolute values, held as the nearest Currency values that a Currency
// close compares with in the same way (the target taken down, the loss-cut taken up to four decimals).
struct ExitPrices {
    Currency target;
    Currency losscut;
};
ExitPrices exitprices(Currency buy_price, Currency target_rate, Currency losscut_rate);

// The analysis date a result file's name gives: its base name (up to the first ".") read from its second
// character as yyyymmdd when it is longer than 8 characters, else as yymmdd (years 00–29 the 2000s). Nothing when
// that is no date.
std::optional<double> verifydate(const std::filesystem::path& result_file);
// The report beside a result file: its base name with ".ver" (k20030115.txt → k20030115.ver).
std::filesystem::path verifyreportpath(const std::filesystem::path& result_file);
// True for a date list: a file whose base name is exactly "verifyday".
bool isverifydaylist(const std::filesystem::path& file);

// What one run takes: the program's store (read only: the run copies what it reads into a store of its own,
// store::runstore, so no stock slot, series or count of it changes), the cost terms and both rates as read once
// when the run starts.
struct VerifyJob {
    VerifyJob(const store::Database& db_, const store::StoreOptions& options_, ledger::Terms terms_)
        : db(db_)
        , options(options_)
        , terms(terms_)
    {
    }
    const store::Database& db;
    // random_dir, bunkatsu_auto_check; system_dir, where the journal of the run's writes goes (the next start
    // recovers it), or the report's folder when it is empty.
    const store::StoreOptions& options;
    ledger::Terms terms; // every purchase and sale with the default plan, every sale with the withheld mode
    Currency target_rate = Currency(10); // absolute values
    Currency losscut_rate = Currency(10);
    // The threads that verify the stocks (analysis::workerthreads of the setting): the reports, the totals and
    // the progress are the same for every count.
    int threads = 1;
    // Shows the code of the stock about to be verified and lets pending window events run; true stops the run
    // before that stock.
    std::function<bool(const std::string& code)> progress;
};

// How one result file's verification ended.
struct VerifyFileResult {
    enum class Outcome {
        Done,
        Failed, // `reason` says why; nothing was written and an earlier report stays
        Stopped, // the report holds the stocks verified before the stop and says so at its end
    };
    Outcome outcome = Outcome::Done;
    std::string reason;
    std::filesystem::path report;
    // The report's lines (UTF-8) as written, its frame first.
    std::vector<std::string> lines;
    int stocks = 0; // stocks verified
    Currency invest; // the investment of the stocks that reached an exit
    Currency proceeds; // the net proceeds of those exits
};

// How a run ended; a date list's dates that could not be verified are listed with their reasons.
struct VerifyRunResult {
    enum class Outcome {
        Done,
        Failed, // `reason` says why
        Stopped,
        Refused, // a run was already under way
    };
    struct FailedDate {
        std::string date; // the list's line
        std::string reason;
    };
    Outcome outcome = Outcome::Done;
    bool batch = false;
    std::string reason;
    std::vector<FailedDate> failed_dates;
    int stocks = 0;
    std::filesystem::path summary; // the batch's allverify.ver
};

// The verification window's state that outlives a run.
struct VerifyState {
    bool running = false; // a second start while one runs is refused
};

// Verifies one result file: the checks first (the file, the date its name gives, the index "^DJI" and its last
// stored day, the listed codes), then each stock; the report is written whole at the end through a temporary
// file, so a failed check leaves an earlier report as it was. Never throws for a failure of the run.
VerifyFileResult verifyfile(const VerifyJob& job, const std::filesystem::path& result_file);

// Verifies the chosen file: a date list named "verifyday" verifies every listed date's result file
// ("k" + yyyymmdd + ".txt" beside the list) and writes allverify.ver there (the frame, every verified date's
// stock blocks and total, the grand total); any other file alone. A batch's reports and its summary are written
// together at its end, in one transaction: a file that cannot be written leaves every one of them as it was (the
// run then fails, naming it), and so does a run killed while writing them. Never throws for a failure of the run.
VerifyRunResult verifyrun(const VerifyJob& job, VerifyState& state, const std::filesystem::path& chosen);

// The message a window shows after a batch whose dates did not all verify: each date with its reason.
std::string verifyfailedmessage(const std::vector<VerifyRunResult::FailedDate>& failed);

} // namespace analysis

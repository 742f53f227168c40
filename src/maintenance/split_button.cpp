/*
 * Turns the split button's answers into one split download. asksplitchoice asks whether to fetch
 * everything in a range: Yes takes a typed period and today's date, No takes a date from the
 * calendar. splitbuttonrun checks the history source first, then picks the range or month mode. It
 * runs update::splitdownload with the display's stop turned into a returned flag, then reloads and
 * rewrites the split list. splitrangetext and splitstartindex turn the typed answers into numbers
 * and fall back on a refusal or kSplitFirstRecord.
 */
#include "maintenance/split_button.h"

#include <charconv>

#include "config/index_codes.h"
#include "config/settings.h"
#include "lists/picker.h"
#include "platform/date.h"
#include "platform/prompter.h"
#include "store/split_list.h"
#include "store/text_helpers.h"
#include "store/usdate.h"
#include "update/history_access.h"
#include "update/internet_update.h"

namespace maintenance {

namespace {

std::optional<std::int64_t> splitrangenumber(std::string_view text)
{
    // from_chars must consume the whole text: "", "12a" and values beyond int64 give nothing.
    const std::string digits = store::removeblanks(text);
    std::int64_t value = 0;
    const char* end = digits.data() + digits.size();
    const auto [at, error] = std::from_chars(digits.data(), end, value);
    if (digits.empty() || error != std::errc {} || at != end)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<update::SplitRange> splitrangetext(std::string_view text)
{
    // Only the first "," splits, so "1,2,3" leaves "2,3" as the end and is refused.
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    const std::optional<std::int64_t> from = splitrangenumber(text.substr(0, comma));
    const std::optional<std::int64_t> to = splitrangenumber(text.substr(comma + 1));
    // The start must be strictly before the end; "5,5" is refused.
    if (!from || !to || *from >= *to)
        return std::nullopt;
    return update::SplitRange { *from, *to };
}

int splitstartindex(const std::optional<std::string>& answer, int stock_count)
{
    if (!answer)
        return kSplitFirstRecord;
    const std::optional<int> value = store::wholenumber16(*answer);
    // Cancel, no number, or a value below 2 or above stock_count all give record 2; "1" gives 2.
    if (!value || *value > stock_count || *value < kSplitFirstRecord)
        return kSplitFirstRecord;
    return *value;
}

std::optional<SplitChoice> asksplitchoice(platform::Prompter& prompter, platform::WindowServices& windows,
    std::string& calendar_date, const platform::Clock& clock)
{
    // Cleared first, so a calendar closed without a choice leaves it empty and returns nothing at
    // the check below.
    calendar_date.clear();
    const bool all = prompter.message(kSplitAllQuestionText, platform::kProductTitle,
                         { platform::Buttons::YesNo, platform::Icon::Question, 2 })
        == platform::Answer::Yes;
    SplitChoice choice;
    if (all) {
        // A cancelled or empty period means no range, so Yes then fetches the month of today's
        // date.
        const std::string typed
            = prompter.input(kSplitRangePrompt, platform::kProductTitle, kSplitRangeDefault).value_or("");
        if (!typed.empty()) {
            choice.range = splitrangetext(typed);
            if (!choice.range) {
                prompter.message(kSplitRangeRefusedText, platform::kProductTitle,
                    { platform::Buttons::Ok, platform::Icon::Exclamation, 1 });
                return std::nullopt;
            }
        }
        // Today's local date is formatted here and parsed back below, like a calendar pick.
        calendar_date = platform::formatdate(platform::dateonly(clock.now_local()));
    } else {
        lists::pickmodal(windows, "calendar_Form", calendar_date);
    }
    if (calendar_date.empty())
        return std::nullopt;
    const std::optional<double> date = platform::parsedate(calendar_date);
    if (!date)
        return std::nullopt;
    choice.target = *date;
    return choice;
}

SplitButtonOutcome splitbuttonrun(const SplitButtonJob& job, const SplitChoice& choice, update::RunDisplay& display)
{
    SplitButtonOutcome outcome;
    const update::HistorySources sources = update::historysources(job.inifile);
    update::HistoryCheck check;
    try {
        // The callback shows the Dow code at 0%; a stop asked there throws RunStopped, caught
        // below.
        check = update::historyaccesscheck(
            job.db, job.options, job.clock, job.http, sources, [&display] { display.line(config::kDowCode, 0); });
    } catch (const update::RunStopped&) {
        return outcome; // stopped before any split was fetched: the list is as it was
    }
    if (check.access == update::HistoryAccess::BothFailed) {
        outcome.text = "株価の取得元に接続できないため、分割情報を取得しませんでした。\r\n" + check.failure;
        outcome.critical = true;
        return outcome;
    }
    // A typed range is used only when the first history address answered; otherwise the month mode
    // runs even with a range.
    outcome.mode = check.access == update::HistoryAccess::First && choice.range ? update::SplitMode::Range
                                                                                : update::SplitMode::Month;
    const std::string site = config::downloadsite(job.inifile, config::kQuoteSiteKey);
    // Worked out before the job is built: with a call that may throw after the page options in its initialiser,
    // GCC's optimiser warns that the options may be used unset.
    const double today = store::ustoday(job.clock);
    update::SplitJob split { job.db, job.options, job.http, site,
        { update::kPageTimeoutSeconds, update::kPageCapBytes }, today,
        [&display](std::string_view code, int percent) {
            // A stop is turned into a true return, so splitdownload gets a flag to end on instead
            // of an exception.
            try {
                display.line(code, percent);
                return false;
            } catch (const update::RunStopped&) {
                return true;
            }
        },
        choice.range.value_or(update::SplitRange {}), {}, job.first };
    const update::SplitReport report = update::splitdownload(split, outcome.mode, choice.target);
    // The lines appended so far join the list in memory and on disk, a stopped run's too.
    store::loadsplitlist(job.db, job.options.system_dir);
    store::savesplitlist(job.db, job.options.system_dir);
    outcome.downloaded = true;
    outcome.text = update::splitfailuretext(report, site);
    // Only a host taken as down or a certificate failure makes the message critical.
    outcome.critical = report.host_down || report.certificate;
    return outcome;
}

} // namespace maintenance

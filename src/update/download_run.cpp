// The run of the download window, its reservation clock and its questions.
#include "update/download_run.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <stdexcept>

#include "platform/date.h"
#include "platform/failure_text.h"
#include "platform/files.h"
#include "platform/prompter.h"
#include "platform/text.h"
#include "store/master.h"
#include "store/split_list.h"
#include "store/text_helpers.h"
#include "store/usdate.h"
#include "update/internet_update.h"
#include "update/update_run.h"

namespace fs = std::filesystem;

namespace update {

namespace {

std::string twodigitday(double date)
{
    char text[8];
    // Two digits with the `% 100`, so the eight-character buffer always holds them and the
    // terminator. A day of 5 gives "05", so the later text comparison orders days as numbers
    // would.
    std::snprintf(text, sizeof text, "%02d", platform::dateparts(date).day % 100);
    return text;
}

// Shows the price update window in `mode` and waits until it has closed.
void showupdate(const DownloadRunServices& s, int mode)
{
    // The mode is set before the window is shown, so the window finds it when it opens.
    s.window.update_mode = mode;
    if (!s.windows.show_modal(kUpdateFormName))
        throw std::runtime_error("株価更新ウィンドウを開けません。");
}

} // namespace

double neweststoredday(const store::Database& db, const store::StoreOptions& options, const platform::Clock& clock)
{
    // The last of the stored days up to US today is taken as the newest; an empty list gives
    // kNoDownloadDate.
    const std::vector<double> days = storeddays(db, options, store::ustoday(clock));
    return days.empty() ? kNoDownloadDate : days.back();
}

double neweststoredday(const DownloadRunServices& s) { return neweststoredday(s.db, s.options, s.clock); }

std::string convertedfiletext(const fs::path& program_dir)
{
    return "変換先のファイルは" + (program_dir / kYahooFolder / kYahooHtmFile).string() + "です。";
}

std::vector<std::string> downloadstatustexts(const fs::path& program_dir)
{
    std::vector<std::string> texts;
    for (std::string_view text :
        { kDownloadStartText, kCheckingText, kRefetchText, kReadingListingsText, kSplitRefreshText })
        texts.emplace_back(text);
    // Order: the five fixed texts, then the day-file text for `program_dir`, then the closing
    // text. The list only sizes the status line.
    texts.push_back(convertedfiletext(program_dir));
    texts.emplace_back(kClosingText);
    return texts;
}

std::string downloadcounts(int quotelines, int listed, double day)
{
    const platform::YMD d = platform::dateparts(day);
    char date[64];
    // For example, quotelines 1200 and listed 1250 give "1200 / 1250", then the wide blanks, then
    // the year, month and day, zero-padded.
    std::snprintf(date, sizeof date, "%04d年%02d月%02d日", d.year, d.month, d.day);
    return std::to_string(quotelines) + " / " + std::to_string(listed) + "　　　株価年月日：　　" + date;
}

DownloadCounts downloadcounted(
    const DownloadState& state, const store::Database& db, const std::vector<std::string>& day_lines)
{
    std::set<std::string> listed;
    // The list arrays are 1-based, so at most size − 1 entries exist. A kabugetcount larger than
    // the arrays never reads past their end.
    const int count = std::min(state.kabugetcount, static_cast<int>(state.kabugetcode.size()) - 1);
    for (int k = 1; k <= count; ++k) {
        std::string code = state.kabugetcode[static_cast<std::size_t>(k)];
        // Deleted codes never enter the set. Upper-casing makes codes that differ only in case
        // count once.
        if (!store::isdeletedcode(db, code))
            listed.insert(platform::ascii_upper(code));
    }
    std::set<std::string> fetched;
    for (std::size_t i = 1; i < day_lines.size(); ++i) {
        const std::string_view line = day_lines[i];
        // The code is the text before the first comma, blanks removed. A line without a comma uses
        // the whole line. A code named on several lines is counted once, since `fetched` is a set.
        std::string code = platform::ascii_upper(store::removeblanks(line.substr(0, line.find(','))));
        if (listed.contains(code))
            fetched.insert(std::move(code));
    }
    return { static_cast<int>(fetched.size()), static_cast<int>(listed.size()) };
}

DownloadRunResult kabugetrun(DownloadState& state, const DownloadRunServices& s)
{
    DownloadRunResult result;
    const DownloadFolders folders { s.program_dir, s.options.system_dir };
    const fs::path yahoo = s.program_dir / kYahooFolder;
    // The step under way, named in the message of a failure.
    std::string_view step = "株価更新";
    try {
        // Read before the update, so the month test and the stale warning compare against what was
        // stored before this run.
        const double stored_before = neweststoredday(s);
        // Cleared first, so only a failure of this update is seen afterwards.
        s.window.download_failed = false;
        showupdate(s, kInternetMode);
        s.window.update_mode = kInteractiveMode;
        if (s.stop_asked()) {
            result.end = YahooRunEnd::Stopped;
            return result;
        }
        // The update window said why; a target day, a list and a stale warning after it would only bury that.
        if (s.window.download_failed) {
            result.end = YahooRunEnd::UpdateFailed;
            return result;
        }
        state.quotelinecount = 0;
        step = "取得日の調査";
        // Read again after the update, which may have added days.
        const double stored_after = neweststoredday(s);
        kabugetcheck(state, s.options.system_dir, stored_after, s.status);
        // No index row is later than the stored day, so the stored day itself becomes the target
        // and is fetched again. The status line says so only for a run the user started.
        if (state.indexnewestdate == kNoDownloadDate) {
            if (!s.window.download_reserved)
                s.status(kRefetchText);
            state.indexnewestdate = stored_after;
        }
        // Still no date after the fallback means nothing is stored at all.
        if (state.indexnewestdate == kNoDownloadDate) {
            result.end = YahooRunEnd::NoDay;
            return result;
        }
        s.progress_shown(true);
        step = "会社ファイルの退避";
        kabugetbackup(folders);
        step = "取得銘柄リストの作成";
        kabugetlist(state, s.db, folders, platform::dateonly(s.clock.now_local()), s.status);
        // Days of month compared as text. A stored day "28" against a target day "03" means the
        // month turned, so the refresh runs. Equal days do not refresh.
        if (twodigitday(stored_before) > twodigitday(state.indexnewestdate) && !s.month_not_get) {
            step = "システムファイルの退避";
            kabugetbackup2(folders);
            s.status(kSplitRefreshText);
            step = "株式分割倍率情報の更新";
            // The check's fetches wait on the quote service: a stop asked meanwhile ends them within a yield, as it
            // ends the update's, instead of after their time-out.
            const std::function<void()> stoppable = [&s] {
                if (s.yield)
                    s.yield();
                if (s.stop_asked())
                    throw RunStopped {};
            };
            result.history_access = historyaccesscheck(s.db, s.options, s.clock, s.http, s.history, stoppable).access;
            // The split list is reloaded from the system folder and written straight back.
            store::loadsplitlist(s.db, s.options.system_dir);
            store::savesplitlist(s.db, s.options.system_dir);
            result.refreshed = true;
        }
        // Checked before the clean-up, so a stop leaves yahoo/'s work files in place.
        if (s.stop_asked()) {
            s.progress_shown(false);
            result.end = YahooRunEnd::Stopped;
            return result;
        }
        step = "作業ファイルの削除";
        kabugetcleanup(s.program_dir);
        step = "株価更新ファイルの作成";
        const std::string date8 = platform::formatdate8(state.indexnewestdate);
        const fs::path y = yahoo / kYahooHtmFile;
        const fs::path saved = yahoo / ("SAVEK" + date8 + ".txt");
        // Counted from the kept file before it is moved. Without the file the lines are empty, so
        // fetched is 0 while listed still counts the list.
        const DownloadCounts counted
            = downloadcounted(state, s.db, platform::read_text_lines(saved).value_or(std::vector<std::string> {}));
        state.quotelinecount = counted.fetched;
        if (platform::isfile(saved)) {
            // Copied over YahooHtm.txt and only then removed, so the day's lines are never left in
            // neither file.
            platform::copy_file_atomically(saved, y);
            fs::remove(saved);
        }
        s.status(convertedfiletext(s.program_dir));
        if (s.window.download_reserved)
            platform::copy_file_atomically(y, yahoo / ("R" + date8 + ".txt"));
        if (s.apply_again) {
            step = "株価更新";
            showupdate(s, kDownloadedFileMode);
        }
        s.window.update_mode = kInteractiveMode;
        result.counts = downloadcounts(counted.fetched, counted.listed, state.indexnewestdate);
        s.progress_shown(false);
        // The warning shows when the target day is not after what was stored before the update.
        if (stored_before >= state.indexnewestdate) {
            s.prompter.message(
                kStaleWarningText, platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Information });
            result.warned = true;
        }
        result.end = YahooRunEnd::Done;
    } catch (const RunStopped&) {
        // Stopped inside the split refresh: the split list was neither reloaded nor written.
        s.window.update_mode = kInteractiveMode;
        s.progress_shown(false);
        result.end = YahooRunEnd::Stopped;
    } catch (const std::runtime_error& e) {
        // Files, folders and the update window's failures: the run ends here with its controls back.
        s.window.update_mode = kInteractiveMode;
        s.progress_shown(false);
        s.prompter.message(
            std::string(step) + "に失敗したため、株価の取得を中止しました。\r\n" + platform::failuretext(e),
            kDownloadCaption, { platform::Buttons::Ok, platform::Icon::Critical });
        result.end = YahooRunEnd::Failed;
    }
    return result;
}

bool reservedtickfires(double timerprev, double timernow, double reservetime, double us_today)
{
    // The first test catches a passage within one day: previous 0.49, now 0.51 and reserved 0.5
    // fire. The second catches a tick across midnight: previous 0.99, now 0.01 and reserved 0.005
    // fire.
    const bool passed
        = (timerprev <= reservetime && reservetime <= timernow) || (timernow <= timerprev && reservetime <= timernow);
    const int day = platform::weekday(us_today);
    // Only weekday values 2 through 6 fire.
    return passed && day >= 2 && day <= 6;
}

bool reservedownload(ReserveClock& clock, platform::Answer answer, std::string_view reserve_time, double now,
    platform::Prompter& prompter)
{
    // Cancel, or any other answer, leaves the clock untouched.
    if (answer != platform::Answer::Yes && answer != platform::Answer::No)
        return false;
    const std::optional<double> time = platform::parsetime(reserve_time);
    if (!time) {
        prompter.message(
            "予約時刻（KabugetReserveTime）「" + std::string(reserve_time) + "」が時刻ではないため、予約できません。",
            kDownloadCaption, { platform::Buttons::Ok, platform::Icon::Exclamation });
        return false;
    }
    // The time of day as a fraction of a day, e.g. 0.75 at 18:00. It seeds timerprev for the first
    // tick. If the reserved time is already past today, it therefore fires only after midnight.
    // For example, armed at 0.6 with 0.5 reserved, no tick fires until the tick whose span reaches
    // 0.5 the next day.
    clock.timernow = now - platform::dateonly(now);
    clock.reservetime = *time;
    clock.reservedaily = answer == platform::Answer::Yes;
    clock.armed = true;
    return true;
}

bool reservetick(ReserveClock& clock, double now, double us_today)
{
    // While a run is under way, ticks return before updating timernow. The tick after the run then
    // spans the whole run.
    if (!clock.armed || clock.running)
        return false;
    clock.timerprev = clock.timernow;
    clock.timernow = now - platform::dateonly(now);
    // running is set to the tick's result, which both starts the run and blocks later ticks until
    // reserveafterrun.
    clock.running = reservedtickfires(clock.timerprev, clock.timernow, clock.reservetime, us_today);
    return clock.running;
}

void reserveafterrun(ReserveClock& clock)
{
    // Clearing running lets the ticks move the clock again. A daily reservation fires at the same
    // time on the next weekday.
    clock.running = false;
    if (!clock.reservedaily)
        clock.armed = false;
}

platform::Answer askreservation(platform::Prompter& prompter)
{
    return prompter.message(
        kReserveQuestion, platform::kProductTitle, { platform::Buttons::YesNoCancel, platform::Icon::Information, 3 });
}

bool askmonthnotget(platform::Prompter& prompter)
{
    return prompter.message(
               kMonthQuestion, platform::kProductTitle, { platform::Buttons::YesNo, platform::Icon::Information, 2 })
        == platform::Answer::Yes;
}

} // namespace update

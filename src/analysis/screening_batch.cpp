// The screening batch over the slots of an analysis group.
#include "analysis/screening_batch.h"

#include <algorithm>
#include <stdexcept>

#include "analysis/analysis_dates.h"
#include "analysis/definition_file.h"
#include "config/index_codes.h"
#include "platform/date.h"
#include "platform/files.h"
#include "store/lookups.h"
#include "store/series.h"

namespace analysis {

namespace fs = std::filesystem;

namespace {

// Names a slot for messages as "分析" and its number, adding the title in full-width parentheses
// only when there is one; slot 3 titled "A" gives 分析3（A）, and an untitled slot 3 gives 分析3.
std::string slotname(int slot, const BatchSlot& s)
{
    std::string name = "分析" + std::to_string(slot);
    if (!s.title.empty())
        name += "（" + s.title + "）";
    return name;
}

// Carries one batch from start to end: it owns the index database, the file date table, the first
// price file handed to later runs, and the result being built. run() is its only entry.
class Batch {
public:
    Batch(const BatchJob& job, AnalysisCache& cache, ScreeningState& state)
        : job_(job)
        , cache_(cache)
        , state_(state)
        , index_(job.db)
    {
    }

    // The order is fixed: find the index, reset the cache, load each slot's extra result file,
    // build the date table, then run the slots. If the index is missing or the reset throws, the
    // result holds that one failure and nothing runs.
    BatchResult run()
    {
        if (!loadindex())
            return result_;
        try {
            analysiscachereset(cache_, job_.db, job_.options.system_dir);
        } catch (const std::runtime_error& e) {
            result_.failures.push_back(e.what());
            return result_;
        }
        for (int n = 1; n <= kAnalysisSlots; ++n) {
            const BatchSlot& s = job_.group[static_cast<std::size_t>(n - 1)];
            if (s.file.empty())
                continue;
            ScreeningState seed;
            // A slot whose file names no result file but sets an extra result file has that file
            // loaded into the cache under the slot's number before any run.
            if (resultfilename(s.file, seed).empty() && !seed.extra_result_file.empty())
                fill(n, nativepath(seed.extra_result_file));
        }
        maketable();
        // The program's own first file until a slot keeps an extra result file, as the window has always done.
        first_file_ = job_.analysis_first_file;
        // The stop flag is checked before each slot, so a stop ends the batch after the run under
        // way.
        for (int n = 1; n <= kAnalysisSlots && !result_.stopped; ++n)
            runslot(n);
        return result_;
    }

private:
    bool loadindex()
    {
        const int position = store::findstockrecord(job_.db, config::kDowCode);
        // Both a position below 2 and one past the stock table count as no index.
        if (position < 2 || position >= static_cast<int>(job_.db.stock_table.size())) {
            result_.failures.push_back(std::string(kNoIndexMessage));
            return false;
        }
        index_.cur_slot.index = position;
        record_ = job_.db.stock_table[static_cast<std::size_t>(position)].data_record;
        store::loadpriceseries(index_, job_.options, record_, job_.today);
        return true;
    }

    // A throw from the cache fill becomes a failure line named after the slot. Missing dates add
    // up across every fill of the batch.
    void fill(int slot, const fs::path& extra)
    {
        try {
            const AnalysisCacheFill filled = analysiscachefill(cache_, index_, job_.options.system_dir, extra, slot);
            result_.missing_dates += filled.missing_dates;
        } catch (const std::runtime_error& e) {
            result_.failures.push_back(
                slotname(slot, job_.group[static_cast<std::size_t>(slot - 1)]) + "：" + e.what());
        }
    }

    // The file date table comes from the index over every price file, file 1 on.
    void maketable()
    {
        // If indexdailydates gives nothing, table_ stays empty and datelistfirstfile works from an
        // empty table.
        newest_ = job_.db.sys_header.last_price_file;
        const std::optional<std::vector<double>> dates = indexdailydates(job_.db, job_.options, job_.today, 1);
        if (dates)
            table_ = filedatetable(*dates, newest_, job_.db.sys_header.last_file_days);
    }

    void runslot(int n)
    {
        const BatchSlot& s = job_.group[static_cast<std::size_t>(n - 1)];
        // The extra result file is cleared before every slot, chosen or not, so the check after
        // the runs sees only what this slot's runs set.
        state_.extra_result_file.clear();
        if (!s.chosen)
            return;
        ScreeningJob run(job_.db, job_.options, cache_);
        run.progress = job_.progress;
        run.Vemoinidir = job_.Vemoinidir;
        run.sar = job_.sar;
        run.threads = job_.threads;
        run.date_list_mode = job_.date_list_mode;
        // Outside date-list mode each slot runs once, with the carried first file and an empty
        // date.
        if (!job_.date_list_mode) {
            run.first_price_file = first_file_;
            take(n, "", analysisrun(run, state_, s.file, ""));
        } else {
            const std::optional<std::vector<DateListLine>> list = readdatelist(s.file);
            if (!list) {
                if (job_.notice)
                    job_.notice(kNoDateListMessage);
                result_.failures.push_back(slotname(n, s) + "：" + std::string(kNoDateListMessage));
                return;
            }
            // The first file carries from one list line to the next. Each date's first file is
            // worked out from the table, the newest file, the configured first file and the
            // previous line's result.
            int first = first_file_;
            for (const DateListLine& line : *list) {
                if (result_.stopped)
                    break;
                // A line that is not a date is reported with its line number and text and then
                // skipped. The lines after it still run.
                if (!line.date) {
                    result_.failures.push_back(slotname(n, s) + "：" + std::string(kDateListFileName) + " "
                        + std::to_string(line.number) + "行目：" + line.text + "は日付ではありません。");
                    continue;
                }
                first = datelistfirstfile(table_, *line.date, newest_, job_.analysis_first_file, first);
                run.first_price_file = first;
                take(n, line.text, analysisrun(run, state_, s.file, line.text));
            }
        }
        // Once a slot leaves an existing extra result file, every later slot starts from file 0,
        // and the file's hits go into the cache under this slot.
        if (!state_.extra_result_file.empty() && platform::isfile(nativepath(state_.extra_result_file))) {
            first_file_ = 0;
            fill(n, nativepath(state_.extra_result_file));
        }
    }

    // last_title changes only on a non-empty title. Missing codes are merged by linear search, so
    // each code appears once, in the order it was first met.
    void take(int n, const std::string& date, const ScreeningResult& r)
    {
        const BatchSlot& s = job_.group[static_cast<std::size_t>(n - 1)];
        if (!r.title.empty())
            result_.last_title = r.title;
        for (const std::string& code : r.missing_codes)
            if (std::find(result_.missing_codes.begin(), result_.missing_codes.end(), code)
                == result_.missing_codes.end())
                result_.missing_codes.push_back(code);
        std::string where = slotname(n, s);
        if (!date.empty())
            where += " " + date;
        // Only Done counts as a run. Failed and Refused both become a failure line with the run's
        // reason.
        switch (r.outcome) {
        case ScreeningResult::Outcome::Done:
            ++result_.runs;
            if (r.no_value)
                result_.no_value.push_back(where + "：" + std::string(kNoValueMessage));
            break;
        case ScreeningResult::Outcome::Stopped:
            result_.stopped = true;
            break;
        case ScreeningResult::Outcome::Failed:
        case ScreeningResult::Outcome::Refused:
            result_.failures.push_back(where + "：" + r.reason);
            break;
        }
    }

    const BatchJob& job_;
    AnalysisCache& cache_;
    ScreeningState& state_;
    store::Database index_;
    int record_ = 0;
    int newest_ = 0;
    int first_file_ = 0;
    std::vector<PriceFileDates> table_;
    BatchResult result_;
};

} // namespace

namespace {

using Group = config::Settings::AnalysisGroup;
// Member pointers tie slot i to the group's checktitle, checkfile and check keys numbered i + 1.
// groupslots and setgroupslots read and write through this one table.
struct GroupKeys {
    std::string Group::*title;
    std::string Group::*file;
    int Group::*check;
};
constexpr std::array<GroupKeys, kAnalysisSlots> kGroupKeys { {
    { &Group::checktitle1, &Group::checkfile1, &Group::check1 },
    { &Group::checktitle2, &Group::checkfile2, &Group::check2 },
    { &Group::checktitle3, &Group::checkfile3, &Group::check3 },
    { &Group::checktitle4, &Group::checkfile4, &Group::check4 },
    { &Group::checktitle5, &Group::checkfile5, &Group::check5 },
    { &Group::checktitle6, &Group::checkfile6, &Group::check6 },
    { &Group::checktitle7, &Group::checkfile7, &Group::check7 },
} };

} // namespace

BatchSlots groupslots(const Group& group)
{
    BatchSlots analyses;
    for (std::size_t i = 0; i < analyses.size(); ++i) {
        const GroupKeys& k = kGroupKeys[i];
        // A slot is chosen only when its check value is exactly 1. setgroupslots writes back 1 or
        // 0, so any other value comes back as 0.
        analyses[i] = { group.*k.title, fs::path(group.*k.file), group.*k.check == 1 };
    }
    return analyses;
}

void setgroupslots(Group& group, const BatchSlots& analyses)
{
    for (std::size_t i = 0; i < analyses.size(); ++i) {
        const GroupKeys& k = kGroupKeys[i];
        group.*k.title = analyses[i].title;
        group.*k.file = analyses[i].file.string();
        group.*k.check = analyses[i].chosen ? 1 : 0;
    }
}

BatchResult runscreeningbatch(const BatchJob& job, AnalysisCache& cache, ScreeningState& state)
{
    return Batch(job, cache, state).run();
}

std::string batchendmessage(const BatchResult& result)
{
    std::string text;
    // A stopped batch still lists its failures, no-value lines, codes and −999 count after the
    // stop line. For example, a stop after 2 runs with one failure gives the stop line plus
    // "中止までに終了した分析：2件", then the failure.
    if (result.stopped)
        text = std::string(kBatchStoppedMessage) + "\r\n中止までに終了した分析：" + std::to_string(result.runs) + "件";
    else if (result.failures.empty() && result.no_value.empty() && result.missing_dates == 0
        && result.missing_codes.empty())
        return std::string(kBatchDoneMessage);
    else
        text = "株価チェックは終了しましたが、次のことがありました。";
    for (const std::string& f : result.failures)
        text += "\r\n" + f;
    for (const std::string& n : result.no_value)
        text += "\r\n" + n;
    if (!result.missing_codes.empty()) {
        text += "\r\n銘柄マスターにない銘柄コード：";
        // The codes are joined by 、 with nothing before the first one.
        for (std::size_t i = 0; i < result.missing_codes.size(); ++i)
            text += (i ? "、" : "") + result.missing_codes[i];
    }
    if (result.missing_dates > 0)
        text += "\r\n分析日が株価データにないため、" + std::to_string(result.missing_dates)
            + "件のヒット日付を−999として記録しました。";
    return text;
}

} // namespace analysis

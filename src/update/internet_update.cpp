// The internet download: index histories, missing days, every stock's history into day files, the days applied.
#include "update/internet_update.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <system_error>
#include <utility>

#include "config/index_codes.h"
#include "config/settings.h"
#include "platform/date.h"
#include "platform/failure_text.h"
#include "platform/file_error.h"
#include "platform/files.h"
#include "platform/profile_file.h"
#include "platform/prompter.h"
#include "platform/text.h"
#include "store/series_reader.h"
#include "store/split_list.h"
#include "store/text_helpers.h"
#include "store/usdate.h"
#include "update/index_csv.h"
#include "update/split_download.h"
#include "update/update_helpers.h"

namespace update {

namespace fs = std::filesystem;

namespace {

// The download's other work files, removed by every run's cleanup.
constexpr std::array<std::string_view, 6> kWorkFiles { "yahoodayx.txt", "yahooday.txt", "yahoonewmeigarax.txt",
    "yahoonewmeigara.txt", "meigarabunkatsu.txt", "usaDividends.htm" };
constexpr int kPageFiles = 100;

const platform::MessageStyle kInformation { platform::Buttons::Ok, platform::Icon::Information, 1 };
const platform::MessageStyle kWarning { platform::Buttons::Ok, platform::Icon::Exclamation, 1 };
const platform::MessageStyle kCritical { platform::Buttons::Ok, platform::Icon::Critical, 1 };

// Why an index page whose new days stand only in rows that cannot be read counts as failed.
constexpr std::string_view kUnreadableIndexRows = "株価履歴の新しい日付の行に、読み取れる株価がありませんでした";

// True when an index page lists days after `newest` (up to `today`) only in rows that could not be read: taken as
// listing no new day, it would end the run as up to date.
bool newrowsunreadable(const HistoryFetch& f, double newest, double today)
{
    const auto isnew = [&](double day) { return day > newest && day <= today; };
    return std::none_of(f.rows.begin(), f.rows.end(), [&](const HistoryRow& r) { return isnew(r.date); })
        && std::any_of(f.unreadable.begin(), f.unreadable.end(), isnew);
}

std::string quotedname(std::string_view name)
{
    // Appended: GCC 12 warns falsely (-Wrestrict) on a literal + std::string when optimising.
    std::string quoted = "\"";
    quoted.append(name).append("\"");
    return quoted;
}

// The dates of the three index copies after `newest`, each copy read from the folder `folder(code)` names.
std::vector<double> missingdays(
    const std::function<fs::path(std::string_view code)>& folder, double newest, double today)
{
    std::vector<double> days;
    for (std::string_view code : config::kIndexCodes)
        for (double d : historycsvlastdate(folder(code), code, newest, today))
            days.push_back(d);
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    return days;
}

// An index history fetched by this run, to become its index copy in system_dir.
struct FetchedIndex {
    std::string code;
    std::vector<std::string> lines;
};

// The index copies of system_dir replaced by the run's histories while its days are applied, and put back as they
// were unless keep() is called: the copies then never claim index days that no applied day stands beside.
class IndexCopies {
public:
    IndexCopies(const fs::path& system_dir, const std::vector<FetchedIndex>& fetched)
    {
        for (const FetchedIndex& index : fetched) {
            const fs::path path = system_dir / (index.code + ".csv");
            std::optional<std::string> before = platform::read_file_bytes(path);
            if (!before && fs::exists(path))
                throw platform::FileError("指数ファイルを読み込めません：" + path.string());
            saved_.push_back({ path, std::move(before) });
            platform::write_text_lines(path, index.lines);
        }
    }
    ~IndexCopies()
    {
        if (kept_)
            return;
        for (const Saved& s : saved_) {
            try {
                if (s.before)
                    platform::write_file_atomically(s.path, *s.before);
                else
                    fs::remove(s.path);
            } catch (const platform::FileError&) {
                // A copy that cannot go back keeps the fetched history, whose rows are the host's own.
            } catch (const fs::filesystem_error&) {
            }
        }
    }
    IndexCopies(const IndexCopies&) = delete;
    IndexCopies& operator=(const IndexCopies&) = delete;
    void keep() { kept_ = true; }

private:
    struct Saved {
        fs::path path;
        std::optional<std::string> before; // nothing: there was no copy
    };
    std::vector<Saved> saved_;
    bool kept_ = false;
};

// Why the stock loop gave up on the host.
enum class GiveUp { No, InARow, InAll, Certificate };

// The run itself, with what its steps share.
class Download {
public:
    Download(DownloadJob& job, UpdateRun& run, DownloadReport& report)
        : job_(job)
        , c_(job.update)
        , run_(run)
        , report_(report)
        , yahoo_(c_.options.program_dir / kYahooFolder)
    {
    }

    DownloadEnd run();

private:
    void yield() { run_.line(code_, percent_); }
    HistoryFetch fetch(std::string_view code, double first_date)
    {
        return historydownload(job_.http, job_.source, code, first_date, job_.pause, [this] { yield(); });
    }
    // The run's end when it ends here (nothing fetched, or a certificate refused), said in a message. `newest` is the
    // newest stored day and `today` US today: the days an index page must give in rows that can be read.
    std::optional<DownloadEnd> indexhistories(double first_date, double newest, double today);
    // Fetches one stock into the day files; false when the host is to be given up on (give_up_ says why).
    bool stock(std::string code, std::string_view listing_code, const std::string& quoted_name, DayFiles& files);
    // The end of a run whose stock loop gave up on the host, said in a message.
    DownloadEnd giveup();
    void saycertificate()
    {
        say("株価の取得元（" + sitehost(job_.source.site) + "）の"
                + platform::httpfailuretext(platform::HttpFailure::Certificate)
                + "。安全に接続できないため、株価補充を中止しました。\r\n株価は更新していません。",
            kCritical);
    }
    void notfetched(const std::string& code, const std::string& reason)
    {
        report_.not_fetched.push_back(code + "：" + reason);
    }
    DownloadEnd applydays(const DayFiles& files);
    // The split question's answer: asked and kept, or in the download window's mode the one kept.
    bool splitanswer();
    // Step 6: the split lists of the months the missing days leave, from `newest` on.
    void splitinformation(double newest, double today);
    void say(const std::string& text, const platform::MessageStyle& style)
    {
        c_.prompter.message(text, platform::kProductTitle, style);
    }

    DownloadJob& job_;
    UpdateContext& c_;
    UpdateRun& run_;
    DownloadReport& report_;
    fs::path yahoo_;
    std::string code_;
    int percent_ = 0;
    int failed_in_a_row_ = 0;
    int tried_ = 0; // stocks asked of the host
    int failed_ = 0; // of them, the ones that failed
    GiveUp give_up_ = GiveUp::No;
    std::string last_failure_;
    std::vector<FetchedIndex> fetched_indexes_;
};

std::optional<DownloadEnd> Download::indexhistories(double first_date, double newest, double today)
{
    std::string last;
    for (const IndexHistory& index : kIndexHistories) {
        code_ = index.code;
        yield();
        const HistoryFetch f = fetch(index.code, first_date);
        if (f.failure == platform::HttpFailure::Certificate) {
            // Every page comes from the same host: the next index would be refused alike.
            report_.failed_indexes.emplace_back(index.code);
            saycertificate();
            return DownloadEnd::Certificate;
        }
        if (!f.ok || newrowsunreadable(f, newest, today)) {
            report_.failed_indexes.emplace_back(index.code);
            last = std::string(index.code) + "：" + (f.ok ? std::string(kUnreadableIndexRows) : f.reason);
            continue;
        }
        FetchedIndex& fetched = fetched_indexes_.emplace_back(
            FetchedIndex { std::string(index.code), historyfilelines(index.code, quotedname(index.name), f.rows) });
        platform::write_text_lines(yahoo_ / (fetched.code + ".csv"), fetched.lines);
    }
    if (report_.failed_indexes.size() < kIndexHistories.size())
        return std::nullopt;
    say("指数の株価履歴を取得できなかったため、株価補充を中止しました。\r\n取得元：" + sitehost(job_.source.site)
            + "\r\n最後の失敗：" + last + "\r\n株価は更新していません。",
        kCritical);
    return DownloadEnd::IndexesFailed;
}

bool Download::stock(std::string code, std::string_view listing_code, const std::string& quoted_name, DayFiles& files)
{
    code_ = code;
    yield();
    if (!store::istickercode(code)) {
        notfetched(code_, "銘柄コードとして使えない文字を含んでいます");
        return true;
    }
    // The history file the index step left for an index the loop reaches goes, as the day lines take its place.
    std::error_code ignored;
    fs::remove(yahoo_ / (code + ".csv"), ignored);
    const HistoryFetch f = fetch(code, files.days().front());
    ++tried_;
    if (!f.ok) {
        notfetched(code, f.reason);
        last_failure_ = code + "：" + f.reason;
        ++failed_;
        if (f.failure == platform::HttpFailure::Certificate)
            give_up_ = GiveUp::Certificate;
        else if (++failed_in_a_row_ >= kHostDownAfter)
            give_up_ = GiveUp::InARow;
        else if (toomanyfailures(failed_, tried_))
            give_up_ = GiveUp::InAll;
        return give_up_ == GiveUp::No;
    }
    failed_in_a_row_ = 0;
    files.dayfilemake(code, listing_code, quoted_name, f.rows);
    return true;
}

DownloadEnd Download::giveup()
{
    const std::string host = sitehost(job_.source.site);
    switch (give_up_) {
    case GiveUp::Certificate:
        saycertificate();
        return DownloadEnd::Certificate;
    case GiveUp::InAll:
        say("株価の取得元（" + host + "）から、取得を試みた" + std::to_string(tried_) + "銘柄のうち"
                + std::to_string(failed_)
                + "銘柄の株価を取得できなかったため、株価補充を中止しました（取得できない銘柄が"
                + std::to_string(kRunFailureFloor) + "銘柄以上、かつ" + std::to_string(kRunFailureShare)
                + "銘柄に1銘柄以上になると中止します）。\r\n最後の失敗：" + last_failure_
                + "\r\n株価は更新していません。",
            kCritical);
        return DownloadEnd::TooManyFailures;
    case GiveUp::InARow:
    case GiveUp::No:
        break;
    }
    say("株価の取得元（" + host + "）から" + std::to_string(kHostDownAfter)
            + "銘柄続けて株価を取得できなかったため、株価補充を中止しました。\r\n最後の失敗：" + last_failure_
            + "\r\n株価は更新していません。",
        kCritical);
    return DownloadEnd::HostDown;
}

DownloadEnd Download::applydays(const DayFiles& files)
{
    const std::vector<double>& days = files.days();
    for (std::size_t i = 0; i < days.size(); ++i)
        platform::write_text_lines(DayFiles::path(c_.options.program_dir, days[i]), files.lines(i));
    // The driver's index step reads the copies as each day is applied.
    IndexCopies copies(c_.options.system_dir, fetched_indexes_);
    for (std::size_t i = 0; i < days.size(); ++i) {
        const fs::path path = DayFiles::path(c_.options.program_dir, days[i]);
        if (i + 1 == days.size())
            platform::copy_file_atomically(path, yahoo_ / ("SAVE" + path.filename().string()));
        const FileReport r = run_.updatefromfile(path);
        report_.days.push_back(r);
        if (r.outcome == Outcome::Applied)
            copies.keep();
        if (r.outcome == Outcome::Stopped)
            return DownloadEnd::Stopped;
        if (r.outcome == Outcome::Failed && r.step == ErrorStep::Append) {
            if (i + 1 < days.size())
                say("株価を追加できなかったため、" + platform::formatdate(days[i + 1])
                        + "以降の株価は更新していません。\r\n原因を取り除いてから、もう一度株価補充を実行してください"
                          "。",
                    kCritical);
            return DownloadEnd::AppendFailed;
        }
    }
    return DownloadEnd::Applied;
}

bool Download::splitanswer()
{
    const fs::path& file = job_.split_answer_file;
    if (job_.window.update_mode == kInternetMode)
        return config::getinistring(config::kDownloadSection, kSplitAnswerKey, "0", file) == "1";
    const bool yes = c_.prompter.message(kSplitQuestionText, kSplitQuestionTitle,
                         platform::MessageStyle { platform::Buttons::YesNo, platform::Icon::Exclamation, 1 })
        == platform::Answer::Yes;
    config::putinistring(config::kDownloadSection, kSplitAnswerKey, yes ? "1" : "0", file);
    return yes;
}

void Download::splitinformation(double newest, double today)
{
    if (job_.split_answer_file.empty() || !splitanswer())
        return;
    SplitReport all;
    double previous = newest;
    for (double day : report_.missing_days) {
        if (platform::samemonth(day, previous))
            continue;
        run_.caption(kSplitCaption);
        SplitJob split { c_.db, c_.options, job_.http, job_.source.site, job_.source.options, today,
            [this](std::string_view code, int percent) {
                try {
                    run_.line(code, percent);
                    return false;
                } catch (const RunStopped&) {
                    return true;
                }
            },
            {}, report_.missing_days };
        report_.split_months.push_back(previous);
        const SplitReport r = splitdownload(split, SplitMode::Update, previous);
        // The lines appended so far join the list in memory and on disk, a stopped run's too: a later rewrite of
        // the list from memory would otherwise drop them.
        store::loadsplitlist(c_.db, c_.options.system_dir);
        store::savesplitlist(c_.db, c_.options.system_dir);
        all.fetched += r.fetched;
        all.failed += r.failed;
        all.lines += r.lines;
        if (!r.last_failure.empty())
            all.last_failure = r.last_failure;
        all.host_down = r.host_down;
        all.certificate = r.certificate;
        if (r.stopped)
            throw RunStopped {};
        if (r.host_down || r.certificate)
            break;
        previous = day;
    }
    const std::string text = splitfailuretext(all, job_.source.site);
    if (!text.empty())
        say(text, all.host_down || all.certificate ? kCritical : kWarning);
}

DownloadEnd Download::run()
{
    run_.caption(kSurveyCaption);
    fs::create_directories(yahoo_);
    const double today = store::ustoday(c_.clock);
    const std::vector<double> stored = storeddays(c_.db, c_.options, today);
    const double newest = stored.empty() ? 0 : stored.back();
    const double first_date = stored.empty() ? 0
                                             : stored[stored.size() > static_cast<std::size_t>(kIndexHistoryDays)
                                                     ? stored.size() - 1 - static_cast<std::size_t>(kIndexHistoryDays)
                                                     : 0];
    if (const std::optional<DownloadEnd> end = indexhistories(first_date, newest, today))
        return *end;

    // The fetched histories are read from the work folder: system_dir keeps its copies until days are applied.
    report_.missing_days = missingdays(
        [this](std::string_view code) {
            const bool fetched = std::any_of(fetched_indexes_.begin(), fetched_indexes_.end(),
                [&](const FetchedIndex& f) { return f.code == code; });
            return fetched ? yahoo_ : c_.options.system_dir;
        },
        newest, today);
    if (report_.missing_days.empty()) {
        if (!report_.failed_indexes.empty())
            say("指数の株価履歴を取得できなかったため、補充する株価があるかどうかを確認できませんでした。\r\n取得元："
                    + sitehost(job_.source.site) + "\r\n取得できなかった指数：" + listedlines(report_.failed_indexes),
                kWarning);
        else if (job_.window.update_mode != kInternetMode)
            say(std::string(kUpToDateText), kInformation);
        return DownloadEnd::UpToDate;
    }

    splitinformation(newest, today);

    run_.caption(kFetchCaption);
    DayFiles files(report_.missing_days);
    const int count = c_.db.stock_count;
    for (int i = std::max(job_.window.download_start_index, kFirstDownloadIndex); i <= count; ++i) {
        const store::StockRec& s = c_.db.stock_table[static_cast<std::size_t>(i)];
        percent_ = static_cast<int>(std::lround(100.0 * i / count));
        const std::string code = store::removeblanks(s.code);
        if (!stock(code, std::to_string(s.market), quotedname(daylinename(s.name)), files))
            break;
    }
    if (give_up_ == GiveUp::No)
        if (const auto lines = platform::read_text_lines(yahoo_ / kNewListingsFile)) {
            for (const std::string& line : *lines) {
                std::vector<std::string> f = store::splitfields(line, ",");
                f.resize(std::max<std::size_t>(f.size(), 2));
                std::string name = store::removeblanks(f[1]);
                if (platform::char_count(name) > kNewListingNameChars)
                    name = platform::left_chars(f[1], kNewListingNameChars);
                std::string code = f[0];
                if (!store::istickercode(code))
                    continue;
                if (!stock(code, kNewListingCode, quotedname(name), files))
                    break;
            }
        }
    if (give_up_ != GiveUp::No)
        return giveup();
    if (!report_.not_fetched.empty() || !report_.failed_indexes.empty()) {
        std::string text = "株価を取得できなかった銘柄は、株価補充の対象から外しました（"
            + std::to_string(report_.not_fetched.size()) + "銘柄）。" + listedlines(report_.not_fetched);
        if (!report_.failed_indexes.empty())
            text += "\r\n取得できなかった指数（前回の指数ファイルを使います）：" + listedlines(report_.failed_indexes);
        say(text, kWarning);
    }
    return applydays(files);
}

} // namespace

QuoteSource quotesource(const fs::path& inifile)
{
    QuoteSource source;
    source.site = config::downloadsite(inifile, config::kQuoteSiteKey);
    return source;
}

std::vector<double> storeddays(const store::Database& db, const store::StoreOptions& options, double last_day)
{
    std::vector<double> days;
    const store::SysHeader& h = db.sys_header;
    store::SeriesReader reader(options.random_dir);
    for (int n = h.first_price_file; n <= h.last_price_file && n > 0; ++n) {
        const store::SeriesReader::Dates* dates = reader.pricedates(n);
        if (dates == nullptr)
            continue;
        const int used = store::daysinfile(h, n);
        for (int slot = 1; slot <= used; ++slot) {
            const double d = (*dates)[static_cast<std::size_t>(slot)];
            if (d > 0 && d <= last_day && (days.empty() || d > days.back()))
                days.push_back(d);
        }
    }
    return days;
}

std::vector<double> historycsvlastdate(const fs::path& system_dir, std::string_view code, double newest, double today)
{
    std::vector<double> dates;
    const fs::path file = system_dir / (store::removeblanks(code) + ".csv");
    if (!platform::isfile(file))
        return dates;
    try {
        for (const store::Bar& b : readindexcsv(file))
            if (b.date > newest && b.date <= today)
                dates.push_back(b.date);
    } catch (const std::invalid_argument&) {
        dates.clear();
    } catch (const std::runtime_error&) {
        dates.clear();
    }
    return dates;
}

std::vector<double> missingdayscount(const fs::path& system_dir, double newest, double today)
{
    return missingdays([&](std::string_view) { return system_dir; }, newest, today);
}

bool toomanyfailures(int failed, int tried) { return failed >= kRunFailureFloor && failed * kRunFailureShare >= tried; }

void downloadcleanup(const fs::path& program_dir, const std::vector<double>& missing_days)
{
    const fs::path yahoo = program_dir / kYahooFolder;
    std::error_code ignored;
    for (double day : missing_days)
        fs::remove(DayFiles::path(program_dir, day), ignored);
    for (std::string_view name : kWorkFiles)
        fs::remove(yahoo / name, ignored);
    for (int n = 1; n <= kPageFiles; ++n)
        fs::remove(yahoo / ("usaday" + std::to_string(n) + ".htm"), ignored);
}

void waitseconds(double seconds, const Pause& pause, const std::function<void()>& yield)
{
    yield();
    if (pause)
        pause(seconds);
}

HistoryFetch historydownload(platform::Http& http, const QuoteSource& source, std::string_view code, double first_date,
    const Pause& pause, const std::function<void()>& yield)
{
    HistoryFetch result;
    const std::string url = historyurl(source.site, code);
    for (int attempt = 1; attempt <= kPageAttempts; ++attempt) {
        if (attempt > 1)
            waitseconds(kRetryWaitSeconds, pause, yield);
        const PageFetch answer = pagefetch(http, url, source.options, yield);
        if (!answer.ok) {
            result.failure = answer.failure;
            result.reason = answer.reason;
            return result;
        }
        if (answer.body.find(kRowMarker) != std::string::npos) {
            result.ok = true;
            HistoryRead read = historyread(answer.body, first_date, config::isindexcode(code));
            result.rows = std::move(read.rows);
            result.unreadable = std::move(read.unreadable);
            return result;
        }
    }
    result.failure = platform::HttpFailure::BadAnswer;
    result.reason = "株価履歴のページではありませんでした";
    return result;
}

DownloadReport internetupdate(DownloadJob& job)
{
    DownloadReport report;
    UpdateContext& c = job.update;
    if (job.window.download_start_index < kFirstDownloadIndex)
        job.window.download_start_index = kFirstDownloadIndex;
    std::optional<UpdateRun> run;
    try {
        run.emplace(c, job.steps);
    } catch (const RunRefused& e) {
        c.prompter.message(e.what(), platform::kProductTitle, kCritical);
        job.window.download_failed = true;
        return report;
    }
    Download download(job, *run, report);
    // Any other failure (memory running out in a page request, a broken assumption) ends the run here too, so that
    // the work files go and the window that runs it comes back; the user is told what stopped it.
    auto ended = [&](const std::string& failure) {
        report.end = DownloadEnd::Failed;
        c.prompter.message("次のエラーのため、株価補充を中止しました。\r\n" + failure
                + (report.days.empty() ? "\r\n株価は更新していません。" : "\r\n残りの日付の株価は更新していません。"),
            platform::kProductTitle, kCritical);
    };
    try {
        report.end = download.run();
    } catch (const RunStopped&) {
        // The driver catches a stop inside a day itself, so this one came before any day was applied.
        report.end = DownloadEnd::Stopped;
        c.prompter.message("株価補充を中止しました。株価は更新していません。", platform::kProductTitle, kInformation);
    } catch (const std::runtime_error& e) {
        report.end = DownloadEnd::Failed;
        c.prompter.message("株価補充の作業ファイルを書き込めなかったため、株価補充を中止しました。\r\n"
                + std::string(e.what())
                + (report.days.empty() ? "\r\n株価は更新していません。" : "\r\n残りの日付の株価は更新していません。"),
            platform::kProductTitle, kCritical);
    } catch (const std::exception& e) {
        ended(platform::failuretext(e));
    } catch (...) {
        ended("不明なエラー");
    }
    if (report.end != DownloadEnd::Stopped)
        sayskippedlines(c.prompter, report.days);
    downloadcleanup(c.options.program_dir, report.missing_days);
    job.window.download_start_index = kFirstDownloadIndex;
    job.window.download_failed = !wentthrough(report);
    return report;
}

bool wentthrough(const DownloadReport& report)
{
    switch (report.end) {
    case DownloadEnd::UpToDate:
        return true;
    case DownloadEnd::Applied:
        return std::all_of(report.days.begin(), report.days.end(),
            [](const FileReport& day) { return day.outcome == Outcome::Applied; });
    case DownloadEnd::Refused:
    case DownloadEnd::IndexesFailed:
    case DownloadEnd::HostDown:
    case DownloadEnd::TooManyFailures:
    case DownloadEnd::Certificate:
    case DownloadEnd::AppendFailed:
    case DownloadEnd::Stopped:
    case DownloadEnd::Failed:
        break;
    }
    return false;
}

} // namespace update

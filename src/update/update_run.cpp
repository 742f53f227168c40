// The update-file driver: the date line, the steps of the file's date, the K files, and the run's error file.
#include "update/update_run.h"

#include <algorithm>
#include <cerrno>
#include <set>
#include <string>
#include <system_error>

#include "platform/date.h"
#include "platform/failure_text.h"
#include "platform/files.h"
#include "platform/prompter.h"
#include "store/file_support.h"
#include "store/price_files.h"
#include "store/text_helpers.h"
#include "store/trade_file.h"
#include "store/usdate.h"
#include "update/csv_files.h"
#include "update/day_append.h"
#include "update/day_rewrite.h"
#include "update/index_prices.h"
#include "update/ranking.h"
#include "update/update_file.h"
#include "update/update_helpers.h"

namespace update {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kErrorTitle = "ポルカナ（株価更新中のエラー）";
constexpr std::string_view kUpdateTitle = "ポルカナ（株価更新）";

// What each step does, for the message of a stopped run.
std::string_view stepname(ErrorStep step)
{
    switch (step) {
    case ErrorStep::Open:
        return "株価更新用ファイルの読み込み";
    case ErrorStep::Csv:
        return "ＣＳＶ形式株価データの更新";
    case ErrorStep::Append:
        return "新しい取引日の追加";
    case ErrorStep::Rewrite:
        return "取引日の株価の書き直し";
    case ErrorStep::Delisted:
        return "上場廃止銘柄チェック";
    case ErrorStep::TradeReload:
        return "取引明細の読み込み";
    case ErrorStep::Ranking:
        return "ランキング分析";
    case ErrorStep::IndexPrices:
        return "指数の株価更新";
    case ErrorStep::SaveFiles:
        return "株価更新用ファイルの退避";
    }
    return "";
}

// The error number of a first line that is no date: a type mismatch, as for any text that does not convert.
constexpr int kTypeMismatch = 13;

int errornumber(const std::exception& e)
{
    if (auto* refused = dynamic_cast<const UpdateFileRefused*>(&e))
        return refused->reason() == UpdateFileRefused::Reason::Missing ? ENOENT : kTypeMismatch;
    return platform::failurenumber(e);
}

} // namespace

std::string damagedtradefiletext(const std::exception& e)
{
    return "取引明細ファイルが壊れているため、読み込みませんでした。取引明細ファイルを確認してください。\r\n"
        + std::string(e.what());
}

RunRefused::RunRefused()
    : std::runtime_error("株価更新は実行中です。")
{
}

UpdateFileRefused::UpdateFileRefused(Reason reason, const std::string& text, std::string said)
    : std::runtime_error(text)
    , reason_(reason)
    , said_(std::move(said))
{
}

UpdateSteps programsteps()
{
    UpdateSteps s;
    s.csvupdate = csvupdate;
    s.randomupdate = randomupdate;
    s.randomrewrite = randomrewrite;
    s.indexcsvupdate = indexcsvupdate;
    s.delistedcheck = [](UpdateRun& run) {
        UpdateContext& c = run.context();
        delistedcheck(c.db, c.options, run, run.transaction());
    };
    s.loadtradefile = [](UpdateRun& run) {
        UpdateContext& c = run.context();
        try {
            store::loadtradefile(c.db, c.options, c.paths.meisai_file, platform::dateonly(c.clock.now_local()),
                c.prompter, run.transaction());
        } catch (const store::DamagedFile& e) {
            // A damaged ledger is the user's to mend: the day stands without it, and the run names it once.
            run.warnonce(damagedtradefiletext(e));
        }
    };
    s.rankinganalysis = [](UpdateRun& run) {
        UpdateContext& c = run.context();
        if (c.ranking == nullptr)
            throw std::logic_error("the ranking settings were not given to the update run");
        checkrankmaxfilecount(c.ranking->rankmaxfilecount);
        RankingJob job { c.db, c.options, *c.ranking, run, c.prompter, c.state.ranking_period, run.transaction() };
        const std::string day
            = c.analysis_day.empty() ? platform::formatdate(platform::dateonly(c.clock.now_local())) : c.analysis_day;
        rankinganalysis(job, day);
        c.state.rank_file_no
            = rankhistoryrotate(c.db, c.ranking->Vemoinidir, c.ranking->rankmaxfilecount, run.transaction());
    };
    return s;
}

UpdateRun::UpdateRun(UpdateContext& context, UpdateSteps steps)
    : context_(context)
    , steps_(std::move(steps))
{
    if (context_.state.running)
        throw RunRefused();
    context_.state.running = true;
    if (!context_.options.program_dir.empty()) {
        std::error_code ignored;
        fs::remove(context_.options.program_dir / kUpdateErrorFile, ignored);
    }
}

UpdateRun::~UpdateRun() { context_.state.running = false; }

void UpdateRun::show()
{
    if (context_.progress && context_.progress(progress_))
        throw RunStopped {};
}

void UpdateRun::caption(std::string_view text)
{
    progress_.caption = text;
    show();
}

void UpdateRun::line(std::string_view code, int percent)
{
    progress_.code = code;
    progress_.percent = std::clamp(percent, 0, 100);
    show();
}

void UpdateRun::runstep(ErrorStep step, const Step& body)
{
    step_ = step;
    body(*this);
}

void UpdateRun::readdateline()
{
    const std::optional<std::string> first = readfirstline(file_.path);
    if (!first)
        throw UpdateFileRefused(
            UpdateFileRefused::Reason::Missing, "株価更新用ファイルが見つかりません：" + file_.path.string());
    // A file saved in another encoding (UTF-8, UTF-16) would store its names as garbled text.
    if (const std::optional<std::size_t> bad = firstundecodedline(file_.path)) {
        const std::string said
            = "株価更新用ファイルの" + std::to_string(*bad) + "行目をシフトJIS（CP932）の文字として読めません。";
        throw UpdateFileRefused(UpdateFileRefused::Reason::NotText, said + file_.path.string(), said);
    }
    const std::optional<double> date = datelinedate(*first);
    if (!date)
        throw UpdateFileRefused(UpdateFileRefused::Reason::NoDateLine,
            "株価更新用ファイルの1行目が日付（yyyymmdd）ではありません：" + file_.path.string());
    // No trading day can be stored before it has happened: a later day would stand before every real one.
    const double today = store::ustoday(context_.clock);
    if (*date > today) {
        const std::string said = "株価更新用ファイルの日付（" + platform::formatdate(*date) + "）が米国の今日の日付（"
            + platform::formatdate(today) + "）より後です。";
        throw UpdateFileRefused(UpdateFileRefused::Reason::LaterThanToday, said + file_.path.string(), said);
    }
    file_.date_line = *first;
    file_.date = *date;
    const std::string name = kfilename(file_.date_line);
    if (!context_.paths.datasave_dir.empty())
        file_.datasave_copy = context_.paths.datasave_dir / name;
    file_.folder_copy = fs::absolute(file_.path).parent_path() / name;
}

FileReport UpdateRun::updatefromfile(const fs::path& path)
{
    FileReport r;
    r.path = path;
    if (report_.stopped) {
        report_.files.push_back(r);
        return r;
    }
    file_ = UpdateFile {};
    file_.path = path;
    step_ = ErrorStep::Open;
    progress_.update_day.clear();
    progress_.code.clear();
    progress_.percent = 0;
    skipped_.clear();
    csv_unwritten_.clear();
    try {
        readdateline();
        r.date = file_.date;
        progress_.update_day = "株価更新日付：" + platform::formatdate(file_.date);
        progress_.bar_shown = true;
        show();
        if (context_.choices.csv || context_.choices.database) {
            daysteps(r);
            r.day_stored = true;
        }
        indexsteps();
        step_ = ErrorStep::SaveFiles;
        if (context_.choices.save_file) {
            const int lines = store::countfilelines(file_.path, 0);
            if (lines >= kKFileMinimumLines && file_.datasave_copy.empty())
                throw std::runtime_error("データセーブディレクトリ（datasave_dir）が設定されていないため、"
                                         "株価更新用ファイルを退避できません。");
            r.saved = savekfiles(file_.path, lines, file_.datasave_copy, file_.folder_copy);
        }
        r.outcome = Outcome::Applied;
    } catch (const RunStopped&) {
        rollback();
        stopped(r);
    } catch (const std::exception& e) {
        // The trap of the run's loop: whatever a step throws ends this file, and the run goes on.
        rollback();
        failed(r, e);
    }
    r.step = step_;
    r.skipped_lines = skipped_;
    r.csv_unwritten_lines = csv_unwritten_;
    report_.files.push_back(r);
    return r;
}

void UpdateRun::rollback()
{
    if (transaction_) {
        // A file that could not go back keeps its journal, which the next start replays.
        transaction_->rollback();
        transaction_.reset();
    }
}

void UpdateRun::warnonce(const std::string& text)
{
    if (std::find(warned_.begin(), warned_.end(), text) != warned_.end())
        return;
    warned_.push_back(text);
    context_.prompter.message(text, platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation, 1 });
}

void UpdateRun::daysteps(FileReport& r)
{
    // The run's store as it was, put back with the files when the database work of the file does not stand: its
    // tables with the window fields that the master's reload changes, and the two more that the day changes: the
    // margin file that its new margin file becomes, and the codes that the ranking's reload names as missing.
    struct Undo {
        UpdateContext& c;
        store::SavedTables db;
        int margin_file_found;
        std::set<std::string> rank_reported;
        UpdateState state;
        double last_data_date;
        bool done = false;
        ~Undo()
        {
            if (!done) {
                db.restore(c.db);
                c.db.margin_file_found = margin_file_found;
                c.db.rank_reported = std::move(rank_reported);
                c.state.appended_stock_list = std::move(state.appended_stock_list);
                c.state.ranking_period = state.ranking_period;
                c.state.rank_file_no = state.rank_file_no;
                c.last_data_date = last_data_date;
            }
        }
    } undo { context_, store::SavedTables(context_.db), context_.db.margin_file_found, context_.db.rank_reported,
        context_.state, context_.last_data_date };
    transaction_ = std::make_unique<platform::FileTransaction>(context_.options.system_dir);
    // The per-stock CSV files stand or fall with the day: a day the database does not keep leaves no row of it there.
    if (context_.choices.csv)
        runstep(ErrorStep::Csv, steps_.csvupdate);
    if (context_.choices.database)
        databasesteps(r);
    transaction_->commit();
    transaction_.reset();
    undo.done = true;
}

void UpdateRun::indexsteps()
{
    step_ = ErrorStep::IndexPrices;
    // Every index's record in every price file stands or falls together: a run killed half way through leaves a
    // journal that the next start replays, never a history part refreshed.
    transaction_ = std::make_unique<platform::FileTransaction>(context_.options.system_dir);
    for (std::string_view code : kIndexRefreshOrder)
        steps_.indexcsvupdate(*this, code);
    transaction_->commit();
    transaction_.reset();
}

void UpdateRun::databasesteps(FileReport& r)
{
    // The stored days decide, not a series loaded up to today: a day stored after the index's last bar, or a
    // master without the index, must not send a stored day to the append.
    if (store::neweststoreddate(context_.options) < file_.date) {
        r.route = Route::Append;
        // The follow-ups write through the day's transaction: a day that stands has had every one of them.
        runstep(ErrorStep::Append, steps_.randomupdate);
        runstep(ErrorStep::Delisted, steps_.delistedcheck);
        runstep(ErrorStep::TradeReload, steps_.loadtradefile);
        if (context_.choices.ranking) {
            context_.state.ranking_period = 0;
            runstep(ErrorStep::Ranking, steps_.rankinganalysis);
        }
    } else {
        r.route = Route::Rewrite;
        runstep(ErrorStep::Rewrite, steps_.randomrewrite);
    }
}

void UpdateRun::failed(FileReport& r, const std::exception& e)
{
    r.outcome = Outcome::Failed;
    r.error = platform::failuretext(e);
    const int step = static_cast<int>(step_);
    const fs::path log = context_.options.program_dir / kUpdateErrorFile;
    std::vector<std::string> lines = log_lines_;
    if (!lines.empty())
        lines.emplace_back();
    lines.push_back("ポルカナエラーＮＯ：" + std::to_string(step));
    lines.push_back("エラー番号：" + std::to_string(errornumber(e)));
    lines.push_back("エラー文字列：" + r.error);
    lines.push_back("株価更新用ファイル：" + file_.path.string());
    lines.push_back("削除銘柄管理ファイル：" + (context_.options.system_dir / "vemo.del").string());
    lines.push_back("取引明細ファイル：" + context_.paths.meisai_file.string());
    if (!file_.datasave_copy.empty())
        lines.push_back("ＳＴＯＣＫＤＡＴフォーマットセーブファイル：" + file_.datasave_copy.string());
    if (!file_.folder_copy.empty())
        lines.push_back("元の株価フォーマットセーブファイル：" + file_.folder_copy.string());

    const platform::MessageStyle critical { platform::Buttons::Ok, platform::Icon::Critical, 1 };
    try {
        if (context_.options.program_dir.empty())
            throw std::runtime_error("プログラムフォルダが設定されていません。");
        platform::write_text_lines(log, lines);
    } catch (const std::runtime_error& unwritten) {
        context_.prompter.message("株価更新中のエラー情報を出力できませんでした。\r\nポルカナエラーＮＯ："
                + std::to_string(step) + "\r\nエラー文字列：" + r.error + "\r\n" + platform::failuretext(unwritten),
            kErrorTitle, critical);
        return;
    }
    log_lines_ = std::move(lines);
    report_.error_file = log;

    const std::string where = "株価更新中のエラー情報が" + log.string() + "に出力されています。";
    std::string text = where;
    if (step_ == ErrorStep::Open) {
        auto* refused = dynamic_cast<const UpdateFileRefused*>(&e);
        if (refused && !refused->said().empty())
            text = refused->said() + "\r\n" + where;
        else
            text = (refused && refused->reason() == UpdateFileRefused::Reason::NoDateLine
                           ? "株価更新用ファイルの1行目に日付（yyyymmdd）がありません。\r\n"
                           : "株価更新用ファイルが見つかりません。\r\n")
                + where;
    } else if (step_ == ErrorStep::IndexPrices && r.day_stored) {
        // The day's files were committed before the index step began: only the index's refresh was undone.
        text = "株価更新用ファイルの株価（" + platform::formatdate(file_.date)
            + "）は保存しましたが、指数の株価の更新に失敗しました。\r\n" + where;
    }
    context_.prompter.message(text, kErrorTitle, critical);
}

void UpdateRun::stopped(FileReport& r)
{
    r.outcome = Outcome::Stopped;
    report_.stopped = true;
    context_.prompter.message("株価更新を中止しました。\r\n株価更新用ファイル：" + file_.path.string()
            + "\r\n中止した処理：" + std::string(stepname(step_))
            + "\r\nこのファイルの残りの処理と、後の株価更新用ファイルは実行していません。",
        kUpdateTitle, { platform::Buttons::Ok, platform::Icon::Information, 1 });
}

} // namespace update

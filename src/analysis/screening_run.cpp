// The screening run: the analysis file read, the stocks walked on a store of the run's own, the result files.
#include "analysis/screening_run.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <system_error>
#include <unordered_map>

#include "analysis/definition_file.h"
#include "analysis/stock_workers.h"
#include "chart/slots.h"
#include "config/index_codes.h"
#include "formula/builtins.h"
#include "formula/condition.h"
#include "formula/context.h"
#include "formula/formula_check.h"
#include "formula/long_run.h"
#include "formula/series_needs.h"
#include "platform/date.h"
#include "platform/exclusive_run.h"
#include "platform/failure_text.h"
#include "platform/file_transaction.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/lookups.h"
#include "store/series.h"
#include "store/series_reader.h"
#include "store/stock_list_text.h"
#include "store/text_helpers.h"

namespace analysis {

namespace fs = std::filesystem;

namespace {

constexpr char kPathSeparator = '\\';
constexpr std::size_t kMaxLocationPieces = 10;
constexpr int kAllLines = 8;
constexpr int kLocationLine = 2;
constexpr int kDateLine = 3;
constexpr int kMarketLine = 4;
constexpr int kSingleStockLine = 7;
constexpr int kLastKindMarket = 3; // markets 1..3 are listing codes, 4..7 kind codes 1..4
constexpr std::size_t kCodeWidth = 8;
constexpr int kFullPercent = 100;
constexpr std::string_view kTitleHead = "T:";
constexpr std::string_view kDateHead = "D:";

std::string linefault(const fs::path& path, int line)
{
    return "分析ファイル：" + path.string() + "の" + std::to_string(line) + "行目（"
        + std::string(kLineKeys[static_cast<std::size_t>(line - 1)]) + "）が正しくありません。";
}

// A code as an 8-character field: cut or padded with blanks on the right.
std::string codefield(std::string_view code)
{
    std::string field(code.substr(0, std::min(code.size(), kCodeWidth)));
    field.resize(kCodeWidth, ' ');
    return field;
}

bool isblankline(std::string_view line) { return store::removeblanks(line).empty(); }

// The extra result list, with where each code's lines stand in it: a hit finds its stock's first line by the code
// alone, where reading the list through for every hit would cost the square of the hits on a whole market.
class ExtraList {
public:
    void add(std::string line)
    {
        places_[keyof(line)].push_back(lines_.size());
        lines_.push_back(std::move(line));
    }

    // The first line whose first field, as an 8-character code field, is `code`.
    std::optional<std::size_t> find(const std::string& code) const
    {
        const auto found = places_.find(code);
        if (found == places_.end())
            return std::nullopt;
        return found->second.front();
    }

    void replace(std::size_t at, std::string line)
    {
        const std::string was = keyof(lines_[at]);
        const std::string now = keyof(line);
        lines_[at] = std::move(line);
        if (was == now)
            return;
        // A code written otherwise (blanks inside the master's code) moves the line to its new code's places.
        std::vector<std::size_t>& old = places_[was];
        old.erase(std::find(old.begin(), old.end(), at));
        if (old.empty())
            places_.erase(was);
        std::vector<std::size_t>& other = places_[now];
        other.insert(std::lower_bound(other.begin(), other.end(), at), at);
    }

    bool empty() const { return lines_.empty(); }
    const std::vector<std::string>& lines() const { return lines_; }

private:
    static std::string keyof(std::string_view line) { return codefield(line.substr(0, line.find(','))); }

    std::vector<std::string> lines_;
    std::unordered_map<std::string, std::vector<std::size_t>> places_; // each code's lines, in list order
};

std::string encodelines(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += platform::utf8_to_cp932(line);
        bytes += "\r\n";
    }
    return bytes;
}

// A term whose "(" has no ")" is read with its last character taken for the bracket, so the run would answer
// another condition than the one written without a word: it is refused before the run, in the editor's words.
void refuseunclosed(const std::string& condition)
{
    const std::optional<formula::FormulaFault> fault = formula::checkcondition(condition, formula::builtintable());
    if (fault && fault->kind == formula::FormulaFault::Kind::unclosed_bracket)
        throw ScreeningFailed("分析項目の式に読めない所があります。\r\n" + formula::faultmessage(*fault));
}

// A first price file of 0 or less keeps the store's.
formula::LongRunSettings longrunsettings(const ScreeningJob& job)
{
    formula::LongRunSettings settings { std::nullopt, job.Vemoinidir, job.sar };
    if (job.first_price_file > 0)
        settings.first_price_file = job.first_price_file;
    return settings;
}

// What the run's walk gives each stock: its master position and the progress it shows.
struct Walked {
    int position = 0; // in stock_table
    int percent = 0;
};

// A stock's evaluation at the analysis date.
struct Examined {
    bool evaluated = false; // the condition was evaluated
    bool compared = false; // … and at least one comparison had a value on both sides
    bool hit = false; // it held, with a trade on the analysis date
    store::Bar bar; // a hit's bar on the analysis date
};

// Evaluates the condition at stock after stock on a store of its own: one per thread of the run.
class StockExaminer final : public StockWorker<Examined> {
public:
    StockExaminer(const ScreeningJob& job, const AnalysisDefinition& def, double date, const std::vector<Walked>& walk,
        const std::optional<store::StockSlot>& second)
        : job_(job)
        , def_(def)
        , date_(date)
        , walk_(walk)
        , second_(second)
    {
    }

    Examined work(std::size_t item) override
    {
        // The worker's store is made by the thread that works it, at its first stock: the threads of a run copy the
        // master side by side, not one after the other before any of them starts.
        if (!own_)
            own_ = std::make_unique<Own>(job_, def_, second_);
        Own& o = *own_;
        Examined e;
        const store::StockRec& stock = o.run.stock_table[static_cast<std::size_t>(walk_[item].position)];
        if (!taken(stock) || stock.data_record < 2)
            return e;
        if (chart::findworkmeigararaw(o.run, stock.code) == store::kNoValue)
            return e;
        o.run.cur_slot = o.run.work_slot;
        const AnaDayEntry entry = job_.cache.entry(stock.data_record);
        for (std::size_t k = 1; k <= kAnalysisSlots; ++k) {
            o.ctx.ana_day_positions1[k] = entry.daily[k];
            o.ctx.ana_day_positions2[k] = entry.weekly[k];
            o.ctx.ana_day_positions3[k] = entry.monthly[k];
        }
        store::loadneeded(o.run, job_.options, stock.data_record, o.second_record, date_, &o.reader, o.needs);
        RecordedSides sides(o.ctx);
        const bool holds = o.condition.holds(o.ctx, sides);
        e.evaluated = true;
        e.compared = sides.compared;
        const int n = o.run.chart.daily_count;
        if (!holds || n < 1)
            return e;
        const store::Bar& bar = o.run.chart.daily_bars[static_cast<std::size_t>(n)];
        // Without a trade on the analysis date there is no close to buy at.
        if (bar.date != date_ || !bar.hasdata())
            return e;
        e.hit = true;
        e.bar = bar;
        return e;
    }

private:
    bool taken(const store::StockRec& stock) const
    {
        if (stock.deleted != 0 && job_.options.deleteshow_check != 1)
            return false;
        if (def_.market == 0)
            return true;
        if (def_.market <= kLastKindMarket)
            return stock.market == def_.market;
        return stock.kind == def_.market - kLastKindMarket;
    }

    // The sides' values as holds reads them, noting whether any comparison had both its sides. holds reads a
    // comparison's left side, then its right side only when the left had a value, so two valued reads of
    // neighbouring sides in a row mean a comparison was made.
    struct RecordedSides final : formula::Condition::SideValues {
        explicit RecordedSides(formula::Context& c)
            : ctx(c)
        {
        }
        platform::Currency value(std::size_t side, const formula::Formula& formula, bool& status) override
        {
            const platform::Currency v = formula.value(ctx, 0, status);
            compared = compared || (status && last_valued && side == last_side + 1);
            last_valued = status;
            last_side = side;
            return v;
        }
        formula::Context& ctx;
        bool compared = false;
        bool last_valued = false;
        std::size_t last_side = 0;
    };

    // What the worker keeps from stock to stock: its store, reader and prepared condition.
    struct Own {
        Own(const ScreeningJob& job, const AnalysisDefinition& def, const std::optional<store::StockSlot>& second)
            : long_run(job.db, longrunsettings(job))
            , run(long_run.store())
            , ctx(long_run.context())
            , reader(job.options.random_dir)
            , condition(def.condition)
            , needs(formula::newestneeds(condition))
        {
            ctx.analysis_daily_count = job.cache.analysis_daily_count;
            ctx.analysis_weekly_count = job.cache.analysis_weekly_count;
            ctx.analysis_monthly_count = job.cache.analysis_monthly_count;
            if (second) {
                run.second_slot = *second;
                second_record = second->record;
            }
        }
        formula::LongRun long_run;
        store::Database& run;
        formula::Context& ctx;
        store::SeriesReader reader;
        formula::Condition condition;
        store::SeriesNeeds needs;
        int second_record = 0;
    };

    const ScreeningJob& job_;
    const AnalysisDefinition& def_;
    double date_;
    const std::vector<Walked>& walk_;
    std::optional<store::StockSlot> second_;
    std::unique_ptr<Own> own_;
};

// The run's state for one call.
class Run {
public:
    Run(const ScreeningJob& job, ScreeningResult& result)
        : job_(job)
        , result_(result)
        , long_(job.db, longrunsettings(job))
        , run_(long_.store())
        , ctx_(long_.context())
        , reader_(job.options.random_dir)
    {
        ctx_.analysis_daily_count = job.cache.analysis_daily_count;
        ctx_.analysis_weekly_count = job.cache.analysis_weekly_count;
        ctx_.analysis_monthly_count = job.cache.analysis_monthly_count;
    }

    // False when the user stopped the run.
    bool go(const fs::path& analysis_file, std::string_view date_text, std::string& extra_result_file)
    {
        try {
            walkall(analysis_file, date_text, extra_result_file);
            return true;
        } catch (const Stop&) {
            return false;
        }
    }

private:
    struct Stop { };

    void walkall(const fs::path& analysis_file, std::string_view date_text, std::string& extra_result_file)
    {
        def_ = readanalysisfile(analysis_file, kAllLines, extra_result_file);
        result_.title = def_.title;
        refuseunclosed(def_.condition);
        fixdate(date_text.empty() ? def_.date_text : std::string(date_text));
        const std::vector<Walked> walk = stocks();
        readextra();
        caption_ = std::string(kScreeningCaptionHead) + def_.title + "）";
        show("", 0);
        const store::SeriesNeeds needs = formula::seriesneeds(formula::Condition(def_.condition));
        std::optional<store::StockSlot> second;
        if (needs.second)
            second = choosesecond();
        // A thread takes a run of stocks at a time: a walk of fewer stocks than two runs (one stock, a short list)
        // has nothing to share and is worked on one.
        const std::size_t runs = (walk.size() + kWorkerRun - 1) / kWorkerRun;
        const int threads = static_cast<int>(std::clamp<std::size_t>(runs, 1, std::max(1, job_.threads)));
        std::vector<std::unique_ptr<StockWorker<Examined>>> workers;
        for (int t = 0; t < threads; ++t)
            workers.push_back(std::make_unique<StockExaminer>(job_, def_, date_, walk, second));
        OrderedSteps<Examined> steps;
        steps.before = [&](std::size_t i) {
            show(store::removeblanks(run_.stock_table[static_cast<std::size_t>(walk[i].position)].code),
                walk[i].percent);
            return true;
        };
        steps.take = [&](std::size_t i, Examined&& e) { take(walk[i], e); };
        orderedwork(walk.size(), workers, steps);
        finish(extra_result_file);
    }

    void fixdate(const std::string& text)
    {
        const std::optional<double> requested = platform::parsedate(store::removeblanks(text));
        if (!requested)
            throw ScreeningFailed("分析日付：" + text + "は日付ではありません。");
        std::string code(config::kDowCode);
        if (chart::findworkmeigara(run_, code) == store::kNoValue)
            throw ScreeningFailed("銘柄コード：" + std::string(config::kDowCode) + "が見つかりません。");
        run_.cur_slot = run_.work_slot;
        store::loaddailybars(run_, job_.options, run_.cur_slot.record, *requested, &reader_);
        if (run_.chart.daily_count < 1)
            throw ScreeningFailed("株価データがないため、分析日付を決められません。");
        date_ = run_.chart.daily_bars[static_cast<std::size_t>(run_.chart.daily_count)].date;
        result_.analysis_date = date_;
        date_label_ = std::string(kAnalysisDayLabelHead) + platform::formatdate(date_);
    }

    // The stocks to examine, in the order of the walk, with the progress each shows.
    std::vector<Walked> stocks()
    {
        std::vector<Walked> walk;
        std::string personal = def_.personal;
        if (personal.empty()) {
            const int count = run_.stock_count;
            for (int p = 2; p <= count; ++p)
                walk.push_back({ p, static_cast<int>(static_cast<double>(kFullPercent) * p / count) });
            return walk;
        }
        std::string code = personal;
        if (store::istickercode(code)) {
            const int p = store::findstockrecord(run_, code);
            if (p == store::kNoValue)
                throw ScreeningFailed("銘柄コード：" + code + "が見つかりません。");
            walk.push_back({ p, kFullPercent });
            return walk;
        }
        const fs::path list = nativepath(personal);
        if (!platform::isfile(list))
            throw ScreeningFailed("個別分析銘柄ファイル：" + list.string() + "が見つかりません。");
        const std::optional<std::vector<std::string>> lines = platform::read_text_lines(list);
        if (!lines)
            throw ScreeningFailed("個別分析銘柄ファイル：" + list.string() + "を読めません。");
        const store::StockListText text = store::parsestocklist(run_, *lines, store::StockListShape::Stocks);
        const int count = static_cast<int>(lines->size());
        std::set<std::string> named;
        for (const store::StockListEntry& e : text.entries) {
            if (!e.date)
                throw ScreeningFailed("個別分析銘柄ファイル：" + list.string() + "の" + std::to_string(e.line)
                    + "行目の日付が読めません。");
            if (!e.known) {
                if (named.insert(e.code).second)
                    result_.missing_codes.push_back(e.code);
                continue;
            }
            if (job_.date_list_mode && *e.date > date_)
                continue;
            walk.push_back({ store::findstockrecord(run_, e.code),
                static_cast<int>(static_cast<double>(kFullPercent) * e.line / count) });
        }
        return walk;
    }

    // The stock lines of the extra result file, which must hold nothing but a list.
    void readextra()
    {
        if (def_.extra_name.empty())
            return;
        extra_path_ = def_.result_folder / def_.extra_name;
        if (!fs::exists(extra_path_))
            return;
        const std::optional<std::vector<std::string>> lines = platform::read_text_lines(extra_path_);
        if (!lines)
            throw ScreeningFailed("分析結果ファイル：" + extra_path_.string() + "を読めません。");
        for (const std::string& line : *lines) {
            std::string first = store::splitfields(line, ",")[0];
            if (store::istickercode(first)) {
                extra_.add(line);
                continue;
            }
            if (isblankline(line) || line.starts_with(kTitleHead) || line.starts_with(kDateHead))
                continue;
            throw ScreeningFailed("分析結果ファイル：" + extra_path_.string()
                + "は銘柄リストではないため、書き換えずに分析を終了しました。");
        }
    }

    store::StockSlot choosesecond()
    {
        std::string code = def_.secondcode.empty() ? std::string(config::kDowCode) : def_.secondcode;
        const std::string asked = code;
        if (chart::findworkmeigara(run_, code) == store::kNoValue)
            throw ScreeningFailed("第二銘柄コード：" + asked + "が見つかりません。");
        return run_.work_slot;
    }

    void show(const std::string& code, int percent)
    {
        if (job_.progress && job_.progress({ caption_, date_label_, code, std::clamp(percent, 0, kFullPercent) }))
            throw Stop {};
    }

    // Takes a stock's evaluation: a hit goes to the dated result list and to the extra result list.
    void take(const Walked& w, const Examined& e)
    {
        examined_ += e.evaluated ? 1 : 0;
        valued_ += e.compared ? 1 : 0;
        if (!e.hit)
            return;
        const store::StockRec& stock = run_.stock_table[static_cast<std::size_t>(w.position)];
        const std::string line = hitline(stock, e.bar);
        hits_.push_back(line);
        if (const std::optional<std::size_t> listed = extra_.find(codefield(stock.code))) {
            if (def_.analysisnew == 1)
                extra_.replace(*listed, line);
            return;
        }
        extra_.add(line);
    }

    void finish(std::string& extra_result_file)
    {
        const std::string tline = std::string(kTitleHead) + def_.title;
        const std::string dline = std::string(kDateHead) + platform::formatdate(date_);
        const fs::path dated = def_.result_folder / ("k" + platform::formatdate8(date_) + ".txt");
        platform::FileTransaction files;
        if (hits_.empty()) {
            files.remove(dated);
        } else {
            std::vector<std::string> lines { tline, dline };
            lines.insert(lines.end(), hits_.begin(), hits_.end());
            files.write(dated, encodelines(lines));
        }
        bool kept = false;
        if (!extra_path_.empty()) {
            if (extra_.empty()) {
                files.remove(extra_path_);
            } else {
                std::vector<std::string> lines { tline, dline };
                lines.insert(lines.end(), extra_.lines().begin(), extra_.lines().end());
                files.write(extra_path_, encodelines(lines));
                kept = true;
            }
        }
        files.commit();
        extra_result_file = kept ? def_.extra_result_file : std::string();
        result_.result_file = hits_.empty() ? fs::path() : dated;
        result_.hits = static_cast<int>(hits_.size());
        result_.extra_result_list = extra_.lines();
        result_.no_value = examined_ > 0 && valued_ == 0;
    }

    const ScreeningJob& job_;
    ScreeningResult& result_;
    formula::LongRun long_;
    store::Database& run_;
    formula::Context& ctx_;
    store::SeriesReader reader_;
    AnalysisDefinition def_;
    double date_ = 0;
    std::string caption_;
    std::string date_label_;
    fs::path extra_path_;
    ExtraList extra_;
    std::vector<std::string> hits_;
    int examined_ = 0; // stocks whose condition was evaluated
    int valued_ = 0; // … of which at least one comparison had a value on both sides
};

} // namespace

fs::path nativepath(std::string_view text)
{
    std::string native(text);
    std::replace(native.begin(), native.end(), kPathSeparator, '/');
    return native.empty() ? fs::path("/") : fs::path(native);
}

AnalysisDefinition readanalysisfile(const fs::path& path, int lines, std::string& extra_result_file)
{
    const std::optional<std::vector<std::string>> text = platform::read_text_lines(path);
    if (!text)
        throw ScreeningFailed("分析ファイル：" + path.string() + "を読めません。");
    const int wanted = std::clamp(lines, 1, kAllLines);
    if (static_cast<int>(text->size()) < wanted)
        throw ScreeningFailed("分析ファイル：" + path.string() + "は" + std::to_string(text->size())
            + "行しかありません（" + std::to_string(wanted) + "行必要です）。");
    AnalysisDefinition def;
    for (int number = 1; number <= wanted; ++number) {
        const std::vector<std::string> pieces
            = store::splitfields((*text)[static_cast<std::size_t>(number - 1)], kKeySeparator);
        if (pieces.size() != 2)
            throw ScreeningFailed(linefault(path, number));
        const std::string& key = pieces[0];
        const std::string& value = pieces[1];
        const bool keyok = key == kLineKeys[static_cast<std::size_t>(number - 1)]
            || (number == kSingleStockLine && key == kSingleStockFileKey);
        if (!keyok)
            throw ScreeningFailed(linefault(path, number));
        switch (number) {
        case 1:
            def.title = value;
            break;
        case kLocationLine: {
            const std::vector<std::string> parts = store::splitfields(value, std::string_view(&kPathSeparator, 1));
            if (parts.size() < 2 || parts.size() > kMaxLocationPieces)
                throw ScreeningFailed(linefault(path, number));
            def.extra_name = parts.back();
            // The run's own dated file cannot also hold the extra result list.
            if (isdatedresultname(def.extra_name))
                throw ScreeningFailed("分析結果格納場所：" + value + "は分析日付ごとの結果ファイルの名前です。");
            def.extra_result_file = def.extra_name.empty() ? std::string() : value;
            extra_result_file = def.extra_result_file;
            const std::string folder = value.substr(0, value.rfind(kPathSeparator));
            std::error_code error;
            const fs::path native = nativepath(folder);
            if (!fs::is_directory(native, error))
                throw ScreeningFailed("分析結果格納場所：" + folder + "のフォルダがありません。");
            def.result_folder = native;
            break;
        }
        case kDateLine:
            def.date_text = value;
            break;
        case kMarketLine: {
            const auto found = std::find(kMarketNames.begin(), kMarketNames.end(), value);
            if (found == kMarketNames.end())
                throw ScreeningFailed(linefault(path, number));
            def.market = static_cast<int>(found - kMarketNames.begin());
            break;
        }
        case 5:
            def.condition = value;
            break;
        case 6:
            def.secondcode = store::removeblanks(value);
            break;
        case kSingleStockLine:
            def.personal = value;
            break;
        default: {
            const std::string digits = store::removeblanks(value);
            if (digits.empty() || digits.size() > 1 || digits[0] < '0' || digits[0] > '9')
                throw ScreeningFailed(linefault(path, number));
            def.analysisnew = digits[0] - '0';
            break;
        }
        }
    }
    return def;
}

std::string resultfilename(const fs::path& analysis_file, ScreeningState& state)
{
    try {
        readanalysisfile(analysis_file, kLocationLine, state.extra_result_file);
        return {};
    } catch (const ScreeningFailed& e) {
        return e.what();
    }
}

std::string hitline(const store::StockRec& stock, const store::Bar& bar)
{
    std::string name = store::firstword(stock.name);
    name = name.substr(0, name.find(','));
    return store::removeblanks(stock.code) + "," + name + "," + bar.close.to_string() + ","
        + platform::formatdate(bar.date);
}

ScreeningResult analysisrun(
    const ScreeningJob& job, ScreeningState& state, const fs::path& analysis_file, std::string_view date_text)
{
    ScreeningResult result;
    const platform::ExclusiveRun exclusive(state.running);
    if (exclusive.refused()) {
        result.outcome = ScreeningResult::Outcome::Refused;
        result.reason = "株価チェックは実行中です。";
        return result;
    }
    try {
        Run run(job, result);
        if (!run.go(analysis_file, date_text, state.extra_result_file)) {
            result.outcome = ScreeningResult::Outcome::Stopped;
            result.hits = 0;
            result.result_file.clear();
        }
    } catch (const std::runtime_error& e) {
        // ScreeningFailed, a file that cannot be written (filesystem_error among them) or a load that failed.
        result.outcome = ScreeningResult::Outcome::Failed;
        result.reason = platform::failuretext(e);
        result.hits = 0;
        result.result_file.clear();
    }
    // A run that ended early wrote nothing: an extra result file named only by its analysis file is not there to
    // be read back.
    if (result.outcome != ScreeningResult::Outcome::Done && !state.extra_result_file.empty()
        && !platform::isfile(nativepath(state.extra_result_file)))
        state.extra_result_file.clear();
    return result;
}

} // namespace analysis

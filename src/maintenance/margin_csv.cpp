// Margin CSV files: the update checks the whole margin update file before it appends; the export writes each stock's
// file whole.
#include "maintenance/margin_csv.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "analysis/stock_workers.h"
#include "maintenance/db_build.h"
#include "maintenance/margin_update.h"
#include "maintenance/margin_week.h"
#include "maintenance/user_text.h"
#include "platform/date.h"
#include "platform/failure_text.h"
#include "platform/file_error.h"
#include "platform/file_transaction.h"
#include "platform/files.h"
#include "platform/prompter.h"
#include "platform/text.h"
#include "store/file_support.h"
#include "store/series.h"
#include "store/series_reader.h"
#include "store/text_helpers.h"
#include "update/day_rewrite.h"
#include "update/update_helpers.h"

namespace maintenance {

namespace {

constexpr int kMarginCsvFields = 10;
constexpr std::string_view kMarginCsvNotUpdated = "信用ＣＳＶデータは更新しませんでした。";

void marginCsvSay(platform::Prompter& prompter, std::string_view text, platform::Icon icon)
{
    prompter.message(text, platform::kProductTitle, { platform::Buttons::Ok, icon, 1 });
}

// One code's rows of this update, in file order, with the name of its first line.
struct MarginCsvTarget {
    std::string code;
    std::string name;
    std::vector<std::string> rows;
};

// Puts a row "yyyy/mm/dd,sell,buy" (ASCII) into a margin CSV file's bytes: over the content of the row of the same
// week, so that a file applied twice holds each week once, else at the end (after a line break that the last line
// lacks).
void putmarginrow(std::string& bytes, std::string_view row)
{
    const std::string_view week = row.substr(0, row.find(',') + 1);
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", at);
        if (end == std::string::npos)
            end = bytes.size();
        if (std::string_view(bytes).substr(at, end - at).starts_with(week)) {
            bytes.replace(at, end - at, row);
            return;
        }
        at = end;
        if (at < bytes.size() && bytes[at] == '\r')
            ++at;
        if (at < bytes.size() && bytes[at] == '\n')
            ++at;
    }
    if (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r')
        bytes += "\r\n";
    bytes.append(row);
    bytes += "\r\n";
}

} // namespace

bool ismarginfilecode(std::string_view code)
{
    if (code.empty() || code == "." || code == "..")
        return false;
    return std::all_of(code.begin(), code.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '^' || c == '.';
    });
}

namespace {

// The share of the bar the reading of the update file takes; the writing of the files takes the rest.
constexpr int kMarginCsvReadShare = 10;
// The new bytes of this many files' worth are written at a time: the run holds no more than that (and the file
// being made), however many files it changes.
constexpr std::size_t kMarginCsvBatchBytes = std::size_t { 4 } << 20;

// The update file's lines, CP932 or UTF-8; nothing after a failure message.
std::optional<std::vector<std::string>> margincsvlines(platform::Prompter& prompter, const std::filesystem::path& file)
{
    try {
        std::optional<std::vector<std::string>> lines
            = file.empty() ? std::nullopt : platform::read_any_text_lines(file);
        if (!lines)
            marginCsvSay(prompter, "信用データ更新ファイルが見つかりません。", platform::Icon::Critical);
        return lines;
    } catch (const platform::UndecodedText& e) {
        // UTF-16, or text of neither CP932 nor UTF-8: its names would be stored garbled, its lines passed over.
        marginCsvSay(
            prompter, std::string(e.what()) + "\r\n" + std::string(kMarginCsvNotUpdated), platform::Icon::Critical);
        return std::nullopt;
    }
}

// The new bytes of one code's file: its old bytes with this update's rows put in, or a new file's.
std::string margincsvbytes(const std::filesystem::path& path, const MarginCsvTarget& t)
{
    std::string bytes;
    if (platform::isfile(path)) {
        std::optional<std::string> old = platform::read_file_bytes(path);
        if (!old)
            throw platform::FileError("ファイルを読み込めません：" + path.string());
        bytes = std::move(*old);
    } else {
        bytes = platform::utf8_to_cp932(t.code + ",\"" + t.name + "\"") + "\r\n"
            + platform::utf8_to_cp932(kMarginCsvHeading) + "\r\n";
    }
    for (const std::string& row : t.rows)
        putmarginrow(bytes, platform::utf8_to_cp932(row));
    return bytes;
}

} // namespace

bool creditcsvupdate(const store::StoreOptions& options, platform::Prompter& prompter, update::RunDisplay& display,
    const std::filesystem::path& file)
{
    const std::optional<std::vector<std::string>> read = margincsvlines(prompter, file);
    if (!read)
        return false;
    const std::vector<std::string>& lines = *read;
    // A file with nothing to write is refused as the margin update refuses it, not reported as an update.
    if (lines.empty()) {
        marginCsvSay(prompter, kMarginUpdateNoSlotText, platform::Icon::Exclamation);
        return false;
    }
    if (std::all_of(lines.begin(), lines.end(), [](const std::string& l) { return ismargindateline(l); })) {
        marginCsvSay(prompter, "信用データ更新ファイルに銘柄の行がありません。\r\n" + std::string(kMarginCsvNotUpdated),
            platform::Icon::Exclamation);
        return false;
    }
    const int days = marginweekoffset(file);
    const std::map<double, update::DaySlot> stored = update::storeddays(options);
    const std::filesystem::path folder = options.system_dir / "credit";

    std::vector<MarginCsvTarget> targets;
    std::vector<std::string> skipped;
    std::optional<double> week;
    std::vector<std::string> fields;
    try {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            const std::string number = std::to_string(i + 1) + "行目";
            if (ismargindateline(line)) {
                const std::optional<double> date = margindateline(line);
                if (!date) {
                    marginCsvSay(prompter,
                        "信用データ更新ファイルの" + number + "「" + line + "」は日付ではありません。\r\n"
                            + std::string(kMarginCsvNotUpdated),
                        platform::Icon::Critical);
                    return false;
                }
                week = marginweekdate(stored, *date, days);
                if (!week) {
                    marginCsvSay(prompter,
                        "信用データ更新ファイルの" + number + "の日付" + platform::formatdate(*date)
                            + "の週にあたる取引日がデータベースにありません。\r\n" + std::string(kMarginCsvNotUpdated),
                        platform::Icon::Critical);
                    return false;
                }
                continue;
            }
            fields.assign(1, std::string());
            const int count = store::splittext(line, ",", fields);
            const std::string code = store::removeblanks(fields[1]);
            display.line(code, static_cast<int>((i + 1) * kMarginCsvReadShare / lines.size()));
            if (!week || count < 4 || count > kMarginCsvFields || !ismarginfilecode(code)) {
                skipped.push_back(number + "：" + line);
                continue;
            }
            // A balance the margin update would refuse refuses the file here too: appended, it would leave the
            // stock out of the next margin build.
            platform::Currency sell;
            platform::Currency buy;
            if (!marginbalance(fields[3], sell) || !marginbalance(fields[4], buy)) {
                marginCsvSay(prompter,
                    "信用データ更新ファイルの" + number + "「" + line + "」" + std::string(kMarginBalanceFault) + "\r\n"
                        + std::string(kMarginCsvNotUpdated),
                    platform::Icon::Critical);
                return false;
            }
            auto target = std::find_if(
                targets.begin(), targets.end(), [&code](const MarginCsvTarget& t) { return t.code == code; });
            if (target == targets.end()) {
                // The name goes only into a file made now; a character CP932 cannot hold would be stored as "?".
                if (!platform::isfile(folder / (code + ".csv")))
                    requirewritable(file, i + 1, fields[2]);
                target = targets.insert(targets.end(), { code, fields[2], {} });
            }
            target->rows.push_back(platform::formatdate(*week) + "," + sell.to_string() + "," + buy.to_string());
        }
    } catch (const update::RunStopped&) {
        marginCsvSay(prompter, "信用ＣＳＶデータの更新を中止しました。信用ＣＳＶファイルは変更していません。",
            platform::Icon::Information);
        return false;
    } catch (const BuildRefused& e) {
        marginCsvSay(
            prompter, std::string(e.what()) + "\r\n" + std::string(kMarginCsvNotUpdated), platform::Icon::Critical);
        return false;
    }
    if (targets.empty()) {
        // Every data line was passed over: nothing is written, and that is no update.
        marginCsvSay(prompter,
            "次の行は読み飛ばしました。" + update::listedlines(skipped) + "\r\n" + std::string(kMarginCsvNotUpdated),
            platform::Icon::Exclamation);
        return false;
    }

    std::size_t done = 0;
    try {
        std::filesystem::create_directories(folder);
        // Every file in one transaction, written a batch at a time as its new bytes are made: a kill, a failed write
        // or a stop leaves every file as it was, and the run holds one batch, not every file.
        platform::FileTransaction tx(options.system_dir);
        std::vector<std::pair<std::filesystem::path, std::string>> batch;
        std::size_t batch_bytes = 0;
        const auto writebatch = [&] {
            std::vector<std::pair<std::filesystem::path, std::string_view>> written;
            for (const auto& [path, bytes] : batch)
                written.emplace_back(path, bytes);
            tx.write(written);
            done += batch.size();
            batch.clear();
            batch_bytes = 0;
        };
        for (std::size_t k = 0; k < targets.size(); ++k) {
            const MarginCsvTarget& t = targets[k];
            display.line(
                t.code, kMarginCsvReadShare + static_cast<int>((k + 1) * (100 - kMarginCsvReadShare) / targets.size()));
            const std::filesystem::path path = folder / (t.code + ".csv");
            batch.emplace_back(path, margincsvbytes(path, t));
            batch_bytes += batch.back().second.size();
            if (batch_bytes >= kMarginCsvBatchBytes)
                writebatch();
        }
        if (!batch.empty())
            writebatch();
        tx.commit();
    } catch (const update::RunStopped&) {
        marginCsvSay(prompter, "信用ＣＳＶデータの更新を中止しました。信用ＣＳＶファイルは変更していません。",
            platform::Icon::Information);
        return false;
    } catch (const std::runtime_error& e) {
        marginCsvSay(prompter,
            "信用ＣＳＶファイルに書き込めないため、更新を中止しました（" + std::to_string(done) + "／"
                + std::to_string(targets.size())
                + "銘柄を書き込んだところで失敗）。信用ＣＳＶファイルは変更していません。\r\n"
                + platform::failuretext(e),
            platform::Icon::Critical);
        return false;
    }
    if (!skipped.empty())
        marginCsvSay(
            prompter, "次の行は読み飛ばしました。" + update::listedlines(skipped), platform::Icon::Exclamation);
    return true;
}

namespace {

// The rows of one stock's export, appended to `out` as they are written (ASCII, CR LF): from the first week with a
// balance to the last week the margin files date, the last two left out where they only repeat the week before.
// The number of rows.
int margincsvrows(const store::StockSeries& series, std::string& out)
{
    const std::vector<store::MarginBar>& m = series.weekly_margin;
    const int count = std::min(series.weekly_count, static_cast<int>(m.size()) - 1);
    // The weeks after the last one the margin files date carry that week's report (dated before their own first
    // day): they are no rows of their own.
    int last = count;
    while (last >= 1
        && (m[static_cast<std::size_t>(last)].date == 0
            || (static_cast<std::size_t>(last) < series.weekly_bars.size()
                && m[static_cast<std::size_t>(last)].date < series.weekly_bars[static_cast<std::size_t>(last)].date)))
        --last;
    int first = 1;
    while (first <= last && m[static_cast<std::size_t>(first)].sell.raw() == 0
        && m[static_cast<std::size_t>(first)].buy.raw() == 0)
        ++first;
    int rows = 0;
    for (int j = first; j <= last; ++j) {
        const store::MarginBar& w = m[static_cast<std::size_t>(j)];
        if (w.date == 0)
            continue;
        if (j > 1 && j >= last - 1) {
            const store::MarginBar& before = m[static_cast<std::size_t>(j - 1)];
            if (w.sell == before.sell && w.buy == before.buy)
                continue;
        }
        platform::appendformatdate(out, w.date);
        out += ',';
        w.sell.append_to(out);
        out += ',';
        w.buy.append_to(out);
        out += "\r\n";
        ++rows;
    }
    return rows;
}

} // namespace

namespace {

// What a worker of the export made of one stock: passed over (a code that may not name a file, no data record), no
// row, or the file's bytes.
struct MarginCsvFile {
    enum class Kind { Skipped, NoRows, Bytes } kind = Kind::Skipped;
    std::string bytes;
};

// One worker of the export: the stocks loaded with its own reader into series of their own (the store is only
// read), each made into its file's bytes as write_text_lines writes their lines (CP932, CR LF); the rows are ASCII
// and are built straight into them.
class MarginCsvWorker final : public analysis::StockWorker<MarginCsvFile> {
public:
    MarginCsvWorker(const store::Database& db, const store::StoreOptions& options, double today)
        : db_(db)
        , options_(options)
        , today_(today)
        , reader_(options.random_dir)
        , heading_(platform::utf8_to_cp932(kMarginCsvHeading) + "\r\n")
    {
    }

    // Item k is the stock at master position k + 2.
    MarginCsvFile work(std::size_t item) override
    {
        const int i = static_cast<int>(item) + 2;
        const store::StockRec& s = db_.stock_table[static_cast<std::size_t>(i)];
        const std::string code = store::removeblanks(s.code);
        MarginCsvFile file;
        if (!ismarginfilecode(code) || s.data_record < 2)
            return file;
        store::StockLoad load;
        load.record = s.data_record;
        load.index = i;
        load.span = store::SeriesSpan::DayWeek;
        load.parts = { true, false, true };
        store::StockSeries series;
        store::loadstockseries(db_, options_, load, today_, series, &reader_);
        file.bytes.assign(platform::utf8_to_cp932(code + ",\"" + store::firstword(s.name) + "\""));
        file.bytes += "\r\n";
        file.bytes += heading_;
        file.kind = margincsvrows(series, file.bytes) == 0 ? MarginCsvFile::Kind::NoRows : MarginCsvFile::Kind::Bytes;
        return file;
    }

private:
    const store::Database& db_;
    const store::StoreOptions& options_;
    double today_;
    store::SeriesReader reader_;
    std::string heading_;
};

} // namespace

int creditcsvout(const store::Database& db, const store::StoreOptions& options, platform::Prompter& prompter,
    update::RunDisplay& display, const platform::Clock& clock, int threads)
{
    const std::filesystem::path folder = options.system_dir / "export";
    const double today = platform::dateonly(clock.now_local());
    const std::size_t count = static_cast<std::size_t>(std::max(db.stock_count - 1, 0));
    std::vector<std::unique_ptr<analysis::StockWorker<MarginCsvFile>>> workers;
    for (int t = 0; t < std::clamp(threads, 1, std::max(1, static_cast<int>(count))); ++t)
        workers.push_back(std::make_unique<MarginCsvWorker>(db, options, today));
    std::vector<std::string> skipped;
    int written = 0;
    try {
        std::filesystem::create_directories(folder);
        // The workers load and make the files ahead; the calling thread shows the progress and writes (or removes)
        // the files in master order, so a stop or a failure leaves the files before it whole.
        analysis::OrderedSteps<MarginCsvFile> steps;
        steps.before = [&](std::size_t item) {
            const int i = static_cast<int>(item) + 2;
            display.line(store::removeblanks(db.stock_table[static_cast<std::size_t>(i)].code),
                static_cast<int>(static_cast<long long>(i) * 100 / db.stock_count));
            return true;
        };
        steps.take = [&](std::size_t item, MarginCsvFile&& file) {
            const int i = static_cast<int>(item) + 2;
            const std::string code = store::removeblanks(db.stock_table[static_cast<std::size_t>(i)].code);
            const std::filesystem::path path = folder / (code + std::string(kMarginCsvSuffix) + ".csv");
            if (file.kind == MarginCsvFile::Kind::Skipped) {
                skipped.push_back(code.empty() ? std::to_string(i) + "番目の銘柄" : code);
            } else if (file.kind == MarginCsvFile::Kind::NoRows) {
                std::error_code ignored;
                std::filesystem::remove(path, ignored);
            } else {
                // Each file whole, flushed with the folder once at the end: a flush per file would cost more than
                // the export itself, and the files can be made again.
                platform::write_file_atomically(path, file.bytes, 0644, platform::Flush::Later);
                ++written;
            }
        };
        analysis::orderedwork(count, workers, steps);
        platform::sync_folder(folder);
    } catch (const update::RunStopped&) {
        marginCsvSay(prompter, "信用ＣＳＶ出力を中止しました（" + std::to_string(written) + "銘柄を出力済み）。",
            platform::Icon::Information);
        return written;
    } catch (const std::exception& e) {
        // The export's trap, also for a fault that a worker handed over: the files before it stay whole.
        marginCsvSay(prompter,
            "信用ＣＳＶファイルを書き出せないため、出力を中止しました（" + std::to_string(written)
                + "銘柄を出力済み）。\r\n" + platform::failuretext(e),
            platform::Icon::Critical);
        return -1;
    }
    if (!skipped.empty())
        marginCsvSay(prompter,
            "ファイル名にできない銘柄コードのため、次の銘柄は出力しませんでした。" + update::listedlines(skipped),
            platform::Icon::Exclamation);
    return written;
}

} // namespace maintenance

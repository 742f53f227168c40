// marginfilemake: the week calendar from the date file, each stock's weeks placed by date, the files and the
// master's header written in one transaction; marginlastlinecut: the margin CSV files of a list cut by one line.
#include "maintenance/margin_build.h"

#include <algorithm>
#include <cstring>

#include "maintenance/margin_csv.h"
#include "maintenance/price_build.h"
#include "platform/date.h"
#include "platform/file_transaction.h"
#include "platform/files.h"
#include "platform/recordfile.h"
#include "store/file_support.h"
#include "store/layouts.h"
#include "store/master.h"
#include "store/text_helpers.h"

namespace maintenance {

namespace fs = std::filesystem;

namespace {

// The description of the date file, passed to readdatedtext and placed at the head of every
// refusal message below.
constexpr std::string_view kMarginDatesWhat = "信用データ作成用日付ファイル";
// The first field of a dated CSV row is 10 characters long (yyyy/mm/dd). The 8-character length is
// yyyymmdd in the date file, and it is also the length that marks a date line in the stock list
// that marginlastlinecut reads.
constexpr std::size_t kMarginRowDateChars = 10;
constexpr std::size_t kMarginShortDateChars = 8;

// Codes are joined with the Japanese enumeration comma, with none before the first:
// {"1301","7203"} gives "1301、7203", and an empty list gives "".
std::string joinedmargincodes(const std::vector<std::string>& codes)
{
    std::string out;
    for (const std::string& code : codes)
        out += (out.empty() ? "" : "、") + code;
    return out;
}

// This also returns true for an empty view, because all_of over no characters holds.
bool alldigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

// The week dates of the date file's rows after its last other line. Refused when there is none (every week would
// be hidden and the next margin update would write a file numbered 0) and when a week does not come after the one
// before it (the slots' order is the weeks' order: the correction that clears the weeks up to a day relies on it).
DayCalendar readmarginweeks(const fs::path& path)
{
    // The rows here are the ones after the date file's last non-dated line. Their line numbers are
    // in `numbers`, and the runs that were dropped are in `ended`.
    const DatedText text = readdatedtext(path, kMarginDatesWhat);
    const std::string where = std::string(kMarginDatesWhat) + "（" + path.string() + "）";
    std::vector<double> weeks;
    for (std::size_t i = 0; i < text.rows.size(); ++i) {
        const std::string_view row = text.rows[i];
        // When the row has no comma, find returns npos and substr takes the whole row.
        const std::string_view first = row.substr(0, row.find(','));
        // This is the row's line number in the file, quoted by both refusal messages.
        const std::string line = std::to_string(text.numbers[i]) + "行目";
        double date = 0;
        // Eight characters are yyyymmdd only: "yy/mm/dd" would take a century by guess.
        if ((first.size() == kMarginShortDateChars && !alldigits(first)) || !readdate(row, date))
            throw BuildRefused(where + "の" + line + "の日付を読み取れません：「" + std::string(first) + "」");
        // The weeks must strictly increase, so a repeated week is refused along with an earlier
        // one.
        if (!weeks.empty() && date <= weeks.back())
            throw BuildRefused(where + "の日付が古い順に並んでいません：" + line + "「" + std::string(first) + "」が"
                + std::to_string(text.numbers[i - 1]) + "行目「" + platform::formatdate(weeks.back())
                + "」の後にあります。");
        weeks.push_back(date);
    }
    // If no row is left, the lines that dropped earlier rows are listed as the reason. For
    // example, a heading line at the end drops every date above it.
    if (weeks.empty()) {
        std::vector<std::string> why;
        for (const EndedRows& e : text.ended)
            why.push_back(endedrowstext(path, e));
        throw BuildRefused(where + "に日付の行がありません。" + (why.empty() ? "" : "\r\n" + endedrowslist(why)));
    }
    return DayCalendar(std::move(weeks), 1);
}

// Record 1 of margin file `file_index`: each week's slot {date, slot number}, the slots after the last week 0.
std::string marginheaderrecord(const DayCalendar& weeks, int file_index)
{
    platform::Record r(store::kMarginRecordLength);
    for (int slot = 1; slot <= store::kDaysPerFile; ++slot) {
        // The slot's week is counted from 0 across files. For example, file_index 1, slot 1 gives
        // week kDaysPerFile, the week right after file 0's last slot.
        const int week = file_index * store::kDaysPerFile + slot - 1;
        // Weeks fill the slots in order, so once one week lies past the calendar, every later slot
        // does too.
        if (week >= weeks.days())
            break;
        const std::size_t at = static_cast<std::size_t>(slot - 1) * store::kMarginEntryLength;
        r.set_f64(at, weeks.date(week));
        // Each slot entry holds its date as an f64 at its start and its slot number as a Currency
        // 8 bytes on.
        r.set_cy(at + 8, platform::Currency(slot));
    }
    return r.bytes();
}

// Missing stops a stock before its weeks are touched. BadRow leaves the record out of the build
// and names the stock in the report.
enum class MarginCsv { Read, Missing, BadRow };

// One stock's margin CSV placed by week: a line whose first field is 10 characters long is a dated row, any other
// line drops the rows before it (DatedRun: empty lines at the end are passed over); those lines go to `ended`.
MarginCsv readmargincsv(const fs::path& path, StockDays& weeks, std::vector<EndedRows>& ended)
{
    const std::optional<std::string> bytes = platform::read_file_bytes(path);
    // `weeks` is left as it was. Both callers pass over the stock in that case.
    if (!bytes)
        return MarginCsv::Missing;
    // One StockDays serves every stock of a run, so each read starts from empty weeks.
    weeks.clear();
    bool bad = false;
    platform::Record entry(store::kMarginEntryLength);
    DatedRun run;
    eachtextline(*bytes, path, [&](std::string_view line) {
        const std::string_view first = line.substr(0, line.find(','));
        // Dated rows hold ASCII dates; a first field of other characters is some other line.
        const bool dated = first.size() == kMarginRowDateChars && isdatedtext(line);
        // When run.next reports that the rows so far are dropped, the weeks placed and any bad row
        // among them are forgotten. A bad row above a dropping line therefore does not cost the
        // stock its file.
        if (run.next(dated, line)) {
            weeks.clear();
            bad = false;
        }
        if (!dated)
            return;
        double date = 0;
        platform::Currency sell;
        platform::Currency buy;
        // After a bad row the lines are still read, so that a later dropping line can clear it. No
        // further row is placed.
        if (bad)
            return;
        if (!readmarginweek(line, date, sell, buy)) {
            bad = true;
            return;
        }
        // slotof gives null for a date that no slot of the calendar holds, and that row is placed
        // nowhere. A week given twice lands in the same slot, so the later row wins.
        if (char* slot = weeks.slotof(date)) {
            // The entry holds sell at byte 0 and buy at byte 8.
            entry.set_cy(0, sell);
            entry.set_cy(8, buy);
            std::memcpy(slot, entry.bytes().data(), store::kMarginEntryLength);
        }
    });
    ended = run.ended();
    return bad ? MarginCsv::BadRow : MarginCsv::Read;
}

// This counts code points by skipping UTF-8 continuation bytes (10xxxxxx). "20240105" counts 8,
// while a two-kanji string counts 2, not 6.
std::size_t utf8chars(std::string_view text)
{
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; }));
}

} // namespace

std::optional<fs::path> margincsvpath(const fs::path& system_dir, std::string_view code)
{
    // Blanks are removed before the check, so a padded master code names the same file as the bare
    // code.
    const std::string bare = store::removeblanks(code);
    if (!ismarginfilecode(bare))
        return std::nullopt;
    return system_dir / "credit" / (bare + ".csv");
}

std::string MarginBuildReport::message() const
{
    std::string text;
    if (!bad_codes.empty())
        text += "ファイル名にできない文字を含むため、信用残が空のままの銘柄：" + joinedmargincodes(bad_codes) + "\r\n";
    if (!without_csv.empty())
        text += "ＣＳＶファイルがないため、信用残が空のままの銘柄：" + joinedmargincodes(without_csv) + "\r\n";
    if (!bad_rows.empty())
        text += "ＣＳＶファイルに読めない行（日付や数値でない項目、マイナスの残高）があるため、信用残が空のままの銘柄："
            + joinedmargincodes(bad_rows) + "\r\n";
    if (!passed_over.empty())
        text += "信用データファイルにない日付の行を読み飛ばした銘柄：" + joinedmargincodes(passed_over) + "\r\n";
    if (!ended.empty())
        text += "データの行でない行があるため、それより前の行を使っていないＣＳＶファイル：\r\n" + endedrowslist(ended);
    // The file count is said only when some list is not empty, so a run with nothing to report
    // yields "".
    if (text.empty())
        return text;
    return "信用データファイルを" + std::to_string(files) + "個作成しました。\r\n" + text;
}

namespace {

bool allzero(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char b) { return b == 0; });
}

// The weeks with a balance in a margin record's used slots: a slot whose header holds a date and whose two
// balances are not both 0 (a Currency 0 and a date 0 are eight zero bytes).
int weekswithbalance(std::string_view record, std::string_view header)
{
    constexpr std::size_t kDateBytes = 8;
    int weeks = 0;
    for (std::size_t slot = 0; slot < store::kDaysPerFile; ++slot) {
        const std::size_t at = slot * store::kMarginEntryLength;
        // A record or header that is too short ends the count rather than being read past its end.
        if (at + store::kMarginEntryLength > record.size() || at + kDateBytes > header.size())
            break;
        if (!allzero(header.substr(at, kDateBytes)) && !allzero(record.substr(at, store::kMarginEntryLength)))
            ++weeks;
    }
    return weeks;
}

} // namespace

BuildLosses marginbuildlosses(BuildContext& c, const fs::path& date_file)
{
    store::Database& db = c.db;
    const DayCalendar weeks = readmarginweeks(date_file);
    const store::SysHeader& h = db.sys_header;
    BuildLosses losses;
    // Each file number the new calendar will write that already exists on disk is a file the build
    // would overwrite.
    for (int n = 1; n <= weeks.files(); ++n)
        if (const fs::path path = c.options.random_dir / store::marginfilename(n); platform::isfile(path))
            losses.files.push_back(path);
    // stored[r] counts the weeks with a balance for data record r across the current margin files.
    // Indexes 0 and 1 hold no stock, since record 1 is each file's header.
    std::vector<int> stored(static_cast<std::size_t>(std::max(db.stock_count, 1)) + 1, 0);
    // Only the range that the loaded header names is read, and a first_margin_file below 1 is read
    // from 1.
    for (int n = std::max(h.first_margin_file, 1); n <= h.last_margin_file; ++n) {
        const fs::path path = c.options.random_dir / store::marginfilename(n);
        c.display.line(path.filename().string(), 0);
        const std::optional<std::string> bytes
            = platform::isfile(path) ? platform::read_file_bytes(path) : std::nullopt;
        // A file that is unreadable or shorter than one record adds nothing.
        if (!bytes || bytes->size() < store::kMarginRecordLength)
            continue;
        const std::string_view all(*bytes);
        // Record r starts at (r-1) record lengths. If the file is three records long, r runs over
        // 2 and 3, and records past its end are left out.
        for (std::size_t r = 2; r < stored.size() && r * store::kMarginRecordLength <= all.size(); ++r)
            stored[r]
                += weekswithbalance(all.substr((r - 1) * store::kMarginRecordLength, store::kMarginRecordLength), all);
    }
    StockDays stock(weeks, marginrecordform());
    // Taking the maximum with 1 keeps the progress divisor above 0.
    const int stock_count = std::max(db.stock_count, 1);
    for (int i = 2; i <= db.stock_count; ++i) {
        const store::StockRec& s = db.stock_table[static_cast<std::size_t>(i)];
        const std::string code = store::removeblanks(s.code);
        c.display.line(code, static_cast<int>(static_cast<long>(i) * 100 / stock_count));
        const std::optional<fs::path> csv = margincsvpath(c.options.system_dir, s.code);
        std::vector<EndedRows> ended;
        // A code that cannot name a file counts here as without a CSV, whereas the build lists it
        // in bad_codes.
        const MarginCsv got = csv ? readmargincsv(*csv, stock, ended) : MarginCsv::Missing;
        if (got == MarginCsv::Missing) {
            losses.without_csv.push_back(code);
            continue;
        }
        int built = 0;
        // A BadRow stock builds nothing, so built stays 0 and every week it has stored counts as
        // lost.
        if (got == MarginCsv::Read)
            for (int f = 0; f < weeks.files(); ++f)
                built += weekswithbalance(stock.record(f), marginheaderrecord(weeks, f));
        const std::size_t record = static_cast<std::size_t>(s.data_record);
        // A data record outside the table has no stored weeks, so it cannot lose any.
        const int now = record < stored.size() ? stored[record] : 0;
        if (built < now)
            losses.fewer.push_back({ code, now, built });
    }
    return losses;
}

MarginBuildReport marginfilemake(BuildContext& c, const fs::path& date_file)
{
    store::Database& db = c.db;
    const DayCalendar weeks = readmarginweeks(date_file);
    const int stock_count = std::max(db.stock_count, 1);
    for (int i = 2; i <= db.stock_count; ++i) {
        const store::StockRec& s = db.stock_table[static_cast<std::size_t>(i)];
        // Every stock is checked before any file is made in memory, so one bad record number
        // refuses the build before anything is written.
        if (s.data_record < 2 || s.data_record > db.stock_count)
            throw BuildRefused("銘柄" + store::removeblanks(s.code) + "のデータレコード番号"
                + std::to_string(s.data_record) + "が信用データファイルの範囲にありません。");
    }

    MarginBuildReport report;
    report.files = weeks.files();
    // Every file whole in memory: record 1 its weeks, each stock's record 0 and 0 until its CSV is read.
    std::vector<std::string> files(static_cast<std::size_t>(weeks.files()));
    for (int f = 0; f < weeks.files(); ++f) {
        std::string& bytes = files[static_cast<std::size_t>(f)];
        bytes.assign(static_cast<std::size_t>(stock_count) * store::kMarginRecordLength, '\0');
        const std::string header = marginheaderrecord(weeks, f);
        std::memcpy(bytes.data(), header.data(), header.size());
    }
    StockDays stock(weeks, marginrecordform());
    for (int i = 2; i <= db.stock_count; ++i) {
        const store::StockRec& s = db.stock_table[static_cast<std::size_t>(i)];
        const std::string code = store::removeblanks(s.code);
        c.display.line(code, static_cast<int>(static_cast<long>(i) * 100 / stock_count));
        const std::optional<fs::path> csv = margincsvpath(c.options.system_dir, s.code);
        if (!csv) {
            report.bad_codes.push_back(code);
            continue;
        }
        std::vector<EndedRows> ended;
        const MarginCsv got = readmargincsv(*csv, stock, ended);
        for (const EndedRows& e : ended)
            report.ended.push_back(endedrowstext(*csv, e));
        if (got == MarginCsv::Missing) {
            report.without_csv.push_back(code);
            continue;
        }
        if (got == MarginCsv::BadRow) {
            report.bad_rows.push_back(code);
            continue;
        }
        if (stock.passed_over() > 0)
            report.passed_over.push_back(code);
        // The stock's byte offset: data_record 2 starts one record length in, right after the
        // header.
        const std::size_t at = static_cast<std::size_t>(s.data_record - 1) * store::kMarginRecordLength;
        for (int f = 0; f < weeks.files(); ++f)
            if (stock.placed(f)) {
                const std::string_view record = stock.record(f);
                std::memcpy(files[static_cast<std::size_t>(f)].data() + at, record.data(), record.size());
            }
    }

    // The files and vemo.sys's header are staged in one transaction, and nothing on disk changes
    // before commit.
    platform::FileTransaction transaction(c.options.system_dir);
    for (int f = 0; f < weeks.files(); ++f)
        transaction.write(c.options.random_dir / store::marginfilename(f + 1), files[static_cast<std::size_t>(f)]);
    // The header comes from store::diskheader rather than db.sys_header, and only the two margin
    // fields are set on it.
    store::SysHeader header = store::diskheader(c.options.system_dir);
    header.first_margin_file = 1;
    header.last_margin_file = weeks.files();
    store::rewriterecords(c.options.system_dir / store::kSysFileName, store::kSysRecordLength,
        { store::encodesysheader(header) }, &transaction);
    transaction.commit();
    // The loaded header takes the new range only after commit returns, so a throw from the
    // transaction leaves it as it was.
    db.sys_header.first_margin_file = 1;
    db.sys_header.last_margin_file = weeks.files();
    db.sys_header.raw = store::encodesysheader(header);
    return report;
}

std::string LastLineReport::message() const
{
    std::string text;
    if (!bad_codes.empty())
        text += "ファイル名にできない文字を含むコード：" + joinedmargincodes(bad_codes) + "\r\n";
    if (!missing.empty())
        text += "ＣＳＶファイルがないコード：" + joinedmargincodes(missing) + "\r\n";
    if (text.empty())
        return text;
    return "ＣＳＶファイル" + std::to_string(files) + "個の最後の行を削除しました。\r\n" + text;
}

LastLineReport marginlastlinecut(const fs::path& system_dir, const fs::path& list, update::RunDisplay& display)
{
    std::optional<std::vector<std::string>> lines;
    try {
        lines = platform::read_any_text_lines(list);
    } catch (const platform::UndecodedText& e) {
        throw BuildRefused(e.what());
    }
    if (!lines || !platform::isfile(list))
        throw BuildRefused("銘柄リストを読み込めません：" + list.string());
    LastLineReport report;
    platform::FileTransaction transaction(system_dir);
    // Taking at least 1 keeps the progress divisor nonzero for an empty list.
    const std::size_t count = std::max<std::size_t>(lines->size(), 1);
    for (std::size_t i = 0; i < lines->size(); ++i) {
        const std::string& line = (*lines)[i];
        // Length is counted in code points, so an 8-character line written in UTF-8 is skipped
        // like "20240105".
        if (utf8chars(line) == kMarginShortDateChars)
            continue;
        // Field 1 is the code. A bad code is reported as listed, while a missing file's code is
        // reported without blanks.
        const std::string code = line.substr(0, line.find(','));
        display.line(code, static_cast<int>((i + 1) * 100 / count));
        const std::optional<fs::path> csv = margincsvpath(system_dir, code);
        if (!csv) {
            report.bad_codes.push_back(code);
            continue;
        }
        const std::optional<std::string> bytes
            = platform::isfile(*csv) ? platform::read_file_bytes(*csv) : std::optional<std::string>();
        if (!bytes) {
            report.missing.push_back(store::removeblanks(code));
            continue;
        }
        std::vector<std::string_view> kept;
        eachline(*bytes, [&kept](std::string_view l) { kept.push_back(l); });
        // Only the last line goes. A one-line file becomes empty, and an empty file stays empty.
        if (!kept.empty())
            kept.pop_back();
        // Every kept line is written back ending in CR LF.
        std::string out;
        for (std::string_view l : kept)
            out.append(l).append("\r\n");
        // The write is only staged, and no CSV changes unless the loop reaches commit.
        transaction.write(*csv, out);
        ++report.files;
    }
    transaction.commit();
    return report;
}

} // namespace maintenance

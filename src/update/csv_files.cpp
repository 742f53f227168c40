// The per-stock CSV price files: the daily pass appends each stock's day, the weekly pass starts or extends its
// week; new listings get their header lines and are logged.
#include "update/csv_files.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/date.h"
#include "platform/file_transaction.h"
#include "platform/files.h"
#include "platform/prompter.h"
#include "platform/text.h"
#include "store/price_files.h"
#include "store/text_helpers.h"
#include "store/usdate.h"
#include "update/day_append.h"
#include "update/day_prices.h"
#include "update/day_rewrite.h"
#include "update/update_file.h"
#include "update/update_helpers.h"

namespace update {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kDailyCaption = "ポルカナ（ＣＳＶ株価更新：日足）";
constexpr std::string_view kWeeklyCaption = "ポルカナ（ＣＳＶ株価更新：週足）";
constexpr std::string_view kLogTitle = "新規上場銘柄があります";
// Enough of a file's end for its last row; a longer last line makes the whole file be read.
constexpr std::uint64_t kTailBytes = 512;
// A row: date, open, high, low, close, volume.
constexpr std::size_t kRowFields = 6;

// A stock line's fields as the CSV files use them.
struct CsvLine {
    std::string code; // blanks removed, a ticker code
    std::vector<std::string> f; // the line's fields, 0-based
    bool traded() const { return !isnotrade(f[7]); }
    std::string row(const std::string& date) const
    {
        return date + "," + f[3] + "," + f[4] + "," + f[5] + "," + f[6] + "," + f[7];
    }
    std::string header() const { return code + "," + f[2]; }
};

// A row of a per-stock file: a date and five numbers.
struct Row {
    double date = 0;
    std::vector<std::string> f;
    std::vector<platform::Currency> v; // v[1..5]: the five numbers
};

std::optional<Row> datarow(const std::string& line)
{
    Row r;
    r.f = store::splitfields(line, ",");
    if (r.f.size() < kRowFields)
        return std::nullopt;
    const std::optional<double> date = platform::parsedate(r.f[0]);
    if (!date)
        return std::nullopt;
    r.date = *date;
    r.v.resize(kRowFields);
    for (std::size_t i = 1; i < kRowFields; ++i)
        if (!platform::Currency::parse(store::removeblanks(r.f[i]), r.v[i]))
            return std::nullopt;
    return r;
}

bool istraded(std::string_view volume) { return !isnotrade(volume); }

// The data rows of a per-stock file, oldest first, each with its line's index in `lines`.
std::vector<std::pair<std::size_t, Row>> datarows(const std::vector<std::string>& lines)
{
    std::vector<std::pair<std::size_t, Row>> rows;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (std::optional<Row> r = datarow(lines[i]))
            rows.emplace_back(i, std::move(*r));
    return rows;
}

// The week a day opens, as the weekly pass counts weeks: a day whose weekday is not after that of the week's
// first day, or that lies 7 days or more after it, opens the next.
bool opensweek(double day, double week_start)
{
    return platform::weekday(day) <= platform::weekday(week_start) || day - week_start >= 7;
}

// Replaces a per-stock file with `bytes` through a temporary file renamed over it, with no flush of its own: the
// day's transaction journals the file's old content first, and the pass rewrites thousands of these small files
// (a flush each took most of the run); a failure still leaves the old file whole.
void writeover(const fs::path& path, std::string_view out, unsigned mode)
{
    // The temporary file is one that no one else has (a name left by a killed write, or another write's, is never
    // written over or renamed into place).
    fs::path temporary;
    const int fd = platform::create_temporary(path, temporary, mode);
    if (fd < 0)
        throw std::runtime_error("ＣＳＶ株価データを書き込めません：" + path.string());
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::write(fd, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0 || done < out.size()) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw std::runtime_error("ＣＳＶ株価データを書き込めません：" + path.string());
    }
    std::error_code failed;
    fs::rename(temporary, path, failed);
    if (failed) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw fs::filesystem_error("cannot rename", temporary, path, failed);
    }
}

// `row` in place of the rows among `lines` dated from `first` to `last`, or put among them in date order: the
// file's bytes from the first of `lines` on.
std::string putrow(const std::vector<std::string>& lines, double first, double last, const std::string& row)
{
    std::vector<std::string> out;
    out.reserve(lines.size() + 1);
    bool placed = false;
    for (const std::string& line : lines) {
        // A line dated before `first` stays as it is whether or not the rest of it reads as a row: its date alone
        // spares the reading of its numbers.
        const std::optional<double> date = platform::parsedate(std::string_view(line).substr(0, line.find(',')));
        if (date && *date < first) {
            out.push_back(line);
            continue;
        }
        const std::optional<Row> r = datarow(line);
        if (r && r->date >= first && r->date <= last) {
            if (!placed)
                out.push_back(row);
            placed = true;
            continue;
        }
        if (r && r->date > last && !placed) {
            out.push_back(row);
            placed = true;
        }
        out.push_back(line);
    }
    if (!placed)
        out.push_back(row);
    std::string bytes;
    for (const std::string& line : out) {
        bytes += platform::utf8_to_cp932(line);
        bytes += "\r\n";
    }
    return bytes;
}

// Whether `text` is a date as the files write it, "yyyy/mm/dd": such dates sort as their texts do.
bool iswrittendate(std::string_view text)
{
    const auto digit = [&text](std::size_t i) { return text[i] >= '0' && text[i] <= '9'; };
    return text.size() == 10 && text[4] == '/' && text[7] == '/' && digit(0) && digit(1) && digit(2) && digit(3)
        && digit(5) && digit(6) && digit(8) && digit(9);
}

// Whether a line (its CR LF taken off) stays byte for byte as it is, wherever a row dated from `cutoff` on is put:
// it is read back as the bytes it has, and it is no row or a row dated before `cutoff` (`cutoff_text` its
// "yyyy/mm/dd").
bool staysbefore(std::string_view line, double cutoff, std::string_view cutoff_text)
{
    if (platform::all_ascii(line)) {
        // The rows the files are made of, told by their date's text alone: no number of them is read.
        if (line.size() > cutoff_text.size() && line[cutoff_text.size()] == ','
            && iswrittendate(line.substr(0, cutoff_text.size())))
            return line.substr(0, cutoff_text.size()) < cutoff_text;
    } else if (platform::utf8_to_cp932(platform::cp932_to_utf8(line)) != line) {
        return false;
    }
    const std::optional<Row> r = datarow(platform::cp932_to_utf8(line));
    return !r || r->date < cutoff;
}

// The first byte from `at` on that is a CR, an LF or no ASCII, or `size`: eight bytes at a time, as the rows between
// the dates are only passed over.
std::size_t nextspecial(const char* text, std::size_t at, std::size_t size)
{
    constexpr std::uint64_t ones = 0x0101010101010101u;
    constexpr std::uint64_t highs = 0x8080808080808080u;
    for (; at + 8 <= size; at += 8) {
        std::uint64_t w;
        std::memcpy(&w, text + at, 8);
        const std::uint64_t cr = w ^ (ones * '\r');
        const std::uint64_t lf = w ^ (ones * '\n');
        // A zero byte of `cr` or `lf`, or a high bit of `w`: exact up to the first, which is all that is asked.
        const std::uint64_t found = (((cr - ones) & ~cr) | ((lf - ones) & ~lf) | w) & highs;
        if (found != 0) {
            static_assert(std::endian::native == std::endian::little);
            return at + static_cast<std::size_t>(std::countr_zero(found) / 8);
        }
    }
    for (; at < size; ++at) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (c == '\r' || c == '\n' || c >= 0x80)
            break;
    }
    return at;
}

// Whether every line of `lines` (whole lines, the last ending in LF) ends in CR LF, has no other CR and stays byte
// for byte as it is (staysbefore()). Every line of every file is looked at, so the rows the files are made of (ASCII,
// a "yyyy/mm/dd," date first) are told in one pass over their bytes; any other line goes through staysbefore().
// `earlier` (no later than `cutoff`) is told on the way: `earlier_until` becomes the start of the first line that
// does not stay before it (the end of `lines` when every line does), so that the same lines need not be looked at
// again for it.
bool staybefore(std::string_view lines, double cutoff, double earlier = 0, std::size_t* earlier_until = nullptr)
{
    const std::string cutoff_text = platform::formatdate(cutoff);
    const std::string earlier_text = earlier_until ? platform::formatdate(earlier) : std::string();
    bool earlier_stays = earlier_until != nullptr;
    const std::size_t date = cutoff_text.size();
    const char* const text = lines.data();
    const std::size_t size = lines.size();
    for (std::size_t from = 0; from < size;) {
        if (size - from > date + 1 && text[from + date] == ',' && iswrittendate(lines.substr(from, date))) {
            const std::size_t end = nextspecial(text, from + date + 1, size);
            if (end + 1 < size && text[end] == '\r' && text[end + 1] == '\n') {
                if (std::memcmp(text + from, cutoff_text.data(), date) >= 0)
                    return false;
                if (earlier_stays && std::memcmp(text + from, earlier_text.data(), date) >= 0) {
                    earlier_stays = false;
                    *earlier_until = from;
                }
                from = end + 2;
                continue;
            }
        }
        const std::size_t lf = lines.find('\n', from);
        if (lf == std::string_view::npos || lf == from || text[lf - 1] != '\r')
            return false;
        const std::string_view line = lines.substr(from, lf - 1 - from);
        if (line.find('\r') != std::string_view::npos || !staysbefore(line, cutoff, cutoff_text))
            return false;
        if (earlier_stays && !staysbefore(line, earlier, earlier_text)) {
            earlier_stays = false;
            *earlier_until = from;
        }
        from = lf + 1;
    }
    if (earlier_stays)
        *earlier_until = size;
    return true;
}

// A per-stock file read for a day put among its rows: its bytes before `kept` stay as they are, and `lines` are the
// lines from there on, as read_text_lines reads them.
struct FileTail {
    std::size_t kept = 0;
    std::vector<std::string> lines;
};

// The file's lines from its last row dated before `cutoff` on (the rows a day from `cutoff` on is put among), found
// from its end; every line before that row must stay as it is (staysbefore(), each ending in CR LF), else the whole
// file is read, as it is with CsvRead::Whole or with no such row. The same day again on every stock of the market
// thus reads a few rows of each file instead of its thousands. The lines before `checked` (a line's start) are known
// to stay before `cutoff` and are not looked at again; `earlier` and `earlier_until` as staybefore() tells them,
// `earlier_until` 0 when the whole file is read.
FileTail readtail(std::string_view bytes, double cutoff, CsvRead read, std::size_t checked = 0, double earlier = 0,
    std::size_t* earlier_until = nullptr)
{
    if (earlier_until)
        *earlier_until = 0;
    FileTail tail;
    if (read == CsvRead::Tail) {
        // From the end, line by line: a position after an LF always starts a line, whatever ends the others.
        std::size_t next = bytes.size();
        std::size_t found = std::string_view::npos;
        while (next > 0) {
            const std::size_t lf = next >= 2 ? bytes.rfind('\n', next - 2) : std::string_view::npos;
            const std::size_t start = lf == std::string_view::npos ? 0 : lf + 1;
            std::string_view line = bytes.substr(start, next - start);
            if (!line.empty() && line.back() == '\n')
                line.remove_suffix(1);
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            if (line.find('\r') == std::string_view::npos) {
                const std::optional<Row> r = datarow(platform::cp932_to_utf8(line));
                if (r && r->date < cutoff) {
                    found = start;
                    break;
                }
            }
            next = start;
        }
        // What is told of `earlier` holds for every line before where it is told from: only from the file's start.
        if (found != std::string_view::npos && found > 0
            && (found <= checked
                || staybefore(
                    bytes.substr(checked, found - checked), cutoff, earlier, checked == 0 ? earlier_until : nullptr)))
            tail.kept = found;
        if (tail.kept == 0 && earlier_until)
            *earlier_until = 0;
    }
    for (const std::string_view line : platform::split_line_views(bytes.substr(tail.kept)))
        tail.lines.push_back(platform::cp932_to_utf8(line));
    return tail;
}

// A day put among a file's rows: the file's bytes from `kept` on become `tail`, the bytes before stay as they are.
// Of a daily file, `week_checked`: the lines before it stay before the day's calendar week (0: nothing is known).
struct TailChange {
    std::size_t kept = 0;
    std::string tail;
    std::size_t week_checked = 0;
};

// The Sunday that starts the calendar week of `day`: every week the weekly pass counts lies within one.
double weekstart(double day) { return day - (platform::weekday(day) - 1); }

// Every line whose first field is `date` becomes `row`; the file is replaced as writeover() replaces it.
void replacerows(const fs::path& path, const std::string& date, const std::string& row)
{
    const std::optional<std::string> bytes = platform::read_file_bytes(path);
    if (!bytes)
        throw std::runtime_error("ＣＳＶ株価データを読み込めません：" + path.string());
    const std::string key = platform::utf8_to_cp932(date) + ",";
    const std::string replacement = platform::utf8_to_cp932(row);
    std::string out;
    out.reserve(bytes->size() + replacement.size());
    for (const std::string& line : platform::split_lines(*bytes)) {
        out += line.compare(0, key.size(), key) == 0 || line == key.substr(0, key.size() - 1) ? replacement : line;
        out += "\r\n";
    }
    writeover(path, out, 0666);
}

std::optional<TailChange> dayagain(
    std::string_view daily, double day, const std::optional<std::string>& row, CsvRead read = CsvRead::Tail);
std::optional<TailChange> weekagain(std::string_view daily, std::string_view weekly, double day,
    CsvRead read = CsvRead::Tail, std::size_t daily_checked = 0);

// A rewrite in place of a per-stock file's bytes from `offset` on, which the file had `old_size` bytes of.
struct TailWrite {
    fs::path path;
    std::uint64_t offset = 0;
    std::uint64_t old_size = 0;
    std::string bytes;
};

// A file's tail rewritten in place: the new bytes written from the offset, the file cut after them when it was
// longer. Throws when a byte cannot be written.
void writetail(const TailWrite& w)
{
    const auto fail = [&w] { throw std::runtime_error("ＣＳＶ株価データを書き込めません：" + w.path.string()); };
    const int fd = ::open(w.path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        fail();
    const std::uint64_t end = w.offset + w.bytes.size();
    bool ok = platform::write_all_at(fd, w.bytes, w.offset)
        && (end >= w.old_size || ::ftruncate(fd, static_cast<off_t>(end)) == 0);
    ok = ::close(fd) == 0 && ok;
    if (!ok)
        fail();
}

class CsvUpdate {
public:
    explicit CsvUpdate(UpdateRun& run)
        : run_(run)
        , c_(run.context())
        , tx_(run.transaction() ? *run.transaction() : own_.emplace(c_.options.system_dir))
    {
    }
    void run();

private:
    // Every change goes through the day's transaction: a file appended to has its old length journalled first, a
    // file replaced whole or removed its old content. Each costs nothing once the file is journalled so.
    void append(const fs::path& path, const std::string& line)
    {
        tx_.keeplength(path);
        platform::append_text_lines(path, { line });
    }
    void replacing(const fs::path& path)
    {
        tx_.keepforwrite({ path });
        replaced_.insert(path);
    }
    void removing(const fs::path& path)
    {
        tx_.remove(path);
        replaced_.insert(path);
    }
    // The file (`bytes` as read) with a day put among its rows. Only the bytes from the first that differs on are
    // written, in place, with the other files' of the batch (nothing when none differs): a day that comes again
    // changes a row or two at the end of a file of thousands. A file this step replaces whole (kept under a second
    // name that is the same file until then) or a change too large to hold for the batch is replaced whole.
    void rewrite(const fs::path& path, const std::string& code, std::string_view bytes, const TailChange& change);
    // The batch: the old bytes of every rewrite journalled in one write, then each file written.
    void writetails();
    // The batch written first when it holds a file of `code`, which is about to be read or changed.
    void beforefilesof(const std::string& code)
    {
        if (tail_codes_.count(code) != 0)
            writetails();
    }
    void writelines(const fs::path& path, const std::vector<std::string>& lines)
    {
        replacing(path);
        platform::write_text_lines(path, lines);
    }
    void writebytes(const fs::path& path, std::string_view bytes)
    {
        replacing(path);
        platform::write_file_atomically(path, bytes);
    }
    // Journals the files of a pass in one write: the old length of each (a new file as new), and the old content of
    // each that `ahead` says the pass replaces (named once in the pass, so nothing appends to it before); a file whose
    // rows the pass rewrites in place (named once) is journalled by its batch, and only when a byte of it changes.
    enum class Ahead { Length, Whole, Rewritten };
    struct PassFile {
        fs::path path;
        double day = 0;
        bool traded = false;
        bool placed = false; // the daily pass put the day among the rows the daily file had
    };
    void keepahead(const std::vector<PassFile>& files, Ahead (*ahead)(const PassFile&));
    // The per-stock files of the update file's stock lines in `folder`, with the day, whether it was traded and
    // (after the daily pass, by line) whether the day was placed among the daily file's rows.
    std::vector<PassFile> passfiles(const fs::path& folder, const std::vector<bool>& placed = {}) const;
    // The daily pass puts a day the file already reaches among its rows, which rewrites the rows from there on.
    static Ahead placesday(const PassFile& day);
    // The weekly pass merges a traded day into the file's last week, which replaces the file, or makes a placed
    // day's week again, which rewrites the rows from that week on.
    static Ahead replacesweek(const PassFile& week);
    std::optional<CsvLine> stock(const std::string& line) const;
    void check();
    bool daily(const CsvLine& s, double day);
    bool dailyrewrite(const CsvLine& s, double day);
    bool weekly(const CsvLine& s, double date, bool placed);
    bool weeklyrewrite(const CsvLine& s, double day);
    void failed(const std::string& line) { failed_.push_back(line); }
    int percent(const std::string& line);

    UpdateRun& run_;
    UpdateContext& c_;
    std::optional<platform::FileTransaction> own_; // when no driver runs the step
    platform::FileTransaction& tx_;
    std::vector<std::string> lines_;
    std::uintmax_t length_ = 1;
    std::uintmax_t read_ = 0;
    std::vector<std::string> failed_;
    bool placed_ = false; // the last daily() put its day among the rows the file had
    std::vector<std::string> listed_; // the new-listing log's entries
    std::set<std::string> listed_codes_;
    std::set<fs::path> replaced_; // the files kept whole: never changed in place
    // By code, of a daily file the daily pass put a day among the rows of: the day, and where the file's lines that
    // stay before the day's week end, for the weekly pass's read of the same file (a code named twice has none).
    std::map<std::string, std::pair<double, std::size_t>> week_checked_;
    std::set<std::string> daily_codes_;
    std::vector<TailWrite> tails_; // the rewrites in place not written yet
    std::set<std::string> tail_codes_;
    std::size_t tail_bytes_ = 0;
};

// A batch of rewrites in place holds no more files or bytes than these: the old bytes of each are journalled and
// held by the transaction until it ends, and a rewrite larger than a few rows is a file replaced whole.
constexpr std::size_t kTailBatchFiles = 1024;
constexpr std::size_t kTailBatchBytes = std::size_t { 4 } << 20;
constexpr std::size_t kTailMost = 64 << 10;

void CsvUpdate::rewrite(const fs::path& path, const std::string& code, std::string_view bytes, const TailChange& change)
{
    const std::string_view old = bytes.substr(change.kept);
    const std::size_t same = static_cast<std::size_t>(
        std::mismatch(old.begin(), old.end(), change.tail.begin(), change.tail.end()).first - old.begin());
    if (same == old.size() && same == change.tail.size())
        return;
    if (replaced_.count(path) != 0 || old.size() - same > kTailMost || change.tail.size() - same > kTailMost) {
        replacing(path);
        std::string out(bytes.substr(0, change.kept));
        out += change.tail;
        writeover(path, out, 0644);
        return;
    }
    tails_.push_back({ path, change.kept + same, bytes.size(), change.tail.substr(same) });
    tail_codes_.insert(code);
    tail_bytes_ += old.size() - same + change.tail.size() - same;
    if (tails_.size() >= kTailBatchFiles || tail_bytes_ >= kTailBatchBytes)
        writetails();
}

void CsvUpdate::writetails()
{
    if (tails_.empty())
        return;
    // Each range reaches from the first byte written to the old end or the new, whichever is later: the old bytes
    // it covers are journalled, and its old length when it grows; a file cut shorter has every byte it loses
    // journalled.
    std::vector<platform::FileTransaction::FileRanges> ranges;
    ranges.reserve(tails_.size());
    for (const TailWrite& w : tails_)
        ranges.push_back({ w.path, { { w.offset, std::max<std::uint64_t>(w.old_size - w.offset, w.bytes.size()) } } });
    tx_.keepranges(ranges);
    for (const TailWrite& w : tails_)
        writetail(w);
    tails_.clear();
    tail_codes_.clear();
    tail_bytes_ = 0;
}

int CsvUpdate::percent(const std::string& line)
{
    read_ += platform::cp932_length(line) + 2;
    return static_cast<int>(std::min<std::uintmax_t>(read_ * 100 / length_, 100));
}

std::optional<CsvLine> CsvUpdate::stock(const std::string& line) const
{
    CsvLine s;
    s.f = store::splitfields(line, ",");
    if (s.f.size() < static_cast<std::size_t>(kStockLineMinFields))
        return std::nullopt;
    s.code = s.f[0];
    if (!store::istickercode(s.code))
        return std::nullopt;
    return s;
}

// Before the first write: every date a day that is no later than today's US date and, when the database is
// updated too, one that its step stores (a later day for the append, alone in the file; stored days for the
// rewrite); every stock line one that the database step takes. Throws naming the line; nothing is written then.
void CsvUpdate::check()
{
    const fs::path& path = run_.file().path;
    const double today = store::ustoday(c_.clock);
    const bool database = c_.choices.database;
    const double newest = database ? store::neweststoreddate(c_.options) : 0;
    const bool appended = run_.file().date > newest;
    const std::map<double, DaySlot> stored
        = database && !appended ? storeddays(c_.options) : std::map<double, DaySlot> {};
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const std::string& line = lines_[i];
        const std::string where = "株価更新用ファイルの" + std::to_string(i + 1) + "行目";
        if (isdateline(line)) {
            const double day = *datelinedate(line);
            if (day > today)
                throw std::runtime_error(where + "の日付（" + platform::formatdate(day) + "）が米国の今日の日付（"
                    + platform::formatdate(today) + "）より後です：" + path.string());
            if (database && appended && day != run_.file().date)
                throw std::runtime_error(where + "に別の日付があります：" + line + "（" + path.string() + "）");
            if (database && !appended && !stored.count(day))
                throw std::runtime_error(
                    where + "の日付：" + platform::formatdate(day) + "が見つかりません。（" + path.string() + "）");
            continue;
        }
        if (line.empty())
            continue;
        const std::vector<std::string> f = store::splitfields(line, ",");
        checkstockfields(f, line);
        if (!stock(line))
            continue;
        checkdaynumbers(DayLine { f[0], f[3], f[4], f[5], f[6], f[7] });
    }
}

bool CsvUpdate::daily(const CsvLine& s, double day)
{
    beforefilesof(s.code);
    if (!daily_codes_.insert(s.code).second)
        week_checked_[s.code] = { 0, 0 };
    const fs::path path = c_.paths.csvday_dir / (s.code + ".csv");
    const std::string date = platform::formatdate(day);
    // A day the file already reaches is put in its place: a stored day's row is replaced, never repeated after
    // a later one.
    if (platform::isfile(path)) {
        const std::optional<std::string> last = lastline(path);
        const std::optional<Row> row = last ? datarow(*last) : std::nullopt;
        if (row && row->date >= day) {
            placed_ = true;
            return dailyrewrite(s, day);
        }
    }
    if (s.traded()) {
        append(path, s.row(date));
        return true;
    }
    if (!platform::isfile(path)) {
        writelines(path, { s.header(), std::string(kCsvHeading) });
        return true;
    }
    // An untraded day repeats the last row's prices; a header or damaged last line has none to give.
    const std::optional<std::string> last = lastline(path);
    const std::optional<Row> row = last ? datarow(*last) : std::nullopt;
    if (!row)
        return false;
    append(path, date + "," + row->f[1] + "," + row->f[2] + "," + row->f[3] + "," + row->f[4] + ",0");
    return true;
}

// A per-stock file's bytes; nothing when it is no file or cannot be read.
std::optional<std::string> filebytes(const fs::path& path)
{
    if (!platform::isfile(path))
        return std::nullopt;
    return platform::read_file_bytes(path);
}

bool CsvUpdate::dailyrewrite(const CsvLine& s, double day)
{
    const fs::path path = c_.paths.csvday_dir / (s.code + ".csv");
    const std::optional<std::string> bytes = filebytes(path);
    if (!bytes)
        throw std::runtime_error("ＣＳＶ株価データを読み込めません：" + path.string());
    const std::optional<TailChange> change
        = dayagain(*bytes, day, s.traded() ? std::optional(s.row(platform::formatdate(day))) : std::nullopt);
    if (!change)
        return false;
    if (!week_checked_.count(s.code))
        week_checked_[s.code] = { day, change->week_checked };
    rewrite(path, s.code, *bytes, *change);
    return true;
}

// A day the weekly file already reaches: its week's row is made again from the daily rows of that week, as the
// weekly pass would have made it day by day.
bool CsvUpdate::weeklyrewrite(const CsvLine& s, double day)
{
    const fs::path week = c_.paths.csvweek_dir / (s.code + ".csv");
    const fs::path daily = c_.paths.csvday_dir / (s.code + ".csv");
    const std::optional<std::string> days = filebytes(daily);
    const std::optional<std::string> weeks = filebytes(week);
    if (!days || !weeks)
        throw std::runtime_error("ＣＳＶ株価データを読み込めません：" + (days ? week : daily).string());
    const auto checked = week_checked_.find(s.code);
    const std::optional<TailChange> change = weekagain(*days, *weeks, day, CsvRead::Tail,
        checked != week_checked_.end() && checked->second.first == day ? checked->second.second : 0);
    if (!change)
        return false;
    rewrite(week, s.code, *weeks, *change);
    return true;
}

// placed: the daily pass put the day among the rows it already had, so its week may be any of the file's.
bool CsvUpdate::weekly(const CsvLine& s, double date, bool placed)
{
    beforefilesof(s.code);
    const fs::path week = c_.paths.csvweek_dir / (s.code + ".csv");
    const fs::path day = c_.paths.csvday_dir / (s.code + ".csv");
    const std::string date_text = platform::formatdate(date);
    bool newlisting = false;
    if (!platform::isfile(week)) {
        if (platform::isfile(day))
            writebytes(c_.paths.systemsave_dir / (s.code + ".csv"), platform::read_file_bytes(day).value_or(""));
        writelines(week, { s.header(), std::string(kCsvHeading) });
        newlisting = true;
        if (listed_codes_.insert(s.code).second)
            listed_.push_back(s.header());
    }
    const std::string last = lastline(week).value_or("");
    if (store::splitfields(last, ",").front() == "年月日") {
        if (s.traded()) {
            append(week, s.row(date_text));
        } else {
            removing(day);
            removing(week);
            newlisting = false;
        }
    } else {
        const std::optional<Row> row = datarow(last);
        if (!row)
            return false;
        if (placed)
            return weeklyrewrite(s, date);
        const bool new_week = platform::weekday(date) <= platform::weekday(row->date) || date - row->date >= 7;
        if (new_week) {
            const std::string& c = row->f[4];
            append(week, s.traded() ? s.row(date_text) : date_text + "," + c + "," + c + "," + c + "," + c + ",0");
        } else if (s.traded()) {
            platform::Currency high, low, volume;
            if (!platform::Currency::parse(store::removeblanks(s.f[4]), high)
                || !platform::Currency::parse(store::removeblanks(s.f[5]), low)
                || !platform::Currency::parse(store::removeblanks(s.f[7]), volume))
                return false;
            const std::string merged = platform::formatdate(row->date) + "," + row->f[1] + ","
                + (high > row->v[2] ? s.f[4] : row->f[2]) + "," + (low < row->v[3] ? s.f[5] : row->f[3]) + "," + s.f[6]
                + "," + (row->v[5] + volume).to_string();
            replacing(week);
            replacerows(week, row->f[0], merged);
        }
    }
    if (newlisting)
        writebytes(day, platform::read_file_bytes(week).value_or(""));
    return true;
}

void CsvUpdate::run()
{
    const fs::path& path = run_.file().path;
    if (c_.paths.csvday_dir.empty() || c_.paths.csvweek_dir.empty())
        throw std::runtime_error("ＣＳＶ株価データのフォルダ（csvday_dir、csvweek_dir）が設定されていません。");
    if (c_.paths.systemsave_dir.empty())
        throw std::runtime_error(
            "バックアップフォルダ（systemsave_dir）が設定されていないため、ＣＳＶ株価データを更新できません。");
    std::vector<std::string> lines = readdatedlines(path);
    lines_ = std::move(lines);
    check();
    length_ = std::max<std::uintmax_t>(fs::file_size(path), 1);
    fs::create_directories(c_.paths.csvday_dir);
    fs::create_directories(c_.paths.csvweek_dir);
    fs::create_directories(c_.paths.systemsave_dir);

    keepahead(passfiles(c_.paths.csvday_dir), &CsvUpdate::placesday);

    // Lines that fail in the daily pass are left alone by the weekly pass, so each writes all or nothing.
    std::vector<bool> skip(lines_.size(), false);
    std::vector<bool> placed(lines_.size(), false);
    std::string log_date;
    run_.caption(kDailyCaption);
    read_ = 0;
    double date = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const std::string& line = lines_[i];
        const int done = percent(line);
        if (isdateline(line)) {
            date = *datelinedate(line);
            log_date = line;
            continue;
        }
        if (line.empty())
            continue;
        const std::optional<CsvLine> s = stock(line);
        run_.line(s ? s->code : std::string(), done);
        placed_ = false;
        if (!s || !daily(*s, date)) {
            skip[i] = true;
            failed(line);
        }
        placed[i] = placed_;
    }
    writetails();
    run_.line("", 100);

    keepahead(passfiles(c_.paths.csvweek_dir, placed), &CsvUpdate::replacesweek);
    run_.caption(kWeeklyCaption);
    read_ = 0;
    double day = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const std::string& line = lines_[i];
        const int done = percent(line);
        if (isdateline(line)) {
            day = *datelinedate(line);
            continue;
        }
        if (line.empty() || skip[i])
            continue;
        const std::optional<CsvLine> s = stock(line);
        if (!s)
            continue;
        run_.line(s->code, done);
        if (!weekly(*s, day, placed[i]))
            failed(line);
    }
    writetails();
    run_.line("", 100);

    if (!listed_.empty()) {
        std::string text(kLogTitle);
        for (const std::string& entry : listed_)
            text += "\r" + entry;
        text += "\r\n";
        writebytes(c_.paths.csvday_dir / newlistinglogname(log_date), platform::utf8_to_cp932(text));
    }
    if (!failed_.empty()) {
        for (const std::string& l : failed_)
            run_.csvunwrittenline(l);
        c_.prompter.message("ＣＳＶ株価データに書き込めなかった行があります（" + std::to_string(failed_.size())
                + "行）：" + listedlines(failed_),
            platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation, 1 });
    }
    if (own_)
        own_->commit();
}

std::vector<CsvUpdate::PassFile> CsvUpdate::passfiles(const fs::path& folder, const std::vector<bool>& placed) const
{
    std::vector<PassFile> files;
    double day = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const std::string& line = lines_[i];
        if (isdateline(line)) {
            day = *datelinedate(line);
            continue;
        }
        if (line.empty())
            continue;
        if (const std::optional<CsvLine> s = stock(line))
            files.push_back({ folder / (s->code + ".csv"), day, s->traded(), i < placed.size() && placed[i] });
    }
    return files;
}

CsvUpdate::Ahead CsvUpdate::placesday(const PassFile& day)
{
    // As daily() tells it: the file's last row is of the day or later.
    const std::optional<std::string> last = lastline(day.path);
    const std::optional<Row> row = last ? datarow(*last) : std::nullopt;
    return row && row->date >= day.day ? Ahead::Rewritten : Ahead::Length;
}

CsvUpdate::Ahead CsvUpdate::replacesweek(const PassFile& week)
{
    const std::optional<std::string> last = lastline(week.path);
    const std::optional<Row> row = last ? datarow(*last) : std::nullopt;
    if (!row)
        return Ahead::Length;
    // As weekly() tells it: a placed day makes its week again; a traded day of the last row's week merges into it.
    if (week.placed)
        return Ahead::Rewritten;
    return week.traded && row->date < week.day && !opensweek(week.day, row->date) ? Ahead::Whole : Ahead::Length;
}

void CsvUpdate::keepahead(const std::vector<PassFile>& files, Ahead (*ahead)(const PassFile&))
{
    std::map<fs::path, std::vector<const PassFile*>> named;
    for (const PassFile& f : files)
        named[f.path].push_back(&f);
    std::vector<platform::FileTransaction::FileRanges> lengths;
    std::vector<fs::path> replaced;
    for (const auto& [file, uses] : named) {
        std::error_code missing;
        const std::uintmax_t size = fs::file_size(file, missing);
        const Ahead kept = !missing && uses.size() == 1 ? ahead(*uses.front()) : Ahead::Length;
        if (kept == Ahead::Whole)
            replaced.push_back(file);
        else if (kept == Ahead::Length)
            lengths.push_back({ file, { { missing ? 0 : size, 1 } } });
    }
    tx_.keepforwrite(replaced);
    replaced_.insert(replaced.begin(), replaced.end());
    tx_.keepranges(lengths);
}

} // namespace

namespace {

std::optional<TailChange> dayagain(
    std::string_view daily, double day, const std::optional<std::string>& row, CsvRead read)
{
    std::size_t week_checked = 0;
    const FileTail tail = readtail(daily, day, read, 0, weekstart(day), &week_checked);
    std::string put;
    if (row) {
        put = *row;
    } else {
        // An untraded day repeats the row before it: the tail starts at that row whenever it leaves lines out.
        std::optional<Row> before;
        for (auto& [index, r] : datarows(tail.lines))
            if (r.date < day)
                before = std::move(r);
        if (!before)
            return std::nullopt;
        put = platform::formatdate(day) + "," + before->f[1] + "," + before->f[2] + "," + before->f[3] + ","
            + before->f[4] + ",0";
    }
    return TailChange { tail.kept, putrow(tail.lines, day, day, put), week_checked };
}

std::optional<TailChange> weekagain(
    std::string_view daily, std::string_view weekly, double day, CsvRead read, std::size_t daily_checked)
{
    // The daily rows from the last one before the day's calendar week on. The first row of that week (up to the
    // day) opens a week however the rows before it were counted, as each of those lies in an earlier calendar week;
    // without such a row every row is counted from the first.
    const double sunday = weekstart(day);
    FileTail days = readtail(daily, sunday, read, daily_checked);
    std::vector<std::pair<std::size_t, Row>> rows = datarows(days.lines);
    if (days.kept > 0) {
        const auto opening
            = std::find_if(rows.begin(), rows.end(), [sunday](const auto& r) { return r.second.date >= sunday; });
        if (opening == rows.end() || opening->second.date > day) {
            days = readtail(daily, sunday, CsvRead::Whole);
            rows = datarows(days.lines);
        }
    }
    std::size_t first = rows.size();
    for (std::size_t i = 0; i < rows.size() && rows[i].second.date <= day; ++i)
        if (i == 0 || opensweek(rows[i].second.date, rows[first].second.date))
            first = i;
    if (first == rows.size())
        return std::nullopt;
    std::size_t end = first + 1;
    while (end < rows.size() && !opensweek(rows[end].second.date, rows[first].second.date))
        ++end;
    const Row& opening = rows[first].second;
    std::vector<std::string> w;
    platform::Currency high, low, volume;
    if (istraded(opening.f[5])) {
        w = { opening.f[0], opening.f[1], opening.f[2], opening.f[3], opening.f[4], opening.f[5] };
        high = opening.v[2];
        low = opening.v[3];
        volume = opening.v[5];
    } else {
        const std::string& c = opening.f[4];
        w = { opening.f[0], c, c, c, c, "0" };
        high = low = opening.v[4];
    }
    for (std::size_t i = first + 1; i < end; ++i) {
        const Row& r = rows[i].second;
        if (!istraded(r.f[5]))
            continue;
        if (r.v[2] > high) {
            high = r.v[2];
            w[2] = r.f[2];
        }
        if (r.v[3] < low) {
            low = r.v[3];
            w[3] = r.f[3];
        }
        w[4] = r.f[4];
        volume = volume + r.v[5];
        w[5] = volume.to_string();
    }
    w[0] = platform::formatdate(opening.date);
    std::string row = w[0];
    for (std::size_t k = 1; k < w.size(); ++k)
        row += "," + w[k];
    const FileTail weeks = readtail(weekly, opening.date, read);
    return TailChange { weeks.kept, putrow(weeks.lines, opening.date, rows[end - 1].second.date, row) };
}

// The file's bytes with the change made.
std::optional<std::string> changed(std::string_view bytes, const std::optional<TailChange>& change)
{
    if (!change)
        return std::nullopt;
    std::string out(bytes.substr(0, change->kept));
    out += change->tail;
    return out;
}

} // namespace

std::optional<std::string> csvdayagain(
    std::string_view daily, double day, const std::optional<std::string>& row, CsvRead read, std::size_t* week_checked)
{
    const std::optional<TailChange> change = dayagain(daily, day, row, read);
    if (week_checked)
        *week_checked = change ? change->week_checked : 0;
    return changed(daily, change);
}

std::optional<std::string> csvweekagain(
    std::string_view daily, std::string_view weekly, double day, CsvRead read, std::size_t daily_checked)
{
    return changed(weekly, weekagain(daily, weekly, day, read, daily_checked));
}

std::optional<std::string> lastline(const fs::path& path)
{
    // One read of the file's end: every file of a pass is asked, twice.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
    const std::uint64_t from = size > kTailBytes ? size - kTailBytes : 0;
    std::string bytes(static_cast<std::size_t>(size - from), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(from + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(done);
    while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r'))
        bytes.pop_back();
    std::size_t start = bytes.find_last_of("\r\n");
    if (start == std::string::npos && from > 0) {
        const std::optional<std::vector<std::string>> lines = platform::read_text_lines(path);
        if (!lines || lines->empty())
            return std::nullopt;
        return lines->back();
    }
    const std::string last = start == std::string::npos ? bytes : bytes.substr(start + 1);
    if (last.empty() && from == 0 && bytes.empty())
        return std::nullopt;
    return platform::cp932_to_utf8(last);
}

std::string newlistinglogname(std::string_view date_line)
{
    std::string name = "K";
    name += date_line;
    name += ".LOG";
    return name;
}

void csvupdate(UpdateRun& run) { CsvUpdate(run).run(); }

} // namespace update

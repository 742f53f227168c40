// The per-stock CSV price files: the daily pass appends each stock's day, the weekly pass starts or extends its
// week; new listings get their header lines and are logged.
#include "update/csv_files.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <stdexcept>
#include <vector>

#include "platform/date.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/text_helpers.h"
#include "update/day_append.h"
#include "update/update_file.h"
#include "update/update_helpers.h"

namespace update {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kDailyCaption = "ポルカナ（ＣＳＶ株価更新：日足）";
constexpr std::string_view kWeeklyCaption = "ポルカナ（ＣＳＶ株価更新：週足）";
constexpr std::string_view kLogTitle = "新規上場銘柄があります";
// Enough of a file's end for its last row; a longer last line makes the whole file be read.
constexpr std::streamoff kTailBytes = 512;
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

void append(const fs::path& path, const std::string& line) { platform::append_text_lines(path, { line }); }

// Every line whose first field is `date` becomes `row`; the file is replaced through a temporary file and a
// rename. A week's update rewrites thousands of these small files, so each is not flushed to the disk on its own
// (that took most of the run); a failure still leaves the old file whole.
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
    const fs::path temporary = platform::temporary_path(path);
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(out.data(), static_cast<std::streamsize>(out.size()));
        file.close();
        if (!file) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            throw std::runtime_error("ＣＳＶ株価データを書き込めません：" + path.string());
        }
    }
    fs::rename(temporary, path);
}

class CsvUpdate {
public:
    explicit CsvUpdate(UpdateRun& run)
        : run_(run)
        , c_(run.context())
    {
    }
    void run();

private:
    std::optional<CsvLine> stock(const std::string& line);
    bool daily(const CsvLine& s, const std::string& date);
    bool weekly(const CsvLine& s, double date);
    void failed(const std::string& line) { failed_.push_back(line); }
    int percent(const std::string& line);

    UpdateRun& run_;
    UpdateContext& c_;
    std::vector<std::string> lines_;
    std::uintmax_t length_ = 1;
    std::uintmax_t read_ = 0;
    std::vector<std::string> failed_;
    std::vector<std::string> listed_; // the new-listing log's entries
    std::set<std::string> listed_codes_;
};

int CsvUpdate::percent(const std::string& line)
{
    read_ += platform::cp932_length(line) + 2;
    return static_cast<int>(std::min<std::uintmax_t>(read_ * 100 / length_, 100));
}

std::optional<CsvLine> CsvUpdate::stock(const std::string& line)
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

bool CsvUpdate::daily(const CsvLine& s, const std::string& date)
{
    const fs::path path = c_.paths.csvday_dir / (s.code + ".csv");
    if (s.traded()) {
        append(path, s.row(date));
        return true;
    }
    if (!platform::isfile(path)) {
        platform::write_text_lines(path, { s.header(), std::string(kCsvHeading) });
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

bool CsvUpdate::weekly(const CsvLine& s, double date)
{
    const fs::path week = c_.paths.csvweek_dir / (s.code + ".csv");
    const fs::path day = c_.paths.csvday_dir / (s.code + ".csv");
    const std::string date_text = platform::formatdate(date);
    bool newlisting = false;
    if (!platform::isfile(week)) {
        if (platform::isfile(day))
            platform::write_file_atomically(
                c_.paths.systemsave_dir / (s.code + ".csv"), platform::read_file_bytes(day).value_or(""));
        platform::write_text_lines(week, { s.header(), std::string(kCsvHeading) });
        newlisting = true;
        if (listed_codes_.insert(s.code).second)
            listed_.push_back(s.header());
    }
    const std::string last = lastline(week).value_or("");
    if (store::splitfields(last, ",").front() == "年月日") {
        if (s.traded()) {
            append(week, s.row(date_text));
        } else {
            fs::remove(day);
            fs::remove(week);
            newlisting = false;
        }
    } else {
        const std::optional<Row> row = datarow(last);
        if (!row)
            return false;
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
            replacerows(week, row->f[0], merged);
        }
    }
    if (newlisting)
        platform::write_file_atomically(day, platform::read_file_bytes(week).value_or(""));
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
    length_ = std::max<std::uintmax_t>(fs::file_size(path), 1);
    fs::create_directories(c_.paths.csvday_dir);
    fs::create_directories(c_.paths.csvweek_dir);
    fs::create_directories(c_.paths.systemsave_dir);

    // Lines that fail in the daily pass are left alone by the weekly pass, so each writes all or nothing.
    std::vector<bool> skip(lines_.size(), false);
    std::string log_date;
    run_.caption(kDailyCaption);
    read_ = 0;
    std::string date;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const std::string& line = lines_[i];
        const int done = percent(line);
        if (isdateline(line)) {
            date = platform::formatdate(*datelinedate(line));
            log_date = line;
            continue;
        }
        if (line.empty())
            continue;
        const std::optional<CsvLine> s = stock(line);
        run_.line(s ? s->code : std::string(), done);
        if (!s || !daily(*s, date)) {
            skip[i] = true;
            failed(line);
        }
    }
    run_.line("", 100);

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
        if (!weekly(*s, day))
            failed(line);
    }
    run_.line("", 100);

    if (!listed_.empty()) {
        std::string text(kLogTitle);
        for (const std::string& entry : listed_)
            text += "\r" + entry;
        text += "\r\n";
        platform::write_file_atomically(
            c_.paths.csvday_dir / newlistinglogname(log_date), platform::utf8_to_cp932(text));
    }
    if (!failed_.empty()) {
        for (const std::string& l : failed_)
            run_.skippedline(l);
        c_.prompter.message("ＣＳＶ株価データに書き込めなかった行があります（" + std::to_string(failed_.size())
                + "行）：" + listedlines(failed_),
            "ポルカナ", { platform::Buttons::Ok, platform::Icon::Exclamation, 1 });
    }
}

} // namespace

std::optional<std::string> lastline(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    std::string bytes;
    const std::streamoff from = size > kTailBytes ? size - kTailBytes : 0;
    in.seekg(from);
    bytes.resize(static_cast<std::size_t>(size - from));
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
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

// systemfilemake: reading and checking the master source text, then vemo.sys written and the old price files removed
// in one transaction.
#include "maintenance/master_build.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <system_error>
#include <utility>

#include "maintenance/user_text.h"
#include "platform/file_transaction.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/layouts.h"
#include "store/lists.h"
#include "store/search.h"
#include "store/text_helpers.h"
#include "update/new_listings.h"

namespace maintenance {

namespace fs = std::filesystem;

namespace {

// A line of exactly this many characters, counted by `platform::char_count` rather than by bytes,
// is taken as the date line whatever it holds, and it is skipped. Several such lines are allowed,
// and only their presence is checked.
constexpr std::size_t kDateLineChars = 8;
// Lines with fewer fields are refused. Fields past index 7 and the fields at indexes 3 and 4 are
// never read.
constexpr int kSourceFields = 8;
constexpr std::size_t kNameWidth = 16;
constexpr std::string_view kCalendarName = "^DJI.csv";
constexpr std::string_view kSourceWhat = "システム作成用ファイル";

// `number` counts from 1 over every line of the source, date lines included, so it matches the
// line an editor shows.
std::string lineof(const fs::path& source, int number)
{
    return std::string(kSourceWhat) + "（" + source.string() + "）の" + std::to_string(number) + "行目";
}

// Blanks are removed before parsing. `from_chars` takes a leading '-' but no '+'. The end check
// refuses partial reads, so " 12 " gives 12 while "1.5" or "+3" is refused. The message quotes the
// field as written.
int wholenumber(const std::string& field, const fs::path& source, int number)
{
    const std::string t = store::removeblanks(field);
    int value = 0;
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (t.empty() || error != std::errc() || end != t.data() + t.size() || value < -store::kMaxInt16 - 1
        || value > store::kMaxInt16)
        throw BuildRefused(lineof(source, number) + "の数値が正しくありません：「" + field + "」");
    return value;
}

// A text cut to a field of `width` bytes and read back, as the record will hold it.
std::string fieldof(std::string_view text, std::size_t width)
{
    // The code is compared for duplicates in this cut and decoded form. Two codes that differ only
    // after the field width therefore collide as duplicates, just as their records would.
    return platform::cp932_to_utf8(platform::to_field(text, width));
}

// The files of `folder` named prefix + three digits or more + extension, in number order.
std::vector<fs::path> numberedfiles(const fs::path& folder, std::string_view prefix, std::string_view extension)
{
    // Pairs sort by number first and then by path, so "vemos002.dat" comes before "vemos010.dat",
    // and two names giving the same number are ordered by path.
    std::vector<std::pair<unsigned long, fs::path>> found;
    std::error_code ec;
    // Any error from the iterator ends the loop without throwing. A folder that cannot be listed
    // yields an empty list, and a partly listed folder yields what was found.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() < prefix.size() + 3 + extension.size() || !name.starts_with(prefix)
            || !name.ends_with(extension))
            continue;
        // The digits are what lies between the prefix and the extension. A sign, a letter or a
        // partial number such as "12a" fails the checks that follow, and so does anything that is
        // not a regular file.
        const std::string_view digits(name.data() + prefix.size(), name.size() - prefix.size() - extension.size());
        unsigned long number = 0;
        const auto [end_digits, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        if (error != std::errc() || end_digits != digits.data() + digits.size() || !platform::isfile(it->path()))
            continue;
        found.emplace_back(number, it->path());
    }
    std::sort(found.begin(), found.end());
    std::vector<fs::path> out;
    for (auto& f : found)
        out.push_back(std::move(f.second));
    return out;
}

} // namespace

// With 100 days per file, 250 days give `last_price_file` (249/100)+1 = 3 and `last_file_days` 250
// − 200 = 50. 200 days give 2 files with a full 100 in the last. `days` must be at least 1, which
// `readmastersource` makes sure of.
store::SysHeader newsysheader(int days)
{
    store::SysHeader h;
    h.raw = platform::Record(store::kSysRecordLength);
    h.raw.set_text(0, 8, "");
    h.raw.set_i16(8, 1);
    h.raw.set_i16(28, 1);
    h.raw.set_text(38, 14, "");
    h.first_price_file = 1;
    h.last_price_file = (days - 1) / store::kDaysPerFile + 1;
    h.last_file_days = days - (h.last_price_file - 1) * store::kDaysPerFile;
    h.first_margin_file = 1;
    h.last_margin_file = 1;
    return h;
}

MasterSource readmastersource(const fs::path& source, const fs::path& calendar, update::RunDisplay& display)
{
    std::optional<std::vector<std::string>> lines;
    try {
        lines = platform::read_any_text_lines(source);
    } catch (const platform::UndecodedText& e) {
        // UTF-16, or text that is neither CP932 nor UTF-8, would store garbled names.
        throw BuildRefused(std::string(kSourceWhat) + "：" + e.what());
    }
    // A missing source or one that is not a regular file is refused even when the read returned
    // lines.
    if (!lines || !platform::isfile(source))
        throw BuildRefused(std::string(kSourceWhat) + "を読み込めません：" + source.string());
    // Each line counts as its bytes plus 2 for its line end. `done` advances the same way, so the
    // percent reaches 100 at the last line. `max(total, 1)` keeps an empty source from dividing by
    // zero. For example, total 1000 and done 250 show 25.
    std::size_t total = 0;
    for (const std::string& l : *lines)
        total += l.size() + 2;

    MasterSource m;
    bool dated = false;
    // The key is the code after cutting, so the duplicate check matches what the records will
    // hold.
    std::map<std::string, int> lines_of_codes; // code → the line that gave it
    std::size_t done = 0;
    int number = 0;
    for (const std::string& line : *lines) {
        ++number;
        done += line.size() + 2;
        if (platform::char_count(line) == kDateLineChars) {
            dated = true;
            continue;
        }
        const std::vector<std::string> f = store::splitfields(line, ",");
        if (static_cast<int>(f.size()) < kSourceFields)
            throw BuildRefused(lineof(source, number) + "の項目が8つに足りません：「" + line + "」");
        store::StockRec s;
        s.code = fieldof(f[0], store::kCodeWidth);
        display.line(store::trimtrailblanks(s.code), static_cast<int>(done * 100 / std::max<std::size_t>(total, 1)));
        if (store::removeblanks(s.code).empty())
            throw BuildRefused(lineof(source, number) + "に銘柄コードがありません：「" + line + "」");
        // The count is taken over the field as written, quotes included.
        if (platform::char_count(f[2]) < 2)
            throw BuildRefused(lineof(source, number) + "の銘柄名が2文字に足りません：「" + f[2] + "」");
        // The code and the registered name go into vemo.sys as CP932.
        requirewritable(source, static_cast<std::size_t>(number), f[0] + update::unquote(f[2]));
        s.market = wholenumber(f[1], source, number);
        s.name = fieldof(update::unquote(f[2]), kNameWidth);
        s.industry = wholenumber(f[5], source, number);
        s.kind = wholenumber(f[6], source, number);
        s.rank = wholenumber(f[7], source, number);
        s.reading = std::string(kNameWidth, ' ');
        // The limit is checked before adding, so the stock line after `kMostMasterStocks` is the
        // one refused.
        if (static_cast<int>(m.stocks.size()) >= kMostMasterStocks)
            throw BuildRefused(std::string(kSourceWhat) + "（" + source.string() + "）の銘柄が多すぎます（最大"
                + std::to_string(kMostMasterStocks) + "銘柄）");
        // The first stock line gets 2. The number is fixed in source order before the sort, so
        // after sorting the records are in code order while the data record numbers still follow
        // the source lines.
        s.data_record = static_cast<int>(m.stocks.size()) + 2;
        // `emplace` leaves the first line's number in place when the code repeats, and that number
        // is named in the message.
        const auto [twice, fresh] = lines_of_codes.emplace(s.code, number);
        if (!fresh)
            throw BuildRefused(lineof(source, number) + "の銘柄コード" + store::trimtrailblanks(s.code) + "は"
                + std::to_string(twice->second) + "行目と重複しています");
        m.stocks.push_back(std::move(s));
    }
    if (!dated)
        throw BuildRefused(std::string(kSourceWhat) + "に日付の行（8文字の行）がありません：" + source.string());

    const std::string calendar_bytes = readsource(calendar, "指数の日足ファイル");
    // Only the count of dated rows is used. It sizes the header's price files and is not compared
    // with the source's date line.
    m.calendar_days = static_cast<int>(datedrows(calendar_bytes).size());
    if (m.calendar_days < 1)
        throw BuildRefused("指数の日足ファイルに日付の行がありません：" + calendar.string());
    m.header = newsysheader(m.calendar_days);

    display.line("並び替え中", 100);
    // Records by code in the lookups' order; the codes are distinct, so a stable sort gives the order of an exchange
    // sort of the input.
    std::stable_sort(m.stocks.begin(), m.stocks.end(), [](const store::StockRec& a, const store::StockRec& b) {
        return store::compareblankpadded(a.code, b.code) < 0;
    });
    return m;
}

SystemFileLosses systemfilelosses(
    const store::Database& db, const store::StoreOptions& options, const fs::path& daily_random_dir)
{
    SystemFileLosses out;
    // Each list holds only files that exist now.
    if (platform::isfile(options.system_dir / "vemo.add"))
        out.added.push_back(options.system_dir / "vemo.add");
    // Price files are taken from 1 up to the current header's `last_price_file`, so the old
    // master's file count is used.
    for (int n = 1; n <= db.sys_header.last_price_file; ++n)
        if (const fs::path p = options.random_dir / store::pricefilename(n); platform::isfile(p))
            out.prices.push_back(p);
    out.margins = numberedfiles(options.random_dir, "vemos", ".dat");
    // An empty `daily_random_dir` is skipped. A path that equals one already listed is not added
    // twice, so the same folder given for both lists its files once.
    for (const fs::path& folder : { options.random_dir, daily_random_dir }) {
        if (folder.empty())
            continue;
        for (const char* extension : { ".dat", ".adm" })
            for (fs::path& p : numberedfiles(folder, "vemot", extension))
                if (std::find(out.intraday.begin(), out.intraday.end(), p) == out.intraday.end())
                    out.intraday.push_back(std::move(p));
    }
    // The sort is by file name alone, so .adm and .dat files of the same number sit side by side.
    // The stable sort keeps the folder order among equal names.
    std::stable_sort(out.intraday.begin(), out.intraday.end(),
        [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });
    return out;
}

std::string systemfilequestion(const SystemFileLosses& losses)
{
    std::string text = "システムファイルを作成すると、銘柄マスター（vemo.sys）を作り直し、次のファイルを削除します。"
                       "元に戻すことはできません。";
    const auto kind = [&text](std::string_view what, const std::vector<fs::path>& files) {
        if (files.empty())
            return;
        // Only the first and last names are shown, joined by "～", so a gap in the numbering does
        // not show.
        text += "\r\n" + std::string(what) + "：" + files.front().filename().string();
        if (files.size() > 1)
            text += "～" + files.back().filename().string();
        text += "（" + std::to_string(files.size()) + "ファイル）";
    };
    kind("追加銘柄ファイル", losses.added);
    kind("株価ファイル", losses.prices);
    kind("信用残ファイル", losses.margins);
    kind("日中足ファイル", losses.intraday);
    return text + "\r\n\r\n作成してもいいですか？";
}

// The source is read and checked before anything is listed or written, so a refusal leaves every
// file untouched. The losses come from the old header and must be gathered before `reloadsys`
// replaces it.
MasterSource systemfilemake(BuildContext& c, const fs::path& source, const fs::path& daily_random_dir)
{
    MasterSource m = readmastersource(source, c.csvday_dir / kCalendarName, c.display);
    const SystemFileLosses losses = systemfilelosses(c.db, c.options, daily_random_dir);

    // The header record comes first, followed by the stock records in the sorted code order.
    std::string bytes = store::encodesysheader(m.header).bytes();
    for (const store::StockRec& s : m.stocks)
        bytes += store::encodestockrec(s).bytes();
    platform::FileTransaction transaction(c.options.system_dir);
    transaction.write(c.options.system_dir / store::kSysFileName, bytes);
    for (const std::vector<fs::path>* files : { &losses.added, &losses.prices, &losses.margins, &losses.intraday })
        for (const fs::path& file : *files)
            transaction.remove(file);
    // The commit comes before the reload, so the reload reads the new vemo.sys and no longer finds
    // the removed files.
    transaction.commit();
    update::reloadsys(c.db, c.options);
    // The added list starts empty with the new master.
    store::loadaddfile(c.db, c.options.system_dir);
    return m;
}

} // namespace maintenance

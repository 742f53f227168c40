// The stock master and name index loaders, their counters, and the deleted-list tests.
#include "store/master.h"

#include <algorithm>
#include <future>
#include <optional>
#include <string_view>
#include <system_error>
#include <unordered_set>
#include <utility>

#include "platform/file_error.h"
#include "platform/files.h"
#include "platform/prompter.h"
#include "platform/recordfile.h"
#include "store/industries.h"
#include "store/layouts.h"
#include "store/lookups.h"
#include "store/text_helpers.h"

namespace store {

namespace {

using platform::RecordFile;

// The failure question of both loaders; true when the user wants the settings window. A file that is there but
// cannot be read is named as damaged, with its path, rather than as missing. No is the default: Enter alone must
// not open the settings window.
bool askforsettings(platform::Prompter& prompter, const char* file, const std::filesystem::path& damaged = {})
{
    const std::string where = "初期設定ファイルで指定した場所";
    std::string text = damaged.empty() ? where + "に" + file + "がありません。\n\r"
                                       : where + "の" + file + "が壊れています。\r\n" + damaged.string() + "\r\n";
    text += "初期設定ファイルを変更しますか？";
    platform::MessageStyle style { platform::Buttons::YesNo, platform::Icon::Exclamation, 2 };
    return prompter.message(text, platform::kProductTitle, style) == platform::Answer::Yes;
}

void changesettings(platform::WindowServices& windows, const SettingsStep& settings)
{
    if (settings)
        settings();
    else
        showiniform(windows);
}

std::uintmax_t filesize(const std::filesystem::path& path)
{
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(path, ec);
    return ec ? 0 : size;
}

// Every record of a file in one read: record r (1-based) at (r − 1) × length.
std::string readall(const RecordFile& file, std::size_t count)
{
    std::string bytes;
    if (count > 0)
        file.read_span(1, count, bytes);
    return bytes;
}

// Puts record r of the bytes into `rec`, whose buffer is reused from one record to the next.
void loadrecord(platform::Record& rec, std::string_view bytes, std::size_t length, std::size_t r)
{
    rec.bytes().assign(bytes.substr((r - 1) * length, length));
}

// The codes of the deleted list's entries that isdeletedexact compares with, for a lookup per stock of the master
// instead of a pass over the list.
std::unordered_set<std::string_view> deletedcodes(const Database& db)
{
    int n = std::min(db.deleted_header.count, static_cast<int>(db.deleted_table.size()) - 1);
    std::unordered_set<std::string_view> codes;
    codes.reserve(static_cast<std::size_t>(std::max(n, 0)));
    for (int i = 1; i <= n; ++i)
        codes.insert(db.deleted_table[static_cast<std::size_t>(i)].code);
    return codes;
}

bool counts(const StockRec& s, int deleteshow_check) { return s.deleted == 0 || deleteshow_check == 1; }

void countmaster(Database& db, int deleteshow_check)
{
    for (int i = 100; i <= 926; ++i)
        db.initial_counts[static_cast<std::size_t>(i)] = 0;
    for (int r = 2; r <= db.stock_count; ++r) {
        const StockRec& s = db.stock_table[static_cast<std::size_t>(r)];
        if (!counts(s, deleteshow_check))
            continue;
        int l = letternumber(s.code);
        if (s.market >= 1 && s.market <= 3)
            ++db.initial_counts[static_cast<std::size_t>(s.market * 100 + l)];
        ++db.initial_counts[static_cast<std::size_t>(900 + l)];
    }
    // Industry counters: stocks without an industry hold 0 while they are counted, then 500 when their
    // listing code is 1 to 3 (the stock lists read 500 as "no industry"); others keep 0. Each industry code
    // 0, 10, …, 330 has a block of counters per listing code; one pass counts them all.
    constexpr int kIndustrySteps = 34; // 0 to 330 by 10
    int shown[kIndustrySteps][4] = {};
    int all[kIndustrySteps][4] = {};
    for (int r = 2; r <= db.stock_count; ++r) {
        StockRec& s = db.stock_table[static_cast<std::size_t>(r)];
        if (s.industry == kNoIndustry)
            s.industry = 0;
        if (s.market < 1 || s.market > 3 || s.industry < 0 || s.industry > 330 || s.industry % 10 != 0)
            continue;
        ++all[s.industry / 10][s.market];
        if (counts(s, deleteshow_check))
            ++shown[s.industry / 10][s.market];
        if (s.industry == 0)
            s.industry = kNoIndustry;
    }
    auto store_block = [](std::vector<int>& table, int c, const int n[4]) {
        const int blocks[4] = { 0, 50, 100, 400 };
        const int values[4] = { n[1], n[2], n[3], n[1] + n[2] + n[3] };
        for (int k = 0; k < 4; ++k) {
            int counter = c == 0 ? blocks[k] + 50 : blocks[k] + c / 10;
            table[static_cast<std::size_t>(counter)] = values[k];
        }
    };
    for (int step = 0; step < kIndustrySteps; ++step) {
        store_block(db.industry_counts, step * 10, shown[step]);
        store_block(db.search_counts, step * 10, all[step]);
    }
}

void countindex(Database& db, int deleteshow_check);

// The tables of a master's bytes: false, with the tables untouched, when the bytes hold no valid header.
bool setmaster(Database& db, std::string_view bytes, int deleteshow_check)
{
    if (!usablesysbytes(bytes))
        return false;
    const std::size_t count = bytes.size() / kSysRecordLength;
    platform::Record rec(kSysRecordLength);
    rec.bytes().assign(bytes.substr(0, kSysRecordLength));
    SysHeader header = decodesysheader(rec);
    const long long days = daysinstore(header);
    // Decoded over the table in the store: its records' strings keep their buffers, so a reload allocates little.
    std::vector<StockRec> table = std::move(db.stock_table);
    table.resize(count + 1);
    table[0] = StockRec {};
    const std::unordered_set<std::string_view> deleted = deletedcodes(db);
    for (std::size_t r = 1; r <= count; ++r) {
        loadrecord(rec, bytes, kSysRecordLength, r);
        decodestockrec(rec, table[r]);
        table[r].deleted = deleted.contains(table[r].code) ? -1 : 0;
    }
    db.stock_table = std::move(table);
    db.stock_count = static_cast<int>(count);
    db.sys_header = header;
    countmaster(db, deleteshow_check);
    // The index's letter counters go by each entry's stock's market and deletion: a master loaded under a loaded
    // index counts them again, so that they agree with a start-up that loads the index after the master.
    if (db.index_count > 0)
        countindex(db, deleteshow_check);
    db.menu_list_index = 11;
    db.chart.daily_count = static_cast<int>(days);
    db.daily_pos = 0;
    db.chart.daily_bars.assign(static_cast<std::size_t>(days) + 1, Bar {});
    return true;
}

// One attempt at loading the master; false when it is missing, cannot be read or holds no valid header, with the
// tables untouched.
bool readmaster(Database& db, const StoreOptions& options)
{
    // No folder set is no master: nothing is read from the current folder.
    const std::filesystem::path path = options.system_dir / kSysFileName;
    if (options.system_dir.empty() || !platform::isfile(path))
        return false;
    std::string bytes;
    try {
        RecordFile file(path, kSysRecordLength, RecordFile::Mode::Read);
        std::uint64_t count = file.size_bytes() / kSysRecordLength;
        if (count < 1 || count > static_cast<std::uint64_t>(kMaxInt16))
            return false;
        bytes = readall(file, count);
    } catch (const platform::FileError&) {
        // Opened but not read: as good as missing.
        return false;
    }
    return setmaster(db, bytes, options.deleteshow_check);
}

void countindex(Database& db, int deleteshow_check)
{
    std::fill(db.name_initial_counts.begin(), db.name_initial_counts.end(), 0);
    for (int i = 1; i <= db.index_count; ++i) {
        const IndexRec& e = db.index_table[static_cast<std::size_t>(i)];
        // An entry written before the master shrank may point past it, or at the header's element: it
        // names no stock and is not counted.
        if (e.stock_index < 2 || e.stock_index > db.stock_count)
            continue;
        const StockRec& s = db.stock_table[static_cast<std::size_t>(e.stock_index)];
        if (!counts(s, deleteshow_check))
            continue;
        int l = letternumber(e.reading);
        if (s.market >= 1 && s.market <= 3)
            ++db.name_initial_counts[static_cast<std::size_t>(s.market * 100 + l)];
        ++db.name_initial_counts[static_cast<std::size_t>(900 + l)];
    }
}

// Entries [from, to) of an index's bytes decoded into those of `table`, which has room for them.
void decodeentries(std::string_view bytes, std::vector<IndexRec>& table, std::size_t from, std::size_t to)
{
    platform::Record rec(kIndexRecordLength);
    for (std::size_t i = from; i < to; ++i) {
        loadrecord(rec, bytes, kIndexRecordLength, i);
        decodeindexrec(rec, table[i]);
    }
}

// The entries of an index's bytes, decoded into `reuse` (whose entries' strings keep their buffers, so that a reload
// over a table of about the same size allocates little); nullopt, with `reuse` untouched, for too many entries.
std::optional<std::vector<IndexRec>> indexentries(std::string_view bytes, std::vector<IndexRec>* reuse = nullptr)
{
    // A trailing part shorter than an entry is not an entry.
    const std::size_t count = bytes.size() / kIndexRecordLength;
    if (count > static_cast<std::size_t>(kMaxInt16))
        return std::nullopt;
    std::vector<IndexRec> table;
    if (reuse)
        table = std::move(*reuse);
    table.resize(count + 1);
    table[0] = IndexRec {};
    decodeentries(bytes, table, 1, count + 1);
    return table;
}

void setindex(Database& db, std::vector<IndexRec> table, int deleteshow_check)
{
    db.index_table = std::move(table);
    db.index_count = static_cast<int>(db.index_table.size()) - 1;
    countindex(db, deleteshow_check);
}

enum class IndexRead { Loaded, Missing };

std::optional<std::vector<IndexRec>> readindexentries(const std::filesystem::path& system_dir)
{
    const std::optional<std::string> bytes = indfilebytes(system_dir);
    if (!bytes)
        return std::nullopt;
    return indexentries(*bytes);
}

IndexRead readindex(Database& db, int mode, const StoreOptions& options, IndexAhead* ahead)
{
    std::optional<std::vector<IndexRec>> read;
    // Taken once: a try after the question reads the file as it then is.
    if (ahead && !ahead->system_dir.empty() && ahead->system_dir == options.system_dir) {
        read = std::exchange(ahead->entries, std::nullopt);
        ahead->system_dir.clear();
    } else {
        read = readindexentries(options.system_dir);
    }
    if (!read)
        return IndexRead::Missing;
    std::vector<IndexRec> table = std::move(*read);
    if (mode == 1) {
        std::vector<IndexRec> kept(1);
        std::string written;
        for (std::size_t i = 1; i < table.size(); ++i) {
            int position = findstockrecord(db, table[i].code, CodeMatch::Exact);
            if (position == kNoValue)
                continue;
            table[i].stock_index = position;
            written += encodeindexrec(table[i]).bytes();
            kept.push_back(std::move(table[i]));
        }
        platform::write_file_atomically(options.system_dir / "vemo.ind", written);
        table = std::move(kept);
    }
    setindex(db, std::move(table), options.deleteshow_check);
    return IndexRead::Loaded;
}

LoadOutcome loadindex(Database& db, int mode, const OptionsSource& options, platform::Prompter& prompter,
    platform::WindowServices& windows, const SettingsStep& settings, IndexAhead* ahead)
{
    for (;;) {
        if (readindex(db, mode, options(), ahead) == IndexRead::Loaded)
            return LoadOutcome::Loaded;
        if (!askforsettings(prompter, "vemo.ind"))
            return LoadOutcome::Quit;
        changesettings(windows, settings);
    }
}

} // namespace

int letternumber(std::string_view text)
{
    if (text.empty())
        return 26;
    char c = text.front();
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a';
    return 26;
}

LoadOutcome loadsysfile(Database& db, const OptionsSource& options, platform::Prompter& prompter,
    platform::WindowServices& windows, const SettingsStep& settings)
{
    for (;;) {
        StoreOptions now = options();
        if (readmaster(db, now))
            return LoadOutcome::Loaded;
        // An empty file (as opening a missing one for reading leaves behind) is removed; content stays,
        // and a master that is there but cannot be read is named as damaged in the question.
        const std::filesystem::path path = now.system_dir / kSysFileName;
        std::filesystem::path damaged;
        std::error_code ec;
        if (!now.system_dir.empty() && platform::isfile(path)) {
            if (std::filesystem::file_size(path, ec) == 0 && !ec)
                std::filesystem::remove(path, ec);
            else
                damaged = path;
        }
        if (!askforsettings(prompter, kSysFileName, damaged))
            return LoadOutcome::Quit;
        changesettings(windows, settings);
    }
}

bool isdeletedexact(const Database& db, std::string_view code)
{
    int n = std::min(db.deleted_header.count, static_cast<int>(db.deleted_table.size()) - 1);
    for (int i = 1; i <= n; ++i)
        if (db.deleted_table[static_cast<std::size_t>(i)].code == code)
            return true;
    return false;
}

bool isdeletedcode(const Database& db, std::string& code)
{
    code = removeblanks(code);
    int n = std::min(db.deleted_header.count, static_cast<int>(db.deleted_table.size()) - 1);
    for (int i = 1; i <= n; ++i)
        if (removeblanks(db.deleted_table[static_cast<std::size_t>(i)].code) == code)
            return true;
    return false;
}

LoadOutcome loadindfile(Database& db, int mode, const OptionsSource& options, platform::Prompter& prompter,
    platform::WindowServices& windows, const SettingsStep& settings)
{
    return loadindex(db, mode, options, prompter, windows, settings, nullptr);
}

IndexAhead readindexahead(const std::filesystem::path& system_dir)
{
    return { system_dir, readindexentries(system_dir) };
}

LoadOutcome loadindfile(Database& db, int mode, const OptionsSource& options, platform::Prompter& prompter,
    platform::WindowServices& windows, const SettingsStep& settings, IndexAhead& ahead)
{
    return loadindex(db, mode, options, prompter, windows, settings, &ahead);
}

bool loadsysbytes(Database& db, std::string_view bytes, int deleteshow_check)
{
    return setmaster(db, bytes, deleteshow_check);
}

bool loadmasterbytes(Database& db, std::string_view sys, std::string_view ind, int deleteshow_check)
{
    if (!usablesysbytes(sys) || !usableindbytes(ind))
        return false;
    // The index decoded over its own table on threads of their own, which nothing else touches meanwhile; the
    // master's load, finding no index loaded, leaves the index's letter counters to the index's set after it, as a
    // start-up does. The futures wait for their threads however this ends.
    std::vector<IndexRec> index = std::move(db.index_table);
    db.index_table.clear();
    db.index_count = 0;
    const std::size_t count = ind.size() / kIndexRecordLength;
    index.resize(count + 1);
    index[0] = IndexRec {};
    // In two halves: the index has about three times the master's text to decode.
    const std::size_t half = 1 + count / 2;
    const auto decode = [&index, ind](std::size_t from, std::size_t to) { decodeentries(ind, index, from, to); };
    std::future<void> first = std::async(std::launch::async, decode, 1, half);
    std::future<void> second = std::async(std::launch::async, decode, half, count + 1);
    setmaster(db, sys, deleteshow_check);
    first.get();
    second.get();
    setindex(db, std::move(index), deleteshow_check);
    return true;
}

bool loadindbytes(Database& db, std::string_view bytes, int deleteshow_check)
{
    if (!usableindbytes(bytes))
        return false;
    std::optional<std::vector<IndexRec>> table = indexentries(bytes, &db.index_table);
    if (!table)
        return false;
    setindex(db, std::move(*table), deleteshow_check);
    return true;
}

bool usablesysbytes(std::string_view bytes)
{
    // A trailing part shorter than a record is not a stock.
    const std::size_t count = bytes.size() / kSysRecordLength;
    if (count < 1 || count > static_cast<std::size_t>(kMaxInt16))
        return false;
    platform::Record rec(kSysRecordLength);
    rec.bytes().assign(bytes.substr(0, kSysRecordLength));
    const SysHeader header = decodesysheader(rec);
    const long long days = daysinstore(header);
    return header.last_file_days >= 1 && header.last_file_days <= kDaysPerFile
        && header.last_price_file >= header.first_price_file && days >= 1 && days <= kMaxInt16;
}

bool usableindbytes(std::string_view bytes)
{
    return !bytes.empty() && bytes.size() / kIndexRecordLength <= static_cast<std::size_t>(kMaxInt16);
}

std::optional<std::string> indfilebytes(const std::filesystem::path& system_dir)
{
    const std::filesystem::path path = system_dir / "vemo.ind";
    if (system_dir.empty() || !platform::isfile(path) || filesize(path) == 0)
        return std::nullopt;
    try {
        RecordFile file(path, kIndexRecordLength, RecordFile::Mode::Read);
        std::uint64_t count = file.size_bytes() / kIndexRecordLength;
        if (count > static_cast<std::uint64_t>(kMaxInt16))
            return std::nullopt;
        return readall(file, count);
    } catch (const platform::FileError&) {
        return std::nullopt;
    }
}

SysHeader diskheader(const std::filesystem::path& system_dir)
{
    const std::filesystem::path path = system_dir / kSysFileName;
    if (!platform::isfile(path))
        throw std::runtime_error("銘柄マスターファイルがありません：" + path.string());
    platform::RecordFile file(path, kSysRecordLength, platform::RecordFile::Mode::Read);
    return decodesysheader(file.read(1));
}

} // namespace store

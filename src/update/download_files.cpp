// The download window's work files: target day, download list, new listings, backups and clean-up.
#include "update/download_files.h"

#include <algorithm>
#include <stdexcept>

#include "config/index_codes.h"
#include "platform/date.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/layouts.h"
#include "store/lookups.h"
#include "store/sorts.h"
#include "store/text_helpers.h"
#include "update/index_csv.h"
#include "update/internet_update.h"

namespace fs = std::filesystem;

namespace update {

namespace {

// First line of the rewritten new-listings file. kabugetlist treats a `remaining` holding only
// this line as no listings left, and removes the file instead of writing it.
constexpr std::string_view kRemainingHeader = "銘柄コード,銘柄名,銘柄識別コード";

// The work files the clean-up removes, in its order.
constexpr std::array<std::string_view, 15> kWorkFiles { "gyos_00_00_01.htm", "yahoodate.htm", "kabugetmeigara.txt",
    "fundamental.txt", "yahoodata.txt", "yahoodatax.txt", "SaveYahooHtm.txt", "ZaimuHtm.txt", "SaveZaimuHtm.txt",
    "yahoonewmeigarax.txt", "yahoonewmeigara.txt", "meigarabunkatsu.txt", "usaDividends.htm", "usanow.htm",
    "usaday1.htm" };

// Copies each named file that exists in system_dir into the backup folder under program_dir. A
// missing name is skipped, and the folder is created only when there is a file to copy into it.
void backup(const DownloadFolders& folders, std::initializer_list<std::string_view> names)
{
    const fs::path old = folders.program_dir / kBackupFolder;
    for (std::string_view name : names) {
        const fs::path source = folders.system_dir / name;
        if (!platform::isfile(source))
            continue;
        fs::create_directories(old);
        platform::copy_file_atomically(source, old / source.filename());
    }
}

fs::path named(const fs::path& folder, std::string_view name) { return folder / name; }

std::string inquotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

// One line of the download list, as the list arrays take it.
struct ListLine {
    // Each field is stored as it will be written: name already carries its quotes from inquotes,
    // and symbol repeats the code.
    std::string code, market, name, industry, symbol;
};

std::string listline(const ListLine& l)
{
    return l.code + "," + l.market + "," + l.name + "," + l.industry + "," + l.symbol;
}

} // namespace

// Reads system_dir/<code with blanks removed>.csv and takes the first row, in the order
// readindexcsv returns them, that is dated on or after `newest` and has a volume above 0. Its date
// and its volume field go to date and value. A missing file, a file readindexcsv refuses with
// invalid_argument or runtime_error, or no such row leaves date and value as they were passed in.
void kabugetindexcsv(
    const fs::path& system_dir, std::string_view code, double newest, double& date, platform::Currency& value)
{
    const fs::path file = system_dir / (store::removeblanks(code) + ".csv");
    if (!platform::isfile(file))
        return;
    std::vector<store::Bar> rows;
    try {
        rows = readindexcsv(file);
    } catch (const std::invalid_argument&) {
        return;
    } catch (const std::runtime_error&) {
        return;
    }
    for (const store::Bar& row : rows)
        if (row.date >= newest && row.volume > platform::Currency(0)) {
            date = row.date;
            value = row.volume;
            return;
        }
}

// Fills the per-index arrays in config::kIndexCodes order, then takes indexnewestdate as the
// largest date found, starting from kNoDownloadDate. Every slot whose date differs from that
// newest date gets volume 0, so only indexes current to the newest day keep a volume. With dates
// 45001 and 45000, the second slot's volume is zeroed.
void kabugetcheck(DownloadState& state, const fs::path& system_dir, double newest, const StatusLine& status)
{
    status(kCheckingText);
    double date = 0;
    platform::Currency value;
    for (std::size_t slot = 0; slot < config::kIndexCodes.size(); ++slot) {
        kabugetindexcsv(system_dir, config::kIndexCodes[slot], newest, date, value);
        state.indexlastdates[slot] = date;
        state.indexvolume[slot] = value;
    }
    state.indexnewestdate = kNoDownloadDate;
    for (double d : state.indexlastdates)
        if (state.indexnewestdate < d)
            state.indexnewestdate = d;
    for (std::size_t slot = 0; slot < config::kIndexCodes.size(); ++slot)
        if (state.indexlastdates[slot] != state.indexnewestdate)
            state.indexvolume[slot] = platform::Currency(0);
}

void kabugetbackup(const DownloadFolders& folders) { backup(folders, { "vemo.fin", "企業url.txt" }); }

void kabugetbackup2(const DownloadFolders& folders)
{
    backup(folders, { "銘柄情報.txt", "vemo.ind", store::kSysFileName, "株式分割.txt", "vemo.acc" });
}

// Copies only the index table, so the result holds no stocks, and indexstock is given the original
// db for them. The count is clamped to table size − 1 because entries are read from 1 to
// index_count with slot 0 unused: a table of 5 entries caps it at 4.
store::Database indexbycode(const store::Database& db)
{
    store::Database bycode;
    bycode.index_table = db.index_table;
    bycode.index_count = std::min(db.index_count, static_cast<int>(db.index_table.size()) - 1);
    store::sortindexbycode(bycode);
    return bycode;
}

// Gives null when the entry's stock number is below 2, past stock_count, or past the end of the
// stock table. The caller then skips that index entry.
const store::StockRec* indexstock(const store::Database& db, const store::IndexRec& entry)
{
    if (entry.stock_index < 2 || entry.stock_index > db.stock_count
        || static_cast<std::size_t>(entry.stock_index) >= db.stock_table.size())
        return nullptr;
    return &db.stock_table[static_cast<std::size_t>(entry.stock_index)];
}

void kabugetlist(DownloadState& state, const store::Database& db, const DownloadFolders& folders, double today,
    const StatusLine& status)
{
    const fs::path yahoo = folders.program_dir / kYahooFolder;
    // The list goes in code order.
    const store::Database bycode = indexbycode(db);

    // Index stocks come first, each with its market, its industry and the quoted first word of its
    // name; the code doubles as the symbol.
    std::vector<ListLine> entries;
    for (int i = 1; i <= bycode.index_count; ++i) {
        const store::IndexRec& e = bycode.index_table[static_cast<std::size_t>(i)];
        const store::StockRec* stock = indexstock(db, e);
        if (!stock)
            continue;
        const store::StockRec& s = *stock;
        const std::string code = store::removeblanks(e.code);
        entries.push_back(
            { code, std::to_string(s.market), inquotes(store::firstword(s.name)), std::to_string(s.industry), code });
    }

    const fs::path listings = named(yahoo, kNewListingsFile);
    std::vector<std::string> known;
    std::vector<std::string> remaining { std::string(kRemainingHeader) };
    // When the new-listings file exists, each ticker-code line already in the index goes to
    // kKnownListingsFile. Every other line is added to the list with the new-listing market and
    // industry, and is carried into `remaining` for a later run.
    bool merge = platform::isfile(listings);
    if (merge) {
        status(kReadingListingsText);
        const std::optional<std::vector<std::string>> lines = platform::read_text_lines(listings);
        if (!lines)
            throw std::runtime_error("新規上場銘柄ファイルを読み込めません：" + listings.string());
        for (const std::string& line : *lines) {
            std::vector<std::string> f = store::splitfields(line, ",");
            // Padding to 3 fields lets a one-field line read an empty name rather than index past
            // the split.
            f.resize(std::max<std::size_t>(f.size(), 3));
            std::string code = f[0];
            if (!store::istickercode(code))
                continue;
            const std::string name = platform::left_chars(f[1], kDownloadNameChars);
            if (store::findindexcode(bycode, store::padcode(code))) {
                known.push_back(code + "," + name + "," + code);
                continue;
            }
            entries.push_back(
                { code, std::string(kNewListingMarket), inquotes(name), std::string(kNewListingIndustry), code });
            remaining.push_back(code + "," + f[1]);
        }
    }

    // The download list opens with today's date in eight-digit form, followed by one line per
    // entry.
    std::vector<std::string> list { platform::formatdate8(today) };
    for (const ListLine& l : entries)
        list.push_back(listline(l));
    platform::write_text_lines(named(yahoo, kDownloadListFile), list);
    if (!known.empty())
        platform::append_text_lines(named(folders.system_dir, kKnownListingsFile), known);
    if (merge) {
        // More than the header line means some listings are still unregistered. Otherwise the file
        // is removed, since every line in it was either known or not a ticker code.
        if (remaining.size() > 1) {
            // The listings still to register replace the file in one rename, so it is never missing.
            const fs::path second = named(yahoo, kRemainingListingsFile);
            platform::write_text_lines(second, remaining);
            fs::rename(second, listings);
        } else {
            fs::remove(listings);
        }
    }

    // Slot 0 of each array stays empty and entries fill 1 .. kabugetcount. An entry whose code
    // fails istickercode is left out, so kabugetcount can be below entries.size().
    const std::size_t n = entries.size() + 1;
    for (auto* a :
        { &state.kabugetcode, &state.kabugetmarket, &state.kabugetname, &state.kabugetindustry, &state.kabugetsymbol })
        a->assign(n, std::string());
    state.kabugetcount = 0;
    for (const ListLine& l : entries) {
        std::string code = l.code;
        if (!store::istickercode(code))
            continue;
        const auto k = static_cast<std::size_t>(++state.kabugetcount);
        state.kabugetcode[k] = platform::ascii_upper(l.code);
        state.kabugetmarket[k] = l.market;
        // Every name was made by inquotes, so dropping its first and last character gives the bare
        // name. A bare name longer than kDownloadNameChars characters is cut and quoted again.
        const std::string bare = l.name.substr(1, l.name.size() - 2);
        state.kabugetname[k] = platform::char_count(bare) <= static_cast<std::size_t>(kDownloadNameChars)
            ? l.name
            : inquotes(platform::left_chars(bare, kDownloadNameChars));
        state.kabugetindustry[k] = l.industry;
        state.kabugetsymbol[k] = l.symbol;
    }

    // Writes only indexnewestdate as kabugetcheck left it in the state.
    platform::write_text_lines(named(yahoo, kYahooHtmFile), { platform::formatdate8(state.indexnewestdate) });
}

// Removes each work file from the Yahoo folder in kWorkFiles order. std::filesystem::remove
// returns false for a file that is not there, so an absent file passes without error, while other
// filesystem errors throw.
void kabugetcleanup(const fs::path& program_dir)
{
    const fs::path yahoo = program_dir / kYahooFolder;
    for (std::string_view name : kWorkFiles)
        fs::remove(named(yahoo, name));
}

// When the suffix-letter file cannot be read, the count is 0 and the table keeps its old contents.
// Otherwise the table restarts with an empty slot 0, and each line of at least 3 fields with a
// ticker code adds its padded code and the first character of its third field.
void kabugetpriread(DownloadState& state, const fs::path& program_dir)
{
    state.yahoopri_count = 0;
    const std::optional<std::vector<std::string>> lines
        = platform::read_text_lines(named(program_dir / kYahooFolder, kSuffixLetterFile));
    if (!lines)
        return;
    state.yahoopri_table.assign(1, SuffixLetter {});
    for (const std::string& line : *lines) {
        const std::vector<std::string> f = store::splitfields(line, ",");
        if (f.size() < 3)
            continue;
        std::string code = f[0];
        if (!store::istickercode(code))
            continue;
        state.yahoopri_table.push_back({ store::padcode(code), platform::left_chars(f[2], 1) });
        ++state.yahoopri_count;
    }
}

} // namespace update

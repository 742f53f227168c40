// The new-listing registration: the two pages, the registration file, and its merge into the index, the master,
// the added list and the company address list.
#include "update/new_listings.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "config/settings.h"
#include "platform/date.h"
#include "platform/files.h"
#include "platform/profile_file.h"
#include "platform/prompter.h"
#include "platform/recordfile.h"
#include "platform/text.h"
#include "platform/window_services.h"
#include "store/industries.h"
#include "store/layouts.h"
#include "store/lists.h"
#include "store/lookups.h"
#include "store/master.h"
#include "store/page_pieces.h"
#include "store/sorts.h"
#include "store/text_helpers.h"
#include "update/internet_update.h"
#include "update/update_file.h"

namespace update {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kFetchCaption = "ポルカナ（新規追加した社名、社名読み、企業ｕｒｌを取得中）";
constexpr std::string_view kIndexCaption = "ポルカナ（新規追加した銘柄をインデックスファイルに追加中）";
constexpr std::string_view kSysCaption = "ポルカナ（新規追加した銘柄をシステムファイルに追加中）";
constexpr std::string_view kUrlCaption = "ポルカナ（新規追加した銘柄の企業ｕｒｌを再読込中）";
constexpr std::string_view kCompanyMark = "(株)";
constexpr std::string_view kNameLabel = "社名";
constexpr std::string_view kReadingLabel = "社名よみ";
constexpr std::string_view kUrlLabel = "URL";
constexpr std::string_view kUrlListFile = "企業url.txt";
constexpr std::size_t kNameWidth = 16;
constexpr int kRegistrationFields = 8;
// The pieces of a page line that the scans read: a listing line's code stands in its fourth piece and its address
// in the second part of its third; a profile line's label in its third.
constexpr std::size_t kListingLinePieces = 4;
constexpr std::size_t kListingUrlParts = 2;
constexpr std::size_t kProfileLinePieces = 3;
constexpr int kLowestIndustry = 10;
constexpr int kHighestIndustry = 330;

// Answers every question No: a reload inside the registration asks nothing, it fails.
class NoQuestions final : public platform::Prompter {
public:
    platform::Answer message(std::string_view, std::string_view, platform::MessageStyle) override
    {
        return platform::Answer::No;
    }
    std::optional<std::string> input(std::string_view, std::string_view, std::string_view) override { return {}; }
};

store::OptionsSource optionsof(const store::StoreOptions& options)
{
    return [options] { return options; };
}

bool startswith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool endswith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The text between a line's first ">" and the "<" after it (to the end when none follows); "" without a ">".
std::string tagtext(std::string_view line)
{
    const std::size_t open = line.find('>');
    if (open == std::string_view::npos)
        return {};
    const std::string_view rest = line.substr(open + 1);
    return std::string(rest.substr(0, rest.find('<')));
}

// A field written in double quotes: the characters that would end it or split the line taken out: ",", "\"" and
// every control character, since a CR or LF inside a scraped name splits its line of the registration file,
// which then fails to read back at every later run.
std::string quotable(std::string_view text)
{
    std::string out;
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (ch != ',' && ch != '"' && byte >= 0x20 && byte != 0x7F)
            out += ch;
    }
    return out;
}

// A page's line as the scans read it: the page is cut at LF alone, and a CR before the LF is dropped (a CR
// elsewhere stays inside its line).
std::string_view pageline(std::string_view piece)
{
    return !piece.empty() && piece.back() == '\r' ? piece.substr(0, piece.size() - 1) : piece;
}

std::vector<std::string> registrationfile(const fs::path& file)
{
    std::optional<std::vector<std::string>> lines = platform::read_text_lines(file);
    if (!lines)
        throw std::runtime_error("銘柄の登録ファイルを読み込めません：" + file.string());
    return std::move(*lines);
}

// The bytes of vemo.ind for the entries 1..count (the sort leaves spare entries past them).
std::string indexbytes(const std::vector<store::IndexRec>& entries, int count)
{
    const std::size_t n = std::min<std::size_t>(
        static_cast<std::size_t>(std::max(count, 0)), std::max<std::size_t>(entries.size(), 1) - 1);
    std::string bytes;
    bytes.reserve(store::kIndexRecordLength * n);
    platform::Record record;
    for (std::size_t i = 1; i <= n; ++i) {
        store::encodeindexrec(entries[i], record);
        bytes += record.bytes();
    }
    return bytes;
}

// A line's fields; none for a line of fewer than 8 fields whose code is `unknown` (a title or date line of a
// list), std::runtime_error for any other short line.
const std::span<const std::string_view>* registrationfields(
    const SourceLine& line, const fs::path& file, const std::function<bool(const std::string&)>& known)
{
    const std::span<const std::string_view>& f = line.fields;
    if (static_cast<int>(f.size()) >= kRegistrationFields)
        return &f;
    if (!known(store::padcode(store::removeblanks(f[0]))))
        return nullptr;
    throw std::runtime_error(
        "銘柄の登録ファイルの行の項目が足りません：" + std::string(line.text) + "（" + file.string() + "）");
}

int integerfield(std::string_view text, std::string_view line)
{
    const std::optional<int> value = store::wholenumber16(text);
    if (!value)
        throw std::runtime_error(
            "銘柄の登録ファイルの数値が正しくありません：「" + std::string(text) + "」（" + std::string(line) + "）");
    return *value;
}

std::string namefield(std::string_view name) { return platform::cp932_to_utf8(platform::to_field(name, kNameWidth)); }

// namefield into a string that keeps its buffer: plain ASCII is its own CP932, a byte a character, none of them a
// lead byte, so the field is the name cut or filled with blanks to its width.
void namefieldinto(std::string_view name, std::string& out)
{
    if (!platform::all_ascii(name)) {
        out = namefield(name);
        return;
    }
    out.assign(name.substr(0, kNameWidth));
    out.resize(kNameWidth, ' ');
}

// The first word of a registered name as 企業url.txt holds it: a "," there would split its line.
std::string listname(std::string_view name) { return store::removechar(store::firstword(name), ","); }

// A page through the page fetch, yielding through `yield` before each attempt and while it comes (a stop asked for
// is thrown on as RunStopped): its body, or nothing with the last failure (`failure` is left alone when the page
// came).
std::optional<std::string> fetch(platform::Http& http, const std::string& url, const platform::HttpOptions& options,
    platform::HttpFailure& failure, const std::function<void()>& yield)
{
    PageFetch page = pagefetch(http, url, options, yield);
    if (page.ok)
        return std::move(page.body);
    failure = page.failure;
    return std::nullopt;
}

std::string registrationname(double today)
{
    std::string name = "a";
    name += platform::formatdate8(today);
    name += ".txt";
    return name;
}

void reportfailure(platform::Prompter& prompter, const NewListingReport& report, std::size_t waiting)
{
    prompter.message("新規上場銘柄の社名・社名読み・企業ｕｒｌを取得できませんでした（"
            + platform::httpfailuretext(report.failure) + "）。" + std::to_string(waiting)
            + "銘柄は次回の株価更新の後に再度取得します。",
        platform::kProductTitle, platform::MessageStyle { platform::Buttons::Ok, platform::Icon::Exclamation });
}

} // namespace

NewListingSources newlistingsources(const fs::path& inifile)
{
    NewListingSources sources;
    const platform::ProfileFile file(inifile);
    sources.listing_site = config::downloadsite(file, config::kListingSiteKey);
    sources.profile_site = config::downloadsite(file, config::kProfileSiteKey);
    return sources;
}

std::string newlistingsitesmissingtext(const NewListingSources& sources, std::size_t waiting)
{
    std::string keys;
    if (sources.listing_site.empty())
        keys += std::string(config::kListingSiteKey) + "（新規上場銘柄の一覧のサイト）";
    if (sources.profile_site.empty())
        keys += (keys.empty() ? "" : "と") + std::string(config::kProfileSiteKey) + "（企業情報のサイト）";
    return "新規上場銘柄の社名・社名読み・企業ｕｒｌを取得するサイトのアドレスが設定されていません。"
        + std::to_string(waiting) + "銘柄は次回の株価更新の後に再度取得します。\r\n設定ファイル（vemo.ini）の["
        + std::string(config::kDownloadSection) + "]の" + keys
        + "に、httpまたはhttpsで始まるアドレスを指定して下さい。";
}

std::string storableurl(std::string_view address)
{
    const std::string url = store::removeblanks(address);
    if (!platform::ishttpurl(url))
        return {};
    for (unsigned char ch : url)
        if (ch < 0x20 || ch == 0x7F || ch == ',')
            return {};
    return platform::left_chars(url, kCompanyUrlChars);
}

namespace {

// The lines are walked once, each looked at as it comes: a page of millions of line ends keeps no string per line.
template <class Line, class End> std::string listingurlof(Line line, End end, std::string_view code)
{
    // Only the first four pieces of a line are read, and the first two parts of its third: a line of megabytes of ">"
    // is cut no further.
    std::vector<std::string_view> pieces;
    std::vector<std::string_view> quoted;
    for (; line != end; ++line) {
        // An empty line holds no pieces to read: it is passed over before any cut.
        if ((*line).empty())
            continue;
        store::cutpieces(*line, '>', kListingLinePieces, pieces);
        if (pieces.size() < kListingLinePieces)
            continue;
        const std::string_view fourth = pieces[3];
        if (fourth.substr(0, fourth.find('<')) != code)
            continue;
        store::cutpieces(pieces[2], '"', kListingUrlParts, quoted);
        return quoted.size() >= kListingUrlParts ? storableurl(quoted[1]) : std::string();
    }
    return {};
}

// The lines a label's value stands on are looked up ahead of the walk by a copy of its place.
template <class Line, class End> CompanyProfile profileof(Line line, End end)
{
    CompanyProfile p;
    const auto textafter = [&end](Line at, int ahead) {
        for (; ahead > 0 && at != end; --ahead)
            ++at;
        return at != end ? tagtext(*at) : std::string();
    };
    std::vector<std::string_view> pieces;
    for (; line != end; ++line) {
        if ((*line).empty())
            continue;
        store::cutpieces(*line, '>', kProfileLinePieces, pieces);
        if (pieces.size() < kProfileLinePieces)
            continue;
        const std::string_view third = pieces[2];
        if (startswith(third, kReadingLabel)) {
            p.reading = store::removeblanks(textafter(line, 1));
        } else if (startswith(third, kNameLabel)) {
            p.name = store::removeblanks(textafter(line, 1));
        } else if (startswith(third, kUrlLabel)) {
            p.url = storableurl(textafter(line, 2));
            break;
        }
    }
    if (startswith(p.name, kCompanyMark))
        p.name.erase(0, kCompanyMark.size());
    else if (endswith(p.name, kCompanyMark))
        p.name.erase(p.name.size() - kCompanyMark.size());
    p.name = platform::left_chars(p.name, kCompanyTextChars);
    p.reading = platform::left_chars(platform::halfwidthkana(p.reading).value_or(std::string()), kCompanyTextChars);
    return p;
}

// A page's lines walked as views, each as pageline reads it.
class PageLineWalk {
public:
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;

    explicit PageLineWalk(std::string_view page)
        : piece_(page, '\n')
    {
    }
    std::string_view operator*() const { return pageline(*piece_); }
    PageLineWalk& operator++()
    {
        ++piece_;
        return *this;
    }
    bool operator==(std::default_sentinel_t end) const { return piece_ == end; }

private:
    store::PieceViews::iterator piece_;
};

} // namespace

std::string listingpageurl(const std::vector<std::string>& lines, std::string_view code)
{
    return listingurlof(lines.begin(), lines.end(), code);
}

std::string listingpageurl(std::string_view page, std::string_view code)
{
    return listingurlof(PageLineWalk(page), std::default_sentinel, code);
}

CompanyProfile readprofile(const std::vector<std::string>& lines) { return profileof(lines.begin(), lines.end()); }

CompanyProfile readprofile(std::string_view page) { return profileof(PageLineWalk(page), std::default_sentinel); }

void reloadsys(store::Database& db, const store::StoreOptions& options)
{
    NoQuestions prompter;
    platform::NoWindows windows;
    if (store::loadsysfile(db, optionsof(options), prompter, windows) != store::LoadOutcome::Loaded)
        throw std::runtime_error(
            "銘柄マスターファイルを読み込めません：" + (options.system_dir / store::kSysFileName).string());
}

void reloadind(store::Database& db, const store::StoreOptions& options)
{
    NoQuestions prompter;
    platform::NoWindows windows;
    if (store::loadindfile(db, 0, optionsof(options), prompter, windows) != store::LoadOutcome::Loaded)
        throw std::runtime_error("銘柄名索引ファイルを読み込めません：" + (options.system_dir / "vemo.ind").string());
}

void reloadsys(store::Database& db, const store::StoreOptions& options, std::string_view written)
{
    if (!store::loadsysbytes(db, written, options.deleteshow_check))
        throw std::runtime_error(
            "銘柄マスターファイルを読み込めません：" + (options.system_dir / store::kSysFileName).string());
}

void reloadind(store::Database& db, const store::StoreOptions& options, std::string_view written)
{
    if (!store::loadindbytes(db, written, options.deleteshow_check))
        throw std::runtime_error("銘柄名索引ファイルを読み込めません：" + (options.system_dir / "vemo.ind").string());
}

// A quoted field without its first and last characters (its quotes).
std::string_view unquotedview(std::string_view field)
{
    // A field whose first and last bytes are ASCII (a quote each, as a field written in quotes has) is cut a byte
    // at either end, without a character count, unless a lead byte in the three bytes before the last would take it
    // in (the counted way below, where a broken lead byte may take in the bytes after it): one of two bytes or more
    // just before it, of three or more two before, of four three before.
    const std::size_t n = field.size();
    const auto byte = [field](std::size_t i) { return static_cast<unsigned char>(field[i]); };
    if (n >= 2 && byte(0) < 0x80 && byte(n - 1) < 0x80 && byte(n - 2) < 0xC0 && (n < 3 || byte(n - 3) < 0xE0)
        && (n < 4 || byte(n - 4) < 0xF0 || byte(n - 4) >= 0xF8))
        return field.substr(1, n - 2);
    // One walk through the characters: the text after the first one and before the start of the last one. Eight
    // bytes of ASCII past the first character are eight characters, taken in one step.
    std::size_t first_end = 0;
    std::size_t last_start = 0;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < field.size(); ++chars) {
        if (chars > 0 && field.size() - i >= 8) {
            std::uint64_t word;
            std::memcpy(&word, field.data() + i, sizeof word);
            if ((word & 0x8080808080808080ULL) == 0) {
                last_start = i + 7;
                i += 8;
                chars += 7;
                continue;
            }
        }
        last_start = i;
        const std::size_t len = platform::utf8_len(static_cast<unsigned char>(field[i]));
        i += len <= field.size() - i ? len : 1;
        if (chars == 0)
            first_end = i;
    }
    if (chars < 2)
        return field.substr(field.size());
    return field.substr(first_end, last_start - first_end);
}

std::string unquote(std::string_view field) { return std::string(unquotedview(field)); }

std::string textfilebytes(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& l : lines)
        bytes += platform::utf8_to_cp932(l) + "\r\n";
    return bytes;
}

std::string stockinfoline(const StockInfo& s)
{
    return store::removeblanks(s.code) + "," + std::to_string(s.market) + ",\"" + s.name + "\",\"" + s.company + "\",\""
        + s.reading + "\"," + std::to_string(s.industry) + "," + std::to_string(s.kind) + "," + std::to_string(s.rank);
}

SourceLines sourcelines(const std::vector<std::string>& lines)
{
    SourceLines source;
    source.lines.reserve(lines.size());
    std::vector<std::size_t> first;
    first.reserve(lines.size());
    for (const std::string& l : lines) {
        if (l.empty() || isdateline(l))
            continue;
        first.push_back(source.fields.size());
        store::appendcommafields(l, source.fields);
        source.lines.push_back({ l, {} });
    }
    setsourcefields(source, first);
    return source;
}

void setsourcefields(SourceLines& source, const std::vector<std::size_t>& first)
{
    for (std::size_t k = 0; k < source.lines.size(); ++k) {
        const std::size_t end = k + 1 < first.size() ? first[k + 1] : source.fields.size();
        source.lines[k].fields = std::span<const std::string_view>(source.fields).subspan(first[k], end - first[k]);
    }
}

std::string sortedindexbytes(store::Database& db, std::vector<store::IndexRec> entries)
{
    // Sorted in the store's own table, which goes back as it was before the bytes are returned.
    std::swap(db.index_table, entries);
    const int loaded_count = db.index_count;
    db.index_count = static_cast<int>(db.index_table.size()) - 1;
    store::sortindexbyname(db);
    std::string bytes = indexbytes(db.index_table, db.index_count);
    std::swap(db.index_table, entries);
    db.index_count = loaded_count;
    return bytes;
}

std::vector<std::string> indexaddmerge(store::Database& db, const store::StoreOptions& options,
    platform::FileTransaction& transaction, const fs::path& file, const IndexMerge& how)
{
    return indexaddmerge(db, options, transaction, registrationfile(file), file, how);
}

std::vector<std::string> indexaddmerge(store::Database& db, const store::StoreOptions& options,
    platform::FileTransaction& transaction, const std::vector<std::string>& file_lines, const fs::path& file,
    const IndexMerge& how)
{
    return indexaddmerge(db, options, transaction, sourcelines(file_lines).lines, file, how);
}

namespace {

// An entry of the merged index: the record of the index file it keeps its other bytes from, and the line whose
// name, reading and code it takes, when a line names its code.
struct MergedEntry {
    std::size_t record = 0; // 1-based in the file read; 0 for an entry a line adds
    std::ptrdiff_t line = -1; // the last line of its code
    int stock_index = 0; // its master position, for an entry a line names
};

// The entries' codes as the lines' codes are compared (blank-free, blank-padded): a code of eight bytes is one
// number in a table of open addresses, so a line costs no string hash or node; a longer one (no code of the
// file's eight-byte field) has a table of its own.
class CodeTable {
public:
    explicit CodeTable(std::size_t expected)
    {
        std::size_t size = 16;
        while (size < 2 * expected)
            size *= 2;
        resize(size);
    }
    std::optional<std::size_t> find(const std::string& padded) const
    {
        if (padded.size() != 8) {
            const auto at = long_.find(padded);
            return at == long_.end() ? std::nullopt : std::optional<std::size_t>(at->second);
        }
        const std::uint64_t key = packed(padded);
        for (std::size_t i = home(key);; i = (i + 1) & (slots_.size() - 1)) {
            const Slot& s = slots_[i];
            if (!s.used)
                return std::nullopt;
            if (s.key == key)
                return s.entry;
        }
    }
    // Keeps the first entry of a code.
    void add(const std::string& padded, std::size_t entry)
    {
        if (padded.size() != 8) {
            long_.emplace(padded, entry);
            return;
        }
        if (2 * (count_ + 1) > slots_.size())
            grow();
        put(packed(padded), entry);
    }

private:
    struct Slot {
        std::uint64_t key = 0;
        std::uint32_t entry = 0;
        bool used = false;
    };
    static std::uint64_t packed(const std::string& padded)
    {
        std::uint64_t key = 0;
        std::memcpy(&key, padded.data(), sizeof key);
        return key;
    }
    // The top bits of the product, where every byte of the code has a say (codes differ in their first bytes,
    // which a packed code holds in its low bits).
    std::size_t home(std::uint64_t key) const
    {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> shift_);
    }
    void resize(std::size_t size)
    {
        slots_.assign(size, Slot {});
        shift_ = 64 - std::countr_zero(size);
    }
    void put(std::uint64_t key, std::size_t entry)
    {
        for (std::size_t i = home(key);; i = (i + 1) & (slots_.size() - 1)) {
            Slot& s = slots_[i];
            if (!s.used) {
                s = { key, static_cast<std::uint32_t>(entry), true };
                ++count_;
                return;
            }
            if (s.key == key)
                return;
        }
    }
    void grow()
    {
        std::vector<Slot> old;
        old.swap(slots_);
        resize(2 * old.size());
        count_ = 0;
        for (const Slot& s : old)
            if (s.used)
                put(s.key, s.entry);
    }
    std::vector<Slot> slots_;
    int shift_ = 64;
    std::size_t count_ = 0;
    std::unordered_map<std::string, std::size_t> long_;
};

} // namespace

struct IndexMergeFiles::Parts {
    fs::path path; // of vemo.ind
    std::string old; // vemo.ind as read, whole entries
    store::DelAddHeader added_header;
    std::vector<store::DelAddRec> added_table; // as loaded
    std::vector<store::DelAddRec> added; // its entries 1..count (element 0 unused)
    std::vector<std::string> added_codes; // theirs, as the lines' codes are compared
    std::vector<MergedEntry> entries; // one per record read, in file order
    CodeTable entry_of { 0 }; // each code's first entry
};

IndexMergeFiles::IndexMergeFiles(const store::Database& db, const store::StoreOptions& options)
    : parts_(std::make_unique<Parts>())
{
    // Merged into the index as the file holds it: the store's copy may not be loaded, and writing that back would
    // lose every other entry.
    std::optional<std::string> read = store::indfilebytes(options.system_dir);
    if (!read)
        throw std::runtime_error("銘柄名索引ファイルを読み込めません：" + (options.system_dir / "vemo.ind").string());
    Parts& p = *parts_;
    p.path = options.system_dir / "vemo.ind";
    p.old = std::move(*read);
    constexpr std::size_t kLength = store::kIndexRecordLength;
    const std::size_t old_count = p.old.size() / kLength;
    const auto oldrecord = [&p](std::size_t r) { return std::string_view(p.old).substr((r - 1) * kLength, kLength); };

    p.added_header = db.added_header;
    p.added_table = db.added_table;
    store::loadaddfile(options.system_dir, p.added_header, p.added_table);
    p.added.assign(p.added_table.begin(),
        p.added_table.begin()
            + std::min<std::ptrdiff_t>(std::max(p.added_header.count, 0) + 1, std::ssize(p.added_table)));
    p.added.resize(std::max<std::size_t>(p.added.size(), 1));
    // The added entries' codes as the lines' codes are compared, worked out once.
    p.added_codes.assign(1, std::string());
    p.added_codes.reserve(p.added.size());
    for (std::size_t i = 1; i < p.added.size(); ++i)
        p.added_codes.push_back(store::padcode(store::removeblanks(p.added[i].code)));

    p.entries.reserve(old_count);
    // Each code's first entry, so that a line costs a look-up, not a pass over the whole index.
    p.entry_of = CodeTable(old_count);
    platform::Record record(kLength);
    std::string code;
    for (std::size_t r = 1; r <= old_count; ++r) {
        std::int16_t stock_index = 0;
        std::memcpy(&stock_index, oldrecord(r).data() + 108, sizeof stock_index);
        p.entries.push_back({ r, -1, stock_index });
        // A code field of plain ASCII is its own text: its blanks left out and the rest filled up with blanks, as
        // padcode(removeblanks()) makes it, in a string too short to take memory.
        const std::string_view field = oldrecord(r).substr(100, 8);
        if (platform::all_ascii(field)) {
            code.clear();
            for (const char ch : field)
                if (ch != ' ')
                    code.push_back(ch);
            code.resize(8, ' ');
        } else {
            record.bytes().assign(oldrecord(r));
            code = store::padcode(store::removeblanks(store::fieldtext(record, 100, 8)));
        }
        p.entry_of.add(code, p.entries.size() - 1);
    }
}

IndexMergeFiles::IndexMergeFiles(IndexMergeFiles&&) noexcept = default;
IndexMergeFiles& IndexMergeFiles::operator=(IndexMergeFiles&&) noexcept = default;
IndexMergeFiles::~IndexMergeFiles() = default;

IndexMergeResult indexmergebytes(const store::Database& db, const store::StoreOptions& options,
    const std::vector<SourceLine>& lines, const fs::path& file, const IndexMerge& how)
{
    return indexmergebytes(db, IndexMergeFiles(db, options), lines, file, how);
}

namespace {

// A line's code as compared and its texts for the index.
struct LineTexts {
    std::string code;
    std::string_view name;
    std::string_view reading;
};

// What the steps of a merge share: the entries and the added list that the lines change, and the lines' texts.
struct MergeWork {
    std::vector<MergedEntry>& entries;
    CodeTable& entry_of;
    std::vector<store::DelAddRec>& added;
    std::vector<std::string>& added_codes;
    // Taken in line order: the entries reach their lines in the index's order, and would otherwise fetch each
    // line's fields from wherever they lie.
    std::vector<LineTexts> texts;
    std::vector<std::string> blank_free_names; // the names' own texts, which texts views
    bool removed = false; // a line's code left the added list
};

std::string_view indexrecord(std::string_view bytes, std::size_t r)
{
    return bytes.substr((r - 1) * store::kIndexRecordLength, store::kIndexRecordLength);
}

// Each line's texts, its entry found or added, its code taken off the added list; the codes of the lines passed
// over go to `skipped`.
void takelines(MergeWork& work, const store::Database& db, const std::vector<SourceLine>& lines, const fs::path& file,
    const IndexMerge& how, std::vector<std::string>& skipped)
{
    std::vector<MergedEntry>& entries = work.entries;
    CodeTable& entry_of = work.entry_of;
    std::vector<store::DelAddRec>& added = work.added;
    std::vector<std::string>& added_codes = work.added_codes;
    work.texts.resize(lines.size());
    work.blank_free_names.resize(how.remove_name_blanks ? lines.size() : 0);
    std::string code;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::span<const std::string_view>* fields
            = registrationfields(lines[n], file, [&](const std::string& padded) {
                  return entry_of.find(padded).has_value()
                      || store::findstockrecord(db, padded, store::CodeMatch::Exact) != store::kNoValue;
              });
        if (!fields) {
            skipped.push_back(store::removeblanks(lines[n].fields[0]));
            continue;
        }
        const std::string bare = lines[n].code ? *lines[n].code : store::removeblanks((*fields)[0]);
        code = store::padcode(bare);
        LineTexts& t = work.texts[n];
        t.code = code;
        if (how.remove_name_blanks) {
            work.blank_free_names[n] = store::removeblanks((*fields)[3]);
            t.name = unquotedview(work.blank_free_names[n]);
        } else {
            t.name = unquotedview((*fields)[3]);
        }
        t.reading = unquotedview((*fields)[4]);
        if (how.display)
            how.display->line(bare, static_cast<int>((n + 1) * 100 / lines.size()));
        const int position
            = lines[n].position ? *lines[n].position : store::findstockrecord(db, code, store::CodeMatch::Exact);
        if (const std::optional<std::size_t> found = entry_of.find(code)) {
            MergedEntry& entry = entries[*found];
            entry.line = static_cast<std::ptrdiff_t>(n);
            if (position != store::kNoValue)
                entry.stock_index = position;
        } else if (position != store::kNoValue) {
            entries.push_back({ 0, static_cast<std::ptrdiff_t>(n), position });
            entry_of.add(code, entries.size() - 1);
        } else {
            skipped.push_back(bare);
        }
        const bool taken = entry_of.find(code).has_value(); // its texts go into the index
        if (how.check_written && taken)
            how.check_written(lines[n].text, std::string(t.name) + std::string(t.reading));
        const auto listed = std::find(added_codes.begin() + 1, added_codes.end(), code);
        if (listed != added_codes.end()) {
            added.erase(added.begin() + (listed - added_codes.begin()));
            added_codes.erase(listed);
            work.removed = true;
        }
    }
}

// The entries sorted by reading, element k (1-based) naming the k-th entry's position + 1: a line's reading as the
// line gives it, any other entry's as the index read holds it.
std::vector<int> readingorder(const MergeWork& work, std::string_view old)
{
    const std::vector<MergedEntry>& entries = work.entries;
    std::vector<std::string_view> readings(entries.size() + 1);
    std::vector<std::string> decoded; // readings of entries no line names that are not plain ASCII
    decoded.reserve(entries.size());
    platform::Record record(store::kIndexRecordLength);
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const MergedEntry& e = entries[k];
        std::string_view reading;
        if (e.line >= 0) {
            reading = work.texts[static_cast<std::size_t>(e.line)].reading;
        } else {
            const std::string_view field = indexrecord(old, e.record).substr(50, 50);
            if (platform::all_ascii(field)) {
                reading = field;
            } else {
                record.bytes().assign(indexrecord(old, e.record));
                reading = decoded.emplace_back(store::fieldtext(record, 50, 50));
            }
        }
        readings[k + 1] = reading;
    }
    return store::textkeyorder(readings, static_cast<int>(entries.size()));
}

// The index is written over the bytes read, which are not looked at again: every record read is an entry and goes
// to one place, an added entry's place starting as zeros past them, so the new order is a permutation of the
// records, followed round its cycles with one record held aside. One buffer the size of the index, not two.
void placerecords(std::string& old, const std::vector<MergedEntry>& entries, const std::vector<int>& order)
{
    constexpr std::size_t kLength = store::kIndexRecordLength;
    const std::size_t old_count = old.size() / kLength;
    const std::size_t count = entries.size();
    old.resize(count * kLength, '\0');
    const auto place = [&old](std::size_t k) { return old.data() + (k - 1) * kLength; };
    std::vector<std::uint32_t> from(count + 1); // the record (1-based) that goes to each place; 0 once it is there
    std::size_t next_added = old_count;
    for (std::size_t k = 1; k <= count; ++k) {
        const MergedEntry& e = entries[static_cast<std::size_t>(order[k]) - 1];
        from[k] = static_cast<std::uint32_t>(e.record != 0 ? e.record : ++next_added);
    }
    std::array<char, kLength> aside;
    for (std::size_t start = 1; start <= count; ++start) {
        if (from[start] == 0)
            continue;
        std::memcpy(aside.data(), place(start), kLength);
        std::size_t k = start;
        while (from[k] != start) {
            std::memcpy(place(k), place(from[k]), kLength);
            k = std::exchange(from[k], 0);
        }
        std::memcpy(place(k), aside.data(), kLength);
        from[k] = 0;
    }
}

// The lines' texts set into the records of the entries they name, the records in their new places.
void setlinetexts(std::string& index, const MergeWork& work, const std::vector<int>& order)
{
    constexpr std::size_t kLength = store::kIndexRecordLength;
    const auto place = [&index](std::size_t k) { return index.data() + (k - 1) * kLength; };
    platform::Record record(kLength);
    for (std::size_t k = 1; k <= work.entries.size(); ++k) {
        const MergedEntry& e = work.entries[static_cast<std::size_t>(order[k]) - 1];
        // An entry no line names stays as it was read: encoding a decoded entry keeps every field whose text it
        // still holds, and its other bytes come from the record read.
        if (e.line < 0)
            continue;
        // As encodeindexrec makes it from the record read (or zeros) with the line's texts.
        const LineTexts& t = work.texts[static_cast<std::size_t>(e.line)];
        record.bytes().assign(place(k), kLength);
        store::setindexfields(record, t.name, t.reading, t.code, e.stock_index);
        std::memcpy(place(k), record.bytes().data(), kLength);
    }
}

} // namespace

IndexMergeResult indexmergebytes(const store::Database& db, IndexMergeFiles files, const std::vector<SourceLine>& lines,
    const fs::path& file, const IndexMerge& how)
{
    IndexMergeFiles::Parts& p = *files.parts_;
    IndexMergeResult result;
    result.added_header = std::move(p.added_header);
    result.added_table = std::move(p.added_table);
    MergeWork work { p.entries, p.entry_of, p.added, p.added_codes, {}, {}, false };
    takelines(work, db, lines, file, how, result.skipped);

    if (how.display)
        how.display->line("並び替え中", 100);
    // What the store could not load is refused before anything is written.
    if (work.entries.empty() || work.entries.size() > static_cast<std::size_t>(store::kMaxInt16))
        throw std::runtime_error("銘柄名索引ファイルを読み込めません：" + p.path.string());
    const std::vector<int> order = readingorder(work, p.old);
    placerecords(p.old, work.entries, order);
    setlinetexts(p.old, work, order);
    result.index_bytes = std::move(p.old);

    if (work.removed) {
        std::vector<store::DelAddRec>& added = work.added;
        result.added_header.count = static_cast<int>(added.size()) - 1;
        std::string bytes = store::encodedeladdheader(result.added_header).bytes();
        for (std::size_t i = 1; i < added.size(); ++i)
            bytes += store::encodedeladdrec(added[i]).bytes();
        result.add_bytes = std::move(bytes);
        result.added_table = std::move(added);
    }
    return result;
}

void setmergedindex(store::Database& db, const store::StoreOptions& options, IndexMergeResult& merged)
{
    db.added_header = std::move(merged.added_header);
    db.added_table = std::move(merged.added_table);
    reloadind(db, options, merged.index_bytes);
}

std::vector<std::string> indexaddmerge(store::Database& db, const store::StoreOptions& options,
    platform::FileTransaction& transaction, const std::vector<SourceLine>& lines, const fs::path& file,
    const IndexMerge& how)
{
    IndexMergeResult merged = indexmergebytes(db, options, lines, file, how);
    transaction.write(options.system_dir / "vemo.ind", merged.index_bytes);
    if (merged.add_bytes)
        transaction.write(options.system_dir / "vemo.add", *merged.add_bytes);
    setmergedindex(db, options, merged);
    return std::move(merged.skipped);
}

void sysfileaddnew(store::Database& db, const store::StoreOptions& options, platform::FileTransaction& transaction,
    const fs::path& file)
{
    sysfileaddnew(db, options, transaction, registrationfile(file), file);
}

void sysfileaddnew(store::Database& db, const store::StoreOptions& options, platform::FileTransaction& transaction,
    const std::vector<std::string>& file_lines, const fs::path& file, RunDisplay* display)
{
    sysfileaddnew(db, options, transaction, sourcelines(file_lines).lines, file, display);
}

std::string sysfilebytes(const store::Database& db, const store::StoreOptions& options,
    const std::vector<SourceLine>& lines, const fs::path& file, RunDisplay* display)
{
    // What the lines set, by master record: a later line of a code sets every field again, so the last one stands.
    // The master is not copied; each record is put together as it is written.
    struct Change {
        SourceNumbers numbers;
        std::size_t line; // whose registered name it takes
    };
    std::vector<std::optional<Change>> changes(db.stock_table.size());
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string_view line = lines[n].text;
        // The code is the text before the first comma, the first field.
        const std::string code = lines[n].code ? *lines[n].code : store::removeblanks(lines[n].fields[0]);
        if (display)
            display->line(code, static_cast<int>((n + 1) * 100 / lines.size()));
        const std::span<const std::string_view>* fields
            = registrationfields(lines[n], file, [&db](const std::string& padded) {
                  return store::findstockrecord(db, padded, store::CodeMatch::Exact) != store::kNoValue;
              });
        if (!fields)
            continue;
        const std::span<const std::string_view>& f = *fields;
        const int idx = lines[n].position ? *lines[n].position
                                          : store::findstockrecord(db, store::padcode(code), store::CodeMatch::Exact);
        if (idx == store::kNoValue)
            continue;
        const SourceNumbers numbers = lines[n].numbers
            ? *lines[n].numbers
            : SourceNumbers { integerfield(f[1], line), integerfield(f[5], line), integerfield(f[6], line),
                  integerfield(f[7], line) };
        changes[static_cast<std::size_t>(idx)] = Change { numbers, n };
    }
    const fs::path path = options.system_dir / store::kSysFileName;
    std::string bytes;
    {
        platform::RecordFile sys(path, store::kSysRecordLength, platform::RecordFile::Mode::Read);
        bytes = sys.read(1).bytes();
    }
    bytes.reserve(store::kSysRecordLength * static_cast<std::size_t>(std::max(db.stock_count, 1)));
    store::StockRec s;
    platform::Record record;
    for (int i = 2; i <= db.stock_count; ++i) {
        s = db.stock_table[static_cast<std::size_t>(i)];
        if (const std::optional<Change>& change = changes[static_cast<std::size_t>(i)]) {
            s.market = change->numbers[0];
            namefieldinto(unquotedview(lines[change->line].fields[2]), s.name);
            s.industry = change->numbers[1];
            s.kind = change->numbers[2];
            s.rank = change->numbers[3];
        }
        store::stockrecord(s, record);
        bytes += record.bytes();
    }
    // What the store could not load is refused before anything is written.
    if (!store::usablesysbytes(bytes))
        throw std::runtime_error("銘柄マスターファイルを読み込めません：" + path.string());
    return bytes;
}

void sysfileaddnew(store::Database& db, const store::StoreOptions& options, platform::FileTransaction& transaction,
    const std::vector<SourceLine>& lines, const fs::path& file, RunDisplay* display)
{
    const std::string bytes = sysfilebytes(db, options, lines, file, display);
    transaction.write(options.system_dir / store::kSysFileName, bytes);
    reloadsys(db, options, bytes);
}

namespace {

// One registration, from the added list to the commit.
class Registration {
public:
    Registration(UpdateContext& c, RunDisplay& display, platform::Http& http, const NewListingSources& sources)
        : c_(c)
        , display_(display)
        , http_(http)
        , sources_(sources)
    {
    }
    NewListingReport run();

private:
    std::vector<std::string> urllistlines(const std::map<std::string, std::string>& fresh) const;

    UpdateContext& c_;
    RunDisplay& display_;
    platform::Http& http_;
    const NewListingSources& sources_;
    platform::FileTransaction tx_;
    NewListingReport report_;
};

// One line per master stock, in master order: the address found now, else the one the list held.
std::vector<std::string> Registration::urllistlines(const std::map<std::string, std::string>& fresh) const
{
    std::vector<std::string> lines;
    for (int i = 2; i <= c_.db.stock_count; ++i) {
        const store::StockRec& s = c_.db.stock_table[static_cast<std::size_t>(i)];
        std::string code = store::removeblanks(s.code);
        const auto it = fresh.find(code);
        std::string url = it != fresh.end() ? it->second : store::findcompanyurl(c_.db, code);
        lines.push_back(code + "," + listname(store::trimtrailblanks(s.name)) + "," + url);
    }
    return lines;
}

NewListingReport Registration::run()
{
    const store::StoreOptions& options = c_.options;
    store::Database& db = c_.db;
    store::loadaddfile(db, options.system_dir);
    const int count = std::min(std::max(db.added_header.count, 0), static_cast<int>(db.added_table.size()) - 1);
    if (count <= 0)
        return report_;
    const std::vector<store::DelAddRec> entries(db.added_table.begin() + 1, db.added_table.begin() + count + 1);
    if (sources_.listing_site.empty() || sources_.profile_site.empty()) {
        for (const store::DelAddRec& e : entries)
            report_.not_fetched.push_back(store::removeblanks(e.code));
        report_.sites_missing = true;
        c_.prompter.message(newlistingsitesmissingtext(sources_, entries.size()), platform::kProductTitle,
            platform::MessageStyle { platform::Buttons::Ok, platform::Icon::Exclamation });
        return report_;
    }
    display_.caption(kFetchCaption);

    std::optional<std::string> listing = fetch(http_, sources_.listing_site + std::string(kNewListingPath),
        sources_.options, report_.failure, [this] { display_.caption(kFetchCaption); });
    if (!listing) {
        for (const store::DelAddRec& e : entries)
            report_.not_fetched.push_back(store::removeblanks(e.code));
        reportfailure(c_.prompter, report_, entries.size());
        return report_;
    }
    const std::string listing_page = platform::cp932_to_utf8(*listing);

    const double today = platform::dateonly(c_.clock.now_local());
    std::vector<std::string> registration { platform::formatdate8(today) };
    std::map<std::string, std::string> fresh_urls;
    for (std::size_t n = 0; n < entries.size(); ++n) {
        const std::string code = store::removeblanks(entries[n].code);
        display_.line(code, static_cast<int>(n * 100 / entries.size()));
        const int idx = store::findstockrecord(db, code);
        if (idx == store::kNoValue) {
            report_.not_in_master.push_back(code);
            continue;
        }
        const std::string url = sources_.profile_site + std::string(kProfilePath) + "?" + std::string(kProfileQueryKey)
            + "=" + platform::urlencode(code);
        // The profile site refused once for its certificate refuses every page alike: nothing more is asked of it.
        if (report_.failure == platform::HttpFailure::Certificate) {
            report_.not_fetched.push_back(code);
            continue;
        }
        std::optional<std::string> page = fetch(http_, url, sources_.options, report_.failure,
            [this, &code, n, &entries] { display_.line(code, static_cast<int>(n * 100 / entries.size())); });
        if (!page) {
            report_.not_fetched.push_back(code);
            continue;
        }
        CompanyProfile profile = readprofile(std::string_view(platform::cp932_to_utf8(store::euctosjislong(*page))));
        profile.name = quotable(profile.name);
        profile.reading = quotable(profile.reading);
        if (profile.name.empty() || profile.reading.empty()) {
            report_.incomplete.push_back(code);
            continue;
        }
        if (profile.url.empty())
            profile.url = listingpageurl(std::string_view(listing_page), code);
        const store::StockRec& s = db.stock_table[static_cast<std::size_t>(idx)];
        const bool known_industry = s.industry >= kLowestIndustry && s.industry <= kHighestIndustry;
        registration.push_back(stockinfoline({ .code = code,
            .market = s.market,
            .name = quotable(store::trimtrailblanks(s.name)),
            .company = profile.name,
            .reading = profile.reading,
            .industry = known_industry ? s.industry : kLowestIndustry,
            .kind = s.kind != 0 ? s.kind : s.market,
            .rank = s.rank }));
        fresh_urls[code] = profile.url;
        report_.registered.push_back(code);
    }
    display_.line("", 100);

    if (!report_.registered.empty()) {
        const fs::path file = options.system_dir / registrationname(today);
        const fs::path url_list = options.system_dir / kUrlListFile;
        tx_.write(file, textfilebytes(registration));
        display_.caption(kIndexCaption);
        indexaddmerge(db, options, tx_, file);
        display_.caption(kSysCaption);
        sysfileaddnew(db, options, tx_, file);
        display_.caption(kUrlCaption);
        tx_.keep(url_list); // the list is made when missing
        store::loadurllist(db, options.system_dir);
        tx_.write(url_list, textfilebytes(urllistlines(fresh_urls)));
        store::loadurllist(db, options.system_dir);
        tx_.commit();
        report_.registration_file = file;
    }
    if (!report_.not_fetched.empty())
        reportfailure(c_.prompter, report_, report_.not_fetched.size());
    return report_;
}

} // namespace

NewListingReport newlistingregister(
    UpdateContext& c, RunDisplay& display, platform::Http& http, const NewListingSources& sources)
{
    // The run's store goes back with the files when the registration does not stand: the tables, and the window
    // fields of the master's reload.
    struct Undo {
        store::Database& db;
        store::SavedTables saved;
        bool done = false;
        ~Undo()
        {
            if (!done)
                saved.restore(db);
        }
    } undo { c.db, store::SavedTables(c.db) };
    NewListingReport report = Registration(c, display, http, sources).run();
    undo.done = true;
    return report;
}

} // namespace update

// The indicator download, its page scan and the rebuild of "vemo.fin".
#include "company/indicators.h"

#include <algorithm>
#include <cstdint>

#include "chart/slots.h"
#include "company/company_file.h"
#include "company/company_pages.h"
#include "company/statements.h"
#include "config/settings.h"
#include "platform/currency.h"
#include "platform/file_error.h"
#include "platform/files.h"
#include "platform/line_views.h"
#include "platform/profile_file.h"
#include "platform/text.h"
#include "platform/text_line_views.h"
#include "store/company_files.h"
#include "store/file_records.h"
#include "store/lookups.h"
#include "store/page_pieces.h"
#include "store/sorts.h"
#include "store/text_helpers.h"
#include "update/internet_update.h"
#include "update/intraday_quotes.h"
#include "update/page_fetch.h"
#include "update/update_run.h"

namespace company {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kZaimuPageWorkFile = "yahoo/zaimudatax.txt";
constexpr std::string_view kZaimuTextWorkFile = "yahoo/zaimudata.txt";
constexpr std::string_view kZaimuNikkeiPageCode = "998407";
constexpr std::size_t kFinSortKeyBytes = 8;
// A batch is asked for this many times in all before it is given up.
constexpr int kIndicatorAttempts = 3;
// The pieces of a page line read at most; the labels and codes stand well within them.
constexpr std::size_t kIndicatorLinePieces = 1000;

struct IndicatorLabel {
    std::string_view label;
    std::string_view fallback;
    bool from_sixth; // the value text is read from its sixth character on
};

// In the order a piece is tried against them; the last one ends the stock's block.
constexpr std::array<IndicatorLabel, kIndicatorLineFields - 1> kIndicatorLabels { {
    { "発行済株式数", "0", false },
    { "1株配当", "0", false },
    { "1株利益", "0", false },
    { "1株株主資本", "0", false },
    { "株主資本比率", "0", false },
    { "株主資本利益率", "0", false },
    { "総資産利益率", "0", false },
    { "決算年月", "3", true },
    { "単元株数", "1", false },
} };

// The labels as the page's Shift_JIS bytes, made once, and the bytes they begin with: most pieces of a page begin
// with none of them and are passed over at their first byte.
struct IndicatorLabelBytes {
    std::array<std::string, kIndicatorLabels.size()> labels;
    std::array<bool, 256> first {};
};

const IndicatorLabelBytes& indicatorlabels()
{
    static const IndicatorLabelBytes made = [] {
        IndicatorLabelBytes bytes;
        for (std::size_t i = 0; i < bytes.labels.size(); ++i) {
            bytes.labels[i] = platform::utf8_to_cp932(kIndicatorLabels[i].label);
            bytes.first[static_cast<unsigned char>(bytes.labels[i].front())] = true;
        }
        return bytes;
    }();
    return made;
}

std::string_view piecehead(std::string_view piece) { return piece.substr(0, piece.find('<')); }

// The page code's text as it stands on the page: the head after its first ":" up to the next ":" or ")".
std::optional<std::string_view> pagecodebytes(std::string_view piece)
{
    const std::string_view head = piecehead(piece);
    const std::size_t colon = head.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const std::string_view rest = head.substr(colon + 1);
    return rest.substr(0, rest.find_first_of(":)"));
}

// Whether the piece names the page code `code`. A code text of ASCII without blanks is the page code as it stands,
// which spares the conversion and the blank removal on every stock's head.
bool ispagecode(std::string_view piece, std::string_view code)
{
    const std::optional<std::string_view> bytes = pagecodebytes(piece);
    if (!bytes)
        return false;
    const bool plain = std::all_of(
        bytes->begin(), bytes->end(), [](char c) { return c != ' ' && static_cast<unsigned char>(c) < 0x80; });
    return plain ? *bytes == code : store::removeblanks(platform::cp932_to_utf8(*bytes)) == code;
}

int runpercent(const IndicatorJob& job)
{
    if (job.db.stock_count <= 0)
        return 0;
    const float share = static_cast<float>(job.zaimupos + job.zaimuspan) / static_cast<float>(job.db.stock_count);
    return std::clamp(static_cast<int>(share * 100.0f), 0, 100);
}

std::string stockcode(const store::Database& db, int position)
{
    return store::removeblanks(db.stock_table[static_cast<std::size_t>(position)].code);
}

// Shows the batch and its share and lets the window run; a stop the user asked for ends the run here.
void showbatch(IndicatorJob& job, int percent)
{
    if (job.progress
        && job.progress(
            stockcode(job.db, job.zaimupos) + "-" + stockcode(job.db, job.zaimupos + job.zaimuspan), percent))
        throw update::RunStopped {};
}

// The last stock position a run reaches: the master's count, within the table held.
int laststock(const store::Database& db)
{
    return std::min(db.stock_count, static_cast<int>(db.stock_table.size()) - 1);
}

// A code of at most 8 bytes as a number that orders as the code padded with blanks orders: big-endian, blanks after
// the code's bytes.
std::uint64_t finsortkey(std::string_view code)
{
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < kFinSortKeyBytes; ++i)
        key = key << 8 | static_cast<unsigned char>(i < code.size() ? code[i] : ' ');
    return key;
}

// Entries 1..count of `table` sorted by code as store::sortfintable sorts them, on the codes packed into numbers,
// which compare as the blank-padded codes compare. When two codes are equal the same heap sort runs on the numbers:
// it makes the same exchanges, so equal codes end in the same order. The entries are moved once, into their places.
std::vector<store::FinRec> sortedfinentries(std::vector<store::FinRec> table, int count)
{
    const auto rows = table.begin() + 1;
    const bool packable
        = std::all_of(rows, rows + count, [](const store::FinRec& e) { return e.code.size() <= kFinSortKeyBytes; });
    if (!packable) {
        store::Database db;
        db.fin_header.count = static_cast<std::int16_t>(count);
        db.fin_table = std::move(table);
        store::sortfintable(db);
        return std::move(db.fin_table);
    }
    struct FinSortRow {
        std::uint64_t key = 0;
        std::size_t row = 0;
    };
    std::vector<FinSortRow> order(static_cast<std::size_t>(count) + 1);
    for (std::size_t i = 1; i < order.size(); ++i)
        order[i] = { finsortkey(table[i].code), i };
    // Distinct codes have one order, whichever sort finds it; only equal codes need the heap sort's own sequence.
    const auto keyless = [](const FinSortRow& a, const FinSortRow& b) { return a.key < b.key; };
    std::sort(order.begin() + 1, order.end(), keyless);
    const bool distinct = std::adjacent_find(order.begin() + 1, order.end(),
                              [](const FinSortRow& a, const FinSortRow& b) { return a.key == b.key; })
        == order.end();
    if (!distinct) {
        for (std::size_t i = 1; i < order.size(); ++i)
            order[i] = { finsortkey(table[i].code), i };
        store::heapsort(order, count, [](const FinSortRow& a, const FinSortRow& b) { return a.key > b.key; });
    }
    // Entries put in place along the cycles of the order: no second table of them is made.
    for (std::size_t start = 1; start < order.size(); ++start) {
        if (order[start].row == start)
            continue;
        store::FinRec held = std::move(table[start]);
        std::size_t at = start;
        while (order[at].row != start) {
            const std::size_t from = order[at].row;
            table[at] = std::move(table[from]);
            order[at].row = at;
            at = from;
        }
        table[at] = std::move(held);
        order[at].row = at;
    }
    return table;
}

// Gives each value of `values` whose label was not read (`read`) the stock's stored value in fin_table, or leaves its
// default; the labels not read, joined for a message.
std::string keptindicators(const store::Database& db, std::string code,
    const std::array<bool, kIndicatorLineFields - 1>& read, IndicatorValues& values)
{
    const int at = store::findfinrecord(db, code);
    const store::FinRec* stored = at != store::kNoValue && static_cast<std::size_t>(at) < db.fin_table.size()
        ? &db.fin_table[static_cast<std::size_t>(at)]
        : nullptr;
    std::string labels;
    for (std::size_t l = 0; l < read.size(); ++l) {
        if (read[l])
            continue;
        labels += (labels.empty() ? "" : "、") + std::string(kIndicatorLabels[l].label);
        if (!stored)
            continue;
        const platform::Currency kept[] = { stored->shares_outstanding, stored->dividend_per_share,
            stored->earnings_per_share, stored->equity_per_share, stored->equity_ratio, stored->return_on_equity,
            stored->return_on_assets, stored->fiscal_month, stored->unit_shares };
        values[l] = kept[l].to_string();
    }
    return labels;
}

} // namespace

IndicatorSite indicatorsite(const fs::path& inifile)
{
    IndicatorSite site;
    site.site = config::downloadsite(inifile, config::kIndicatorSiteKey);
    return site;
}

IndicatorValues indicatordefaults()
{
    IndicatorValues values;
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = std::string(kIndicatorLabels[i].fallback);
    return values;
}

std::string indicatorline(std::string_view code, const IndicatorValues& values)
{
    std::string line(code);
    for (const std::string& v : values)
        line += ',' + v;
    return line;
}

std::string zaimucodelist(const store::Database& db, int first, int last)
{
    std::string list;
    for (int i = first; i <= last; ++i) {
        const std::string code = stockcode(db, i);
        if (i > first)
            list += ',';
        list += update::isnikkeicode(code) ? std::string(kZaimuNikkeiPageCode) + ".o" : platform::urlencode(code);
    }
    return list;
}

std::string zaimuurl(std::string_view site, std::string_view codes)
{
    return std::string(site) + "/q?s=" + std::string(codes) + "&d=t";
}

std::optional<std::string> zaimupagecode(std::string_view piece)
{
    const std::optional<std::string_view> bytes = pagecodebytes(piece);
    if (!bytes)
        return std::nullopt;
    return store::removeblanks(platform::cp932_to_utf8(*bytes));
}

IndicatorFind zaimufind(
    const std::vector<std::string_view>& lines, int from_line, std::string_view code, const IndicatorOtherPiece& other)
{
    IndicatorFind find;
    const std::string_view page_code = code == "1001" ? kZaimuNikkeiPageCode : code;
    const IndicatorLabelBytes& label_bytes = indicatorlabels();
    const auto& labels = label_bytes.labels;
    const int n = static_cast<int>(lines.size());
    bool done = false;
    int k = std::max(from_line, 1);
    std::vector<std::string_view> pieces;
    for (; k <= n && !done; ++k) {
        const std::string_view line = lines[static_cast<std::size_t>(k - 1)];
        // A line without ":" names no page code: it is cut only once the stock is found.
        if (!find.found && line.find(':') == std::string_view::npos)
            continue;
        store::cutpieces(line, '>', kIndicatorLinePieces, pieces);
        for (std::size_t p = 0; p < pieces.size() && !find.found; ++p)
            find.found = ispagecode(pieces[p], page_code);
        if (!find.found)
            continue;
        for (std::size_t p = 0; p < pieces.size() && !done; ++p) {
            // Without a reader of the other pieces, a piece whose first byte begins no label is passed over.
            if (!other && (pieces[p].empty() || !label_bytes.first[static_cast<unsigned char>(pieces[p].front())]))
                continue;
            std::size_t l = 0;
            while (l < labels.size() && !pieces[p].starts_with(labels[l]))
                ++l;
            if (l == labels.size()) {
                if (other)
                    other(pieces, p);
                continue;
            }
            // A label in the last piece of its line has no value text: its default.
            const std::string value
                = p + 1 < pieces.size() ? platform::cp932_to_utf8(piecehead(pieces[p + 1])) : std::string();
            const IndicatorLabel& label = kIndicatorLabels[l];
            find.values[l] = accnumparse(label.from_sixth ? platform::mid_chars(value, 6) : value, label.fallback);
            find.labelled = true;
            find.read[l] = find.read[l] || p + 1 < pieces.size();
            done = l == labels.size() - 1;
        }
        if (done)
            break;
    }
    find.next_line = find.found && done && k < n ? k : 1;
    return find;
}

IndicatorPage zaimuparse(IndicatorJob& job, std::string_view page)
{
    // The page is read as its first kIndicatorPageLines lines at most, the rest left unread: a page of millions of
    // line ends would otherwise keep a view of each.
    std::vector<std::string_view> lines;
    bool whole = true;
    for (const std::string_view line : platform::LineViews(page)) {
        if (lines.size() == kIndicatorPageLines) {
            whole = false;
            break;
        }
        lines.push_back(line);
    }
    // A page that does not end with a line end may have been cut inside its last piece: that piece is left out, so
    // that no label reads its value from it.
    if (whole && !lines.empty() && !page.empty() && page.back() != '\n' && page.back() != '\r') {
        const std::size_t gt = lines.back().rfind('>');
        lines.back() = gt == std::string_view::npos ? std::string_view() : lines.back().substr(0, gt);
    }
    const fs::path work = job.program_dir / kIndicatorWorkFile;
    fs::create_directories(work.parent_path());
    // The page's lines are appended at once: one opening of the work file a page, not one a stock.
    std::vector<std::string> found;
    IndicatorPage result;
    const int percent = runpercent(job);
    for (int i = job.zaimupos; i <= job.zaimupos + job.zaimuspan; ++i) {
        // Each stock scans the page from where the last one ended: the window runs and a stop is taken between them.
        showbatch(job, percent);
        const std::string code = stockcode(job.db, i);
        const IndicatorFind find = zaimufind(lines, job.zaimuline, code);
        job.zaimuline = find.next_line;
        if (!find.found) {
            result.absent.push_back(code);
            continue;
        }
        // A block with fewer than half of the labels (a changed page, a page cut short) is not the stock's block.
        const auto read = static_cast<std::size_t>(std::count(find.read.begin(), find.read.end(), true));
        if (read * 2 < find.read.size()) {
            result.unread.push_back(code);
            continue;
        }
        IndicatorValues values = find.values;
        if (read < find.read.size())
            result.lacking.push_back(code + "：" + keptindicators(job.db, code, find.read, values));
        found.push_back(indicatorline(code, values));
    }
    if (found.empty())
        return result;
    platform::append_text_lines(work, found);
    job.accountcount += static_cast<int>(found.size());
    return result;
}

std::optional<std::string> zaimuquoteget(IndicatorJob& job, std::string_view codes, std::string& reason)
{
    const int percent = runpercent(job);
    const std::function<void()> yield = [&job, percent] { showbatch(job, percent); };
    yield();
    const update::PageFetch fetched
        = update::pagefetch(job.http, zaimuurl(job.site.site, codes), job.site.options, yield, {}, 1);
    if (!fetched.ok) {
        reason = fetched.reason;
        return std::nullopt;
    }
    return store::euctosjislong(fetched.body);
}

void zaimuget(IndicatorJob& job)
{
    const int start = job.zaimupos + 1;
    const int last = laststock(job.db);
    job.zaimuspan = start + kIndicatorBatch - 1 <= last ? kIndicatorBatch - 1 : last - start;
    job.zaimupos = start;
    const std::string codes = zaimucodelist(job.db, start, start + job.zaimuspan);
    const int before = job.accountcount;
    std::string reason;
    const std::optional<std::string> page = zaimuquoteget(job, codes, reason);
    job.failed_fetches = page ? 0 : job.failed_fetches + 1;
    job.zaimuline = 1;
    IndicatorPage read;
    if (page)
        read = zaimuparse(job, *page);
    const std::vector<std::string>& unlabelled = read.unread;
    if (job.accountcount != before) {
        job.zaimuretry = 0;
        job.zaimupos = start + job.zaimuspan;
        // A stock the page did not give keeps its entry as a batch given up does, and is named.
        for (int i = start; i <= job.zaimupos; ++i) {
            const std::string code = stockcode(job.db, i);
            const bool absent = std::find(read.absent.begin(), read.absent.end(), code) != read.absent.end();
            if (!absent && std::find(unlabelled.begin(), unlabelled.end(), code) == unlabelled.end())
                continue;
            job.lost.push_back(code);
            job.missing.push_back(code + "：" + (absent ? "ページにありません" : "ページに財務指標の項目が足りません"));
        }
        job.lacking.insert(job.lacking.end(), read.lacking.begin(), read.lacking.end());
        return;
    }
    if (++job.zaimuretry < kIndicatorAttempts) {
        job.zaimupos = start - 1;
        return;
    }
    job.zaimuretry = 0;
    job.zaimupos = start + job.zaimuspan;
    for (int i = start; i <= job.zaimupos; ++i)
        job.lost.push_back(stockcode(job.db, i));
    job.given_up.push_back(stockcode(job.db, start) + "-" + stockcode(job.db, job.zaimupos) + "："
        + (!page                     ? reason
                : unlabelled.empty() ? std::string("ページに銘柄がありません")
                                     : std::string("ページに財務指標の項目がありません")));
}

void zaimucleanup(const fs::path& program_dir)
{
    std::error_code ignored;
    for (std::string_view file : { kZaimuTextWorkFile, kZaimuPageWorkFile, kIndicatorWorkFile })
        fs::remove(program_dir / file, ignored);
}

int finfilemake(store::Database& db, const fs::path& system_dir, const fs::path& program_dir,
    std::vector<std::string>& skipped, const std::vector<std::string>& carry, std::vector<std::string>* carried)
{
    platform::TextLineViews lines;
    if (!lines.read(program_dir / kIndicatorWorkFile))
        throw platform::FileError("ファイルを読めません：" + (program_dir / kIndicatorWorkFile).string());

    // Entries 1..count, then the blank entry the sort uses as its spare row.
    std::vector<store::FinRec> table(1);
    table.reserve(lines.lines().size() + 2);
    std::vector<std::string> unread; // the codes of the lines skipped
    const int kept = companyfilelines(
        lines.lines(), kIndicatorLineFields,
        [&](std::string_view code, std::span<const std::string_view> fields) {
            // The values are read first and the entry made whole from them: an entry made empty and filled in
            // would be cleared byte by byte first, for every line.
            platform::Currency v[kIndicatorLineFields - 1];
            for (std::size_t f = 2; f <= kIndicatorLineFields; ++f) {
                // Each field is followed by its "," or the end of its line, which is no digit.
                if (!platform::Currency::parse_field(fields[f], v[f - 2]))
                    return "項目" + std::to_string(f) + "（" + std::string(fields[f]) + "）が数値ではありません";
            }
            table.push_back(
                store::FinRec { platform::left_chars(code, 8), v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8] });
            return std::string();
        },
        skipped, &unread);
    // Without one line read the file would hold old entries alone, or none.
    if (kept == 0)
        return 0;
    std::vector<std::string> keep = carry;
    keep.insert(keep.end(), unread.begin(), unread.end());
    const int entries = kept
        + carryentries(
            keep, db.fin_table, table, [&](std::string& code) { return store::findfinrecord(db, code); }, carried);
    table.emplace_back();

    store::Database built;
    built.fin_header = db.fin_header;
    built.fin_header.count = static_cast<std::int16_t>(entries);
    built.fin_table = sortedfinentries(std::move(table), entries);

    // The file's bytes made in one buffer through one record, not a record per entry.
    std::string bytes = store::encodefinheader(built.fin_header).bytes();
    bytes.reserve(store::kFinRecordLength * (static_cast<std::size_t>(entries) + 1));
    platform::Record record(store::kFinRecordLength);
    for (int i = 1; i <= entries; ++i) {
        store::encodefinrec(built.fin_table[static_cast<std::size_t>(i)], record);
        bytes += record.bytes();
    }
    platform::write_file_atomically(system_dir / store::kFinFileName, bytes);
    db.fin_header = std::move(built.fin_header);
    db.fin_table = std::move(built.fin_table);
    return entries;
}

IndicatorReport zaimurun(IndicatorJob& job)
{
    IndicatorReport report;
    if (job.site.site.empty()) {
        report.site_missing = "財務指標のサイトのアドレスが設定されていません。\r\n設定ファイル（vemo.ini）の["
            + std::string(config::kDownloadSection) + "]の" + std::string(config::kIndicatorSiteKey)
            + "に、httpまたはhttpsで始まるアドレスを指定して下さい。";
        return report;
    }
    job.accountcount = 0;
    job.zaimupos = 1;
    job.zaimuretry = 0;
    job.failed_fetches = 0;
    job.given_up.clear();
    job.lost.clear();
    job.missing.clear();
    job.lacking.clear();
    const fs::path work = job.program_dir / kIndicatorWorkFile;
    fs::create_directories(work.parent_path());
    fs::remove(work);

    const int last = laststock(job.db);
    try {
        while (job.zaimupos < last) {
            zaimuget(job);
            if (job.failed_fetches >= update::kHostDownAfter) {
                report.host_down = true;
                break;
            }
        }
    } catch (const update::RunStopped&) {
        report.stopped = true;
    }
    report.written = job.accountcount;
    report.given_up = job.given_up;
    if (!report.stopped && !report.host_down && report.written > 0) {
        report.missing = job.missing;
        report.lacking = job.lacking;
        for (const std::string& entry : job.lacking) {
            std::string code = entry.substr(0, entry.find("："));
            if (store::findfinrecord(job.db, code) != store::kNoValue)
                report.kept.push_back(code);
        }
        report.entries = finfilemake(job.db, job.system_dir, job.program_dir, report.skipped, job.lost, &report.kept);
        if (report.entries > 0) {
            store::loadfinfile(job.db, job.system_dir);
            chart::refreshfinslots(job.db);
            report.rebuilt = true;
        }
    }
    if (!report.rebuilt)
        report.kept.clear();
    zaimucleanup(job.program_dir);
    return report;
}

std::string indicatorreporttext(const IndicatorReport& report)
{
    if (!report.site_missing.empty())
        return report.site_missing;
    std::string text;
    if (report.stopped)
        text = "財務指標の取得を中止しました。vemo.finは変更していません。";
    else if (report.host_down)
        text = "財務指標のサイトから" + std::to_string(update::kHostDownAfter)
            + "回続けてページを取得できなかったため、取得を中止しました。vemo.finは変更していません。";
    else if (!report.rebuilt)
        text = "財務指標を1件も取得できませんでした。vemo.finは変更していません。";
    if (!report.given_up.empty())
        text += (text.empty() ? "" : "\r\n") + reportlisttext("取得できなかった銘柄の範囲", report.given_up);
    if (!report.missing.empty())
        text += (text.empty() ? "" : "\r\n")
            + reportlisttext("ページから財務指標を取得できなかった銘柄", report.missing);
    if (!report.lacking.empty())
        text += (text.empty() ? "" : "\r\n") + reportlisttext("ページに一部の項目がなかった銘柄", report.lacking);
    if (!report.kept.empty())
        text += (text.empty() ? "" : "\r\n") + reportlisttext("以前のデータを残した銘柄", report.kept);
    if (!report.skipped.empty())
        text += (text.empty() ? "" : "\r\n") + reportlisttext("vemo.finに入れなかった行", report.skipped);
    return text;
}

} // namespace company

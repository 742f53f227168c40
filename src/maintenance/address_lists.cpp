// The company address lists: the rebuild from saved list pages, the lists from memory, the address lookup and the
// US profile conversion.
#include "maintenance/address_lists.h"

#include <algorithm>

#include "maintenance/db_build.h"
#include "maintenance/user_text.h"
#include "platform/files.h"
#include "platform/line_views.h"
#include "platform/prompter.h"
#include "platform/text.h"
#include "store/lists.h"
#include "store/lookups.h"
#include "store/page_pieces.h"
#include "store/text_helpers.h"
#include "update/history_pages.h"

namespace maintenance {

namespace fs = std::filesystem;

namespace {

// The text without its first `head` and its last `tail` characters ("" when it has no more than that).
std::string urltrimmed(std::string_view text, std::size_t head, std::size_t tail)
{
    // Counts characters rather than bytes. mid_chars is 1-based: "abcdef" with head 1 and tail 1
    // gives "bcde".
    const std::size_t n = platform::char_count(text);
    if (n <= head + tail)
        return {};
    return platform::mid_chars(text, head + 1, n - head - tail);
}

// A field without its enclosing characters (its first and last).
std::string profileunquoted(std::string_view field) { return urltrimmed(field, 1, 1); }

std::vector<std::string> urlsourcelines(const fs::path& path)
{
    // A missing text ends the whole job with a BuildRefused naming the path.
    std::optional<std::vector<std::string>> lines = usertextlines(path);
    if (!lines)
        throw BuildRefused(path.string() + "が見つかりません。");
    return std::move(*lines);
}

} // namespace

std::string addressline(std::string_view code, std::string_view name, std::string_view address)
{
    // Fields are joined by commas as given, with no quoting.
    return std::string(code) + "," + std::string(name) + "," + std::string(address);
}

std::optional<std::string> listshareline(std::string_view raw)
{
    // Blanks are removed before the test, so "href=" must start the line once its blanks are gone.
    const std::string line = store::removeblanks(raw);
    if (!line.starts_with("href="))
        return std::nullopt;
    // Lines without a ")" yield fewer than two fields and are skipped.
    const std::vector<std::string> a = store::splitfields(line, ")");
    if (a.size() < 2)
        return std::nullopt;
    const std::vector<std::string> b = store::splitfields(a[0], ">");
    const std::vector<std::string> c = store::splitfields(a[0], "<");
    std::string address;
    std::string name;
    std::string code_piece;
    // When the text before ")" has a "<", address and name come from the two "<" pieces; otherwise
    // both come from the ">" pieces. Each is cut by the fixed counts shown.
    if (c.size() >= 2) {
        address = urltrimmed(c[0], 6, 2);
        name = urltrimmed(c[1], 6, 5);
        code_piece = c[1];
    } else {
        address = urltrimmed(b[0], 6, 1);
        code_piece = b.size() > 1 ? b[1] : std::string();
        name = urltrimmed(code_piece, 0, 5);
    }
    // The code is the last 4 characters of the code piece with blanks removed.
    return addressline(store::removeblanks(platform::right_chars(code_piece, 4)), name, address);
}

std::vector<std::string> urllistlines(const store::Database& db, bool all)
{
    std::vector<std::string> lines;
    // The stock count is bounded by the table's last index, so i never leaves the table. The loop
    // starts at slot 2.
    const int count = std::min(db.stock_count, static_cast<int>(db.stock_table.size()) - 1);
    for (int i = 2; i <= count; ++i) {
        const store::StockRec& s = db.stock_table[static_cast<std::size_t>(i)];
        std::string code = s.code;
        const std::string address = store::findcompanyurl(db, code);
        // With all false, only stocks with no address found are written.
        if (all || address.empty())
            lines.push_back(addressline(code, store::firstword(s.name), address));
    }
    return lines;
}

void urlrebuild(store::Database& db, const fs::path& system_dir, const fs::path& program_dir)
{
    // Every page is read before anything is written: a missing page would blank the addresses of its stocks, and a
    // second run would then keep that blanked list as the old one.
    std::vector<std::string> extracted;
    // Any missing page throws here, before any file is written.
    for (int n = 1; n <= kListSharePages; ++n) {
        const fs::path page = system_dir / kHtmlFolder / (std::string(kListSharePrefix) + std::to_string(n) + ".htm");
        std::optional<std::vector<std::string>> lines = platform::read_text_lines(page);
        if (!lines)
            throw BuildRefused("投資レーダーの保存ページ" + page.string() + "が見つかりません。\r\n"
                + std::string(kUrlListFile) + "は変更していません。");
        for (const std::string& line : *lines)
            if (std::optional<std::string> entry = listshareline(line))
                extracted.push_back(std::move(*entry));
    }
    const fs::path radar = program_dir / kHtmlFolder / kRadarUrlListFile;
    fs::create_directories(radar.parent_path());
    platform::write_text_lines(radar, extracted);
    const fs::path list = system_dir / kUrlListFile;
    // The current list becomes the old list. When there is none, an empty old list is written, so
    // the old file always exists afterwards.
    if (platform::isfile(list))
        platform::copy_file_atomically(list, system_dir / kOldUrlListFile);
    else
        platform::write_text_lines(system_dir / kOldUrlListFile, {});
    // The extracted list must be in place before loadurllist reads it. The final rewrite then
    // lists every stock with the address the database now holds.
    platform::copy_file_atomically(radar, list);
    store::loadurllist(db, system_dir);
    platform::write_text_lines(list, urllistlines(db, true));
}

void urllistcommand(
    store::Database& db, const fs::path& system_dir, const fs::path& program_dir, platform::Prompter& prompter)
{
    const platform::Answer rebuild = prompter.message("企業ＵＲＬをインターネットにアクセスして作り直しますか",
        platform::kProductTitle, { platform::Buttons::YesNoCancel, platform::Icon::Information, 2 });
    // Yes rebuilds the lists, No asks which list to write, and any other answer does nothing.
    if (rebuild == platform::Answer::Yes) {
        urlrebuild(db, system_dir, program_dir);
        return;
    }
    if (rebuild != platform::Answer::No)
        return;
    const platform::Answer all
        = prompter.message("全ての銘柄を出力しますか？\r\nはい　：全ての銘柄を出力\r\nいいえ：ＵＲＬなしの銘柄を出力",
            platform::kProductTitle, { platform::Buttons::YesNo, platform::Icon::Information, 2 });
    // Yes writes every stock to the address list; No writes only stocks without an address to the
    // separate no-address list.
    if (all == platform::Answer::Yes)
        platform::write_text_lines(system_dir / kUrlListFile, urllistlines(db, true));
    else
        platform::write_text_lines(system_dir / kNoUrlListFile, urllistlines(db, false));
}

std::string companypageaddress(std::string_view page)
{
    std::string text;
    text.reserve(page.size());
    // Tabs are removed and the lines are joined with no separator, so an address split across
    // lines is read as one string.
    for (const std::string_view line : platform::LineViews(page))
        text += store::removecharlong(line, "\t");
    // A piece is the text before a tag and the tag: its text, blanks removed, or "" for any other shape.
    const auto pieceaddress = [](std::string_view piece) {
        // A piece qualifies only with exactly one "<", and its address is the text before it.
        const std::size_t open = piece.find('<');
        if (open == std::string_view::npos || piece.find('<', open + 1) != std::string_view::npos)
            return std::string();
        return store::removeblanks(piece.substr(0, open));
    };
    // The pieces are looked at one at a time, none kept: the first address ends the scan.
    const std::optional<std::string_view> found = store::findpiece(
        text, '>', [&pieceaddress](std::string_view piece) { return pieceaddress(piece).starts_with("http:"); });
    // "" when no piece starts with "http:".
    return found ? store::trimtrailblanks(pieceaddress(*found)) : std::string();
}

WebFetchReport companyurlfetch(CompanyUrlJob& job)
{
    WebFetchReport report;
    // Works from the no-address list; if that list is missing, the whole run throws.
    const std::vector<std::string> lines = urlsourcelines(job.system_dir / kNoUrlListFile);
    const int total = static_cast<int>(lines.size());
    WebFetchLoop loop(job.http, job.options, 1, job.run, report);
    std::vector<std::string> found;
    try {
        for (int n = 1; n <= total; ++n) {
            // The first comma field is the code, padded with blanks to 8 characters (a longer one
            // is left as is) for the exact lookup.
            const std::string field = store::splitfields(lines[static_cast<std::size_t>(n - 1)], ",")[0];
            const std::string padded = field + std::string(field.size() < 8 ? 8 - field.size() : 0, ' ');
            const int i = store::findstockrecord(job.db, padded, store::CodeMatch::Exact);
            // Codes the master lacks are collected in report.missing and never fetched.
            if (i < 0) {
                report.missing.push_back(store::removeblanks(field));
                continue;
            }
            const store::StockRec& s = job.db.stock_table[static_cast<std::size_t>(i)];
            const std::string code = store::removeblanks(s.code);
            loop.show(code, static_cast<int>(100.0 * n / total));
            const std::optional<std::string> page
                = loop.fetch(code, job.site + std::string(kCompanyDataPath) + platform::urlencode(code + "00"));
            // A host-down or stopped run returns at once, and addresses found so far in this run
            // are not appended.
            if (report.host_down)
                return report;
            if (!page)
                continue;
            const std::string address = companypageaddress(platform::cp932_to_utf8(*page));
            if (!address.empty())
                found.push_back(store::trimtrailblanks(addressline(code, store::firstword(s.name), address)));
        }
    } catch (const update::RunStopped&) {
        report.stopped = true;
        return report;
    }
    // New addresses are appended to the program folder's list, which is created when absent.
    if (!found.empty()) {
        const fs::path out = job.program_dir / kHtmlFolder / kUrlListFile;
        fs::create_directories(out.parent_path());
        platform::append_text_lines(out, found);
    }
    report.lines = static_cast<int>(found.size());
    return report;
}

void profileconvert(const fs::path& program_dir, std::string_view placeholder, std::vector<int>& skipped)
{
    const fs::path folder = program_dir / update::kYahooFolder;
    const std::vector<std::string> lines = urlsourcelines(folder / kProfileFile);
    std::vector<std::string> index;
    std::vector<std::string> urls;
    int number = 0;
    for (const std::string& line : lines) {
        ++number;
        const std::vector<std::string> f = store::splitfields(line, ",");
        // Lines with too few fields are skipped, and their 1-based line numbers are added to
        // skipped.
        if (f.size() < kProfileFields) {
            skipped.push_back(number);
            continue;
        }
        // Fields 3 to 5 lose their enclosing characters and are cut to 16, 50 and 50 characters.
        const std::string name = platform::left_chars(profileunquoted(f[2]), 16);
        const std::string text4 = platform::left_chars(profileunquoted(f[3]), 50);
        const std::string text5 = platform::left_chars(profileunquoted(f[4]), 50);
        std::string address = f[12];
        if (address == "http://" || (!placeholder.empty() && address == placeholder))
            address.clear();
        // The index line keeps fields 1, 2, 6, 7 and 8 as read and quotes the three cut texts.
        index.push_back(f[0] + "," + f[1] + ",\"" + name + "\",\"" + text4 + "\",\"" + text5 + "\"," + f[5] + "," + f[6]
            + "," + f[7]);
        urls.push_back(addressline(f[0], name, address));
    }
    // Both files are rewritten whole, even when every line was skipped.
    platform::write_text_lines(folder / kProfileIndexFile, index);
    platform::write_text_lines(folder / kUrlListFile, urls);
}

} // namespace maintenance

// The company pages fetched and turned into plain text.
#include "company/company_pages.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "company/note_views.h"
#include "config/settings.h"
#include "platform/file_error.h"
#include "platform/files.h"
#include "platform/profile_file.h"
#include "platform/text.h"
#include "store/text_helpers.h"
#include "update/internet_update.h"
#include "update/page_fetch.h"

namespace company {

namespace {

// Compared whole and case-sensitively against the tag's content, so a tag written in lower case or
// carrying attributes ends no line.
constexpr auto kLineEnds = std::to_array<std::string_view>({ "BR", "/TR", "/TBODY", "/TABLE", "/DIV" });

// At most this many empty lines in a row are written.
constexpr int kMaxBlankRun = 3;

} // namespace

// Gives "" both when the marker never appears and when nothing follows it; companypagetextmarked
// tells these two cases apart.
std::string companypagetext(std::string_view page, std::string_view marker, bool keep_all)
{
    return companypagetextmarked(page, marker, keep_all).value_or(std::string());
}

std::optional<std::string> companypagetextmarked(std::string_view page, std::string_view marker, bool keep_all)
{
    // Line breaks and tabs in the source are dropped, so that only the tags in kLineEnds break
    // lines in the output text.
    std::string flat;
    flat.reserve(page.size());
    for (char c : page)
        if (c != '\r' && c != '\n' && c != '\t')
            flat += c;

    std::string out;
    std::string buffer;
    int blank_run = 0;
    bool started = false;
    std::size_t from = 0;
    // The `<=` lets the text after the last '>' form a final piece; setting `from` past the end
    // then stops the loop.
    while (from <= flat.size()) {
        std::size_t to = flat.find('>', from);
        if (to == std::string::npos)
            to = flat.size();
        const std::string_view piece = std::string_view(flat).substr(from, to - from);
        from = to + 1;
        // A piece is the text before a tag, "<" and the tag's content; any other shape is not a tag.
        const std::size_t open = piece.find('<');
        // A piece with no '<', or with a second one, is dropped whole, its text included.
        if (open == std::string_view::npos || piece.find('<', open + 1) != std::string_view::npos)
            continue;
        const std::string text = store::removeblanks(piece.substr(0, open));
        // A piece whose text part is not blank adds only that text and a space to the buffer; only
        // a piece with blank text is checked for a line-ending tag.
        if (!text.empty()) {
            buffer += text + " ";
            continue;
        }
        const std::string_view tag = piece.substr(open + 1);
        if (std::find(kLineEnds.begin(), kLineEnds.end(), tag) == kLineEnds.end())
            continue;
        // The marker's own line is tested only after this write, so without keep_all it is not
        // output; only the lines after it are.
        if (keep_all || started) {
            const std::string line = store::trimtrailblanks(buffer);
            // For example, five empty lines in a row write the first three and drop the other two;
            // the next non-empty line resets the count.
            blank_run = line.empty() ? blank_run + 1 : 0;
            if (blank_run <= kMaxBlankRun)
                out += line + "\r\n";
        }
        // The buffer is tested as collected, with a space after each text, and `started` never
        // turns off again.
        if (buffer.starts_with(marker))
            started = true;
        buffer.clear();
    }
    if (!keep_all && !started)
        return std::nullopt;
    return out;
}

namespace {

// at() throws std::out_of_range for a kind outside kCompanyPageKinds.
const CompanyPageKind& pagekind(int kind) { return kCompanyPageKinds.at(static_cast<std::size_t>(kind)); }

const std::string& serverof(const CompanySites& sites, int kind)
{
    return pagekind(kind).statements_server ? sites.statements : sites.pages;
}

std::string sitemissingtext(int kind)
{
    const bool statements = pagekind(kind).statements_server;
    return std::string(statements ? "決算書データ" : "会社情報")
        + "のサイトのアドレスが設定されていません。\r\n設定ファイル（vemo.ini）の["
        + std::string(config::kDownloadSection) + "]の"
        + std::string(statements ? config::kCompanyStatementSiteKey : config::kCompanyPageSiteKey)
        + "に、httpまたはhttpsで始まるアドレスを指定して下さい。";
}

} // namespace

CompanySites companysites(const std::filesystem::path& inifile)
{
    const platform::ProfileFile file(inifile);
    CompanySites sites;
    sites.statements = config::downloadsite(file, config::kCompanyStatementSiteKey);
    sites.pages = config::downloadsite(file, config::kCompanyPageSiteKey);
    return sites;
}

// Gives "" when the kind's server is not set, and noteinfoget reports that as a missing-site
// message; otherwise the address is server, the kind's path, then the blank-free code URL-encoded.
std::string companypageurl(const CompanySites& sites, int kind, std::string_view code)
{
    const std::string& server = serverof(sites, kind);
    if (server.empty())
        return {};
    return server + std::string(pagekind(kind).path) + platform::urlencode(store::removeblanks(code));
}

bool isfilecode(std::string_view code)
{
    if (code.empty())
        return false;
    return std::all_of(code.begin(), code.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '^' || c == '.';
    });
}

CompanyPageResult noteinfoget(const store::Database& db, int stock, int kind, const CompanyPageJob& job)
{
    if (kind < 0 || static_cast<std::size_t>(kind) >= kCompanyPageKinds.size())
        throw std::out_of_range("company page kind");
    // Stock indices below 2, or beyond stock_count or the table, are treated as caller errors and
    // thrown, not reported in the result.
    if (stock < 2 || stock > db.stock_count || static_cast<std::size_t>(stock) >= db.stock_table.size())
        throw std::out_of_range("company page stock");
    const std::string code = store::removeblanks(db.stock_table[static_cast<std::size_t>(stock)].code);
    // A code of other characters could reach outside the page's folder.
    if (!isfilecode(code))
        return { false, "銘柄コード（" + code + "）の会社情報はファイルに保存できません。" };
    const std::string url = companypageurl(job.sites, kind, code);
    if (url.empty())
        return { false, sitemissingtext(kind) };
    const update::PageFetch page = update::pagefetch(job.http, url, job.sites.options, job.yield, {}, job.attempts);
    if (!page.ok)
        return { false, update::sitehost(serverof(job.sites, kind)) + "：" + page.reason };

    const CompanyPageKind& k = pagekind(kind);
    // EUC pages are first converted to Shift_JIS, so every kind is decoded as cp932 to UTF-8 for
    // parsing and encoded back to cp932 for the file.
    const std::string sjis = k.euc ? store::euctosjislong(page.body) : page.body;
    const std::optional<std::string> text
        = companypagetextmarked(platform::cp932_to_utf8(sjis), job.marker, k.keep_all);
    if (!text)
        return { false,
            update::sitehost(serverof(job.sites, kind)) + "：ページに「" + std::string(job.marker)
                + "」の行がありません（会社情報のページではありません）" };
    // A page cut after its start marker's line, or without the table that follows it, would leave an empty text in
    // place of the stored one.
    if (!k.keep_all && text->find_first_not_of("\r\n") == std::string::npos)
        return { false,
            update::sitehost(serverof(job.sites, kind)) + "：ページの「" + std::string(job.marker)
                + "」の行の後に何もありません（会社情報のページではありません）" };
    // A keep_all page has no start marker to prove it, so it must instead contain
    // kStatementPageMark somewhere in its text.
    if (k.keep_all && text->find(kStatementPageMark) == std::string::npos)
        return { false,
            update::sitehost(serverof(job.sites, kind)) + "：ページに「" + std::string(kStatementPageMark)
                + "」を含む行がありません（決算書データのページではありません）" };
    const std::filesystem::path file = noteviewfile(job.program_dir, kind, code);
    // On any failure the stored text stays as it was, because the write goes through
    // write_file_atomically.
    try {
        std::filesystem::create_directories(file.parent_path());
        platform::write_file_atomically(file, platform::utf8_to_cp932(*text));
    } catch (const platform::FileError& e) {
        return { false, e.what() };
    } catch (const std::filesystem::filesystem_error&) {
        return { false, "フォルダを作成できません：" + file.parent_path().string() };
    }
    return { true, {} };
}

} // namespace company

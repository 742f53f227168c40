// The page-to-text conversion and the quotes file's line ends.
#include "update/page_text.h"

#include <optional>

#include "platform/file_error.h"
#include "platform/files.h"
#include "update/history_pages.h"

namespace update {

namespace {

constexpr std::string_view kFullWidthBlank = "\xE3\x80\x80"; // U+3000 in UTF-8
constexpr std::string_view kNbsp = "nbsp;";

// Appends the cleaned text of `part` (the text of one piece before its "<") to `out`: blanks and TABs out, then
// each "&"-part joined, one that begins with "nbsp;" without those letters.
void appendclean(std::string_view part, std::string& out)
{
    // Blanks first, as the entities are read after them: "&nb sp;" is a "&nbsp;" too.
    std::string cleaned;
    cleaned.reserve(part.size());
    for (std::size_t i = 0; i < part.size(); ++i) {
        const char ch = part[i];
        if (ch == ' ' || ch == '\t')
            continue;
        if (ch == kFullWidthBlank[0] && part.substr(i, kFullWidthBlank.size()) == kFullWidthBlank) {
            i += kFullWidthBlank.size() - 1;
            continue;
        }
        cleaned += ch;
    }
    std::string_view rest = cleaned;
    for (;;) {
        const std::size_t amp = rest.find('&');
        std::string_view piece = rest.substr(0, amp);
        if (piece.substr(0, kNbsp.size()) == kNbsp)
            piece.remove_prefix(kNbsp.size());
        out.append(piece);
        if (amp == std::string_view::npos)
            break;
        rest.remove_prefix(amp + 1);
    }
}

} // namespace

std::size_t htmltotext(std::string_view text, std::vector<std::string>& elements)
{
    const std::size_t before = elements.size();
    std::string element;
    std::size_t start = 0;
    while (start <= text.size()) {
        // A piece ends at ">" or at an LF (the end of its LF-line); its text is what stands before its first "<".
        const std::size_t end = text.find_first_of(">\n", start);
        const std::string_view piece
            = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        element.clear();
        appendclean(piece.substr(0, piece.find('<')), element);
        if (!element.empty())
            elements.push_back(element);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return elements.size() - before;
}

bool quotesnormalize(const std::filesystem::path& program_dir)
{
    const std::filesystem::path file = program_dir / kYahooFolder / kQuotesFile;
    if (!platform::isfile(file))
        return false;
    const std::optional<std::string> bytes = platform::read_file_bytes(file);
    if (!bytes)
        throw platform::FileError("株価ファイルを読み込めません：" + file.string());
    const std::string_view text = *bytes;

    // The lines as a text reader sees them: ended by CR or CR LF, an LF alone staying inside.
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t cr = text.find('\r', start);
        lines.push_back(text.substr(start, cr == std::string_view::npos ? std::string_view::npos : cr - start));
        if (cr == std::string_view::npos)
            break;
        start = cr + 1 + (cr + 1 < text.size() && text[cr + 1] == '\n' ? 1 : 0);
    }
    bool joined = false;
    for (std::string_view line : lines) {
        std::size_t fields = 1;
        for (char ch : line)
            fields += ch == ',' ? 1 : 0;
        if (fields >= static_cast<std::size_t>(kQuoteRecordFields)) {
            joined = true;
            break;
        }
    }
    if (!joined)
        return false;

    std::string out;
    out.reserve(text.size() + text.size() / 64);
    for (std::string_view line : lines)
        for (std::size_t start = 0; start <= line.size();) {
            const std::size_t lf = line.find('\n', start);
            const std::string_view record
                = line.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start);
            // The text after a final LF is no record.
            if (lf != std::string_view::npos || !record.empty()) {
                out.append(record);
                out += "\r\n";
            }
            if (lf == std::string_view::npos)
                break;
            start = lf + 1;
        }
    platform::write_file_atomically(file, out);
    return true;
}

} // namespace update

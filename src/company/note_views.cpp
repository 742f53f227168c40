// The note window's five views and the reading and writing of their texts.
#include "company/note_views.h"

#include "platform/files.h"
#include "platform/text.h"

namespace company {

// For example, view 4 and code "1234" give program_dir/note/1234.txt; a view outside 0 to 4 throws
// through at().
std::filesystem::path noteviewfile(const std::filesystem::path& program_dir, int view, const std::string& code)
{
    return program_dir / kNoteViews.at(static_cast<std::size_t>(view)).folder / (code + ".txt");
}

std::string noteviewcaption(int view, const std::string& name, const std::string& code)
{
    return "ポルカナ（" + std::string(kNoteViews.at(static_cast<std::size_t>(view)).name) + "：" + name + "[" + code
        + "]）";
}

std::string noteclosequestion(int view)
{
    return std::string(kNoteViews.at(static_cast<std::size_t>(view)).name) + "の内容を変更して終了しますか？";
}

std::string noteswitchquestion(int view)
{
    return std::string(kNoteViews.at(static_cast<std::size_t>(view)).name) + "の内容が変更されています。保存しますか？";
}

std::string readnotetext(const std::filesystem::path& file)
{
    const std::optional<std::string> bytes = platform::read_file_bytes(file);
    if (!bytes)
        return {};
    const std::string text = platform::cp932_to_utf8(*bytes);
    std::string out;
    out.reserve(text.size());
    // A CR takes the place of a line end, and an LF right after it is skipped, so CR LF and a lone
    // CR both become one "\n"; a lone LF is copied as it is.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

void writenotetext(const std::filesystem::path& file, const std::string& text)
{
    std::filesystem::create_directories(file.parent_path());
    std::string crlf;
    // The reserve counts on about one line end in every 16 characters; each "\n" is preceded by a
    // CR before the whole text is turned into CP932.
    crlf.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    platform::write_file_atomically(file, platform::utf8_to_cp932(crlf));
}

} // namespace company

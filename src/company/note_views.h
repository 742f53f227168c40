// The note window's five views: the user's note of a stock and the four company page texts, each a plain
// CP932 text file under the program folder.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace company {

struct NoteView {
    std::string_view button; // the view button's caption
    std::string_view name; // what the caption and the questions call the view's text
    std::string_view folder; // under the program folder
};

inline constexpr int kNoteView = 4;
inline constexpr auto kNoteViews = std::to_array<NoteView>({
    { "決算書", "決算書データ", "nikkei/database" },
    { "概要", "会社の概要", "nikkei/company" },
    { "財務", "業績・財務の推移", "nikkei/finance" },
    { "指標", "投資参考指標", "nikkei/guide" },
    { "ノート", "銘柄情報ノート", "note" },
});

// The view's file for the stock's code (blanks already removed).
std::filesystem::path noteviewfile(const std::filesystem::path& program_dir, int view, const std::string& code);
// The window caption of the view for the stock.
std::string noteviewcaption(int view, const std::string& name, const std::string& code);
// The question on closing after a change, and the one on leaving the view for another after a change.
std::string noteclosequestion(int view);
std::string noteswitchquestion(int view);

// The file's CP932 text with its lines ended by "\n" (CR LF, LF and CR alike); empty for a missing file.
std::string readnotetext(const std::filesystem::path& file);
// Writes the text whole as CP932 with CR LF line ends, through a temporary file; creates the folder.
void writenotetext(const std::filesystem::path& file, const std::string& text);

} // namespace company

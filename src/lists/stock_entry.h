// The selected-stocks window's stock entry and list-file button: a typed code checked and named, the checks before
// a consecutive-display or comparison file is written, the removal of a file whose stocks were all deleted, and
// what the list-file title dialog starts with.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/prompter.h"
#include "store/database.h"

namespace lists {

// The code box and its two name labels.
struct CodeEntry {
    std::string code; // upper-cased; "" when the text was no ticker code or the master lacks it
    std::string name; // the registered name up to its first blank, or "未登録"
    std::string reading; // the name reading up to its first blank, or "未登録"
    // "追加" adds only a code whose names the stock index holds.
    bool addable() const;
};
// Leaving the code box: upper-cased; a text that is no ticker code, or a code the master lacks, empties the box
// and the labels. Looks up without moving any stock slot and shows nothing.
CodeEntry codeentry(const store::Database& db, std::string_view typed);
// The names of a code picked in the stock search window or handed to the window; the code comes back blank-free.
CodeEntry codenames(const store::Database& db, std::string_view code);

// What the list-file button does next for a list of `count` entries.
enum class ListFileStep {
    Refused, // a message said why (no stocks, or an odd comparison list)
    OfferDelete, // a revised file lost all its stocks: offer to delete it
    AskTitle, // open the list-file title dialog
};
// The checks of the list-file button for list kind 1 (consecutive display) or 2 (comparison) and mode 0 (make) or
// 1 (revise); the refusals are said here. Any other kind is refused without a word.
ListFileStep listfilestep(platform::Prompter& prompter, int list_kind, int edit_mode, int count);

// A file's lines read as a stock list text: at least one line, every non-empty line a "T:" or "D:" line or one
// whose first field is a ticker code.
bool isstocklisttext(const std::filesystem::path& path);

enum class ListFileDelete {
    Deleted, // the file was removed; the setting is now ""
    AlreadyGone, // it was gone already (said so); the setting is now ""
    Declined, // the user answered No
    Refused, // not a regular .txt stock list text, so it was kept (said so)
    Failed, // the removal failed (said so)
};
// Offers to delete the current list file (`file`: serial_file or comp_file), naming its full path. Only a regular
// ".txt" file that reads as a stock list text is removed.
ListFileDelete offerlistfiledelete(platform::Prompter& prompter, std::string& file);

// Asks whether to write the file: the title and date without their "T:" and "D:", the path; true for Yes.
bool confirmlistfile(platform::Prompter& prompter, int edit_mode, std::string_view title_line,
    std::string_view date_line, std::string_view path);

// The list-file title dialog as it opens: its caption, the texts its boxes start with, and how its file dialog is
// set up (title, filter text, the starting folder and, when revising, the starting file).
struct TitleDialogStart {
    std::string caption;
    std::string title;
    std::string date;
    std::string dialog_title; // "" for a kind with no file dialog set-up
    std::string filter; // the name shown for "*.txt"
    std::string start_path; // the current file: its folder, or itself when revising
    bool revise = false;
};
// `title` and `date` are the current file's (the texts after "T:" and "D:"); `file` is serial_file or comp_file.
TitleDialogStart titledialogstart(
    int list_kind, int edit_mode, std::string_view title, std::string_view date, std::string_view file);

} // namespace lists

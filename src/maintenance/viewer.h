// The system-file viewer: which in-memory table a path names, the grid's layout for each table and its pages, and
// the help topic of the maintenance windows' tabs. Shared by both maintenance windows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lists/paging.h"
#include "platform/grid_data.h"
#include "store/database.h"

namespace maintenance {

// The four tables the viewer shows; None for a name that is no system file.
enum class ViewKind { None, Sys, Ind, Del, Add };

inline constexpr int kViewRows = 10; // the grid always has ten rows, the fixed ones included
inline constexpr std::string_view kNotSystemFile = "はシステムファイルではありません。";
inline constexpr std::string_view kViewerFilter = "表示用システムファイル|*.sys;*.ind;*.del;*.add|";

// The name after the last "\" or "/" of a path: a path in either form names its file.
std::string pathfilename(std::string_view path);
// The table that the file name of `showtext` names, compared exactly (letter case and blanks count); the folder
// plays no part, since the tables shown are the ones in memory.
ViewKind viewkind(std::string_view showtext);
// What a name that is no system file says: the file name followed by kNotSystemFile.
std::string notsystemfiletext(std::string_view showtext);

// The list positions a kind pages through: the stock records as positions 1 to stock_count − 1 (position v shows
// records v + 1 on), the index entries 1 to index_count, the list entries 1 to their count; the rows of a page.
lists::PageRange pagerange(const store::Database& db, ViewKind kind);

// The grid of a kind: its fixed rows, captions, widths (parts of `width_twips`), alignments and blank data rows.
// Sys has 7 columns, Ind 4, Del 4 and Add 2. Nothing for None.
std::optional<platform::GridData> viewlayout(ViewKind kind, int width_twips);

// The page at position `start` of a kind written into `grid`, with the header row where the kind has one. A row
// past the end of its table is left empty; cells the grid lacks (another kind's layout) are not written.
void showsysfile(const store::Database& db, platform::GridData& grid, int start);
void showindfile(const store::Database& db, platform::GridData& grid, int start);
void showdelfile(const store::Database& db, platform::GridData& grid, int start);
void showaddfile(const store::Database& db, platform::GridData& grid, int start);
// The fill of a kind; false for None.
bool showpage(const store::Database& db, ViewKind kind, platform::GridData& grid, int start);

// The help topic of the maintenance window's help button: by the tab on show, and on the system-file tab by the
// file named in `showtext`; nothing where no help is opened.
std::optional<int> helptopic(int tab, std::string_view showtext);

// A file dialog filter "name|*.a;*.b|" as a name and the patterns "*.a *.b".
struct FileFilter {
    std::string name;
    std::string patterns;
};
FileFilter splitfilter(std::string_view filter);

} // namespace maintenance

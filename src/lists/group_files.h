// The group files ("vemo.ser", "vemo.com"): the registers of consecutive-display and comparison files that the
// group files window shows, pages, adds to and deletes from, and the reading of a candidate file.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lists/paging.h"
#include "lists/stock_menu.h"
#include "platform/grid_data.h"
#include "platform/prompter.h"
#include "store/database.h"

namespace lists {

// group_list_kind: 0 the consecutive-display group, any other value the comparison group.
inline constexpr int kGroupSerial = 0;
inline constexpr int kGroupCompare = 1;

inline constexpr int kGroupPageRows = 10; // data rows 1 to 10 under the header row 0
inline constexpr int kGroupColumns = 3; // 0 delete, 1 title, 2 path (hidden)
inline constexpr int kGroupDeleteColumn = 0;
inline constexpr int kGroupTitleColumn = 1;
inline constexpr int kGroupFileColumn = 2;

// The bytes a title or path field holds in a register record.
inline constexpr std::size_t kGroupTextBytes = 100;
// The file name that stands for the screening-result file of the latest data day in its folder.
inline constexpr std::string_view kDatedListName = "kyyyymmdd.txt";

// The register of a kind: its header and entries (1..count; entry 0 unused) and its file's name in the data folder.
struct GroupRegister {
    store::SerialHeader& header;
    std::vector<store::SerialRec>& list;
    const char* file;
    int loader_kind; // the kind store::loadlistfile reads it as
};
GroupRegister currentgroup(store::Database& db, int group_list_kind);
// The number of valid entries: the header's count, within what the list holds.
int groupcount(const GroupRegister& reg);

// A register keeps paths as CP932 text with "\" between the components. A native path becomes that form;
// nothing when a component holds a "\" itself or a character CP932 cannot hold.
std::optional<std::string> storedgrouppath(const std::filesystem::path& native);
// The stored form back as a native path ("\" becomes the native separator).
std::filesystem::path nativegrouppath(std::string_view stored);

// True when a file name (the whole of it) is "k" or "K", a valid date as yyyymmdd, then ".txt".
bool isdatedlistname(std::string_view name);
// The path to register for a chosen file: a dated screening-result file is registered as kDatedListName in its
// folder, any other file as itself.
std::filesystem::path groupcandidatepath(const std::filesystem::path& chosen);

// What reading a candidate file gave: its title (the last "T:"/"t:" line's first field after the two letters) and
// its shape: a line whose first field is a ticker code makes it a consecutive-display file, a line whose first and
// third fields are ticker codes a comparison file. `readable` is false when the file could not be read.
struct GroupCandidate {
    std::string title;
    bool serial_format_ok = false;
    bool compare_format_ok = false;
    bool readable = true;
};
GroupCandidate grouptitleread(const std::filesystem::path& path);

// What the register operations work on.
struct GroupContext {
    store::Database& db;
    std::filesystem::path inidir; // the user's data folder, where "vemo.ser" and "vemo.com" live
    platform::Prompter& prompter;
    bool owner; // this running copy owns the data folder's running marker
    int group_list_kind;
};

enum class GroupAdd { Added, MissingInfo, WrongFormat, NotOwner, BadPath, Full, NotWritten };

// Registers a candidate (the title and path the window shows, the shape read from the file) at the end of the
// current register, after the checks the window reports: both texts set, the shape the group needs, a path that
// fits its 100 bytes in CP932. A second running copy registers nothing. A title longer than its field is cut on a
// character boundary. The file is rewritten whole through a temporary file and the register read back from it,
// so memory holds what the file holds; a failed write is reported and changes neither.
GroupAdd groupadd(
    GroupContext& c, std::string_view title, const std::filesystem::path& path, const GroupCandidate& shape);

// Removes every entry whose title, without trailing blanks, equals `title` exactly, rewrites the file whole and
// reads the register back. Returns the number removed; 0 also when nothing was written (a second running copy,
// an empty register, no such title, or a failed write, which is reported and changes nothing).
int groupdelete(GroupContext& c, std::string_view title);

// The list positions of the window's scroll bar: 1..count of the register, ten rows a page.
PageRange grouprange(store::Database& db, int group_list_kind);
// A grid of the header row and ten empty data rows in the [MenuColor] colours, the delete column white.
platform::GridData groupgrid(const MenuColors& colors);
// Writes data rows 1 to 10 with entries first to first + 9: the title, the native path; rows past the end empty.
void fillgrouppage(
    store::Database& db, const MenuColors& colors, int group_list_kind, int first, platform::GridData& grid);

} // namespace lists

// The group files: the two registers, the stored form of their paths, the candidate reader and the page.
#include "lists/group_files.h"

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>

#include "platform/date.h"
#include "platform/files.h"
#include "platform/prompter.h"
#include "platform/text.h"
#include "store/list_files.h"
#include "store/text_helpers.h"

namespace lists {

namespace {

// The loader kinds give the serial and compare registers their file names and their reloads.
constexpr int kSerialLoaderKind = 4;
constexpr int kCompareLoaderKind = 5;
constexpr int kMaxGroupEntries = 32767; // the header's 16-bit count
// Stored paths always use a backslash separator, whatever the platform.
constexpr char kStoredSeparator = '\\';

const std::array<const char*, kGroupColumns> kHeaders { "削除", "タ　　イ　　ト　　ル", "ファイル" };

void say(platform::Prompter& prompter, const std::string& text)
{
    prompter.message(text, platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation });
}

// Text that changes on a round trip through CP932 cannot be stored in the file.
bool encodable(std::string_view text) { return platform::cp932_to_utf8(platform::utf8_to_cp932(text)) == text; }

// A length field: the text's characters, as many as 16 bits hold.
std::int16_t charcount16(std::string_view text)
{
    // Longer text is capped: for example, 40000 characters give 32767.
    constexpr std::size_t kMost = std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(std::min(platform::char_count(text), kMost));
}

// Writes the new entries (1..count) and reads the register back, so that memory holds exactly what the file holds;
// a failed write is reported and leaves both as they were.
bool commit(GroupContext& c, GroupRegister& reg, std::vector<store::SerialRec> list)
{
    // The header is copied so that its other fields are kept. Entry 0 is a placeholder, so the
    // count is size − 1.
    store::SerialHeader header = reg.header;
    header.count = static_cast<std::int16_t>(list.size() - 1);
    const std::filesystem::path path = c.inidir / reg.file;
    try {
        // A failed write throws runtime_error. It is reported with the path and reason, and
        // nothing in memory has changed yet.
        store::writegroupfile(path, header, list);
    } catch (const std::runtime_error& e) {
        say(c.prompter, "グループファイルに書き込めませんでした。\r\n" + path.string() + "\r\n" + e.what());
        return false;
    }
    // An empty register is reset to the single placeholder without reading the file back.
    // Otherwise loadlistfile reads the written file into the database.
    if (header.count == 0) {
        reg.header = header;
        reg.list.assign(1, {});
        return true;
    }
    store::loadlistfile(c.db, c.inidir, reg.loader_kind);
    return true;
}

// A field's text is its first length characters (all that is left when the field was cut).
std::string shownfield(const std::string& text, std::int16_t length)
{
    // A negative length shows nothing, and a length beyond the text shows the whole text.
    return platform::left_chars(text, static_cast<std::size_t>(std::max<int>(length, 0)));
}
std::string showntitle(const store::SerialRec& e) { return shownfield(e.title, e.title_length); }
std::string shownpath(const store::SerialRec& e) { return shownfield(e.path, e.path_length); }

} // namespace

GroupRegister currentgroup(store::Database& db, int group_list_kind)
{
    // Any kind other than kGroupSerial selects the compare register.
    if (group_list_kind == kGroupSerial)
        return { db.ser_header, db.ser_list, store::listfilename(kSerialLoaderKind), kSerialLoaderKind };
    return { db.com_header, db.com_list, store::listfilename(kCompareLoaderKind), kCompareLoaderKind };
}

int groupcount(const GroupRegister& reg)
{
    // The header's count is held to the entries actually held after the placeholder. For example,
    // a count of 10 with a list of 6 gives 5, and a negative count gives 0.
    const int held = static_cast<int>(reg.list.size()) - 1;
    return std::clamp(static_cast<int>(reg.header.count), 0, std::max(held, 0));
}

std::optional<std::string> storedgrouppath(const std::filesystem::path& native)
{
    std::string stored;
    // Components are joined with backslashes, and the root starts them. For example,
    // "/home/a/b.txt" iterates as "/", "home", "a", "b.txt" and becomes "\home\a\b.txt". Any
    // component holding a backslash or text CP932 cannot carry makes the path unstorable.
    for (const std::filesystem::path& part : native) {
        const std::string text = part.string();
        if (text.find(kStoredSeparator) != std::string::npos || !encodable(text))
            return std::nullopt;
        // The root "/" is a component of its own: it becomes the leading separator.
        if (text == "/") {
            stored += kStoredSeparator;
            continue;
        }
        if (!stored.empty() && stored.back() != kStoredSeparator)
            stored += kStoredSeparator;
        stored += text;
    }
    return stored;
}

std::filesystem::path nativegrouppath(std::string_view stored)
{
    std::string native(stored);
    // Every backslash becomes '/', which turns "\home\a\b.txt" back into "/home/a/b.txt".
    std::replace(native.begin(), native.end(), kStoredSeparator, '/');
    return std::filesystem::path(native);
}

bool isdatedlistname(std::string_view name)
{
    constexpr std::size_t kLength = 13; // "k" + yyyymmdd + ".txt"
    // The name needs exactly 13 characters: 'k' or 'K', eight digits and a lowercase ".txt". The
    // digits are read as year (4), month (2) and day (2), and the date must be valid.
    if (name.size() != kLength || (name[0] != 'k' && name[0] != 'K') || name.substr(9) != ".txt")
        return false;
    const std::string_view digits = name.substr(1, 8);
    if (!std::all_of(digits.begin(), digits.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
        return false;
    const auto number = [&](std::size_t at, std::size_t n) {
        int v = 0;
        for (std::size_t i = at; i < at + n; ++i)
            v = v * 10 + (digits[i] - '0');
        return v;
    };
    return platform::isvaliddate(number(0, 4), number(4, 2), number(6, 2));
}

std::filesystem::path groupcandidatepath(const std::filesystem::path& chosen)
{
    // A dated list name is replaced by kDatedListName in the same folder, and any other name is
    // kept.
    if (!isdatedlistname(chosen.filename().string()))
        return chosen;
    return chosen.parent_path() / std::string(kDatedListName);
}

GroupCandidate grouptitleread(const std::filesystem::path& path)
{
    GroupCandidate candidate;
    // An unreadable file is marked unreadable, with every other field left at its default.
    const std::optional<std::vector<std::string>> lines = platform::read_text_lines(path);
    if (!lines) {
        candidate.readable = false;
        return candidate;
    }
    std::vector<std::string> fields;
    for (const std::string& line : *lines) {
        // splittext fills fields from 1, and lines without any field are skipped.
        const int n = store::splittext(line, ",", fields);
        if (n < 1)
            continue;
        const std::string& first = fields[1]; // fields 1..n
        // A first field starting "T:" or "t:" gives the title, and the last such line wins.
        if (first.size() >= 2 && (first[0] == 'T' || first[0] == 't') && first[1] == ':')
            candidate.title = first.substr(2);
        std::string code = first;
        // The check runs on a copy so that `first` stays as read. One line with a ticker code
        // first makes the file usable as a serial file, and one with ticker codes in fields 1 and
        // 3 makes it usable as a compare file.
        const bool ticker = store::istickercode(code);
        if (ticker)
            candidate.serial_format_ok = true;
        std::string third = n >= 3 ? fields[3] : std::string();
        if (ticker && n >= 3 && store::istickercode(third))
            candidate.compare_format_ok = true;
    }
    return candidate;
}

GroupAdd groupadd(
    GroupContext& c, std::string_view title, const std::filesystem::path& path, const GroupCandidate& shape)
{
    // A context that is not the owner returns without any message.
    if (!c.owner)
        return GroupAdd::NotOwner;
    if (title.empty() || path.empty()) {
        say(c.prompter, "グループファイル登録に必要な情報がセットされていません。");
        return GroupAdd::MissingInfo;
    }
    // The serial register accepts either format, while the compare register accepts only the
    // compare format.
    if (c.group_list_kind == kGroupSerial ? !(shape.serial_format_ok || shape.compare_format_ok)
                                          : !shape.compare_format_ok) {
        say(c.prompter,
            c.group_list_kind == kGroupSerial
                ? "フォーマットが異なっているため、連続表示ファイルとして追加できません。"
                : "フォーマットが異なっているため、比較表示ファイルとして追加できません。");
        return GroupAdd::WrongFormat;
    }
    const std::optional<std::string> stored = storedgrouppath(path);
    if (!stored) {
        say(c.prompter, "ファイルのパスに登録できない文字が含まれています。\r\n" + path.string());
        return GroupAdd::BadPath;
    }
    // The limit is on the stored path's CP932 bytes, not on its characters.
    if (platform::cp932_length(*stored) > kGroupTextBytes) {
        say(c.prompter,
            "ファイルのパスが長すぎるため登録できません（" + std::to_string(kGroupTextBytes) + "バイトまで）。\r\n"
                + path.string());
        return GroupAdd::BadPath;
    }
    GroupRegister reg = currentgroup(c.db, c.group_list_kind);
    const int count = groupcount(reg);
    // The header's count is 16 bits, so an entry is refused once 32767 are held.
    if (count >= kMaxGroupEntries) {
        say(c.prompter, "グループファイルの登録数が上限に達しています。");
        return GroupAdd::Full;
    }
    // The list is rebuilt as the placeholder, the held entries 1 … count in order, and the new
    // entry at the end.
    std::vector<store::SerialRec> list(1);
    for (int i = 1; i <= count; ++i)
        list.push_back(reg.list[static_cast<std::size_t>(i)]);
    store::SerialRec entry;
    // The length fields hold characters, capped at 32767, while the text is kept whole.
    entry.title_length = charcount16(title);
    entry.title = std::string(title);
    entry.path_length = charcount16(*stored);
    entry.path = *stored;
    list.push_back(std::move(entry));
    // NotWritten follows a failed write that commit has already reported.
    return commit(c, reg, std::move(list)) ? GroupAdd::Added : GroupAdd::NotWritten;
}

int groupdelete(GroupContext& c, std::string_view title)
{
    // The result is 0 when the context is not the owner, the register is empty, no title matches,
    // or the write fails.
    if (!c.owner)
        return 0;
    GroupRegister reg = currentgroup(c.db, c.group_list_kind);
    const int count = groupcount(reg);
    if (count == 0)
        return 0;
    std::vector<store::SerialRec> kept(1);
    for (int i = 1; i <= count; ++i) {
        const store::SerialRec& entry = reg.list[static_cast<std::size_t>(i)];
        // Each entry is compared by its shown title with trailing blanks trimmed, so every
        // duplicate goes. For example, 5 entries with 2 matching keep 3 and return 2.
        if (store::trimtrailblanks(showntitle(entry)) != title)
            kept.push_back(entry);
    }
    const int removed = count - static_cast<int>(kept.size() - 1);
    if (removed == 0)
        return 0;
    return commit(c, reg, std::move(kept)) ? removed : 0;
}

PageRange grouprange(store::Database& db, int group_list_kind)
{
    // The range runs over register entries 1 … count, a page holding kGroupPageRows of them.
    return { 1, groupcount(currentgroup(db, group_list_kind)), kGroupPageRows };
}

platform::GridData groupgrid(const MenuColors& colors)
{
    platform::GridData grid;
    // Row 0 is the fixed header, and rows 1 … kGroupPageRows take the page's entries.
    grid.fixed_rows = 1;
    grid.fixed_cols = 0;
    grid.resize(1 + kGroupPageRows, kGroupColumns);
    grid.col_align[kGroupDeleteColumn] = platform::Align::Center;
    grid.col_align[kGroupTitleColumn] = platform::Align::Left;
    grid.col_align[kGroupFileColumn] = platform::Align::Left;
    for (int r = 0; r <= kGroupPageRows; ++r)
        for (int col = 0; col < kGroupColumns; ++col) {
            platform::GridCell& cell = grid.at(r, col);
            cell.fore_color = r == 0 ? colors.fixtext : colors.text;
            // The header row uses the fixed colours, the delete column is white, and the other
            // cells use the list's base colour.
            cell.back_color = r == 0        ? colors.fixbase
                : col == kGroupDeleteColumn ? platform::rgb(255, 255, 255)
                                            : colors.base;
            if (r == 0)
                cell.text = kHeaders[static_cast<std::size_t>(col)];
        }
    return grid;
}

void fillgrouppage(
    store::Database& db, const MenuColors& colors, int group_list_kind, int first, platform::GridData& grid)
{
    GroupRegister reg = currentgroup(db, group_list_kind);
    const int count = groupcount(reg);
    for (int r = 1; r <= kGroupPageRows; ++r) {
        // Row r shows register entry first + r − 1: first 21 puts entry 23 in row 3.
        const int p = first + r - 1;
        platform::GridCell& title = grid.at(r, kGroupTitleColumn);
        platform::GridCell& file = grid.at(r, kGroupFileColumn);
        title.fore_color = colors.text;
        file.fore_color = colors.text;
        // Rows beyond the register are blanked so that a short last page shows no leftover
        // entries. The delete column is not touched here.
        if (p < 1 || p > count) {
            title.text.clear();
            file.text.clear();
            continue;
        }
        const store::SerialRec& entry = reg.list[static_cast<std::size_t>(p)];
        title.text = showntitle(entry);
        // The stored backslash path is shown with the native separators.
        file.text = nativegrouppath(shownpath(entry)).string();
    }
}

} // namespace lists

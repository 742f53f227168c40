// The Stockdat format's date line and index lines, and the saving of applied update files as K files.
#include "update/update_file.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "platform/date.h"
#include "platform/files.h"
#include "platform/text.h"

namespace update {

namespace fs = std::filesystem;

namespace {

// True only for non-empty text made entirely of ASCII digits.
bool digits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// This assumes digits has already accepted the text. It is called only on slices of at most four
// characters, so the result stays small.
int number(std::string_view text)
{
    int n = 0;
    for (char c : text)
        n = n * 10 + (c - '0');
    return n;
}

} // namespace

bool isnotrade(std::string_view volume) { return volume == "-" || volume == "0"; }

// For example, "20240105" gives 2024, 1 and 5. "20241305" passes the digit check but fails
// isvaliddate.
std::optional<double> datelinedate(std::string_view line)
{
    if (line.size() != kDateLineLength || !digits(line))
        return std::nullopt;
    const int year = number(line.substr(0, 4));
    const int month = number(line.substr(4, 2));
    const int day = number(line.substr(6, 2));
    if (!platform::isvaliddate(year, month, day))
        return std::nullopt;
    return platform::makedate(year, month, day);
}

// The length in characters decides, so an eight-character line that is not all ASCII digits still
// counts as a date line. readdatedlines then rejects it because it has no date.
bool isdateline(std::string_view line)
{
    // A character takes at most four bytes: a longer line is no date line, and its characters need no count.
    return line.size() <= 4 * kDateLineLength && platform::char_count(line) == kDateLineLength;
}

// The whole file is checked before its lines are returned. Blank lines before the first date line
// are allowed, and any number of date lines may follow.
std::vector<std::string> readdatedlines(const fs::path& path)
{
    std::optional<std::vector<std::string>> lines = platform::read_text_lines(path);
    if (!lines)
        throw std::runtime_error("株価更新用ファイルを読み込めません：" + path.string());
    bool dated = false;
    for (std::size_t i = 0; i < lines->size(); ++i) {
        const std::string& l = (*lines)[i];
        if (isdateline(l)) {
            if (!datelinedate(l))
                throw std::runtime_error("株価更新用ファイルの" + std::to_string(i + 1) + "行目の日付を読み取れません："
                    + l + "（" + path.string() + "）");
            dated = true;
        } else if (!dated && !l.empty()) {
            throw std::runtime_error("株価更新用ファイルの" + std::to_string(i + 1)
                + "行目の銘柄が日付の行より前にあります：" + l + "（" + path.string() + "）");
        }
    }
    if (!dated)
        throw std::runtime_error("株価更新用ファイルに日付の行がありません：" + path.string());
    return *lines;
}

// The raw bytes are checked, not decoded lines. A NUL is treated as a failure even though it is a
// valid byte in its own right.
std::optional<std::size_t> firstundecodedline(const fs::path& path)
{
    const std::optional<std::string> bytes = platform::read_file_bytes(path);
    if (!bytes)
        return std::nullopt;
    const std::vector<std::string> lines = platform::split_lines(*bytes);
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find('\0') != std::string::npos || !platform::cp932_to_utf8_strict(lines[i]))
            return i + 1;
    return std::nullopt;
}

// Binary mode prevents newline translation. getline stops at LF, and cutting at the first CR
// removes the CR of a CR LF ending. Only bad() counts as a failure, so an empty file gives "".
std::optional<std::string> readfirstline(const fs::path& path)
{
    if (!platform::isfile(path))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string line;
    std::getline(in, line);
    if (in.bad())
        return std::nullopt;
    if (std::size_t cr = line.find('\r'); cr != std::string::npos)
        line.resize(cr);
    return line;
}

std::string kfilename(std::string_view date_line)
{
    std::string name = "K";
    name += date_line;
    name += ".txt";
    return name;
}

// "K20240105.txt" matches on its first eight characters. "K240105.txt" fails there because
// "240105.t" is not all digits, then matches as yymmdd with the year 2024. "K990105" is read as
// 1999.
bool issavedupdatefile(std::string_view filename)
{
    if (!filename.starts_with("K"))
        return false;
    std::string_view rest = filename.substr(1);
    if (rest.size() >= 8 && datelinedate(rest.substr(0, 8)))
        return true;
    // The older names: "K" + yymmdd, read as yy/mm/dd (years 00–29 in the 2000s, 30–99 in the 1900s).
    if (rest.size() < 6 || !digits(rest.substr(0, 6)))
        return false;
    const int yy = number(rest.substr(0, 2));
    return platform::isvaliddate(yy < 30 ? 2000 + yy : 1900 + yy, number(rest.substr(2, 2)), number(rest.substr(4, 2)));
}

// equivalent is used only when both files exist. Otherwise the absolute, weakly canonical paths
// are compared, so a target that does not exist yet is still compared by its path.
bool samefile(const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    if (fs::exists(a, ec) && fs::exists(b, ec)) {
        bool same = fs::equivalent(a, b, ec);
        if (!ec)
            return same;
    }
    fs::path ca = fs::weakly_canonical(fs::absolute(a), ec);
    if (ec)
        return false;
    fs::path cb = fs::weakly_canonical(fs::absolute(b), ec);
    return !ec && ca == cb;
}

// If copy_file_atomically throws, the remove is never reached, so the source is deleted only after
// a complete copy.
void copythenremove(const fs::path& from, const fs::path& to)
{
    platform::copy_file_atomically(from, to);
    fs::remove(from);
}

// After a rename the folder is synced so that the move persists. Only a cross-device error falls
// back to copying; any other error is thrown.
void movefile(const fs::path& from, const fs::path& to)
{
    std::error_code ec;
    fs::rename(from, to, ec);
    if (!ec) {
        platform::sync_folder(to.parent_path());
        return;
    }
    if (ec != std::errc::cross_device_link)
        throw fs::filesystem_error("cannot rename", from, to, ec);
    copythenremove(from, to);
}

// For example, a file of 1000 lines returns false without touching anything. The move comes first
// and the folder copy is taken from the moved file. That copy is skipped when folder_copy already
// is the data-save file.
bool savekfiles(const fs::path& update_file, int lines, const fs::path& datasave_copy, const fs::path& folder_copy)
{
    if (lines < kKFileMinimumLines || samefile(update_file, datasave_copy))
        return false;
    movefile(update_file, datasave_copy);
    if (!samefile(folder_copy, datasave_copy))
        platform::copy_file_atomically(datasave_copy, folder_copy);
    return true;
}

} // namespace update

// Reading downloaded pages as text: a page line cut into the texts between its tags, and the quotes file's records
// put one to a CR LF line.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace update {

// The texts of one page line, appended to `elements` in page order; returns how many were appended. The line is
// split at every LF, each LF-line at every ">", and of each piece the part before its first "<" is kept, with every
// half-width and full-width blank and every TAB taken out, then every "&" (a "&nbsp;" whole, and "nbsp;" at the
// start of the kept part): "&amp;" leaves "amp;". Empty texts are dropped, so nothing marks where a tag, a cell or
// an LF-line ended. CR and all other characters pass unchanged. The element list grows as far as the page needs.
std::size_t htmltotext(std::string_view text, std::vector<std::string>& elements);

// The quotes file of the downloads, yahoo/usanow.htm under the program folder.
inline constexpr std::string_view kQuotesFile = "usanow.htm";
// A line holding at least this many comma-separated fields is records joined by LF alone.
inline constexpr int kQuoteRecordFields = 11;

// Rewrites yahoo/usanow.htm with one record per CR LF line when its records are separated by LF alone: when a line
// (ended by CR or CR LF) holds at least kQuoteRecordFields comma-separated fields, every line of the file is split
// at LF and written back, each piece with CR LF, the empty piece after a final LF left out; a last record without
// a final LF is kept. The new file goes to a temporary file renamed over the old one. Otherwise, a missing file too,
// nothing changes. Returns true when the file was rewritten; throws platform::FileError when it cannot be read or
// written (the old file then stays whole).
bool quotesnormalize(const std::filesystem::path& program_dir);

} // namespace update

// Shared by the readers and writers of the store's small record files: count checks and whole-file rewrites.
#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_transaction.h"
#include "platform/prompter.h"
#include "platform/recordfile.h"

namespace store {

// What a loader does with a file that is missing (or holds nothing): makes it as a new one, or, in a data folder
// that cannot be written, reads it as empty and creates nothing.
enum class MissingFile { Create, ReadAsEmpty };

// A file whose header names more entries than it holds, or a negative count. The message names the file.
class DamagedFile : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Opens a record file of the settings folder to read it. A missing file is made empty, as these files always were,
// and reads as empty (nothing is returned), also where it cannot be made: a settings folder that cannot be written is
// read as it is. A file that is there is only read, so it need not be writable.
std::optional<platform::RecordFile> openforreading(const std::filesystem::path& path, std::size_t record_length);

// Records the file holds; a short last record counts, its missing bytes reading as zeros.
std::uint64_t recordsheld(const platform::RecordFile& file);

// True when `count` entries in records 2..count+1 lie within the file (a negative count never does).
bool entriesfit(const platform::RecordFile& file, long count);

// Throws DamagedFile unless entriesfit(file, count).
void checkentrycount(const platform::RecordFile& file, long count);
// For a writer that rewrites the entries it read: throws DamagedFile (the message of checkentrycount) unless the
// header and `count` entries are whole records of the file, so that a torn last entry is never padded with zeros
// and written back as if it were data.
void checkwholeentries(const platform::RecordFile& file, long count);

// For the loaders that keep what a damaged file still holds (an empty table would later be saved back over
// the file): a header count larger than the entries in records 2.. (or a negative one) becomes the number
// of entries held, at most the largest count the header can hold. False when it had to change the count.
template <typename Count> bool fitentrycount(const platform::RecordFile& file, Count& count)
{
    const std::uint64_t records = recordsheld(file);
    const std::uint64_t held = records ? records - 1 : 0;
    if (count >= 0 && static_cast<std::uint64_t>(count) <= held)
        return true;
    const auto most = static_cast<std::uint64_t>(std::numeric_limits<Count>::max());
    count = static_cast<Count>(held < most ? held : most);
    return false;
}

// The message that names a file whose header names more entries than it holds, once, when a loader kept
// the entries it holds.
void reportshortenedfile(platform::Prompter& prompter, const std::filesystem::path& path);

// Names codes that are not in the stock master, all in one box ("銘柄コード：A、Bが見つかりません。");
// shows nothing for an empty list.
void reportmissingcodes(platform::Prompter& prompter, const std::vector<std::string>& codes);

// Puts raw bytes into a record at `offset`, cut at the record's end (for fields kept as read).
void setraw(platform::Record& r, std::size_t offset, std::string_view bytes);

// Writes records 1..records.size() of the file whole through a temporary file, keeping any bytes of the old
// file past them, so a failure leaves the old file as it was and later records survive as an in-place
// write would leave them. Written through `transaction` when one is given.
void rewriterecords(const std::filesystem::path& path, std::size_t record_length,
    const std::vector<platform::Record>& records, platform::FileTransaction* transaction = nullptr);

} // namespace store

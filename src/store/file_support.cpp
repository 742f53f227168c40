// Count checks and whole-file rewrites for the store's small record files.
#include "store/file_support.h"

#include "platform/files.h"
#include "platform/prompter.h"

namespace store {

std::uint64_t recordsheld(const platform::RecordFile& file)
{
    std::uint64_t length = file.record_length();
    // Rounds up, so a short last record counts: 400 bytes at length 328 hold 2 records. A record
    // length of 0 gives 0.
    return length ? (file.size_bytes() + length - 1) / length : 0;
}

bool entriesfit(const platform::RecordFile& file, long count)
{
    // The +1 is the header record: a file that holds 3 records fits a count of at most 2.
    return count >= 0 && static_cast<std::uint64_t>(count) + 1 <= recordsheld(file);
}

namespace {

[[noreturn]] void throwdamaged(const platform::RecordFile& file, long count, std::uint64_t records)
{
    // The message gives the entries held, which is the records less the header, or 0 for an empty
    // file.
    throw DamagedFile("ファイルが壊れています：" + file.path().string() + "（件数" + std::to_string(count) + "に対して"
        + std::to_string(records ? records - 1 : 0) + "件しかありません）");
}

} // namespace

void checkentrycount(const platform::RecordFile& file, long count)
{
    if (!entriesfit(file, count))
        throwdamaged(file, count, recordsheld(file));
}

void checkwholeentries(const platform::RecordFile& file, long count)
{
    const std::uint64_t length = file.record_length();
    // Rounds down, unlike recordsheld: 400 bytes at length 328 are 1 whole record, the header
    // alone, so any count above 0 throws.
    const std::uint64_t whole = length ? file.size_bytes() / length : 0;
    if (count < 0 || static_cast<std::uint64_t>(count) + 1 > whole)
        throwdamaged(file, count, whole);
}

std::optional<platform::RecordFile> openforreading(const std::filesystem::path& path, std::size_t record_length)
{
    using Mode = platform::RecordFile::Mode;
    if (platform::isfile(path))
        return platform::RecordFile(path, record_length, Mode::Read);
    // Opening for writing makes the empty file. The object is dropped at once, and the result is
    // empty whether or not the file could be made.
    try {
        platform::RecordFile made(path, record_length, Mode::ReadWrite);
    } catch (const std::runtime_error&) {
        // Not made: the folder cannot be written (or a folder has the file's name, which the next write names).
    }
    return std::nullopt;
}

void reportshortenedfile(platform::Prompter& prompter, const std::filesystem::path& path)
{
    prompter.message("次のファイルは壊れているため、読み込めた項目だけを使います。\r\n" + path.string(),
        platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation, 1 });
}

void reportmissingcodes(platform::Prompter& prompter, const std::vector<std::string>& codes)
{
    if (codes.empty())
        return;
    std::string text;
    for (const std::string& c : codes)
        text += (text.empty() ? "" : "、") + c;
    prompter.message("銘柄コード：" + text + "が見つかりません。", platform::kProductTitle,
        { platform::Buttons::Ok, platform::Icon::Exclamation, 1 });
}

void setraw(platform::Record& r, std::size_t offset, std::string_view bytes)
{
    if (offset >= r.size())
        return;
    // Cuts the bytes so that a value longer than the space left cannot grow the record past its
    // length.
    bytes = bytes.substr(0, r.size() - offset);
    r.bytes().replace(offset, bytes.size(), bytes);
}

void rewriterecords(const std::filesystem::path& path, std::size_t record_length,
    const std::vector<platform::Record>& records, platform::FileTransaction* transaction)
{
    std::string bytes;
    bytes.reserve(record_length * records.size());
    for (const platform::Record& r : records) {
        std::string b = r.bytes();
        // Pads each record with zeros to record_length, or cuts it if it is longer, so record k
        // starts at (k − 1) × record_length.
        b.resize(record_length, '\0');
        bytes += b;
    }
    // Keeps the old file's bytes past the new records: an old file of 5 records rewritten with 3
    // keeps its records 4 and 5.
    if (auto old = platform::read_file_bytes(path); old && old->size() > bytes.size())
        bytes.append(*old, bytes.size());
    if (transaction)
        transaction->write(path, bytes);
    else
        platform::write_file_atomically(path, bytes);
}

} // namespace store

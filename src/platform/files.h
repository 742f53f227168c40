// Whole-file reads and writes: bytes, CP932 text lines, and writes that replace a file only when complete.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"

namespace platform {

// The file's bytes, or nothing when it cannot be opened. A read that fails once it is open (a folder, an I/O
// error) throws FileError.
std::optional<std::string> read_file_bytes(const std::filesystem::path& path);

// When a whole-file write reaches the disk: Each, before the write returns; Later, when the system writes it back
// (for the many files of an export that can be made again, where a flush per file would cost more than the work, and
// whose writer flushes the folder once at its end). With Later, an old file is removed just before the new one takes
// its name (after the new bytes are written, so a failed write still leaves it whole): a rename over a file would
// have the file system write the new file out at once.
enum class Flush { Each, Later };

// Writes the bytes to a temporary file in the same folder and renames it over `path`, so a failure
// leaves the old file whole; with Flush::Each the file and then its folder are synced, so that neither the data nor
// the rename is lost to a power failure. The file is created with the permission bits `mode` (less the umask), so a
// secret is never readable by others, not even before it is complete. Throws FileError (file_error.h) with the
// path on failure.
void write_file_atomically(
    const std::filesystem::path& path, std::string_view bytes, unsigned mode = 0644, Flush flush = Flush::Each);

// Replaces `to` with a copy of `from` in the same way: the copy goes to a temporary file beside `to`, is flushed and
// renamed over it, so `to` is either as it was or a complete copy. Throws FileError or, for the copy and the
// rename, std::filesystem::filesystem_error on failure, leaving no temporary file.
void copy_file_atomically(const std::filesystem::path& from, const std::filesystem::path& to);
// Copies `from` to a new file beside `beside` that no one else has, flushed to the disk unless `flush` is false: a
// temporary file ("NAME.tmpNNNNNN"), or with `undo` a transaction's side file ("NAME.undoNNNNNN"); sets `made` to
// its path. Throws std::filesystem::filesystem_error (a folder, a full disk), leaving no file behind.
void copy_file_to_new(const std::filesystem::path& from, const std::filesystem::path& beside,
    std::filesystem::path& made, bool undo = false, bool flush = true);

// Makes a new file at `path`, where no file may be, of `head` followed by `count` copies of `piece`, written from
// those two pieces alone: a file of many equal records needs no image of itself in memory, which costs more to fill
// than the writing. The file is not flushed (a transaction that made it flushes it when it commits). Throws
// FileError with the path when it cannot be made or written; the part written is then left for the caller.
void create_repeated_file(
    const std::filesystem::path& path, std::string_view head, std::string_view piece, std::size_t count);

// Writes every byte at `offset` of the open file, again after an interrupted or short write; false on an error.
bool write_all_at(int fd, std::string_view bytes, std::uint64_t offset);

// What copy_bytes could not do: the error number, and whether it was reading `in` (rather than writing `out`).
struct CopyFault {
    int error = 0;
    bool reading = false;
};
inline constexpr std::uint64_t kToEnd = ~std::uint64_t { 0 };
// Copies `length` bytes of the open file `in` from `offset` (every byte from there to its end with kToEnd) to the
// open file `out` at its own offset, through the kernel where the file system can copy between files, else through
// memory. A file that ends before `length` bytes is a fault of reading (EIO).
CopyFault copy_bytes(int in, std::uint64_t offset, int out, std::uint64_t length);

// The name of a temporary file beside `path` for a whole-file write: "NAME.tmp" and up to six digits.
std::filesystem::path temporary_path(const std::filesystem::path& path);
// True for a file name of that form (what a write killed before its rename leaves behind).
bool is_temporary_name(std::string_view filename);
// Creates a file of that form beside `path` that no one else has (O_EXCL, another name tried while the name is
// taken) with the permission bits `mode` (less the umask), open for writing; sets `made` to its path and returns
// its descriptor, or -1 with errno set when it cannot be made.
int create_temporary(const std::filesystem::path& path, std::filesystem::path& made, unsigned mode = 0644);
// True when a new file can be made in the folder, as this process's user (a temporary file, removed at once); false
// when it cannot (no such folder, permissions, a file system mounted read only).
bool can_create_in(const std::filesystem::path& folder);

// The name of a side file that holds a file's old content while a transaction changes it: "NAME.undo" and up to
// six digits, and the test for it.
std::filesystem::path undo_path(const std::filesystem::path& path);
bool is_undo_name(std::string_view filename);

// Removes the temporary files and the side files of transactions directly in `folder` (no subfolder), except the
// ones in `keep` (the side files an unfinished journal names), and returns how many went; a folder that cannot
// be read removes nothing. Only the copy that owns the data may call it, after replaying the folder's journal:
// another copy's write under way would lose its temporary file.
int remove_temporary_files(const std::filesystem::path& folder, const std::vector<std::filesystem::path>& keep = {});

// Flushes a file's data, or a folder's entries (after a rename or a new file in it), to the disk. Throws
// FileError with the path on failure.
void sync_file(const std::filesystem::path& path);
void sync_folder(const std::filesystem::path& folder);

// Splits text into lines: a line ends at CR, CR LF or LF; a line break at the very end adds no empty line.
std::vector<std::string> split_lines(std::string_view text);
// The same lines as views into `text`, which must outlive them.
std::vector<std::string_view> split_line_views(std::string_view text);

// A CP932 text file read as UTF-8 lines; nothing when the file cannot be read.
std::optional<std::vector<std::string>> read_text_lines(const std::filesystem::path& path);
// The most bytes of a text file that a tool reads whole and holds as lines (read_any_text_lines), its peak some four
// times the file. The files a user hands the maintenance tools hold a line per stock of the master, per day of one
// stock or per week: ten thousand stocks of 300 bytes, or a century of one stock's days, is some 3 MB. A file twenty
// times that is no such list, and read whole it would hold gigabytes.
inline constexpr std::uintmax_t kMostTextFileBytes = std::uintmax_t { 64 } << 20;
// "WHATが大きすぎるため読み込みません（SIZEMB、最大MOSTMB）": a file refused by its size before it is read, the sizes
// in whole MB (2^20 bytes, rounded down), for a message that goes on to name the file.
std::string too_large_text(std::string_view what, std::uintmax_t size, std::uintmax_t most);
// The size of the ordinary file at `path` when it is past kMostTextFileBytes, else nothing (a file whose size cannot
// be had included: its read then says why). Only the size is asked: not a byte is read.
std::optional<std::uintmax_t> oversized_text_file(const std::filesystem::path& path);

// A text file that a user may have saved as CP932 or as UTF-8 (TextDecoder) and that is not read as lines: it reads
// as neither throughout, or it is past kMostTextFileBytes (line() 0, why() None). what() names the file (and the
// line), in Japanese, for a message.
class UndecodedText : public std::runtime_error {
public:
    UndecodedText(const std::filesystem::path& file, std::size_t line, TextRefusal why);
    // A file of `size` bytes, past kMostTextFileBytes.
    UndecodedText(const std::filesystem::path& file, std::uintmax_t size);
    std::size_t line() const { return line_; }
    TextRefusal why() const { return why_; }

private:
    std::size_t line_;
    TextRefusal why_;
};
// The lines of such a file's bytes as UTF-8, the encoding settled over the whole text first (so a line that reads as
// both is read in the file's encoding). Throws UndecodedText naming `file` for UTF-16 text, bytes that are neither
// encoding, or lines of both.
std::vector<std::string> decode_text_lines(std::string_view bytes, const std::filesystem::path& file);
// The same of a file: nothing when it cannot be read; throws UndecodedText as decode_text_lines, and for a file
// past kMostTextFileBytes before any of it is read.
std::optional<std::vector<std::string>> read_any_text_lines(const std::filesystem::path& path);
// Writes UTF-8 lines as CP932, each ended with CR LF, replacing the file atomically.
void write_text_lines(
    const std::filesystem::path& path, const std::vector<std::string>& lines, Flush flush = Flush::Each);
// Appends UTF-8 lines as CP932 with CR LF (creating the file when missing). Throws FileError with the path and the
// system's reason when the file cannot be opened, written or closed (a full disk); the file is then cut back to
// the length it had, as far as it can be.
void append_text_lines(const std::filesystem::path& path, const std::vector<std::string>& lines);

// An ordinary file (not a folder) exists at the path.
bool isfile(const std::filesystem::path& path);

} // namespace platform

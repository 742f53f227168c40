// Whole-file reads, atomic replacement and CP932 text lines.
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <ios>
#include <random>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/uio.h>
#include <system_error>
#include <unistd.h>

#include "platform/failure_text.h"
#include "platform/file_error.h"
#include "platform/line_views.h"
#include "platform/text.h"

namespace platform {

std::optional<std::string> read_file_bytes(const std::filesystem::path& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    // The size is only a first guess at the buffer: a file that grows, or reports no size (/proc), is still read to
    // its end, in blocks of at least 64 KiB.
    struct stat st { };
    std::size_t guess = ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
    std::string bytes(std::max<std::size_t>(guess + 1, 65536), '\0');
    std::size_t done = 0;
    for (;;) {
        if (done == bytes.size())
            bytes.resize(bytes.size() * 2);
        ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // A read that fails (a folder, an I/O error) is a file error like any other of these helpers'.
            int error = errno;
            ::close(fd);
            throw FileError("ファイルを読み込めません：" + path.string() + "（" + reasontext(error) + "）");
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(done);
    return bytes;
}

namespace {

// The pieces one writev of create_repeated_file names (a call may name up to IOV_MAX, at least 1024 on Linux).
constexpr std::size_t kRepeatedWritePieces = 1023;

[[noreturn]] void failed(const char* what, const std::filesystem::path& path, int error)
{
    throw FileError(std::string(what) + path.string() + "（" + reasontext(error) + "）");
}

void sync_descriptor(const std::filesystem::path& path, int flags)
{
    int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0)
        failed("ディスクに書き込めません：", path, errno);
    if (::fsync(fd) != 0 && errno != EINVAL) {
        int saved = errno;
        ::close(fd);
        failed("ディスクに書き込めません：", path, saved);
    }
    ::close(fd);
}

} // namespace

namespace {

std::filesystem::path numbered(const std::filesystem::path& path, std::string_view tag)
{
    // One generator per thread, seeded once: a device opened for every name cost an export of many files more than
    // some of its writes. A name taken is tried again by the callers (O_EXCL), so the numbers only need to spread.
    thread_local std::mt19937 numbers(std::random_device {}());
    return path.parent_path() / (path.filename().string() + std::string(tag) + std::to_string(numbers() % 1000000));
}

bool isnumbered(std::string_view filename, std::string_view tag)
{
    std::size_t at = filename.rfind(tag);
    if (at == std::string_view::npos || at == 0)
        return false;
    std::string_view digits = filename.substr(at + tag.size());
    if (digits.empty() || digits.size() > 6)
        return false;
    for (char c : digits)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

std::filesystem::path temporary_path(const std::filesystem::path& path) { return numbered(path, ".tmp"); }

bool is_temporary_name(std::string_view filename) { return isnumbered(filename, ".tmp"); }

std::filesystem::path undo_path(const std::filesystem::path& path) { return numbered(path, ".undo"); }

bool is_undo_name(std::string_view filename) { return isnumbered(filename, ".undo"); }

int create_temporary(const std::filesystem::path& path, std::filesystem::path& made, unsigned mode)
{
    // A name already taken (another write under way, a file left by a kill) is never written over.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path temp = temporary_path(path);
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
        if (fd >= 0) {
            made = std::move(temp);
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

bool can_create_in(const std::filesystem::path& folder)
{
    std::filesystem::path made;
    const int fd = create_temporary(folder / "probe", made, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    std::error_code ec;
    std::filesystem::remove(made, ec);
    return true;
}

int remove_temporary_files(const std::filesystem::path& folder, const std::vector<std::filesystem::path>& keep)
{
    int removed = 0;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        const std::string name = it->path().filename().string();
        if (!it->is_regular_file(kind) || !(is_temporary_name(name) || is_undo_name(name)))
            continue;
        if (std::any_of(keep.begin(), keep.end(), [&](const std::filesystem::path& k) {
                std::error_code same;
                return k.filename() == it->path().filename() && std::filesystem::equivalent(k, it->path(), same);
            }))
            continue;
        std::error_code gone;
        if (std::filesystem::remove(it->path(), gone))
            ++removed;
    }
    return removed;
}

void sync_file(const std::filesystem::path& path) { sync_descriptor(path, O_RDONLY); }

void sync_folder(const std::filesystem::path& folder)
{
    sync_descriptor(folder.empty() ? std::filesystem::path(".") : folder, O_RDONLY | O_DIRECTORY);
}

void write_file_atomically(const std::filesystem::path& path, std::string_view bytes, unsigned mode, Flush flush)
{
    std::filesystem::path temp;
    int fd = create_temporary(path, temp, mode);
    if (fd < 0)
        failed("ファイルに書き込めません：", path, errno);
    std::size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    int saved = errno;
    if (ok && flush == Flush::Each && ::fsync(fd) != 0) {
        ok = false;
        saved = errno;
    }
    ::close(fd);
    if (ok && flush == Flush::Later) {
        // A rename over a file makes the file system start writing the new file's data out at once (ext4 does so to
        // spare a program that skips its flush an empty file after a power failure): a flush per file, which this
        // mode exists to spare. The old file goes once the new bytes are written, so the rename replaces nothing;
        // a kill between the two leaves no file, which a file of this mode may lack, as it can be made again.
        struct stat old { };
        if (::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
            ::unlink(path.c_str());
    }
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        if (ok)
            saved = errno;
        std::remove(temp.c_str());
        failed("ファイルに書き込めません：", path, saved);
    }
    if (flush == Flush::Each)
        sync_folder(path.parent_path());
}

void copy_file_atomically(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::filesystem::path temp;
    try {
        copy_file_to_new(from, to, temp);
        std::filesystem::rename(temp, to);
    } catch (const std::runtime_error&) {
        // The file system's and the flush's failures alike (filesystem_error is a runtime_error).
        std::error_code ignored;
        if (!temp.empty())
            std::filesystem::remove(temp, ignored);
        throw;
    }
    sync_folder(to.parent_path());
}

void copy_file_to_new(const std::filesystem::path& from, const std::filesystem::path& beside,
    std::filesystem::path& made, bool undo, bool flush)
{
    auto fail = [&](const std::filesystem::path& which, int error) {
        throw std::filesystem::filesystem_error(
            "cannot copy the file", from, which, std::error_code(error, std::system_category()));
    };
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        fail(beside, errno);
    struct stat st { };
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        int error = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(in);
        fail(beside, error);
    }
    int out = -1;
    if (undo) {
        for (int attempt = 0; attempt < 100 && out < 0; ++attempt) {
            std::filesystem::path side = undo_path(beside);
            out = ::open(side.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
            if (out >= 0)
                made = std::move(side);
            else if (errno != EEXIST)
                break;
        }
    } else {
        out = create_temporary(beside, made, st.st_mode & 07777);
    }
    if (out < 0) {
        int error = errno;
        ::close(in);
        fail(beside, error);
    }
    int error = copy_bytes(in, 0, out, kToEnd).error;
    if (error == 0 && flush && ::fsync(out) != 0)
        error = errno;
    if (::close(out) != 0 && error == 0)
        error = errno;
    ::close(in);
    if (error != 0) {
        std::error_code ignored;
        std::filesystem::remove(made, ignored);
        const std::filesystem::path which = made;
        made.clear();
        fail(which, error);
    }
}

bool write_all_at(int fd, std::string_view bytes, std::uint64_t offset)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

CopyFault copy_bytes(int in, std::uint64_t offset, int out, std::uint64_t length)
{
    const bool to_end = length == kToEnd;
    auto from = static_cast<off_t>(offset);
    // The kernel copies the bytes itself where it can, without passing them through this process. Where it cannot
    // (another file system, an older kernel), or copies nothing and says so only by a count of 0, the rest is read
    // and written here; that read also finds the end of a file copied to its end.
    while (length > 0) {
        const ssize_t n
            = ::copy_file_range(in, &from, out, nullptr, std::min<std::uint64_t>(length, std::uint64_t { 1 } << 30), 0);
        if (n > 0) {
            if (!to_end)
                length -= static_cast<std::uint64_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            return { errno, false };
        break;
    }
    std::string buffer(length > 0 ? std::min<std::uint64_t>(length, std::uint64_t { 1 } << 20) : 0, '\0');
    while (length > 0) {
        const ssize_t got = ::pread(in, buffer.data(), std::min<std::uint64_t>(length, buffer.size()), from);
        if (got < 0 && errno == EINTR)
            continue;
        if (got == 0 && to_end)
            break;
        if (got <= 0)
            return { got < 0 ? errno : EIO, true };
        std::size_t done = 0;
        while (done < static_cast<std::size_t>(got)) {
            const ssize_t w = ::write(out, buffer.data() + done, static_cast<std::size_t>(got) - done);
            if (w < 0 && errno == EINTR)
                continue;
            if (w < 0)
                return { errno, false };
            done += static_cast<std::size_t>(w);
        }
        from += got;
        if (!to_end)
            length -= static_cast<std::uint64_t>(got);
    }
    return {};
}

void create_repeated_file(
    const std::filesystem::path& path, std::string_view head, std::string_view piece, std::size_t count)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        failed("ファイルに書き込めません：", path, errno);
    // The bytes as one stream: `head`, then the pieces; `at` is how far the file has got into it. Each writev takes
    // as many pieces as one call may name, each pointing at the same bytes.
    const std::size_t total = head.size() + piece.size() * count;
    std::size_t at = 0;
    std::vector<iovec> parts;
    parts.reserve(kRepeatedWritePieces + 1);
    int error = 0;
    while (at < total) {
        parts.clear();
        std::size_t from = at;
        if (from < head.size()) {
            parts.push_back({ const_cast<char*>(head.data() + from), head.size() - from });
            from = head.size();
        }
        while (parts.size() <= kRepeatedWritePieces && from < total) {
            const std::size_t into = (from - head.size()) % piece.size();
            parts.push_back({ const_cast<char*>(piece.data() + into), piece.size() - into });
            from += piece.size() - into;
        }
        const ssize_t n = ::writev(fd, parts.data(), static_cast<int>(parts.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        at += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        failed("ファイルに書き込めません：", path, error);
}

std::vector<std::string_view> split_line_views(std::string_view text)
{
    std::vector<std::string_view> lines;
    for (const std::string_view line : LineViews(text))
        lines.push_back(line);
    return lines;
}

std::vector<std::string> split_lines(std::string_view text)
{
    const std::vector<std::string_view> views = split_line_views(text);
    return { views.begin(), views.end() };
}

std::optional<std::vector<std::string>> read_text_lines(const std::filesystem::path& path)
{
    if (!isfile(path))
        return std::nullopt;
    auto bytes = read_file_bytes(path);
    if (!bytes)
        return std::nullopt;
    // Each line converted straight from the bytes read: one string made per line.
    const std::vector<std::string_view> views = split_line_views(*bytes);
    std::vector<std::string> lines;
    lines.reserve(views.size());
    for (const std::string_view view : views)
        lines.push_back(cp932_to_utf8(view));
    return lines;
}

UndecodedText::UndecodedText(const std::filesystem::path& file, std::size_t line, TextRefusal why)
    : std::runtime_error(
        file.string() + "の" + std::to_string(line) + "行目を読めません。" + std::string(text_refusal_reason(why)))
    , line_(line)
    , why_(why)
{
}

UndecodedText::UndecodedText(const std::filesystem::path& file, std::uintmax_t size)
    : std::runtime_error(file.string() + too_large_text("", size, kMostTextFileBytes) + "。")
    , line_(0)
    , why_(TextRefusal::None)
{
}

std::string too_large_text(std::string_view what, std::uintmax_t size, std::uintmax_t most)
{
    constexpr int kMegabyteShift = 20;
    return std::string(what) + "が大きすぎるため読み込みません（" + std::to_string(size >> kMegabyteShift) + "MB、最大"
        + std::to_string(most >> kMegabyteShift) + "MB）";
}

std::optional<std::uintmax_t> oversized_text_file(const std::filesystem::path& path)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size <= kMostTextFileBytes)
        return std::nullopt;
    return size;
}

std::vector<std::string> decode_text_lines(std::string_view bytes, const std::filesystem::path& file)
{
    const std::vector<std::string_view> views = split_line_views(bytes);
    std::string buffer;
    // The first pass settles the encoding (and finds a refused line); the second reads every line in it.
    TextDecoder settle;
    for (const std::string_view view : views)
        if (!settle.decode(view, buffer))
            throw UndecodedText(file, settle.line(), settle.refusal());
    TextDecoder decoder(settle.encoding() == TextEncoding::Unknown ? TextEncoding::Cp932 : settle.encoding());
    std::vector<std::string> lines;
    lines.reserve(views.size());
    for (const std::string_view view : views) {
        const std::optional<std::string_view> line = decoder.decode(view, buffer);
        if (!line)
            throw UndecodedText(file, decoder.line(), decoder.refusal());
        lines.emplace_back(*line);
    }
    return lines;
}

std::optional<std::vector<std::string>> read_any_text_lines(const std::filesystem::path& path)
{
    if (!isfile(path))
        return std::nullopt;
    if (const std::optional<std::uintmax_t> size = oversized_text_file(path))
        throw UndecodedText(path, *size);
    const std::optional<std::string> bytes = read_file_bytes(path);
    if (!bytes)
        return std::nullopt;
    return decode_text_lines(*bytes, path);
}

void write_text_lines(const std::filesystem::path& path, const std::vector<std::string>& lines, Flush flush)
{
    std::string bytes;
    for (const auto& line : lines) {
        bytes += utf8_to_cp932(line);
        bytes += "\r\n";
    }
    write_file_atomically(path, bytes, 0644, flush);
}

void append_text_lines(const std::filesystem::path& path, const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const auto& line : lines) {
        bytes += utf8_to_cp932(line);
        bytes += "\r\n";
    }
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        failed("ファイルに書き込めません：", path, errno);
    struct stat before { };
    const bool sized = ::fstat(fd, &before) == 0 && S_ISREG(before.st_mode);
    std::size_t done = 0;
    int error = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // A full disk can leave part of the lines written: they are cut off again where that can be done, and the
    // write's own failure is the one reported.
    if (error != 0 && sized) {
        [[maybe_unused]] int cut = ::ftruncate(fd, before.st_size);
    }
    // Some file systems report a failed write only when the file is closed.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        failed("ファイルに書き込めません：", path, error);
}

bool isfile(const std::filesystem::path& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

} // namespace platform

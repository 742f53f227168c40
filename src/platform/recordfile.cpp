// Record files on POSIX file descriptors, and packed little-endian fields.
#include "platform/recordfile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/failure_text.h"
#include "platform/file_error.h"
#include "platform/text.h"

// Fields are copied to and from the record bytes in the machine's own order, so a big-endian build
// stops here rather than reading every number byte-swapped.
static_assert(std::endian::native == std::endian::little, "record fields are stored little-endian");

namespace platform {

// The bytes come from raw, so a field cut short by the record's end converts only what remains,
// and one wholly past it gives an empty string.
std::string Record::text(std::size_t offset, std::size_t width) const { return from_field(raw(offset, width)); }

std::string_view Record::raw(std::size_t offset, std::size_t width) const
{
    // A field starting past the record gives no bytes, and one running past its end is clipped: in
    // a 10-byte record, offset 8 and width 4 give 2 bytes.
    if (offset >= bytes_.size())
        return {};
    return std::string_view(bytes_).substr(offset, std::min(width, bytes_.size() - offset));
}

void Record::set_text(std::size_t offset, std::size_t width, std::string_view utf8)
{
    // Plain ASCII is its own CP932 and holds no two-byte character to keep whole: cut and padded in place, as
    // to_field would make it, without the conversion's strings.
    if (!all_ascii(utf8)) {
        // Half-width kana (a reading) are a byte each in CP932 as well, and none is a lead byte: the same cut and
        // padding, made in a buffer on the stack.
        std::array<char, 256> kana;
        // The kana route needs the text to fit the 256-byte buffer, the field to start inside the
        // record and the conversion to give a byte count; anything else goes through to_field.
        if (utf8.size() <= kana.size() && offset < bytes_.size())
            if (const std::optional<std::size_t> n = kanautf8_into(utf8, kana.data())) {
                // Example: a 20-byte record with offset 16 and width 8 leaves room 4. Six kana
                // bytes keep 4 and pad none, while two keep 2 and pad 2 blanks.
                const std::size_t room = std::min(width, bytes_.size() - offset);
                const std::size_t kept = std::min(*n, room);
                std::memcpy(bytes_.data() + offset, kana.data(), kept);
                std::memset(bytes_.data() + offset + kept, ' ', room - kept);
                return;
            }
        // to_field makes the field `width` bytes, and put clips it at the record's end or drops it
        // past the end.
        std::string field = to_field(utf8, width);
        put(offset, field.data(), field.size());
        return;
    }
    // An ASCII field that starts past the record is dropped, as put would drop it.
    if (offset >= bytes_.size())
        return;
    const std::size_t room = std::min(width, bytes_.size() - offset);
    const std::size_t kept = std::min(utf8.size(), room);
    // An empty view may hold no address at all, which memcpy must not be given even for no bytes.
    if (kept > 0)
        std::memcpy(bytes_.data() + offset, utf8.data(), kept);
    // Blanks fill from the kept bytes to the end of the room, so an older and longer value leaves
    // nothing behind.
    std::memset(bytes_.data() + offset + kept, ' ', room - kept);
}

RecordFile::RecordFile(const std::filesystem::path& path, std::size_t record_length, Mode mode)
{
    open(path, record_length, mode);
}

RecordFile::~RecordFile() { close(); }

// The descriptor passes to the new object, and the source is left at -1 so that its destructor
// does not close it.
RecordFile::RecordFile(RecordFile&& other) noexcept
    : fd_(other.fd_)
    , length_(other.length_)
    , path_(std::move(other.path_))
{
    other.fd_ = -1;
}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept
{
    // Without this check a self-move would close its own descriptor before taking it back.
    if (this != &other) {
        close();
        fd_ = other.fd_;
        length_ = other.length_;
        path_ = std::move(other.path_);
        other.fd_ = -1;
    }
    return *this;
}

void RecordFile::open(const std::filesystem::path& path, std::size_t record_length, Mode mode)
{
    // Any open file is closed first, so a throw below leaves the object closed.
    close();
    if (record_length == 0)
        throw std::invalid_argument("record length 0");
    // O_CLOEXEC keeps the descriptor out of programs started from this process; 0644 applies only
    // when ReadWrite creates the file.
    int flags = mode == Mode::Read ? O_RDONLY : (O_RDWR | O_CREAT);
    int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    if (fd < 0)
        throw FileError("ファイルを開けません：" + path.string() + "（" + reasontext(errno) + "）");
    fd_ = fd;
    length_ = record_length;
    path_ = path;
}

void RecordFile::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

std::uint64_t RecordFile::size_bytes() const
{
    struct stat st { };
    // A closed file and a failed fstat both give 0, the same as an empty file.
    if (fd_ < 0 || fstat(fd_, &st) != 0)
        return 0;
    return static_cast<std::uint64_t>(st.st_size);
}

void RecordFile::read(std::uint64_t record, Record& out) const
{
    if (out.size() != length_)
        out = Record(length_);
    std::string buffer;
    read_span(record, 1, buffer);
    // The read buffer is exactly one record long, so `out` ends at the file's record length
    // whatever it held before.
    out.bytes() = std::move(buffer);
}

Record RecordFile::read(std::uint64_t record) const
{
    Record r(length_);
    read(record, r);
    return r;
}

void RecordFile::read_span(std::uint64_t record, std::size_t count, std::string& out) const
{
    // A buffer reused from the last read keeps its bytes until they are read over: only what the file does not
    // cover is zeroed, after the read.
    out.resize(length_ * count);
    read_span(record, count, out.data());
}

void RecordFile::read_span(std::uint64_t record, std::size_t count, char* out) const
{
    if (fd_ < 0)
        throw std::logic_error("record file not open");
    if (record < 1)
        throw std::out_of_range("record number below 1 in " + path_.string());
    // Records are numbered from 1: with 100-byte records, record 3 starts at byte 200, and a count
    // of 2 reads 200 bytes.
    read_bytes((record - 1) * length_, length_ * count, out);
}

void RecordFile::read_part(std::uint64_t record, std::size_t offset, std::size_t n, char* out) const
{
    if (fd_ < 0)
        throw std::logic_error("record file not open");
    if (record < 1)
        throw std::out_of_range("record number below 1 in " + path_.string());
    // The part must lie inside one record: with length 100, offset 96 and n 8 reach byte 104 and
    // throw.
    if (offset + n > length_)
        throw std::out_of_range("bytes past the record's end in " + path_.string());
    read_bytes((record - 1) * length_ + offset, n, out);
}

void RecordFile::read_bytes(std::uint64_t offset, std::size_t size, char* out) const
{
    std::size_t done = 0;
    while (done < size) {
        // pread leaves the file position alone and works at explicit offsets, so a short read
        // resumes at offset + done, and EINTR simply retries.
        ssize_t n = ::pread(fd_, out + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw FileError("ファイルを読み込めません：" + path_.string() + "（" + reasontext(errno) + "）");
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    // Past the end of the file the bytes are zeroed: reading record 3 of a 250-byte file with
    // 100-byte records reads 50 bytes and zeroes 50.
    std::memset(out + done, 0, size - done);
}

void RecordFile::write(std::uint64_t record, const Record& in)
{
    // The copy is padded with zeros or cut to the record length, so exactly one record is written
    // whatever the Record's size.
    std::string bytes = in.bytes();
    bytes.resize(length_, '\0');
    write_span(record, bytes);
}

void RecordFile::write_span(std::uint64_t record, std::string_view bytes)
{
    if (fd_ < 0)
        throw std::logic_error("record file not open");
    if (record < 1)
        throw std::out_of_range("record number below 1 in " + path_.string());
    write_bytes((record - 1) * length_, bytes);
}

void RecordFile::write_part(std::uint64_t record, std::size_t offset, std::string_view bytes)
{
    if (fd_ < 0)
        throw std::logic_error("record file not open");
    if (record < 1)
        throw std::out_of_range("record number below 1 in " + path_.string());
    if (offset + bytes.size() > length_)
        throw std::out_of_range("bytes past the record's end in " + path_.string());
    write_bytes((record - 1) * length_ + offset, bytes);
}

void RecordFile::write_bytes(std::uint64_t offset, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // Each retry writes the remainder at its own offset. Writing past the end grows the file,
        // and nothing here ever shortens it.
        ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw FileError("ファイルに書き込めません：" + path_.string() + "（" + reasontext(errno) + "）");
        }
        done += static_cast<std::size_t>(n);
    }
}

void RecordFile::flush()
{
    // fsync pushes the written bytes to storage; on a closed file this does nothing.
    if (fd_ >= 0)
        ::fsync(fd_);
}

} // namespace platform

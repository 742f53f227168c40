// Fixed-length record files and the little-endian packed fields of their records.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/currency.h"

namespace platform {

// One record's bytes with typed access to fields at byte offsets (0-based), little-endian, unaligned.
// Reads beyond the buffer give zeros and writes beyond it are dropped, so a damaged layout never
// touches memory outside the record.
class Record {
public:
    explicit Record(std::size_t length = 0)
        : bytes_(length, '\0')
    {
    }
    std::size_t size() const { return bytes_.size(); }
    std::string& bytes() { return bytes_; }
    const std::string& bytes() const { return bytes_; }
    void clear() { bytes_.assign(bytes_.size(), '\0'); }

    // In line: a record is read and written a field at a time, where a call per field would cost more than its copy.
    std::int16_t i16(std::size_t offset) const { return field<std::int16_t>(offset); }
    std::int32_t i32(std::size_t offset) const { return field<std::int32_t>(offset); }
    std::int64_t i64(std::size_t offset) const { return field<std::int64_t>(offset); }
    std::uint8_t u8(std::size_t offset) const { return field<std::uint8_t>(offset); }
    float f32(std::size_t offset) const { return field<float>(offset); }
    double f64(std::size_t offset) const { return field<double>(offset); }
    Currency cy(std::size_t offset) const { return Currency::from_raw(i64(offset)); }
    // A fixed-width CP932 text field as UTF-8 without its trailing blanks.
    std::string text(std::size_t offset, std::size_t width) const;
    // The field's raw bytes (for exact 8-character code comparisons).
    std::string_view raw(std::size_t offset, std::size_t width) const;

    void set_i16(std::size_t offset, std::int16_t v) { put(offset, &v, sizeof v); }
    void set_i32(std::size_t offset, std::int32_t v) { put(offset, &v, sizeof v); }
    void set_i64(std::size_t offset, std::int64_t v) { put(offset, &v, sizeof v); }
    void set_u8(std::size_t offset, std::uint8_t v) { put(offset, &v, sizeof v); }
    void set_f32(std::size_t offset, float v) { put(offset, &v, sizeof v); }
    void set_f64(std::size_t offset, double v) { put(offset, &v, sizeof v); }
    void set_cy(std::size_t offset, Currency v) { set_i64(offset, v.raw()); }
    // Writes the text as CP932, cut without splitting a character and padded with blanks to `width`.
    void set_text(std::size_t offset, std::size_t width, std::string_view utf8);

private:
    template <typename T> T field(std::size_t offset) const
    {
        T v;
        get(offset, &v, sizeof v);
        return v;
    }
    void get(std::size_t offset, void* out, std::size_t n) const
    {
        if (offset + n <= bytes_.size() && offset <= bytes_.size()) {
            std::memcpy(out, bytes_.data() + offset, n);
            return;
        }
        std::memset(out, 0, n);
        if (offset >= bytes_.size())
            return;
        std::memcpy(out, bytes_.data() + offset, std::min(n, bytes_.size() - offset));
    }
    void put(std::size_t offset, const void* in, std::size_t n)
    {
        if (offset >= bytes_.size())
            return;
        std::memcpy(bytes_.data() + offset, in, std::min(n, bytes_.size() - offset));
    }
    std::string bytes_;
};

// A random-access file of fixed-length records numbered from 1. Reading a record past the end of the file
// (or the missing tail of a short last record) gives zeros; writing never truncates the file.
class RecordFile {
public:
    enum class Mode {
        Read, // the file must exist
        ReadWrite, // created empty when missing
    };

    RecordFile() = default;
    RecordFile(const std::filesystem::path& path, std::size_t record_length, Mode mode);
    ~RecordFile();
    RecordFile(RecordFile&& other) noexcept;
    RecordFile& operator=(RecordFile&& other) noexcept;
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Throws FileError (file_error.h) with the path when the file cannot be opened.
    void open(const std::filesystem::path& path, std::size_t record_length, Mode mode);
    void close();
    bool is_open() const { return fd_ >= 0; }
    std::size_t record_length() const { return length_; }
    const std::filesystem::path& path() const { return path_; }

    // The file's size in bytes, and the number of whole records it holds.
    std::uint64_t size_bytes() const;
    std::uint64_t record_count() const { return length_ ? size_bytes() / length_ : 0; }

    // record is 1-based. A read or write that the system refuses throws FileError with the path.
    void read(std::uint64_t record, Record& out) const;
    Record read(std::uint64_t record) const;
    // Reads `count` consecutive records starting at `record` into one buffer.
    void read_span(std::uint64_t record, std::size_t count, std::string& out) const;
    // The same into out[0 .. count × record_length): a caller that reuses one buffer for reads of different lengths
    // keeps it at its largest, so that no read zero-fills what it then reads over.
    void read_span(std::uint64_t record, std::size_t count, char* out) const;
    // Bytes offset .. offset + n of one record into out[0 .. n), zeros past the file's end: a reader of one field of
    // every record reads that field alone, not the whole record.
    void read_part(std::uint64_t record, std::size_t offset, std::size_t n, char* out) const;
    void write(std::uint64_t record, const Record& in);
    // Writes consecutive records starting at `record` from one buffer of whole records, in one write.
    void write_span(std::uint64_t record, std::string_view bytes);
    // Writes `bytes` over bytes offset .. offset + size of one record, the rest of it as it is: a writer of one field
    // of a record writes that field alone.
    void write_part(std::uint64_t record, std::size_t offset, std::string_view bytes);
    void flush();

private:
    void read_bytes(std::uint64_t offset, std::size_t size, char* out) const;
    void write_bytes(std::uint64_t offset, std::string_view bytes);

    int fd_ = -1;
    std::size_t length_ = 0;
    std::filesystem::path path_;
};

} // namespace platform

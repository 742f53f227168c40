// Byte images built field by field from a layout table, and a comparison that keeps the bytes it got.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace golden {

// A file image of `size` zero bytes; each setter writes a little-endian field at a byte offset.
class Bytes {
public:
    explicit Bytes(std::size_t size)
        : b_(size, '\0')
    {
    }
    template <typename T> Bytes& put(std::size_t offset, T value)
    {
        if (offset + sizeof value > b_.size())
            throw std::out_of_range("field past the image");
        std::memcpy(b_.data() + offset, &value, sizeof value);
        return *this;
    }
    Bytes& i16(std::size_t o, std::int16_t v) { return put(o, v); }
    Bytes& i32(std::size_t o, std::int32_t v) { return put(o, v); }
    Bytes& f32(std::size_t o, float v) { return put(o, v); }
    Bytes& f64(std::size_t o, double v) { return put(o, v); }
    // A currency field from its ×10⁴ integer.
    Bytes& cy(std::size_t o, std::int64_t raw) { return put(o, raw); }
    // Raw bytes (CP932 spelt out in the test) padded with blanks to `width`.
    Bytes& text(std::size_t o, std::size_t width, const std::string& bytes)
    {
        if (bytes.size() > width || o + width > b_.size())
            throw std::out_of_range("text past its field");
        std::string field = bytes + std::string(width - bytes.size(), ' ');
        b_.replace(o, width, field);
        return *this;
    }
    Bytes& fill(std::size_t o, std::size_t n, char c)
    {
        b_.replace(o, n, std::string(n, c));
        return *this;
    }
    const std::string& str() const { return b_; }

private:
    std::string b_;
};

// Equal bytes; otherwise the actual bytes go to the build folder and the message says where, with the
// first differing offset.
inline ::testing::AssertionResult samebytes(
    const std::string& actual, const std::string& expected, const std::string& name)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    std::filesystem::path out = std::filesystem::path(PORUKANA_BUILD_DIR) / ("golden-" + name + ".bin");
    testing_support::write_bytes(out, actual);
    return ::testing::AssertionFailure() << name << ": " << actual.size() << " bytes, expected " << expected.size()
                                         << "; first difference at byte " << at << "; actual bytes in " << out;
}

} // namespace golden

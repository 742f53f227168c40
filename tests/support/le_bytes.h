// LeBytes: spells out expected file bytes field by field (little-endian numbers, blank-padded ASCII texts).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace testing_support {

class LeBytes {
public:
    LeBytes& i16(std::int16_t v) { return put(&v, sizeof v); }
    LeBytes& i64(std::int64_t v) { return put(&v, sizeof v); }
    LeBytes& f64(double v) { return put(&v, sizeof v); }
    // A currency field: the value ×10⁴ rounded to the nearest integer (0.29 × 10⁴ is 2899.999… in binary).
    LeBytes& cy(double units) { return i64(static_cast<std::int64_t>(std::llround(units * 10000))); }
    // ASCII text left-aligned and filled with blanks to `width` bytes.
    LeBytes& text(std::string_view s, std::size_t width)
    {
        std::string field(s.substr(0, width));
        field.resize(width, ' ');
        bytes_ += field;
        return *this;
    }
    LeBytes& zeros(std::size_t n)
    {
        bytes_.append(n, '\0');
        return *this;
    }
    LeBytes& raw(std::string_view s)
    {
        bytes_ += s;
        return *this;
    }
    const std::string& str() const { return bytes_; }
    operator const std::string&() const { return bytes_; }

private:
    LeBytes& put(const void* p, std::size_t n)
    {
        char buffer[8];
        std::memcpy(buffer, p, n);
        bytes_.append(buffer, n);
        return *this;
    }
    std::string bytes_;
};

} // namespace testing_support

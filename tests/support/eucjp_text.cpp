// UTF-8 test text as EUC-JP bytes, through the system's iconv.
#include "support/eucjp_text.h"

#include <iconv.h>
#include <stdexcept>

namespace testing_support {

std::string eucjp(const std::string& utf8)
{
    iconv_t cd = iconv_open("EUC-JP", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("no EUC-JP conversion");
    // iconv takes non-const char pointers and advances them, so the input is copied into a string
    // it may move through.
    std::string in = utf8;
    // Three output bytes per input byte, plus 16, is room for any EUC-JP result of a UTF-8 input.
    std::string out(in.size() * 3 + 16, '\0');
    char* src = in.data();
    char* dst = out.data();
    std::size_t left = in.size();
    std::size_t room = out.size();
    const std::size_t done = iconv(cd, &src, &left, &dst, &room);
    // The descriptor is closed before the result is checked, so a failed conversion does not leak
    // it.
    iconv_close(cd);
    if (done == static_cast<std::size_t>(-1))
        throw std::runtime_error("no EUC-JP form: " + utf8);
    // What is left of `room` is unused: "あい" is 6 UTF-8 bytes, so the buffer is 34 with 30 left
    // over, and the result is 4 bytes.
    out.resize(out.size() - room);
    return out;
}

} // namespace testing_support

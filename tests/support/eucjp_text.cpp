// UTF-8 test text as EUC-JP bytes, through the system's iconv.
#include "support/eucjp_text.h"

#include <gtest/gtest.h>
#include <iconv.h>

namespace testing_support {

std::string eucjp(const std::string& utf8)
{
    iconv_t cd = iconv_open("EUC-JP", "UTF-8");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::string in = utf8;
    std::string out(in.size() * 3 + 16, '\0');
    char* src = in.data();
    char* dst = out.data();
    std::size_t left = in.size();
    std::size_t room = out.size();
    EXPECT_NE(iconv(cd, &src, &left, &dst, &room), static_cast<std::size_t>(-1)) << utf8;
    iconv_close(cd);
    out.resize(out.size() - room);
    return out;
}

} // namespace testing_support

// Only http and https addresses with a host reach the desktop's browser.
#include <gtest/gtest.h>

#include "platform/qt/web_address.h"

namespace web_address_form_test {

TEST(WebAddress, AnythingButAnHttpOrHttpsAddressIsRefused)
{
    for (const char* address : { "file:///etc/passwd", "javascript:alert(1)", "ftp://example.com/", "http://",
             "https:///path", "mailto:a@example.com", "/usr/bin/xterm", "www.example.com", "" })
        EXPECT_FALSE(platform::openwebaddress(address)) << address;
}

} // namespace web_address_form_test

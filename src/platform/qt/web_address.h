// Opening a web address in the desktop's browser.
#pragma once

#include <string>

namespace platform {

// Hands an http or https address with a host to the desktop's browser, never to a shell; any other address
// (a file, a program, a script) is refused. True when the desktop took it.
bool openwebaddress(const std::string& address);

} // namespace platform

// What failed, said in Japanese: the text that messages and the start-up error file show for a failure.
#pragma once

#include <exception>
#include <string>
#include <system_error>

namespace platform {

// A Japanese text naming what failed and, for a file operation, the file; the library's own text follows
// in brackets where it adds something. Our own failures already say this in Japanese and pass unchanged.
std::string failuretext(const std::exception& e);

// The error number that the error files write beside that text: the system's error code where there is one,
// else the number the same kind of failure has always had (9 subscript out of range, 13 type mismatch,
// 6 overflow), else 5 (invalid call).
int failurenumber(const std::exception& e);

// The system's reason for a failed call (an errno value), in Japanese for the reasons a user meets (no access, no
// such file, a folder in a file's place, a full disk …); a rarer one keeps the system's own words.
std::string reasontext(int error);
std::string reasontext(const std::error_code& error);

} // namespace platform

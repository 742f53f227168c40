// UTF-8 test text as the EUC-JP bytes that some web sources serve.
#pragma once

#include <string>

namespace testing_support {

// Throws std::runtime_error when a character has no EUC-JP form.
std::string eucjp(const std::string& utf8);

} // namespace testing_support

// UTF-8 test text as the EUC-JP bytes that some web sources serve.
#pragma once

#include <string>

namespace testing_support {

// Every character must have an EUC-JP form; a test fails otherwise.
std::string eucjp(const std::string& utf8);

} // namespace testing_support

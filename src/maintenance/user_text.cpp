// The lines of a text file that a user hands a maintenance tool.
#include "maintenance/user_text.h"

#include "maintenance/db_build.h"
#include "platform/files.h"

namespace maintenance {

std::optional<std::vector<std::string>> usertextlines(const std::filesystem::path& path)
{
    if (path.empty())
        return std::nullopt;
    try {
        return platform::read_any_text_lines(path);
    } catch (const platform::UndecodedText& e) {
        throw BuildRefused(e.what());
    }
}

} // namespace maintenance

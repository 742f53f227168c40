// The lines of a text file that a user hands a maintenance tool.
#include "maintenance/user_text.h"

#include "maintenance/db_build.h"
#include "platform/files.h"
#include "platform/text.h"

namespace maintenance {

std::optional<std::vector<std::string>> usertextlines(const std::filesystem::path& path)
{
    // An empty path returns nothing without reading, the same as an unreadable file.
    if (path.empty())
        return std::nullopt;
    try {
        return platform::read_any_text_lines(path);
    } catch (const platform::UndecodedText& e) {
        // The decoding failure becomes a refusal carrying the same text.
        throw BuildRefused(e.what());
    }
}

void requirewritable(const std::filesystem::path& file, std::size_t number, std::string_view written)
{
    // Only the first character CP932 cannot hold is named in the refusal.
    if (const std::optional<std::string> character = platform::first_not_cp932(written))
        throw BuildRefused(file.string() + "の" + std::to_string(number) + "行目は書き出せません。"
            + platform::not_cp932_text(*character));
}

} // namespace maintenance

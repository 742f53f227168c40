// Reading the command line's stock code and settings folder.
#include "shell/commandline.h"

#include <filesystem>

#include "platform/files.h"
#include "store/text_helpers.h"

namespace shell {

CommandLine readcommandline(std::string_view text)
{
    CommandLine out;
    std::size_t first = text.find('/');
    if (first == std::string_view::npos)
        return out;
    std::size_t second = text.find('/', first + 1);
    std::string code(
        text.substr(first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1));
    if (store::istickercode(code))
        out.code = code;
    if (second == std::string_view::npos)
        return out;
    std::string folder(text.substr(second + 1));
    // Only a folder written with its trailing "/" is taken: the name "vemo.ini" is put straight after it.
    if (folder.empty() || folder.back() != '/' || !platform::isfile(folder + "vemo.ini"))
        return out;
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
    out.inidir = ec ? folder : absolute.string();
    return out;
}

} // namespace shell

// Reading the command line's stock code and settings folder.
#include "shell/commandline.h"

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
    // The "/" that ends the code also roots a folder written without its own: "//home/me/data/" names
    // "/home/me/data/" as "/AAPL//home/me/data/" does, and nothing depends on the folder the program was
    // started in.
    std::string folder(text.substr(second + 1));
    if (folder.empty())
        return out;
    if (folder.front() != '/')
        folder.insert(0, 1, '/');
    // Only a folder written with its trailing "/" is taken: the name "vemo.ini" is put straight after it.
    if (folder.back() != '/' || !platform::isfile(folder + "vemo.ini"))
        return out;
    out.inidir = folder;
    return out;
}

} // namespace shell

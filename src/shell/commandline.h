// The program's command line: "/CODE" or "/CODE/SETTINGSFOLDER/".
#pragma once

#include <string>
#include <string_view>

namespace shell {

struct CommandLine {
    // The stock code to open at the end of start-up, without blanks; "" when there is none or it is not a
    // ticker code.
    std::string code;
    // A settings folder ending in its separator, taken only when the folder holds "vemo.ini"; "" otherwise.
    std::string inidir;
};

// The text is divided at "/": the text before the first "/" is ignored, the second piece is the stock
// code, and everything after the second "/" is the settings folder, so that a folder keeps its own "/"
// separators ("/AAPL//home/me/data/"). The folder is always absolute: one written without its leading "/"
// takes the "/" before it as its root ("//home/me/data/" and "/AAPL/home/me/data/" name "/home/me/data/").
// The folder must end in "/" and hold "vemo.ini". No limit on length or number of pieces.
CommandLine readcommandline(std::string_view text);

} // namespace shell

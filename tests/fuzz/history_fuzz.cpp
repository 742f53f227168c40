// Fuzz target: the history of shown stocks vemo.mem, its menu items, a stock added, and the file written back
// and read again. Input: vemo.mem, the size setting.
#include <optional>

#include "fuzz_support.h"
#include "shell/history.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto files = fuzzing::parts(data, size, 2);
    const auto& dir = fuzzing::Scratch::fresh();
    fuzzing::Scratch::put(shell::kHistoryFileName, files[0]);
    const int number = static_cast<int>(fuzzing::choice(files[1].substr(0, 2))) - 10;
    shell::History history;
    shell::readmemoryfile(history, dir, number);
    auto lookup = [](const std::string& code) -> std::optional<std::string> {
        if (code.size() % 2)
            return std::nullopt;
        return "名前 " + code;
    };
    for (const shell::MemoryItem& item : shell::memorymenuitems(history, lookup))
        shell::memorycode(history, item.index);
    std::string code = " AAPL ";
    shell::addmemory(history, code, number);
    shell::writememoryfile(history, dir);
    shell::History again;
    shell::readmemoryfile(again, dir, number);
    return 0;
}

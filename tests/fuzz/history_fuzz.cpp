// Fuzz target: the history of shown stocks vemo.mem, its menu items, a stock added, and the file written back
// and read again. Input: vemo.mem, the size setting.
#include <optional>

#include "config/history.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto files = fuzzing::parts(data, size, 2);
    const auto& dir = fuzzing::Scratch::fresh();
    fuzzing::Scratch::put(config::kHistoryFileName, files[0]);
    const int number = static_cast<int>(fuzzing::choice(files[1].substr(0, 2))) - 10;
    config::History history;
    config::readmemoryfile(history, dir, number);
    auto lookup = [](const std::string& code) -> std::optional<std::string> {
        if (code.size() % 2)
            return std::nullopt;
        return "名前 " + code;
    };
    for (const config::MemoryItem& item : config::memorymenuitems(history, lookup))
        config::memorycode(history, item.index);
    std::string code = " AAPL ";
    config::addmemory(history, code, number);
    config::writememoryfile(history, dir);
    config::History again;
    config::readmemoryfile(again, dir, number);
    return 0;
}

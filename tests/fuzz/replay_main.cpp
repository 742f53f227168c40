// fuzz_replay TARGET PATH…: runs one fuzz target over files, as the ordinary test build does without libFuzzer:
// every file given, and every file of every folder given, in name order. Fails when a folder holds no file.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "replay_targets.h"

int main(int argc, char** argv)
{
    const ReplayTarget* target = nullptr;
    // The target is matched by exact name against argv[1]; if two entries share a name, the later
    // one is used.
    for (const ReplayTarget& t : kReplayTargets)
        if (argc > 1 && std::strcmp(argv[1], t.name) == 0)
            target = &t;
    // A missing or unknown target prints every target's name and exits with status 2, before any
    // input is read.
    if (!target) {
        std::fprintf(stderr, "usage: fuzz_replay TARGET FILE-OR-FOLDER...; targets:");
        for (const ReplayTarget& t : kReplayTargets)
            std::fprintf(stderr, " %s", t.name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    std::vector<std::filesystem::path> inputs;
    for (int i = 2; i < argc; ++i) {
        std::filesystem::path given = argv[i];
        // Anything that is not a folder is taken as a file as given; a path that cannot be opened
        // fails later, when it is read.
        if (!std::filesystem::is_directory(given)) {
            inputs.push_back(given);
            continue;
        }
        std::size_t before = inputs.size();
        // Only the folder's own regular files are taken, not those of its subfolders.
        for (const auto& entry : std::filesystem::directory_iterator(given))
            if (entry.is_regular_file())
                inputs.push_back(entry.path());
        // A folder with no regular file of its own ends the run with status 1 before any input
        // runs.
        if (inputs.size() == before) {
            std::fprintf(stderr, "no input in %s\n", given.c_str());
            return 1;
        }
    }
    // All inputs are sorted together, so files given directly run in path order among the folders'
    // files, and a file given twice runs twice.
    std::sort(inputs.begin(), inputs.end());
    for (const auto& path : inputs) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            return 1;
        }
        // The whole file is read as raw bytes; an empty file gives the target a zero-length input.
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::fprintf(stderr, "%s (%zu bytes)\n", path.c_str(), bytes.size());
        // The target's return value is not checked.
        target->input(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::fprintf(stderr, "%s: %zu inputs ran\n", target->name, inputs.size());
    return 0;
}

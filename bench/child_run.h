// This benchmark's own program started again as a process of its own, for a run that must meet a fresh process (its
// first start, its cold caches): what the child said on its first line of output, and how long the parent waited
// for that line.
#pragma once

#include <chrono>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace benchdata {

struct ChildRun {
    bool ended_well = false; // it started, and exited by itself with 0
    std::string line; // its output up to the first line end
    double seconds = 0; // from just before the start to the line
};

// Starts `program` with `arguments` (its name comes first), reads its output to the first line end and waits for
// it to end.
inline ChildRun runchild(const std::string& program, std::vector<std::string> arguments)
{
    ChildRun run;
    int out[2];
    if (::pipe(out) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> args;
    args.push_back(const_cast<char*>(program.c_str()));
    for (std::string& a : arguments)
        args.push_back(a.data());
    args.push_back(nullptr);
    pid_t child = 0;
    const auto at = std::chrono::steady_clock::now();
    const int spawned = ::posix_spawn(&child, program.c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    char c = 0;
    while (spawned == 0 && ::read(out[0], &c, 1) == 1 && c != '\n')
        run.line += c;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - at).count();
    ::close(out[0]);
    int status = 0;
    if (spawned == 0 && ::waitpid(child, &status, 0) == child)
        run.ended_well = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

} // namespace benchdata

// A driver program under the fault library: fork, exec with LD_PRELOAD, and the exit read back.
#include "support/change_faults.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/temp_dir.h"

// The caller's environment is read through environ to build the child's environment.
extern char** environ;

namespace testing_support {

namespace {

// The environment of the child: the caller's, with the library preloaded and the fault named. A sanitized driver
// would refuse a library loaded before its runtime.
std::vector<std::string> childenvironment(const std::filesystem::path& folder, Fault fault, long at)
{
    std::vector<std::string> env;
    // The fault library comes first in LD_PRELOAD, and any preload the caller already had is
    // appended after it.
    std::string preload = PORUKANA_FAULT_LIBRARY;
    // The driver's own leak check at each of its many exits is not what these runs look at.
    std::string asan = "verify_asan_link_order=0:detect_leaks=0";
    // 11 and 13 are the lengths of "LD_PRELOAD=" and "ASAN_OPTIONS=". The caller's sanitizer
    // options are kept in front of ours. Any PORUKANA_KILL_ or PORUKANA_FAIL_ variable the caller
    // has is dropped, so only the fault chosen here reaches the child.
    for (char** e = environ; *e; ++e) {
        std::string_view v(*e);
        if (v.starts_with("LD_PRELOAD="))
            preload += ":" + std::string(v.substr(11));
        else if (v.starts_with("ASAN_OPTIONS="))
            asan = std::string(v.substr(13)) + ":" + asan;
        else if (!v.starts_with("PORUKANA_KILL_") && !v.starts_with("PORUKANA_FAIL_"))
            env.emplace_back(v);
    }
    env.push_back("LD_PRELOAD=" + preload);
    env.push_back("ASAN_OPTIONS=" + asan);
    env.push_back("PORUKANA_KILL_DIR=" + std::filesystem::absolute(folder).lexically_normal().string());
    // Fault::None sets neither AT variable, so the child runs with only the folder named.
    if (fault == Fault::Kill)
        env.push_back("PORUKANA_KILL_AT=" + std::to_string(at));
    if (fault == Fault::Fail)
        env.push_back("PORUKANA_FAIL_AT=" + std::to_string(at));
    return env;
}

} // namespace

DriverRun rundriver(const std::filesystem::path& program, const std::vector<std::string>& args,
    const std::filesystem::path& folder, Fault fault, long at)
{
    DriverRun run;
    std::vector<std::string> env = childenvironment(folder, fault, at);
    // argv and envp hold pointers into env and argv_text, so both strings vectors must stay alive
    // until execve; they live until the function returns.
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string path = program.string();
    std::vector<std::string> argv_text { path };
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argv_text)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // mkstemp fills in the X's of the template in place. The log is unlinked right after opening,
    // so it exists only through the descriptor and vanishes when the descriptor is closed.
    char log[] = "/tmp/porukana-driver-XXXXXX";
    int out = ::mkstemp(log);
    if (out < 0) {
        run.output = "no log file";
        return run;
    }
    ::unlink(log);
    pid_t child = ::fork();
    if (child < 0) {
        ::close(out);
        run.output = "fork failed";
        return run;
    }
    // In the child, stdout and stderr both go to the log. If execve returns, the child exits with
    // 127, which the parent reads as Failed.
    if (child == 0) {
        ::dup2(out, 1);
        ::dup2(out, 2);
        ::execve(path.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    int status = 0;
    // A wait interrupted by a signal is retried.
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            break;
    ::lseek(out, 0, SEEK_SET);
    // Parent and child share the descriptor's offset, which the child's writes moved to the end;
    // the lseek before this rewinds it so the whole log is read.
    char buffer[4096];
    for (ssize_t n; (n = ::read(out, buffer, sizeof buffer)) > 0;)
        run.output.append(buffer, static_cast<std::size_t>(n));
    ::close(out);
    run.unmet = run.output.find("PORUKANA_FAULT_UNMET") != std::string::npos;
    // A run not ended by exit, for example by a signal, keeps code -1 and end Failed.
    if (WIFEXITED(status)) {
        run.code = WEXITSTATUS(status);
        // Exit code 137 counts as Killed only when a kill was asked for; under any other fault it
        // is Failed.
        run.end = run.code == 0                       ? DriverEnd::Finished
            : run.code == 137 && fault == Fault::Kill ? DriverEnd::Killed
                                                      : DriverEnd::Failed;
    }
    return run;
}

int ateverychange(const std::filesystem::path& program, const std::vector<std::string>& args,
    const std::filesystem::path& folder, Fault fault, long most, const std::function<void()>& reset,
    const std::function<void(long at, const DriverRun& run)>& check)
{
    int met = 0;
    // N counts from 1, and reset runs before every run, so each run starts from the same folder.
    for (long at = 1; at <= most; ++at) {
        reset();
        DriverRun run = rundriver(program, args, folder, fault, at);
        // The first run whose N lies past the driver's last change reports unmet. That run must
        // have finished with 0, and the loop ends returning the number of earlier runs.
        if (run.unmet) {
            EXPECT_EQ(run.end, DriverEnd::Finished) << "the untouched run (code " << run.code << "):\n" << run.output;
            return met;
        }
        // Under Kill, every run that met its fault must end Killed. Under Fail, a run passes to
        // check however it ended.
        if (fault == Fault::Kill && run.end != DriverEnd::Killed) {
            ADD_FAILURE() << "the driver ended otherwise with its change " << at << " killed (code " << run.code
                          << "):\n"
                          << run.output;
            return met;
        }
        ++met;
        check(at, run);
    }
    // Reaching `most` without an unmet run means the driver made more changes than allowed.
    ADD_FAILURE() << "the driver did not finish within " << most << " changes";
    return met;
}

} // namespace testing_support

// The built program as a process, ended by a termination signal: after an ordinary start, and while a question of
// its start-up waits for an answer that never comes. Each time the whole shut-down runs and the process exits.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/files.h"
#include "platform/registry_store.h"
#include "support/db_builder.h"
#include "support/temp_dir.h"

extern char** environ;

namespace termination_test {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// The program started offscreen on its own program, settings, registry and runtime folders below `dir`; its output
// goes to dir/output.txt. Killed at the end of the test if it is still there.
class ProgramProcess {
public:
    explicit ProgramProcess(const fs::path& dir)
        : output_(dir / "output.txt")
    {
        std::map<std::string, std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const auto eq = entry.find('=');
            if (eq != std::string::npos)
                env[entry.substr(0, eq)] = entry.substr(eq + 1);
        }
        fs::create_directories(dir / "runtime");
        fs::permissions(dir / "runtime", fs::perms::owner_all);
        env["PORUKANA_HOME"] = (dir / "program").string();
        env["XDG_CONFIG_HOME"] = (dir / "config").string();
        env["XDG_DATA_HOME"] = (dir / "share").string();
        env["XDG_RUNTIME_DIR"] = (dir / "runtime").string();
        env["HOME"] = dir.string();
        env["QT_QPA_PLATFORM"] = "offscreen";
        std::vector<std::string> entries;
        for (const auto& [key, value] : env)
            entries.push_back(key + "=" + value);
        std::vector<char*> envp;
        for (std::string& entry : entries)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string program = PORUKANA_PROGRAM;
        char* argv[] = { program.data(), nullptr };
        pid_ = ::fork();
        if (pid_ == 0) {
            const int out = ::open(output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out >= 0) {
                ::dup2(out, 1);
                ::dup2(out, 2);
            }
            ::execve(argv[0], argv, envp.data());
            ::_exit(127);
        }
    }
    ~ProgramProcess()
    {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    bool started() const { return pid_ > 0; }
    void signal(int number) const { ::kill(pid_, number); }
    // The wait status once the process has ended, within `limit`; nothing when it is still running then.
    std::optional<int> waitend(std::chrono::seconds limit)
    {
        const auto until = Clock::now() + limit;
        do {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                ended_ = true;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (Clock::now() < until);
        return std::nullopt;
    }
    std::string output() const { return testing_support::read_bytes(output_); }

private:
    fs::path output_;
    pid_t pid_ = -1;
    bool ended_ = false;
};

// True once `file` exists, within `limit`; then a moment more for the step under way to finish.
bool appears(const fs::path& file, std::chrono::seconds limit)
{
    const auto until = Clock::now() + limit;
    while (!fs::exists(file)) {
        if (Clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    return true;
}

} // namespace

// The start ends with the intraday files it makes in the data folder (the last files a start makes); a folder
// without a master stops the start-up at its question, once the data folder's marker is made; without a settings
// file the start-up makes one and then says that no data folder is set.
TEST(Termination, ASignalRunsTheWholeShutDownAndTheProcessExits)
{
    struct Case {
        const char* name;
        int signal_number;
        bool master; // false: the data folder is empty, and the missing-master question waits
        bool ini; // false: no settings file names the data folder, and a message about it waits
        const char* up; // the file below the test's folder that tells the program has come that far
        bool chart; // the start reached the chart stocks: their registry values are written too
    };
    const Case cases[] = {
        { "SIGTERM after an ordinary start", SIGTERM, true, true, "data/vemot003.adm", true },
        { "SIGHUP after an ordinary start", SIGHUP, true, true, "data/vemot003.adm", true },
        { "SIGTERM while the start-up's question waits", SIGTERM, false, true, "data/vemo.act", false },
        { "SIGTERM while the start-up's message waits", SIGTERM, false, false, "program/vemo.ini", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        const fs::path program = dir / "program";
        const fs::path data = dir / "data";
        fs::create_directories(program);
        fs::create_directories(data);
        if (c.master) {
            testing_support::DbBuilder db;
            db.days(150);
            for (int i = 0; i < 20; ++i)
                db.stock("S" + std::to_string(i), "STOCK " + std::to_string(i));
            db.stock("^DJI", "DOW").market(3);
            db.write(data);
        }
        const std::string folder = data.string() + "/";
        if (c.ini)
            platform::write_text_lines(program / "vemo.ini",
                { "[Bus]", "system_dir=" + folder, "random_dir=" + folder, "daily_random_dir=" + folder });

        ProgramProcess process(dir.path());
        ASSERT_TRUE(process.started());
        ASSERT_TRUE(appears(dir / c.up, std::chrono::seconds(60))) << process.output();
        ASSERT_TRUE(fs::exists(program / "vemo.act"));
        process.signal(c.signal_number);
        const std::optional<int> status = process.waitend(std::chrono::seconds(20));
        ASSERT_TRUE(status.has_value()) << "the process is still there\n" << process.output();
        EXPECT_TRUE(WIFEXITED(*status)) << "ended by a signal, not by its shut-down\n" << process.output();
        EXPECT_EQ(WIFEXITED(*status) ? WEXITSTATUS(*status) : -1, 0);

        for (const fs::path& marker : { program / "vemo.act", data / "vemo.act", program / "vemouser.act" })
            EXPECT_FALSE(fs::exists(marker)) << marker << " was left behind";
        platform::RegistryStore registry(dir / "config" / "porukana" / "registry.ini");
        for (const char* key : { "WindowState", "MdiFormWidth", "MdiFormHeight", "MdiFormTop", "MdiFormLeft" })
            EXPECT_FALSE(registry.get("VEMO", "Common", key).empty()) << key << " was not written";
        EXPECT_EQ(registry.get("VEMO", "Common", "Chart2Default").empty(), !c.chart);
    }
}

} // namespace termination_test

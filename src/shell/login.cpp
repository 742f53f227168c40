// The per-user login: folder choice, password check, making a new user, and the limit of refused attempts.
#include "shell/login.h"

#include <stdexcept>
#include <sys/stat.h>

#include "config/registry_groups.h"
#include "platform/failure_text.h"
#include "platform/files.h"
#include "platform/prompter.h"
#include "platform/text.h"
#include "shell/password_hash.h"
#include "shell/registry_writes.h"
#include "shell/shell_state.h"

namespace shell {

namespace {

constexpr std::string_view kWrong = "ﾕｰｻﾞ名/ﾊﾟｽﾜｰﾄﾞが正しくありません。もう一度入力してください !";
constexpr std::string_view kTooMany = "ﾕｰｻﾞ名/ﾊﾟｽﾜｰﾄﾞのﾁｪｯｸ回数を越えました。終了します。";
constexpr std::string_view kCreate = "ﾕｰｻﾞ名/ﾊﾟｽﾜｰﾄﾞのﾌｫﾙﾀﾞを作成しますか？";
constexpr std::string_view kCannotCreate = "ﾕｰｻﾞ名/ﾊﾟｽﾜｰﾄﾞのﾌｫﾙﾀﾞを作成できません。";
constexpr std::string_view kNotWritable = "フォルダまたはパスワードのファイルに書き込めません。";
// Blanks around a name would make it find another user's registry section ("bob " finds "bob").
constexpr std::string_view kBlankName = "ﾕｰｻﾞ名の先頭と末尾には空白を使えません。";
// More refusals than this in one run end the program.
constexpr int kMostRefusals = 3;

bool isfolder(const std::filesystem::path& p)
{
    std::error_code ec;
    return std::filesystem::is_directory(p, ec);
}

// Stores a fresh hash of the password, readable by the user alone from the moment the file exists.
bool storepassword(const std::filesystem::path& folder, std::string_view password)
{
    try {
        platform::write_file_atomically(folder / kPasswordFile, hashpassword(password) + "\n", 0600);
    } catch (const std::runtime_error&) {
        return false;
    }
    return true;
}

// A hash made with fewer rounds than new ones get is stored again once the password has matched; when
// that fails the old hash stays and still verifies.
bool passwordmatches(const std::filesystem::path& folder, std::string_view password)
{
    auto stored = platform::read_file_bytes(folder / kPasswordFile);
    if (!stored || !checkpassword(password, *stored))
        return false;
    if (passwordrounds(*stored) < kPasswordRounds)
        storepassword(folder, password);
    return true;
}

// Makes the user's folder (never the "userid" folder above it), open to the user alone, and stores the
// password's hash.
bool makeuser(const std::filesystem::path& folder, std::string_view password)
{
    if (!isfolder(folder.parent_path().parent_path()))
        return false;
    if (!isfolder(folder) && ::mkdir(folder.c_str(), 0700) != 0)
        return false;
    return storepassword(folder, password);
}

// The folder that holds every user's folder; a fresh install has none yet. Empty when it is there or
// was made; otherwise why it could not be made.
std::string makeuseridfolder(const config::Folders& folders)
{
    const std::filesystem::path folder = folders.program_dir / "userid";
    std::error_code ec;
    if (isfolder(folder))
        return {};
    std::filesystem::create_directories(folder, ec);
    if (ec)
        return platform::reasontext(ec);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
    return {};
}

LogonOutcome passed(const config::RegistryAccess& registry, ShellState& shell, bool hide)
{
    registry.values.vemoinidirnocheck = hide;
    shell.logon_ok = true;
    writeregistryortell(
        shell, registry.prompter, [&registry] { config::saveregistry(registry, config::kFolderGroup); });
    return LogonOutcome::Passed;
}

LogonOutcome retry(config::Folders& folders)
{
    folders.Vemoinidir = folders.program_dir;
    return LogonOutcome::Retry;
}

} // namespace

std::filesystem::path userfolder(const config::Folders& folders, std::string_view user)
{
    return folders.program_dir / "userid" / std::string(user) / "";
}

bool isusername(std::string_view user)
{
    if (user.empty() || user == "." || user.find("..") != std::string_view::npos)
        return false;
    for (unsigned char c : user)
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == '[' || c == ']')
            return false;
    return true;
}

bool isnewusername(std::string_view user)
{
    if (!isusername(user))
        return false;
    for (std::string_view blank : { platform::kHalfBlank, platform::kFullBlank })
        if (user.starts_with(blank) || user.ends_with(blank))
            return false;
    return true;
}

LogonOutcome logonattempt(const config::RegistryAccess& registry, ShellState& shell, LogonLabels& labels,
    std::string_view user, std::string_view password, bool hide)
{
    const LogonLabels clicked = labels;
    labels = {};
    platform::Prompter& prompter = registry.prompter;
    config::Folders& folders = registry.folders;

    bool known = false;
    std::filesystem::path folder;
    if (user.empty() || password.empty()) {
        folder = folders.program_dir;
        known = isfolder(folder);
    } else if (isusername(user)) {
        folder = userfolder(folders, user);
        known = isfolder(folder) && passwordmatches(folder, password);
    }
    if (known) {
        folders.Vemoinidir = folder;
        return passed(registry, shell, hide);
    }

    ++shell.logon_count;
    shell.logon_ok = false;
    // A user who already has a password is never made again: that would let anyone replace it.
    bool canmake = !folder.empty() && folder != folders.program_dir && !platform::isfile(folder / kPasswordFile);
    if (!(clicked.user_clicked && clicked.password_clicked) || !canmake) {
        if (shell.logon_count > kMostRefusals) {
            prompter.message(kTooMany, platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Critical });
            return LogonOutcome::Quit;
        }
        prompter.message(kWrong, platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Information });
        return retry(folders);
    }
    if (!isnewusername(user)) {
        prompter.message(kBlankName, platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Information });
        return retry(folders);
    }
    auto answer
        = prompter.message(kCreate, platform::kProductTitle, { platform::Buttons::YesNo, platform::Icon::Exclamation });
    if (answer != platform::Answer::Yes) {
        prompter.message(kWrong, platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Information });
        return retry(folders);
    }
    if (std::string why = makeuseridfolder(folders); !why.empty()) {
        prompter.message(
            std::string(kCannotCreate) + "\r\n" + (folders.program_dir / "userid").string() + "\r\n（" + why + "）",
            platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation });
        return retry(folders);
    }
    if (!makeuser(folder, password)) {
        prompter.message(std::string(kCannotCreate) + "\r\n" + folder.string() + "\r\n" + std::string(kNotWritable),
            platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation });
        return retry(folders);
    }
    folders.Vemoinidir = folder;
    return passed(registry, shell, hide);
}

} // namespace shell

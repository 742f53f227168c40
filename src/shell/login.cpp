// The per-user login: folder choice, password check, making a new user, and the limit of refused attempts.
#include "shell/login.h"

#include <sys/stat.h>

#include "app/app.h"
#include "platform/files.h"
#include "platform/text.h"
#include "shell/password_hash.h"
#include "shell/registry_groups.h"

namespace shell {

namespace {

    constexpr std::string_view kTitle = "ポルカナ";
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

    bool passwordmatches(const std::filesystem::path& folder, std::string_view password)
    {
        auto stored = platform::read_file_bytes(folder / kPasswordFile);
        return stored && checkpassword(password, *stored);
    }

    // Makes the user's folder (never the "userid" folder above it) and stores the password's hash.
    bool makeuser(const std::filesystem::path& folder, std::string_view password)
    {
        std::error_code ec;
        if (!isfolder(folder.parent_path().parent_path()))
            return false;
        if (!isfolder(folder) && !std::filesystem::create_directory(folder, ec))
            return false;
        try {
            platform::write_file_atomically(folder / kPasswordFile, hashpassword(password) + "\n");
        } catch (const std::exception&) {
            return false;
        }
        ::chmod((folder / kPasswordFile).c_str(), 0600);
        return true;
    }

    // The folder that holds every user's folder; a fresh install has none yet. Empty when it is there or
    // was made; otherwise why it could not be made.
    std::string makeuseridfolder(const App& app)
    {
        const std::filesystem::path folder = app.folders.program_dir / "userid";
        std::error_code ec;
        if (isfolder(folder))
            return {};
        std::filesystem::create_directories(folder, ec);
        if (ec)
            return ec.message();
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
        return {};
    }

    LogonOutcome passed(App& app, bool hide)
    {
        app.registry_values.vemoinidirnocheck = hide;
        app.shell.logon_ok = true;
        saveregistry(app, 4);
        return LogonOutcome::Passed;
    }

    LogonOutcome retry(App& app)
    {
        app.folders.Vemoinidir = app.folders.program_dir;
        return LogonOutcome::Retry;
    }

} // namespace

std::filesystem::path userfolder(const App& app, std::string_view user)
{
    return app.folders.program_dir / "userid" / std::string(user) / "";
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

LogonOutcome logonattempt(App& app, LogonLabels& labels, std::string_view user, std::string_view password, bool hide)
{
    const LogonLabels clicked = labels;
    labels = {};
    platform::Prompter& prompter = app.prompter;

    bool known = false;
    std::filesystem::path folder;
    if (user.empty() || password.empty()) {
        folder = app.folders.program_dir;
        known = isfolder(folder);
    } else if (isusername(user)) {
        folder = userfolder(app, user);
        known = isfolder(folder) && passwordmatches(folder, password);
    }
    if (known) {
        app.folders.Vemoinidir = folder;
        return passed(app, hide);
    }

    ++app.shell.logon_count;
    app.shell.logon_ok = false;
    // A user who already has a password is never made again: that would let anyone replace it.
    bool canmake = !folder.empty() && folder != app.folders.program_dir && !platform::isfile(folder / kPasswordFile);
    if (!(clicked.user_clicked && clicked.password_clicked) || !canmake) {
        if (app.shell.logon_count > kMostRefusals) {
            prompter.message(kTooMany, kTitle, { platform::Buttons::Ok, platform::Icon::Critical });
            return LogonOutcome::Quit;
        }
        prompter.message(kWrong, kTitle, { platform::Buttons::Ok, platform::Icon::Information });
        return retry(app);
    }
    if (!isnewusername(user)) {
        prompter.message(kBlankName, kTitle, { platform::Buttons::Ok, platform::Icon::Information });
        return retry(app);
    }
    auto answer = prompter.message(kCreate, kTitle, { platform::Buttons::YesNo, platform::Icon::Exclamation });
    if (answer != platform::Answer::Yes) {
        prompter.message(kWrong, kTitle, { platform::Buttons::Ok, platform::Icon::Information });
        return retry(app);
    }
    if (std::string why = makeuseridfolder(app); !why.empty()) {
        prompter.message(
            std::string(kCannotCreate) + "\r\n" + (app.folders.program_dir / "userid").string() + "\r\n（" + why + "）",
            kTitle, { platform::Buttons::Ok, platform::Icon::Exclamation });
        return retry(app);
    }
    if (!makeuser(folder, password)) {
        prompter.message(std::string(kCannotCreate) + "\r\n" + folder.string() + "\r\n" + std::string(kNotWritable),
            kTitle, { platform::Buttons::Ok, platform::Icon::Exclamation });
        return retry(app);
    }
    app.folders.Vemoinidir = folder;
    return passed(app, hide);
}

} // namespace shell

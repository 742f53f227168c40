// The login that chooses the user's settings folder: the program folder, or a per-user folder below it.
#pragma once

#include <filesystem>
#include <string_view>

namespace config {
struct Folders;
struct RegistryAccess;
}

namespace shell {

struct ShellState;

// The login dialog's two label switches: a new user is made only after both labels were clicked.
struct LogonLabels {
    bool user_clicked = false;
    bool password_clicked = false;
};

enum class LogonOutcome {
    Passed, // `Vemoinidir` is set, `logon_ok` is true and registry group 4 is saved: close the dialog
    Retry, // refused: empty both boxes and put the cursor into the user-name box
    Quit, // the fourth refusal of the run: close the dialog; `logon_ok` stays false and the program ends
};

// The user's folder: the program folder's "userid" folder, then the user name, with a trailing separator.
std::filesystem::path userfolder(const config::Folders& folders, std::string_view user);
// The file in the user's folder that holds the salted hash of the user's password.
inline constexpr const char* kPasswordFile = "vemo.pwd";
// A user name that can name a folder and a registry section: not empty, not "." or "..", without "/",
// "\", "..", "[", "]" or control characters.
bool isusername(std::string_view user);
// A name that a new user may take: a user name without a half- or full-width blank at its start or end,
// since the registry's section names ignore such blanks and "bob " would share the section of "bob".
bool isnewusername(std::string_view user);

// One press of OK with the user name, the password and the "表示しない" switch. An empty name or password
// chooses the program folder. Otherwise the user's folder is chosen when it holds the password's hash. A
// user without a folder or a stored password is made (folder and hash) only after both labels were
// clicked, the name is one a new user may take, and the user says Yes; the "userid" folder is made when
// missing. The folders, the registry values and the prompter are the registry access's, through which group 4
// is saved (a registry that cannot be written is told once a run, and the login still passes); the label
// switches are reset.
LogonOutcome logonattempt(const config::RegistryAccess& registry, ShellState& shell, LogonLabels& labels,
    std::string_view user, std::string_view password, bool hide);

} // namespace shell

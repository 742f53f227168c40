// The folder chooser's rules for the typed folder.
#include "shell/dirset.h"

#include <filesystem>
#include <system_error>

#include "platform/failure_text.h"
#include "platform/prompter.h"

namespace shell {

namespace {

namespace fs = std::filesystem;

// The platform's preferred separator, which is "/" on POSIX systems, the form the relative-path
// message asks for.
constexpr char kSeparator = fs::path::preferred_separator;

// True only for a path that is nothing but its root: "/" is, while "/home" has a relative part and
// is not.
bool isroot(std::string_view text)
{
    fs::path p(text);
    return p.has_root_path() && p == p.root_path();
}

} // namespace

// Appends the separator only when it is missing: "/home/me" becomes "/home/me/", while "/" stays
// "/".
std::string withseparator(std::string_view folder)
{
    std::string text(folder);
    if (text.empty() || text.back() != kSeparator)
        text += kSeparator;
    return text;
}

std::optional<std::string> dirsetok(std::string_view text, platform::Prompter& prompter)
{
    if (text.empty() || isroot(text))
        return std::string(text);
    if (!fs::path(text).is_absolute()) {
        prompter.message("フォルダ名は「/」から始まる完全なパスで入力して下さい。", platform::kProductTitle,
            { platform::Buttons::Ok, platform::Icon::Exclamation, 1 });
        return std::nullopt;
    }
    std::string working(text);
    // One trailing separator is dropped so the checks and the create see the plain name; each
    // successful return adds it back.
    if (working.back() == kSeparator)
        working.pop_back();
    std::error_code error;
    // The error_code overload makes a failed check answer false rather than throw.
    if (fs::is_directory(working, error))
        return working + kSeparator;
    const platform::Answer answer = prompter.message("フォルダを作成しますか？", platform::kProductTitle,
        { platform::Buttons::YesNo, platform::Icon::Exclamation, 1 });
    // Answering No still closes the dialog with the folder, even though it was not created.
    if (answer != platform::Answer::Yes)
        return working + kSeparator;
    error.clear();
    std::error_code check;
    // create_directory also returns false when the folder already exists, so the second check
    // counts that case as success. Only the last level is created, so a missing parent fails here.
    if (!fs::create_directory(working, error) && !fs::is_directory(working, check)) {
        // The reason is appended only when create_directory set an error code.
        prompter.message("フォルダ「" + working + "」を作成できませんでした。"
                + (error ? "\r\n" + platform::reasontext(error) : std::string()),
            platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation, 1 });
        return std::nullopt;
    }
    return working + kSeparator;
}

} // namespace shell

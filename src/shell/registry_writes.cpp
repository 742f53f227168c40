// A registry write that fails is told once and the run goes on.
#include "shell/registry_writes.h"

#include <string>

#include "platform/failure_text.h"
#include "platform/file_error.h"
#include "platform/prompter.h"

namespace shell {

void writeregistryortell(ShellState& shell, platform::Prompter& prompter, const std::function<void()>& write)
{
    try {
        write();
    } catch (const platform::FileError& e) {
        if (shell.registry_unwritable_told)
            return;
        shell.registry_unwritable_told = true;
        prompter.message(
            "設定をレジストリに保存できません。読み込んだ設定のまま続けます。\r\n" + platform::failuretext(e),
            platform::kProductTitle, { platform::Buttons::Ok, platform::Icon::Exclamation });
    }
}

} // namespace shell

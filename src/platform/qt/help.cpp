// The help file opened with the desktop's default program.
#include "platform/qt/help.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

#include "platform/files.h"
#include "platform/prompter.h"

namespace platform {

void showhelp(Prompter& prompter, const std::string& help_file)
{
    if (!help_file.empty() && isfile(help_file)
        && QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(help_file))))
        return;
    prompter.message("ヘルプファイルがインストールされていません。\r\n" + help_file, platform::kProductTitle,
        { Buttons::Ok, Icon::Information });
}

} // namespace platform

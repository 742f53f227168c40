// The [Download] section of vemo.ini as a test writes it.
#include "support/download_settings.h"

#include "platform/files.h"

namespace testing_support {

void adddownloadsettings(const std::filesystem::path& ini, const std::vector<DownloadSetting>& settings)
{
    std::vector<std::string> lines { "[Download]" };
    for (const DownloadSetting& s : settings)
        lines.push_back(s.key + "=" + s.value);
    platform::append_text_lines(ini, lines);
}

} // namespace testing_support

// The [Download] section of vemo.ini as a test writes it: the download sites pointed at a local server or at a test
// address, and the download time-outs.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// One line "key=value" of [Download].
struct DownloadSetting {
    std::string key;
    std::string value;
};

// Adds the line "[Download]" and one line per setting after what the settings file `ini` holds (CP932, CR LF, as
// the program writes it); a missing file is created. A second call adds a second [Download] section, whose keys the
// readers find only when the first does not name them.
void adddownloadsettings(const std::filesystem::path& ini, const std::vector<DownloadSetting>& settings);

} // namespace testing_support

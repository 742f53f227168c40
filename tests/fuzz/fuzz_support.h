// What the fuzz targets share: one input cut into the files a reader takes, a scratch folder for them, and a
// prompter that answers every box as if the user closed it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/prompter.h"
#include "store/database.h"
#include "store/store_options.h"
#include "support/quiet_display.h"
#include "update/update_run.h"

namespace fuzzing {

// The text that separates the files of one input (kept in each target's dictionary of the fuzz tool).
inline constexpr std::string_view kSeparator = "%%FILE%%";

// The input cut at each separator into exactly `count` parts: missing parts are empty, and the last part keeps
// any further separators.
std::vector<std::string_view> parts(const std::uint8_t* data, std::size_t size, std::size_t count);

// The parts joined again: what a seed file of a multi-file target holds.
std::string joinparts(const std::vector<std::string>& files);

// A folder of this process, emptied for each input.
class Scratch {
public:
    // Removes whatever the previous input left, folders included.
    static const std::filesystem::path& fresh();
    // Writes a file of the scratch folder (or of a folder below it, made when missing).
    static void put(const std::string& name, std::string_view bytes);
};

// Every message box is closed without a choice (No, Cancel or Abort; OK where it is the only button) and every
// input box cancelled, so that no loader waits or loops on an answer.
class ClosingPrompter final : public platform::Prompter {
public:
    platform::Answer message(std::string_view text, std::string_view title, platform::MessageStyle style) override;
    std::optional<std::string> input(
        std::string_view prompt, std::string_view title, std::string_view initial) override;
    int shown = 0;
};

// A run display that shows nothing and never stops the run.
using testing_support::QuietDisplay;

// A clock fixed on 2015/06/10 at noon in New York: after every day of the generated folders that the targets use.
class FixedClock final : public platform::Clock {
public:
    double now_utc() const override;
    double now_local() const override;
};

// A small deterministic number taken from the input's first bytes, for choices that a target makes (a record
// number, a mode); 0 for an empty part.
unsigned choice(std::string_view part);

// Ends the process with `what` on stderr unless `holds`: a reader or writer that breaks its own promise (rows out
// of order, a folder that no longer loads) is a finding, as a crash is.
void require(bool holds, const char* what);

// A generated data folder (tools/sampledb.h: `stocks` stocks and the three indexes over `days` trading days from
// 2015/01/05, seed 1), made once per process beside the scratch folder. A target copies it before changing it.
const std::filesystem::path& samplefolder(int stocks, int days);
// Copies the files and folders under `from` into `to`, made when missing.
void copyfolder(const std::filesystem::path& from, const std::filesystem::path& to);
// Requires that the data folder of `options` loads as the start-up and the chart load it: the deleted and added
// lists, the master and the name index without a message, at least `days` stored days, and every stock's whole
// series with each price file there and its day headers whole.
void requirefolderloads(const store::StoreOptions& options, long long days);
// The data folder of `options` loaded as the start-up loads it (the deleted and added lists, the master and the name
// index), required to load without a message.
void loadfolder(store::Database& db, const store::StoreOptions& options);
// The bytes of a file, "" for a file that is not there: for the targets that compare a folder before and after.
std::string filebytes(const std::filesystem::path& path);

} // namespace fuzzing

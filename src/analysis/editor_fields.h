// The analysis file's own fields in the condition editor: the date, the result location with its extra-output
// question, and the single stock that is a code or a list file; what each keeps when it is left or picked.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/prompter.h"
#include "store/database.h"

namespace analysis {

// The date box as it stands after Enter or after losing the focus: its text when it reads as a date
// ("yyyy/mm/dd" and the other forms platform::parsedate reads), else empty. An empty box stays empty.
std::string dateonleave(std::string_view text);

// The question on the result location's caption: true when the user wants an extra result file beside the
// dated one (Yes), false for No. The answer is kept for the run; the field itself is not touched.
bool askextraoutput(platform::Prompter& prompter);

// The question on the single stock's caption: the caption for a list file (Yes) or for a code (No).
std::string_view askpersonalkind(platform::Prompter& prompter);

// The result location as the analysis file keeps it, whose last "\" ends the folder part: a folder picked in the
// folder chooser ends in "\", an extra result file has "\" before its name.
std::string folderlocation(std::string_view folder);
std::string filelocation(const std::filesystem::path& file);
// The folder a file dialog opened from a result location starts in.
std::filesystem::path locationfolder(std::string_view location);

// The single-stock box as it stands after losing the focus. Under the file caption the path is kept as typed:
// file names keep their case. Under any other caption the text is a code: upper-cased and without blanks, and
// kept only when it is a ticker code that the stock master holds (looked up without touching any stock slot);
// otherwise empty.
std::string personalonleave(std::string_view text, std::string_view caption, const store::Database& db);

} // namespace analysis

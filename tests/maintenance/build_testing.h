// What the database-build tests share: the data folder's bytes, and hand-made source texts and daily CSV files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "maintenance/db_build.h"
#include "platform/date.h"
#include "platform/files.h"
#include "platform/text.h"
#include "support/folder_files.h"
#include "support/temp_dir.h"
#include "update/update_run.h"

namespace maintenance_testing {

// Every file under a folder (its subfolders too) by its path relative to it, with its bytes.
inline testing_support::FolderFiles folderbytes(const std::filesystem::path& folder)
{
    return testing_support::folderfiles(folder);
}

// The files added, removed or changed between two looks at a folder, by name (empty when it is byte for byte the
// same).
inline std::vector<std::string> changedfiles(
    const testing_support::FolderFiles& before, const testing_support::FolderFiles& after)
{
    return testing_support::differing(before, after);
}

// A daily CSV as the price update keeps it: a title line, the column line, then one row per date.
inline std::vector<std::string> csvrows(const std::vector<double>& dates, double base = 100)
{
    std::vector<std::string> lines { "TEST,1", "年月日,始値,高値,安値,終値,出来高" };
    for (std::size_t i = 0; i < dates.size(); ++i) {
        const std::string close = std::to_string(static_cast<int>(base) + static_cast<int>(i % 50));
        lines.push_back(platform::formatdate(dates[i]) + "," + close + ".5," + close + ".75," + close + ".25," + close
            + ",1" + std::to_string(1000 + i));
    }
    return lines;
}

// A master source text line: code, listing code, quoted name, company name and reading, industry, kind, rank.
inline std::string sourceline(const std::string& code, const std::string& name, const std::string& company = "\"C\"",
    const std::string& reading = "\"R\"", const std::string& numbers = "1,10,1,0")
{
    const std::string market = numbers.substr(0, numbers.find(','));
    const std::string rest = numbers.substr(numbers.find(',') + 1);
    return code + "," + market + "," + name + "," + company + "," + reading + "," + rest;
}

// The forms a user's editor may save a text in.
enum class Saved { Cp932, Utf8, Utf8Mark, Utf16 };

// UTF-8 lines saved in that form, each ended with CR LF; UTF-16 is little-endian with its byte-order mark, one
// unit a byte (ASCII lines read right; a line of other characters is no real UTF-16, refused all the same).
inline std::string savedtext(const std::vector<std::string>& lines, Saved as)
{
    std::string text;
    for (const std::string& line : lines)
        text += (as == Saved::Cp932 ? platform::utf8_to_cp932(line) : line) + "\r\n";
    if (as == Saved::Utf8Mark)
        return "\xEF\xBB\xBF" + text;
    if (as != Saved::Utf16)
        return text;
    std::string units = "\xFF\xFE";
    for (const char ch : text)
        units.append({ ch, '\0' });
    return units;
}

} // namespace maintenance_testing

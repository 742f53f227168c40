// The code list repair (kabucode.dat without the lines an error file names) and the conversion of a 19-column stock
// list into lines of the master source text.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "maintenance/side_lists.h"
#include "update/update_run.h"

namespace maintenance {

inline constexpr std::string_view kCodeRepairTask = "KＡBUCODE．ＤＡＴの修正";
inline constexpr std::string_view kStockListTask = "Command15";
inline constexpr std::string_view kCodeListFile = "kabucode.dat";
inline constexpr std::string_view kCodeListSourceFolder = "sysdata";
inline constexpr std::string_view kStockListSource = "stockhtm.txt";
inline constexpr std::string_view kStockListOutput = "vemosysind.txt";
inline constexpr std::string_view kStockListFolder = "html";
inline constexpr std::string_view kStockListFormatText = "株価フォーマットが違います。";

// A number as the lists write one (an optional sign, digits and a decimal point; blanks removed); nothing for
// text that is no number.
std::optional<double> listnumber(std::string_view text);

// system_dir/kabucode.dat, written whole: the lines of system_dir/sysdata/kabucode.dat less every line that an
// entry of the error file matches (source field 2 = error field 2 and source field 1 = error field 3, as whole
// numbers; source field 4 less its last character = error field 4). A field that is no number matches nothing.
// BuildRefused naming a file that cannot be read, or a line kept that holds a character CP932 cannot hold (nothing
// written).
void kabucoderepair(
    const std::filesystem::path& system_dir, const std::filesystem::path& errors, update::RunDisplay& display);

// What the stock list conversion did: the lines passed over, and whether the column line had the 19 fields.
struct StockListOutcome {
    bool format_ok = true;
    PassedOver skipped;
};

// Appends to program_dir/html/vemosysind.txt field 1 of the title line of program_dir/html/stockhtm.txt, then one
// master source line per stock of market 3. A column line without exactly 19 fields ends the run after the title
// (format_ok false); a stock line of fewer than 5 fields, or whose field 3 is no number, is passed over.
// BuildRefused naming the input when it cannot be read, or a line of it whose text written would hold a character
// CP932 cannot hold (nothing written).
StockListOutcome stocklistconvert(const std::filesystem::path& program_dir, update::RunDisplay& display);

} // namespace maintenance

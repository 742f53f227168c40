// The stock list text: the consecutive-display, comparison and screening-result files, read and written once here.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/database.h"

namespace store {

// A file's lines are "T:" + title, "D:" + date text, then stock lines (code, name, price or empty, date) or pair
// lines (code, name, code, name, date, date); CP932, each line ended by CR LF, fields split at "," unquoted.
// Lines are recognised by their content: the reader asks for the shape it wants.
enum class StockListShape {
    Stocks, // a line whose first field is a ticker code
    Pairs, // a line of at least four fields whose first and third fields are ticker codes
};

struct StockListEntry {
    int line = 0; // 1-based line of the text
    std::string code; // blank-free and upper-cased
    std::optional<double> date; // the fourth field (a pair: the fifth) when it reads as a date
    std::string code2; // pairs only: the second stock
    std::optional<double> date2; // pairs only: both dates are taken only when a line has both
    bool known = false; // the master holds the code (a pair: both codes)
};

struct StockListMissing {
    int line = 0;
    std::string code; // upper-cased, as looked up
};

struct StockListText {
    std::string title; // the last "T:" line's first field after "T:", blank-free; "" without one
    std::string date_text; // the same for "D:"
    std::vector<StockListEntry> entries; // every stock or pair line in file order, known or not
    std::vector<StockListMissing> missing; // each code the master lacks, once per line, in file order
};

// Reads lines as stock list text of a shape. Codes are upper-cased, so a code written in lower case names the
// same stock; they are looked up with findstockrecord only, so no stock slot moves and nothing is shown.
StockListText parsestocklist(const Database& db, const std::vector<std::string>& lines, StockListShape shape);

// What reading a file gave: the text, or why there is none.
enum class StockListRead { Read, Missing, Unreadable };
struct StockListFile {
    StockListRead outcome = StockListRead::Read;
    StockListText text;
};
StockListFile readstocklist(const Database& db, const std::filesystem::path& path, StockListShape shape);

// One stock or one pair to be written, names already looked up.
struct StockListLine {
    std::string code; // without blanks
    std::string name;
    double date = 0; // written "yyyy/mm/dd"; 0 gives 1899/12/30
    std::string code2; // a pair when not empty
    std::string name2;
    double date2 = 0;
};

// The lines of a file: "T:" + title, "D:" + date text, then a stock line (code, name, empty price, date) or a
// pair line (code, name, code, name, date, date) per entry. Nothing when a title, date text or name holds a
// ",", which would cut the field for every reader; `refused` then names the text.
struct StockListLines {
    std::vector<std::string> lines;
    std::string refused;
};
StockListLines stocklistlines(
    std::string_view title, std::string_view date_text, const std::vector<StockListLine>& entries);

} // namespace store

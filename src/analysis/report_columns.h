// Lines of the simulator's and the verification's report files, laid out in columns of CP932 bytes.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/currency.h"

namespace analysis {

// Builds a report's lines in UTF-8 while counting columns as the file will hold them: from 1, in CP932 bytes,
// so a full-width character takes two. An item placed at column n is preceded by blanks up to n; when the line
// already reaches n or beyond, the line is ended and the item starts at column n of a new line.
class ColumnLines {
public:
    // The item at column n (1-based); a column below 1 counts as 1.
    ColumnLines& at(int column, std::string_view text);
    // The item directly after what the line holds.
    ColumnLines& add(std::string_view text);
    // Ends the current line; called on an empty line it gives an empty line.
    ColumnLines& end();
    // A whole line: ends the current line when it holds anything, writes this one and ends it.
    ColumnLines& line(std::string_view text);
    // Ended lines built elsewhere (another ColumnLines' lines), after the current line ended as line() ends it.
    ColumnLines& append(std::vector<std::string>&& ended);

    // Every ended line; a line still being built is not among them.
    const std::vector<std::string>& lines() const { return lines_; }
    // The ended lines taken out, leaving none.
    std::vector<std::string> takelines() { return std::exchange(lines_, {}); }
    // The ended lines as the file holds them: CP932, each ended with CR LF.
    std::string bytes() const;

private:
    std::vector<std::string> lines_;
    std::string current_;
    std::size_t width_ = 0; // CP932 bytes in current_
    bool open_ = false; // current_ holds an item (possibly an empty one)
};

// A text right-aligned in 10 columns, blanks on the left; a longer text stays whole.
std::string r10(std::string_view text);

// Plain decimal texts: no grouping, "-" for negatives, no trailing zeros; Currency with at most four decimals,
// a double with at most 15 significant digits.
std::string plaintext(platform::Currency value);
std::string plaintext(double value);

// The file's texts: UTF-8 lines as CP932 bytes, each ended with CR LF (a character CP932 cannot hold becomes "?").
std::string reportbytes(const std::vector<std::string>& lines);

// reportbytes in parts: each call appends its lines' bytes to `out`. A report repeats its few full-width titles
// and headings in every block, so each line that needs converting is converted once per encoder.
class ReportEncoder {
public:
    void append(const std::vector<std::string>& lines, std::string& out);

private:
    std::unordered_map<std::string, std::string> converted_;
};

} // namespace analysis

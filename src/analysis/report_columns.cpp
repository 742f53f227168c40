// Lines of the simulator's and the verification's report files, laid out in columns of CP932 bytes.
#include "analysis/report_columns.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>

#include "ledger/rounding.h"
#include "platform/text.h"

namespace analysis {

ColumnLines& ColumnLines::at(int column, std::string_view text)
{
    const std::size_t before = column > 1 ? static_cast<std::size_t>(column - 1) : 0;
    if (width_ > before)
        end();
    current_.append(before - width_, ' ');
    width_ = before;
    return add(text);
}

ColumnLines& ColumnLines::add(std::string_view text)
{
    current_ += text;
    width_ += platform::cp932_length(text);
    open_ = true;
    return *this;
}

ColumnLines& ColumnLines::end()
{
    lines_.push_back(std::move(current_));
    current_.clear();
    width_ = 0;
    open_ = false;
    return *this;
}

ColumnLines& ColumnLines::line(std::string_view text)
{
    if (open_)
        end();
    // A whole line is ended at once, so its width is never needed.
    lines_.emplace_back(text);
    return *this;
}

ColumnLines& ColumnLines::append(std::vector<std::string>&& ended)
{
    if (open_)
        end();
    lines_.insert(lines_.end(), std::make_move_iterator(ended.begin()), std::make_move_iterator(ended.end()));
    return *this;
}

std::string ColumnLines::bytes() const { return reportbytes(lines_); }

std::string r10(std::string_view text)
{
    constexpr std::size_t kWidth = 10;
    const std::size_t width = platform::cp932_length(text);
    std::string out;
    if (width < kWidth)
        out.assign(kWidth - width, ' ');
    out += text;
    return out;
}

std::string plaintext(platform::Currency value) { return value.to_string(); }

std::string plaintext(double value) { return ledger::numbertext(value); }

void ReportEncoder::append(const std::vector<std::string>& lines, std::string& out)
{
    // CP932 never takes more bytes than UTF-8, so one reservation holds the lines of any size.
    std::size_t most = out.size();
    for (const auto& line : lines)
        most += line.size() + 2;
    out.reserve(most);
    for (const auto& line : lines) {
        if (std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
            out += line;
        } else {
            auto [at, fresh] = converted_.try_emplace(line);
            if (fresh)
                at->second = platform::utf8_to_cp932(line);
            out += at->second;
        }
        out += "\r\n";
    }
}

std::string reportbytes(const std::vector<std::string>& lines)
{
    // A report repeats its few full-width titles and headings in every block: each is converted once.
    ReportEncoder encoder;
    std::string out;
    encoder.append(lines, out);
    return out;
}

} // namespace analysis

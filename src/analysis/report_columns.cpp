// Lines of the simulator's and the verification's report files, laid out in columns of CP932 bytes.
#include "analysis/report_columns.h"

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
    return add(text).end();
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

std::string reportbytes(const std::vector<std::string>& lines)
{
    std::string out;
    for (const auto& line : lines) {
        out += platform::utf8_to_cp932(line);
        out += "\r\n";
    }
    return out;
}

} // namespace analysis

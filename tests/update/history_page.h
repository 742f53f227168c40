// Hand-made price-history pages in the quote service's markup: a row marker, then ">"-separated cells with the
// date in cell 3, open 7, high 11, low 15, close 19 and volume 27.
#pragma once

#include <string>
#include <vector>

namespace update_testing {

struct PageRow {
    std::string date; // as the page writes it, e.g. "Jan 08, 2024"
    std::string open, high, low, close, volume;
};

inline std::string pagerow(const PageRow& r)
{
    std::vector<std::string> cells(28, "<td");
    cells[3] = r.date + "</span";
    cells[7] = r.open + "</span";
    cells[11] = r.high + "</span";
    cells[15] = r.low + "</span";
    cells[19] = r.close + "</span";
    cells[23] = r.close + "</span";
    cells[27] = r.volume + "</span";
    std::string piece = "\"";
    for (std::size_t i = 2; i < cells.size(); ++i)
        piece += ">" + cells[i];
    return piece;
}

// A page listing the rows in the given order (the service lists the newest first), each row on its own line.
inline std::string historypage(const std::vector<PageRow>& rows, const std::string& line_end = "\n")
{
    std::string page = "<html><body><table>" + line_end;
    for (const PageRow& r : rows)
        page += "<tr class=\"BdT\"><td class=\"Py(10px) Ta(start)" + pagerow(r) + "</tr>" + line_end;
    return page + "</table></body></html>" + line_end;
}

} // namespace update_testing

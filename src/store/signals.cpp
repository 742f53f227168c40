// The simulation signal markers.
#include "store/signals.h"

#include "platform/date.h"
#include "platform/files.h"
#include "store/text_helpers.h"

namespace store {

void loadsignals(Database& db, const std::filesystem::path& program_dir, std::string& code, int shownow_check)
{
    code = removeblanks(code);
    db.signal_count = 0;
    db.signal_next = 0;
    // Element 0 is a placeholder so entries count from 1; without the file or a matching line,
    // only it remains.
    db.signal_table.assign(1, SignalRec {});
    auto lines = platform::read_text_lines(program_dir / "patrol" / "シミュレーション結果.txt");
    if (!lines)
        return;
    std::vector<std::string> parts;
    for (const std::string& line : *lines) {
        // Fields are read from index 1: the code in field 1, the side in field 3, and dates in
        // fields 4 to n.
        int n = splittext(line, ",", parts);
        if (!istickercode(parts[1]) || parts[1] != code)
            continue;
        std::vector<SignalRec> table(1);
        bool buy_first = n >= 3 && parts[3] == "1";
        bool dates = true;
        for (int i = 1; i <= n - 3 && dates; ++i) {
            std::optional<double> d = platform::parsedate(parts[static_cast<std::size_t>(i + 3)]);
            dates = d.has_value();
            bool odd = i % 2 == 1;
            // Odd-numbered dates take the side field's kind: with field 3 "1", dates 1 and 3 are
            // buys (1) and date 2 a sell (2); any other value flips the order.
            table.push_back({ d.value_or(0), odd == buy_first ? 1 : 2 });
        }
        if (!dates)
            continue;
        db.signal_table = std::move(table);
        db.signal_count = static_cast<int>(db.signal_table.size()) - 1;
        db.signal_next = shownow_check == 1 ? db.signal_count + 1 : 1;
    }
}

void findsignal(const Database& db, double date, double& marker_date, int& kind)
{
    marker_date = 0;
    kind = 0;
    // Bounding by the table size keeps a count larger than the table from reading past its end.
    int n = std::min(db.signal_count, static_cast<int>(db.signal_table.size()) - 1);
    for (int i = 1; i <= n; ++i) {
        const SignalRec& s = db.signal_table[static_cast<std::size_t>(i)];
        if (s.date == date) {
            marker_date = s.date;
            kind = s.kind;
        }
    }
}

} // namespace store

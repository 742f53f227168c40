// Fuzz target: a price-history page of the quote service as the download reads it: its rows, the index history
// file made of them read back as the index CSV reader reads it, and the day lines of the rows' first days.
// Input: the page, choices (the first date kept, an index code or a stock).
#include <cmath>

#include "fuzz_support.h"
#include "platform/date.h"
#include "platform/files.h"
#include "update/history_pages.h"
#include "update/index_csv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto files = fuzzing::parts(data, size, 2);
    const unsigned choice = fuzzing::choice(files[1]);
    const bool index_code = choice & 1;
    // From no limit up to a date in 2030, so that a page's rows are kept, cut or all dropped.
    const double first_date = (choice >> 1) % 3 == 0 ? 0 : platform::makedate(2000, 1, 1) + (choice >> 3) % 11000;
    const std::vector<update::HistoryRow> rows = update::historyrows(files[0], first_date, index_code);

    fuzzing::require(rows.size() <= update::kMaxHistoryRows, "more rows than a history file keeps");
    const platform::Currency zero(0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const update::HistoryRow& r = rows[i];
        fuzzing::require(r.date >= first_date, "a row before the first date");
        fuzzing::require(i == 0 || rows[i - 1].date != r.date, "two rows of one date side by side");
        fuzzing::require(r.low >= zero && r.low <= r.open && r.low <= r.close, "the low above a price");
        fuzzing::require(r.high >= r.open && r.high >= r.close, "the high below a price");
        fuzzing::require(std::isfinite(r.volume) && r.volume >= 0, "a volume that is no count");
    }

    // The index copy that the download writes must read back, row for row, as the price update reads it.
    const auto& dir = fuzzing::Scratch::fresh();
    const std::filesystem::path copy = dir / "^DJI.csv";
    platform::write_text_lines(copy, update::historyfilelines("^DJI", "\"DOW_JONES_INDUST\"", rows));
    std::vector<store::Bar> read;
    try {
        read = update::readindexcsv(copy);
    } catch (const std::invalid_argument&) {
        fuzzing::require(false, "the index copy of a page cannot be read back");
    }
    fuzzing::require(read.size() == rows.size(), "the index copy reads back another number of rows");
    for (std::size_t i = 0; i < read.size(); ++i) {
        fuzzing::require(read[i].date == rows[i].date, "the index copy reads back another date");
        fuzzing::require(read[i].open == rows[i].open && read[i].high == rows[i].high && read[i].low == rows[i].low
                && read[i].close == rows[i].close,
            "the index copy reads back other prices");
    }

    std::vector<double> days;
    for (std::size_t i = 0; i < rows.size() && days.size() < 3; ++i)
        if (rows[i].date > 0 && (days.empty() || rows[i].date > days.back()))
            days.push_back(rows[i].date);
    update::DayFiles day_files(days);
    day_files.dayfilemake("ABC", "1", "\"ABC CORP\"", rows);
    for (std::size_t i = 0; i < days.size(); ++i)
        fuzzing::require(day_files.lines(i).size() == 2, "a stock without exactly one line in a day file");
    return 0;
}

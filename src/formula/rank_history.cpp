// The cache of ranking history copies read for the dated ranking position.
#include "formula/rank_history.h"

#include <cstdio>
#include <system_error>

#include "platform/prompter.h"
#include "store/rank_file.h"

namespace formula {

std::filesystem::path rankhistoryname(int number)
{
    char name[32];
    std::snprintf(name, sizeof name, "vemom%03d.rnk", number);
    return name;
}

const store::Database& RankHistoryCache::ranking(
    const store::Database& db, const std::filesystem::path& folder, int number, double date)
{
    const std::filesystem::path path = folder / rankhistoryname(number);
    std::error_code ec;
    const auto written = std::filesystem::last_write_time(path, ec);
    const std::uintmax_t size = ec ? 0 : std::filesystem::file_size(path, ec);

    Entry& e = copies_[number];
    if (e.ranking && e.date == date && e.stock_count == db.stock_count && e.written == written && e.size == size)
        return *e.ranking;

    // The reader sorts and classifies against the master, so the copy's database starts with the caller's
    // master and keeps only the ranking once it is read.
    auto copy = std::make_unique<store::Database>();
    copy->stock_table = db.stock_table;
    copy->stock_count = db.stock_count;
    if (!ec && std::filesystem::is_regular_file(path)) {
        // The formula language shows nothing: a refused copy or a code missing from the master simply leaves
        // the ranking without that stock.
        platform::SilentPrompter quiet;
        store::loadrankfile(*copy, folder, rankhistoryname(number).string(), quiet, 0, 0);
    }
    copy->stock_table.clear();
    copy->rank_table.clear();
    copy->rank_ny.clear();
    copy->rank_na.clear();
    copy->rank_other.clear();
    ++reads_;
    e = Entry { date, db.stock_count, written, size, std::move(copy) };
    return *e.ranking;
}

} // namespace formula

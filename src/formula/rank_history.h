// formula::RankHistoryCache: the ranking history copies "vemomNNN.rnk" as the dated ranking position reads them,
// each read once and kept apart from the ranking that the windows have loaded.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>

#include "store/database.h"

namespace formula {

// Read-only: a copy is read into a database of its own (only its ranking tables are kept), never into the
// caller's, so the windows' ranking stays as they loaded it. A copy is read again only when its file, the date
// it is asked for or the master's size has changed since (the history is rotated after each ranking run).
class RankHistoryCache {
public:
    // The ranking of history copy `number` (0 the newest) in `folder`, asked for the ranking date `date`: its
    // rank_header, rank_market_counts and by-code index, read against db's master. A file the reader refuses
    // (written for a larger master) gives an empty ranking. Nothing is shown to the user.
    const store::Database& ranking(
        const store::Database& db, const std::filesystem::path& folder, int number, double date);

    // Copies read from their files so far, for tests.
    int reads() const { return reads_; }

private:
    struct Entry {
        double date = 0;
        int stock_count = 0;
        std::filesystem::file_time_type written {};
        std::uintmax_t size = 0;
        std::unique_ptr<store::Database> ranking;
    };
    std::map<int, Entry> copies_;
    int reads_ = 0;
};

// "vemom" + the number in three digits + ".rnk".
std::filesystem::path rankhistoryname(int number);

} // namespace formula

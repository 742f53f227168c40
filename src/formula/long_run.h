// The set-up that the long runs share: a store of the run's own and the formula context on it.
#pragma once

#include <filesystem>
#include <optional>

#include "formula/context.h"
#include "store/database.h"

namespace formula {

// What a long run takes from its job for its store and context.
struct LongRunSettings {
    // The oldest price file the run analyses, held to the store's files; none: the master's first.
    std::optional<int> first_price_file;
    std::filesystem::path Vemoinidir; // the settings folder, which holds the ranking history copies
    indicators::SarSettings sar; // the chart settings that ＳＡＲ reads
};

// A ranking, screening or simulation run's store (store::runstore of the windows' store, its first price file
// set) and the built-in formula context on it, with the stored days counted from that first file. The run loads
// each stock into this store; the windows' store is only read, here.
class LongRun {
public:
    LongRun(const store::Database& master, const LongRunSettings& settings);
    LongRun(const LongRun&) = delete;
    LongRun& operator=(const LongRun&) = delete;

    store::Database& store() { return store_; }
    Context& context() { return ctx_; }

private:
    store::Database store_;
    Context ctx_;
};

} // namespace formula

// A long run's store of its own.
#include "store/run_store.h"

namespace store {

Database runstore(const Database& master)
{
    Database run;
    static_cast<MasterTables&>(run) = master;

    // The loaders' split adjustment of the chart window, the newest day's filling and the margin file found.
    run.split_ratio = master.split_ratio;
    run.split_adjust_mode = master.split_adjust_mode;
    run.day_added = master.day_added;
    run.margin_file_found = master.margin_file_found;

    // The ranking's order is sorted in the market the ranking viewer works on; a code missing from the master is
    // named once.
    run.rank_market = master.rank_market;
    run.rank_reported = master.rank_reported;

    // A load keeps the display position of the stock before it when keep_display_date asks for it.
    run.cur_slot = master.cur_slot;
    run.second_slot = master.second_slot;
    run.work_slot = master.work_slot;
    run.daily_pos = master.daily_pos;
    run.daily_pos_prev = master.daily_pos_prev;
    run.weekly_pos = master.weekly_pos;
    run.monthly_pos = master.monthly_pos;
    run.daily_table_pos = master.daily_table_pos;
    run.weekly_table_pos = master.weekly_table_pos;
    run.monthly_table_pos = master.monthly_table_pos;
    return run;
}

} // namespace store

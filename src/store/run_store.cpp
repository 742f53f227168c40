// A long run's store of its own.
#include "store/run_store.h"

namespace store {

Database runstore(const Database& master)
{
    Database run;
    run.stock_table = master.stock_table;
    run.stock_count = master.stock_count;
    run.sys_header = master.sys_header;

    // The slots' company values and the company terms.
    run.unit_table = master.unit_table;
    run.unit_count = master.unit_count;
    run.fin_header = master.fin_header;
    run.fin_table = master.fin_table;
    run.acc_header = master.acc_header;
    run.acc_table = master.acc_table;

    // The loaders' split adjustments, the newest day's filling and the margin files.
    run.split_table = master.split_table;
    run.split_count = master.split_count;
    run.split_ratio = master.split_ratio;
    run.split_adjust_mode = master.split_adjust_mode;
    run.day_added = master.day_added;
    run.margin_file_found = master.margin_file_found;
    run.margin_data_present = master.margin_data_present;

    // The ranking position terms: the loaded ranking by code and the dates of its history copies.
    run.rank_header = master.rank_header;
    run.rank_market_counts = master.rank_market_counts;
    run.rank_market = master.rank_market;
    run.rank_index = master.rank_index;
    run.rank_reported = master.rank_reported;
    run.date_table = master.date_table;
    run.date_count = master.date_count;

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

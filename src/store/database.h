// store::Database: the in-memory state of the data store — the tables the data files hold (store::Tables) and what
// the windows show of them in this session (store::WindowState).
#pragma once

#include <utility>

#include "store/tables.h"
#include "store/window_state.h"

namespace store {

// The windows' store, and a long run's store of its own (store::runstore). Code reads the fields by their names
// through either part; a rollback or a run copy names the part it takes.
struct Database : Tables, WindowState { };

// A store's tables as they were, with the window fields that a reload of the master changes (setmaster: the stock
// list window's sub-list, the chart stock's series, whose daily bars it sets to the master's days, and the daily
// position). Work that may reload the master (a day's update, a registration of new listings, a correction of the
// master) puts these back with its files when it fails; it changes no other window field.
struct SavedTables {
    explicit SavedTables(const Database& db)
        : tables(db)
        , menu_list_index(db.menu_list_index)
        , chart(db.chart)
        , daily_pos(db.daily_pos)
    {
    }

    // Moves the saved values back into db: once.
    void restore(Database& db)
    {
        static_cast<Tables&>(db) = std::move(tables);
        db.menu_list_index = menu_list_index;
        db.chart = std::move(chart);
        db.daily_pos = daily_pos;
    }

    Tables tables;
    int menu_list_index;
    StockSeries chart;
    int daily_pos;
};

} // namespace store

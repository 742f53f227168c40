// A long run's store of its own, made from the store that the windows show.
#pragma once

#include "store/database.h"

namespace store {

// What a long run (ranking, screening, simulation, verification) reads of the windows' store, copied into a
// store of the run's own: the master and the tables read beside it (store::MasterTables), and of the window state only
// the chart window's one-load split ratio, the loader's day and margin flags, the ranking viewer's market and the codes
// it has reported, the stock slots and the display positions. No stock's series, list, name index, trade, key or
// intraday table comes with it: the run loads each stock it reads into this store, and nothing it does there reaches
// the windows' chart stock, second stock or positions.
Database runstore(const Database& master);

} // namespace store

// store::Database: the in-memory state of the data store — the tables the data files hold (store::Tables) and what
// the windows show of them in this session (store::WindowState).
#pragma once

#include "store/tables.h"
#include "store/window_state.h"

namespace store {

// The windows' store, and a long run's store of its own (store::runstore). Code reads the fields by their names
// through either part; a rollback or a run copy names the part it takes.
struct Database : Tables, WindowState { };

} // namespace store

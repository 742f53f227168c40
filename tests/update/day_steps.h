// The steps that a day's update runs in the day tests and their kill driver: the day append and rewrite and the CSV
// updates; the program's later steps read files that a test folder does not hold.
#pragma once

#include "update/csv_files.h"
#include "update/day_append.h"
#include "update/day_rewrite.h"
#include "update/index_prices.h"
#include "update/update_run.h"

namespace update_testing {

inline update::UpdateSteps daysteps()
{
    update::UpdateSteps s;
    s.randomupdate = update::randomupdate;
    s.randomrewrite = update::randomrewrite;
    s.csvupdate = update::csvupdate;
    s.indexcsvupdate = update::indexcsvupdate;
    s.delistedcheck = [](update::UpdateRun&) {};
    s.loadtradefile = [](update::UpdateRun&) {};
    s.rankinganalysis = update::programsteps().rankinganalysis;
    return s;
}

} // namespace update_testing

// Chart 2 on paper: the twin of a kind from the table of views, its position and the dispatch.
#include "chart/chart2_print.h"

#include "chart/chart2_views.h"
#include "chart/context.h"
#include "chart/kinds.h"
#include "chart/view.h"

namespace chart {

namespace {

// Chart2DataDefault's daily and weekly tables; any other value prints the monthly one.
constexpr int kDailyTable = 1;
constexpr int kWeeklyTable = 2;
// Chart2SubchartDefault's composite chart under the weekly and monthly charts.
constexpr int kCompositeSubchart = 3;

} // namespace

std::optional<Chart2PrintChoice> chart2print(int kind, const config::RegistryValues& registry)
{
    std::optional<Chart2> view;
    switch (kind) {
    case kind_pricedata:
        // Chart2DataDefault 1 prints the daily table, 2 the weekly one, and any other value, 0 or
        // 5 alike, the monthly one.
        view = registry.Chart2DataDefault == kDailyTable ? Chart2::showdailydata
            : registry.Chart2DataDefault == kWeeklyTable ? Chart2::showweeklydata
                                                         : Chart2::showmonthlydata;
        break;
    case kind_weekly:
        view = registry.Chart2SubchartDefault == kCompositeSubchart ? Chart2::drawweeklycomplex
                                                                    : Chart2::drawweeklychart;
        break;
    case kind_monthly:
        view = registry.Chart2SubchartDefault == kCompositeSubchart ? Chart2::drawmonthlycomplex
                                                                    : Chart2::drawmonthlychart;
        break;
    default:
        // Other kinds take the first row with that kind and a twin; a kind whose rows have no twin
        // prints no chart 2.
        for (const Chart2Row& r : chart2rows())
            if (r.kind == kind && r.twin) {
                view = r.view;
                break;
            }
    }
    if (!view)
        return std::nullopt;
    const Chart2Row& row = chart2row(*view);
    // Both the twin and the position come from the chosen view's row.
    return Chart2PrintChoice { *row.twin, row.position };
}

Chart2PrintTable chart2printers()
{
    Chart2PrintTable t;
    // Rows without a twin leave their entries empty; when rows share a twin, the later row's
    // printer is the one kept.
    for (const Chart2Row& r : chart2rows())
        if (r.twin)
            t[*r.twin] = r.print;
    return t;
}

int printposition(const Context& c, PrintPosition position)
{
    const store::Database& db = c.db;
    // A position of 0 counts as unset and falls back to the given pane position.
    auto orelse = [](int p, int fallback) { return p != 0 ? p : fallback; };
    switch (position) {
    case PrintPosition::daily_pos:
        return db.daily_pos;
    case PrintPosition::weekly_pos:
        return db.weekly_pos;
    case PrintPosition::monthly_pos:
        return db.monthly_pos;
    case PrintPosition::intraday_pos:
        return db.intraday_pos;
    case PrintPosition::second_pos:
        return orelse(c.view.second_pos, db.daily_pos);
    case PrintPosition::daily_table_pos:
        return orelse(db.daily_table_pos, db.daily_pos);
    case PrintPosition::weekly_table_pos:
        return orelse(db.weekly_table_pos, db.weekly_pos);
    case PrintPosition::monthly_table_pos:
        return orelse(db.monthly_table_pos, db.monthly_pos);
    }
    // Reached only for a value outside the enumerators; 0 makes printchart2 print nothing.
    return 0;
}

bool printchart2(const Context& c, const PrintJob& job, const Chart2PrintTable& twins)
{
    std::optional<Chart2PrintChoice> choice = chart2print(c.view.chart_kind, c.registry_values);
    if (!choice)
        return false;
    Chart2Printer twin = twins[choice->twin];
    if (!twin)
        return false;
    int position = printposition(c, choice->position);
    if (position == 0)
        return false;
    int shown = 0;
    // The last row with the chosen twin sets shown; the row chart2print found has that twin, so at
    // least one matches.
    for (const Chart2Row& r : chart2rows())
        if (r.twin == choice->twin)
            shown = fittedshown(c, r.fit);
    twin(c, job, position, shown);
    return true;
}

} // namespace chart

// Weekly and monthly bars from the daily bars, and their margin balances.
#pragma once

#include <cstdint>
#include <vector>

#include "store/database.h"
#include "store/series_reader.h"

namespace store {

// The weekly bars of daily[1..n] (element 0 unused in both). A week starts at the first day, at a day 7 or
// more days after the day before, and at a day whose weekday (Sunday 1 … Saturday 7) is not after the day
// before's. A bar carries the date of its week's first day and the open of its first day with data, the
// highest high and lowest low and the sum of the volumes of its days with data, and the close of its last
// day with data. Days without data (volume −1) neither end nor empty the week; a week without any day of
// data is its first day's bar, volume −1.
std::vector<Bar> makeweeklybars(const std::vector<Bar>& daily, int n);
// The same by calendar month: a month starts where the year or the month changes.
std::vector<Bar> makemonthlybars(const std::vector<Bar>& daily, int n);
// Whether a day dated `day` begins a new week (month) after a day dated `before`.
bool weekbegins(double before, double day);
bool monthbegins(double before, double day);
// daily[1..n] grouped into periods that begin at the days d where starts[d] is not 0 (day 1 always begins
// one), merged as makeweeklybars describes. A summed volume that a Currency cannot hold is capped at the
// largest value; the days whose merge was capped are added to *capped_days when it is given.
std::vector<Bar> groupbars(const std::vector<Bar>& daily, int n, const std::vector<std::uint8_t>& starts,
    std::vector<int>* capped_days = nullptr);
// The same with the periods given by their first days (ascending, the first of them day 1; those after n are
// left out), into `out` (element 0 empty), which keeps its storage from one call to the next. With `newest`
// above 0 only the newest that many periods are grouped (and their capped days noted); the periods before them
// are Bar {}.
void groupbars(const std::vector<Bar>& daily, int n, const std::vector<int>& firsts, std::vector<Bar>& out,
    std::vector<int>* capped_days = nullptr, int newest = 0);

// The margin balances of each weekly bar of `series`, the stock at data record r (its weekly bars and its
// newest-slot search, which sets `margin_file_found` as lastmarginslot does). Each slot of the margin files, up
// to the newest slot dated on or before the series' last day, goes on the weekly bar whose week holds its date (a
// slot dated before the first week stands for the balances the series starts with, one dated after the series'
// last day is not seen); of two slots in one week the later with balances stands. A week without a slot, the
// weeks after the newest slot too, carries the week before's date and balances, and a slot whose two balances
// are 0 the week before's balances under its own date. Empty and damaged slots (dates that
// isslotdate refuses) are passed over; a stock without a record in a file has balances 0 there. All 0 without
// margin data. Where `reports` is given it receives the reports of the weeks that hold more than one
// (StockSeries::week_reports).
std::vector<MarginBar> makeweeklymargin(const Database& db, SeriesReader& reader, int r, const StockSeries& series,
    int& margin_file_found, std::vector<WeekReport>* reports = nullptr);
// Each month holds the last non-zero balances of the weeks that start in it, dated as its first week.
std::vector<MarginBar> makemonthlymargin(
    const std::vector<Bar>& weekly, int weekly_count, const std::vector<MarginBar>& weekly_margin, int monthly_count);
// The same with the month of each week's date given (year × 12 + month, week k at week_months[k − 1]).
std::vector<MarginBar> makemonthlymargin(const std::vector<int>& week_months, int weekly_count,
    const std::vector<MarginBar>& weekly_margin, int monthly_count);
// The month of a date as year × 12 + month.
int yearmonth(double date);

} // namespace store

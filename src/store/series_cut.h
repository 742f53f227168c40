// The series cut at a day: a stock's series as a load ending at that day would hold them, for evaluations that
// must see nothing after the day they are at.
#pragma once

#include <cstdint>
#include <vector>

#include "store/database.h"
#include "store/series.h"

namespace store {

// One stock's series cut at day d of a loaded series: the daily bars 1..d; the weekly and monthly bars grouped
// from those days as the loader groups them, so that the period holding d is built from its days up to d; the
// margin balances of those weeks as loaded, except that the week holding d takes only its reports dated up to d
// (of two, the earlier until the later's date), and one with none yet carries the week before's date and
// balances, as a week without a report does; the monthly balances made from those weeks; every count at the last
// bar of its series. Nothing dated after d is in it.
//
// The loaded series' daily bars are copied as far as a cut has reached (never past day `last`) and its weekly
// balances when the cut is made, so the loaded series may be moved away while a cut is read.
//
// A cut for readers of some parts only builds those: the weeks where `parts` names weeks or margins, the months
// where it names months, the balances where it names margins. The parts it leaves out hold no bar (count 0).
class SeriesCut {
public:
    // Cuts of `loaded` at days 1..last (0 ≤ last ≤ the days it holds, else std::invalid_argument).
    SeriesCut(const StockSeries& loaded, int last, SeriesParts parts = {});
    SeriesCut(const SeriesCut&) = delete;
    SeriesCut& operator=(const SeriesCut&) = delete;

    int last() const { return last_; }
    int day() const { return at_; }

    // The cut at day d (0 ≤ d ≤ last; std::logic_error otherwise), read from the loaded series, which must be
    // where it was when the cut was made. Cheap when d is at or after the day before: it is built forward one
    // day at a time. Day 0 is the empty series.
    void moveto(int d);

    // The cut at the day moved to; the caller may swap it away and back (a swap of whole values).
    StockSeries& series() { return cut_; }
    const StockSeries& series() const { return cut_; }

    // The weekly (monthly) bar of the cut that holds each day 1..day(): element d, as the cut at day d numbers
    // its bars. Element 0 is 0.
    const std::vector<int>& weekof() const { return week_of_; }
    const std::vector<int>& monthof() const { return month_of_; }

private:
    struct Periods {
        std::vector<Bar>* bars;
        int start = 0; // the day that began the last period
        int grouped = 0; // the day the last period's bar was grouped up to
    };

    void reset();
    // Day d joins the cut; `now` is false for the days a move passes over, whose last periods' bars and monthly
    // balances nobody reads: they are grouped once, where the move stops or where their period ends.
    void advance(int d, bool now);
    void step(int d, Periods& p, bool (*begins)(double, double), bool now);
    void regroup(Periods& p, int d);
    bool cutmargin(int d);

    const StockSeries& loaded_;
    int last_;
    SeriesParts parts_;
    std::vector<Bar> daily_full_; // the loaded daily bars 0..at_ at least
    std::vector<MarginBar> weekly_margin_full_;
    std::vector<WeekReport> week_reports_; // the loaded weeks of more than one report

    int at_ = 0;
    StockSeries cut_;
    Periods weekly_ { &cut_.weekly_bars };
    Periods monthly_ { &cut_.monthly_bars };
    std::vector<int> week_of_;
    std::vector<int> month_of_;
    bool monthly_margin_due_ = false; // the monthly balances are to be made again where the move stops
    std::vector<Bar> slice_;
    std::vector<std::uint8_t> no_starts_;
};

// The chart stock's and the second stock's series of a store cut at one day (the second stock's as far as its
// days go), with the display positions at the cut's last bars: what an evaluation at that day reads in their
// place. The cut is made when the store holds both stocks' loaded series; exchange puts the cut into the store
// and the loaded series and positions into the cut, and puts them back when called again.
class StoreCut {
public:
    // Cuts at days 1..last (1 ≤ last ≤ chart.daily_count and the bars the chart series holds, else
    // std::invalid_argument), of the parts of each stock that its readers read (SeriesCut).
    StoreCut(const Database& db, int last, SeriesParts chart_parts = {}, SeriesParts second_parts = {});

    int last() const { return chart_.last(); }
    // Both stocks' cuts at day d (1 ≤ d ≤ last; std::logic_error otherwise, and while the cut is in the store).
    void moveto(int d);
    const SeriesCut& chart() const { return chart_; }

    // Swaps the cut and the store's chart and second series and display positions (whole values); a second
    // call swaps them back.
    void exchange(Database& db);
    bool exchanged() const { return exchanged_; }

private:
    SeriesCut chart_;
    SeriesCut second_;
    bool exchanged_ = false;
    int daily_pos_ = 0;
    int weekly_pos_ = 0;
    int monthly_pos_ = 0;
};

// A store cut in the store for as long as it lives, put back also when an evaluation throws.
class CutInPlace {
public:
    CutInPlace(StoreCut& cut, Database& db);
    ~CutInPlace();
    CutInPlace(const CutInPlace&) = delete;
    CutInPlace& operator=(const CutInPlace&) = delete;

private:
    StoreCut& cut_;
    Database& db_;
};

} // namespace store

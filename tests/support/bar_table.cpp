// Bar arrays from short texts, for tests.
#include "support/bar_table.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/date.h"

namespace testing_support {

namespace {

// A text that does not parse records a nonfatal failure but still returns c, so the row goes on
// being built and the test reports every bad field.
platform::Currency number(const std::string& text)
{
    platform::Currency c;
    EXPECT_TRUE(platform::Currency::parse(text, c)) << "not a number: " << text;
    return c;
}

// A volume of -1 marks the bar as having no data. Its date is kept, and its prices stay as a
// default-constructed Bar leaves them.
store::Bar without_data(double date)
{
    store::Bar bar;
    bar.date = date;
    bar.volume = platform::Currency(-1);
    return bar;
}

} // namespace

std::vector<store::Bar> bar_rows(std::string_view rows)
{
    // Element 0 is a placeholder so that the bars are 1-based. An empty text still yields one
    // element.
    std::vector<store::Bar> bars(1);
    std::istringstream in { std::string(rows) };
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string date, open, high, low, close, volume;
        // A line with no first field, such as a blank line, is skipped.
        if (!(fields >> date))
            continue;
        fields >> open >> high >> low >> close >> volume;
        // Missing fields leave their strings empty, and volume is the last of them, so checking it
        // alone catches any short row.
        EXPECT_FALSE(volume.empty()) << "a row needs six fields: " << line;
        auto day = platform::parsedate(date);
        EXPECT_TRUE(day.has_value()) << "not a date: " << date;
        if (volume == "-") {
            // value_or(0) lets the row go on after a bad date, which has already failed the test.
            bars.push_back(without_data(day.value_or(0)));
            continue;
        }
        store::Bar bar;
        bar.date = day.value_or(0);
        bar.open = number(open);
        bar.high = number(high);
        bar.low = number(low);
        bar.close = number(close);
        bar.volume = number(volume);
        bars.push_back(bar);
    }
    return bars;
}

std::vector<store::Bar> ohlc_bars(const std::vector<OhlcRow>& rows)
{
    std::vector<store::Bar> out(1);
    for (std::size_t n = 0; n < rows.size(); ++n) {
        store::Bar b;
        // Dates here are consecutive calendar days with weekends included: row n, counted from 0,
        // falls n days after the first date.
        b.date = platform::makedate(2024, 1, 1) + static_cast<double>(n);
        // Any negative volume becomes exactly -1, and the prices are not set.
        if (rows[n].volume < 0) {
            b.volume = platform::Currency(-1);
        } else {
            b.open = platform::Currency::from_double(rows[n].open);
            b.high = platform::Currency::from_double(rows[n].high);
            b.low = platform::Currency::from_double(rows[n].low);
            b.close = platform::Currency::from_double(rows[n].close);
            b.volume = platform::Currency::from_double(rows[n].volume);
        }
        out.push_back(b);
    }
    return out;
}

std::vector<store::Bar> bar_closes(std::string_view closes, long long volume)
{
    std::vector<store::Bar> bars(1);
    std::istringstream in { std::string(closes) };
    std::string word;
    double date = platform::makedate(2024, 1, 1); // a Monday
    while (in >> word) {
        if (word == "-") {
            bars.push_back(without_data(date));
        } else {
            store::Bar bar;
            bar.date = date;
            bar.close = number(word);
            bar.open = bar.high = bar.low = bar.close;
            bar.volume = platform::Currency::from_units(volume);
            bars.push_back(bar);
        }
        // weekday 6 is taken as Friday, so the next date jumps three days to Monday; every other
        // day advances by one.
        date += platform::weekday(date) == 6 ? 3 : 1;
    }
    return bars;
}

void put_bars(std::vector<store::Bar>& array, int& count, std::vector<store::Bar> bars)
{
    // The count is size - 1 because element 0 is unused; an empty vector gives 0 rather than -1.
    count = bars.empty() ? 0 : static_cast<int>(bars.size()) - 1;
    array = std::move(bars);
}

store::Database everywhere(const std::vector<store::Bar>& bars)
{
    store::Database db;
    // put_bars takes its vector by value, so each of the four series gets its own copy.
    put_bars(db.chart.daily_bars, db.chart.daily_count, bars);
    put_bars(db.chart.weekly_bars, db.chart.weekly_count, bars);
    put_bars(db.chart.monthly_bars, db.chart.monthly_count, bars);
    put_bars(db.second.daily_bars, db.second.daily_count, bars);
    return db;
}

} // namespace testing_support

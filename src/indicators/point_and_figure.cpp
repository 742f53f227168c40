// The point-and-figure builder: a grid of equal price boxes and a walk over the closes.
#include "indicators/point_and_figure.h"

#include <algorithm>

#include "indicators/extremes.h"
#include "indicators/rules.h"

namespace indicators {

using namespace rules;

namespace {

// Box b (1-based) starts at lo + b × box; the last box is the first to start above hi. Boxes are computed,
// not stored, so a wide range needs no table.
struct Grid {
    Currency lo, hi, box;
    long long size = 0;

    Currency entry(long long b) const { return lo + Currency::from_raw(box.raw() * b); }
    // The number of boxes whose start is at or below c, but at least 1.
    long long index_of(Currency c) const
    {
        long long below = c < lo ? 0 : (c.raw() - lo.raw()) / box.raw();
        return std::clamp(below, 1LL, size);
    }
};

enum class Direction { none, rising, falling };

class Builder {
public:
    Builder(State& state, std::vector<PointAndFigureMark>& marks, std::vector<PointAndFigureMark>& columns, int r)
        : state_(state)
        , marks_(marks)
        , columns_(columns)
        , r_(r)
    {
    }

    void start(const Grid& grid, Currency close)
    {
        grid_ = grid;
        c_ = grid.index_of(close);
        t1_ = level(c_ + r_, grid.hi);
        t2_ = level(c_ - r_, Currency(-1));
        top_ = grid.hi;
        bottom_ = Currency(-1);
    }

    void step(const Bar& bar)
    {
        Currency close = bar.close;
        switch (dir_) {
        case Direction::none:
            if (close > t1_)
                rise(bar);
            if (close < t2_)
                fall(bar);
            break;
        case Direction::falling:
            if (close < t1_)
                fall(bar);
            if (close > t2_) {
                bottom_ = marks_.back().price;
                reverse(-1);
                rise(bar);
            }
            break;
        case Direction::rising:
            if (close > t1_)
                rise(bar);
            if (close < t2_) {
                top_ = marks_.back().price;
                reverse(+1);
                fall(bar);
            }
            break;
        }
    }

private:
    Currency level(long long b, Currency outside) const { return b < 1 || b > grid_.size ? outside : grid_.entry(b); }

    // A new column: the finished one's marks (walking back while their kind has the finished column's sign)
    // all take the date of its last mark.
    void reverse(int finished_sign)
    {
        ++state_.pointandfigure_columns;
        double ended = marks_.back().date;
        for (std::size_t i = marks_.size() - 1; i >= 1 && marks_[i].kind * finished_sign > 0; --i)
            marks_[i].date = ended;
    }

    void rise(const Bar& bar)
    {
        falling_ = {};
        long long n = grid_.index_of(bar.close);
        for (long long b = std::min(c_ + 1, grid_.size); b <= n; ++b) {
            Currency price = grid_.entry(b);
            int kind = 1;
            if (!rising_.flagged && price > top_) {
                kind = 2;
                rising_.flagged = true;
            }
            mark(bar, price, kind, rising_);
        }
        c_ = n;
        t1_ = level(n + 1, grid_.hi);
        t2_ = level(n - r_, Currency(-1));
        dir_ = Direction::rising;
    }

    void fall(const Bar& bar)
    {
        rising_ = {};
        long long n = grid_.index_of(bar.close);
        for (long long b = std::max(c_ - 1, 1LL); b >= n; --b) {
            Currency price = grid_.entry(b);
            int kind = -1;
            if (!falling_.flagged && price < bottom_) {
                kind = -2;
                falling_.flagged = true;
            }
            mark(bar, price, kind, falling_);
        }
        c_ = n;
        t1_ = level(n - 1, Currency(-1));
        t2_ = level(n + r_, grid_.hi);
        dir_ = Direction::falling;
    }

    struct OpenColumn {
        bool flagged = false; // a ±2 mark was given
        int count = 0;
    };

    void mark(const Bar& bar, Currency price, int kind, OpenColumn& open)
    {
        marks_.push_back({ bar.date, price, kind, state_.pointandfigure_columns });
        ++open.count;
        auto column = static_cast<std::size_t>(state_.pointandfigure_columns);
        if (columns_.size() <= column)
            columns_.resize(column + 1);
        columns_[column] = { bar.date, bar.close, open.count, 0 };
    }

    State& state_;
    std::vector<PointAndFigureMark>& marks_;
    std::vector<PointAndFigureMark>& columns_;
    const long long r_;
    Grid grid_;
    Direction dir_ = Direction::none;
    long long c_ = 0;
    Currency t1_, t2_;
    Currency top_; // the top of the previous rising column
    Currency bottom_; // the bottom of the previous falling column
    OpenColumn rising_, falling_;
};

} // namespace

int pointandfiguredaily(const store::Database& db, State& state, int n, int rate, int r, int k,
    std::vector<PointAndFigureMark>& marks, std::vector<PointAndFigureMark>& columns, int def)
{
    return guarded([&] {
        require_offset(k);
        require(r >= 1, "point-and-figure reversal below one box");
        state.pointandfigure_boxes = 0;
        state.pointandfigure_columns = 1;
        marks.assign(1, {});
        columns.assign(1, {});
        SeriesView s(db, Series::daily);
        const int last = i16(s.count() + k);
        if (s.count() >= i16(n - k)) {
            Builder builder(state, marks, columns, r);
            bool started = false;
            for (int i = last - n + 1; i <= last; ++i) {
                const Bar& bar = s.bar(i);
                if (!bar.hasdata())
                    continue;
                if (started) {
                    builder.step(bar);
                    continue;
                }
                Grid grid;
                grid.hi = closemax(db, Series::daily, n, k, def);
                grid.lo = closemin(db, Series::daily, n, k, def);
                grid.box = std::max(cy(rate * dbl(bar.close) / 100), Currency::from_raw(100));
                // Boxes are appended while the previous one starts at or below hi.
                grid.size = grid.hi < grid.lo ? 1 : (grid.hi.raw() - grid.lo.raw()) / grid.box.raw() + 1;
                state.pointandfigure_boxsize = grid.box;
                state.pointandfigure_boxes = static_cast<int>(std::min<long long>(grid.size, INT32_MAX));
                builder.start(grid, bar.close);
                started = true;
            }
        }
        int written = static_cast<int>(marks.size()) - 1;
        return written > 2 ? written : def;
    });
}

} // namespace indicators

// The chart-2 indicator pane frame: slots, scale, guides, month grid, lines, captions and labels.
#include "chart/kinds/kit/pane_frame.h"

#include <algorithm>
#include <string>

#include "chart/kinds/kit/formats.h"
#include "chart/kinds/kit/grid.h"
#include "chart/kinds/kit/segment.h"
#include "platform/date.h"
#include "store/text_helpers.h"
#include "store/usdate.h"

namespace chart {

using platform::Currency;
using platform::DrawStyle;

namespace {

// Value labels are right-aligned in seven characters.
constexpr int kLabelWidth = 7;
// Legend values are rounded to two decimals.
constexpr int kLegendDecimals = 2;

} // namespace

// Element 0 and any index past the end give −999, and a line that is not shown has no values, so
// every slot of it reads −999.
Currency PaneLine::at(int j) const
{
    if (j < 1 || j >= static_cast<int>(values.size()))
        return store::kNoValueCurrency;
    return values[static_cast<std::size_t>(j)];
}

PaneLine switchedline(int check, platform::Color color, std::string word, int period)
{
    PaneLine l;
    l.shown = check == 1;
    l.color = color;
    l.word = std::move(word);
    l.period = period;
    return l;
}

std::string legendtext(const PaneLine& line, int j)
{
    return line.word + std::to_string(line.period) + ":" + platform::roundcy(line.at(j), kLegendDecimals).to_string();
}

// Rounds toward minus infinity on the raw units, not toward zero: 1.5 gives 1 and −1.5 gives −2,
// so a negative range floor never rises above the true value.
Currency wholepart(Currency v)
{
    const std::int64_t r = v.raw();
    const std::int64_t whole = r >= 0 ? r / Currency::kScale : -((-r + Currency::kScale - 1) / Currency::kScale);
    return Currency::from_raw(whole * Currency::kScale);
}

std::string chartwindowcaption(const store::StockSlot& cur)
{
    return "チャート銘柄：" + cur.name + "(" + store::removeblanks(cur.code) + ")";
}

PaneFrame::PaneFrame(const Context& c, ChartSurface& surface, int position, int shown, std::string_view title,
    double top_margin, int ahead, store::StockSeries store::Database::*series)
    : c_(c)
    , surface_(surface)
    , canvas_(surface.picture(2))
    , bars_((c.db.*series).daily_bars)
    , position_(position)
    , shown_(shown < 1 ? 1 : shown)
    , newest_(shown_ - std::clamp(ahead, 0, shown_ - 1))
    , unit_(c.view.pane_unit < 1 ? 1 : c.view.pane_unit)
    , top_margin_(top_margin)
{
    const store::Database& db = c.db;
    // A series with fewer bars than daily_count, such as a second stock's, bounds the position by
    // its own length. An out-of-range position puts first_slot_ above newest_, so exists() is
    // false for every slot. Otherwise, with newest 45 and position 30, slot 16 holds bar 1 and
    // slots 1 to 15 stay empty.
    const int last_bar = std::min(db.chart.daily_count, static_cast<int>(bars_.size()) - 1);
    if (position_ < 1 || position_ > last_bar)
        first_slot_ = newest_ + 1;
    else
        first_slot_ = std::max(1, newest_ - position_ + 1);

    surface_.setcaption(chartwindowcaption(db.cur_slot));
    surface_.setlabel(6, "");
    surface_.setlabel(12, "");
    // The size is read and the bar width worked out before the scale is set. The scale is set
    // last, so every later drawing uses the pane's own coordinates.
    width_ = canvas_.width_twips();
    height_ = canvas_.height_twips();
    bar_width_ = Currency::from_double(width_ / shown_);
    canvas_.cls();
    surface_.setlabel(7, std::string(title));
    canvas_.scale(-4.0 * unit_, height_ + top_margin_, width_ + unit_, -unit_);
}

bool PaneFrame::exists(int j) const { return j >= first_slot_ && j <= newest_; }

// No bounds check: callers first test exists(j), since an empty slot would index before bar 1.
const store::Bar& PaneFrame::bar(int j) const { return bars_[static_cast<std::size_t>(position_ - newest_ + j)]; }

// The newest bar at position daily_count gives offset 0, and each older slot one less.
int PaneFrame::offset(int j) const { return position_ - newest_ + j - c_.db.chart.daily_count; }

std::vector<Currency> PaneFrame::values(const SeriesPath& path, const Member& member) const
{
    // Every slot starts at −999, so the slots ahead of the newest bar and a window without bars
    // come back as −999 whichever path fills the rest.
    std::vector<Currency> out(static_cast<std::size_t>(shown_) + 1, store::kNoValueCurrency);
    if (first_slot_ > newest_)
        return out;
    const int first = position_ - newest_ + first_slot_;
    // The span covers only first_slot_ … newest_, so path writes bars first … position straight
    // into their slots.
    std::span<Currency> part(out.data() + first_slot_, static_cast<std::size_t>(newest_ - first_slot_ + 1));
    try {
        path(first, position_, part);
        return out;
    } catch (const indicators::IndicatorError&) {
    }
    // When the whole-series path throws, even after filling part of the span, every slot is worked
    // again bar by bar. A throwing member blanks only its own slot.
    for (int j = first_slot_; j <= newest_; ++j) {
        try {
            out[static_cast<std::size_t>(j)] = member(offset(j));
        } catch (const indicators::IndicatorError&) {
            out[static_cast<std::size_t>(j)] = store::kNoValueCurrency;
        }
    }
    return out;
}

PaneLine PaneFrame::line(
    int check, platform::Color color, std::string word, int period, const SeriesPath& path, const Member& member) const
{
    PaneLine l = switchedline(check, color, std::move(word), period);
    if (l.shown)
        l.values = values(path, member);
    return l;
}

void PaneFrame::legend(const PaneLine& one, const PaneLine& two)
{
    const bool current = c_.settings.chartaction.current_check == 1;
    auto caption = [&](int label, const PaneLine& l) {
        surface_.setlabelcolor(label, l.color);
        std::string text;
        if (l.shown && current)
            text = legendtext(l, shown_);
        surface_.setlabel(label, text);
    };
    caption(8, one);
    caption(11, two);
    surface_.setlabelalignment(8, 0);
}

double PaneFrame::y(Currency v) const
{
    const double span = range_.max.to_double() - range_.min.to_double();
    // Divides by the span, so a flat or inverted range must be caught by plottable() first. The
    // result is narrowed to float to match the surface's precision.
    return static_cast<float>((v.to_double() - range_.min.to_double()) * height_ / span);
}

Currency PaneFrame::slotleft(int j) const { return bar_width_ * (j - 1); }

Currency PaneFrame::centre(int j) const { return slotleft(j) + bar_width_ / 2; }

void PaneFrame::label(double at_y, const std::string& text)
{
    // The text is right-aligned again in seven characters; guides passes labels already aligned in
    // label_width, and a wider field is kept whole.
    canvas_.state().current_x = -4.0 * unit_;
    canvas_.state().current_y = at_y;
    canvas_.print(formatright(text, kLabelWidth));
}

void PaneFrame::guides(const PaneGuides& g)
{
    if (!plottable())
        return;
    const platform::Color color = c_.settings.chartcommoncolor.chartline_color;
    canvas_.state().draw_style = DrawStyle::Dot;
    for (Currency level : gridprices(PriceScale { range_.max, range_.min }, GridStep { g.step, g.first },
             g.include_max ? GridTop::Included : GridTop::Below)) {
        const double at = y(level);
        if (g.lines)
            canvas_.line(0, at, width_, at, color);
        const double text_y = at + unit_ / 2.0;
        canvas_.state().current_x = -4.0 * unit_;
        canvas_.state().current_y = text_y;
        // The limits keep guide labels clear of the range labels that finish prints at u/2 and at
        // H + m.
        if (g.every_label || (1.5 * unit_ < text_y && text_y < height_ - unit_))
            label(text_y, formatright(level.to_string(), g.label_width));
    }
    canvas_.state().draw_style = DrawStyle::Solid;
}

void PaneFrame::monthboundary(int j)
{
    if (!exists(j) || !exists(j + 1))
        return;
    if (platform::samemonth(bar(j).date, bar(j + 1).date))
        return;
    // The boundary stands at the right edge of slot j, between the two months. Its yymm label
    // names the new month and is dropped within 3u of the right edge or where it would overlap the
    // last label kept; the dotted line is drawn either way.
    const double at = x(bar_width_ * j);
    canvas_.state().draw_style = DrawStyle::Dot;
    canvas_.line(at, height_, at, 0, c_.settings.chartcommoncolor.chartline_color);
    canvas_.state().draw_style = DrawStyle::Solid;
    canvas_.state().current_x = at;
    canvas_.state().current_y = 0;
    const std::string text = formatyymm(bar(j + 1).date);
    if (at < width_ - 3.0 * unit_ && month_labels_.keep(canvas_, at, text))
        canvas_.print(text);
}

void PaneFrame::segment(int j, const PaneLine& line)
{
    const Currency a = line.at(j), b = line.at(j + 1);
    if (!line.shown || !plottable() || !segmentdrawn(a, b))
        return;
    canvas_.line(x(centre(j)), y(a), x(centre(j + 1)), y(b), line.color);
}

void PaneFrame::walk(std::span<const PaneLine* const> drawn, const Marks& marks)
{
    for (int j = 1; j <= shown_; ++j) {
        // Month boundaries and segments join slot j to j + 1, so the last slot starts none.
        if (j < shown_) {
            monthboundary(j);
            if (plottable())
                for (const PaneLine* l : drawn)
                    segment(j, *l);
        }
        if (marks && exists(j))
            marks(*this, j);
        datecaption(j);
    }
}

void PaneFrame::datecaption(int j)
{
    // The first slot with data sets the caption and date_caption_set_ turns every later call into
    // a no-op, so daterange() after a walk changes nothing.
    if (date_caption_set_ || !exists(j) || !bar(j).hasdata())
        return;
    surface_.setlabel(10, platform::formatdateshort(bar(j).date) + "-" + platform::formatdateshort(bar(newest_).date));
    date_caption_set_ = true;
}

void PaneFrame::daterange()
{
    for (int j = 1; j <= shown_; ++j)
        datecaption(j);
}

void PaneFrame::finish(const std::string& top, const std::string& bottom)
{
    // The top label prints at the scale's top edge and the bottom one half a unit above the base
    // line. The axes are then drawn solid along the base line and the left edge.
    if (!top.empty())
        label(height_ + top_margin_, top);
    if (!bottom.empty())
        label(unit_ / 2.0, bottom);
    const platform::Color color = c_.settings.chartcommoncolor.chartline_color;
    canvas_.state().draw_style = DrawStyle::Solid;
    canvas_.line(0, 0, width_, 0, color);
    canvas_.line(0, height_, 0, 0, color);
    surface_.setgridvisible(false);
    surface_.setpicturevisible(2, true);
}

} // namespace chart

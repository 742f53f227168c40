// Applying the chart window layout to Qt widgets: geometry in pixels, colours, fonts, the list grid's shape.
#include "chart/layout_form.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLayoutItem>
#include <QScrollBar>
#include <QTableWidget>
#include <QWidget>

#include "chart/caption_label_form.h"
#include "platform/qt/painter_canvas.h"
#include "platform/qt/picture_box.h"

namespace chart {

namespace {

int px(double twips) { return static_cast<int>(std::lround(twips / platform::kTwipsPerPixel)); }

// The status bar's font: the dots to the inch that 15 twips to the pixel make, the smallest size set, the tries and
// the step by which a font too wide for the bar is made smaller.
constexpr double kLayoutDpi = 96;
constexpr double kSmallestPoints = 0.5;
constexpr int kFitTries = 8;
constexpr double kFitShrink = 0.98;

// Edges are rounded, not sizes, so that neighbouring controls meet without gaps.
void place(QWidget* w, const Rect& r)
{
    if (!w)
        return;
    int left = px(r.left), top = px(r.top);
    int right = px(r.left + std::max(0.0, r.width));
    int bottom = px(r.top + std::max(0.0, r.height));
    w->setGeometry(left, top, right - left, bottom - top);
}

void set_font_size(QWidget* w, double points)
{
    if (!w)
        return;
    QFont f = w->font();
    f.setPointSizeF(points > kSmallestPoints ? points : kSmallestPoints);
    w->setFont(f);
}

// `fill` paints the background before the widget draws; the caption labels paint theirs only while they hold text.
void set_colours(QWidget* w, platform::Color back, platform::Color text, bool fill = true)
{
    if (!w)
        return;
    QPalette p = w->palette();
    p.setColor(QPalette::Window, platform::to_qcolor(back));
    p.setColor(QPalette::WindowText, platform::to_qcolor(text));
    p.setColor(QPalette::Base, platform::to_qcolor(back));
    p.setColor(QPalette::Text, platform::to_qcolor(text));
    w->setPalette(p);
    w->setAutoFillBackground(fill);
}

QString css(platform::Color c) { return platform::to_qcolor(c).name(); }

void colour_grid(QTableWidget* g, const LayoutColors& c)
{
    if (!g)
        return;
    g->setStyleSheet(QStringLiteral("QTableView { background-color: %1; color: %2; gridline-color: %3; }"
                                    "QHeaderView::section { background-color: %4; color: %5; }")
                         .arg(css(c.chartbase_color), css(c.chartchar_color), css(c.chartline_color),
                             css(c.chartfixbase_color), css(c.chartfixchar_color)));
}

void show(QWidget* w, bool visible)
{
    if (w)
        w->setVisible(visible);
}

void shape_list(const ChartLayout& l, QTableWidget* g)
{
    g->setColumnCount(3);
    g->setRowCount(l.list_rows);
    for (int col = 0; col < 3; ++col)
        g->setColumnWidth(col, px(l.list_col_widths[static_cast<std::size_t>(col)]));
    QHeaderView* rows = g->verticalHeader();
    rows->setMinimumSectionSize(0);
    rows->setDefaultSectionSize(std::max(0, px(l.list_row_height)));
    for (int r = 0; r < g->rowCount(); ++r) {
        g->setRowHeight(r, rows->defaultSectionSize());
        for (int col = 0; col < 3; ++col)
            if (QTableWidgetItem* item = g->item(r, col))
                item->setTextAlignment(Qt::AlignCenter);
    }
    // The current cell moves without selecting: only the current entry is highlighted, and an empty list
    // shows no highlighted row.
    g->clearSelection();
    auto setcurrent = [g](int row) {
        g->selectionModel()->setCurrentIndex(g->model()->index(row, 0), QItemSelectionModel::NoUpdate);
    };
    if (g->rowCount() > 0)
        setcurrent(0);
    // A position beyond the list (a list shortened under it) selects nothing rather than a row that is not there.
    int first = l.selection_first_row, last = std::min(l.selection_last_row, g->rowCount() - 1);
    if (first >= 0 && first <= last) {
        setcurrent(first);
        g->setRangeSelected(QTableWidgetSelectionRange(first, 0, last, 1), true);
    }
}

// Holds the bar at the height its font now gives it, whatever smaller font it takes later. The status bar measures its
// panels again when it handles its pending layout request, which is done at once here.
void holdheight(QWidget* bar)
{
    bar->setMinimumHeight(0);
    QCoreApplication::sendPostedEvents(bar, QEvent::LayoutRequest);
    bar->setMinimumHeight(QWidgetItem(bar).minimumSize().height());
}

} // namespace

platform::Color resolvedcolor(platform::Color c)
{
    if ((static_cast<std::uint32_t>(c) & 0x80000000u) == 0)
        return c;
    switch (c & 0xFF) {
    case 5: // window
        return platform::rgb(255, 255, 255);
    case 8: // window text
    case 18: // button text
        return platform::rgb(0, 0, 0);
    case 16: // button shadow
        return platform::rgb(160, 160, 160);
    default: // button face and the rest
        return platform::rgb(240, 240, 240);
    }
}

double toolbarheight(const ChartWidgets& w)
{
    if (!w.toolbar)
        return 0;
    int h = w.toolbar->isVisible() ? w.toolbar->height() : w.toolbar->sizeHint().height();
    return h * platform::kTwipsPerPixel;
}

void applychartlayout(const ChartLayout& l, const LayoutColors& c, ChartWidgets& w)
{
    for (int i = 1; i <= 12; ++i) {
        QLabel* label = w.labels[static_cast<std::size_t>(i)];
        show(label, i <= 5 ? l.row1_visible : l.row2_visible);
        set_colours(label, c.chartbase_color, c.chartchar_color, false);
    }
    show(w.pictures[0], l.picture1_visible);
    show(w.pictures[1], l.picture2_visible);
    set_colours(w.form, c.chartbase_color, c.chartchar_color);
    set_colours(w.labels[0], c.chartfixbase_color, c.chartfixchar_color);
    colour_grid(w.grid1, c);
    colour_grid(w.list_grid, c);
    for (platform::PictureBox* p : w.pictures)
        if (p) {
            p->canvas().state().back_color = c.chartbase_color;
            p->canvas().state().fore_color = c.chartchar_color;
        }
    show(w.toolbar, l.toolbar_visible);
    if (!l.placed)
        return;

    for (std::size_t i = 0; i < w.status_panels.size(); ++i)
        setstatuspaneltext(w.status_panels[i], l.status_panels[i]);
    fitstatusbar(w.status_bar, l.status_font_size);

    for (std::size_t i = 0; i < w.labels.size(); ++i) {
        place(w.labels[i], l.labels[i].rect);
        set_font_size(w.labels[i], l.labels[i].font_size);
        if (auto* caption = qobject_cast<CaptionLabel*>(w.labels[i]))
            caption->setplace(caption->geometry());
    }
    fittitle(w.labels);
    for (std::size_t i = 0; i < w.pictures.size(); ++i)
        if (platform::PictureBox* p = w.pictures[i]) {
            place(p, l.pictures[i]);
            p->canvas().state().font_size = l.pane_font_size;
        }

    if (w.grid1) {
        place(w.grid1, l.grid1);
        set_font_size(w.grid1, l.grid1_font_size);
        QHeaderView* rows = w.grid1->verticalHeader();
        rows->setMinimumSectionSize(0);
        rows->setDefaultSectionSize(px(l.grid1_row_height));
        for (int r = 0; r < w.grid1->rowCount(); ++r)
            w.grid1->setRowHeight(r, rows->defaultSectionSize());
    }
    place(w.vscroll1, l.vscroll1);

    show(w.labels[0], l.list_visible);
    show(w.list_grid, l.list_visible);
    show(w.vscroll_list, l.list_visible);
    if (!l.list_visible)
        return;
    place(w.list_grid, l.list_grid);
    place(w.vscroll_list, l.list_scroll);
    if (w.list_grid) {
        set_font_size(w.list_grid, l.list_font_size);
        shape_list(l, w.list_grid);
    }
}

void setstatuspaneltext(QLabel* panel, const std::string& text)
{
    if (!panel)
        return;
    const QString shown = QString::fromStdString(text);
    panel->setText(shown);
    const bool blank = shown.trimmed().isEmpty();
    panel->setSizePolicy(blank ? QSizePolicy::Ignored : QSizePolicy::Minimum, QSizePolicy::Preferred);
}

void fitstatusbar(QWidget* bar, double points)
{
    if (!bar)
        return;
    // The layout's sizes count 15 twips to the pixel, a screen of 96 dots to the inch: on a screen that draws its
    // fonts at more dots to the inch, the same point size would take more of the bar than the layout gave it.
    const int dpi = bar->logicalDpiX();
    double size = dpi > 0 ? points * kLayoutDpi / dpi : points;
    set_font_size(bar, size);
    // The bar keeps the height of the layout's font while the font gives way: a bar of another height would resize
    // the main window's inner area, and the chart window in it would be laid out again, ending the press whose
    // readout wrote the panels.
    holdheight(bar);
    QLayout* panels = bar->layout();
    if (!panels)
        return;
    // The bar spans its window; a hidden one has not been laid out yet.
    const int room = bar->isVisible() ? bar->width() : bar->window()->width();
    // Panels that would not fit the bar are not squeezed below their text: the font gives way until they fit.
    for (int tries = 0; tries < kFitTries; ++tries) {
        panels->invalidate();
        panels->activate();
        const int needed = panels->minimumSize().width();
        if (needed <= room || size <= kSmallestPoints)
            return;
        size = std::max(kSmallestPoints, size * room / needed * kFitShrink);
        set_font_size(bar, size);
    }
}

ChartLayout chartlayout(View& view, LayoutInput in, const LayoutColors& colors, ChartWidgets& w)
{
    in.toolbar_height = toolbarheight(w);
    ChartLayout l = chartlayout(in);
    applychartlayout(l, colors, w);
    if (l.placed) {
        view.pane_unit = l.pane_unit;
        view.list_pane_width = l.list_pane_width;
    }
    return l;
}

} // namespace chart

// The chart window as the surface that the chart logic draws on: the pictures, the caption labels, the main
// window's status panels, the busy pointer, and chart 2's price table with its scroll bar.
#include <algorithm>

#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>

#include "app/app.h"
#include "chart/caption_label_form.h"
#include "chart/chart_form.h"
#include "chart/layout.h"
#include "chart/layout_form.h"
#include "chart/pointer/pointer_state.h"
#include "chart/view_menus.h"
#include "lists/chart_link_form.h"
#include "platform/qt/mdi_documents.h"
#include "platform/qt/painter_canvas.h"
#include "platform/qt/picture_box.h"

// Keeps the bar and its ten panel labels. Each non-null label gets a fixed-pitch family with a
// typewriter fallback, so panel texts line up column by column.
void chart_Form::attachstatusbar(QWidget* status_bar, const std::array<QLabel*, 10>& panels)
{
    status_bar_ = status_bar;
    status_panels_ = panels;
    // Only the family: the size follows the status bar's font, which the layout sets.
    QFont fixed;
    fixed.setFamilies({ QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("Monospace") });
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFixedPitch(true);
    for (QLabel* panel : status_panels_)
        if (panel)
            panel->setFont(fixed);
}

// Numbers 1 to 3 pick their own picture. Any other number, including 0 or a negative one, gets
// Picture4, so a canvas is always returned.
platform::Canvas& chart_Form::picture(int n)
{
    switch (n) {
    case 1:
        return Picture1->canvas();
    case 2:
        return Picture2->canvas();
    case 3:
        return Picture3->canvas();
    default:
        return Picture4->canvas();
    }
}

// Unlike picture(), a number outside 1 to 4 is ignored here.
void chart_Form::setpicturevisible(int n, bool visible)
{
    platform::PictureBox* pictures[] = { Picture1, Picture2, Picture3, Picture4 };
    if (n >= 1 && n <= 4)
        pictures[n - 1]->setVisible(visible);
}

// Gives the stored layout height for picture n. Zero or less means no layout has stored one, so
// the canvas's current height is used. A number outside 1 to 4 gives 0.
double chart_Form::laidoutheight(int n)
{
    if (n < 1 || n > 4)
        return 0;
    const double laid_out = laid_out_heights_[static_cast<std::size_t>(n - 1)];
    // A window not laid out yet has nothing shortened either.
    return laid_out > 0 ? laid_out : picture(n).height_twips();
}

// The height in twips is divided by platform::kTwipsPerPixel and rounded by chart::nearest. The
// width stays as it is.
void chart_Form::setpictureheight(int n, double height_twips)
{
    platform::PictureBox* pictures[] = { Picture1, Picture2, Picture3, Picture4 };
    if (n >= 1 && n <= 4)
        pictures[n - 1]->resize(pictures[n - 1]->width(), chart::nearest(height_twips / platform::kTwipsPerPixel));
}

void chart_Form::setcaption(const std::string& text) { setWindowTitle(QString::fromStdString(text)); }

// Labels 0 to 12 are accepted. Setting any label from 7 up refits the whole title row through
// chart::fittitle.
void chart_Form::setlabel(int n, const std::string& text)
{
    if (n < 0 || n > 12)
        return;
    chart::setcaptiontext(Label[static_cast<std::size_t>(n)], QString::fromStdString(text));
    if (n >= 7)
        chart::fittitle(Label);
}

void chart_Form::setlabelcolor(int n, platform::Color color)
{
    if (n < 0 || n > 12)
        return;
    QLabel* label = Label[static_cast<std::size_t>(n)];
    QPalette p = label->palette();
    // The colour passes through chart::resolvedcolor before it becomes a QColor. Only the
    // WindowText role changes.
    p.setColor(QPalette::WindowText, platform::to_qcolor(chart::resolvedcolor(color)));
    label->setPalette(p);
}

void chart_Form::setlabelalignment(int n, int alignment)
{
    if (n < 0 || n > 12)
        return;
    // Code 1 is right, 2 is centre, and every other value is left.
    const Qt::Alignment horizontal = alignment == 1 ? Qt::AlignRight
        : alignment == 2                            ? Qt::AlignHCenter
                                                    : Qt::AlignLeft;
    QLabel* label = Label[static_cast<std::size_t>(n)];
    // Only the horizontal bits are replaced, so the label's vertical alignment survives.
    label->setAlignment((label->alignment() & ~Qt::AlignHorizontal_Mask) | horizontal);
}

void chart_Form::setstatuspanel(int n, const std::string& text)
{
    if (n < 1 || n > chart::kStatusPanels)
        return;
    // The text is stored under n, while the label sits at n - 1 in status_panels_. The bar is then
    // refitted to the new text.
    status_texts_[static_cast<std::size_t>(n)] = text;
    chart::setstatuspaneltext(status_panels_[static_cast<std::size_t>(n - 1)], text);
    fitstatuspanels();
}

void chart_Form::fitstatuspanels()
{
    // Before the first layout the bar keeps its own font.
    if (status_points_ > 0)
        chart::fitstatusbar(status_bar_, status_points_);
}

void chart_Form::setstatuspanelvisible(int n, bool visible)
{
    if (n < 1 || n > chart::kStatusPanels)
        return;
    if (QLabel* panel = status_panels_[static_cast<std::size_t>(n - 1)]) {
        panel->setVisible(visible);
        fitstatuspanels();
    }
}

void chart_Form::setbusy(bool on)
{
    // A second "on" keeps the existing BusyCursor instead of stacking another. "Off" drops it,
    // whatever its state.
    if (on && !busy_)
        busy_ = std::make_unique<lists::BusyCursor>();
    else if (!on)
        busy_.reset();
}

void chart_Form::setgridvisible(bool visible)
{
    MSFlexGrid1->setVisible(visible);
    VScroll1->setVisible(visible);
    // The box frame is set only when the grid is shown; hiding leaves the frame as it was.
    if (visible)
        MSFlexGrid1->setFrameShape(QFrame::Box);
}

void chart_Form::setvscroll1(int maximum, int value)
{
    // The blocker keeps VScroll1 from sending signals while its range and value are set from code.
    const QSignalBlocker quiet(VScroll1);
    VScroll1->setMaximum(maximum);
    VScroll1->setValue(value);
}

void chart_Form::setvscroll1range(int maximum, int page)
{
    const QSignalBlocker quiet(VScroll1);
    VScroll1->setMaximum(maximum);
    VScroll1->setPageStep(page);
}

// Pixels times twips per pixel, matching the twips the chart logic measures in.
double chart_Form::gridwidth() { return MSFlexGrid1->width() * platform::kTwipsPerPixel; }

double chart_Form::gridheight() { return MSFlexGrid1->height() * platform::kTwipsPerPixel; }

void chart_Form::setgrid(const platform::GridData& grid)
{
    QTableWidget* g = MSFlexGrid1;
    auto px = [](int twips) { return std::max(0, chart::nearest(twips / platform::kTwipsPerPixel)); };
    auto aligned = [](const std::vector<platform::Align>& align, int col) -> Qt::Alignment {
        const platform::Align a
            = col < static_cast<int>(align.size()) ? align[static_cast<std::size_t>(col)] : platform::Align::Left;
        const Qt::Alignment across = a == platform::Align::Center ? Qt::AlignHCenter
            : a == platform::Align::Right                         ? Qt::AlignRight
                                                                  : Qt::AlignLeft;
        return across | Qt::AlignVCenter;
    };
    const int cols = grid.cols();
    // Grid row 0 is the header, so a grid of 5 rows fills table rows 0 to 3. An empty grid gives 0
    // rows, not -1.
    const int rows = std::max(grid.rows() - 1, 0);
    // Painting is off while every cell is set and back on at the end, so the table repaints once.
    g->setUpdatesEnabled(false);
    g->clearSelection();
    g->setColumnCount(cols);
    g->setRowCount(rows);
    for (int col = 0; col < cols; ++col) {
        auto* header = new QTableWidgetItem(grid.rows() > 0 ? QString::fromStdString(grid.at(0, col).text) : QString());
        // Header cells take fixed_align and body cells col_align. A column without an entry is
        // left-aligned.
        header->setTextAlignment(aligned(grid.fixed_align, col));
        g->setHorizontalHeaderItem(col, header);
        if (col < static_cast<int>(grid.col_widths.size()))
            g->setColumnWidth(col, px(grid.col_widths[static_cast<std::size_t>(col)]));
        for (int r = 1; r <= rows; ++r) {
            QTableWidgetItem* item = g->item(r - 1, col);
            // Existing items are reused. New ones are enabled and selectable but not editable.
            if (!item) {
                item = new QTableWidgetItem;
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                g->setItem(r - 1, col, item);
            }
            item->setText(QString::fromStdString(grid.at(r, col).text));
            item->setTextAlignment(aligned(grid.col_align, col));
        }
    }
    const auto heights = static_cast<int>(grid.row_heights.size());
    // Entry 0 of row_heights sizes the header. Rows with no entry keep their height.
    if (heights > 0)
        g->horizontalHeader()->setFixedHeight(px(grid.row_heights[0]));
    for (int r = 1; r <= rows && r < heights; ++r)
        g->setRowHeight(r - 1, px(grid.row_heights[static_cast<std::size_t>(r)]));
    // With selected_row 2, table row 1 becomes current without touching the selection, and then
    // the whole row is selected across every column.
    if (grid.selected_row >= 1 && grid.selected_row <= rows && cols > 0) {
        g->setCurrentCell(grid.selected_row - 1, 0, QItemSelectionModel::NoUpdate);
        g->setRangeSelected(
            QTableWidgetSelectionRange(grid.selected_row - 1, 0, grid.selected_row - 1, cols - 1), true);
    }
    g->setUpdatesEnabled(true);
}

void chart_Form::showwindow() { platform::showdocument(this); }

// Hands the scroll bar's current value, with the app's chart context and this window, to the chart
// logic.
void chart_Form::VScroll1_Change() { chart::VScroll1_Change(app_.chartcontext(), *this, VScroll1->value()); }

// Grids of the list windows on QTableWidget, and the paged grid under its scroll bar.
#include "lists/list_grid_form.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QScrollBar>
#include <QTableWidget>

#include "platform/qt/virtual_keys.h"

namespace lists {

namespace {

Qt::Alignment alignment(platform::Align a)
{
    // Any enum value not matched here falls out of the switch and is aligned left, like
    // Align::Left.
    switch (a) {
    case platform::Align::Center:
        return Qt::AlignCenter;
    case platform::Align::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case platform::Align::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// An item is created once per cell and then reused. Its only flag is ItemIsEnabled, so it can't be
// selected or edited; later writes change only its text, colours and alignment.
void writecell(QTableWidget* table, int row, int col, const platform::GridCell& cell, Qt::Alignment align)
{
    QTableWidgetItem* item = table->item(row, col);
    if (!item) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled);
        table->setItem(row, col, item);
    }
    item->setText(QString::fromStdString(cell.text));
    item->setForeground(screencolor(cell.fore_color));
    item->setBackground(screencolor(cell.back_color));
    item->setTextAlignment(align);
}

} // namespace

QColor screencolor(platform::Color color)
{
    // A negative Color carries the system-colour flag, and its low byte is the system colour
    // number. Only 15 maps to the palette's button colour; every other number gets the window
    // colour.
    if (color < 0) {
        // System colours by number: only the button face (15) is a default of the list windows.
        const QPalette palette = QApplication::palette();
        return (color & 0xFF) == 15 ? palette.color(QPalette::Button) : palette.color(QPalette::Window);
    }
    return QColor(platform::red_of(color), platform::green_of(color), platform::blue_of(color));
}

QIcon wastebinpicture()
{
    // Every shape drawn below lies within the 16×16 transparent square, so the icon needs no
    // scaling.
    QPixmap picture(kPictureSize, kPictureSize);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setPen(QColor(64, 64, 64));
    p.setBrush(QColor(192, 192, 192));
    p.drawRect(2, 2, 11, 2); // the lid
    p.drawRect(6, 0, 3, 2); // its handle
    p.drawRect(3, 5, 9, 10); // the bin
    p.setPen(QColor(0, 128, 0));
    p.drawEllipse(5, 7, 5, 5); // the recycling mark
    return QIcon(picture);
}

void preparegrid(QTableWidget* table)
{
    // The table's own bars are hidden because a separate QScrollBar pages the list. Per-item
    // scrolling lets a vertical scroll-bar value select a whole top row.
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->verticalHeader()->hide();
    // A minimum section size of 1 lets the row heights and column widths computed by the layouts
    // go below Qt's default minimum.
    table->verticalHeader()->setMinimumSectionSize(1);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->horizontalHeader()->setMinimumSectionSize(1);
    table->horizontalHeader()->setHighlightSections(false);
    table->horizontalHeader()->setSectionsClickable(false);
    table->setCornerButtonEnabled(false);
}

void colourgrid(QTableWidget* table, const MenuColors& colors)
{
    // Colours reach the style sheet as #rrggbb names. The header sections take the fixbase and
    // fixtext colours; the cells take base and text.
    auto css = [](platform::Color c) { return screencolor(c).name(); };
    table->setStyleSheet(
        QStringLiteral("QTableView { background-color: %1; color: %2; gridline-color: %3; }"
                       "QHeaderView::section { background-color: %4; color: %5; }")
            .arg(css(colors.base), css(colors.text), css(colors.line), css(colors.fixbase), css(colors.fixtext)));
}

void showgriddata(QTableWidget* table, const platform::GridData& grid)
{
    // Grid row 0 becomes the header, so a grid of 11 rows and 3 columns gives a table of 10 rows
    // and 3 columns. An empty grid gives 0 rows and blank header labels.
    const int rows = std::max(grid.rows() - 1, 0);
    const int cols = grid.cols();
    table->setUpdatesEnabled(false);
    table->setColumnCount(cols);
    table->setRowCount(rows);
    QStringList headers;
    for (int c = 0; c < cols; ++c)
        headers << (grid.rows() > 0 ? QString::fromStdString(grid.at(0, c).text) : QString());
    table->setHorizontalHeaderLabels(headers);
    // Header items exist only after setHorizontalHeaderLabels, which is why they are centred
    // afterwards.
    for (int c = 0; c < cols && grid.rows() > 0; ++c)
        if (QTableWidgetItem* header = table->horizontalHeaderItem(c))
            header->setTextAlignment(Qt::AlignCenter);
    showgridrows(table, grid, 1, grid.rows() - 1);
    table->setUpdatesEnabled(true);
}

void showgridrows(QTableWidget* table, const platform::GridData& grid, int first, int last)
{
    const int cols = std::min(grid.cols(), table->columnCount());
    // first is raised to 1 so that the header row is never written into a body row. The loop stops
    // at the last row of the grid or of the table; first 1, last 10 writes table rows 0 to 9.
    for (int r = std::max(first, 1); r <= last && r < grid.rows() && r - 1 < table->rowCount(); ++r)
        for (int c = 0; c < cols; ++c) {
            // Columns with no entry in col_align are aligned left.
            platform::Align a = c < static_cast<int>(grid.col_align.size())
                ? grid.col_align[static_cast<std::size_t>(c)]
                : platform::Align::Left;
            writecell(table, r - 1, c, grid.at(r, c), alignment(a));
        }
}

std::optional<GridPress> gridpress(QTableWidget* table, QObject* watched, QEvent* event)
{
    // Only presses on the viewport count. Presses on the header aren't delivered to the viewport,
    // so they are never reported.
    if (!table || watched != table->viewport() || event->type() != QEvent::MouseButtonPress)
        return std::nullopt;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QModelIndex index = table->indexAt(mouse->position().toPoint());
    if (!index.isValid())
        return std::nullopt;
    const int button = platform::mousebuttonnumber(mouse->button());
    // Table row r is reported as grid row r + 1, matching the grid numbering used by showgridrows.
    return GridPress { button, index.row() + 1, index.column() };
}

PagedGrid::PagedGrid(
    QScrollBar* bar, std::function<PageRange()> range, std::function<void(int first)> fill, QObject* parent)
    : QObject(parent)
    , bar_(bar)
    , range_(std::move(range))
    , fill_(std::move(fill))
{
    // Both user drags and setValue calls reach changed; the setting_ flag separates the two.
    connect(bar_, &QScrollBar::valueChanged, this, &PagedGrid::changed);
}

int PagedGrid::value() const { return bar_->value(); }

void PagedGrid::changed(int value)
{
    // Signals raised by setvalue's own setRange and setValue are ignored here, or setvalue would
    // re-enter itself.
    if (!setting_)
        setvalue(value);
}

void PagedGrid::setvalue(int value)
{
    if (filling_) {
        pending_ = value;
        return;
    }
    // A request made while fill_ runs lands in pending_ and is handled by another pass of this
    // loop rather than by recursion. If several requests arrive during one fill, only the last one
    // is kept.
    std::optional<int> next = value;
    while (next) {
        // The range is read again on each pass, because a fill may have changed the list.
        const PageRange range = range_();
        setting_ = true;
        bar_->setRange(range.first, range.maximum());
        bar_->setValue(range.clamp(*next));
        setting_ = false;
        pending_.reset();
        filling_ = true;
        fill_(bar_->value());
        filling_ = false;
        next = pending_;
        pending_.reset();
    }
}

} // namespace lists

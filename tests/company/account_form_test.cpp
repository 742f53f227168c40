// The financial results window headless in the real main window: opened from the chart window's menu and its
// captions, for the chart stock and the second stock, from the statements and company values in the data folder.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>

#include "chart/main_window_app.h"
#include "company/account_form.h"
#include "company/statement_grid.h"
#include "platform/date.h"
#include "platform/recordfile.h"
#include "store/company_files.h"
#include "support/text_shown.h"

namespace account_form_test {

using platform::Currency;
using testing_support::Started;
using testing_support::whenopen;

namespace {

// IBM has statements (item k of period p holds k × 1000 + p) and company values; KO has neither.
void writecompanyfiles(App& app, platform::WindowRegistry& windows)
{
    // Both record files are written under the program folder's data directory, and the account
    // form is registered only after these writes.
    const std::filesystem::path data = app.folders.program_dir / "data";
    store::FinHeader fin_header;
    fin_header.count = 1;
    store::FinRec ibm;
    ibm.code = "IBM     ";
    ibm.shares_outstanding = Currency(2000000);
    ibm.dividend_per_share = Currency(2);
    // Earnings per share of 4 is why the first test expects the PER to be the chart price divided
    // by 4.
    ibm.earnings_per_share = Currency(4);
    ibm.equity_per_share = Currency(10);
    ibm.fiscal_month = Currency(12);
    ibm.unit_shares = Currency(100);
    platform::RecordFile fin(
        data / store::kFinFileName, store::kFinRecordLength, platform::RecordFile::Mode::ReadWrite);
    // Record 1 holds the header, whose count of 1 matches the single stock record written to
    // record 2.
    fin.write(1, store::encodefinheader(fin_header));
    fin.write(2, store::encodefinrec(ibm));

    store::AccHeader acc_header;
    acc_header.count = 1;
    store::AccRec entry;
    entry.code = "IBM     ";
    // Each period p steps the closing dates back one year from 2004, with a March row and a
    // December row, and items 2 to 29 hold k × 1000 + p. Every value is therefore distinct: for
    // example, item 3 of period 2 is 3002, so a shown number identifies its item and period.
    for (std::size_t p = 0; p < 4; ++p) {
        entry.closing_dates[0][p] = platform::makedate(2004 - static_cast<int>(p), 3, 31);
        entry.closing_dates[1][p] = platform::makedate(2004 - static_cast<int>(p), 12, 31);
        for (std::size_t k = 2; k < 30; ++k)
            entry.items[k][p] = Currency(static_cast<int>(k * 1000 + p));
    }
    platform::RecordFile acc(
        data / store::kAccFileName, store::kAccRecordLength, platform::RecordFile::Mode::ReadWrite);
    acc.write(1, store::encodeaccheader(acc_header));
    acc.write(2, store::encodeaccrec(entry));
    company::registeraccountform(app, windows);
}

// Sends only a left-button press with Control held at (2, 2), straight to the widget, with both
// local and global positions filled in. The first test uses it on caption label 1 as its second
// way to open the window.
void ctrlclick(QWidget* widget)
{
    const QPointF at(2, 2);
    QMouseEvent e(
        QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(widget, &e);
}

// An item missing from the table yields an empty string rather than a null dereference.
std::string cell(const account_Form& w, int row, int col)
{
    // The table's header is the grid's row 0.
    if (row == 0)
        return w.MSFlexGrid1->horizontalHeaderItem(col)->text().toStdString();
    // Grid row r above 0 is table row r − 1, because the header stands in for row 0.
    const QTableWidgetItem* item = w.MSFlexGrid1->item(row - 1, col);
    return item ? item->text().toStdString() : std::string();
}

// These texts are copied out while the window is open, so they can be checked after it is closed.
struct Seen {
    std::string caption;
    std::string sales_interim;
    std::string row15_label;
    std::string consolidated_row15_label;
    std::string consolidated_sales_interim;
    std::string per;
    std::string fiscal_month;
    // Starts at -1, so a callback that never ran cannot pass the check for 1.
    int move_base = -1;
};

// The callback is registered before open runs. Processing events afterwards lets the window open
// and the callback fire, which ran confirms.
Seen openandread(Started& s, const std::function<void()>& open)
{
    Seen seen;
    bool ran = false;
    whenopen<account_Form>(
        [&](account_Form& w) {
            seen.caption = w.windowTitle().toStdString();
            seen.move_base = s.app.chart_window.move_base;
            seen.sales_interim = cell(w, 2, 1);
            seen.row15_label = cell(w, 15, 0);
            // Switching to list 1 changes the grid's rows, so the first list is read before the
            // switch and the second list after it.
            w.Combo1->setCurrentIndex(1);
            seen.consolidated_row15_label = cell(w, 15, 0);
            seen.consolidated_sales_interim = cell(w, 2, 1);
            seen.per = w.Zaimu_Text[4]->text().toStdString();
            seen.fiscal_month = w.Zaimu_Text[11]->text().toStdString();
            // Closes the window from inside the callback; the first test checks that the registry
            // no longer holds it.
            w.Command2->click();
        },
        &ran);
    open();
    QApplication::processEvents();
    EXPECT_TRUE(ran);
    return seen;
}

} // namespace

TEST(AccountWindow, MenuAndCaptionClickShowTheChartStock)
{
    Started s(writecompanyfiles);
    ASSERT_NE(s.form, nullptr);
    // The expected PER is the chart's indicator price over the earnings per share of 4, formatted
    // as the form formats it.
    const std::string price
        = company::formatpattern(company::indicatorprice(s.app.db.chart).to_double() / 4, company::Pattern::Grouped2);
    // In round 0 the window is opened from the menu, and in round 1 by Ctrl-clicking caption label
    // 1.
    for (int how = 0; how < 2; ++how) {
        // Reset on each round, so the expected 1 can only come from opening the window.
        s.app.chart_window.move_base = 0;
        const Seen seen = openandread(s, [&] {
            if (how == 0)
                s.trigger("mnu_account_select");
            else
                ctrlclick(s.form->Label[1]);
        });
        EXPECT_EQ(seen.caption, "ポルカナ（決算・財務情報：" + s.app.db.cur_slot.name + "[IBM]）") << how;
        EXPECT_EQ(seen.move_base, 1) << how;
        EXPECT_EQ(seen.sales_interim, "3,000百万円　") << how;
        EXPECT_EQ(seen.row15_label, "　含み損益") << how;
        // The second list has 14 labelled rows against the first list's 16, so grid row 15 carries
        // no label there.
        EXPECT_EQ(seen.consolidated_row15_label, "") << how;
        EXPECT_EQ(seen.consolidated_sales_interim, "2,000百万円　") << how;
        EXPECT_EQ(seen.per, price + "倍　") << how;
        EXPECT_EQ(seen.fiscal_month, "12月　") << how;
    }
    // Flushes deferred deletions so that a window closed by Command2 is really gone before the
    // registry is asked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(s.windows.existing("account_Form"), nullptr);
}

TEST(AccountWindow, StockWithoutCompanyDataShowsPlaceholders)
{
    Started s(writecompanyfiles);
    ASSERT_NE(s.form, nullptr);
    // With no statements and zero company values, every figure reads "---"; the 3 among the values
    // is the expected fiscal month.
    s.app.db.cur_slot = s.app.db.second_slot; // the chart's second stock (the Dow) has no statements
    s.app.db.cur_slot.acc = store::kNoValue;
    s.app.db.cur_slot.fin = { Currency(0), Currency(0), Currency(0), Currency(0), Currency(0), Currency(0), Currency(0),
        Currency(3), Currency(1000) };
    const Seen seen = openandread(s, [&] { s.trigger("mnu_account_select"); });
    EXPECT_EQ(seen.sales_interim, "---百万円　");
    EXPECT_EQ(seen.consolidated_sales_interim, "---百万円　");
    EXPECT_EQ(seen.per, "---倍　");
    EXPECT_EQ(seen.fiscal_month, "3月　");
}

// Every text of the grid shows whole as the window opened from the chart window's menu paints it, in both lists:
// no two row labels are cut to the same "一株当たり…", and the value columns keep room for their texts.
TEST(AccountWindow, EveryTextOfTheGridShowsWhole)
{
    Started s(writecompanyfiles);
    ASSERT_NE(s.form, nullptr);
    bool ran = false;
    whenopen<account_Form>(
        [&](account_Form& w) {
            QTableWidget* grid = w.MSFlexGrid1;
            for (int list : { 0, 1 }) {
                // Events are processed after each switch so the grid is laid out for the new list
                // before any cell is measured.
                w.Combo1->setCurrentIndex(list);
                QApplication::processEvents();
                int labels = 0;
                for (int r = 0; r < grid->rowCount(); ++r)
                    for (int c = 0; c < grid->columnCount(); ++c) {
                        const QModelIndex index = grid->model()->index(r, c);
                        if (index.data().toString().isEmpty())
                            continue;
                        // Only column 0 holds labels; the other columns are checked but not
                        // counted.
                        labels += c == 0 ? 1 : 0;
                        EXPECT_TRUE(testing_support::cellshownwhole(grid, index))
                            << "list " << list << ", row " << r + 1 << ", column " << c;
                    }
                // The counts tie the check to every label row, so an empty or shortened grid
                // cannot pass.
                EXPECT_EQ(labels, list == 0 ? 16 : 14) << "every label row was looked at";
            }
            // The headings too, painted in the header over the columns they name.
            const QImage shot = testing_support::windowshot(grid);
            const QHeaderView* header = grid->horizontalHeader();
            // The header style's margin is trimmed from both sides of each section, leaving the
            // room its text is drawn in.
            const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            // Section positions are in the header viewport's coordinates; translating by at puts
            // them in the window's coordinates, and the visible part of the viewport is moved the
            // same way.
            const QPoint at = header->viewport()->mapTo(&w, QPoint());
            const QRect visible = header->viewport()->visibleRegion().boundingRect().translated(at);
            for (int c = 0; c < grid->columnCount(); ++c) {
                const QRect room
                    = QRect(header->sectionViewportPosition(c), 0, header->sectionSize(c), header->height())
                          .adjusted(margin, 0, -margin, 0)
                          .translated(at);
                EXPECT_TRUE(testing_support::textshownwhole(
                    shot, room, visible, grid->horizontalHeaderItem(c)->text(), header->font(), Qt::AlignCenter))
                    << "heading " << c;
            }
            w.Command2->click();
        },
        &ran);
    s.trigger("mnu_account_select");
    QApplication::processEvents();
    EXPECT_TRUE(ran);
}

} // namespace account_form_test

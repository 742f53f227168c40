// The chart window's list pane and list files: 管理ファイル, グループ選択, the automatic display, and the steps
// through the master and the consecutive-display, comparison and selected-stocks lists.
#include <algorithm>

#include <QLabel>
#include <QPalette>
#include <QScrollBar>
#include <QTableWidget>

#include "app/app.h"
#include "chart/chart_form.h"
#include "chart/layout_form.h"
#include "chart/serial_form.h"
#include "chart/show_chart.h"
#include "lists/chart_link_form.h"
#include "lists/chart_stock_menu_form.h"
#include "lists/group_form.h"
#include "lists/list_file_menus.h"
#include "lists/list_grid_form.h"
#include "lists/watch_list.h"
#include "platform/date.h"
#include "platform/qt/painter_canvas.h"
#include "platform/qt/picture_box.h"
#include "store/text_helpers.h"

// Steps back one stock (-1) in the master list. The next handler steps forward (+1).
void chart_Form::mnu_beforemeigaranormal_Click() { lists::chartnextstock(app_, -1); }

void chart_Form::mnu_aftermeigaranormal_Click() { lists::chartnextstock(app_, 1); }

// Gathers the callbacks that the chart:: list code calls back into this window: the list-file
// dialog and the redraw of the list pane.
chart::ListServices chart_Form::listservices()
{
    chart::ListServices services;
    services.last_data_date = app_.shell.last_data_date;
    services.chooselistfile = [this] {
        // The flag is cleared first so that, if serial_Form closes without setting it, the result
        // reads false.
        app_.chart_window.serial_dialog_ok = false;
        app_.windows.show_modal("serial_Form");
        backtofront();
        return app_.chart_window.serial_dialog_ok;
    };
    services.panechanged = [this](const chart::ListPane& pane, bool refilled) { showlistpane(pane, refilled); };
    return services;
}

// Lays the window out again. Cells are copied only when refilled is true, and the scroll settings
// are applied every time.
void chart_Form::showlistpane(const chart::ListPane& pane, bool refilled)
{
    chartlayout();
    QTableWidget* g = MSFlexGrid_List;
    if (refilled) {
        // Only the overlap of the two grids is copied. For example, with 10 grid rows and 25 pane
        // rows, rows 0 to 9 are filled.
        const int rows = std::min(g->rowCount(), pane.grid.rows());
        for (int r = 0; r < rows; ++r)
            for (int col = 0; col < std::min(g->columnCount(), pane.grid.cols()); ++col) {
                const platform::GridCell& cell = pane.grid.at(r, col);
                auto* item = new QTableWidgetItem(QString::fromStdString(cell.text));
                item->setTextAlignment(Qt::AlignCenter);
                item->setForeground(lists::screencolor(cell.fore_color));
                // ItemIsEditable is left out, so the cells can be selected but not edited.
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                g->setItem(r, col, item);
            }
    }
    VScroll_List->setRange(0, pane.scroll_max);
    VScroll_List->setSingleStep(pane.small_change);
    VScroll_List->setPageStep(pane.large_change);
    VScroll_List->setValue(pane.scroll_value);
    // The grid's own bar is set to the same value as VScroll_List so the two stay in step.
    g->verticalScrollBar()->setValue(pane.scroll_value);
}

// Selects the rows of the current position, in columns 0 and 1. The personal list wins over the
// comparison list, which wins over the serial list; positions start at 1. A comparison entry takes
// two rows, so compare_position 3 selects rows 4 and 5.
void chart_Form::highlightlistrows()
{
    QTableWidget* g = MSFlexGrid_List;
    g->clearSelection();
    const chart::ListState& ls = app_.chart_window.list;
    int first = -1, last = -1;
    if (ls.personal_mode != 0)
        first = last = ls.personal_position - 1;
    else if (ls.comp_mode != 0)
        first = 2 * ls.compare_position - 2, last = first + 1;
    else
        first = last = ls.serial_position - 1;
    // last is clamped to the grid's last row. With no rows it becomes -1, and nothing is selected.
    last = std::min(last, g->rowCount() - 1);
    if (first >= 0 && first <= last)
        g->setRangeSelected(QTableWidgetSelectionRange(first, 0, last, 1), true);
}

void chart_Form::mnu_serial_select_Click()
{
    // The chosen group kind is handed to lists::groupchoice, and the window comes back to the
    // front after it.
    lists::groupchoice(app_, lists::kGroupSerial);
    backtofront();
}

void chart_Form::mnu_compare_select_Click()
{
    lists::groupchoice(app_, lists::kGroupCompare);
    backtofront();
}

namespace {

// The date passed in is today's local date without its time, together with the current
// personal-list position.
lists::WatchContext watchcontext(App& app)
{
    return { app.db, app.lists, app.folders.Vemoinidir, app.prompter, platform::dateonly(app.clock.now_local()),
        app.chart_window.list.personal_position };
}

} // namespace

// The windows the list-file code opens: serial_Form, personal_Form, and the return of this window
// to the front.
lists::ListFileWindows chart_Form::listfilewindows()
{
    lists::ListFileWindows w;
    w.serialdialog = [this] { app_.windows.show_modal("serial_Form"); };
    w.listeditor = [this] { app_.windows.show_modal("personal_Form"); };
    w.tofront = [this] { backtofront(); };
    return w;
}

void chart_Form::mnu_meigaraserialfile0_Click()
{
    // frozen is held for the whole of choosedisplayfile and is released when the handler returns.
    lists::FrozenWindow frozen(this);
    lists::choosedisplayfile(
        app_.chartcontext(), listservices(), app_.lists.watch, listfilewindows(), lists::kWatchSerial);
}

void chart_Form::mnu_meigaracompfile0_Click()
{
    lists::FrozenWindow frozen(this);
    lists::choosedisplayfile(
        app_.chartcontext(), listservices(), app_.lists.watch, listfilewindows(), lists::kWatchCompare);
}

void chart_Form::mnu_meigarapersonalfile0_Click()
{
    lists::FrozenWindow frozen(this);
    // Opening personal file 0 is the same as stepping forward in the personal list.
    aftermeigarapersonal();
}

// Opens personal_Form in make mode for list kind index, seeded with the current stock's code
// without blanks. When a code is chosen there, its chart is shown with move_base 1 and label 0
// takes the fix-base color.
void chart_Form::mnu_meigarafilemake_Click(int index)
{
    lists::WatchState& watch = app_.lists.watch;
    watch.personal_list_kind = index;
    watch.personal_edit_mode = lists::kEditMake;
    app_.lists.stocklist_kind = 0;
    watch.personal_code = store::removeblanks(app_.db.cur_slot.code);
    // Cleared so that a code left over from an earlier edit is not taken as this window's choice.
    watch.personal_selected_code.clear();
    app_.windows.show_modal("personal_Form");
    lists::FrozenWindow frozen(this);
    lists::bringtofront(this);
    // An empty code means personal_Form closed without a choice, so nothing is drawn.
    if (watch.personal_selected_code.empty())
        return;
    lists::BusyCursor busy;
    app_.chart_window.move_base = 1;
    chartlayout();
    std::string code = watch.personal_selected_code;
    chart::showchart(app_.chartcontext(), code);
    QPalette p = Label[0]->palette();
    p.setColor(
        QPalette::Window, platform::to_qcolor(chart::resolvedcolor(app_.settings.chartcommoncolor.chartfixbase_color)));
    Label[0]->setPalette(p);
}

void chart_Form::mnu_meigarafilerevision_Click(int index)
{
    lists::WatchContext watch = watchcontext(app_);
    lists::reviselistfile(app_.chartcontext(), listservices(), watch, listfilewindows(), index);
}

void chart_Form::listmakecommand(int index)
{
    // Only key_adm_make_check 1 skips the editor: the current stock is added straight to list
    // index with addmeigaralist.
    if (app_.settings.chartaction.key_adm_make_check != 1) {
        mnu_meigarafilemake_Click(index);
        return;
    }
    app_.lists.watch.personal_edit_mode = lists::kEditMake;
    app_.lists.watch.personal_list_kind = index;
    lists::WatchContext watch = watchcontext(app_);
    lists::addmeigaralist(watch, store::removeblanks(app_.db.cur_slot.code));
}

void chart_Form::mnu_listView_Click(bool quiet)
{
    lists::BusyCursor busy;
    lists::FrozenWindow frozen(this);
    // ChartList is set before Form_Resize so that the new layout includes the list pane. quiet
    // picks refreshlistpanequietly over refreshlistpane.
    app_.registry_values.ChartList = true;
    Form_Resize();
    if (quiet)
        chart::refreshlistpanequietly(app_.chartcontext(), listservices());
    else
        chart::refreshlistpane(app_.chartcontext(), listservices());
}

void chart_Form::mnu_listhide_Click()
{
    lists::FrozenWindow frozen(this);
    // ChartList is cleared before Form_Resize so that the layout drops the list pane.
    app_.registry_values.ChartList = false;
    Form_Resize();
}

serial_Form* chart_Form::serialform()
{
    // The true argument asks the registry to build serial_Form when it is not loaded, and the cast
    // gives null when the window is not a serial_Form.
    return qobject_cast<serial_Form*>(lists::registeredwindow(app_, "serial_Form", true));
}

// The toolbar's automatic-display button shows the display's state, whichever control started or stopped it.
void chart_Form::mnu_autodisplaystart_Click()
{
    // Starting goes through serial_Form; the toolbar is updated even when no dialog was found.
    if (serial_Form* dialog = serialform())
        dialog->mnu_autodisplaystart_Click();
    showtoolbarpressed();
}

void chart_Form::mnu_autodisplaystop_Click()
{
    if (serial_Form* dialog = serialform())
        dialog->mnu_autodisplaystop_Click();
    showtoolbarpressed();
}

void chart_Form::VScroll_List_Change()
{
    lists::FrozenWindow frozen(this);
    // VScroll_List drives the grid's own scroll bar.
    MSFlexGrid_List->verticalScrollBar()->setValue(VScroll_List->value());
}

void chart_Form::MSFlexGrid_List_MouseDown(int button, int row)
{
    // Only button 1 acts. When listpanemousedown returns false the selection is cleared.
    // applychecks runs in both cases.
    if (button != 1)
        return;
    lists::FrozenWindow frozen(this);
    if (!chart::listpanemousedown(app_.chartcontext(), row))
        MSFlexGrid_List->clearSelection();
    applychecks();
}

void chart_Form::MSFlexGrid_List_MouseUp(int button, int row)
{
    if (button != 1)
        return;
    lists::FrozenWindow frozen(this);
    // A handled release marks the current position's rows through highlightlistrows; otherwise the
    // selection is cleared.
    if (chart::listpanemouseup(app_.chartcontext(), row))
        highlightlistrows();
    else
        MSFlexGrid_List->clearSelection();
    // The keys go back to the charts: chart 2 (or the table's scroll bar) unless chart 1 fills the window, then
    // chart 1 unless chart 2 does.
    const platform::Currency share = app_.registry_values.Chart1Hiritu;
    // Chart1Hiritu of 1 means chart 1 fills the window and 0 means chart 2 does. The checks
    // compare the currency exactly.
    if (share != platform::Currency(1)) {
        if (Picture2->isVisible())
            Picture2->setFocus();
        else if (VScroll1->isVisible())
            VScroll1->setFocus();
    }
    if (share != platform::Currency(0))
        Picture1->setFocus();
}

void chart_Form::mnu_beforemeigaraserial_Click()
{
    // The serial and comparison steps pass -1 or +1 together with listservices to the chart:: step
    // functions.
    chart::mnu_meigaraserial_step(app_.chartcontext(), listservices(), -1);
}

void chart_Form::mnu_aftermeigaraserial_Click()
{
    chart::mnu_meigaraserial_step(app_.chartcontext(), listservices(), 1);
}

void chart_Form::mnu_beforemeigaracomp_Click() { chart::mnu_meigaracomp_step(app_.chartcontext(), listservices(), -1); }

void chart_Form::mnu_aftermeigaracomp_Click() { chart::mnu_meigaracomp_step(app_.chartcontext(), listservices(), 1); }

// Steps back one entry in the personal list. The next line steps forward.
void chart_Form::beforemeigarapersonal() { chart::meigarapersonal_step(app_.chartcontext(), listservices(), -1); }

void chart_Form::aftermeigarapersonal() { chart::meigarapersonal_step(app_.chartcontext(), listservices(), 1); }

void chart_Form::mnu_aftermeigaraserialchart_Click()
{
    chart::mnu_aftermeigaraserialchart_Click(app_.chartcontext(), listservices());
}

void chart_Form::steppersonalchosen(int last_position)
{
    // last_position is handed on unchanged to chart::steppersonalchosen.
    chart::steppersonalchosen(app_.chartcontext(), listservices(), last_position);
}

// The chart window's caption labels under the mouse, and the pop-up window and menus they show.
#include <optional>

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

#include "app/app.h"
#include "chart/caption_labels.h"
#include "chart/chart2_legend.h"
#include "chart/chart2_title.h"
#include "chart/chart_form.h"
#include "chart/date_jump.h"
#include "chart/pointer/chart_pointer.h"
#include "chart/rank_tip.h"
#include "lists/chart_link_form.h"
#include "lists/picker.h"
#include "platform/qt/virtual_keys.h"

void chart_Form::Label5_MouseDown(int button)
{
    // Returns the date chosen in calendar_Form, which opens modally on app_.lists.calendar_date,
    // and brings the chart window back to the front before chart::Label5_MouseDown acts on that
    // date.
    auto pick = [this] {
        std::string date = lists::pickmodal(app_.windows, "calendar_Form", app_.lists.calendar_date);
        lists::bringtofront(this);
        return date;
    };
    chart::Label5_MouseDown(app_.chartcontext(), button, pick);
}

// Returns true when label n has a handler for this press or release, and false so the caller can
// handle the event itself. Releases on labels 0, 1 and 6 only close the pop-up their press may
// have opened. For example, a release on label 3 returns false, and so does a press on label 4.
bool chart_Form::labelmouse(int n, bool press, const QMouseEvent& event)
{
    // Qt's button and modifiers become the plain numbers that the chart:: functions compare with
    // kLeftButton and kRightButton.
    const int button = platform::mousebuttonnumber(event.button());
    const int shift = platform::shiftmask(event.modifiers());
    const QPoint at = event.position().toPoint();
    if (!press) {
        if (n == 2)
            Label2_MouseUp();
        else if (n == 7)
            Label7_MouseUp();
        else if (n == 0 || n == 1 || n == 6)
            closetooltip();
        else
            return false;
        return true;
    }
    switch (n) {
    case 0:
        Label0_MouseDown(button, shift, at);
        return true;
    case 1:
        Label1_MouseDown(button, shift, at);
        return true;
    case 2:
        Label2_MouseDown(button, shift, at);
        return true;
    case 3:
        // Label 3 only steps through lists and opens no pop-up or menu, so it gets no position.
        Label3_MouseDown(button, shift);
        return true;
    case 5:
        Label5_MouseDown(button);
        return true;
    case 6:
        Label6_MouseDown(button, shift, at);
        return true;
    case 7:
        Label7_MouseDown(button, shift, at);
        return true;
    case 12:
        Label12_MouseDown(button, shift, at);
        return true;
    default:
        return false;
    }
}

// The registry is asked with true here, unlike closetooltip's false, so the registered pop-up is
// built when needed. own_tooltip_ is created only once and then reused; its parent is inner_ when
// that is set.
Tooltip_Form* chart_Form::tooltip()
{
    if (auto* form = qobject_cast<Tooltip_Form*>(lists::registeredwindow(app_, "Tooltip_Form", true)))
        return form;
    // A chart window built outside the window registry keeps a pop-up of its own in its own area.
    if (!own_tooltip_)
        own_tooltip_ = new Tooltip_Form(inner_ ? inner_.data() : this);
    return own_tooltip_;
}

// Both pop-ups are closed, because either one may be the one showing.
void chart_Form::closetooltip()
{
    // Unloading a pop-up that is not loaded does nothing, so none is built here.
    if (auto* form = qobject_cast<Tooltip_Form*>(lists::registeredwindow(app_, "Tooltip_Form", false)))
        form->unload();
    if (own_tooltip_)
        own_tooltip_->unload();
}

// The menu is looked up by object name in the hidden menu bar and opened at the label-local point
// mapped to the screen. A name with no menu does nothing.
void chart_Form::popupmenu(const char* name, const QWidget* label, QPoint at)
{
    if (QMenu* menu = menubar->findChild<QMenu*>(QString::fromLatin1(name)))
        menu->popup(label->mapToGlobal(at));
}

// A left press shows the list tooltip and a right press opens mnu_modefileselect. Any other button
// does nothing.
void chart_Form::Label0_MouseDown(int button, int, QPoint at)
{
    if (button == chart::kLeftButton)
        tooltip()->popup(chart::listtooltip(app_.chart_window, app_.settings), Label[0], at);
    else if (button == chart::kRightButton)
        popupmenu("mnu_modefileselect", Label[0], at);
}

void chart_Form::Label1_MouseDown(int button, int shift, QPoint at) { rankpress(false, button, shift, at); }

void chart_Form::Label6_MouseDown(int button, int shift, QPoint at) { rankpress(true, button, shift, at); }

// second_stock picks label 6 over label 1 and sets move_base. For example, a press on the
// second-stock label that yields Note sets move_base to 0, shows note_Form modally and then calls
// backtofront.
void chart_Form::rankpress(bool second_stock, int button, int shift, QPoint at)
{
    const chart::RankPress press = chart::rankpress(second_stock, app_.view.chart_kind, button, shift);
    if (press == chart::RankPress::None)
        return;
    if (press == chart::RankPress::RankTip) {
        tooltip()->popup(chart::showranktip(app_.chartcontext(), second_stock), Label[second_stock ? 6 : 1], at);
        return;
    }
    // The note and company windows show the chart stock for move_base 1 and the second stock for 0.
    app_.chart_window.move_base = second_stock ? 0 : 1;
    app_.windows.show_modal(press == chart::RankPress::Note ? "note_Form" : "account_Form");
    backtofront();
}

// The action comes from chart::label2action(button, shift). DayUnit calls view_day_Click(1) only
// when askdayunit returns true. That call rewrites the view_day captions from view_day_unit and
// then selects item 1.
void chart_Form::Label2_MouseDown(int button, int shift, QPoint at)
{
    switch (chart::label2action(button, shift)) {
    case chart::Label2Action::None:
        return;
    case chart::Label2Action::Overlay:
        chart::drawdailyoverlay(app_.chartcontext());
        return;
    case chart::Label2Action::Legend:
        tooltip()->popup(chart::chart1legend(app_.settings, app_.chart_window), Label[2], at);
        return;
    case chart::Label2Action::ExtraView:
        chart::switchextraview(app_.chartcontext());
        return;
    case chart::Label2Action::DayUnit:
        if (chart::askdayunit(app_.prompter, view_day_unit))
            view_day_Click(1);
        return;
    }
}

void chart_Form::Label2_MouseUp()
{
    // The pop-up opened by the press is closed before label2release runs.
    closetooltip();
    chart::label2release(app_.chart_window, *this);
}

// With no step nothing happens. A direction above zero goes to the "after" handler, and zero or
// below goes to the "before" one. For example, direction -1 with Serial calls
// mnu_beforemeigaraserial_Click.
void chart_Form::Label3_MouseDown(int button, int shift)
{
    const std::optional<chart::Label3Step> step = chart::label3step(button, shift);
    if (!step)
        return;
    const bool next = step->direction > 0;
    switch (step->sequence) {
    case chart::StepSequence::Personal:
        next ? aftermeigarapersonal() : beforemeigarapersonal();
        return;
    case chart::StepSequence::Serial:
        next ? mnu_aftermeigaraserial_Click() : mnu_beforemeigaraserial_Click();
        return;
    case chart::StepSequence::Compare:
        next ? mnu_aftermeigaracomp_Click() : mnu_beforemeigaracomp_Click();
        return;
    case chart::StepSequence::Master:
        next ? mnu_aftermeigaranormal_Click() : mnu_beforemeigaranormal_Click();
        return;
    }
}

void chart_Form::Label12_MouseDown(int button, int shift, QPoint at)
{
    // Menu opens mnu_secondchartselect under label 12, and Linkage asks about chart-window linkage
    // through the prompter.
    switch (chart::label12action(app_.view.chart_kind, button, shift)) {
    case chart::Label12Action::None:
        return;
    case chart::Label12Action::Menu:
        popupmenu("mnu_secondchartselect", Label[12], at);
        return;
    case chart::Label12Action::Linkage:
        chart::asklinkage(app_.prompter, app_.chart_window);
        return;
    }
}

// The legend pop-up opens only when the legend is not empty, so a press never shows a blank
// pop-up.
void chart_Form::Label7_MouseDown(int button, int shift, QPoint at)
{
    const chart::Label7Press press = chart::Label7_MouseDown(app_.chartcontext(), *this, button, shift);
    if (press.action == chart::Label7Action::Menu)
        popupmenu("mnu_chartselect", Label[7], at);
    else if (press.action == chart::Label7Action::Legend && !chart::legendempty(press.legend))
        tooltip()->popup(press.legend, Label[7], at);
}

void chart_Form::Label7_MouseUp()
{
    closetooltip();
    // When chart::Label7_MouseUp returns a rename, the matching menu item's caption is changed
    // through renameitem.
    const std::optional<chart::CompositeRename> rename = chart::Label7_MouseUp(app_.chartcontext(), *this);
    if (rename)
        renameitem(rename->control, rename->index, rename->text);
}

// chart_Form: the chart window — chart 1 and chart 2 with their extra-view panels, caption labels, the data
// table and the list pane — and its registration in the window registry.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "chart/command_table.h"
#include "chart/list_stepping.h"
#include "chart/print_form.h"
#include "chart/surface.h"
#include "chart/toolbar.h"
#include "chart/tooltip_form.h"
#include "chart/view_menus.h"
#include "platform/qt/mdi_documents.h"

class QAction;
class QHideEvent;
class QKeyEvent;
class QLabel;
class QTimer;
class QMenuBar;
class QMouseEvent;
class serial_Form;
class QMdiArea;
class QScrollBar;
class QTableWidget;
class QToolBar;
struct App;

namespace chart {
struct LinkedScrolling;
}
namespace lists {
class BusyCursor;
struct ListFileWindows;
}
namespace platform {
class PictureBox;
class WindowRegistry;
}

class chart_Form : public QWidget,
                   public chart::ChartSurface,
                   public platform::MdiDocument,
                   public chart::ChartCommandSink {
    Q_OBJECT
public:
    explicit chart_Form(App& app, QWidget* parent = nullptr);
    ~chart_Form() override;

    // The main window's status bar and its panels 1 … 10, which the chart's readouts write; they take a font of
    // fixed pitch so that the readouts' blank padding lines up.
    void attachstatusbar(QWidget* status_bar, const std::array<QLabel*, 10>& panels);
    // The main window whose inner area (`inner`, the area behind its document windows) the layout fills while
    // the window is maximised, and whose status bar spans that area; restored, the window is laid out in its own
    // client area. Without a main window the window lays itself out in its own area.
    void attachmainwindow(QWidget* main, QWidget* inner);

    // Loading: the window's own values and the flags it sets for the charts.
    void Form_Load();
    // Every activation shows the readout panels; the first one in a run lays the window out and draws.
    void Form_Activate() override;
    // The complete redraw: both panes and every caption emptied, the tables and the list pane hidden, then the
    // layout and both charts when a stock is shown.
    void Form_Resize();
    // Places, sizes, colours and shows the controls for the window's size and the view settings: the main
    // window's inner area while maximised (or hidden), the window's own client area while restored.
    void chartlayout();

    // The window's menu bar, shown in the main window's bar while this window is the active document window.
    QMenuBar* documentmenubar() override { return menubar; }
    // Runs the handler of a menu item by its control's name and Index, as the dispatch table routes it, or opens
    // the その他 window it names; an item without a function, or whose command is off in this copy, does nothing.
    void menuclick(const std::string& control, int index);
    // The controls that menuclick runs a handler for: the dispatch table's and the その他 windows'.
    static std::vector<std::string_view> routedmenucontrols();
    // 銘柄選択's items by their Index: the stock lists, the search, the selected stocks and the ranking.
    void meigara_mnuselect_Click(int index);
    // A command code's handler with its Index, as the command table names it: a menu item's handler, or the
    // logic of the paging, linked-scrolling, flip, web-page, second-stock and list-addition codes.
    void runhandler(chart::ChartHandler handler, int index) override;
    // Whether linked scrolling moves this window's chart: it is the main window's current document window and
    // maximised (also while another program has the keyboard: the other copies send while their user types).
    bool linkedscrollingqualifies() const;
    // Linked scrolling as this copy takes part in it: the copies' socket folder, this copy's own socket (never
    // sent to), whether this window qualifies, and this copy's own move.
    chart::LinkedScrolling linkedscrolling();
    // The key handler: a letter starts the code entry, and a key bound in the key-assignment table runs its
    // command code; a consumed key comes back as keycode and shift 0.
    void Form_KeyDown(int& keycode, int& shift);
    // The key preview: while this is the MDI area's active document window, maximised or not, every key reaches
    // Form_KeyDown before the control with the focus (or the main window's background) acts on it. True when
    // the key was this window's; the event is then accepted when the key was consumed.
    bool Form_KeyPreview(QKeyEvent& event) override;
    // The hidden stock-stepping and paging items: previous and next stock through the master; a page back
    // and forward of chart 1 (paging then moves the daily position).
    void mnu_beforemeigaranormal_Click();
    void mnu_aftermeigaranormal_Click();
    void mnu_leftchart_Click();
    void mnu_rightchart_Click();
    // The hidden list-stepping items and the selected stocks' steps: the previous and next entry of the
    // consecutive-display, comparison and selected-stocks lists, and one step of whichever file list is current.
    void mnu_beforemeigaraserial_Click();
    void mnu_aftermeigaraserial_Click();
    void mnu_beforemeigaracomp_Click();
    void mnu_aftermeigaracomp_Click();
    void beforemeigarapersonal();
    void aftermeigarapersonal();
    void mnu_aftermeigaraserialchart_Click();
    // A pick of the selected-stocks window shown through the selected-stocks list (`last_position`: the
    // picked entry's position less one).
    void steppersonalchosen(int last_position);
    // What the list steppers use in this window: the newest trading day, the consecutive-display dialog and the
    // list pane.
    chart::ListServices listservices();
    // グループ選択: a consecutive-display or comparison group file chosen in the group files window starts its list.
    void mnu_serial_select_Click();
    void mnu_compare_select_Click();
    // 管理ファイル: choosing the file to step through (or the selected stocks), making a list and revising one
    // (Index 1 consecutive display, 2 comparison, 3 selected stocks) in the list editor.
    void mnu_meigaraserialfile0_Click();
    void mnu_meigaracompfile0_Click();
    void mnu_meigarapersonalfile0_Click();
    void mnu_meigarafilemake_Click(int index);
    void mnu_meigarafilerevision_Click(int index);
    // What the command codes of 作成 do (the same Index values): with key_adm_make_check 1 the chart stock goes
    // straight to the work list of that kind, else the list editor opens as 作成 does.
    void listmakecommand(int index);
    // The list pane shown (and filled from the current list) or hidden; shown quietly at the first activation,
    // where a list file that is not set or missing leaves it empty without a question.
    void mnu_listView_Click(bool quiet = false);
    void mnu_listhide_Click();
    // The automatic display of the consecutive-display dialog, started and stopped.
    void mnu_autodisplaystart_Click();
    void mnu_autodisplaystop_Click();
    // The list pane's scroll bar and the left button on a row of its grid (other buttons do nothing).
    void VScroll_List_Change();
    void MSFlexGrid_List_MouseDown(int button, int row);
    void MSFlexGrid_List_MouseUp(int button, int row);
    // Chart 2's menus: the chart kind (a second-stock kind asks for the stock in the search window), the price
    // tables, the weekly and monthly sub-charts and the second-stock views; each moves the check marks.
    void mnu_chart_Click(int index);
    void mnu_chartdata_Click(int index);
    void mnu_wchartsubchart_Click(int index);
    void mnu_mchartsubchart_Click(int index);
    void mnu_secondchart_Click(int index);
    // The view menu: bars per screen, an enlarged pane, the pane ratio (both laid out again), the split factor.
    void view_day_Click(int index);
    void view_full_Click(int index);
    void view_ratio_Click(int index);
    void view_revision_Click(int index);
    // The user moved the price table's scroll bar.
    void VScroll1_Change();
    // The view menu's options: the point-and-figure box size, the simulation's marks, the date at which the next
    // stock opens; and the hidden steps to the previous and next simulated trade.
    void pandfnehaba_Click(int index);
    void simdateview_Click(int index);
    void meigara_viewdate_Click(int index);
    void mnu_simulation_beforeday_Click();
    void simulationnextday();
    // その他: the key assignment, the intraday download, today's prices, the stock note and the financial
    // information of the chart stock (a window this program does not hold says so in a message), and the help file.
    void mnu_key_select_Click();
    void mnu_daily_select_Click();
    void mnu_real_select_Click();
    void mnu_note_select_Click();
    void mnu_account_select_Click();
    void mnu_help_select_Click();
    // 印刷: both charts on one page of one print job, through the printer dialog below.
    void mnu_print_select_Click();
    // The printer dialog that 印刷 shows; a test puts one in its place that returns a PDF printer of its own.
    chart::PrinterDialog printer_dialog = chart::runprinterdialog;
    // A press on chart 1's date caption (1 left, 2 right): a date picked on the calendar, and chart 1 ends (left)
    // or starts (right) there.
    void Label5_MouseDown(int button);
    // The other caption labels under the mouse (buttons 1 left, 2 right, 4 middle; shift state 1 Shift, 2 Ctrl,
    // 4 Alt; `at` the pointer in pixels within the label): the list pop-up and the 管理ファイル menu (Label0), the
    // ranking pop-up or the stock's note and company windows (Label1 the chart stock, Label6 the second stock),
    // chart 1's legend, overlay, extra view and day-count base (Label2), the stock steps (Label3), the
    // second-stock menu and the linkage question (Label12). The releases of Label0, 1, 2 and 6 close the pop-up.
    void Label0_MouseDown(int button, int shift, QPoint at);
    void Label1_MouseDown(int button, int shift, QPoint at);
    void Label2_MouseDown(int button, int shift, QPoint at);
    void Label2_MouseUp();
    void Label3_MouseDown(int button, int shift);
    void Label6_MouseDown(int button, int shift, QPoint at);
    void Label12_MouseDown(int button, int shift, QPoint at);
    // Chart 2's title: the right button pops up the チャート２ menu; the left one shows chart 2's legend, or with
    // Shift steps the composite chart (drawn and named in the menu on release) and with Shift+Ctrl shows every
    // kept intraday day until the release.
    void Label7_MouseDown(int button, int shift, QPoint at);
    void Label7_MouseUp();
    void closetooltip();
    // The caption labels' pop-up window, built on first use.
    Tooltip_Form* tooltip();
    // The trend-line menu: show, hide, delete; the check marks of show and hide follow ShowTrendline.
    void mnu_trendView_Click();
    void mnu_trendHide_Click();
    void mnu_trendDelete_Click();
    // The mouse on chart 1 and chart 2, in the panes' units (buttons 1 left, 2 right, 4 middle; shift state 1
    // Shift, 2 Ctrl, 4 Alt).
    void picture1_MouseDown(int button, int shift, double x, double y);
    void Picture1_MouseMove(int button, int shift, double x, double y);
    void Picture1_MouseUp(int button, int shift, double x, double y);
    // Chart 2 takes the focus on a click (the arrow keys' click too); a press that stops the automatic display lets
    // toolbar button 21 up.
    void Picture2_MouseDown(int button, int shift, double x, double y);
    void Picture2_MouseMove(int button, int shift, double x, double y);
    void Picture2_MouseUp(int button, int shift, double x, double y);
    // A key that the key preview left, typed while chart 2 has the focus (virtual-key code; shift 1 Shift, 2 Ctrl,
    // 4 Alt): Shift alone with ← or → pages the linked chart windows; any other shift state with ← or → is chart
    // 2's plain click (left for ←, right for →).
    void Picture2_KeyDown(int keycode, int shift);

    // chart::ChartSurface
    platform::Canvas& picture(int n) override;
    void setpicturevisible(int n, bool visible) override;
    double laidoutheight(int n) override;
    void setpictureheight(int n, double height_twips) override;
    void setcaption(const std::string& text) override;
    void setlabel(int n, const std::string& text) override;
    void setlabelcolor(int n, platform::Color color) override;
    void setlabelalignment(int n, int alignment) override;
    void setstatuspanel(int n, const std::string& text) override;
    void setstatuspanelvisible(int n, bool visible) override;
    void setbusy(bool on) override;
    void setgridvisible(bool visible) override;
    void setvscroll1(int maximum, int value) override;
    void setvscroll1range(int maximum, int page) override;
    double gridwidth() override;
    double gridheight() override;
    void setgrid(const platform::GridData& grid) override;
    void showwindow() override;

    // The toolbar: a button's own mouse press with its modifier keys (1 Shift, 2 Ctrl, 4 Alt), then its click by
    // Index; the paging timer's tick, which moves one bar (or pages the linked windows one bar) while a paging
    // button is latched.
    void Toolbar1_MouseDown(int shift);
    void Toolbar1_ButtonClick(int index);
    void chart_move_Timer_Timer();
    // The toolbar button of an Index; nullptr for a separator or an Index outside the toolbar.
    QAction* toolbarbutton(int index) const;
    // ウインドウ: the main window's outer frame in a quarter or a half of its screen's work area (Index 1 … 8).
    void mnu_windowselect_Click(int index);
    // 株価目盛りの設定: the fixed price-scale dialog, modal.
    void fixscale_Click();

    // The controls, under their names.
    QMenuBar* menubar;
    QToolBar* Toolbar1;
    std::array<QLabel*, 13> Label {}; // Label0 … Label12
    platform::PictureBox* Picture1;
    platform::PictureBox* Picture2;
    platform::PictureBox* Picture3;
    platform::PictureBox* Picture4;
    QTableWidget* MSFlexGrid1;
    QScrollBar* VScroll1;
    QTableWidget* MSFlexGrid_List;
    QScrollBar* VScroll_List;
    QTimer* chart_move_Timer;

    // Form-level values, reset at every load: the bar count of the first days-shown choice. The pointer state
    // (chart::PointerState) is reset with them.
    int view_day_unit = 60;

    // The texts last written to the status panels 1 … 10 (also without an attached status bar).
    const std::array<std::string, 11>& statustexts() const { return status_texts_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The status bar's font fitted again to the panels' texts and the bar's width.
    void fitstatuspanels();
    // This window is the one whose keys the user types: the active document window of its area, or active on
    // its own.
    bool isactivedocument() const;
    // A key typed into this window with `watched` holding the focus: Form_KeyDown runs first; true when the
    // key was consumed.
    bool previewkey(QObject* watched, QKeyEvent& event);
    // Form_KeyDown for a key event; true when the key was consumed.
    bool keydown(const QKeyEvent& event);
    // The key preview follows every control of the window, also those added later, and the MDI frame.
    void watchkeys(QObject* object);

    // Builds the menus from the chart menu table and writes the captions that the settings and the key table
    // give them.
    void buildmenus();
    // Shows the check marks that the chart state holds on the checkable menu items.
    void applychecks();
    // The settings and the remembered pane share that the view menu changes.
    chart::ViewSettings viewsettings();
    // Opens the window of an その他 item and does what the chart window does once it has closed.
    void openotherwindow(const char* control);
    // The check marks of the trend-line menu from ShowTrendline.
    void showtrendchecks();
    // The list pane after a step: laid out for the list's length and highlight, its cells written when the list
    // was started, and scrolled to the scroll bar's value.
    void showlistpane(const chart::ListPane& pane, bool refilled);
    // The current entry's rows highlighted in the list pane, or none.
    void highlightlistrows();
    // Frozen, in front: what the chart window does after a modal window closed.
    void backtofront();
    // The consecutive-display dialog and the list editor as the 管理ファイル commands show them.
    lists::ListFileWindows listfilewindows();
    // The consecutive-display dialog, loaded now when it is not.
    serial_Form* serialform();
    // A press or release on caption label n: runs its handler; false for a label and event that have none.
    bool labelmouse(int n, bool press, const QMouseEvent& event);
    // A market caption's press for the chart stock or the second stock.
    void rankpress(bool second_stock, int button, int shift, QPoint at);
    // One of the window's menus popped up at the pointer on a label.
    void popupmenu(const char* name, const QWidget* label, QPoint at);
    // The composite items of the three periods named after their current charts, each keeping its key name.
    void namecomposites();
    // A menu item's caption changed to `text`, the key name after its Tab kept.
    void renameitem(const std::string& control, int index, const std::string& text);

    // The toolbar's buttons with their images, tool tips and the press watch; the timer's tick bound.
    void buildtoolbar();
    // The pressed states the state shows: the latched paging button, the enlarged pane, the list pane, the
    // automatic display and the flip. Set from code, they run no handler.
    void showtoolbarpressed();
    // The latched paging buttons let up and the paging timer off.
    void stopcontinuouspaging();

    App& app_;
    std::array<QAction*, chart::kToolbarButtonCount + 1> toolbar_buttons_ {}; // by Index; none for separators
    QWidget* status_bar_ = nullptr;
    QPointer<QWidget> main_;
    QPointer<QWidget> inner_;
    std::array<QLabel*, 10> status_panels_ {};
    std::array<std::string, 11> status_texts_;
    double status_points_ = 0; // the status bar's font size that the last layout gave it
    std::unique_ptr<lists::BusyCursor> busy_; // the hourglass while paging or stepping runs
    bool resizing_ = false;
    // The pictures' heights in twips as the last placed layout gave them; 0 before any.
    std::array<double, 4> laid_out_heights_ {};
    QPointer<Tooltip_Form> own_tooltip_; // the pop-up of a chart window built outside the window registry
};

namespace chart {
// Registers chart_Form in the window registry, built on first use inside the main window's MDI area (or on its
// own without one), and makes it the window that the App's chart logic draws on.
void registerchartform(App& app, platform::WindowRegistry& windows, QMdiArea* area);
// Opens this copy's linked-scrolling socket `name` in `folder` (the program passes platform::linkfolder() and
// its process number) and, for as long as `owner` lives, moves the chart window's chart for each command that
// another copy sends while that window is maximised and current. False when the socket could not be opened:
// this copy then only sends.
bool openlinkreceiver(App& app, QObject* owner, const std::filesystem::path& folder, std::string_view name);
}

// What both maintenance windows share on their controls: the system-file viewer on a grid and its scroll bar, the
// code, date and stock-information fields read into and written from FieldTexts, the file choosers, and the tools'
// runs with the window's opening and closing.
#pragma once

#include <QObject>
#include <QPointer>
#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "maintenance/day_correction.h"
#include "maintenance/fields.h"
#include "maintenance/stock_info.h"
#include "maintenance/tool_run.h"
#include "maintenance/viewer.h"
#include "maintenance/viewer_edits.h"
#include "platform/grid_data.h"
#include "platform/prompter.h"
#include "platform/window_run.h"

class QCloseEvent;
class QComboBox;
class QDialog;
class QEvent;
class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QTableWidget;
class QWidget;
struct App;

namespace lists {
class PagedGrid;
}

namespace maintenance {

// The controls named in `names` are disabled: the tools whose runs are still to come.
void disablecontrols(QWidget* form, std::span<const std::string_view> names);

// The controls that both windows have under the same names, built in the same order; `Form` is either window.
// The code row of the tab 銘柄情報修正 and its frame 銘柄情報, the frame's four fields in two columns; returns the
// frame's grid, where a window may add its ＯＫ.
template <typename Form> QGridLayout* buildinformationframe(Form& f, QWidget* tab);
// The viewer's controls on `tab`: the file row, the grid with its scroll bar, and the hidden list of choices.
template <typename Form> void buildviewercontrols(Form& f, QWidget* tab);
// The rows 修正前 and 修正後 of the frame 株価修正データ on `grid` from `first_row`: the price captions, the stored
// values and the boxes of the corrected values, one column a price.
template <typename Form> void buildpriceboxes(Form& f, QGridLayout* grid, int first_row);

// The system-file viewer of a window: the table named by `showtext`, laid out on the grid and paged by the bar.
// The grid's rows are fitted once after each load of the window; its columns at each display, to the widest text each
// can show. A left press on an editable cell opens the list `deloptioncmb` over it; the user's pick writes the choice.
class SystemFileView final : public QObject {
public:
    // `form` is the window's registered name, which the chooser brings to the front; `owner` the window; `edits`
    // the cells it lets the user edit.
    SystemFileView(App& app, std::string_view form, QWidget* owner, QLineEdit* showtext, QTableWidget* grid,
        QScrollBar* bar, QComboBox* deloptioncmb, EditWindow edits);
    SystemFileView(const SystemFileView&) = delete;
    SystemFileView& operator=(const SystemFileView&) = delete;

    // The view of the name in showtext, laid out and on its first page; a name that is no system file is refused
    // with a message and the view left as it was.
    void showselect();
    // The chooser of showtext: a picked path goes into showtext and is shown; a cancel leaves both.
    void choosefile();
    // A load of the window: the rows are fitted again at the next display.
    void reset() { grid_fitted_ = false; }

    bool grid_fitted() const { return grid_fitted_; }
    // The grid as the viewer last wrote it.
    const platform::GridData& grid() const { return grid_; }

    // MSFlexGrid1_MouseDown: a press of `button` (1 left, 2 right, 4 middle) on cell (row, col) of the grid, fixed
    // rows counted; the press makes that cell the current one first.
    void MSFlexGrid1_MouseDown(int button, int row, int col);
    // deloptioncmb_Click: the user picked item `index` of the open list.
    void deloptioncmb_Click(int index);
    // The code of the deleted-list entry whose list is open (del_code, delselectcode); empty otherwise.
    const std::string& del_code() const { return edit_.code; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    lists::PageRange viewrange();
    void fillpage(int first);
    void showgridcells();
    void fitcolumns(ViewKind kind);
    void placecolumns();
    void refuse(std::string_view showtext_value);

    App& app_;
    std::string form_;
    QWidget* owner_;
    QLineEdit* showtext_;
    QTableWidget* grid_view_;
    QScrollBar* bar_;
    QComboBox* deloptioncmb_;
    lists::PagedGrid* paged_;
    platform::GridData grid_;
    bool grid_fitted_ = false;
    EditWindow edits_;
    int design_width_; // the grid's width as the window builds it
    std::vector<int> column_needs_; // the pixels each column's widest text needs
    EditList edit_; // the list open, with the view it was opened on
    ViewKind edit_kind_ = ViewKind::None;
};

// The controls of the fields, as both windows name them.
struct FieldWidgets {
    QLineEdit* Text1 = nullptr;
    std::array<QLabel*, 2> Label3 {};
    QLineEdit* Text2 = nullptr;
    std::array<QLabel*, kPriceBoxes> kabudata1 {};
    std::array<QLineEdit*, kPriceBoxes> kabudata2 {};
    QLineEdit* Text3 = nullptr;
    QLabel* Label11 = nullptr;
    QLineEdit* Text4 = nullptr;
    QLineEdit* Text5 = nullptr;
    QComboBox* gyousyucombo = nullptr;
    QComboBox* jyoujyoucombo = nullptr;
};
FieldTexts readfields(const FieldWidgets& c);
// The items of the industry and kind lists, neither selected.
void fillinformationlists(QComboBox* gyousyucombo, QComboBox* jyoujyoucombo);
// Setting the controls from here runs none of their handlers.
void writefields(const FieldWidgets& c, const FieldTexts& f);

// The fields of a maintenance window with their handlers: each reads the controls, calls the field logic and shows
// the result. It watches the code, date, correction and stock-information fields for leaving and double-clicks.
class FieldControls final : public QObject {
public:
    // `form` is the window, which owns this; `keywords` false takes every text of the code field as a code.
    FieldControls(App& app, QWidget* form, const FieldWidgets& widgets, bool keywords);

    void Text1_LostFocus();
    void Text1_DblClick();
    void Text2_LostFocus();
    void Text2_DblClick();
    void kabudata2_LostFocus(int index);
    void Text3_LostFocus();
    void Text3_DblClick();
    // 修正 / ＯＫ (Command1), 修正前データコピー (Command36), 直前データ (Command31) and 株価データクリア (Command5).
    void Command1_Click();
    void Command36_Click();
    void Command31_Click();
    void Command5_Click();
    // ＯＫ of the tab 銘柄情報修正: the one-stock edit of the fields by the window's rules, Label11 showing its steps;
    // the stock-information fields are emptied when it is done.
    StockEditResult Command9_Click(BuildContext& build, const StockEditRules& rules);

    // What the fields keep: the code field's stock, correction_record, correction_day and the window's own bars.
    FieldState& state() { return state_; }
    const FieldState& state() const { return state_; }
    FieldContext context() const;
    FieldTexts read() const { return readfields(widgets_); }
    void write(const FieldTexts& f) { writefields(widgets_, f); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Moves the focus after a picker's answer, whose look-up has already run.
    void movefocus(QWidget* next);

    App& app_;
    FieldWidgets widgets_;
    bool keywords_;
    FieldState state_;
    PreviousCorrection previous_;
    bool moving_focus_ = false;
};

// The open-file dialog of a window's file field: `filter` as "name|*.a;*.b|", starting from `start` (a folder, or a
// file whose folder is taken). A picked full path is handed to `take`; a cancel hands nothing. Either way the window
// `form` is then brought to the front.
void choosepath(App& app, std::string_view form, QWidget* parent, std::string_view filter, const std::string& start,
    const std::function<void(const std::string& path)>& take);

// The tools' runs of a maintenance window and its opening and closing. One run at a time works on one of the
// window's panels: its bar and code label show the progress, its 中止 is on, and every other button of the window
// is off but the ones kept on (close, help). 中止, the end of the program and a close of the window ask the run to
// stop; a close asked during a run closes the window once the run has ended.
class WindowRuns final {
public:
    // A panel's controls: the bar and the code label that a run fills, its 中止, and the controls shown only while a
    // run works there.
    struct Panel {
        QProgressBar* bar = nullptr;
        QLabel* code = nullptr;
        QPushButton* stop = nullptr;
        std::vector<QWidget*> shown {};
    };
    // What a close does besides bringing back the window that opened this one.
    enum class OnClose { Raise, RepaintAndRaise };

    // Names the window `name`, captions it `idle_caption`, which a run's end puts back, and makes it modal.
    WindowRuns(App& app, QDialog* form, std::string_view name, std::string_view idle_caption, OnClose on_close);
    WindowRuns(const WindowRuns&) = delete;
    WindowRuns& operator=(const WindowRuns&) = delete;

    // Panels are numbered in the order they are added; the panel's 中止 asks the run to stop.
    void addpanel(Panel panel);
    // The buttons that stay on while a run works, besides the panels' 中止.
    void keepon(std::vector<QPushButton*> kept) { kept_ = std::move(kept); }

    // A tool's run on `panel`, shown as `task` in the caption; refused while another run works.
    ToolRunner toolrun(std::size_t panel, std::string_view task);
    bool running() const { return run_.running(); }

    // The window's showEvent: at its first display the window that was active is the one brought back at its close.
    void shown();
    // The window's closeEvent: during a run, the run is asked to stop, the event ignored and false returned;
    // otherwise the window is hidden, its opener (or parent) brought to the front, and true returned.
    bool closing(QCloseEvent* event);

private:
    void setrunning(std::size_t panel, bool on);

    QDialog* form_;
    std::string idle_caption_;
    OnClose on_close_;
    std::vector<Panel> panels_;
    std::vector<QPushButton*> kept_;
    // The tools' one run: the end of the program asks it to stop and waits for its end.
    platform::WindowRun run_;
    std::vector<std::pair<QWidget*, bool>> held_enabled_; // the start controls a run turned off, with their state
    QPointer<QWidget> opener_;
};

// A tool's one closing message ("" when nothing needs saying) and its icon.
struct ToolMessage {
    std::string text;
    platform::Icon icon = platform::Icon::Exclamation;
};

// 売買単位 of either window: the trading-unit list rebuilt from every stock's profile page on `run`, which shows the
// code in hand and yields before and during each request; a stop asked there ends the run with the list as it was.
ToolMessage unitlistrun(App& app, ToolRunner& run);
// 銘柄情報 of the user-maintenance window: 銘柄情報.txt rebuilt from every stock's profile page on `run`, dated
// today, in the same way.
ToolMessage profilelistrun(App& app, ToolRunner& run);

} // namespace maintenance

// What both maintenance windows share on their controls: the system-file viewer on a grid and its scroll bar, the
// code, date and stock-information fields read into and written from FieldTexts, and the file choosers.
#pragma once

#include <QObject>
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "maintenance/day_correction.h"
#include "maintenance/fields.h"
#include "maintenance/stock_info.h"
#include "maintenance/tool_run.h"
#include "maintenance/viewer.h"
#include "maintenance/viewer_edits.h"
#include "platform/grid_data.h"
#include "platform/prompter.h"

class QComboBox;
class QEvent;
class QLabel;
class QLineEdit;
class QScrollBar;
class QTableWidget;
class QWidget;
struct App;

namespace lists {
class PagedGrid;
}

namespace maintenance {

// The system-file viewer of a window: the table named by `showtext`, laid out on the grid and paged by the bar.
// The grid's rows are fitted once after each load of the window.
// A left press on an editable cell opens the list `deloptioncmb` over it; the user's pick writes the choice.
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

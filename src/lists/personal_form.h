// personal_Form: the modal selected-stocks window. It shows one watch list ten rows at a time, deletes and re-dates
// entries, sorts the list and, opened to pick, hands the picked code back in `personal_selected_code`.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <utility>

#include <QDialog>
#include <QIcon>

#include "platform/grid_data.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTableWidget;
struct App;

namespace platform {
class WindowRegistry;
}

namespace lists {
class PagedGrid;
struct WatchContext;
}

class personal_Form : public QDialog {
    Q_OBJECT
public:
    // Loading: the caption and controls for the list kind and mode, `personal_modified` false, the pick emptied,
    // the code box filled from `personal_code`.
    explicit personal_Form(App& app, QWidget* parent = nullptr);
    ~personal_Form() override;

    // The controls, under their names.
    QGroupBox* Frame1; // 追加候補銘柄
    QLabel* Label1; // 銘柄コード：; the right button with Shift and Ctrl shows the analysis controls
    QLineEdit* Text1;
    QLabel* Label2; // 銘柄名：
    std::array<QLabel*, 2> Label3 {}; // 0 the registered name, 1 the name reading
    QPushButton* Command1; // 追加; disabled in a second running copy
    QCheckBox* analysis_Check; // 株価分析銘柄を登録; hidden at opening, like the two below
    QLineEdit* analysis_Text; // the analysis result file
    QPushButton* analysis_Cmd; // 検索
    QPushButton* Command3; // 登録... (make) or 修正... (revise); only for the consecutive-display and comparison lists
    QTableWidget* MSFlexGrid1; // the grid's row 0 is the table's header; grid row r is table row r − 1
    QScrollBar* VScroll1;
    QGroupBox* Frame2; // 並べ替えキー
    QLabel* Label4;
    QComboBox* sortkeyselect_Combo;
    QPushButton* Command2; // 終了
    QPushButton* Command4; // ヘルプ

    // Lays the grid out for the current list and fills it from the list's first entry.
    void showselect();
    // A choice in the sort key list (0 to 3).
    void sortkeyselect_Combo_Click(int item);
    // A press on the grid: button 1 left, 2 right, 4 middle; row and column in the grid's numbering.
    void MSFlexGrid1_MouseDown(int button, int shift, int row, int col);
    // A release on the grid: highlights the clicked row (consecutive-display and selected-stocks lists) or pair
    // (comparison lists); nothing while the calendar picker is open.
    void MSFlexGrid1_MouseUp(int button, int shift, int row, int col);
    void Command2_Click();
    void Command4_Click();
    // Leaving the code box: the code upper-cased and named, or the box and labels emptied.
    void Text1_LostFocus();
    // The stock search window; a picked code fills the box and the labels.
    void Text1_DblClick();
    // 追加: the typed code, or every stock of the analysis result file while analysis_Check is ticked.
    void Command1_Click();
    // A release on Label1: button 1 left, 2 right; shift 1 Shift, 2 Ctrl, 4 Alt.
    void Label1_MouseUp(int button, int shift);
    // 検索: chooses the analysis result file.
    void analysis_Cmd_Click();
    // 登録... / 修正...: writes the list's file after the title dialog, or offers to delete a revised file whose
    // stocks were all removed.
    void Command3_Click();
    // Moves the list so that `value` is the top row's list position (kept within the list) and fills the page.
    void setscrollvalue(int value);
    // The page as last filled, and whether a row shows the waste-bin picture.
    const platform::GridData& page() const { return grid_; }
    bool haspicture(int row) const;
    // The highlighted grid rows, first and last; 0 and 0 when none.
    std::pair<int, int> highlighted() const { return highlight_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    lists::WatchContext context();
    void fill(int first);
    void highlight(int first, int last);
    void showentry(const std::string& code, const std::string& name, const std::string& reading);

    App& app_;
    QIcon wastebin_;
    platform::GridData grid_;
    std::unique_ptr<lists::PagedGrid> paged_;
    bool activated_ = false;
    bool calendar_open_ = false;
    std::pair<int, int> highlight_ { 0, 0 }; // grid rows; 0 and 0 for none
};

namespace lists {

// Registers personal_Form: each opening builds the window afresh and closing it deletes it.
void registerpersonalform(App& app, platform::WindowRegistry& windows);

// The selected stocks opened to pick one (`personal_list_kind` 0, `personal_edit_mode` 2, no starting code);
// returns the picked code, "" when nothing was picked.
std::string personalpick(App& app);

// Shows a pick in the chart window through the selected-stocks list, which then stands on the picked entry.
void showpersonalpick(App& app);

} // namespace lists

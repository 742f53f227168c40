// meigaraselect2_Form: the modal stock search window. It pages through the stocks by code, by industry or by
// name reading, jumps to a typed code or reading, and hands the picked code back in `search_result_code`.
#pragma once

#include <array>
#include <memory>

#include <QDialog>

#include "lists/state.h"
#include "platform/grid_data.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTableWidget;
struct App;

namespace lists {
class PagedGrid;
}

class meigaraselect2_Form : public QDialog {
    Q_OBJECT
public:
    // Loading: empties `search_result_code` and selects the option button of the mode used last.
    explicit meigaraselect2_Form(App& app, QWidget* parent = nullptr);
    ~meigaraselect2_Form() override;

    // The controls, under their names.
    QGroupBox* Frame1;
    std::array<QRadioButton*, 3> meigaraselect {}; // 0 code, 1 industry, 2 name reading
    QLabel* Label1;
    QLineEdit* Text1;
    QComboBox* gyousyucombo;
    QPushButton* Command1; // 検索
    QTableWidget* MSFlexGrid1; // the grid's row 0 is the table's header; grid row r is table row r − 1
    QScrollBar* VScroll1;
    QPushButton* Command4; // 表示
    QPushButton* Command2; // 終了
    QPushButton* Command3; // ヘルプ

    // Lays the window out for the selected mode and fills the page from the list's first position.
    void showselect();
    void meigaraselect_Click();
    void gyousyucombo_Click(int entry);
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    // A press on the grid: button 1 left, 2 right, 4 middle; row and column in the grid's numbering.
    void MSFlexGrid1_MouseDown(int button, int shift, int row, int col);
    // Moves the list so that `value` is the top row's list position (kept within the list) and fills the page.
    void setscrollvalue(int value);
    // The page as last filled.
    const platform::GridData& page() const { return grid_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    lists::SearchMode mode() const;
    void fill(int first);

    App& app_;
    platform::GridData grid_;
    std::unique_ptr<lists::PagedGrid> paged_;
    bool picker_layout_done_ = false;
    bool activated_ = false;
};

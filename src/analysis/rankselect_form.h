// rankselect_Form: the modal ranking window. It shows the current ranking file or a history copy ten stocks at a
// time, sorted by code or by an item, over all markets or one; a left click on a stock's row hands its code back
// in `rank_code`; its CSV button exports the stocks of a chosen kind.
#pragma once

#include <array>
#include <memory>

#include <QDialog>

#include "platform/grid_data.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTableWidget;
struct App;

namespace lists {
class PagedGrid;
}
namespace platform {
class WindowRegistry;
}

class rankselect_Form : public QDialog {
    Q_OBJECT
public:
    // Loading: loads "vemo.rnk" when no ranking is loaded, fills the lists from the window state that outlives
    // the window, sorts and shows the list from position 1.
    explicit rankselect_Form(App& app, QWidget* parent = nullptr);
    ~rankselect_Form() override;

    // The controls, under their names.
    QLabel* Label2;
    QComboBox* rankfile_Combo;
    QLabel* Label1;
    QLabel* rankday_Label;
    std::array<QLabel*, 2> rankkey_Labe {};
    QComboBox* rankselect_Combo;
    QComboBox* showsijyou_Combo;
    QGroupBox* ranksearch_Frame;
    std::array<QRadioButton*, 2> ranksearch_Option {}; // 0 ascending, 1 descending
    QPushButton* Command1; // 並べ替え
    QPushButton* Command3; // ヘルプ
    QPushButton* Command2; // 終了
    QPushButton* csv_command; // ＣＳＶ変換
    // The CSV button's own menu (right button or menu key): the kind export's question, or the shown market.
    QMenu* csv_menu;
    QAction* kind_csv_action;
    QAction* market_csv_action;
    QTableWidget* MSFlexGrid1; // the grid's row 0 is the table's header; grid row r is table row r − 1
    QScrollBar* VScroll1;

    // Public operations.
    // Writes the ten data rows from list position `top` (kept within the shown market's list).
    void showrankfile(int top);
    // The stocks of a stock kind (0 to 5; another number: every stock) to R<yyyymmdd>_<kind>.csv.
    void setrankcsvfile(int stockkind);
    // The shown market's entries to R, F, S or O<yyyymmdd>.csv.
    void setrankselectcsvfile();
    // Lays the grid out for the loaded file's titles and shows the list from position 1.
    void showselect();
    void captionchange();

    // Handlers: the lists' clicks take the chosen entry.
    void rankfile_Combo_Click(int entry);
    void rankselect_Combo_Click(int entry);
    void showsijyou_Combo_Click(int entry);
    void ranksearch_Option_Click(int index);
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void csv_command_Click();
    // A press on the grid: button 1 left, 2 right, 4 middle; row and column in the grid's numbering.
    void MSFlexGrid1_MouseDown(int button, int shift, int row, int col);
    // The grid losing the focus: its header's tool tip goes.
    void MSFlexGrid1_LostFocus();

    // The rows as last filled.
    const platform::GridData& page() const { return grid_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    // Sorts the shown market's list by the stored key and direction, shows it from position 1, sets the caption.
    void commontail();
    bool listschosen() const;
    int direction() const;

    App& app_;
    platform::GridData grid_;
    std::unique_ptr<lists::PagedGrid> paged_;
};

namespace analysis {

// Registers rankselect_Form, which is made anew at each opening and deleted when it closes.
void registerrankselectform(App& app, platform::WindowRegistry& windows);

} // namespace analysis

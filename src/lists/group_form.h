// group_Form: the modal group files window. It pages the register of consecutive-display or comparison files,
// registers a checked candidate file, deletes entries, and makes a chosen entry the current file of its display.
#pragma once

#include <array>
#include <filesystem>
#include <memory>

#include <QDialog>
#include <QIcon>

#include "lists/group_files.h"
#include "platform/grid_data.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QTableWidget;
struct App;

namespace platform {
class WindowRegistry;
}

namespace lists {
class PagedGrid;
}

class group_Form : public QDialog {
    Q_OBJECT
public:
    // Loading: `group_selected` false, the caption for `group_list_kind`, the first page of its register.
    explicit group_Form(App& app, QWidget* parent = nullptr);
    ~group_Form() override;

    QGroupBox* Frame1; // 追加グループ候補
    std::array<QLabel*, 2> group_Label {}; // タイトル：, ファイル：
    QLabel* title_Label;
    QLabel* file_Label;
    QPushButton* search_Command; // 検索...
    QPushButton* add_Command; // 追加; disabled in a second running copy
    QTableWidget* MSFlexGrid1; // grid row r is the table's row r − 1 (row 0 is the header)
    QScrollBar* VScroll1;
    QPushButton* end_Command; // 終了
    QPushButton* help_Command; // ヘルプ

    // Lays the grid out and shows the register from its first entry.
    void groupshow();
    // A press on the grid: button 1 left; row and column in the grid's numbering.
    void MSFlexGrid1_MouseDown(int button, int row, int col);
    void search_Command_Click();
    void add_Command_Click();
    void end_Command_Click();
    void help_Command_Click();
    // Moves the register so that `value` is the top row's entry (kept within the register) and fills the page.
    void setscrollvalue(int value);

    // The page as last filled, and whether a row shows the waste-bin picture.
    const platform::GridData& page() const { return grid_; }
    bool haspicture(int row) const;
    // Takes a candidate file as the file dialog would hand it over: reads its title and shape.
    void takecandidate(const std::filesystem::path& chosen);

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    lists::GroupContext context();
    void fill(int first);

    App& app_;
    QIcon wastebin_;
    platform::GridData grid_;
    std::unique_ptr<lists::PagedGrid> paged_;
    lists::GroupCandidate candidate_;
};

namespace lists {

// Registers group_Form: each opening builds it afresh and closing it deletes it.
void registergroupform(App& app, platform::WindowRegistry& windows);

// Shows the group files window for a kind (0 consecutive display, 1 comparison); true when an entry was chosen,
// which is then the current file of that display.
bool groupselect(App& app, int group_list_kind);

// A group choice from a window's menu: the group files window, and after a choice the chart window starts that
// list from its first stock and comes to the front. Nothing more when nothing was chosen.
void groupchoice(App& app, int group_list_kind);

} // namespace lists

// maintenance_Form: the modal user-maintenance window: six tabs of maintenance tools, the system-file viewer, the
// code, date and stock-information fields, and the run display that every tool of the window uses.
#pragma once

#include <QDialog>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "maintenance/fields.h"
#include "maintenance/maintenance_shared_form.h"
#include "maintenance/tool_run.h"
#include "maintenance/viewer.h"
#include "platform/grid_data.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QTabWidget;
class QTableWidget;
struct App;

namespace platform {
class WindowRegistry;
}

// The tools of the window that have no run yet: their controls are disabled until the tool is built, and each
// leaves this list when it is.
inline constexpr std::array<std::string_view, 0> kMaintenanceToolsToCome {};

class maintenance_Form : public QDialog {
    Q_OBJECT
public:
    // Form_Load: the paths of the tabs' fields, the output choice, and the stock master on the system-file tab.
    explicit maintenance_Form(App& app, QWidget* parent = nullptr);
    ~maintenance_Form() override;

    // The progress displays of the tabs, each with its 中止 beside the tool that starts a run.
    enum class Panel { Margin = 0, Company = 1, Prices = 2, Information = 3 };

    QTabWidget* SSTab1;
    // Tab 0 信用残データ: frame 信用データ作成.
    QGroupBox* Frame4;
    QCheckBox* code00_chk; // hidden
    QLabel* translbl;
    QLineEdit* transtxt;
    QPushButton* transsearchcmd;
    QPushButton* transcmd;
    // Frame 信用データ取得／更新.
    QGroupBox* Frame3;
    QLabel* Label0;
    QLineEdit* sinyoumeigaraupdatefile;
    QPushButton* sinyoumeigarasearchcmd;
    std::array<QPushButton*, 4> sinyoumeigaraupdatecmd {}; // elements 1 to 3; 3 is shown by the load
    QPushButton* Command6;
    QLabel* sinyoumeigaraLabel0;
    QLabel* sinyoumeigaraLabel;
    QProgressBar* ProgressBar3;
    // Tab 1 会社情報.
    QGroupBox* Frame5;
    QPushButton* bunkatsu_cmd;
    QPushButton* account_cmd;
    QLabel* Label22; // 銘柄コード：, shown while the company pages are fetched
    QLabel* Label23;
    QProgressBar* ProgressBar4;
    QLineEdit* Text6; // a stock code, or the keyword of the code list
    // 決算書, 会社概要, 業績・財務, 投資指標 and 全会社情報 in one place; hidden in the window's design.
    std::array<QPushButton*, 5> nikkei_cmd {};
    QPushButton* Command37; // 売買単位, hidden in the window's design
    QPushButton* zaimu_cmd; // 財務指標, disabled in the window's design
    QPushButton* Command10; // 銘柄情報, disabled in the window's design
    // Tab 3 システムファイル表示.
    QLabel* Label16;
    QLineEdit* showtext;
    QPushButton* Command11; // 検索...
    QTableWidget* MSFlexGrid1;
    QScrollBar* VScroll1;
    QComboBox* deloptioncmb; // hidden while viewing
    // Tab 4 株価修正／コンバート.
    QLabel* Label1; // 銘柄コード：
    QLineEdit* Text1;
    QLabel* Label2; // 銘柄名：
    std::array<QLabel*, 4> Label3 {}; // 0 the company name, 1 the reading; 2 and 3 of the company tab
    QGroupBox* Frame1;
    QLabel* Label4; // 修正日：
    QLineEdit* Text2;
    std::array<QLabel*, 5> kabukaLabel {};
    QLabel* Label5; // 修正前
    std::array<QLabel*, 5> kabudata1 {};
    QLabel* Label6; // 修正後
    std::array<QLineEdit*, 5> kabudata2 {};
    QPushButton* Command36;
    QPushButton* kabu_file_change_Command;
    QPushButton* Command1; // 修正
    QPushButton* Command5; // 株価データクリア, hidden until the gesture
    QComboBox* csv_combo;
    QPushButton* Command2; // コンバート
    QLabel* Label9;
    QLabel* meigaralabel2;
    QLabel* Label17;
    QProgressBar* ProgressBar2;
    // Tab 5 銘柄情報修正.
    QLabel* Label8;
    QLineEdit* Text3;
    QLabel* Label10;
    QLabel* Label11;
    QGroupBox* Frame2;
    QLabel* Label12;
    QLineEdit* Text4;
    QLabel* Label13; // 登記社名：, counts its clicks
    QLineEdit* Text5;
    QLabel* Label14;
    QComboBox* gyousyucombo;
    QLabel* Label15;
    QComboBox* jyoujyoucombo;
    QPushButton* Command9; // ＯＫ
    QLineEdit* rankfail_txt;
    std::array<QPushButton*, 3> rankfail_cmd {}; // 検索..., クリア, 更新
    QLineEdit* sysfiletext;
    QPushButton* Command4; // 検索...
    QPushButton* Command8; // 一括修正
    QPushButton* Command7; // 情報出力
    QLabel* Label7;
    QLabel* meigaralabel;
    QProgressBar* ProgressBar1;
    // Below the tabs.
    QPushButton* Command3; // ヘルプ
    QPushButton* Command12; // 終了
    // Our addition: 中止 beside each panel's tools, on only while a run works there.
    std::array<QPushButton*, 4> stop_cmd {};

    // The system-file viewer.
    void showselect();
    void Command11_Click();
    void showtext_DblClick();
    void Command3_Click();
    void Command12_Click();
    // A release of `button` (1 left, 2 right, 4 middle) with the modifier mask `shift` (1 Shift, 2 Ctrl, 4 Alt).
    void Label1_MouseUp(int button, int shift);
    void Label13_Click();
    // The rank row: 0 the rank file's chooser, 1 クリア, 2 更新 with the file in rankfail_txt; the window comes to
    // the front after each.
    void rankfail_cmd_Click(int index);
    void rankfail_txt_DblClick();
    // コンバート: the price CSV export of the code field's target, by the period of csv_combo.
    void Command2_Click();
    // ファイルで一括修正, and a press on it (the reserve gesture: the right button with exactly Shift and Ctrl).
    void kabu_file_change_Command_Click();
    void kabu_file_change_Command_MouseDown(int button, int shift);
    // The margin tab: the choosers of its two file fields, the three margin buttons (index 1 信用ＣＳＶ更新, 2
    // 信用更新, 3 信用ＣＳＶ出力), 変換 and the gesture on 変換ファイル： that shows code00_chk.
    void sinyoumeigarasearchcmd_Click();
    void sinyoumeigaraupdatefile_DblClick();
    void sinyoumeigaraupdatecmd_Click(int index);
    void transsearchcmd_Click();
    void transtxt_DblClick();
    void transcmd_Click();
    void translbl_MouseUp(int button, int shift);
    // The stock-information row: the file's chooser (検索... and a double-click on the field), 一括修正 with the file
    // in sysfiletext, ＯＫ (the one-stock edit; after three clicks on 登記社名： it asks for the stock name) and
    // 情報出力 (the list files of patrol/).
    void Command4_Click();
    void sysfiletext_DblClick();
    void Command8_Click();
    void Command9_Click();
    void Command7_Click();
    // 信用残取得: the margin balances of the margin stocks fetched into the day's margin update file.
    void Command6_Click();
    // 決算情報: the statement download of every stock and vemo.acc rebuilt from it.
    void account_cmd_Click();
    // 分割情報: the split list refreshed for a typed period or a month; the press with the right button and exactly
    // Ctrl and Alt asks for the first stock of the next runs.
    void bunkatsu_cmd_Click();
    void bunkatsu_cmd_MouseDown(int button, int shift);
    // The company tab's code field: a double-click picks the stock with the stock search; leaving it looks the code
    // up and shows the stock's two index names (for the code list's keyword, a note on the list instead).
    void Text6_DblClick();
    void Text6_LostFocus();
    // The company pages (index 0..3: the page kind; 4: the four kinds in turn) of the code field's stock or list.
    void nikkei_cmd_Click(int index);
    // 売買単位: the trading-unit list rebuilt from every stock's profile page.
    void Command37_Click();
    // 銘柄情報: the stock information list rebuilt from every stock's profile page.
    void Command10_Click();
    // 財務指標: the indicators of every stock fetched and vemo.fin rebuilt from them.
    void zaimu_cmd_Click();

    // A tool's run on a panel, shown as `task` in the caption; refused while another run works.
    maintenance::ToolRunner toolrun(Panel panel, std::string_view task);
    bool running() const { return runs_.running(); }

    // What the fields keep: the code field's stock, correction_record, correction_day and the window's own bars.
    const maintenance::FieldState& fieldstate() const { return fields_->state(); }
    // The code, date, correction and stock-information fields with their handlers.
    maintenance::FieldControls& fields() { return *fields_; }
    bool gridlayoutdone() const { return viewer_->grid_fitted(); }
    int label13clicks() const { return label13_clicks_; }
    // The company tab's stock: the data record of the code field's stock, or -999.
    int companystock() const { return company_stock_; }
    // The grid as the viewer last wrote it.
    const platform::GridData& viewgrid() const { return viewer_->grid(); }
    // The system-file viewer with its in-grid edits.
    maintenance::SystemFileView& viewer() { return *viewer_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The handlers joined to the controls that the builders made, the viewer, and the tools' panels.
    void connectcontrols();
    void Form_Load();
    // Looks a code of the company tab up: the stock's data record becomes the tab's stock, or -999 after the
    // message naming the code. True when found.
    bool lookupcompanycode(const std::string& code);
    // A profile-page tool of the company tab (売買単位, 銘柄情報) on the tab's run, its one message shown after.
    void profiletool(std::string_view task, maintenance::ToolMessage (*tool)(App&, maintenance::ToolRunner&));

    App& app_;
    std::unique_ptr<maintenance::SystemFileView> viewer_;
    maintenance::FieldControls* fields_ = nullptr;
    int label13_clicks_ = 0;
    int company_stock_ = store::kNoValue;
    maintenance::WindowRuns runs_;
};

namespace maintenance {
// Registers maintenance_Form: each opening builds it afresh and closing it deletes it.
void registermaintenanceform(App& app, platform::WindowRegistry& windows);
} // namespace maintenance

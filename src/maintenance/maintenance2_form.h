// maintenance2_Form: the modal system-maintenance window: six tabs in two rows of three holding the operator's
// tools, the file fields with their choosers, the system-file viewer, the code, date and stock-information fields,
// and the run display of the tools on the tabs システムファイル作成 and ツール２.
#pragma once

#include <QDialog>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "maintenance/db_build.h"
#include "maintenance/fields.h"
#include "maintenance/maintenance_shared_form.h"
#include "maintenance/price_build.h"
#include "maintenance/ranks.h"
#include "maintenance/tool_run.h"
#include "maintenance/web_fetch.h"
#include "platform/grid_data.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QStackedWidget;
class QTableWidget;
class QToolButton;
struct App;

namespace platform {
class WindowRegistry;
}

inline constexpr std::string_view kSystemMaintenanceCaption = "ポルカナ（メンテナンス２）";

// The tools of the window that have no run yet: their controls are disabled until the tool is built, and each
// leaves this list when it is.
inline constexpr std::array<std::string_view, 0> kSystemMaintenanceToolsToCome {};

namespace maintenance {

// A tabbed control whose tabs stand in rows of three: pressing a tab shows its page; the rows stay in place.
class TabRows final : public QWidget {
public:
    TabRows(QWidget* parent, int per_row);
    // Appends a page under `caption`; its tab is named "<this object's name>_tab_<index>".
    void addTab(QWidget* page, std::string_view caption);
    int count() const;
    int currentIndex() const;
    void setCurrentIndex(int index);
    QToolButton* tab(int index) const { return tabs_.at(static_cast<std::size_t>(index)); }
    QWidget* widget(int index) const;

private:
    int per_row_;
    std::vector<QToolButton*> tabs_;
    QWidget* rows_;
    QStackedWidget* pages_;
};

} // namespace maintenance

class maintenance2_Form : public QDialog {
    Q_OBJECT
public:
    // Form_Load: the file fields' first paths and the stock master on the system-file tab.
    explicit maintenance2_Form(App& app, QWidget* parent = nullptr);
    ~maintenance2_Form() override;

    // The progress displays: システムファイル作成 (ProgressBar1, meigaralabel) and ツール２ (ProgressBar2,
    // meigaralabel2), each with its 中止.
    enum class Panel { SystemFiles = 0, Tools2 = 1 };

    maintenance::TabRows* SSTab1;
    // Tab 0 株価修正.
    QLabel* Label1; // 銘柄コード：
    QLineEdit* Text1;
    QLabel* Label2; // 銘柄名：
    std::array<QLabel*, 2> Label3 {}; // 0 the registered name, 1 the reading
    QLabel* Label4; // 修正日：
    QLineEdit* Text2;
    QGroupBox* Frame1;
    std::array<QLabel*, 5> kabukaLabel {};
    QLabel* Label5; // 修正前
    std::array<QLabel*, 5> kabudata1 {};
    QLabel* Label6; // 修正後
    std::array<QLineEdit*, 5> kabudata2 {};
    QPushButton* Command36;
    QPushButton* Command31;
    QPushButton* Command1;
    // Tab 1 システムファイル作成.
    QLabel* Label7;
    QLabel* meigaralabel;
    QProgressBar* ProgressBar1;
    QLabel* Label9;
    QLineEdit* sysfiletext;
    QPushButton* Command3; // 検索...
    // Tab 2 銘柄情報修正.
    QLabel* Label8;
    QLineEdit* Text3;
    QLabel* Label10;
    QLabel* Label11;
    QGroupBox* Frame2;
    QLabel* Label12;
    QLineEdit* Text4;
    QLabel* Label13;
    QLineEdit* Text5;
    QLabel* Label14;
    QComboBox* gyousyucombo;
    QLabel* Label15;
    QComboBox* jyoujyoucombo;
    QPushButton* Command9;
    // Tab 3 システムファイル表示.
    QLabel* Label16;
    QLineEdit* showtext;
    QPushButton* Command11; // 検索...
    QTableWidget* MSFlexGrid1;
    QScrollBar* VScroll1;
    QComboBox* deloptioncmb; // hidden until a cell is edited
    // Tab 4 ツール.
    QLabel* translbl;
    QLineEdit* transtxt;
    QPushButton* transsearchcmd; // 検索...
    QGroupBox* transfrm;
    std::array<QRadioButton*, 4> transopt {};
    QPushButton* transcmd;
    // Tab 5 ツール２.
    QLabel* Label17;
    QLabel* meigaralabel2;
    QProgressBar* ProgressBar2;
    QLabel* Label18;
    QLineEdit* sysfiletext2;
    QPushButton* Command24; // 検索...
    QGroupBox* Frame3;
    QGroupBox* Frame4;
    // Below the tabs.
    QPushButton* Command12; // 終了
    // Our addition: 中止 beside each progress display, on only while a run works there.
    std::array<QPushButton*, 2> stop_cmd {};

    // The system-file viewer.
    void showselect();
    void Command11_Click();
    void showtext_DblClick();
    // The choosers of the other file fields.
    void Command3_Click();
    void sysfiletext_DblClick();
    void sysfiletext2_DblClick();
    void Command24_Click();
    void transsearchcmd_Click();
    void transtxt_DblClick();
    // The conversion options: a click puts the option's folder into transtxt; 変換 runs the chosen option's
    // conversion (margin reports, option files, morning-paper or 株勝 files) on the file named there.
    void transopt_Click(int index);
    void transcmd_Click();
    void Command12_Click();
    // 銘柄ランク修正 with the rank file in sysfiletext, 銘柄ランククリア, and システム初期ファイル with the number
    // typed in sysfiletext.
    void Command2_Click();
    void Command18_Click();
    void Command16_Click();

    // The database builds of the tab システムファイル作成, each from the path in sysfiletext.
    void Command6_Click(); // システムファイル作成
    void Command4_Click(); // 50音順ファイル作成
    void Command8_Click(); // 50音順ファイル修正
    void Command7_Click(); // Ｖｅｍｏファイル作成
    // 全信用残データ再取得: every margin stock's weekly margin history fetched again and applied week by week.
    void Command39_Click();
    // Corrects the name-order index from a master source text.
    void vemoindchange(const std::filesystem::path& source);
    // システムファイル修正: corrects the stock master from the master source text in sysfiletext.
    void Command5_Click();
    // Corrects the stock master from a master source text.
    void vemosyschange(const std::filesystem::path& source);
    // ＯＫ of the tab 銘柄情報修正: the one-stock edit, logged in the day's a-file.
    void Command9_Click();
    // Ｖｅｍｏファイル修正: one stock's stored days from the stock CSV in sysfiletext; the chart and second stock are
    // loaded again when they are the repaired stock.
    void Command10_Click();
    // 信用データファイル作成: the margin files from the week-date file in sysfiletext and system_dir/credit/.
    void Command13_Click();
    // 日中足ファイル作成: the missing intraday files of the last stored days.
    void Command33_Click();
    // 最後を削除: the last line taken off the margin CSV of each stock listed in sysfiletext2.
    void Command25_Click();
    // 今日の日足: yahoo/CheckTodayData.txt, an update file of the newest stored day.
    void Command38_Click();

    // The web list tools of the tab ツール２.
    void Command26_Click(); // 投資ﾚｰﾀﾞｰ
    void Command27_Click(); // 東洋経済
    void Command45_Click();
    void Command43_Click(); // 米国分割取得
    void Command44_Click();
    void Command35_Click();
    void Command32_Click(); // ヤフー変換
    void Command42_Click(); // 中国web取得
    // UPDATEFILE..TXT作成 and KＡBUCODE．ＤＡＴの修正 from the path in sysfiletext.
    void Command21_Click();
    void Command19_Click();
    // The side lists of the tab ツール２: vemo.add印刷, 二重銘柄, ｈａｈａｈａ＋ (from sysfiletext2), Command15.
    void Command28_Click();
    void Command29_Click();
    void Command30_Click();
    void Command15_Click();
    // 貸借銘柄情報の修正: the lending-stock marks from the exchange list in sysfiletext.
    void Command40_Click();
    // 東証大証貸借銘柄: the Tokyo and Osaka lists beside the path in sysfiletext merged into one.
    void Command41_Click();
    // 50音順テキスト作成: the nine list texts of every stock, or one list of the codes in the file in sysfiletext.
    void Command17_Click();
    // ＣＳＶテキストソート: the Stockdat or 50-sound text in sysfiletext sorted by code; 全データ用インデックス.
    void Command22_Click();
    void Command23_Click();
    // 売買単位: 売買単位.txt rebuilt from the company-profile pages (Yes) or from the unit table (No).
    void Command37_Click();

    // 直前データ sets it with the last correction's entry; ＯＫ clears it when it starts.
    void setlastentryrestored(bool restored) { fields_->state().lastentryrestored = restored; }

    // A tool's run on a panel, shown as `task` in the caption; refused while another run works.
    maintenance::ToolRunner toolrun(Panel panel, std::string_view task);
    bool running() const { return runs_.running(); }

    const maintenance::FieldState& fieldstate() const { return fields_->state(); }
    // The code, date, correction and stock-information fields with their handlers.
    maintenance::FieldControls& fields() { return *fields_; }
    bool grid_fitted() const { return viewer_->grid_fitted(); }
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
    // The chooser with `filter` starting from `source`'s text; a pick goes into `target`.
    void choose(QLineEdit* source, QLineEdit* target, std::string_view filter);
    maintenance::RankContext rankcontext();
    // Runs a database build on the tab システムファイル作成 (or `panel`) under `task`: a refusal, a stop or a failure
    // is said in one box; true when the build ran to its end.
    bool runbuild(std::string_view task, const std::function<void(maintenance::BuildContext&)>& build,
        Panel panel = Panel::SystemFiles);
    // An index build run by runbuild: a beep at its end, then the codes it left out named in one box.
    void runindexbuild(
        std::string_view task, const std::function<std::vector<std::string>(maintenance::BuildContext&)>& build);
    // Runs a web list tool on the tab ツール２ under `task`: a refusal, a stop, a host taken as down, the pages that
    // failed (`file` the list it writes, `site` its host) and a failure are said in one box, then the codes the
    // master lacks. The caption is `title` afterwards when one is given.
    void runwebtool(std::string_view task, std::string_view file, std::string_view site,
        const std::function<maintenance::WebFetchReport(maintenance::ToolRunner&)>& work, std::string_view title = {});
    // Before a build that rewrites every stock's files: works out what it would lose (a run of its own, refused,
    // stopped or failed as runbuild says) and asks, いいえ the default; true on はい.
    bool askbuild(const maintenance::BuildWords& words,
        const std::function<maintenance::BuildLosses(maintenance::BuildContext&)>& losses);
    // The end report of a run that passed something over: one box, when `said` is not empty.
    void reportpassedover(std::string_view task, const std::string& said);
    // Runs a tool on `panel` under `task` as runbuild does; true when it ran to its end.
    bool runtool(Panel panel, std::string_view task, const std::function<void(update::RunDisplay&)>& tool);

    App& app_;
    std::unique_ptr<maintenance::SystemFileView> viewer_;
    maintenance::FieldControls* fields_ = nullptr;
    maintenance::WindowRuns runs_;
};

namespace maintenance {
// Registers maintenance2_Form: each opening builds it afresh and closing it deletes it.
void registermaintenance2form(App& app, platform::WindowRegistry& windows);
} // namespace maintenance

// ini_Form: the modal settings dialog "ポルカナ(初期設定)": sixteen tab pages of controls built from the binding
// table, the five buttons at its foot, and the two copies between the controls and the settings.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <QDialog>

#include "settings/ini_binding.h"
#include "settings/ini_lifecycle.h"

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
struct App;

namespace platform {
class WindowRegistry;
}

class ini_Form : public QDialog {
    Q_OBJECT
public:
    // Loading: remembers the intraday folder as it stands and fills every control from its setting.
    explicit ini_Form(App& app, QWidget* parent = nullptr);

    QTabWidget* SSTab1;
    QPushButton* ini_file_change; // 更新
    std::array<QPushButton*, 3> ini_file_inichange {}; // index 1 標準１, 2 標準２; 0 is no button
    QPushButton* ini_file_nochange; // 終了
    QPushButton* ini_file_help; // ヘルプ

    // daily_random_dir as it stood when the dialog opened; read-back tells from it whether the intraday folder
    // moved while the dialog was open.
    std::string dialog_daily_random_dir;
    // Set by every click on 削除銘柄表示 (also one made by a refill); the stock master is then read again once the
    // dialog has closed.
    bool deleteshow_clicked = false;
    // The intraday folder chosen through the RAM-disk label; it reaches daily_random_dir with the other controls.
    std::optional<std::string> chosen_daily_random_dir;
    // The help context of the page showing when ヘルプ was last pressed (the help file opens at its start).
    int help_context = 0;
    // Told at the end of the closing whether 削除銘柄表示 was clicked.
    std::function<void(bool deleteshow_clicked)> closed;
    // The load's copies of the folders the closing compares.
    const settings::IniVisit& visit() const { return visit_; }

    // 更新: the controls into the settings and "vemo.ini"; the dialog stays open.
    void ini_file_change_Click();
    // 標準１ (1) / 標準２ (2): writes that standard set, reads it back and fills the dialog again.
    void ini_file_inichange_Click(int index);
    void ini_file_help_Click();
    void deleteshow_check_Click();
    // The hidden gestures: the real-time RAM-disk folder (Label1(28), on press) and the ＋日数 box (Label26, on
    // release); `shift` as platform::shiftmask counts.
    void Label1_MouseDown(int index, int button, int shift);
    void Label26_MouseUp(int button, int shift);
    // The change check: asks when anything differs (Yes stores and writes), sets the main window's status bar and
    // hides the dialog.
    void checkinisetting();

    // The check of a typed value, run when the focus leaves a checked field: a bad entry is replaced in the field.
    void field_LostFocus(const settings::ControlId& id);
    // A colour box's 変更... button or double click: the colour chooser, whose choice becomes the box's colour alone.
    void colour_change_Click(const settings::ControlId& box);
    // A stock-code field's double click: the stock picker; a picked code replaces the field's text.
    void stockcode_DblClick(const settings::ControlId& field);
    // A file field's double click (by_button false) or its 検索... button: the file chooser on that field.
    void file_search_Click(std::string_view field, bool by_button);
    // A folder field's double click: the folder chooser; the RAM-disk field asks first.
    void folder_DblClick(std::string_view field);
    // A 選択... button of a formula row: the formula editor on row `index`.
    void formula_cmd_Click(std::string_view button, int index);
    // A composite chart's scale-mode box double clicked: the input box for its mode.
    void maxminid_DblClick(const settings::ControlId& box);

    // Every bound control from its setting; no control's handler runs.
    void showinisetting();
    // Every setting from its control, with the derived ones recomputed.
    void putinisetting();

    // The controls' values, and setting them (no control's handler runs).
    settings::IniControls controls() const;
    void setcontrols(const settings::IniControls& values);

    // The widget of a control (a text box, check box, list or label; the box holding an option group's buttons);
    // nullptr for a name the dialog does not have.
    QWidget* control(const settings::ControlId& id) const;
    // A swatch's colour: the stored 32-bit colour number (system colours included), shown through the screen's
    // colour of it and read back unchanged.
    std::int32_t BackColor(const settings::ControlId& id) const;
    void setBackColor(const settings::ControlId& id, std::int32_t colour);

    // Sizes the dialog to show its largest page whole without scrolling, within a screen's available size.
    void fitscreen(const QSize& available);
    // Makes each box of a frame of formulas, but the formulas', as wide as its text, so that it shows it whole and
    // leaves the rest of the row to the formula; a box follows its text as it is typed.
    void fitboxes();
    void fitbox(QLineEdit* edit);

    void reject() override;

protected:
    // Closing, whichever way: the change check, then the RAM disk, the intraday files, the background picture and
    // the focus. The reload of the stock master waits for the dialog's caller.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void closing();
    // The check of the field that has the focus, as though the focus left it: closing or storing does not move it.
    void checkfocusedfield();
    // Tells why the field's text is refused and puts its setting back; false when the text is accepted.
    bool refused(const settings::ControlId& id);
    // Refuses every stored text that holds a character the settings file cannot hold.
    void refuseunwritable();
    settings::IniServices services() const;
    int deleteshowstate() const;
    void buildpages();
    // Puts the page's frames in one column, or in two where one column is taller than `room` and two are not
    // wider than it.
    void arrangepage(int tab, const QSize& room);
    void buildcontrol(const settings::Binding& b, QWidget* frame);
    // The checks, the pickers' buttons and the double clicks, bound from their tables.
    void bindpickers();
    QPushButton* addbutton(const settings::ControlId& beside, std::string_view caption, const std::string& name);
    // A text box's or label's text, and setting it (no handler runs).
    std::string textof(const settings::ControlId& id) const;
    void settext(const settings::ControlId& id, const std::string& text);

    App& app_;
    settings::IniVisit visit_;
    bool closed_ = false;
    std::map<settings::ControlId, QWidget*> widgets_;
    std::map<settings::ControlId, QButtonGroup*> groups_;
    std::map<settings::ControlId, std::int32_t> backcolors_;
    std::map<const QObject*, settings::ControlId> checked_fields_; // checked when the focus leaves them
    std::map<const QObject*, std::function<void()>> double_clicks_;
    std::array<std::array<QVBoxLayout*, 2>, settings::kIniTabs> columns_ {}; // each page's two columns of frames
    std::vector<QGroupBox*> formula_frames_; // the frames with a column of formulas
    std::set<QLineEdit*> fitted_; // the boxes that follow their texts
};

namespace settings {
// Registers ini_Form: one instance, built on first use and gone when it closes. After a showing has closed, its
// caller reads the stock master and index again when 削除銘柄表示 was clicked; a No to their question closes the
// main window, which ends the program through its shut-down.
void registeriniform(App& app, platform::WindowRegistry& windows);
}

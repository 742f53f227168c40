// ini_Form: the modal settings dialog "ポルカナ(初期設定)": sixteen tab pages of controls built from the binding
// table, the five buttons at its foot, and the two copies between the controls and the settings.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include <QDialog>

#include "settings/ini_binding.h"

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QTabWidget;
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

private:
    void buildpages();
    void buildcontrol(const settings::Binding& b, QWidget* frame);

    App& app_;
    std::map<settings::ControlId, QWidget*> widgets_;
    std::map<settings::ControlId, QButtonGroup*> groups_;
    std::map<settings::ControlId, std::int32_t> backcolors_;
};

namespace settings {
// Registers ini_Form: one instance, built on first use and gone when it closes.
void registeriniform(App& app, platform::WindowRegistry& windows);
}

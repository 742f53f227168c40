// checktextmake_Form: the condition editor, the one modal window in which every formula text is written. It
// opens in the mode and with the item its caller put into App::editing, and hands the edited item back there
// (mode 0: writes the analysis definition file).
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <QDialog>

#include "analysis/editor_modes.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
struct App;

namespace platform {
class WindowRegistry;
}

class checktextmake_Form : public QDialog {
    Q_OBJECT
public:
    // Loading: the filters and the loader of App::editing.edit_mode (a file of mode 0 is read, its messages
    // shown); the lists start without a choice and nothing pending.
    explicit checktextmake_Form(App& app, QWidget* parent = nullptr);

    // The controls, under their names.
    QLabel* Label1;
    QLineEdit* titletext;
    QLabel* Label2;
    QLineEdit* directorytext;
    QLabel* Label3;
    QLineEdit* datetext;
    QCheckBox* analysisnewCheck;
    QLabel* Label4;
    QComboBox* jyoujyoucombo;
    QLabel* personalmeigara_Label;
    QLineEdit* personalmeigara_Text;
    QLabel* Label11; // 表示項目：
    QLineEdit* showselect_txt;
    QGroupBox* Frame1; // 株価分析項目作成
    QComboBox* bunsekicombo;
    std::array<QLabel*, analysis::kBoxCount> parmlabel {}; // parm1label … parm4label
    std::array<QLineEdit*, analysis::kBoxCount> parmtext {}; // parm1text … parm4text
    QPushButton* Command1; // 項目確定
    QGroupBox* Frame2; // 演算子／関数
    QComboBox* kakkocombo;
    QLineEdit* suuchitext;
    QLabel* Label7;
    QComboBox* kankeicombo;
    QLabel* Label8;
    QComboBox* ronricombo;
    QComboBox* sanjyutucombo;
    QComboBox* numfnccombo;
    QLabel* analysismeigara_Label;
    QLineEdit* analysismeigara_Text;
    QPlainTextEdit* CheckRichTextBox;
    QPushButton* Command2; // ＯＫ
    QPushButton* Command3; // キャンセル
    QPushButton* Command4; // ヘルプ

    // Handlers.
    void bunsekicombo_Click();
    void Command1_Click();
    // ＯＫ: mode 0 refuses a field holding "：" with a message and stays open, else writes the file (asking for
    // one when the direct write fails) and closes; modes 1 to 8 hand the item back and close; other modes do
    // nothing.
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void analysismeigara_Text_DblClick();
    void analysismeigara_Text_LostFocus();
    // The operator and function lists, the number box and the parameter boxes (k = 1 to 4).
    void operatorlist_Click(analysis::OperatorList which);
    void suuchitext_Click();
    void suuchitext_LostFocus();
    // One check per parameter box, each run when its box loses the focus (parmtext_LostFocus with its number).
    void parm1text_LostFocus();
    void parm2text_LostFocus();
    void parm3text_LostFocus();
    void parm4text_LostFocus();
    // The analysis file's own fields.
    void datetext_DblClick();
    // A key (virtual-key code and modifier mask) pressed in the date box: Enter checks the date as leaving does.
    void datetext_KeyDown(int keycode, int shift);
    void datetext_LostFocus();
    void Label2_DblClick();
    void directorytext_DblClick();
    void personalmeigara_Label_DblClick();
    void personalmeigara_Text_DblClick();
    void personalmeigara_Text_LostFocus();

    // The editor's state as last read from or shown in the controls.
    const analysis::EditorForm& model() const { return form_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    // Puts the model into the controls; setting them from code runs no handler.
    void showmodel();
    void showbuilder();
    void showcondition();
    // Reads the controls into the model.
    void readmodel();
    // The check of parameter box k (1 to 4) that the four handlers share.
    void parmtext_LostFocus(int k);
    // Mode 0's file dialog after a failed direct write: asks before replacing a file and says when a write
    // fails; false when the user cancelled.
    bool saveasked(const analysis::AnalysisFileFields& fields);
    // True when the condition box reads, or the user keeps a text that does not after its fault was named.
    bool faultkept();
    // A list file takes the result location's width, a code the date's.
    void setpersonalwidth();
    // The open-file dialog of the result location and of the single stock's list file: the chosen path, or
    // nothing when the user cancelled.
    std::optional<std::filesystem::path> openasked(
        std::string_view filter_name, std::string_view title, const std::filesystem::path& folder);

    App& app_;
    analysis::EditorForm form_;
    QGridLayout* rows_;
};

namespace analysis {

// Registers checktextmake_Form, which is made anew at each opening and deleted when it closes.
void registerchecktextmakeform(App& app, platform::WindowRegistry& windows);

} // namespace analysis

// serialmake_Form: the modal list-file title dialog. It asks for the title and date that head a consecutive-display
// or comparison file and for the file to write, and hands them back in ListsState::list_file_title.
#pragma once

#include <array>
#include <string>

#include <QDialog>

#include "lists/stock_entry.h"

class QLabel;
class QLineEdit;
class QPushButton;
struct App;

namespace platform {
class WindowRegistry;
}

class serialmake_Form : public QDialog {
    Q_OBJECT
public:
    // Loading: the caption and the boxes' texts for the list kind and mode (the current file's title and date when
    // revising).
    explicit serialmake_Form(App& app, QWidget* parent = nullptr);

    std::array<QLabel*, 2> Label1 {}; // タイトル：, 日付：
    std::array<QLineEdit*, 2> Text1 {}; // 0 the title, 1 the date
    QPushButton* Command2; // ＯＫ
    QPushButton* Command1; // キャンセル
    QPushButton* Command3; // ヘルプ

    // A double click on a box: the date box takes a date from the calendar picker.
    void Text1_DblClick(int index);
    // ＯＫ: the save dialog; a file chosen there sets the three results. The dialog closes either way.
    void Command2_Click();
    void Command1_Click();
    void Command3_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    App& app_;
    lists::TitleDialogStart start_;
};

namespace lists {

// Registers serialmake_Form: each opening builds it afresh and closing it deletes it.
void registerserialmakeform(App& app, platform::WindowRegistry& windows);

// Empties the three results and shows the dialog modally; true when a file was chosen.
bool asklistfiletitle(App& app);

} // namespace lists

// keycode_Form: the key-assignment window, in which the user binds commands to keys.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
struct App;

class keycode_Form : public QDialog {
    Q_OBJECT
public:
    explicit keycode_Form(App& app, QWidget* parent = nullptr);

    // The load: completes the key table (laying down or converting it, and saving it when it changed) and
    // selects the first key. Runs each time the window is shown.
    void Form_Load();

    QLabel* Label1;
    QListWidget* List1; // the 122 keys
    QLabel* Label2;
    QListWidget* List2; // the 129 commands
    QLineEdit* Text1; // the selected key's binding
    QPushButton* Command1; // OK
    QPushButton* Command2; // キャンセル
    QPushButton* Command3; // 初期に戻す
    QPushButton* Command4; // ヘルプ

    void List1_Click();
    void List2_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();

protected:
    void showEvent(QShowEvent* event) override;
    // Every closing reads the key table back from the file, so edits not saved with OK are dropped, and
    // recaptions the menus of every window.
    void done(int result) override;

private:
    App& app_;
};
